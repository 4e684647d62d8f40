// Test helpers of the communication library: a loopback medium, a pass-through protocol and
// endpoints that use them. Shared by the tests and the endpoint benchmark.
#pragma once

#include "communication/layer1.h"
#include "communication/layer2.h"
#include "communication/strand.h"
#include "platform/socket.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace strand_test {

using Bytes = std::vector<std::uint8_t>;

// The side of the wire that a test plays when it stands for the far end itself.
constexpr int kFar = 1;

// Two byte streams between side 0 and side 1, each holding at most `capacity` bytes.
class LoopbackWire {
public:
    explicit LoopbackWire(std::size_t capacity = 1 << 20) : m_capacity(capacity) {}

    // Writes what fits towards the other side; the number of bytes taken.
    std::size_t Write(int side, const std::uint8_t* data, std::size_t length);
    std::size_t Read(int side, std::uint8_t* buffer, std::size_t size);
    std::size_t Pending(int side) const;
    std::size_t Free(int side) const;
    // Everything waiting for the side, removed.
    Bytes TakeAll(int side);
    // A descriptor that is readable while bytes wait for the side.
    int ArrivalDescriptor(int side) const { return m_arrived[side].Fd(); }
    // Breaks the wire: both media then report a broken medium.
    void Drop() { m_dropped = true; }
    bool IsDropped() const { return m_dropped; }

    // Makes the next Open of a medium on this wire fail.
    std::atomic<bool> failOpen{false};

private:
    const std::size_t m_capacity;
    mutable std::mutex m_lock;
    std::deque<std::uint8_t> m_toSide[2];
    platform::WakeFd m_arrived[2];
    std::atomic<bool> m_dropped{false};
};

// Layer 1 over one side of a loopback wire.
class LoopbackLayer1 : public CLayer1 {
public:
    LoopbackLayer1(std::shared_ptr<LoopbackWire> wire, int side);
    ~LoopbackLayer1() override;

    std::int32_t GetBitRate() override { return 19200; }
    std::int32_t GetTxFree() override;
    std::int32_t GetRxPending() override;
    int WaitDescriptor() override { return m_wire->ArrivalDescriptor(m_side); }
    std::int32_t Open() override;
    std::int32_t Close() override;
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override;

    bool IsOpen() const { return m_open; }
    // Media alive in the process, to see that a failed Connect frees what it built.
    static int LiveCount() { return s_live; }

private:
    std::shared_ptr<LoopbackWire> m_wire;
    const int m_side;
    std::atomic<bool> m_open{false};
    static std::atomic<int> s_live;
};

// A protocol that carries each segment as [segment type][length high][length low][data], with a
// link that is up unless a test takes it down. The option string is the segment size (60 when
// absent).
class PassThroughLayer2 : public CLayer2 {
public:
    static constexpr std::size_t kQueueLimit = 256;

    PassThroughLayer2(CLayer1* layer1, const char* options);

    bool IsLinkUp() override { return m_up; }
    void Poll(bool& received, bool& pending) override;
    bool CanSend() override;
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;
    std::int32_t GetMaxSegmentSize() override { return m_segmentSize; }

    void SetLinkUp(bool up) { m_up = up; }
    // What the protocol answers for its next timer (every pause unless a test sets it).
    std::int32_t TimerWaitMs() override { return timerWaitMs; }
    std::atomic<std::int32_t> timerWaitMs{kTimerCheckMs};
    // Segments accepted by Send so far.
    int Accepted() const { return m_accepted; }
    // Segments handed up so far, each once layer 3 is done with it.
    int Delivered() const { return m_delivered; }
    // Makes Send refuse every segment from now on.
    void RefuseSends(bool refuse) { m_refuse = refuse; }

private:
    void ParseReceived(bool& received);

    std::int32_t m_segmentSize;
    std::atomic<bool> m_up{true};
    std::atomic<bool> m_refuse{false};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_delivered{0};
    std::mutex m_lock;
    std::deque<Bytes> m_frames;  // framed segments waiting for the medium
    Bytes m_rx;                  // received bytes not yet parsed
};

