// The ALI engine: send queue, acknowledgement and retransmission, heartbeats and link watch.
#include "communication/ali_layer2.h"

#include "communication/layer1.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr char kEmulateOption[] = "EmulateALIComputer";

bool IsEmulateOption(const char* options)
{
    return options && std::strcmp(options, kEmulateOption) == 0;
}

// Below 9600 bit/s the timers stretch with the time a record takes on the line.
std::int64_t RateTimeout(CLayer1* layer1, std::int64_t slowNumerator, std::int64_t fastValue)
{
    const std::int32_t rate = layer1 ? layer1->GetBitRate() : 0;
    return rate > 0 && rate < 9600 ? slowNumerator / rate : fastValue;
}

}  // namespace

CBaseALILayer2::CBaseALILayer2(CLayer1* layer1, const char* options, const AliDialect& dialect)
    : CLayer2(layer1, options),
      m_dialect(dialect),
      m_emulate(IsEmulateOption(options)),
      m_heartbeatUp(dialect.heartbeatUp),
      m_heartbeatDown(dialect.heartbeatDown),
      m_watchdogReload(dialect.watchdog),
      m_retryLimit(dialect.retryLimit),
      m_previousTick(GetClock().NowMs()),
      m_frameStart(GetClock().NowMs())
{
    m_ackTimeout = RateTimeout(layer1, 19200000, 2000);
    m_frameTimeout = RateTimeout(layer1, 17280000, 1800);
}

std::uint8_t CBaseALILayer2::CheckCharacter(const std::uint8_t* data, std::size_t length)
{
    int sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum += data[i] - 0x30;
    return static_cast<std::uint8_t>(0x30 + ((-sum) & 7));
}

bool CBaseALILayer2::CanSend()
{
    return m_sendQueue.Count() < 2;
}

bool CBaseALILayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType != 0 || length < 0 || length > kMaxRecord || (length > 0 && !data))
        return false;
    return m_sendQueue.Put(Layer2Record(data, data + length));
}

bool CBaseALILayer2::TransmitRecord(const std::uint8_t* data, std::size_t length)
{
    if (length == 0)
        return true;
    // A record the medium refuses counts as a try where records await an answer, as one the peer
    // does not answer: a medium that takes nothing brings the link down after the tries. Without
    // answers (the emulated computer) it stays for the next poll.
    if (!WriteFrame(data, static_cast<std::int32_t>(length)) && m_emulate)
        return false;
    if (m_linkUp)
        m_heartbeatCountdown = m_heartbeatUp;
    if (!m_emulate) {
        // Every transmission of the console end, an ACK or NAK included, awaits an answer.
        m_lastSent.assign(data, data + length);
        m_ackCountdown = m_ackTimeout;
        m_awaitingAck = true;
    }
    return true;
}

void CBaseALILayer2::SendHeartbeat()
{
    const std::uint8_t heartbeat[] = {'H', CR};
    TransmitRecord(heartbeat, sizeof heartbeat);
}

void CBaseALILayer2::Retransmit()
{
    // One that the medium does not take still counts as a try: a medium that takes nothing
    // brings the link down after the tries, as a silent peer does.
    if (!m_lastSent.empty())
        WriteFrame(m_lastSent.data(), static_cast<std::int32_t>(m_lastSent.size()));
    if (m_linkUp)
        m_heartbeatCountdown = m_heartbeatUp;
}

void CBaseALILayer2::SendAck()
{
    TransmitRecord(&ACK, 1);
}

void CBaseALILayer2::SendNak()
{
    TransmitRecord(&NAK, 1);
}

void CBaseALILayer2::OnAck()
{
    m_ackCountdown = m_ackTimeout;
    m_awaitingAck = false;
    m_retryCount = 0;
    DeliverSegment(&ACK, 1, 0);
}

void CBaseALILayer2::OnNak()
{
    // The acknowledgement wait stays armed: the record goes again when it runs out.
    DeliverSegment(&NAK, 1, 0);
}

void CBaseALILayer2::AcceptFrame()
{
    if (!m_linkUp) {
        m_linkUp = true;
        m_awaitingAck = false;
        m_retryCount = 0;
        m_heartbeatCountdown = m_heartbeatUp;
    }
    if (m_emulate)
        m_watchdogCountdown = m_watchdogReload;
}

void CBaseALILayer2::LinkDown()
{
    m_linkUp = false;
    m_retryCount = 0;
    m_awaitingAck = false;
    m_heartbeatCountdown = m_heartbeatDown;
}

void CBaseALILayer2::RunTimers()
{
    const std::int64_t now = GetClock().NowMs();
    const std::int64_t elapsed = now - m_previousTick;
    m_previousTick = now;

    if (m_emulate) {
        if (m_watchdogCountdown != 0) {
            m_watchdogCountdown -= elapsed;
            if (m_watchdogCountdown <= 0) {
                m_watchdogCountdown = 0;  // rearmed by the next accepted record
                LinkDown();
            }
        }
        return;
    }
    if (!m_linkUp) {
        if (m_heartbeatCountdown != 0) {
            m_heartbeatCountdown -= elapsed;
            if (m_heartbeatCountdown <= 0) {
                SendHeartbeat();
                m_heartbeatCountdown = m_heartbeatDown;
            }
        }
        return;
    }
    if (m_awaitingAck && m_ackCountdown != 0) {
        m_ackCountdown -= elapsed;
        if (m_ackCountdown <= 0) {
            ++m_retryCount;
            m_ackCountdown = 0;
            if (m_retryCount >= m_retryLimit + 1) {
                LinkDown();
            } else {
                m_ackCountdown = m_ackTimeout;
                Retransmit();
            }
            return;
        }
    }
    if (m_heartbeatCountdown != 0) {
        m_heartbeatCountdown -= elapsed;
        if (m_heartbeatCountdown <= 0)
            SendHeartbeat();  // the transmission reloads the countdown
    }
}

void CBaseALILayer2::SendNext()
{
    Layer2Record record;
    if (m_sendQueue.Front(record) && TransmitRecord(record.data(), record.size()))
        m_sendQueue.Drop();
}

void CBaseALILayer2::Poll(bool& received, bool& pending)
{
    received = false;
    const std::int64_t now = GetClock().NowMs();
    if (m_rxState != RxState::Idle && now - m_frameStart > m_frameTimeout) {
        m_rxState = RxState::Idle;
        PostEvent(kEventFrameTimeout);
    }

    std::uint8_t buffer[kMaxRecord];
    const std::int32_t count = GetLayer1()->Read(buffer, sizeof buffer);
    if (count < 0) {
        PostError(kErrorRead, errno);
        pending = !m_sendQueue.IsEmpty();
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        switch (ReceiveByte(buffer[i])) {
        case ByteResult::More:
            break;
        case ByteResult::FramingError:
            if (m_emulate && !m_errorReported)
                SendNak();
            m_rxState = RxState::Idle;
            m_errorReported = true;
            PostEvent(kEventFramingError);
            break;
        case ByteResult::Complete:
            HandleRecord();
            m_rxState = RxState::Idle;
            m_errorReported = false;
            break;
        }
    }
    RunTimers();
    SendNext();
    pending = !m_sendQueue.IsEmpty();
}
