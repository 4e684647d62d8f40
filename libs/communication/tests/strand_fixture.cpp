/*
 * Provides an in-memory link for endpoint tests: a two-sided byte wire, a medium and a simple
 * framing protocol on it, and endpoints that build these and record their callbacks. A sent
 * segment is framed and queued, written to the wire by Poll, and parsed and delivered by the Poll
 * of the other side. The wire, the protocol's send queue and the recorder each have their own
 * lock, because tests and endpoint threads use them at the same time.
 */
#include "strand_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace strand_test {

std::size_t LoopbackWire::Write(int side, const std::uint8_t* data, std::size_t length)
{
    std::lock_guard lock(m_lock);
    // A side writes into the other side's queue and reads from its own, so side must be 0 or 1.
    auto& queue = m_toSide[1 - side];
    const bool wasEmpty = queue.empty();
    // Takes what fits and drops nothing silently: the caller learns the number from the result.
    // The queue therefore stays within the capacity and the subtraction cannot wrap.
    const std::size_t taken = std::min(length, m_capacity - queue.size());
    queue.insert(queue.end(), data, data + taken);
    // The descriptor turns readable with the first byte and stays so until the side is emptied.
    if (wasEmpty && taken > 0)
        m_arrived[1 - side].Signal();
    return taken;
}

std::size_t LoopbackWire::Read(int side, std::uint8_t* buffer, std::size_t size)
{
    std::lock_guard lock(m_lock);
    auto& queue = m_toSide[side];
    const std::size_t taken = std::min(size, queue.size());
    std::copy_n(queue.begin(), taken, buffer);
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(taken));
    // Cleared under the same lock that Write signals under; otherwise a byte arriving in between
    // could lose its signal.
    if (taken > 0 && queue.empty())
        m_arrived[side].Clear();
    return taken;
}

std::size_t LoopbackWire::Pending(int side) const
{
    std::lock_guard lock(m_lock);
    return m_toSide[side].size();
}

std::size_t LoopbackWire::Free(int side) const
{
    std::lock_guard lock(m_lock);
    return m_capacity - m_toSide[1 - side].size();
}

// Empties the bytes that wait for this side, so a test can stand in for the endpoint there.
Bytes LoopbackWire::TakeAll(int side)
{
    std::lock_guard lock(m_lock);
    Bytes all(m_toSide[side].begin(), m_toSide[side].end());
    if (!m_toSide[side].empty())
        m_arrived[side].Clear();
    m_toSide[side].clear();
    return all;
}

std::atomic<int> LoopbackLayer1::s_live{0};

LoopbackLayer1::LoopbackLayer1(std::shared_ptr<LoopbackWire> wire, int side) : m_wire(std::move(wire)), m_side(side)
{
    ++s_live;
}

LoopbackLayer1::~LoopbackLayer1()
{
    --s_live;
}

std::int32_t LoopbackLayer1::GetTxFree()
{
    // The limit of 1 << 30 keeps a huge capacity within a signed 32-bit result. A closed medium
    // has no room.
    return m_open ? static_cast<std::int32_t>(std::min<std::size_t>(m_wire->Free(m_side), 1 << 30)) : 0;
}

std::int32_t LoopbackLayer1::GetRxPending()
{
    return m_open && !m_wire->IsDropped() ? static_cast<std::int32_t>(std::min<std::size_t>(m_wire->Pending(m_side), 1 << 30)) : 0;
}

std::int32_t LoopbackLayer1::Open()
{
    // The exchange resets the flag, so one request makes one Open fail and the next succeeds.
    if (m_wire->failOpen.exchange(false))
        return -1;
    m_open = true;
    return 0;
}

std::int32_t LoopbackLayer1::Close()
{
    m_open = false;
    return 0;
}

std::int32_t LoopbackLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    if (!m_open || length <= 0)
        return 0;
    // A dropped wire gives -1 and asks for a disconnect, while 0 means only that nothing could be
    // taken now.
    if (m_wire->IsDropped()) {
        RequestDisconnect();
        return -1;
    }
    // A frame goes whole or not at all, as every medium takes it.
    if (m_wire->Free(m_side) < static_cast<std::size_t>(length))
        return 0;
    // The room check and this write lock separately. In between, the peer can only free more room,
    // so with one writer per side the frame still goes whole.
    return static_cast<std::int32_t>(m_wire->Write(m_side, data, static_cast<std::size_t>(length)));
}

