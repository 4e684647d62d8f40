// The Bridge link protocol (layer-2 type 26): frames of an 8-byte header and a body, at most
// 32767 bytes in all. Header bytes 0 to 2 and 7 belong to the user; bytes 3 to 6 are the body
// length, most significant byte first, with the top bit clear. The user writes and reads whole
// frames, header included: the protocol sends them unchanged and hands received ones up whole.
//
// Nothing is acknowledged. While the link is up this end sends its heartbeat 00 00 01 00 00 00 00
// 00 every heartbeat interval and takes the link down when nothing arrives for the receive
// timeout. A received frame beginning 00 01 is the peer's heartbeat and is not handed up; note
// that this end's own heartbeat does not begin so, and a peer of the same kind hands it up.
// The option "HEARTBEAT_OVERRIDE t r" sets the interval and the timeout (0 turns either off).
#pragma once

#include "communication/layer2.h"
#include "communication/layer2_send_queue.h"
#include "communication/link_support.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CBridgeLayer2 : public CLayer2 {
public:
    static constexpr std::int32_t kMaxFrame = 32767;
    static constexpr std::int32_t kHeaderSize = 8;
    static constexpr std::int32_t kQueueSize = 10;
    static constexpr std::int32_t kDefaultHeartbeatInterval = 3000;
    static constexpr std::int32_t kDefaultReceiveTimeout = 10000;

    // A frame longer than 32767 bytes: its bytes are skipped (layer event).
    static constexpr std::int32_t kEventFrameTooLong = 4096;
    // The first length byte had its top bit set: the byte is dropped (error, value 0).
    static constexpr std::int32_t kErrorLengthTopBit = 4101;

    CBridgeLayer2(CLayer1* layer1, const char* options);
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    bool IsLinkUp() override;
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override { return m_sendQueue.Count() < kQueueSize; }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxFrame; }

    std::int32_t GetHeartbeatInterval() const { return m_timers.GetInterval(); }
    std::int32_t GetReceiveTimeout() const { return m_timers.GetTimeout(); }

private:
    void ReceiveByte(std::uint8_t byte);
    void FrameComplete();
    void LinkUp();
    void TimerStep();

    std::atomic<bool> m_linkUp{false};
    bool m_connected = false;
    HeartbeatTimers m_timers{kDefaultHeartbeatInterval, kDefaultReceiveTimeout};

    int m_rxState = 1;  // 1 idle, 2 to 8 the header bytes 1 to 7, 9 the body
    std::vector<std::uint8_t> m_rxFrame;
    std::int32_t m_rxIndex = 0;
    std::uint32_t m_lengthAccumulator = 0;
    std::int64_t m_rxTotal = 0;  // header and body
    std::int64_t m_rxSeen = 0;

    std::vector<std::uint8_t> m_readBuffer;
    Layer2SendQueue m_sendQueue{kQueueSize};
};
