/*
 * Runs a link over a byte medium on which one sent frame at a time awaits its answer. Send only
 * queues a record; Poll does the work: it reads bytes, feeds them through the receiver, then runs
 * the timers and sends from the queue. A frame with a matching CRC goes to the derived protocol's
 * OnFrame, and the derived class also supplies the numbering and the keep-alive. Nothing in this
 * class clears m_awaitingAck, so the derived class must do it or the queue stays held.
 */
#include "communication/seq_crc16_layer2.h"

#include "communication/checksum.h"
#include "communication/layer1.h"
#include "communication/link_support.h"

namespace {

// Receiver states.
constexpr int kType = 1;
constexpr int kSequence = 2;
constexpr int kLength = 3;
constexpr int kData = 4;
// The numbers do not follow the wire: the high CRC byte arrives first, so kCrcHigh leads to
// kCrcLow.
constexpr int kCrcLow = 5;
constexpr int kCrcHigh = 6;

}  // namespace

// The receive buffer holds 3 header bytes, maxData data bytes and 2 CRC bytes. m_frameStart copies
// m_previousTick, so m_previousTick must stay declared before it in the class.
CSeqCrc16Layer2::CSeqCrc16Layer2(CLayer1* layer1, const char* options, const Settings& settings)
    : CLayer2(layer1, options),
      m_settings(settings),
      m_lastReceived(settings.lastReceivedReset),
      m_txSequence(settings.initialSequence),
      m_keepAliveCountdown(settings.firstKeepAlive),
      m_ackCountdown(settings.ackTimeout),
      m_previousTick(GetClock().NowMs()),
      m_rxFrame(static_cast<std::size_t>(settings.maxData) + 5),
      m_frameStart(m_previousTick)
{
}

std::vector<std::uint8_t> CSeqCrc16Layer2::WithCrc(const std::uint8_t* record, std::size_t length)
{
    std::vector<std::uint8_t> frame(record, record + length);
    const std::uint16_t crc = Crc16Over(record, length);
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    frame.push_back(static_cast<std::uint8_t>(crc));
    return frame;
}

bool CSeqCrc16Layer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType != 0 || length < 0 || (length > 0 && !data) || m_sendQueue.Count() >= 3)
        return false;
    Layer2Record record;
    if (!MakeRecord(data, length, record))
        return false;
    return m_sendQueue.Put(std::move(record));
}

bool CSeqCrc16Layer2::AcceptFrameSegment(const std::uint8_t* data, std::int32_t length, Layer2Record& record)
{
    // The length test comes first because data[2] exists only from 3 bytes on. A segment with
    // data[2] = 4 must be 7 bytes long.
    if (length <= 2 || length != data[2] + 3 || data[2] > m_settings.maxData) {
        PostError(kErrorBadSegment, 0);
        return false;
    }
    record.assign(data, data + length);
    return true;
}

bool CSeqCrc16Layer2::WrapDataSegment(std::uint8_t type, const std::uint8_t* data, std::int32_t length,
                                      Layer2Record& record)
{
    if (length > m_settings.maxData)
        return false;
    record = {type, 0, static_cast<std::uint8_t>(length)};
    record.insert(record.end(), data, data + length);
    return true;
}

// Works on a copy, so the caller's record keeps its own sequence byte and can be sent again under
// another mode.
bool CSeqCrc16Layer2::TransmitFrame(const Layer2Record& record, SequenceMode mode)
{
    if (record.size() < 3)
        return true;
    std::vector<std::uint8_t> frame = record;
    switch (mode) {
    case SequenceMode::New:
        frame[1] = NextSequence(m_txSequence);
        break;
    case SequenceMode::Current:
        frame[1] = m_txSequence;
        break;
    case SequenceMode::LastReceived:
        frame[1] = m_lastReceived;
        break;
    case SequenceMode::Reset:
        frame[1] = 0xFF;
        break;
    }
    const std::uint8_t sequence = frame[1];
    frame = WithCrc(frame.data(), frame.size());
    m_lastWriteFailed = !WriteFrame(frame.data(), static_cast<std::int32_t>(frame.size()));
    if (m_lastWriteFailed)
        return false;
    // The number is used up only after a successful write: if 8 follows 7 and the write fails,
    // m_txSequence stays 7 and the next New frame is 8 again.
    if (mode == SequenceMode::New)
        m_txSequence = sequence;
    if (ReloadsKeepAlive(record[0], record[2]))
        m_keepAliveCountdown = m_settings.keepAliveInterval;
    return true;
}

