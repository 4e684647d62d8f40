#include "communication/cad_layer2.h"

#include "communication/checksum.h"
#include "communication/layer1.h"
#include "support/syserrx.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kIdle = 1;
constexpr int kInFrame = 2;
constexpr int kAwaitLrc = 3;
constexpr int kAwaitEot = 4;

bool IsControl(std::uint8_t byte)
{
    return byte == CCadLinkLayer2::ACK || byte == CCadLinkLayer2::DC1 || byte == CCadLinkLayer2::DC3 ||
           byte == CCadLinkLayer2::NAK || byte == CCadLinkLayer2::HEARTBEAT;
}

// Three blank-separated decimal numbers; false unless all three are there.
bool ReadThreeNumbers(const char* text, int (&values)[3])
{
    if (!text)
        return false;
    for (int& value : values) {
        char* end = nullptr;
        const long number = std::strtol(text, &end, 10);
        if (end == text)
            return false;
        value = static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
        text = end;
    }
    return true;
}

}  // namespace

CCadLinkLayer2::CCadLinkLayer2(CLayer1* layer1, const char* options, bool proxy)
    : CLayer2(layer1, options), m_proxy(proxy), m_previousTick(GetClock().NowMs()), m_frameStart(m_previousTick)
{
    int values[3] = {0, proxy ? 0 : 1, 0};  // variant, handshake, receiver
    if (!ReadThreeNumbers(options, values)) {
        values[0] = 0;
        values[1] = proxy ? 0 : 1;
        values[2] = 0;
    }
    const int variant = values[0];
    m_handshake = values[1] != 0;
    m_receiver = values[2] != 0;
    switch (variant) {
    case 1:
    case 3:
    case 5:
        m_trailer = Trailer::Etx;
        break;
    case 6:
        m_trailer = Trailer::EtxLrc;
        break;
    case 0:
    case 2:
    case 4:
        m_trailer = Trailer::EtxLrcEot;
        break;
    default:
        // There is no frame layout for other variants; the full trailer is the default's.
        if (!(proxy && variant == 7))
            SYSERR_PRINT_VALUE(3, variant, "Unknown CAD frame variant");
        m_trailer = Trailer::EtxLrcEot;
        break;
    }
    // Without handshake the link is up from the start; the first heartbeat still follows 2 s
    // after construction.
    if (!m_handshake)
        m_linkUp = true;
}

bool CCadLinkLayer2::CanSend()
{
    return m_sendQueue.Count() < 3;
}

bool CCadLinkLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType != 0 || length < 0 || length > kMaxFrame || m_sendQueue.Count() >= 3)
        return false;
    if (length == 0 || !data) {
        PostError(kErrorEmptySegment, 0);
        return false;
    }
    return m_sendQueue.Put(Layer2Record(data, data + length));
}

void CCadLinkLayer2::ReceiveByte(std::uint8_t byte)
{
    if (m_rxState == kIdle) {
        if (byte == STX) {
            m_rxRecord.assign(1, byte);
            m_rxState = kInFrame;
            m_frameStart = GetClock().NowMs();
        } else if (IsControl(byte)) {
            m_rxRecord.assign(1, byte);
            HandleRecord();
        }
        return;
    }
    // The record holds 3000 bytes: a frame that runs on beyond that is lost.
    if (m_rxRecord.size() >= static_cast<std::size_t>(kMaxFrame)) {
        m_rxState = kIdle;
        PostEvent(kEventOverlongFrame);
        return;
    }
    m_rxRecord.push_back(byte);
    switch (m_rxState) {
    case kInFrame:
        if (byte != ETX)
            return;
        if (m_trailer == Trailer::Etx) {
            m_rxState = kIdle;
            HandleRecord();
        } else {
            m_rxState = kAwaitLrc;
        }
        return;
    case kAwaitLrc:
        if (m_trailer == Trailer::EtxLrcEot) {
            m_rxState = kAwaitEot;
        } else {
            m_rxState = kIdle;
            HandleRecord();
        }
        return;
    default:
        m_rxState = kIdle;
        if (byte == EOT)
            HandleRecord();  // any other byte in the EOT place drops the frame silently
        return;
    }
}

