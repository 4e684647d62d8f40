#include "communication/zorm_layer2.h"

#include "communication/checksum.h"
#include "communication/layer1.h"
#include "communication/layer3.h"

#include <cstdint>
#include <cstring>

namespace {

std::uint8_t CheckOf(const std::uint8_t* bytes, std::int32_t count)
{
    std::uint8_t check = 0xFF;
    for (std::int32_t i = 0; i < count; ++i)
        check = crc8_update(check, bytes[i]);
    return check;
}

}  // namespace

CZORMLayer2::CZORMLayer2(CLayer1* layer1, const char* options) : CLayer2(layer1, options)
{
    m_control.frame[0] = kEmptyType;
}

std::unique_ptr<CLayer2> CZORMLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CZORMLayer2>(layer1, options);
}

bool CZORMLayer2::CanSend()
{
    std::lock_guard lock(m_queueLock);
    return m_queued < kQueueSize;
}

bool CZORMLayer2::Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType)
{
    if (segmentType != SegmentWhole || !CanSend())
        return false;
    // A frame whose length byte disagrees with the segment, or that carries more data than a
    // receiver takes, could only be dropped by the peer after six tries and cost the link.
    if (!data || length < kHeaderLength || length != data[2] + kHeaderLength || data[2] > kMaxDataLength) {
        PostError(kErrorMalformedSegment, 0);
        return false;
    }
    LAYER2_ZORM_FRM record {};
    std::memcpy(record.frame, data, static_cast<std::size_t>(length));
    std::lock_guard lock(m_queueLock);
    m_queue.Put(record);
    ++m_queued;
    return true;
}

void CZORMLayer2::Poll(bool& received, bool& pending)
{
    received = false;
    pending = false;
    if (m_linkUp)
        KeepAliveStep();
    else
        StartUpStep();
    if (!m_linkLost) {
        SendStep();
        const bool awaiting = m_awaitingAck;
        ReceiveStep();
        // The acknowledgement has come: the next frame goes in the same step, not a pause later.
        if (awaiting && !m_awaitingAck && !m_linkLost)
            SendStep();
    }
    pending = !QueueEmpty();
}

// While a frame awaits its acknowledgement the queue waits; the medium wakes the endpoint's
// thread when the answer comes.
std::int32_t CZORMLayer2::PendingWaitMs()
{
    return m_awaitingAck ? kWaitsForPeer : 0;
}

std::int32_t CZORMLayer2::TimerWaitMs()
{
    // A lost link does nothing more: the endpoint takes it down.
    if (m_linkLost)
        return kNoTimerDue;
    // The next poll goes on at once with the start-up, starts the keep-alive, or sends the control
    // frame that waits (a medium that refused it wakes the thread when it has room).
    if ((!m_linkUp && !m_awaitingAck) || (m_linkUp && !m_keepAliveTimer.IsRunning()) ||
        (HasControl() && !m_awaitingAck))
        return 0;
    const std::int64_t now = Now();
    std::int64_t wait = -1;
    const auto consider = [&wait](std::int64_t due) {
        if (wait < 0 || due < wait)
            wait = due;
    };
    if (m_linkUp)
        consider(m_keepAliveTimer.DueInMs(now));
    if (m_awaitingAck)
        consider(m_ackTimer.DueInMs(now));
    if (m_parserState != 0 && m_frameTimer.IsRunning())
        consider(m_frameTimer.DueInMs(now));
    return wait < 0 ? kNoTimerDue : static_cast<std::int32_t>(std::min<std::int64_t>(wait, INT32_MAX));
}

std::tm CZORMLayer2::CurrentLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return local;
}

// Each step waits until the frame of the step before has been acknowledged: the link is not
// declared up on the strength of a time frame the peer never saw.
void CZORMLayer2::StartUpStep()
{
    const bool previousDone = !m_awaitingAck && !HasControl();
    switch (m_startupStep) {
    case 0:
        PutControl(kTypeOpening);
        m_startupStep = 1;
        break;
    case 1:
        if (previousDone) {
            const std::tm now = CurrentLocalTime();
            const int year = now.tm_year + 1900;
            const std::uint8_t data[9] = {
                static_cast<std::uint8_t>(year >> 8), static_cast<std::uint8_t>(year),
                static_cast<std::uint8_t>(now.tm_mon + 1), static_cast<std::uint8_t>(now.tm_mday),
                static_cast<std::uint8_t>(now.tm_hour), static_cast<std::uint8_t>(now.tm_min),
                static_cast<std::uint8_t>(now.tm_sec), 1, 0,
            };
            PutControl(kTypeTime, data, sizeof data);
            m_startupStep = 2;
        }
        break;
    case 2:
        if (previousDone) {
            m_linkUp = true;
            m_startupStep = 0;
        }
        break;
    default:
        break;
    }
}

void CZORMLayer2::KeepAliveStep()
{
    const std::int64_t now = Now();
    if (m_keepAliveTimer.IsRunning() && !m_keepAliveTimer.Expired(now))
        return;
    if (m_keepAliveTimer.IsRunning())
        PutControl(kTypeKeepAlive);
    m_keepAliveTimer.Start(now);
}

