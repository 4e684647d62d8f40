/*
 * Frames outgoing segments with a three-byte header and cuts the incoming byte stream back into
 * frames. Send only queues finished frames; Poll does the reading, timing and writing. In each
 * Poll, received bytes run through a state machine whose fields persist between calls, so a frame
 * may arrive in pieces. Complete frames feed the timers, which Poll steps next, and queued frames
 * are written last, only while the link is up.
 */
#include "communication/bnp_layer2.h"

#include "communication/layer1.h"
#include "communication/strand_registry.h"

#include <algorithm>

namespace {
constexpr std::int32_t kReadSize = 1460;
constexpr std::size_t kHeader = 3;
constexpr std::uint8_t kHeartbeatFrame[] = {CBNPLayer2::kHeartbeat, 0, 0};
}  // namespace

CBNPLayer2::CBNPLayer2(CLayer1* layer1, const char* options) : CLayer2(layer1, options)
{
    ReadOptions(options);
}

std::unique_ptr<CLayer2> CBNPLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CBNPLayer2>(layer1, options);
}

void CBNPLayer2::ReadOptions(const char* options)
{
    // The arithmetic is 64-bit so that subtracting 3 cannot wrap before the clamp to 1..1457: a
    // packet size of 1000 gives 997, and a size of 2 gives -1, which becomes 1.
    std::int64_t maxData = kMaxData;
    std::int32_t number = 0;
    if (options && *options) {
        if (ReadNumberAfter(options, "PACKET_MAX_SIZE", number)) {
            maxData = std::int64_t{number} - 3;
        } else if (OptionsBeginWith(options, "HEARTBEAT_OVERRIDE")) {
            std::int32_t interval = 0;
            std::int32_t timeout = 0;
            const int read = ReadWordAndTwoNumbers(options, interval, timeout);
            // A zero keeps the default; a negative time would make no sense either.
            m_timers.SetTimes(read >= 1 && interval > 0 ? interval : kDefaultHeartbeatInterval,
                              read >= 2 && timeout > 0 ? timeout : kDefaultReceiveTimeout);
        }
    } else {
        std::uint32_t packetSize = 0;
        if (ReadStrandRegistryValue("TCPIP_MaxTxPacketSize", packetSize) == 0)
            maxData = std::int64_t{packetSize} - 3;
    }
    m_maxData = static_cast<std::int32_t>(std::clamp<std::int64_t>(maxData, 1, kMaxData));
}

bool CBNPLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType < 0 || segmentType > 3 || length < 0 || length > m_maxData || (length > 0 && !data))
        return false;
    // The length goes high byte first: 300 data bytes of segment type 1 get the header 3, 1, 44.
    Layer2Record record(kHeader + static_cast<std::size_t>(length));
    record[0] = static_cast<std::uint8_t>(kDataWhole + segmentType);
    record[1] = static_cast<std::uint8_t>(length >> 8);
    record[2] = static_cast<std::uint8_t>(length);
    std::copy_n(data, length, record.begin() + kHeader);
    return m_sendQueue.Put(std::move(record));
}

void CBNPLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    CLayer1* medium = GetLayer1();
    // A connected medium raises the link only the first time. After a timeout or a read failure
    // m_connectedOnce stays set, so only a received frame raises it again.
    if (!m_connectedOnce && medium->IsConnected()) {
        m_connectedOnce = true;
        LinkUp();
    }
    std::uint8_t buffer[kReadSize];
    for (;;) {
        const std::int32_t count = medium->Read(buffer, kReadSize);
        if (count < 0) {
            m_linkUp = false;
            return;
        }
        if (count == 0)
            break;
        for (std::int32_t i = 0; i < count; ++i)
            ReceiveByte(buffer[i], received);
    }
    if (m_linkUp) {
        // The timers step after the reading, so frames that have just arrived count before the
        // timeout is judged.
        const HeartbeatTimers::Due due = m_timers.Step(GetClock());
        if (due.heartbeat)
            SendHeartbeat();
        if (due.linkLost)
            m_linkUp = false;
    }
    if (m_linkUp)
        SendQueued();
    pending = !m_sendQueue.IsEmpty();
}

void CBNPLayer2::ReceiveByte(std::uint8_t byte, bool& received)
{
    switch (m_rxState) {
    case RxType:
        m_rxType = byte;
        m_rxState = RxLengthHigh;
        return;
    case RxLengthHigh:
        m_rxLength = static_cast<std::uint16_t>(byte << 8);
        m_rxState = RxLengthLow;
        return;
    case RxLengthLow:
        m_rxLength = static_cast<std::uint16_t>(m_rxLength | byte);
        m_rxIndex = 0;
        // A frame without data is complete here; waiting in RxData would swallow the next frame's
        // type byte.
        if (m_rxLength == 0) {
            HandleFrame();
            m_rxState = RxType;
        } else {
            m_rxState = RxData;
        }
        return;
    case RxData:
        // A length beyond the buffer is read through to the frame's end unstored, then dropped.
        if (m_rxIndex < kMaxData)
            m_rxData[m_rxIndex] = byte;
        // The index counts unstored bytes too, which keeps the stream in step: of 2000 announced
        // bytes 1457 are stored and 543 only counted, and the next byte is again a type.
        if (++m_rxIndex < m_rxLength)
            return;
        if (m_rxLength > kMaxData) {
            PostEvent(kEventFrameTooLong);
        } else {
            HandleFrame();
            received = true;
        }
        m_rxState = RxType;
        m_rxIndex = 0;
        return;
    }
}

void CBNPLayer2::HandleFrame()
{
    // LinkUp starts the timers, so it must come before this frame is reported to them.
    if (!m_linkUp) {
        m_connectedOnce = true;
        LinkUp();
    }
    m_timers.FrameReceived();
    if (m_rxType >= kDataWhole && m_rxType <= kDataLast)
        DeliverSegment(m_rxData, m_rxLength, m_rxType - kDataWhole);
    // Any other type (the heartbeat among them) only shows that the peer is alive.
}

void CBNPLayer2::LinkUp()
{
    m_linkUp = true;
    m_timers.Start();
}

void CBNPLayer2::SendHeartbeat()
{
    // With no room or a failed write, the timers are told to retry, as this heartbeat never went
    // out.
    if (GetLayer1()->GetTxFree() == 0 || !PutFrame(kHeartbeatFrame, sizeof kHeartbeatFrame))
        m_timers.RetryHeartbeat();
}

void CBNPLayer2::SendQueued()
{
    Layer2Record record;
    // A record leaves the queue only after its write succeeded, so a refused one stays in front,
    // in order, for a later Poll.
    while (GetLayer1()->GetTxFree() != 0 && m_sendQueue.Front(record) && PutFrame(record.data(), record.size()))
        m_sendQueue.Drop();
}

bool CBNPLayer2::PutFrame(const std::uint8_t* frame, std::size_t length)
{
    if (!WriteFrame(frame, static_cast<std::int32_t>(length)))
        return false;
    m_timers.FrameWritten();
    return true;
}