// One framed segment as PassThroughLayer2 puts it on the wire.
Bytes Frame(std::int32_t segmentType, const Bytes& data);
struct Segment {
    std::int32_t type;
    Bytes data;
};
// Splits wire bytes into segments (a trailing partial frame is ignored).
std::vector<Segment> ParseFrames(const Bytes& wire);

// Type numbers that the test endpoints build themselves.
inline constexpr std::int32_t kLoopbackLayer1 = 100;
inline constexpr std::int32_t kPassThroughLayer2 = 100;

// An endpoint whose layer-1 type kLoopbackLayer1 is one side of the given wire and whose
// layer-2 type kPassThroughLayer2 (and any type listed in passThroughTypes) is the pass-through
// protocol. Other types are built as the library builds them.
class LoopbackStrand : public Strand {
public:
    LoopbackStrand(std::int32_t maxMessageSize, std::shared_ptr<LoopbackWire> wire, int side);
    // The endpoint's threads may call the overridden builders until they stop, so they stop first.
    ~LoopbackStrand() override { Shutdown(); }

    std::int32_t ConnectLoopback(const char* segmentSize = "60")
    {
        return Connect(kPassThroughLayer2, segmentSize, kLoopbackLayer1, nullptr);
    }
    // The protocol of the current connection (null when none). Valid until Disconnect.
    PassThroughLayer2* Protocol() const { return m_protocol; }
    LoopbackLayer1* Medium() const { return m_medium; }

    std::set<std::int32_t> passThroughTypes;
    // The result code the next loopback medium reports from its construction.
    std::int32_t nextMediumResult = 0;

protected:
    std::unique_ptr<CLayer1> CreateLayer1(std::int32_t type, const char* address, std::int32_t* result,
                                          int* acceptedSocket) override;
    std::unique_ptr<CLayer2> CreateLayer2(std::int32_t type, CLayer1* layer1, const char* options) override;

private:
    std::shared_ptr<LoopbackWire> m_wire;
    const int m_side;
    std::atomic<PassThroughLayer2*> m_protocol{nullptr};
    std::atomic<LoopbackLayer1*> m_medium{nullptr};
};

// What a RecordingStrand saw, in order.
struct Callback {
    enum Kind { Receive, Sent, Connect, Disconnect, Error, LayerEvent, Express } kind;
    std::int32_t a = 0;
    std::int32_t b = 0;
    bool operator==(const Callback&) const = default;
};

// Records every callback; in OnReceive it reads the message (unless readInOnReceive is cleared)
// and keeps it. A hook may add behaviour to OnReceive. OnSent is recorded with the number of
// segments the protocol had accepted by then.
class RecordingStrand : public LoopbackStrand {
public:
    using LoopbackStrand::LoopbackStrand;
    ~RecordingStrand() override { Shutdown(); }

    void OnReceive(std::int32_t length) override;
    void OnSent(std::int32_t length) override;
    void OnConnect() override { Record({Callback::Connect}); }
    void OnDisconnect() override { Record({Callback::Disconnect}); }
    void OnError(std::int32_t code, std::int32_t value) override { Record({Callback::Error, code, value}); }
    void OnLayerEvent(std::int32_t code) override { Record({Callback::LayerEvent, code}); }
    void OnExpressData(std::int32_t value) override { Record({Callback::Express, value}); }

    std::vector<Callback> Calls() const;
    std::vector<Bytes> Messages() const;
    int Count(Callback::Kind kind) const;
    bool HasError(std::int32_t code) const;
    // Waits (at most 20 s) until the predicate holds over the calls so far.
    bool WaitFor(const std::function<bool(const std::vector<Callback>&)>& predicate);
    bool WaitForCount(Callback::Kind kind, int count);

    std::atomic<bool> readInOnReceive{true};
    std::function<void(RecordingStrand&, std::int32_t)> onReceiveHook;

private:
    void Record(const Callback& call);

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Callback> m_calls;
    int m_counts[Callback::Express + 1] = {};
    std::vector<Bytes> m_messages;
};

}  // namespace strand_test
