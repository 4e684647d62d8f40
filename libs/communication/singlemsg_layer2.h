// The SingleMsg link protocol (layer-2 type 0): a stop-and-wait protocol for a general peer. One
// frame is on its way at a time and every frame but an acknowledgement is acknowledged; resets
// and link confirmations bring the link up, a keep-alive goes out when the line is idle, and a
// frame is resent a few times before an up link is given up.
//
// Frame: [type][sequence][len][len data bytes][check], the check a CRC-16 over the bytes before
// it (high byte first) or, with the option "UseCRC8", one CRC-8 byte. The option "SlowMedia"
// doubles every time.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"
#include "communication/link_support.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CSingleMsgLayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxData = 250;
    static constexpr std::int32_t kQueueSize = 128;
    static constexpr int kMaxTimeouts = 5;  // the first send and four resends go unanswered

    // Frame types.
    static constexpr std::uint8_t kResetRequest = 1;
    static constexpr std::uint8_t kAcknowledgement = 2;
    static constexpr std::uint8_t kKeepAlive = 3;
    static constexpr std::uint8_t kDataWhole = 4;  // 4 to 7: data of segment type 0 to 3
    static constexpr std::uint8_t kDataLast = 7;
    static constexpr std::uint8_t kLinkConfirmation = 9;

    // Layer events.
    static constexpr std::int32_t kEventBadCheck = 4096;      // also a frame longer than 250 data bytes
    static constexpr std::int32_t kEventFrameTimeout = 4097;

    CSingleMsgLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    bool IsLinkUp() override { return m_linkUp; }
    void Poll(bool& received, bool& pending) override;
    std::int32_t PendingWaitMs() override;
    bool CanSend() override { return m_sendQueue.Count() < kQueueSize; }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxData; }

    // The times chosen at construction (ms).
    std::int32_t GetIdleTime() const { return m_idleTime; }
    std::int32_t GetAckTime() const { return m_ackTime; }
    std::int32_t GetFrameTime() const { return m_frameTime; }
    bool IsStopped() const { return m_stopped; }

private:
    enum class RxState { Type, Sequence, Length, Data, Check, CheckLow };
    enum class Numbering { New, Same, Acknowledge };

    void ReceiveByte(std::uint8_t byte);
    void HandleFrame();
    void HandleWhileDown();
    void HandleWhileUp();
    void TimerStep();
    void SendStep();
    // False when the medium did not take the frame, which then counts as not sent.
    bool SendFrame(Layer2Record& frame, Numbering numbering);
    void SendControl(std::uint8_t type);
    void StartKeepAlive();
    void AwaitAcknowledgement();
    void FailLink();
    static std::uint8_t NextSequence(std::uint8_t sequence);

    const bool m_useCrc8;
    std::int32_t m_idleTime = 3000;
    std::int32_t m_ackTime = 1800;
    std::int32_t m_frameTime = 1200;

    bool m_stopped = false;
    std::atomic<bool> m_linkUp{false};
    std::uint8_t m_lastReceived = 255;
    std::uint8_t m_sendCounter = 254;

    // Receiver.
    RxState m_rxState = RxState::Type;
    std::uint16_t m_rxCheck = 0;
    std::int32_t m_rxCount = 0;
    std::int64_t m_rxStart = 0;
    std::uint8_t m_rxType = 0;
    std::uint8_t m_rxSequence = 0;
    std::uint8_t m_rxLength = 0;
    std::uint8_t m_rxCheckHigh = 0;
    std::uint8_t m_rxData[255] = {};  // a len byte can announce up to 255

    // Sender: the frame being sent is [type][sequence][len][data] without its check.
    Layer2Record m_txFrame;
    std::int64_t m_idleCountdown;
    bool m_ackAwaited = false;
    std::int64_t m_ackCountdown = 0;
    int m_timeouts = 0;
    StepTicker m_ticker;
    Layer2SendQueue m_sendQueue{kQueueSize};
};
