// The SRDB protocol (layer-2 type 14). The peer numbers its frames 128 to 254 and starts the link
// with a reset request 'R', which this end acknowledges; until then this end sends 'R' itself
// (sequence 0xFF) every 5 s, the first at the first poll, and answers every other frame with an
// 'R'. While up it sends heartbeats 'H'. Data travels as type 'Z'; the user sends and receives the
// data alone.
#pragma once

#include "communication/seq_crc16_layer2.h"

#include <memory>

class CSRDBLayer2 : public CSeqCrc16Layer2 {
public:
    static constexpr std::uint8_t kAckType = 6;
    static constexpr std::uint8_t kHeartbeatType = 'H';
    static constexpr std::uint8_t kResetType = 'R';
    static constexpr std::uint8_t kDataType = 'Z';

    explicit CSRDBLayer2(CLayer1* layer1, const char* options = nullptr);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
    {
        return std::make_unique<CSRDBLayer2>(layer1, options);
    }

protected:
    void OnFrame(const std::uint8_t* frame, std::int32_t length) override;
    void SendKeepAlive() override;
    std::uint8_t NextSequence(std::uint8_t sequence) const override;
    bool ReloadsKeepAlive(std::uint8_t type, std::uint8_t length) const override;
    bool MakeRecord(const std::uint8_t* data, std::int32_t length, Layer2Record& record) override;

private:
    void OnFrameWhileUp(const std::uint8_t* frame, std::int32_t length);
};
