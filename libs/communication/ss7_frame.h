// The signal-unit frames of the console's link protocol and of its shorter-headed variant, and the
// byte parser that finds them in a received stream.
//
// A frame is [CRC-8][BSN/BIB][FSN/FIB]([express 0][express 1][express 2])[LI][LI data bytes]
// [CRC-16 high][CRC-16 low]. The CRC-8 (crc8_update from 0xFF) covers the header after itself,
// the CRC-16 (crc16_update from 0xFFFF) everything before it. LI 0 is a fill-in signal unit, LI 1 a
// link-status signal unit, LI 2 to 61 a message signal unit whose first data byte is the segment
// type.
#pragma once

#include "communication/darray.h"

#include <cstdint>
#include <cstring>

inline constexpr std::int32_t kSs7MaxLi = 61;
inline constexpr std::int32_t kSs7MaxSegment = kSs7MaxLi - 1;
inline constexpr std::int32_t kSs7SequenceModulo = 128;

// Header layouts: seven bytes with the three express bytes, or four without them.
inline constexpr std::int32_t kSs7ExpressHeader = 7;
inline constexpr std::int32_t kSs7ShortHeader = 4;

// A frame record: a discard mark (set when the receive checks reject the frame's content) and the
// frame. The longest frame of each layout fills its record exactly.
struct LAYER2_SS7EXPRMSG {
    std::uint8_t discard;
    std::uint8_t frame[kSs7ExpressHeader + kSs7MaxLi + 2];
};
struct LAYER2_SS7MSG {
    std::uint8_t discard;
    std::uint8_t frame[kSs7ShortHeader + kSs7MaxLi + 2];
};
static_assert(sizeof(LAYER2_SS7EXPRMSG) == 71 && sizeof(LAYER2_SS7MSG) == 68);

// The header size of the layout a record type belongs to.
template <typename Record>
constexpr std::int32_t Ss7HeaderSize()
{
    return static_cast<std::int32_t>(sizeof(Record::frame)) - kSs7MaxLi - 2;
}

// The first data byte of a message signal unit is the layer-3 segment type (0 to 3). Any other
// value can only come from a frame damaged beyond what its checks caught: such a frame is
// dropped with this layer event.
inline constexpr std::int32_t kEventDamagedSignalUnit = 4096;
inline constexpr bool IsSegmentType(std::uint8_t type)
{
    return type <= 3;
}

// Link-status values carried by an LSSU.
enum Ss7LinkStatus : std::uint8_t {
    SS7_STATUS_SIO = 0,   // out of alignment
    SS7_STATUS_SIOS = 3,  // out of service
    SS7_STATUS_SIB = 5,   // busy
};

// Fills the header and check bytes of a frame whose li data bytes are already in place at
// frame[headerSize]; the express bytes are sent as 0. Returns the frame's length.
std::int32_t FinishSs7Frame(std::uint8_t* frame, std::int32_t headerSize, std::uint8_t bsn, bool bib, std::uint8_t fsn,
                            bool fib, std::uint8_t li);

// Finds frames in a byte stream one byte at a time. A header whose CRC-8 does not match, or whose
// LI is above 61, is slid by one byte so the parser resynchronises on the next good header; a
// frame whose CRC-16 does not match is dropped.
class Ss7FrameParser {
public:
    enum class Step { Nothing, FrameStarted, FrameComplete };

    explicit Ss7FrameParser(std::int32_t headerSize) : m_headerSize(headerSize) {}

    // FrameStarted for the first byte of a possible frame, FrameComplete when the byte ends a frame
    // with good check bytes (then Frame and FrameLength give it, until the next Feed).
    Step Feed(std::uint8_t byte);
    const std::uint8_t* Frame() const { return m_frame; }
    std::int32_t FrameLength() const { return m_headerSize + m_frame[m_headerSize - 1] + 2; }

private:
    const std::int32_t m_headerSize;
    std::int32_t m_count = 0;  // bytes of the frame held so far
    std::uint8_t m_frame[kSs7ExpressHeader + kSs7MaxLi + 2] = {};
};

// The ring of received frames: the parser stores at one index, frame processing advances a second
// and delivery a third, each wrapping at 128. A frame that would overrun frames not yet delivered
// is dropped (the peer sends it again).
template <typename Record>
class Ss7ReceiveRing {
public:
    static constexpr std::int32_t kSize = 128;

    Ss7ReceiveRing() : m_records(kSize) {}

    bool Store(const std::uint8_t* frame, std::int32_t length)
    {
        const std::int32_t next = (m_stored + 1) % kSize;
        Record* record = m_records.GetAt(m_stored);
        if (next == m_delivered || !record || length > static_cast<std::int32_t>(sizeof record->frame))
            return false;
        record->discard = 0;
        std::memcpy(record->frame, frame, static_cast<std::size_t>(length));
        m_stored = next;
        return true;
    }
    // True while a stored frame waits to be processed.
    bool HasUnprocessed() const { return m_processed != m_stored; }
    // The next stored frame that has not been processed, or null.
    Record* TakeToProcess() { return Take(m_processed, m_stored); }
    // The next processed frame that has not been delivered, or null.
    Record* TakeToDeliver() { return Take(m_delivered, m_processed); }

private:
    Record* Take(std::int32_t& index, std::int32_t limit)
    {
        if (index == limit)
            return nullptr;
        Record* record = m_records.GetAt(index);
        index = (index + 1) % kSize;
        return record;
    }

    DArray<Record> m_records;
    std::int32_t m_stored = 0;
    std::int32_t m_processed = 0;
    std::int32_t m_delivered = 0;
};
