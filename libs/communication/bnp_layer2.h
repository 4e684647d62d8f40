// The BNP link protocol (layer-2 type 18): frames [type][length high][length low][data] where the
// type carries the segment type (2 whole, 3 first, 4 middle, 5 last) or marks a heartbeat (1, with
// no data). Nothing is acknowledged; while the link is up a heartbeat goes out when nothing was
// written for the heartbeat interval, and the link goes down when nothing arrives for the receive
// timeout. It comes up again with the next frame.
//
// Options: "PACKET_MAX_SIZE p" makes the largest data length p - 3; "HEARTBEAT_OVERRIDE t r"
// sets the heartbeat interval and the receive timeout (each only when given and positive).
// Without options the registry value TCPIP_MaxTxPacketSize, less 3, is the largest data length.
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"
#include "communication/link_support.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

class CBNPLayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxData = 1457;  // the most a frame can carry (and the default)
    static constexpr std::int32_t kQueueSize = 5;
    static constexpr std::int32_t kDefaultHeartbeatInterval = 6000;
    static constexpr std::int32_t kDefaultReceiveTimeout = 30000;

    static constexpr std::uint8_t kHeartbeat = 1;
    static constexpr std::uint8_t kDataWhole = 2;  // 2 to 5: data of segment type 0 to 3
    static constexpr std::uint8_t kDataLast = 5;

    // Layer event: a received frame announced more data than a frame can carry (it is skipped).
    static constexpr std::int32_t kEventFrameTooLong = 4096;

    CBNPLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    bool IsLinkUp() override { return m_linkUp; }
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override { return m_sendQueue.Count() < kQueueSize; }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return m_maxData; }

    std::int32_t GetHeartbeatInterval() const { return m_timers.GetInterval(); }
    std::int32_t GetReceiveTimeout() const { return m_timers.GetTimeout(); }

private:
    enum RxState { RxType = 0, RxLengthLow = 1, RxLengthHigh = 2, RxData = 3 };

    void ReadOptions(const char* options);
    void ReceiveByte(std::uint8_t byte, bool& received);
    void HandleFrame();
    void LinkUp();
    void SendHeartbeat();
    void SendQueued();
    // Writes a frame; every frame that goes out reloads the heartbeat countdown.
    bool PutFrame(const std::uint8_t* frame, std::size_t length);

    RxState m_rxState = RxType;
    std::uint8_t m_rxType = 0;
    std::uint16_t m_rxLength = 0;
    std::int32_t m_rxIndex = 0;
    std::uint8_t m_rxData[kMaxData] = {};

    HeartbeatTimers m_timers{kDefaultHeartbeatInterval, kDefaultReceiveTimeout};
    std::atomic<bool> m_linkUp{false};
    bool m_connectedOnce = false;
    std::int32_t m_maxData = kMaxData;

    Layer2SendQueue m_sendQueue{kQueueSize};
};
