/*
 * Turns the CSeqCrc16Layer2 base into this protocol through a settings record and overridden
 * steps, and adds an optional start-up dialogue. With the option given, the constructor sends the
 * sign-on and starts an answer countdown; OnFrame hands start-up answers to OnStartupAnswer, and
 * StepTimers holds the base timers back until m_startupDone is set. Other frames are acknowledged,
 * checked for repetition and delivered, whether or not the dialogue is done.
 */
#include "communication/smart_layer2.h"

#include "communication/link_support.h"

#include <algorithm>

namespace {

constexpr char kStartupOption[] = "DED_HLIM";
constexpr std::uint8_t kAckType = 1;
constexpr std::uint8_t kKeepAliveType = 2;
constexpr std::uint8_t kSignOnType = 0x83;
constexpr std::uint8_t kParameterType = 0x86;
constexpr std::uint8_t kAnswerDone = 0x81;
constexpr std::uint8_t kAnswerRefused = 0x82;
constexpr std::uint8_t kAnswerWait = 0x84;
constexpr std::int32_t kPauseBeforeMs = 200;
constexpr std::int32_t kPauseAfterMs = 1000;
constexpr std::int64_t kAnswerTimeoutMs = 10000;
constexpr std::int64_t kAnswerWaitMs = 50000;

CSeqCrc16Layer2::Settings SmartSettings()
{
    CSeqCrc16Layer2::Settings settings{};
    settings.maxData = 62;
    settings.maxSegment = 62;
    settings.keepAliveInterval = 5000;
    settings.firstKeepAlive = 5000;
    settings.ackTimeout = 3000;
    settings.frameTimeout = 2500;
    settings.retransmissions = 7;
    settings.initialSequence = 254;
    // NextSequence never yields 255, so the first frame of a peer that numbers the same way cannot
    // pass for a repetition.
    settings.lastReceivedReset = 255;
    settings.stopsWhenFailed = true;
    return settings;
}

bool IsStartupType(std::uint8_t type)
{
    return type >= 128 && type <= 143;
}

}  // namespace

CSMARTLayer2::CSMARTLayer2(CLayer1* layer1, const char* options) : CSeqCrc16Layer2(layer1, options, SmartSettings())
{
    if (!OptionsBeginWith(options, kStartupOption))
        return;
    m_startup = true;
    std::int32_t parameter = 3;
    std::int32_t unused = 0;
    // Without a number the default 3 stays; 20 becomes 15 and -1 becomes 0.
    if (ReadWordAndTwoNumbers(options, parameter, unused) >= 1)
        m_startupParameter = std::clamp(parameter, 0, 15);
    SignOn();
}

CSMARTLayer2::~CSMARTLayer2()
{
    // Tests only the option, so the sign-off also goes out after a refusal or an unanswered
    // start-up.
    if (m_startup)
        SignOff();
}

// The waits block the caller (Connect), as the peer expects the pauses around the sign-on.
void CSMARTLayer2::SignOn()
{
    GetClock().SleepMs(kPauseBeforeMs);
    TransmitControl(kSignOnType, SequenceMode::New);
    GetClock().SleepMs(kPauseAfterMs);
    // The third byte, 5, counts the data after it: 13, 5, 6, the parameter and 0.
    const Layer2Record parameters{kParameterType, 0, 5, 13, 5, 6, static_cast<std::uint8_t>(m_startupParameter), 0};
    TransmitFrame(parameters, SequenceMode::New);
    m_startupCountdown = kAnswerTimeoutMs;
    // The answer countdown and the first keep-alive count from the end of the sign-on.
    RestartTimerTick();
}

void CSMARTLayer2::SignOff()
{
    GetClock().SleepMs(kPauseBeforeMs);
    TransmitControl(kSignOnType, SequenceMode::New);
    GetClock().SleepMs(kPauseAfterMs);
}

std::uint8_t CSMARTLayer2::NextSequence(std::uint8_t sequence) const
{
    // 253 gives 254, while 254 and 255 both give 0.
    return static_cast<std::uint8_t>(sequence >= 254 ? 0 : sequence + 1);
}

bool CSMARTLayer2::ReloadsKeepAlive(std::uint8_t type, std::uint8_t /*length*/) const
{
    return m_linkUp || type == kKeepAliveType;
}

bool CSMARTLayer2::MakeRecord(const std::uint8_t* data, std::int32_t length, Layer2Record& record)
{
    return AcceptFrameSegment(data, length, record);
}

void CSMARTLayer2::SendKeepAlive()
{
    SendAwaitingAck(Layer2Record{kKeepAliveType, 0, 0});
}

// Until the peer has answered the start-up, only the answer countdown and the keep-alive run
// (no retransmissions).
void CSMARTLayer2::StepTimers(std::int64_t elapsed)
{
    if (!m_startup || m_startupDone) {
        CSeqCrc16Layer2::StepTimers(elapsed);
        return;
    }
    // Zero means stopped. With 30 ms left and 50 elapsed the count is set to 0, not left at -20,
    // so the timeout is reported once; a later answer is still accepted.
    if (m_startupCountdown != 0) {
        m_startupCountdown -= elapsed;
        if (m_startupCountdown <= 0) {
            m_startupCountdown = 0;
            PostError(kErrorStartupTimeout, 0);
        }
    }
    StepKeepAliveTimer(elapsed);
}

void CSMARTLayer2::OnStartupAnswer(std::uint8_t type)
{
    switch (type) {
    case kAnswerDone:
        m_startupDone = true;
        m_startupCountdown = 0;
        PostEvent(kEventStartupDone);
        return;
    case kAnswerRefused:
        m_startupCountdown = 0;
        PostError(kErrorStartupRefused, 0);
        return;
    case kAnswerWait:
        // Replaces what is left of the countdown, so each such answer grants a full 50 s again.
        m_startupCountdown = kAnswerWaitMs;
        PostEvent(kEventStartupWait);
        return;
    default:
        return;
    }
}

void CSMARTLayer2::OnFrame(const std::uint8_t* frame, std::int32_t length)
{
    const std::uint8_t type = frame[0];
    if (m_startup && !m_startupDone && IsStartupType(type)) {
        OnStartupAnswer(type);
        return;
    }
    m_linkUp = true;
    if (type == kAckType) {
        m_awaitingAck = false;
        return;
    }
    // A repetition means our acknowledgement may have been lost: it is acknowledged again, or the
    // peer would go on resending, but not delivered twice.
    const bool repeated = frame[1] == m_lastReceived;
    m_lastReceived = frame[1];
    TransmitControl(kAckType, SequenceMode::New);
    if (!repeated && type != kKeepAliveType)
        DeliverSegment(frame, length, 0);
}
