// The CAD protocols: a link to a computer-aided dispatch system over a byte stream. The user
// writes whole CAD frames (STX to the end of the trailer, built by the user) and the protocol
// sends them one at a time, waits for an ACK of each when the handshake is on, obeys the peer's
// XOFF (DC3) and XON (DC1), and sends heartbeats. It builds only its own control frames.
//
// The option string is three numbers: frame variant, handshake flag, receiver flag. The variant
// chooses the trailer: 1, 3, 5 STX data ETX; 6 STX data ETX LRC; 0, 2, 4 (and 7 for the proxy)
// STX data ETX LRC EOT. The LRC is the XOR of the bytes after the STX up to the ETX.
//
// CCADMsgLayer2 (type 20) only sends; CCadProxyLayer2 (type 27) also hands received CAD frames
// and ACKs up to its user.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CCadLinkLayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxFrame = 3000;

    static constexpr std::uint8_t STX = 0x02;
    static constexpr std::uint8_t ETX = 0x03;
    static constexpr std::uint8_t EOT = 0x04;
    static constexpr std::uint8_t ACK = 0x06;
    static constexpr std::uint8_t DC1 = 0x11;
    static constexpr std::uint8_t DC3 = 0x13;
    static constexpr std::uint8_t NAK = 0x15;
    static constexpr std::uint8_t HEARTBEAT = 'H';

    // Layer events and errors.
    static constexpr std::int32_t kEventOverlongFrame = 4096;
    static constexpr std::int32_t kEventFrameTimeout = 4097;
    static constexpr std::int32_t kErrorEmptySegment = 4100;
    static constexpr std::int32_t kEventAck = 4102;
    static constexpr std::int32_t kEventNak = 4103;
    static constexpr std::int32_t kEventHold = 4104;
    static constexpr std::int32_t kEventResume = 4105;
    static constexpr std::int32_t kEventDataFrame = 4106;

    // Trailer groups of the frame variants.
    enum class Trailer { Etx = 1, EtxLrc = 2, EtxLrcEot = 3 };

    bool IsLinkUp() override { return m_linkUp; }
    void Poll(bool& received, bool& pending) override;
    std::int32_t PendingWaitMs() override;
    bool CanSend() override;
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxFrame; }

    Trailer GetTrailer() const { return m_trailer; }
    bool IsHandshake() const { return m_handshake; }
    bool IsReceiver() const { return m_receiver; }

protected:
    // proxy: the type-27 behaviour (receives with either flag, hands frames and ACKs up).
    CCadLinkLayer2(CLayer1* layer1, const char* options, bool proxy);

private:
    bool Receives() const { return m_handshake || (m_proxy && m_receiver); }
    void ReceiveByte(std::uint8_t byte);
    void HandleRecord();
    bool IsValidWrappedControl() const;
    bool IsValidDataFrame() const;
    void ActOnControl(std::uint8_t control);
    void LinkUp();
    void LinkDown();
    void HeartbeatReload();
    Layer2Record ControlFrame(std::uint8_t control) const;
    void SendAckFrame();
    void SendNakFrame();
    void SendHeartbeatFrame();
    // False when the medium did not take the frame, which then counts as not sent.
    bool Transmit(const Layer2Record& frame);
    void Retransmit();
    void SendNext();
    void RunTimers();

    const bool m_proxy;
    std::atomic<bool> m_linkFailed{false};
    std::atomic<bool> m_linkUp{false};
    bool m_handshake = true;
    bool m_receiver = false;
    int m_rxState = 1;
    Layer2SendQueue m_sendQueue{3};
    Trailer m_trailer = Trailer::EtxLrcEot;
    Layer2Record m_rxRecord;
    Layer2Record m_lastSent;
    std::int64_t m_previousTick;
    std::int64_t m_heartbeatCountdown = 2000;
    std::int64_t m_heartbeatUp = 60000;
    std::int64_t m_heartbeatDown = 2000;
    std::int64_t m_ackCountdown = 2000;
    std::int64_t m_ackTimeout = 2000;
    bool m_awaitingAck = false;
    std::int32_t m_retryCount = 0;
    std::int32_t m_retryLimit = 3;
    std::int64_t m_holdCountdown = 2000;
    std::int64_t m_holdTime = 2000;
    bool m_held = false;
    std::int64_t m_frameStart;
    std::int64_t m_frameTimeout = 2000;
};

// Sends CAD frames and supervises the link (layer-2 type 20); handshake on by default.
class CCADMsgLayer2 : public CCadLinkLayer2 {
public:
    CCADMsgLayer2(CLayer1* layer1, const char* options) : CCadLinkLayer2(layer1, options, false) {}
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
    {
        return std::make_unique<CCADMsgLayer2>(layer1, options);
    }
};

// Also hands received CAD frames up (layer-2 type 27); handshake off by default.
class CCadProxyLayer2 : public CCadLinkLayer2 {
public:
    CCadProxyLayer2(CLayer1* layer1, const char* options) : CCadLinkLayer2(layer1, options, true) {}
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
    {
        return std::make_unique<CCadProxyLayer2>(layer1, options);
    }
};
