/*
 * Runs a modem's command dialogue over a serial port and, once a connection stands, passes data
 * straight through. There is no thread or timer here: while not connected, each Read makes one
 * step, which charges the elapsed time to m_countdown, handles its expiry, then feeds the port's
 * bytes through ReadAnswers and Classify to Act. Act and CountdownExpired move m_state, send the
 * next command and set the countdown for its answer. Open must come first, since Read steps the
 * modem only while m_open is set.
 */
#include "communication/modem_layer1.h"

#include "communication/address_scan.h"
#include "communication/debug_text.h"

#include <algorithm>

namespace {

constexpr std::int64_t kAnswerWaitMs = 3000;
constexpr std::int64_t kHeartbeatWaitMs = 3000;
constexpr std::int64_t kAnswerReadyWaitMs = 5000;
constexpr std::int64_t kConnectWaitMs = 50000;
// The error comes when a countdown expires with five unanswered heartbeats counted: 3 s to the
// first and 3 s after each, so about 18 s after a hang-up.
constexpr int kMaxHeartbeatMisses = 4;
constexpr std::size_t kMaxLine = 99;
constexpr std::int32_t kAnswerChunk = 100;
constexpr std::size_t kWordPrefix = 5;

}  // namespace

CModemLayer1::CModemLayer1(const char* address) : m_serial(std::make_unique<CSerialLayer1>(address))
{
    // Errors the port raises when it is opened reach this medium's owner; the port's complaint
    // about the address is not passed on, since this medium makes its own.
    m_serial->ReportThrough(this);
    std::int32_t settings[5];
    const char* p = address;
    std::string words[3];
    bool complete = ScanIntegers(p, settings, 5) == 5;
    for (auto& word : words)
        complete = complete && ScanWord(p, word);
    if (!complete) {
        PostError(kErrorAddress, 0);
        return;
    }
    if (words[0].size() > kWordPrefix)
        m_initString = words[0].substr(kWordPrefix);
    if (words[1].size() > kWordPrefix)
        m_dialString = words[1].substr(kWordPrefix);
    if (words[2].size() > kWordPrefix && words[2][kWordPrefix] == 'A')
        m_originate = false;
}

CModemLayer1::~CModemLayer1()
{
    if (m_open)
        Close();
}

std::unique_ptr<CLayer1> CModemLayer1::Create(const char* address, std::int32_t* /*result*/, int* /*acceptedSocket*/)
{
    return std::make_unique<CModemLayer1>(address);
}

CModemLayer1::Answer CModemLayer1::Classify(const std::string& line)
{
    auto startsWith = [&line](const char* prefix) { return line.rfind(prefix, 0) == 0; };
    if (startsWith("OK"))
        return AnswerOk;
    if (startsWith("RI"))
        return AnswerRing;
    if (startsWith("ER"))
        return AnswerError;
    if (startsWith("BU"))
        return AnswerBusy;
    if (startsWith("CO"))
        return AnswerConnect;
    // "NO CARRIER" is told from its siblings by index 3, the first letter after the blank, so the
    // line must have at least four characters.
    if (startsWith("NO") && line.size() > 3) {
        switch (line[3]) {
        case 'A': return AnswerNoAnswer;
        case 'C': return AnswerNoCarrier;
        case 'D': return AnswerNoDialTone;
        default: break;
        }
    }
    return AnswerOther;
}

std::int32_t CModemLayer1::Open()
{
    if (m_open)
        return -1;
    m_serial->SetClock(GetClock());
    if (m_serial->Open() != 0)
        return -1;
    m_open = true;
    HangUp();
    return 0;
}

std::int32_t CModemLayer1::Close()
{
    // Once m_open is cleared, Read no longer steps the modem. The port closes last, because HangUp
    // still writes through it; with its pauses this blocks for about 2.1 s.
    m_open = false;
    HangUp();
    GetClock().SleepMs(200);
    m_serial->Close();
    return 0;
}

