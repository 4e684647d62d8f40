// The TelCo link protocol (layer-2 type 13): short records [STX][data][check][ETX], the check the
// XOR of the data bytes. There is no escape: data may not contain ETX, and data whose XOR is ETX
// cannot be carried either (its check byte would end the frame). No acknowledgement, no link
// state of its own: the link is the medium's.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"

#include <cstdint>
#include <memory>

class CTelCoLayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxData = 25;
    static constexpr std::int32_t kQueueSize = 3;
    static constexpr std::int32_t kReceiveBuffer = 28;  // data and check byte
    static constexpr std::int32_t kFrameTimeout = 1200;
    static constexpr std::uint8_t STX = 0x02;
    static constexpr std::uint8_t ETX = 0x03;

    CTelCoLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    // True when the data can travel in a frame: 1 to 25 bytes, no ETX among them and a check
    // byte other than ETX.
    static bool CanCarry(const std::uint8_t* data, std::int32_t length);

    bool IsLinkUp() override;
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override { return m_sendQueue.Count() < kQueueSize; }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxData; }

private:
    void ReceiveByte(std::uint8_t byte);

    bool m_inFrame = false;
    std::int32_t m_rxIndex = 0;
    std::int64_t m_frameStart = 0;
    std::uint8_t m_rxData[kReceiveBuffer] = {};
    Layer2SendQueue m_sendQueue{kQueueSize};
};
