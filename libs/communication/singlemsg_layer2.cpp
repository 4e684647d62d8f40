/*
 * Keeps a link with a peer over a byte medium, with one queued frame at a time awaiting its
 * acknowledgement. Send queues a record and Poll does the rest: it reads bytes, assembles and
 * checks frames, then runs the timers and sends the next record. Received frames drive a handshake
 * while the link is down; while it is up, data is acknowledged and delivered. Outgoing frames pass
 * through SendFrame, which sets their numbers and restarts the idle countdown. After FailLink,
 * m_stopped makes Poll return without doing anything.
 */
#include "communication/singlemsg_layer2.h"

#include "communication/checksum.h"
#include "communication/layer1.h"

#include <algorithm>

namespace {
constexpr std::size_t kHeader = 3;
constexpr std::int32_t kReadSize = 255;
}  // namespace

CSingleMsgLayer2::CSingleMsgLayer2(CLayer1* layer1, const char* options)
    : CLayer2(layer1, options), m_useCrc8(OptionsContain(options, "UseCRC8"))
{
    if (layer1 && layer1->GetBitRate() < 9600) {
        m_idleTime = 6000;
        m_ackTime = 3600;
        m_frameTime = 2400;
    }
    // On a line below 9600 bit/s this gives 12000, 7200 and 4800. The idle countdown is set after
    // both adjustments so that it starts from the final value.
    if (OptionsContain(options, "SlowMedia")) {
        m_idleTime *= 2;
        m_ackTime *= 2;
        m_frameTime *= 2;
    }
    m_idleCountdown = m_idleTime;
}

std::unique_ptr<CLayer2> CSingleMsgLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CSingleMsgLayer2>(layer1, options);
}

bool CSingleMsgLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (length < 0 || length > kMaxData || (length > 0 && !data) || segmentType < 0 || segmentType > 3)
        return false;
    Layer2Record record(kHeader + static_cast<std::size_t>(length));
    // Segment types 0 to 3 become the frame types from kDataWhole on; HandleWhileUp subtracts
    // kDataWhole again on the way in. The sequence byte stays 0 until SendFrame sets it.
    record[0] = static_cast<std::uint8_t>(kDataWhole + segmentType);
    record[2] = static_cast<std::uint8_t>(length);
    std::copy_n(data, length, record.begin() + kHeader);
    return m_sendQueue.Put(std::move(record));
}

void CSingleMsgLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    if (m_stopped)
        return;
    if (m_rxState != RxState::Type && GetClock().NowMs() - m_rxStart > m_frameTime) {
        m_rxState = RxState::Type;
        PostEvent(kEventFrameTimeout);
    }

    std::uint8_t buffer[kReadSize];
    const std::int32_t count = GetLayer1()->Read(buffer, kReadSize);
    if (count < 0) {
        if (m_linkUp)
            FailLink();
        return;
    }
    // A frame in the buffer can stop the link, and the bytes behind it are then dropped.
    for (std::int32_t i = 0; i < count && !m_stopped; ++i)
        ReceiveByte(buffer[i]);

    if (!m_stopped) {
        TimerStep();
        SendStep();
        TimerStep();
    }
    pending = !m_sendQueue.IsEmpty();
}

// A frame awaiting its acknowledgement holds the queue back until the answer comes.
std::int32_t CSingleMsgLayer2::PendingWaitMs()
{
    return m_ackAwaited || m_stopped ? kWaitsForPeer : 0;
}

