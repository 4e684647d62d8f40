// The database manager's link protocol (layer-2 type 22), a stop-and-wait protocol over a serial
// line to the central processor. Frames are [type][sequence][len][len data bytes][check byte];
// each frame but an acknowledgement must be acknowledged within 800 ms and is written at most six
// times before the link fails; a write the medium refuses counts as one of them. The link comes
// up once an opening frame and a frame with the PC's local time have both been acknowledged;
// while up, a keep-alive frame goes out every 5 s.
//
// The user's messages are already frames without their check byte (the database manager's
// message records): the protocol fills in the sequence number and the check byte. Received
// frames go up whole, header included, without the check byte.
#pragma once

#include "communication/darray.h"
#include "communication/layer2.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>

// One queued frame; the largest (188 data bytes) fills it with its check byte.
struct LAYER2_ZORM_FRM {
    std::uint8_t frame[192];
};

class CZORMLayer2 : public CLayer2 {
public:
    // A one-shot interval timer on the protocol's clock (ticks in ms).
    class CTimer {
    public:
        explicit CTimer(std::int64_t periodMs) : m_period(periodMs) {}
        virtual ~CTimer() = default;

        // A zero period is ignored.
        void SetPeriod(std::int64_t periodMs)
        {
            if (periodMs != 0)
                m_period = periodMs;
        }
        void Start(std::int64_t now)
        {
            m_running = true;
            m_start = now;
        }
        void Stop()
        {
            m_running = false;
            m_start = 0;
        }
        bool IsRunning() const { return m_running; }
        // More than the period has passed since the start.
        bool Expired(std::int64_t now) const { return now - m_start > m_period; }
        // The milliseconds from now until Expired turns true; 0 once it is.
        std::int64_t DueInMs(std::int64_t now) const { return std::max<std::int64_t>(0, m_start + m_period + 1 - now); }

    private:
        bool m_running = false;
        std::int64_t m_period;
        std::int64_t m_start = 0;
    };

    // Frame types of the protocol itself; all others are the user's.
    static constexpr std::uint8_t kTypeAck = 1;
    static constexpr std::uint8_t kTypeKeepAlive = 2;
    static constexpr std::uint8_t kTypeTime = 4;
    static constexpr std::uint8_t kTypeOpening = 111;
    // Peer frames passed up even when they repeat the previous sequence number.
    static constexpr std::uint8_t kTypeRepeatable1 = 32;
    static constexpr std::uint8_t kTypeRepeatable2 = 33;

    static constexpr std::int32_t kMaxDataLength = 188;
    static constexpr std::int32_t kHeaderLength = 3;
    static constexpr std::int32_t kMaxSegmentSize = 192;
    static constexpr std::int32_t kQueueSize = 500;
    static constexpr std::int32_t kReceiveBufferSize = 500;
    static constexpr std::int32_t kErrorMalformedSegment = 4100;

    static constexpr std::int64_t kKeepAlivePeriodMs = 5000;
    static constexpr std::int64_t kAckPeriodMs = 800;
    static constexpr std::int64_t kFramePeriodMs = 1000;
    static constexpr int kMaxResends = 5;

    // The option string is not used.
    CZORMLayer2(CLayer1* layer1, const char* options);
    // The factory of the type table.
    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);

    bool IsLinkUp() override { return m_linkUp && !m_linkLost; }
    void Poll(bool& received, bool& pending) override;
    std::int32_t PendingWaitMs() override;
    // The next step of the start-up or the keep-alive, the acknowledgement's time-out, or the
    // give-up of a frame cut off, whichever comes first.
    std::int32_t TimerWaitMs() override;
    bool CanSend() override;
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kMaxSegmentSize; }

protected:
    // The PC's local time that the time frame carries.
    virtual std::tm CurrentLocalTime();

private:
    void StartUpStep();
    void KeepAliveStep();
    void SendStep();
    void ReceiveStep();
    void ParseByte(std::uint8_t byte);
    void HandleFrame();
    void SendAck(std::uint8_t sequence);
    // Numbers, checks and writes the frame (its header and data in place) and keeps it for
    // resends; false when the medium did not take it, which counts as a try all the same.
    bool SendFrame(LAYER2_ZORM_FRM& frame);
    void PutControl(std::uint8_t type, const std::uint8_t* data = nullptr, std::uint8_t length = 0);
    bool HasControl() const { return m_control.frame[0] != kEmptyType; }
    void ResetParser();
    void LinkFailure();
    void ClearQueue();
    bool QueueEmpty();
    std::int64_t Now() { return GetClock().NowMs(); }

    static constexpr std::uint8_t kEmptyType = 255;

    std::uint8_t m_sendCounter = 255;
    std::uint8_t m_lastReceived = 254;
    bool m_awaitingAck = false;
    std::atomic<bool> m_linkUp{false};
    std::atomic<bool> m_linkLost{false};
    std::uint8_t m_resendCount = 0;

    int m_parserState = 0;
    std::uint8_t m_check = 0;
    std::int32_t m_dataCount = 0;

    // 0 opening frame due, 1 time frame due, 2 waiting for its acknowledgement, 3 link lost.
    int m_startupStep = 0;

    LAYER2_ZORM_FRM m_control {};   // the next control frame; type 255 when empty
    LAYER2_ZORM_FRM m_receiving {};  // the frame being parsed
    LAYER2_ZORM_FRM m_lastSent {};   // kept whole, check byte included, for resends
    // Acknowledgements are built apart from the control frame, so that answering the peer never
    // costs a control frame that is still waiting to go out.
    std::uint8_t m_ack[4] = {};

    CTimer m_keepAliveTimer{kKeepAlivePeriodMs};
    CTimer m_ackTimer{kAckPeriodMs};
    CTimer m_frameTimer{kFramePeriodMs};

    std::mutex m_queueLock;  // the send queue and its count, shared with the session thread
    DCircArray<LAYER2_ZORM_FRM> m_queue{kQueueSize};
    std::int32_t m_queued = 0;

    std::uint8_t m_receiveBuffer[kReceiveBufferSize] = {};
};