void CSeqCrc16Layer2::TransmitAwaited(const Layer2Record& record, SequenceMode mode)
{
    // On failure the lines below make up the bookkeeping that TransmitFrame skipped, so that a
    // retransmission in Current mode carries the number this frame took.
    if (TransmitFrame(record, mode) || record.size() < 3)
        return;
    if (mode == SequenceMode::New)
        m_txSequence = NextSequence(m_txSequence);
    if (ReloadsKeepAlive(record[0], record[2]))
        m_keepAliveCountdown = m_settings.keepAliveInterval;
}

// A frame the medium refuses counts as a try, as one the peer does not answer: it takes its
// sequence number, awaits its acknowledgement and goes again when that does not come, so a medium
// that takes nothing brings the link down after the retransmissions instead of holding it up.
bool CSeqCrc16Layer2::SendAwaitingAck(const Layer2Record& record)
{
    TransmitAwaited(record, SequenceMode::New);
    m_lastSent = record;
    m_ackCountdown = m_settings.ackTimeout;
    m_retryCount = 0;
    m_awaitingAck = true;
    return true;
}

// With stopsWhenFailed set, Poll returns at once for as long as m_linkFailed stays set.
// m_awaitingAck is left as it is, so a frame under way still blocks SendNext.
void CSeqCrc16Layer2::LinkDown()
{
    m_linkUp = false;
    if (m_settings.stopsWhenFailed)
        m_linkFailed = true;
    m_lastReceived = m_settings.lastReceivedReset;
    m_txSequence = m_settings.initialSequence;
    m_sendQueue.Clear();
}

bool CSeqCrc16Layer2::StepAckTimer(std::int64_t elapsed)
{
    if (!m_awaitingAck || m_ackCountdown == 0)
        return false;
    m_ackCountdown -= elapsed;
    if (m_ackCountdown > 0)
        return false;
    ++m_retryCount;
    m_ackCountdown = 0;
    // With retransmissions = 3, the first three expiries send again and the fourth takes the link
    // down, after four transmissions in all.
    if (m_retryCount <= m_settings.retransmissions) {
        // One that the medium does not take still counts as a try.
        TransmitAwaited(m_lastSent, SequenceMode::Current);
        m_ackCountdown = m_settings.ackTimeout;
    } else if (m_linkUp) {
        LinkDown();
    }
    return true;
}

void CSeqCrc16Layer2::StepKeepAliveTimer(std::int64_t elapsed)
{
    // Zero switches the timer off. A negative start value such as -1 is already due, so the first
    // call sends even when no time has passed.
    if (m_keepAliveCountdown == 0)
        return;
    m_keepAliveCountdown -= elapsed;
    if (m_keepAliveCountdown > 0)
        return;
    // A keep-alive that does not reload the countdown is sent once; one that the medium did not
    // take is tried again at the next poll, unless it awaits its acknowledgement as a try.
    m_keepAliveCountdown = 0;
    m_lastWriteFailed = false;
    SendKeepAlive();
    if (m_lastWriteFailed && !m_awaitingAck)
        m_keepAliveCountdown = 1;
}

void CSeqCrc16Layer2::StepTimers(std::int64_t elapsed)
{
    // When the acknowledgement wait expires, the keep-alive is skipped and this elapsed time is
    // never taken off its countdown.
    if (!StepAckTimer(elapsed))
        StepKeepAliveTimer(elapsed);
}