std::int32_t LoopbackLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    if (!m_open || size <= 0)
        return 0;
    if (m_wire->IsDropped()) {
        RequestDisconnect();
        return -1;
    }
    return static_cast<std::int32_t>(m_wire->Read(m_side, buffer, static_cast<std::size_t>(size)));
}

// The options text is the largest segment size in decimal; null or empty gives 60.
PassThroughLayer2::PassThroughLayer2(CLayer1* layer1, const char* options)
    : CLayer2(layer1, options), m_segmentSize(options && *options ? std::atoi(options) : 60)
{
}

bool PassThroughLayer2::CanSend()
{
    std::lock_guard lock(m_lock);
    return m_frames.size() < kQueueLimit;
}

bool PassThroughLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    // The segment size is a hard limit: a longer segment is refused, not split.
    if (m_refuse || length < 0 || length > m_segmentSize)
        return false;
    Bytes frame = Frame(segmentType, Bytes(data, data + length));
    std::lock_guard lock(m_lock);
    // Checked again here, since another thread may have filled the queue after CanSend said yes.
    if (m_frames.size() >= kQueueLimit)
        return false;
    m_frames.push_back(std::move(frame));
    ++m_accepted;
    return true;
}

void PassThroughLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    std::uint8_t buffer[4096];
    CLayer1* medium = GetLayer1();
    const std::int32_t count = medium->Read(buffer, sizeof buffer);
    // Nothing to read and a dropped wire (-1) both skip the parsing.
    if (count > 0) {
        m_rx.insert(m_rx.end(), buffer, buffer + count);
        ParseReceived(received);
    }
    // Taken only after the received segments were delivered, so a receiver may call Send from
    // within the delivery without meeting this lock.
    std::lock_guard lock(m_lock);
    // Strictly in order: a front frame that does not fit holds back smaller ones behind it.
    while (!m_frames.empty() && medium->GetTxFree() >= static_cast<std::int32_t>(m_frames.front().size())) {
        medium->Write(m_frames.front().data(), static_cast<std::int32_t>(m_frames.front().size()));
        m_frames.pop_front();
    }
    pending = !m_frames.empty();
}

void PassThroughLayer2::ParseReceived(bool& received)
{
    std::size_t at = 0;
    while (m_rx.size() - at >= 3) {
        // The length is two bytes, high first: 0x01 0x2C is 300, and the next frame starts 303
        // bytes further on.
        const std::size_t length = (std::size_t{m_rx[at + 1]} << 8) | m_rx[at + 2];
        // The frame is not complete yet; its bytes stay in m_rx until a later Poll adds the rest.
        if (m_rx.size() - at - 3 < length)
            break;
        DeliverSegment(m_rx.data() + at + 3, static_cast<std::int32_t>(length), m_rx[at]);
        ++m_delivered;
        received = true;
        at += 3 + length;
    }
    // Removed once at the end, because DeliverSegment gets pointers into this buffer.
    m_rx.erase(m_rx.begin(), m_rx.begin() + static_cast<std::ptrdiff_t>(at));
}

// The header has one byte for the type and two for the length, so larger values would be cut.
Bytes Frame(std::int32_t segmentType, const Bytes& data)
{
    Bytes frame(3 + data.size());
    frame[0] = static_cast<std::uint8_t>(segmentType);
    frame[1] = static_cast<std::uint8_t>(data.size() >> 8);
    frame[2] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), frame.begin() + 3);
    return frame;
}

// Reads the layout that Frame writes. An incomplete frame at the end is left out without an error.
std::vector<Segment> ParseFrames(const Bytes& wire)
{
    std::vector<Segment> segments;
    std::size_t at = 0;
    while (wire.size() - at >= 3) {
        const std::size_t length = (std::size_t{wire[at + 1]} << 8) | wire[at + 2];
        if (wire.size() - at - 3 < length)
            break;
        segments.push_back({wire[at], Bytes(wire.begin() + static_cast<std::ptrdiff_t>(at + 3),
                                            wire.begin() + static_cast<std::ptrdiff_t>(at + 3 + length))});
        at += 3 + length;
    }
    return segments;
}