std::int32_t CModemLayer1::GetRxPending()
{
    if (m_state != Connected)
        return 0;
    // Bytes kept from the CONNECT read are older than those in the port, so they are counted and
    // read first; the port's own count shows only when they are used up.
    return m_early.empty() ? m_serial->GetRxPending() : static_cast<std::int32_t>(m_early.size());
}

std::int32_t CModemLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    if (m_state == Connected)
        return m_serial->Write(data, length);
    return length;
}

std::int32_t CModemLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    if (m_state != Connected) {
        if (m_open)
            ModemStep();
        return 0;
    }
    // A port without modem lines cannot tell; only a line seen off is a lost carrier.
    if (!m_carrierLossReported && m_serial->CarrierDetect() == 0) {
        // Set once per connection, so later reads with the line still off post nothing more;
        // ResetModemState clears it. Reading goes on regardless.
        m_carrierLossReported = true;
        PostError(kErrorCarrierLost, 0);
    }
    if (!m_early.empty() && buffer && size > 0) {
        const std::size_t taken = std::min(m_early.size(), static_cast<std::size_t>(size));
        std::copy_n(m_early.begin(), taken, buffer);
        m_early.erase(m_early.begin(), m_early.begin() + static_cast<std::ptrdiff_t>(taken));
        return static_cast<std::int32_t>(taken);
    }
    return m_serial->Read(buffer, size);
}

void CModemLayer1::ResetModemState()
{
    m_state = Idle;
    m_lastAnswer = AnswerNone;
    m_line.clear();
    m_lineCount = 0;
    m_early.clear();
    m_countdown = kAnswerWaitMs;
    m_lastTick = GetClock().NowMs();
    m_waiting = false;
    m_carrierLossReported = false;
    m_heartbeatMisses = 0;
}

// The escape sequence needs a second of silence around it before the modem takes commands again.
void CModemLayer1::HangUp()
{
    OutputDebugText("(CModemLayer1) HangUp\n");
    ResetModemState();
    platform::Clock& clock = GetClock();
    const std::uint8_t plus = '+';
    for (int i = 0; i < 3; ++i) {
        m_serial->Write(&plus, 1);
        clock.SleepMs(200);
    }
    clock.SleepMs(1300);
    Command("ATH0\r");
    // The pauses above took 1900 ms; without a fresh tick the next step would charge them to the
    // 3000 ms countdown.
    m_lastTick = clock.NowMs();
}

void CModemLayer1::Command(const std::string& text)
{
    m_serial->Write(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int32_t>(text.size()));
}

void CModemLayer1::ModemStep()
{
    const std::int64_t now = GetClock().NowMs();
    m_countdown -= now - m_lastTick;
    m_lastTick = now;
    // Expiry is handled before the port is read, so an OK that arrives just too late is met in
    // Idle and starts the initialisation again.
    if (m_countdown <= 0)
        CountdownExpired();
    ReadAnswers();
}

void CModemLayer1::CountdownExpired()
{
    if (m_waiting) {
        OutputDebugText("(CModemLayer1) Timeout waiting for OK\n");
        // A ring answered while still Idle also sets m_waiting; its timeout passes without an
        // event.
        if (m_state != Idle)
            PostEvent(EventTimeout);
        ResetToIdle();
        return;
    }
    if (m_state == Idle && m_heartbeatMisses > kMaxHeartbeatMisses) {
        PostError(kErrorNoHeartbeat, 0);
        HangUp();
        return;
    }
    if (m_state == Idle || m_state == AnswerReady)
        Heartbeat();
}

void CModemLayer1::Heartbeat()
{
    OutputDebugText("(CModemLayer1) Sending HeartBeat\n");
    Command("ATE\r");
    m_countdown = kHeartbeatWaitMs;
    if (m_state == Idle)
        ++m_heartbeatMisses;
    else
        m_heartbeatMisses = 0;
}

// The countdown stays run out, so the next step sends a heartbeat whose OK starts a new attempt.
void CModemLayer1::ResetToIdle()
{
    m_state = Idle;
    m_waiting = false;
}

