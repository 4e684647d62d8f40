// The segmentation layer of an endpoint (layer 3): it cuts the user's messages into segments of
// the protocol's size and joins received segments into messages again. CGenLayer3 is the only
// implementation; the endpoint creates it with itself as owner and keeps it for its whole life.
#pragma once

#include "communication/msglist.h"
#include "communication/strand_queue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

class CLayer2;
class Strand;

// The segment type that travels with every segment.
enum SegmentType : std::int32_t {
    SegmentWhole = 0,
    SegmentFirst = 1,
    SegmentMiddle = 2,
    SegmentLast = 3,
};

class CLayer3 {
public:
    CLayer3() = default;
    virtual ~CLayer3() = default;
    CLayer3(const CLayer3&) = delete;
    CLayer3& operator=(const CLayer3&) = delete;

    // One step on the session thread, under the endpoint's session lock; idle is cleared when
    // there is more work at once.
    virtual void Process(bool& idle) = 0;
    // A segment from the protocol, on the comm-link thread under the endpoint's link lock.
    virtual void ReceiveSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) = 0;

    void SetQueues(StrandErrorQueue* errors, LayerEventQueue* events);
    void PostError(std::int32_t code, std::int32_t value);
    CLayer2* GetProtocol() const { return m_protocol; }

protected:
    StrandErrorQueue* m_errors = nullptr;
    LayerEventQueue* m_events = nullptr;
    CLayer2* m_protocol = nullptr;
};

class CGenLayer3 : public CLayer3 {
public:
    CGenLayer3(Strand* owner, std::int32_t maxMessageSize);

    // Copies a message into the send list; 0 when it cannot be stored.
    std::int32_t QueueTx(const std::uint8_t* data, std::int32_t length);
    // Forgets every message, the partial received message and the message being cut.
    void Flush();
    // True while a queued message has not been handed to the protocol whole (any thread).
    bool HasUnsent() const { return m_unsent.load() > 0; }
    // Takes the protocol (and its segment size) on Connect; Detach lets it go on Disconnect.
    void Attach(CLayer2* protocol);
    void Detach() { m_protocol = nullptr; }
    std::int32_t GetSegmentSize() const { return m_segmentSize; }
    // True once after a step that handed segments to the protocol (the endpoint then wakes its
    // comm-link thread rather than let the segments wait for its next poll).
    bool TakeHandedSegments() { return std::exchange(m_handedSegments, false); }
    // The protocol's link state as the session thread last reported it (any thread): while the
    // protocol says otherwise, the session thread has a turn of the link still to report.
    bool LastLinkState() const { return m_lastLinkState.load(); }
    // The complete received messages, oldest first, for the endpoint's Read.
    CMsgList& GetReceiveList() { return m_receiveList; }

    void Process(bool& idle) override;
    void ReceiveSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;

private:
    void LinkLost();
    void AnnounceReceived(bool& idle);
    void TransmitPending();
    bool Offer(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType);
    void ClearSend();
    void StoreReceived(const std::uint8_t* data, std::int32_t length);
    void DropPartial();

    Strand* const m_owner;
    const std::int32_t m_maxMessageSize;

    // Receiving: touched only by the comm-link thread (and by Flush while that thread is kept out).
    std::unique_ptr<std::uint8_t[]> m_reassembly;
    std::int32_t m_reassemblyLength = 0;
    bool m_reassembling = false;  // a first segment came and its last has not

    // Sending: touched only by the session thread.
    CMsgList::Message m_current;
    std::int32_t m_sendOffset = 0;
    bool m_sendInProgress = false;
    std::atomic<bool> m_lastLinkState{false};
    bool m_handedSegments = false;
    std::int32_t m_segmentSize = 10;

    std::mutex m_layer3Lock;
    // Messages queued and not yet handed to the protocol whole, or dropped.
    std::atomic<std::int32_t> m_unsent{0};
    std::int32_t m_receiveCount = 0;  // complete messages not yet announced with OnReceive

    CMsgList m_sendList;
    CMsgList m_receiveList;
};
