/*
 * Drives the link from Poll, which feeds what the medium holds to ReceiveByte one byte at a time,
 * steps the timers and then writes out the send queue. Send only queues a frame, which leaves in a
 * poll that finds the link up. The first sight of a connected medium raises the link, as does a
 * completed frame while it is down; a failed read or the receive timeout drops it. Receive state
 * is kept between polls, so a frame may arrive in pieces.
 */
#include "communication/bridge_l2.h"

#include "communication/layer1.h"
#include "support/syserrx.h"

#include <algorithm>

namespace {
constexpr std::uint8_t kHeartbeatFrame[CBridgeLayer2::kHeaderSize] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
}

CBridgeLayer2::CBridgeLayer2(CLayer1* layer1, const char* options)
    : CLayer2(layer1, options), m_rxFrame(kMaxFrame), m_readBuffer(kMaxFrame)
{
    if (OptionsBeginWith(options, "HEARTBEAT_OVERRIDE")) {
        std::int32_t interval = 0;
        std::int32_t timeout = 0;
        // Unless both numbers are read, the defaults of 3000 and 10000 stay.
        if (ReadWordAndTwoNumbers(options, interval, timeout) == 2) {
            // 0 turns a timer off; a negative time is taken as 0 rather than as "at once, always".
            m_timers.SetTimes(std::max(interval, 0), std::max(timeout, 0));
        }
    }
}

std::unique_ptr<CLayer2> CBridgeLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CBridgeLayer2>(layer1, options);
}

bool CBridgeLayer2::IsLinkUp()
{
    // m_linkUp changes only within Poll, so the medium is asked as well.
    return GetLayer1()->IsConnected() && m_linkUp;
}

bool CBridgeLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType != 0 || length < 0 || length > kMaxFrame || (length > 0 && !data))
        return false;
    return m_sendQueue.Put(Layer2Record(data, data + length));
}

void CBridgeLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    CLayer1* medium = GetLayer1();
    // m_connected is never cleared, so this raises the link once; after a loss only a complete
    // frame raises it again.
    if (!m_connected && medium->IsConnected()) {
        m_connected = true;
        LinkUp();
    }
    const std::int32_t count = medium->Read(m_readBuffer.data(), kMaxFrame);
    if (count < 0) {
        m_linkUp = false;
        return;
    }
    for (std::int32_t i = 0; i < count; ++i)
        ReceiveByte(m_readBuffer[static_cast<std::size_t>(i)]);

    if (m_linkUp)
        TimerStep();
    // Tested again because TimerStep may just have dropped the link. A record is dropped from the
    // queue only after WriteFrame takes it, so a refused one stays in front for the next poll.
    if (m_linkUp) {
        Layer2Record record;
        while (m_sendQueue.Front(record) && WriteFrame(record.data(), static_cast<std::int32_t>(record.size())))
            m_sendQueue.Drop();
    }
    pending = !m_sendQueue.IsEmpty();
}

void CBridgeLayer2::ReceiveByte(std::uint8_t byte)
{
    switch (m_rxState) {
    case 1:
        m_rxFrame[0] = byte;
        m_rxIndex = 1;
        m_lengthAccumulator = 0;
        m_rxState = 2;
        return;
    case 2:
    case 3:
        m_rxFrame[static_cast<std::size_t>(m_rxIndex++)] = byte;
        ++m_rxState;
        return;
    case 4:
        // The state stays at 4, so the next byte is tried as the first length byte.
        if (byte & 0x80) {
            PostError(kErrorLengthTopBit, 0);
            return;
        }
        m_lengthAccumulator = byte;
        m_rxFrame[static_cast<std::size_t>(m_rxIndex++)] = byte;
        m_rxState = 5;
        return;
    case 5:
    case 6:
    case 7:
        m_lengthAccumulator = (m_lengthAccumulator << 8) | byte;
        m_rxFrame[static_cast<std::size_t>(m_rxIndex++)] = byte;
        ++m_rxState;
        return;
    case 8:
        m_rxFrame[static_cast<std::size_t>(m_rxIndex++)] = byte;
        // Length bytes 00 00 01 02 give 258 and a total of 266. The sum is 64-bit because
        // 0x7FFFFFFF plus 8 would overflow a signed 32-bit value.
        m_rxTotal = std::int64_t{m_lengthAccumulator} + kHeaderSize;
        m_rxSeen = kHeaderSize;
        if (m_lengthAccumulator == 0) {
            m_rxState = 1;
            FrameComplete();
            return;
        }
        m_rxState = 9;
        if (m_rxTotal > kMaxFrame)
            PostEvent(kEventFrameTooLong);
        return;
    case 9:
        // m_rxSeen counts on when the buffer is full, so an overlong frame is skipped to its end
        // and the next header is found in step.
        if (m_rxIndex < kMaxFrame)
            m_rxFrame[static_cast<std::size_t>(m_rxIndex++)] = byte;
        if (++m_rxSeen < m_rxTotal)
            return;
        m_rxState = 1;
        if (m_rxTotal <= kMaxFrame)
            FrameComplete();
        return;
    default:
        SYSERR_PRINT_VALUE(4, m_rxState, "Unexpected Rx State");
        return;
    }
}

void CBridgeLayer2::FrameComplete()
{
    if (!m_linkUp) {
        m_connected = true;
        LinkUp();
    }
    m_timers.FrameReceived();
    if (m_rxFrame[0] == 0x00 && m_rxFrame[1] == 0x01)
        return;  // the peer's heartbeat
    DeliverSegment(m_rxFrame.data(), static_cast<std::int32_t>(m_rxTotal), 0);
}

void CBridgeLayer2::LinkUp()
{
    m_linkUp = true;
    m_timers.Start();
}

void CBridgeLayer2::TimerStep()
{
    const HeartbeatTimers::Due due = m_timers.Step(GetClock());
    if (due.heartbeat) {
        // A heartbeat that finds no room, or that the medium refuses, must not count as written.
        if (GetLayer1()->GetTxFree() != 0 && WriteFrame(kHeartbeatFrame, kHeaderSize))
            m_timers.FrameWritten();
        else
            m_timers.RetryHeartbeat();
    }
    if (due.linkLost)
        m_linkUp = false;
}
