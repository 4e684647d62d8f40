// Test helpers for the link protocols: a medium that the test feeds and whose writes it reads
// back frame by frame, a layer 3 that records what the protocol hands up, and a rig that builds
// one protocol over them with a manual clock and its own report queues.
#pragma once

#include "communication/layer1.h"
#include "communication/layer2.h"
#include "communication/layer3.h"
#include "strand_fixture.h"
#include "testing/bytes.h"
#include "testing/manual_clock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace link_test {

using Bytes = std::vector<std::uint8_t>;

class ScriptedLayer1 : public CLayer1 {
public:
    explicit ScriptedLayer1(std::int32_t bitRate = 19200) : bitRate(bitRate) {}

    std::int32_t GetBitRate() override { return bitRate; }
    std::int32_t GetTxFree() override { return txFree; }
    std::int32_t GetRxPending() override { return static_cast<std::int32_t>(m_inbound.size()); }
    std::int32_t Open() override { return 0; }
    std::int32_t Close() override { return 0; }
    bool IsConnected() override { return connected; }
    // Keeps each write as one chunk: at most maxPerWrite bytes of it when that is set (a medium
    // that takes part of a frame at a time), none while refuseWrites is set.
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;
    // -1 while failRead is set; otherwise what was fed, at most size bytes.
    std::int32_t Read(std::uint8_t* buffer, std::int32_t size) override;

    void Feed(const Bytes& bytes) { m_inbound.insert(m_inbound.end(), bytes.begin(), bytes.end()); }
    // The writes since the last take, one chunk per write.
    std::vector<Bytes> TakeWrites();
    // The same, joined.
    Bytes TakeWritten();

    std::int32_t bitRate;
    std::int32_t txFree = 1 << 20;
    bool connected = true;
    bool failRead = false;
    std::int32_t maxPerWrite = 0;
    bool refuseWrites = false;
    int writeCalls = 0;  // the writes that took something

private:
    std::deque<std::uint8_t> m_inbound;
    std::vector<Bytes> m_writes;
};

struct Segment {
    std::int32_t type;
    Bytes data;
    bool operator==(const Segment&) const = default;
};

class RecordingLayer3 : public CLayer3 {
public:
    void Process(bool& idle) override { idle = true; }
    void ReceiveSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override;

    std::vector<Segment> Take();

private:
    std::vector<Segment> m_segments;
};

// One protocol over a scripted medium, with a manual clock and the report queues attached.
struct ProtocolRig {
    explicit ProtocolRig(std::int32_t bitRate = 19200);
    virtual ~ProtocolRig() = default;

    // Builds the protocol (replacing any earlier one) and wires it.
    void Attach(std::unique_ptr<CLayer2> built);
    // One poll; remembers the flags it gave.
    void Poll();
    // Advances the clock and polls.
    void AdvanceAndPoll(std::int64_t milliseconds);
    std::vector<std::int32_t> TakeEvents();
    std::vector<tag_StrandError> TakeErrors();

    test_util::ManualClock clock;
    ScriptedLayer1 medium;
    StrandErrorQueue errors;
    LayerEventQueue events;
    ExpressQueue express;
    RecordingLayer3 layer3;
    std::unique_ptr<CLayer2> protocol;
    bool received = false;
    bool pending = false;
};

// A rig whose protocol is P built with the options.
template <typename P>
struct Rig : ProtocolRig {
    explicit Rig(const char* options = nullptr, std::int32_t bitRate = 19200) : ProtocolRig(bitRate)
    {
        Attach(std::make_unique<P>(&medium, options));
    }
    P& Protocol() { return static_cast<P&>(*protocol); }
};

// Moves everything `from` wrote to the medium of `to`, one chunk per write; a chunk for which
// drop answers true is lost on the way. Returns the chunks that arrived.
std::vector<Bytes> Carry(ProtocolRig& from, ProtocolRig& to, const std::function<bool(const Bytes&)>& drop = {});

Bytes Concat(std::initializer_list<Bytes> parts);
using test_util::Counting;

// Frames as a peer puts them on the medium.
Bytes SingleMsgFrame(std::uint8_t type, std::uint8_t sequence, const Bytes& data, bool crc8 = false);
Bytes BasicFrame(const Bytes& data);
Bytes BnpFrame(std::uint8_t type, const Bytes& data);
// Header bytes 0 and 1 as given, 2 and 7 fixed, then the body's length and the body.
Bytes BridgeFrame(std::uint8_t b0, std::uint8_t b1, const Bytes& body);

}  // namespace link_test
