// The modem medium (layer-1 type 4): a Hayes-command modem on a serial port. It initialises the
// modem, dials or answers, watches the modem's answers and sends a heartbeat, and carries data
// once connected. Until then writes are swallowed (reported as written) and reads run the modem
// step and give nothing; once connected a write is the port's, the whole frame or 0 (see
// serial_layer1.h).
//
// Address: "port data-bits parity stop-bits bit-rate word word word". The first five characters
// of each word are skipped; the rest of the first is the initialisation string, of the second the
// dial string, and a third word whose sixth character is 'A' makes the modem answer instead of
// dialling (for example "1 8 0 0 9600 INIT=&F0 DIAL=5551234 MODE=O").
#pragma once

#include "communication/layer1.h"
#include "communication/serial_layer1.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CModemLayer1 : public CLayer1 {
public:
    enum State : int { Idle = 0, Initialising = 1, AnswerReady = 2, Dialling = 3, Connected = 5 };
    // The modem's answers, by the first characters of the line.
    enum Answer : int {
        AnswerNone = 0, AnswerOk = 1, AnswerRing = 2, AnswerOther = 3, AnswerError = 4, AnswerBusy = 5,
        AnswerNoAnswer = 6, AnswerNoCarrier = 7, AnswerNoDialTone = 8, AnswerConnect = 9,
    };
    // Layer events.
    enum Event : std::int32_t {
        EventInitialised = 0, EventDialling = 1, EventBusy = 2, EventNoCarrier = 3, EventNoDialTone = 4,
        EventNoAnswer = 5, EventErrorAnswer = 6, EventUnexpectedAnswer = 7, EventTimeout = 8,
        EventConnected = 9, EventRinging = 10, EventAnswering = 11,
    };
    // Errors (value 0); the port's own errors (1, 10) come through as well.
    static constexpr std::int32_t kErrorCarrierLost = 9;
    static constexpr std::int32_t kErrorAddress = 10;
    static constexpr std::int32_t kErrorNoHeartbeat = 12;

    explicit CModemLayer1(const char* address);
    ~CModemLayer1() override;

    static std::unique_ptr<CLayer1> Create(const char* address, std::int32_t* result, int* acceptedSocket);
    // The answer code of one line of the modem.
    static Answer Classify(const std::string& line);

    bool IsConnected() override { return true; }
    std::int32_t GetBitRate() override { return 9600; }
    std::int32_t GetTxFree() override { return m_serial->GetTxFree(); }
    std::int32_t GetRxPending() override;
    int WaitDescriptor() override { return m_serial->WaitDescriptor(); }
    std::int32_t Open() override;
    std::int32_t Close() override;
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override;

    State GetState() const { return m_state; }
    bool IsOriginating() const { return m_originate; }
    const std::string& GetInitString() const { return m_initString; }
    const std::string& GetDialString() const { return m_dialString; }

private:
    void HangUp();
    void ResetModemState();
    void ModemStep();
    void CountdownExpired();
    void ReadAnswers();
    void Act(Answer answer);
    void Heartbeat();
    void Command(const std::string& text);
    void ResetToIdle();

    std::unique_ptr<CSerialLayer1> m_serial;
    bool m_open = false;
    std::string m_initString;  // empty when absent
    std::string m_dialString;
    bool m_originate = true;
    State m_state = Idle;
    Answer m_lastAnswer = AnswerNone;
    std::int64_t m_countdown = 0;  // ms
    std::int64_t m_lastTick = 0;
    bool m_waiting = false;
    bool m_carrierLossReported = false;
    int m_heartbeatMisses = 0;
    std::string m_line;  // at most 99 characters
    int m_lineCount = 0;
    std::vector<std::uint8_t> m_early;  // data that came with the CONNECT answer
};
