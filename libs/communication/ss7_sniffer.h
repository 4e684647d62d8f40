// Layer-2 type 12: a passive monitor of a four-byte-header link. It finds the frames in what it
// receives and hands every message signal unit up, with no sequence, indicator-bit or link-status
// handling; it sends nothing, has no timers, and its link is always up.
#pragma once

#include "communication/layer2.h"
#include "communication/ss7_frame.h"

#include <memory>

class Layer2SS7Sniffer final : public CLayer2 {
public:
    // The option string is not used.
    Layer2SS7Sniffer(CLayer1* layer1, const char* options) : CLayer2(layer1, options) {}

    bool IsLinkUp() override { return true; }
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override { return false; }
    bool Send(const std::uint8_t*, std::int32_t, std::int32_t) override { return false; }
    std::int32_t GetMaxSegmentSize() override { return kSs7MaxSegment; }

    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

private:
    static constexpr std::int32_t kHeader = Ss7HeaderSize<LAYER2_SS7MSG>();
    static constexpr std::int32_t kMaxFrame = static_cast<std::int32_t>(sizeof(LAYER2_SS7MSG::frame));

    Ss7FrameParser m_parser{kHeader};
    Ss7ReceiveRing<LAYER2_SS7MSG> m_received;
};