// STX k ETX, followed by the LRC and EOT as the variant asks.
bool CCadLinkLayer2::IsValidWrappedControl() const
{
    const Layer2Record& r = m_rxRecord;
    const std::size_t size = r.size();
    switch (m_trailer) {
    case Trailer::Etx:
        return size == 3 && r[2] == ETX;
    case Trailer::EtxLrc:
        return size == 4 && r[2] == ETX && r[3] == xor_checksum(&r[1], 2);
    case Trailer::EtxLrcEot:
        return size == 5 && r[2] == ETX && r[3] == xor_checksum(&r[1], 2) && r[4] == EOT;
    }
    return false;
}

bool CCadLinkLayer2::IsValidDataFrame() const
{
    const Layer2Record& r = m_rxRecord;
    const std::size_t size = r.size();
    switch (m_trailer) {
    case Trailer::Etx:
        return size >= 2 && r[size - 1] == ETX;
    case Trailer::EtxLrc:
        return size >= 3 && r[size - 2] == ETX && r[size - 1] == xor_checksum(&r[1], size - 2);
    case Trailer::EtxLrcEot:
        return size >= 4 && r[size - 3] == ETX && r[size - 1] == EOT && r[size - 2] == xor_checksum(&r[1], size - 3);
    }
    return false;
}

void CCadLinkLayer2::HandleRecord()
{
    const Layer2Record& r = m_rxRecord;
    if (r.size() == 1) {
        if (m_receiver)
            SendNakFrame();
        else
            ActOnControl(r[0]);
        return;
    }
    if (r[0] != STX) {
        SendNakFrame();
        return;
    }
    if (IsControl(r[1])) {
        if (IsValidWrappedControl())
            ActOnControl(r[1]);
        else
            SendNakFrame();
        return;
    }
    if (!m_receiver || !IsValidDataFrame()) {
        SendNakFrame();
        return;
    }
    PostEvent(kEventDataFrame);
    SendAckFrame();
    if (m_proxy)
        DeliverSegment(r.data(), static_cast<std::int32_t>(r.size()), 0);
}

void CCadLinkLayer2::ActOnControl(std::uint8_t control)
{
    switch (control) {
    case ACK:
        if (m_proxy)
            DeliverSegment(m_rxRecord.data(), static_cast<std::int32_t>(m_rxRecord.size()), 0);
        PostEvent(kEventAck);
        if (!m_linkUp)
            LinkUp();
        m_awaitingAck = false;
        m_ackCountdown = m_ackTimeout;
        return;
    case NAK:
        // The acknowledgement wait runs on: the last frame goes again at its timeout.
        PostEvent(kEventNak);
        return;
    case DC3:
        PostEvent(kEventHold);
        m_held = true;
        m_awaitingAck = true;
        m_ackCountdown = m_ackTimeout;
        m_holdCountdown = m_holdTime;
        return;
    case DC1:
        PostEvent(kEventResume);
        m_held = false;
        m_awaitingAck = false;
        m_ackCountdown = m_ackTimeout;
        return;
    case HEARTBEAT:
        if (!m_linkUp)
            LinkUp();
        m_awaitingAck = false;
        m_ackCountdown = m_ackTimeout;
        SendAckFrame();
        return;
    default:
        return;
    }
}

void CCadLinkLayer2::LinkUp()
{
    m_linkUp = true;
    m_awaitingAck = false;
    m_retryCount = 0;
    HeartbeatReload();
}

// The link is given up for good: the user must connect again.
void CCadLinkLayer2::LinkDown()
{
    m_sendQueue.Clear();
    m_heartbeatCountdown = m_heartbeatDown;
    m_linkFailed = true;
    m_linkUp = false;
    m_retryCount = 0;
    m_awaitingAck = false;
}

void CCadLinkLayer2::HeartbeatReload()
{
    m_heartbeatCountdown = m_linkUp ? m_heartbeatUp : m_heartbeatDown;
}

Layer2Record CCadLinkLayer2::ControlFrame(std::uint8_t control) const
{
    Layer2Record frame{STX, control, ETX};
    if (m_trailer != Trailer::Etx)
        frame.push_back(static_cast<std::uint8_t>(control ^ ETX));
    if (m_trailer == Trailer::EtxLrcEot)
        frame.push_back(EOT);
    return frame;
}

void CCadLinkLayer2::SendAckFrame()
{
    if (m_handshake)
        Transmit(ControlFrame(ACK));
}

void CCadLinkLayer2::SendNakFrame()
{
    if (m_handshake)
        Transmit(ControlFrame(NAK));
}

