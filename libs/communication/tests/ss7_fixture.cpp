/*
 * Builds and checks signal-unit frames, injects faults into a medium and brings two endpoints into
 * alignment. MakeFrame defines the layout: a header check byte, two sequence bytes, optional
 * express bytes, the data length, the data and a 16-bit check. ParseFrames cuts a stream by that
 * length byte and rebuilds each frame with MakeFrame to verify it, so the two must change
 * together.
 */
#include "ss7_fixture.h"

#include "communication/checksum.h"
#include "communication/strand.h"

#include <thread>

namespace ss7_test {

Bytes MakeFrame(int headerSize, std::uint8_t bsn, bool bib, std::uint8_t fsn, bool fib, const Bytes& data,
                const Bytes& express)
{
    Bytes frame(static_cast<std::size_t>(headerSize));
    frame[1] = static_cast<std::uint8_t>(bsn | (bib ? 0x80 : 0));
    frame[2] = static_cast<std::uint8_t>(fsn | (fib ? 0x80 : 0));
    // Runs for indexes 3 to 5 with a seven-byte header and not at all with a four-byte one, where
    // express is never read.
    for (int i = 3; i < headerSize - 1; ++i)
        frame[static_cast<std::size_t>(i)] = express[static_cast<std::size_t>(i - 3)];
    // One byte holds the length, so the data must not exceed 255 bytes.
    frame[static_cast<std::size_t>(headerSize - 1)] = static_cast<std::uint8_t>(data.size());
    std::uint8_t crc8 = 0xFF;
    // Byte 0 is where the result goes, so it is left out, and all other header bytes must be
    // filled in by now.
    for (int i = 1; i < headerSize; ++i)
        crc8 = crc8_update(crc8, frame[static_cast<std::size_t>(i)]);
    frame[0] = crc8;
    frame.insert(frame.end(), data.begin(), data.end());
    // Covers the whole frame including the header check byte, and is appended high byte first.
    std::uint16_t crc16 = 0xFFFF;
    for (std::uint8_t byte : frame)
        crc16 = crc16_update(crc16, byte);
    frame.push_back(static_cast<std::uint8_t>(crc16 >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc16));
    return frame;
}

std::vector<ParsedFrame> ParseFrames(int headerSize, const Bytes& stream)
{
    std::vector<ParsedFrame> frames;
    std::size_t at = 0;
    while (at < stream.size()) {
        // With less than a header left there is no length byte to read. Zero still makes length
        // larger than the remainder, so the tail is reported as partial.
        const std::size_t li = at + static_cast<std::size_t>(headerSize) <= stream.size()
                                   ? stream[at + static_cast<std::size_t>(headerSize) - 1]
                                   : 0;
        const std::size_t length = static_cast<std::size_t>(headerSize) + li + 2;
        if (at + length > stream.size()) {
            ADD_FAILURE() << "a partial frame at byte " << at;
            break;
        }
        const Bytes frame(stream.begin() + static_cast<std::ptrdiff_t>(at),
                          stream.begin() + static_cast<std::ptrdiff_t>(at + length));
        ParsedFrame parsed;
        parsed.bsn = frame[1] & 0x7F;
        parsed.bib = (frame[1] & 0x80) != 0;
        parsed.fsn = frame[2] & 0x7F;
        parsed.fib = (frame[2] & 0x80) != 0;
        parsed.data.assign(frame.begin() + headerSize, frame.end() - 2);
        // One comparison covers both checks, because MakeFrame computes them anew from the parsed
        // fields.
        EXPECT_EQ(frame, MakeFrame(headerSize, parsed.bsn, parsed.bib, parsed.fsn, parsed.fib, parsed.data,
                                   headerSize == 7 ? Bytes(frame.begin() + 3, frame.begin() + 6) : Bytes{0, 0, 0}))
            << "check bytes of the frame at byte " << at;
        frames.push_back(std::move(parsed));
        at += length;
    }
    return frames;
}

std::int32_t FaultyLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    // Without a random source the medium is faultless, and frames that eligible rejects do not use
    // up a random number.
    if (length <= 0 || !random || (eligible && !eligible(data, length)))
        return RateLoopbackLayer1::Write(data, length);
    // One roll picks at most one fault. With 10, 5 and 5 percent, rolls 0 to 9 drop, 10 to 14
    // duplicate, 15 to 19 corrupt and the rest pass.
    const unsigned roll = random() % 100;
    if (roll < static_cast<unsigned>(dropPercent)) {
        ++dropped;
        // Reports success, so the sender can learn of the loss only through its protocol.
        return length;
    }
    if (roll < static_cast<unsigned>(dropPercent + duplicatePercent)) {
        ++duplicated;
        RateLoopbackLayer1::Write(data, length);
        return RateLoopbackLayer1::Write(data, length);
    }
    if (roll < static_cast<unsigned>(dropPercent + duplicatePercent + corruptPercent)) {
        ++corrupted;
        Bytes damaged(data, data + length);
        // The mask lies between 1 and 255, never 0, so the chosen byte is sure to change.
        damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        return RateLoopbackLayer1::Write(damaged.data(), length);
    }
    return RateLoopbackLayer1::Write(data, length);
}

bool AlignEndpoints(Strand& a, Strand& b, JumpClock& clock)
{
    // Measured in real time, since the jumping clock would use up the limit at once.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(a.IsConnected() && b.IsConnected())) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (!a.IsConnected() && !b.IsConnected())
            clock.Jump(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace ss7_test