// The modem answers "<CR><LF>text<CR><LF>" (after its echo, if any): the line ended by the second
// line feed is the answer.
void CModemLayer1::ReadAnswers()
{
    std::uint8_t chunk[kAnswerChunk];
    const std::int32_t count = m_serial->Read(chunk, kAnswerChunk);
    for (std::int32_t i = 0; i < count; ++i) {
        // Act may have set Connected on the previous byte. If CONNECT's line feed is byte 12 of
        // 20, the remaining 8 go to m_early unparsed.
        if (m_state == Connected) {
            // Bytes behind the CONNECT line are the peer's first data.
            m_early.insert(m_early.end(), chunk + i, chunk + count);
            return;
        }
        const char c = static_cast<char>(chunk[i]);
        if (c != '\n') {
            m_line.push_back(c);
            // The hundredth character drops all collected so far, which bounds the memory a stream
            // without line feeds can take; the line goes on from empty.
            if (m_line.size() > kMaxLine)
                m_line.clear();
            continue;
        }
        const std::string line = std::move(m_line);
        m_line.clear();
        // With OK as the answer, the first line feed ends a lone carriage return (or the echo) and
        // is skipped; the second ends "OK" plus its carriage return, which the prefix tests
        // ignore.
        if (++m_lineCount < 2)
            continue;
        m_lineCount = 0;
        Act(Classify(line));
    }
}

void CModemLayer1::Act(Answer answer)
{
    m_lastAnswer = answer;
    // Any answer shows the modem alive; only heartbeats that get none count towards error 12.
    m_heartbeatMisses = 0;
    switch (answer) {
    // An OK moves the dialogue on one stage; while Dialling it changes nothing, and the wait for
    // CONNECT goes on.
    case AnswerOk:
        if (m_state == Idle) {
            OutputDebugText("(CModemLayer1) Sending Init String\n");
            m_state = Initialising;
            Command("AT" + m_initString + "\r");
            m_waiting = true;
            m_countdown = kAnswerWaitMs;
        } else if (m_state == Initialising) {
            PostEvent(EventInitialised);
            if (m_originate) {
                OutputDebugText("(CModemLayer1) Dialing\n");
                m_state = Dialling;
                PostEvent(EventDialling);
                Command("ATD" + m_dialString + "\r");
                m_waiting = true;
                m_countdown = kConnectWaitMs;
            } else {
                m_state = AnswerReady;
                // m_waiting is still set from the initialisation, so this first heartbeat must get
                // its OK within 3 s or the attempt times out; that OK clears it and leaves 5 s to
                // the next one.
                Heartbeat();
            }
        } else if (m_state == AnswerReady) {
            m_waiting = false;
            m_countdown = kAnswerReadyWaitMs;
        }
        break;
    case AnswerRing:
        PostEvent(EventRinging);
        if (!m_originate) {
            OutputDebugText("(CModemLayer1) Answering\n");
            PostEvent(EventAnswering);
            // A Hayes modem runs a command only when its carriage return arrives.
            Command("ATA\r");
            m_waiting = true;
            m_countdown = kConnectWaitMs;
        }
        break;
    // Accepted in whatever state the modem is. From here Read goes to the port, so the countdown
    // no longer runs.
    case AnswerConnect:
        PostEvent(EventConnected);
        m_state = Connected;
        m_waiting = false;
        break;
    case AnswerBusy: PostEvent(EventBusy); ResetToIdle(); break;
    case AnswerNoAnswer: PostEvent(EventNoAnswer); ResetToIdle(); break;
    case AnswerNoCarrier: PostEvent(EventNoCarrier); ResetToIdle(); break;
    case AnswerNoDialTone: PostEvent(EventNoDialTone); ResetToIdle(); break;
    case AnswerError: PostEvent(EventErrorAnswer); ResetToIdle(); break;
    default: PostEvent(EventUnexpectedAnswer); ResetToIdle(); break;
    }
}
