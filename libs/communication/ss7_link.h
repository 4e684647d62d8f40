// The error-correcting link of the console protocol and of its short-header variant: signal units
// with 7-bit backward and forward sequence numbers and indicator bits, positive acknowledgement by
// the backward sequence number, negative acknowledgement by inverting the backward indicator bit,
// go-back-N retransmission and link-status signal units for alignment. All timers are derived
// from the medium's bit rate and read the layer's clock.
//
// Threads: Poll (and everything it calls) runs on the comm-link thread; CanSend and Send on the
// session thread; IsLinkUp anywhere. The lock covers the queued count and the send step.
#pragma once

#include "communication/layer2.h"
#include "communication/ss7_frame.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>

// A countdown in milliseconds that stops at 0.
struct Ss7Timer {
    std::int32_t remaining = 0;
    bool running = false;

    void Start(std::int32_t milliseconds)
    {
        remaining = milliseconds;
        running = true;
    }
    void Stop()
    {
        remaining = 0;
        running = false;
    }
    bool Busy() const { return running && remaining > 0; }
    // The milliseconds left of a busy timer, `elapsed` after its last tick; -1 when it is not busy.
    std::int64_t Left(std::int64_t elapsed) const { return Busy() ? std::max<std::int64_t>(0, remaining - elapsed) : -1; }
    bool Expired() const { return running && remaining == 0; }
    // True when this tick brought it to 0.
    bool Tick(std::int64_t elapsed)
    {
        if (!Busy())
            return false;
        remaining = elapsed >= remaining ? 0 : remaining - static_cast<std::int32_t>(elapsed);
        return remaining == 0;
    }
};

template <typename Record>
class CSS7LinkLayer2 : public CLayer2 {
public:
    enum LinkState : std::int32_t { OutOfService = 0, Aligning = 1, Proving = 2, InService = 3 };

    CSS7LinkLayer2(CLayer1* layer1, const char* options);

    bool IsLinkUp() override { return m_linkState == InService; }
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override;
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return kSs7MaxSegment; }
    std::int32_t PendingWaitMs() override;
    // Segments queued, or sent and not yet acknowledged by the peer.
    bool HasUndelivered() override { return m_undelivered.load(); }
    // 0 while received frames wait to be processed; else the earliest of the running timers: the
    // next status, fill-in or message unit, the acknowledgement, congestion, alignment and
    // watchdog timers.
    std::int32_t TimerWaitMs() override;

    // The alignment state, for diagnostics.
    std::int32_t GetLinkState() const { return m_linkState; }

    static constexpr std::int32_t kHeader = Ss7HeaderSize<Record>();
    static constexpr std::int32_t kMaxFrame = static_cast<std::int32_t>(sizeof(Record::frame));
    // Segments accepted while fewer than this many wait.
    static constexpr std::int32_t kQueueLimit = 121;

private:
    enum class Event { SiosReceived, SioReceived, MsuReceived, FisuReceived, AlignmentExpired, Failure };
    // "No LSSU": the status to send while proving and in service.
    static constexpr std::uint8_t kNoStatus = 6;

    void ProcessFrame(Record& record);
    bool CheckBsn(std::uint8_t bsn);
    bool CheckFib(bool fib, std::uint8_t bsn, bool bib);
    void CheckSequence(Record& record, std::uint8_t fsn, std::uint8_t li);
    void ProcessBsn(std::uint8_t bsn, bool bib);
    void SendStep();
    bool SendNewMsu();
    const Ss7Timer* NextSendGate() const;
    bool HasNewMsuWaiting() const;
    void SendFrame(const Record& record, std::uint8_t fsn);
    void SendLinkStatus();
    void SendFisu();
    void UpdateTimers();
    void OnEvent(Event event);
    void EndCongestion();
    void ResetSequence();

    struct TimerValues {
        std::int32_t alignment, lssu, fisu, msu, watchdog, ack, congestion;
    };
    static TimerValues ComputeTimers(std::int32_t bitRate);

    const TimerValues m_values;
    std::atomic<std::int32_t> m_linkState{OutOfService};
    std::uint8_t m_statusToSend = SS7_STATUS_SIOS;
    bool m_fisuOnly = false;

    // Send side.
    std::uint8_t m_lastFsnAssigned = 127;
    std::uint8_t m_nextFsnToSend = 127;
    std::uint8_t m_oldestUnacked = 0;
    std::int32_t m_queuedCount = 0;  // under m_lock
    bool m_windowFull = false;
    bool m_ourBib = true;
    bool m_ourFib = true;

    // Receive side.
    std::uint8_t m_nextExpectedFsn = 0;
    bool m_expectedFib = true;
    bool m_nackSent = false;
    bool m_abnormalBsn = false;
    bool m_abnormalBsnFollow = false;
    bool m_abnormalFib = false;
    bool m_abnormalFibFollow = false;
    bool m_congested = false;

    Ss7Timer m_alignmentTimer, m_lssuTimer, m_fisuTimer, m_msuTimer, m_watchdog, m_ackTimer, m_congestionTimer;
    std::int64_t m_lastUpdate = 0;
    bool m_timersStarted = false;
    std::int32_t m_pendingWaitMs = 0;  // after a poll, for the comm-link thread
    // Set by Send, worked out again at the end of every poll.
    std::atomic<bool> m_undelivered{false};

    Ss7FrameParser m_parser{kHeader};
    Ss7ReceiveRing<Record> m_received;
    DCircArray<Record> m_sendQueue{128};
    DArray<Record> m_resend{kSs7SequenceModulo};
    std::recursive_mutex m_lock;
};

extern template class CSS7LinkLayer2<LAYER2_SS7EXPRMSG>;
extern template class CSS7LinkLayer2<LAYER2_SS7MSG>;