// With a handshake a frame the medium refuses counts as a try, as one the peer does not answer: it
// awaits its acknowledgement and goes again, so a medium that takes nothing brings the link down
// after the tries. Without one it stays for the next poll.
void CCadLinkLayer2::SendHeartbeatFrame()
{
    if (!Transmit(ControlFrame(HEARTBEAT)) && !m_handshake) {
        m_heartbeatCountdown = 1;  // the medium took nothing: the next poll tries again
        return;
    }
    if (m_handshake) {
        HeartbeatReload();
        m_retryCount = 0;
        m_awaitingAck = true;
        m_ackCountdown = m_ackTimeout;
    }
}

// Every frame but a NAK becomes the one a retransmission repeats, taken by the medium or not.
bool CCadLinkLayer2::Transmit(const Layer2Record& frame)
{
    const bool nak = frame[0] == NAK || (frame.size() > 1 && frame[1] == NAK);
    const bool written = WriteFrame(frame.data(), static_cast<std::int32_t>(frame.size()));
    if (!nak)
        m_lastSent = frame;
    if (m_linkUp && !nak)
        HeartbeatReload();
    return written;
}

void CCadLinkLayer2::Retransmit()
{
    // One that the medium does not take still counts as a try: a medium that takes nothing
    // brings the link down after the tries, as a silent peer does.
    if (!m_lastSent.empty())
        WriteFrame(m_lastSent.data(), static_cast<std::int32_t>(m_lastSent.size()));
    if (m_linkUp)
        HeartbeatReload();
}

void CCadLinkLayer2::SendNext()
{
    if (m_awaitingAck || m_held || GetLayer1()->GetTxFree() <= kMaxFrame)
        return;
    Layer2Record frame;
    if (!m_sendQueue.Front(frame) || (!Transmit(frame) && !m_handshake))
        return;  // without a handshake a frame the medium did not take stays queued
    m_sendQueue.Drop();
    if (m_handshake) {
        m_retryCount = 0;
        m_awaitingAck = true;
        m_ackCountdown = m_ackTimeout;
    }
}

void CCadLinkLayer2::RunTimers()
{
    const std::int64_t now = GetClock().NowMs();
    const std::int64_t elapsed = now - m_previousTick;
    m_previousTick = now;

    if (m_held) {
        m_holdCountdown -= elapsed;
        if (m_holdCountdown > 0)
            return;
        m_held = false;
        m_holdCountdown = m_holdTime;
    }
    if (m_linkUp && m_awaitingAck && m_ackCountdown != 0) {
        m_ackCountdown -= elapsed;
        if (m_ackCountdown <= 0) {
            m_ackCountdown = 0;
            if (!m_handshake) {
                LinkUp();
                return;
            }
            if (++m_retryCount >= m_retryLimit + 1) {
                LinkDown();
                return;
            }
            m_ackCountdown = m_ackTimeout;
            Retransmit();
            return;
        }
    }
    if (m_receiver)
        return;
    if (m_heartbeatCountdown != 0) {
        m_heartbeatCountdown -= elapsed;
        if (m_heartbeatCountdown <= 0) {
            m_heartbeatCountdown = 0;
            SendHeartbeatFrame();
        }
    }
}

void CCadLinkLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    std::uint8_t buffer[kMaxFrame];
    if (Receives()) {
        if (m_linkFailed)
            return;
        if (m_rxState != kIdle && GetClock().NowMs() - m_frameStart > m_frameTimeout) {
            m_rxState = kIdle;
            PostEvent(kEventFrameTimeout);
        }
        const std::int32_t count = GetLayer1()->Read(buffer, kMaxFrame);
        if (count < 0) {
            if (m_linkUp)
                LinkDown();
            return;
        }
        for (std::int32_t i = 0; i < count; ++i)
            ReceiveByte(buffer[i]);
    } else {
        GetLayer1()->Read(buffer, kMaxFrame);  // nothing received is of use to this end
    }
    RunTimers();
    SendNext();
    RunTimers();
    pending = !m_sendQueue.IsEmpty();
}

// An answer awaited, a hold, or a medium without room for a whole frame holds the queue back.
std::int32_t CCadLinkLayer2::PendingWaitMs()
{
    return m_awaitingAck || m_held || GetLayer1()->GetTxFree() <= kMaxFrame ? kWaitsForPeer : 0;
}
