// The Basic link protocol (layer-2 type 19): frames [n][n data bytes][CRC-16 high][CRC-16 low],
// n from 0 to 129, with no acknowledgement. An empty frame carries no data and only keeps a
// supervised link alive. With the option "UseSanityTimer" the link is up only while good frames
// keep coming; without it the link follows the medium.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"
#include "communication/link_support.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CBasicLayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxData = 129;
    static constexpr std::int32_t kQueueSize = 3;
    static constexpr std::int32_t kSupervisionTimeout = 10000;

    // Layer events.
    static constexpr std::int32_t kEventBadFrame = 4096;  // CRC mismatch, or a length above 129
    static constexpr std::int32_t kEventFrameTimeout = 4097;

    CBasicLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    bool IsLinkUp() override { return m_linkUp; }
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override { return m_sendQueue.Count() < kQueueSize; }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxData; }

    std::int32_t GetFrameTimeout() const { return m_frameTimeout; }

private:
    enum RxState { RxIdle = 1, RxData = 5, RxCrcLow = 6, RxCrcHigh = 7 };

    void ReceiveByte(std::uint8_t byte);
    void HandleFrame();
    void LinkUp();
    void SupervisionStep();
    void SendQueued();

    const bool m_supervised;
    std::atomic<bool> m_linkUp{false};
    bool m_connectedOnce = false;
    StepTicker m_ticker;
    std::int64_t m_frameStart = 0;
    std::int32_t m_frameTimeout = 1200;
    std::int64_t m_supervisionCountdown = 0;
    std::int32_t m_supervisionTimeout = 0;

    RxState m_rxState = RxIdle;
    std::uint8_t m_rxLength = 0;
    std::uint8_t m_rxData[kMaxData] = {};
    std::int32_t m_rxIndex = 0;
    std::uint16_t m_rxCrc = 0;
    std::uint8_t m_rxCrcHigh = 0;

    Layer2SendQueue m_sendQueue{kQueueSize};
};
