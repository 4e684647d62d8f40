// The SMART protocol (layer-2 type 17). The link comes up with any valid frame from the peer. The
// option "DED_HLIM [n]" adds a start-up dialogue: the protocol announces itself while it is built
// (blocking the caller of Connect for 1.2 s), passes the parameter n (3 when absent, at most 15)
// and waits up to 10 s for the peer's answer; it signs off again when it is deleted. The user
// sends and receives whole frames without their CRC (type, sequence, length, data).
#pragma once

#include "communication/seq_crc16_layer2.h"

#include <memory>

class CSMARTLayer2 : public CSeqCrc16Layer2 {
public:
    // Start-up answers of the peer.
    static constexpr std::int32_t kEventStartupDone = 4101;
    static constexpr std::int32_t kEventStartupWait = 4100;
    static constexpr std::int32_t kErrorStartupRefused = 4102;
    static constexpr std::int32_t kErrorStartupTimeout = 4103;

    CSMARTLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
    {
        return std::make_unique<CSMARTLayer2>(layer1, options);
    }
    ~CSMARTLayer2() override;

    bool HasStartup() const { return m_startup; }
    bool IsStartupDone() const { return m_startupDone; }
    std::int32_t GetStartupParameter() const { return m_startupParameter; }

protected:
    void OnFrame(const std::uint8_t* frame, std::int32_t length) override;
    void SendKeepAlive() override;
    std::uint8_t NextSequence(std::uint8_t sequence) const override;
    bool ReloadsKeepAlive(std::uint8_t type, std::uint8_t length) const override;
    bool MakeRecord(const std::uint8_t* data, std::int32_t length, Layer2Record& record) override;
    void StepTimers(std::int64_t elapsed) override;

private:
    void SignOn();
    void SignOff();
    void OnStartupAnswer(std::uint8_t type);

    bool m_startup = false;
    bool m_startupDone = false;
    std::int32_t m_startupParameter = 3;
    std::int64_t m_startupCountdown = 0;
};