LoopbackStrand::LoopbackStrand(std::int32_t maxMessageSize, std::shared_ptr<LoopbackWire> wire, int side)
    : Strand(maxMessageSize), m_wire(std::move(wire)), m_side(side)
{
}

std::unique_ptr<CLayer1> LoopbackStrand::CreateLayer1(std::int32_t type, const char* address, std::int32_t* result,
                                                      int* acceptedSocket)
{
    if (type != kLoopbackLayer1)
        return Strand::CreateLayer1(type, address, result, acceptedSocket);
    auto medium = std::make_unique<LoopbackLayer1>(m_wire, m_side);
    *result = nextMediumResult;
    // The medium is returned even so, because the queued error has to reach the endpoint through
    // it.
    if (nextMediumResult != 0)
        medium->PostError(10, 0);  // as a medium reports an unusable address while it is built
    m_medium = medium.get();
    return medium;
}

std::unique_ptr<CLayer2> LoopbackStrand::CreateLayer2(std::int32_t type, CLayer1* layer1, const char* options)
{
    // Types listed in passThroughTypes also get the simple protocol, so a test can use a real type
    // number without its real protocol.
    if (type != kPassThroughLayer2 && !passThroughTypes.count(type))
        return Strand::CreateLayer2(type, layer1, options);
    auto protocol = std::make_unique<PassThroughLayer2>(layer1, options);
    m_protocol = protocol.get();
    return protocol;
}

void RecordingStrand::OnReceive(std::int32_t length)
{
    Bytes message;
    if (readInOnReceive) {
        message.resize(4096);
        std::int32_t read = 0;
        // Read runs before the recorder's lock is taken. If it fails, an empty message is stored,
        // which keeps one message per callback.
        if (Read(message.data(), static_cast<std::int32_t>(message.size()), read) == 0)
            message.resize(static_cast<std::size_t>(read));
        else
            message.clear();
    }
    {
        std::lock_guard lock(m_lock);
        if (readInOnReceive)
            m_messages.push_back(std::move(message));
    }
    Record({Callback::Receive, length});
    // Called last and without the lock, so the hook can already see this call and may use the
    // recorder.
    if (onReceiveHook)
        onReceiveHook(*this, length);
}

void RecordingStrand::OnSent(std::int32_t length)
{
    PassThroughLayer2* protocol = Protocol();
    // Keeps how many segments the protocol had accepted at this moment, or -1 when no pass-through
    // protocol is in use.
    Record({Callback::Sent, length, protocol ? protocol->Accepted() : -1});
}

void RecordingStrand::Record(const Callback& call)
{
    {
        std::lock_guard lock(m_lock);
        m_calls.push_back(call);
        // Changed under the same lock as the list, so the counts and the recorded calls agree.
        ++m_counts[call.kind];
    }
    m_changed.notify_all();
}

std::vector<Callback> RecordingStrand::Calls() const
{
    std::lock_guard lock(m_lock);
    return m_calls;
}

std::vector<Bytes> RecordingStrand::Messages() const
{
    std::lock_guard lock(m_lock);
    return m_messages;
}

int RecordingStrand::Count(Callback::Kind kind) const
{
    std::lock_guard lock(m_lock);
    return m_counts[kind];
}

bool RecordingStrand::HasError(std::int32_t code) const
{
    std::lock_guard lock(m_lock);
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [code](const Callback& c) { return c.kind == Callback::Error && c.a == code; });
}

bool RecordingStrand::WaitFor(const std::function<bool(const std::vector<Callback>&)>& predicate)
{
    std::unique_lock lock(m_lock);
    // The predicate is checked first and after each wake-up, always with the lock held, so it must
    // use the list it is given. False after 20 seconds.
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return predicate(m_calls); });
}

// Kept counts, not a count over every call: an endpoint under load records calls far faster
// than a waiter could count them all at every wake-up.
bool RecordingStrand::WaitForCount(Callback::Kind kind, int count)
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_counts[kind] >= count; });
}

}  // namespace strand_test