void CSingleMsgLayer2::ReceiveByte(std::uint8_t byte)
{
    switch (m_rxState) {
    case RxState::Type:
        m_rxType = byte;
        m_rxCheck = m_useCrc8 ? crc8_update(0xFF, byte) : crc16_update(0xFFFF, byte);
        m_rxStart = GetClock().NowMs();
        m_rxState = RxState::Sequence;
        return;
    case RxState::Sequence:
        m_rxSequence = byte;
        break;
    case RxState::Length:
        m_rxLength = byte;
        m_rxCount = 0;
        break;
    case RxState::Data:
        m_rxData[m_rxCount++] = byte;
        break;
    case RxState::Check:
        // With CRC-8 this byte is the whole check; otherwise it is the high byte and the low one
        // follows.
        if (!m_useCrc8) {
            m_rxCheckHigh = byte;
            m_rxState = RxState::CheckLow;
            return;
        }
        if (byte == m_rxCheck)
            HandleFrame();
        else
            PostEvent(kEventBadCheck);
        m_rxState = RxState::Type;
        return;
    case RxState::CheckLow:
        if (((m_rxCheckHigh << 8) | byte) == m_rxCheck)
            HandleFrame();
        else
            PostEvent(kEventBadCheck);
        m_rxState = RxState::Type;
        return;
    }
    // Sequence, length and data bytes get here; the check bytes return above and so stay out of
    // the sum.
    m_rxCheck = m_useCrc8 ? crc8_update(static_cast<std::uint8_t>(m_rxCheck), byte) : crc16_update(m_rxCheck, byte);
    // m_rxState is still the state the byte arrived in. A length of 0 goes straight to Check; with
    // a length of 2 the counts 0 and 1 lead to Data and the count 2 to Check.
    if (m_rxState == RxState::Sequence)
        m_rxState = RxState::Length;
    else if (m_rxState == RxState::Length || m_rxState == RxState::Data)
        m_rxState = m_rxCount < m_rxLength ? RxState::Data : RxState::Check;
}

void CSingleMsgLayer2::HandleFrame()
{
    // The receive buffer holds any len a frame can announce, but no peer may send more than
    // a segment's worth: such a frame is refused like a damaged one.
    if (m_rxLength > kMaxData) {
        PostEvent(kEventBadCheck);
        return;
    }
    if (m_linkUp)
        HandleWhileUp();
    else
        HandleWhileDown();
}

void CSingleMsgLayer2::HandleWhileDown()
{
    // Set before the answers below, because an acknowledgement carries m_lastReceived. A received
    // acknowledgement is left out, as its number refers to a frame of ours.
    if (m_rxType != kAcknowledgement)
        m_lastReceived = m_rxSequence;
    switch (m_rxType) {
    case kResetRequest:
        SendControl(kAcknowledgement);
        SendControl(kLinkConfirmation);
        break;
    case kAcknowledgement:
        break;
    case kLinkConfirmation:
        SendControl(kAcknowledgement);
        SendControl(kLinkConfirmation);
        // Set only after both answers, so neither of them restarts the idle countdown in
        // SendFrame.
        m_linkUp = true;
        break;
    // Data that arrives on a down link is acknowledged but not delivered.
    default:
        SendControl(kAcknowledgement);
        SendControl(kResetRequest);
        break;
    }
}

void CSingleMsgLayer2::HandleWhileUp()
{
    if (m_rxType == kAcknowledgement) {
        // Only the latest number issued ends the wait; a late acknowledgement of an earlier frame
        // changes nothing.
        if (m_rxSequence == m_sendCounter) {
            m_ackAwaited = false;
            m_ackCountdown = 0;
        }
        return;
    }
    if (m_rxSequence == m_lastReceived) {
        SendControl(kAcknowledgement);  // our acknowledgement was lost: the peer sent it again
        return;
    }
    // Recorded before the acknowledgement, which repeats it. A type that no branch below matches
    // is recorded too, but gets no answer.
    m_lastReceived = m_rxSequence;
    if (m_rxType == kResetRequest) {
        FailLink();  // the peer has restarted
    } else if (m_rxType == kKeepAlive || m_rxType == kLinkConfirmation) {
        SendControl(kAcknowledgement);
    } else if (m_rxType >= kDataWhole && m_rxType <= kDataLast) {
        SendControl(kAcknowledgement);
        DeliverSegment(m_rxData, m_rxLength, m_rxType - kDataWhole);
    }
}

