/*
 * Plays the far side of a link for one protocol under test. Bytes fed to the medium are what the
 * protocol reads; what it writes is kept chunk by chunk, and what it hands up is kept by the
 * recording layer 3, until a test takes them. Each take empties its store, so a check sees just
 * what happened since the take before. A rig has no protocol until Attach has run, so Poll must
 * come after it. Carry joins two rigs, and the frame builders make the peer's bytes.
 */
#include "scripted_medium_fixture.h"

#include "communication/link_support.h"
#include "testing/take_all.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace link_test {

std::int32_t ScriptedLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    // A refusal answers 0 rather than a negative error, and neither records a chunk nor counts in
    // writeCalls.
    if (length <= 0 || refuseWrites)
        return 0;
    // With a limit of 8, a 25-byte frame takes four calls: 8, 8, 8 and 1.
    if (maxPerWrite > 0)
        length = std::min(length, maxPerWrite);
    m_writes.emplace_back(data, data + length);
    ++writeCalls;
    return length;
}

std::int32_t ScriptedLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    if (failRead)
        return -1;
    // A negative size is raised to 0 before the cast, which would otherwise turn it into a huge
    // count.
    const auto count = std::min<std::size_t>(m_inbound.size(), static_cast<std::size_t>(std::max(size, 0)));
    std::copy_n(m_inbound.begin(), count, buffer);
    m_inbound.erase(m_inbound.begin(), m_inbound.begin() + static_cast<std::ptrdiff_t>(count));
    return static_cast<std::int32_t>(count);
}

std::vector<Bytes> ScriptedLayer1::TakeWrites()
{
    return std::exchange(m_writes, {});
}

Bytes ScriptedLayer1::TakeWritten()
{
    Bytes all;
    for (const Bytes& chunk : TakeWrites())
        all.insert(all.end(), chunk.begin(), chunk.end());
    return all;
}

void RecordingLayer3::ReceiveSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    m_segments.push_back({segmentType, Bytes(data, data + length)});
}

std::vector<Segment> RecordingLayer3::Take()
{
    return std::exchange(m_segments, {});
}

ProtocolRig::ProtocolRig(std::int32_t bitRate) : medium(bitRate)
{
    // Attach sets the protocol's clock only after construction, so a constructor that pauses
    // depends on the medium having its clock already.
    medium.SetClock(clock);
    medium.SetQueues(&errors, &events);
}

void ProtocolRig::Attach(std::unique_ptr<CLayer2> built)
{
    // An earlier protocol is deleted here, after the new one was built, so what its destructor
    // writes follows the new one's first frames.
    protocol = std::move(built);
    protocol->SetClock(clock);
    protocol->SetQueues(&errors, &events, &express);
    protocol->SetLayer3(&layer3);
}

void ProtocolRig::Poll()
{
    protocol->Poll(received, pending);
}

void ProtocolRig::AdvanceAndPoll(std::int64_t milliseconds)
{
    clock.Advance(milliseconds);
    Poll();
}

std::vector<std::int32_t> ProtocolRig::TakeEvents()
{
    std::vector<std::int32_t> codes;
    for (const tag_LayerEvent& event : test_util::TakeAll(events))
        codes.push_back(event.code);
    return codes;
}

std::vector<tag_StrandError> ProtocolRig::TakeErrors()
{
    return test_util::TakeAll(errors);
}

std::vector<Bytes> Carry(ProtocolRig& from, ProtocolRig& to, const std::function<bool(const Bytes&)>& drop)
{
    std::vector<Bytes> arrived;
    // The take empties the sender's medium, so a dropped chunk is not offered again by the next
    // call.
    for (Bytes& chunk : from.medium.TakeWrites()) {
        if (drop && drop(chunk))
            continue;
        to.medium.Feed(chunk);
        arrived.push_back(std::move(chunk));
    }
    return arrived;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

namespace {
void AppendCrc16(Bytes& frame)
{
    // Computed before either CRC byte is appended, so it covers the header and data only.
    const std::uint16_t crc = Crc16Over(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc));
}
}  // namespace

Bytes SingleMsgFrame(std::uint8_t type, std::uint8_t sequence, const Bytes& data, bool crc8)
{
    Bytes frame = Concat({{type, sequence, static_cast<std::uint8_t>(data.size())}, data});
    if (crc8)
        frame.push_back(Crc8Over(frame.data(), frame.size()));
    else
        AppendCrc16(frame);
    return frame;
}

Bytes BasicFrame(const Bytes& data)
{
    Bytes frame = Concat({{static_cast<std::uint8_t>(data.size())}, data});
    AppendCrc16(frame);
    return frame;
}

Bytes BnpFrame(std::uint8_t type, const Bytes& data)
{
    // The length takes two bytes, high first: 300 data bytes give 0x01, 0x2C. No checksum follows.
    return Concat({{type, static_cast<std::uint8_t>(data.size() >> 8), static_cast<std::uint8_t>(data.size())}, data});
}

Bytes BridgeFrame(std::uint8_t b0, std::uint8_t b1, const Bytes& body)
{
    const auto length = static_cast<std::uint32_t>(body.size());
    return Concat({{b0, b1, 0x20, static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
                    static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length), 0x70},
                   body});
}

}  // namespace link_test
