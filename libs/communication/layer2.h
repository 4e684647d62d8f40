// The link protocol of an endpoint (layer 2): the base of every protocol. A protocol is built by
// the endpoint's Connect over the medium, with the protocol's option string (8-bit text, may be
// null; each protocol parses its own), and deleted by Disconnect.
//
// Threads: Poll runs on the comm-link thread under the endpoint's link lock; CanSend and Send run on
// the session thread under the session lock; IsLinkUp is asked from the session thread and from
// the user's threads (Write, IsConnected). A protocol therefore guards with its own lock whatever
// Poll shares with CanSend, Send and IsLinkUp. None of them may block.
#pragma once

#include "communication/strand_queue.h"
#include "platform/clock.h"

#include <cstdint>

class CLayer1;
class CLayer3;

class CLayer2 {
public:
    CLayer2(CLayer1* layer1, const char* options);
    virtual ~CLayer2() = default;
    CLayer2(const CLayer2&) = delete;
    CLayer2& operator=(const CLayer2&) = delete;

    // True while the protocol considers the link established.
    virtual bool IsLinkUp() = 0;
    // One step: read the medium, decode, hand complete segments up with DeliverSegment, answer,
    // retransmit, send queued frames. Sets received when a segment was handed up (the endpoint
    // then wakes its session thread) and pending while work is still queued.
    virtual void Poll(bool& received, bool& pending) = 0;
    // True when Send would accept one more segment now.
    virtual bool CanSend() = 0;
    // Queues one segment of at most GetMaxSegmentSize bytes (the data is copied) with its segment
    // type (SegmentWhole, SegmentFirst, SegmentMiddle, SegmentLast); false when refused.
    virtual bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) = 0;
    // The largest segment the protocol carries; it sets layer 3's segment size.
    virtual std::int32_t GetMaxSegmentSize() = 0;
    // After a poll that left work pending: how long that work must wait before the protocol can
    // go on with it. 0 when it can go on at once; the milliseconds until a spacing or other timer
    // of its own lets it; kWaitsForPeer while it waits for the peer's answer or a hold to end
    // (the comm-link thread then sleeps until the medium wakes it or its usual pause ends). Asked
    // on the comm-link thread right after Poll.
    static constexpr std::int32_t kWaitsForPeer = -1;
    virtual std::int32_t PendingWaitMs() { return 0; }
    // True while a segment handed to the protocol has not gone out, or, for a protocol whose peer
    // acknowledges, has not been acknowledged yet. Asked from any thread; a protocol without
    // acknowledgement and without a queue of its own has nothing undelivered.
    virtual bool HasUndelivered() { return false; }
    // After a poll: how long the protocol may go without the next one when nothing arrives from
    // the medium and nothing is handed down: the milliseconds until its next timer falls due (0
    // when the next poll has work at once), kNoTimerDue when no timer runs. The comm-link thread
    // sleeps that long at most. A protocol that does not tell is polled every kTimerCheckMs, so
    // each of its timers is looked at that often. Asked on the comm-link thread right after Poll.
    static constexpr std::int32_t kNoTimerDue = -1;
    static constexpr std::int32_t kTimerCheckMs = 10;
    virtual std::int32_t TimerWaitMs() { return kTimerCheckMs; }

    // A frame that the medium did not take whole (Poll reports it, error kErrorFrameNotWritten
    // with the medium's answer as the value, once until a frame goes out again).
    static constexpr std::int32_t kErrorFrameNotWritten = 4110;

    // Reports to the endpoint's queues (nothing happens before Connect has attached them).
    void PostEvent(std::int32_t code);
    void PostExpressData(const ExpressData& data);
    void PostError(std::int32_t code, std::int32_t value);
    // Passes a received segment to layer 3, or drops it once Disconnect has detached layer 3.
    // Called only from Poll.
    void DeliverSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType);

    // Wiring done by the endpoint.
    void SetQueues(StrandErrorQueue* errors, LayerEventQueue* events, ExpressQueue* express);
    void SetLayer3(CLayer3* layer3) { m_layer3 = layer3; }
    CLayer3* GetLayer3() const { return m_layer3; }

    CLayer1* GetLayer1() const { return m_layer1; }
    // Writes one frame to the medium: true only when the medium took all of it (over several calls
    // if it takes part at a time). Otherwise the frame counts as not sent, and the first failure
    // of a spell is reported.
    bool WriteFrame(const std::uint8_t* data, std::int32_t length);
    // The same without the report: the bytes the medium took of the frame (all of it, or what it
    // took before it stopped), with the medium's last answer.
    std::int32_t WriteWhole(const std::uint8_t* data, std::int32_t length, std::int32_t& answer);
    // Whether the last frame the protocol wrote was not taken: the comm-link thread then waits for
    // the medium rather than polling again at once.
    bool IsWriteRefused() const { return m_writeFailing; }
    // The medium's clock unless another was set; a protocol reads it for all its timers.
    platform::Clock& GetClock() const { return *m_clock; }
    void SetClock(platform::Clock& clock) { m_clock = &clock; }

private:
    StrandErrorQueue* m_errors = nullptr;
    LayerEventQueue* m_events = nullptr;
    ExpressQueue* m_express = nullptr;
    CLayer3* m_layer3 = nullptr;
    CLayer1* m_layer1;
    platform::Clock* m_clock;
    bool m_writeFailing = false;
};
