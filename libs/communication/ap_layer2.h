// The AP link protocol (layer-2 type 25): frames of two bytes [type][value], or, for type 3, a
// five-byte header [3][three bytes][n] followed by n data bytes; at most 64 bytes in all. The
// user writes and reads whole frames: the protocol sends them unchanged and hands received ones
// up whole. There is no check, no acknowledgement and no link state of its own: the link is the
// medium's.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"

#include <cstdint>
#include <memory>

class CAPLayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxFrame = 64;
    static constexpr std::int32_t kQueueSize = 3;
    static constexpr std::uint8_t kDataType = 3;

    // A received type-3 frame announced more data than a frame can hold (its bytes are skipped).
    static constexpr std::int32_t kEventFrameTooLong = 4096;

    CAPLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    // The length of the frame that begins with these bytes (2, or the fifth byte + 5 for type 3);
    // 0 when too few bytes are given to tell.
    static std::int32_t FrameLength(const std::uint8_t* frame, std::int32_t available);

    bool IsLinkUp() override;
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override { return m_sendQueue.Count() < kQueueSize; }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxFrame; }

private:
    void ReceiveByte(std::uint8_t byte);

    int m_rxState = 1;  // 1 idle, 2 the second byte, 3 to 5 the rest of a type-3 header, 6 the data
    std::uint8_t m_rxFrame[kMaxFrame] = {};
    std::int32_t m_rxIndex = 0;
    std::int32_t m_rxTotal = 0;
    Layer2SendQueue m_sendQueue{kQueueSize};
};