void CSingleMsgLayer2::TimerStep()
{
    const std::int64_t elapsed = m_ticker.Elapsed(GetClock());
    if (m_ackAwaited && m_ackCountdown > 0) {
        m_ackCountdown -= elapsed;
        if (m_ackCountdown <= 0) {
            m_ackCountdown = 0;
            // If kMaxTimeouts were 3, the first two expiries would send again and the third would
            // fail the link: three transmissions in all, the first included.
            if (++m_timeouts < kMaxTimeouts) {
                // One that the medium does not take still counts as a try.
                SendFrame(m_txFrame, Numbering::Same);
                m_ackCountdown = m_ackTime;
            } else if (m_linkUp) {
                FailLink();
                return;
            }
            // On a down link the frame stays unanswered; the keep-alive takes over.
        }
    }
    m_idleCountdown -= elapsed;
    // StartKeepAlive reloads the countdown through SendFrame even on a down link, so it does not
    // fire again at the next step. It also replaces m_txFrame and starts a new count of tries.
    if (m_idleCountdown <= 0)
        StartKeepAlive();
}

// A frame the medium refuses counts as a try, as one the peer does not answer: it awaits its
// acknowledgement and goes again when that does not come, so a medium that takes nothing brings
// the link down after the tries instead of holding it up.
void CSingleMsgLayer2::SendStep()
{
    Layer2Record next;
    if (m_ackAwaited || !m_sendQueue.Front(next))
        return;
    SendFrame(next, Numbering::New);
    m_sendQueue.Drop();
    // Moved only after SendFrame has written the number into the record, since a retransmission
    // with Numbering::Same repeats the byte stored in m_txFrame.
    m_txFrame = std::move(next);
    AwaitAcknowledgement();
}

void CSingleMsgLayer2::StartKeepAlive()
{
    Layer2Record keepAlive(kHeader, 0);
    keepAlive[0] = kKeepAlive;
    SendFrame(keepAlive, Numbering::New);
    m_txFrame = std::move(keepAlive);
    AwaitAcknowledgement();
}

void CSingleMsgLayer2::AwaitAcknowledgement()
{
    m_ackCountdown = m_ackTime;
    m_timeouts = 0;
    m_ackAwaited = true;
}

void CSingleMsgLayer2::SendControl(std::uint8_t type)
{
    Layer2Record frame(kHeader, 0);
    frame[0] = type;
    SendFrame(frame, type == kAcknowledgement ? Numbering::Acknowledge : Numbering::New);
}

// Writes the sequence byte into the caller's own record, except for Numbering::Same, which sends
// the byte already there.
bool CSingleMsgLayer2::SendFrame(Layer2Record& frame, Numbering numbering)
{
    if (frame.size() < kHeader)
        return true;
    if (numbering == Numbering::New)
        frame[1] = NextSequence(m_sendCounter);
    else if (numbering == Numbering::Acknowledge)
        frame[1] = m_lastReceived;
    const std::size_t length = kHeader + frame[2];
    // The length byte decides how much goes out: 4 gives 7 bytes. The minimum keeps the copy
    // inside a record that is shorter than its length byte says.
    Layer2Record wire(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(std::min(length, frame.size())));
    if (m_useCrc8) {
        wire.push_back(Crc8Over(wire.data(), wire.size()));
    } else {
        const std::uint16_t crc = Crc16Over(wire.data(), wire.size());
        wire.push_back(static_cast<std::uint8_t>(crc >> 8));
        wire.push_back(static_cast<std::uint8_t>(crc));
    }
    // A frame the medium did not take counts as sent: it uses up its number, and the idle time
    // starts from it.
    if (numbering == Numbering::New)
        m_sendCounter = frame[1];
    // On a down link only keep-alives restart the idle time, so handshake answers do not put off
    // the next keep-alive.
    if (m_linkUp || frame[0] == kKeepAlive)
        m_idleCountdown = m_idleTime;
    return WriteFrame(wire.data(), static_cast<std::int32_t>(wire.size()));
}

std::uint8_t CSingleMsgLayer2::NextSequence(std::uint8_t sequence)
{
    // 253 gives 254, and 254 gives 0, so 255 is never issued. The 255 that FailLink puts in
    // m_lastReceived therefore cannot match a number made by this rule.
    return sequence >= 254 ? 0 : static_cast<std::uint8_t>(sequence + 1);
}

// Clearing the queue also makes Poll report nothing pending when the link fails in the middle of a
// poll.
void CSingleMsgLayer2::FailLink()
{
    m_linkUp = false;
    m_stopped = true;
    m_lastReceived = 255;
    m_sendCounter = 0;
    m_sendQueue.Clear();
}
