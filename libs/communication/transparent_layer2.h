// The Transparent link protocol (layer-2 type 16): no framing at all. Every read of the medium
// (up to 1460 bytes) is handed up as one message, and every queued segment is written unchanged,
// whatever its segment type. The link is the medium's.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"

#include <cstdint>
#include <memory>

class CTransparentLayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxData = 1460;
    static constexpr std::int32_t kQueueSize = 3;

    CTransparentLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    bool IsLinkUp() override;
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override { return m_sendQueue.Count() < kQueueSize; }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxData; }

private:
    Layer2SendQueue m_sendQueue{kQueueSize};
};