// A frame the medium refuses counts as a try like one the peer does not answer: it awaits its
// acknowledgement and goes again when that does not come, so a medium that takes nothing brings
// the link down after the tries, as a silent peer does, instead of holding it up for ever.
void CZORMLayer2::SendStep()
{
    if (m_awaitingAck) {
        if (!m_ackTimer.Expired(Now()))
            return;
        if (m_resendCount >= kMaxResends) {
            LinkFailure();
            return;
        }
        ++m_resendCount;
        WriteFrame(m_lastSent.frame, m_lastSent.frame[2] + kHeaderLength + 1);
        m_ackTimer.Start(Now());
        return;
    }
    m_resendCount = 0;
    LAYER2_ZORM_FRM frame;
    const bool control = HasControl();
    if (control) {
        frame = m_control;
    } else {
        std::lock_guard lock(m_queueLock);
        if (!m_queue.Peek(frame))
            return;
    }
    SendFrame(frame);
    if (control) {
        m_control.frame[0] = kEmptyType;
    } else {
        std::lock_guard lock(m_queueLock);
        LAYER2_ZORM_FRM sent;
        m_queue.Get(sent);
        --m_queued;
    }
    m_awaitingAck = true;
    m_ackTimer.Start(Now());
}

bool CZORMLayer2::SendFrame(LAYER2_ZORM_FRM& record)
{
    std::uint8_t* frame = record.frame;
    if (frame[0] != kTypeAck)
        frame[1] = m_sendCounter;
    const std::int32_t length = frame[2] + kHeaderLength;
    frame[length] = CheckOf(frame, length);
    const bool written = WriteFrame(frame, length + 1);
    if (frame[0] != kTypeAck) {
        m_sendCounter = m_sendCounter == 255 ? 1 : static_cast<std::uint8_t>(m_sendCounter + 1);
        m_lastSent = record;
    }
    return written;
}

void CZORMLayer2::PutControl(std::uint8_t type, const std::uint8_t* data, std::uint8_t length)
{
    m_control = {};
    m_control.frame[0] = type;
    m_control.frame[2] = length;
    if (length > 0)
        std::memcpy(m_control.frame + kHeaderLength, data, length);
}

void CZORMLayer2::SendAck(std::uint8_t sequence)
{
    m_ack[0] = kTypeAck;
    m_ack[1] = sequence;
    m_ack[2] = 0;
    m_ack[3] = CheckOf(m_ack, kHeaderLength);
    WriteFrame(m_ack, sizeof m_ack);  // a lost acknowledgement brings the frame again
}

void CZORMLayer2::ReceiveStep()
{
    const std::int32_t count = GetLayer1()->Read(m_receiveBuffer, kReceiveBufferSize);
    if (count < 0) {
        if (m_linkUp)
            LinkFailure();
        return;
    }
    // A frame cut off for more than a second is given up, so that its remains cannot swallow
    // the next frame.
    if (m_parserState != 0 && m_frameTimer.Expired(Now())) {
        m_frameTimer.Stop();
        ResetParser();
    }
    for (std::int32_t i = 0; i < count; ++i)
        ParseByte(m_receiveBuffer[i]);
}

void CZORMLayer2::ParseByte(std::uint8_t byte)
{
    std::uint8_t* frame = m_receiving.frame;
    switch (m_parserState) {
    case 0:
        frame[0] = byte;
        m_check = crc8_update(0xFF, byte);
        m_frameTimer.Start(Now());
        m_parserState = 1;
        break;
    case 1:
        frame[1] = byte;
        m_check = crc8_update(m_check, byte);
        m_parserState = 2;
        break;
    case 2:
        frame[2] = byte;
        m_check = crc8_update(m_check, byte);
        if (byte == 0 || byte > kMaxDataLength) {
            m_parserState = 4;
        } else {
            m_dataCount = 0;
            m_parserState = 3;
        }
        break;
    case 3:
        frame[kHeaderLength + m_dataCount++] = byte;
        m_check = crc8_update(m_check, byte);
        if (m_dataCount >= frame[2])
            m_parserState = 4;
        break;
    default:
        m_frameTimer.Stop();
        if (byte == m_check && frame[2] <= kMaxDataLength) {
            if (frame[0] == kTypeAck) {
                if (m_awaitingAck && frame[1] == m_lastSent.frame[1])
                    m_awaitingAck = false;
            } else {
                HandleFrame();
            }
        }
        ResetParser();
        break;
    }
}

void CZORMLayer2::HandleFrame()
{
    const std::uint8_t* frame = m_receiving.frame;
    SendAck(frame[1]);
    if (frame[0] == kTypeKeepAlive)
        return;
    // A repeat of the last frame is the peer resending after a lost acknowledgement.
    if (frame[1] != m_lastReceived || frame[0] == kTypeRepeatable1 || frame[0] == kTypeRepeatable2) {
        m_lastReceived = frame[1];
        DeliverSegment(frame, frame[2] + kHeaderLength, SegmentWhole);
    }
}

void CZORMLayer2::ResetParser()
{
    m_receiving = {};
    m_parserState = 0;
    m_dataCount = 0;
}

void CZORMLayer2::LinkFailure()
{
    m_awaitingAck = false;
    m_resendCount = 0;
    ResetParser();
    m_control = {};
    m_control.frame[0] = kEmptyType;
    m_lastSent = {};
    m_sendCounter = 255;
    m_lastReceived = 254;
    m_keepAliveTimer.Stop();
    m_ackTimer.Stop();
    m_frameTimer.Stop();
    ClearQueue();
    if (m_linkUp) {
        // Nothing more is sent or received; the endpoint sees the link down and disconnects.
        m_linkLost = true;
        m_linkUp = false;
        m_startupStep = 3;
    } else {
        m_startupStep = 0;
    }
}

void CZORMLayer2::ClearQueue()
{
    std::lock_guard lock(m_queueLock);
    m_queue.Resize(kQueueSize);
    m_queued = 0;
}

bool CZORMLayer2::QueueEmpty()
{
    std::lock_guard lock(m_queueLock);
    return m_queued == 0;
}
