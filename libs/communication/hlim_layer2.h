// The Hlim protocol (layer-2 type 15). This end sends data as type 132, keep-alives as type 132
// with no data and acknowledgements as type 130; the peer acknowledges with type 128 and sends
// data as type 129. The link comes up with the peer's acknowledgement or data and, unlike the
// other sequenced protocols, comes up again after it was lost. The user sends and receives the
// data alone.
#pragma once

#include "communication/seq_crc16_layer2.h"

#include <memory>

class CHlimLayer2 : public CSeqCrc16Layer2 {
public:
    explicit CHlimLayer2(CLayer1* layer1, const char* options = nullptr);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
    {
        return std::make_unique<CHlimLayer2>(layer1, options);
    }

protected:
    void OnFrame(const std::uint8_t* frame, std::int32_t length) override;
    void SendKeepAlive() override;
    std::uint8_t NextSequence(std::uint8_t sequence) const override;
    bool ReloadsKeepAlive(std::uint8_t type, std::uint8_t length) const override;
    bool MakeRecord(const std::uint8_t* data, std::int32_t length, Layer2Record& record) override;
};
