// The Veltrane protocol (layer-2 type 21): the link to the data interface of a 911 call-handling
// system. This end plays the console unless the option string begins with "SIM_DATAIF", which
// makes it play the data interface. The link comes up by a connect request that the peer
// acknowledges; the user sends and receives whole frames without their CRC (type, sequence,
// length, data).
#pragma once

#include "communication/seq_crc16_layer2.h"

#include <memory>

class CVeltraneLayer2 : public CSeqCrc16Layer2 {
public:
    CVeltraneLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
    {
        return std::make_unique<CVeltraneLayer2>(layer1, options);
    }

    bool IsDataInterface() const { return m_dataInterface; }

protected:
    void OnFrame(const std::uint8_t* frame, std::int32_t length) override;
    void SendKeepAlive() override;
    std::uint8_t NextSequence(std::uint8_t sequence) const override;
    bool ReloadsKeepAlive(std::uint8_t type, std::uint8_t length) const override;
    bool MakeRecord(const std::uint8_t* data, std::int32_t length, Layer2Record& record) override;

private:
    CVeltraneLayer2(CLayer1* layer1, const char* options, bool dataInterface);
    void OnFrameWhileUp(const std::uint8_t* frame, std::int32_t length);
    void SendAck() { TransmitControl(m_ackType, SequenceMode::LastReceived); }

    const bool m_dataInterface;
    // The frame types this end sends, which depend on its role.
    const std::uint8_t m_ackType;
    const std::uint8_t m_keepAliveType;
    const std::uint8_t m_connectType;
    // The type of the peer's acknowledgement.
    const std::uint8_t m_peerAckType;
    bool m_connectSent = false;
};