void CSeqCrc16Layer2::RunTimers()
{
    const std::int64_t now = GetClock().NowMs();
    const std::int64_t elapsed = now - m_previousTick;
    m_previousTick = now;
    StepTimers(elapsed);
}

// At most one frame awaits its acknowledgement at any time.
void CSeqCrc16Layer2::SendNext()
{
    if (m_awaitingAck)
        return;
    Layer2Record record;
    if (m_sendQueue.Front(record) && SendAwaitingAck(record))
        m_sendQueue.Drop();
}

void CSeqCrc16Layer2::ReceiveByte(std::uint8_t byte)
{
    switch (m_rxState) {
    case kType:
        m_rxFrame[0] = byte;
        m_rxCrc = crc16_update(0xFFFF, byte);
        m_rxState = kSequence;
        m_frameStart = GetClock().NowMs();
        return;
    case kSequence:
        m_rxFrame[1] = byte;
        m_rxCrc = crc16_update(m_rxCrc, byte);
        m_rxState = kLength;
        return;
    case kLength:
        m_rxFrame[2] = byte;
        m_rxCrc = crc16_update(m_rxCrc, byte);
        m_rxIndex = 3;
        if (byte > m_settings.maxData) {
            // The receive buffer has no room for it: the frame is lost.
            PostEvent(kEventFramingError);
            m_rxState = kType;
            return;
        }
        m_rxState = byte > 0 ? kData : kCrcHigh;
        return;
    case kData:
        m_rxFrame[static_cast<std::size_t>(m_rxIndex++)] = byte;
        m_rxCrc = crc16_update(m_rxCrc, byte);
        // With n = 2 the data fills indexes 3 and 4, and index 5 = 2 + 3 ends it.
        if (m_rxIndex == m_rxFrame[2] + 3)
            m_rxState = kCrcHigh;
        return;
    case kCrcHigh:
        // The CRC bytes stay out of m_rxCrc; the high one is parked just behind the data until the
        // low one arrives.
        m_rxFrame[static_cast<std::size_t>(m_rxIndex)] = byte;
        m_rxState = kCrcLow;
        return;
    default: {
        const std::uint16_t sent = static_cast<std::uint16_t>((m_rxFrame[static_cast<std::size_t>(m_rxIndex)] << 8) | byte);
        // The receiver is ready for the next frame before OnFrame runs. OnFrame gets a pointer
        // into m_rxFrame, which the next frame overwrites.
        m_rxState = kType;
        m_rxIndex = 0;
        if (sent == m_rxCrc)
            OnFrame(m_rxFrame.data(), m_rxFrame[2] + 3);
        else
            PostEvent(kEventFramingError);  // dropped without answer: the sender retransmits
        return;
    }
    }
}

void CSeqCrc16Layer2::Poll(bool& received, bool& pending)
{
    received = false;
    if (m_settings.stopsWhenFailed && m_linkFailed)
        return;
    if (m_rxState != kType && GetClock().NowMs() - m_frameStart > m_settings.frameTimeout) {
        m_rxState = kType;
        m_rxIndex = 0;
        PostEvent(kEventFrameTimeout);
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(m_settings.maxData) + 5);
    const std::int32_t count = GetLayer1()->Read(buffer.data(), static_cast<std::int32_t>(buffer.size()));
    if (count < 0) {
        if (m_linkUp)
            LinkDown();
        return;
    }
    for (std::int32_t i = 0; i < count; ++i)
        ReceiveByte(buffer[static_cast<std::size_t>(i)]);
    RunTimers();
    SendNext();
    // Takes the time spent writing in SendNext off the countdowns: a 40 ms write leaves 960 of a
    // fresh ackTimeout of 1000.
    RunTimers();
    pending = !m_sendQueue.IsEmpty();
}

// A frame awaiting its acknowledgement holds the queue back until the answer comes.
std::int32_t CSeqCrc16Layer2::PendingWaitMs()
{
    return m_awaitingAck ? kWaitsForPeer : 0;
}
