// Helpers of the signal-unit link tests: frames built byte by byte, a layer 3 that records what it
// is handed, a scripted peer that talks to one protocol over a loopback wire with a manual clock,
// two protocols linked to each other, and a clock for threaded tests that can jump ahead.
#pragma once

#include "communication/layer3.h"
#include "communication/ss7_frame.h"
#include "strand_fixture.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace ss7_test {

using strand_test::Bytes;
using strand_test::LoopbackWire;
using test_util::ManualClock;

inline Bytes operator+(Bytes first, const Bytes& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A frame of the given header size (7 or 4) with its check bytes; express holds the three
// express bytes of a seven-byte header.
Bytes MakeFrame(int headerSize, std::uint8_t bsn, bool bib, std::uint8_t fsn, bool fib, const Bytes& data,
                const Bytes& express = {0, 0, 0});

struct ParsedFrame {
    std::uint8_t bsn = 0;
    bool bib = false;
    std::uint8_t fsn = 0;
    bool fib = false;
    Bytes data;  // the LI data bytes
    bool IsFisu() const { return data.empty(); }
    bool IsLssu(std::uint8_t status) const { return data.size() == 1 && data[0] == status; }
    bool IsMsu() const { return data.size() >= 2; }
};
// Splits a byte stream into frames; fails the test on bytes that are not whole, good frames.
std::vector<ParsedFrame> ParseFrames(int headerSize, const Bytes& stream);

// The segments a protocol hands up.
class SegmentRecorder : public CLayer3 {
public:
    struct Segment {
        std::int32_t type;
        Bytes data;
        bool operator==(const Segment&) const = default;
    };
    void Process(bool& idle) override { idle = true; }
    void ReceiveSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override
    {
        segments.push_back({segmentType, Bytes(data, data + length)});
    }
    std::vector<Segment> segments;
};

// A loopback medium with a chosen bit rate.
class RateLoopbackLayer1 : public strand_test::LoopbackLayer1 {
public:
    RateLoopbackLayer1(std::shared_ptr<LoopbackWire> wire, int side, std::int32_t bitRate = 19200)
        : LoopbackLayer1(std::move(wire), side), m_bitRate(bitRate)
    {
    }
    std::int32_t GetBitRate() override { return m_bitRate; }

private:
    std::int32_t m_bitRate;
};

// One protocol (on side 0 of the wire) and a test that plays its peer (side 1) frame by frame.
template <typename Protocol>
class ScriptedLink {
public:
    static constexpr int kHeader = Protocol::kHeader;

    explicit ScriptedLink(std::int32_t bitRate = 19200)
        : wire(std::make_shared<LoopbackWire>()), medium(wire, 0, bitRate)
    {
        medium.SetClock(clock);
        medium.Open();
        protocol = std::make_unique<Protocol>(&medium, nullptr);
        protocol->SetLayer3(&layer3);
        protocol->SetQueues(nullptr, &events, nullptr);
    }

    void Poll(int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            bool received = false, pending = false;
            protocol->Poll(received, pending);
        }
    }
    // Moves the clock on in steps of one millisecond, polling after each.
    void Run(int milliseconds)
    {
        for (int i = 0; i < milliseconds; ++i) {
            clock.Advance(1);
            Poll();
        }
    }
    void Send(const Bytes& frame) { wire->Write(1, frame.data(), frame.size()); }
    void SendFrame(std::uint8_t bsn, bool bib, std::uint8_t fsn, bool fib, const Bytes& data = {})
    {
        Send(MakeFrame(kHeader, bsn, bib, fsn, fib, data));
    }
    void SendLssu(std::uint8_t status) { SendFrame(127, true, 127, true, {status}); }
    // What the protocol has sent since the last call.
    std::vector<ParsedFrame> TakeFrames() { return ParseFrames(kHeader, wire->TakeAll(1)); }

    // Takes the protocol into service the short way: SIO (aligning), FISU (proving), FISU.
    void BringUp()
    {
        SendLssu(SS7_STATUS_SIO);
        Poll();
        SendFrame(127, true, 127, true);
        Poll();
        SendFrame(127, true, 127, true);
        Poll();
        ASSERT_TRUE(protocol->IsLinkUp());
        TakeFrames();
    }

    ManualClock clock;
    std::shared_ptr<LoopbackWire> wire;
    RateLoopbackLayer1 medium;
    SegmentRecorder layer3;
    LayerEventQueue events;
    std::unique_ptr<Protocol> protocol;
};

// A medium that can lose, repeat or damage the frames written to it (one Write is one frame).
class FaultyLayer1 : public RateLoopbackLayer1 {
public:
    using RateLoopbackLayer1::RateLoopbackLayer1;
    std::int32_t Write(const std::uint8_t* data, std::int32_t length) override;

    // Percentages of the frames written that are lost, sent twice, or sent with one byte changed.
    int dropPercent = 0;
    int duplicatePercent = 0;
    int corruptPercent = 0;
    // Decides which frames are hit; set per medium so that a run repeats.
    std::function<unsigned()> random;
    // When set, only frames it accepts can be hit.
    std::function<bool(const std::uint8_t*, std::int32_t)> eligible;
    int dropped = 0, duplicated = 0, corrupted = 0;
};

// Two protocols linked by a loopback wire, both polled in turn as one manual clock moves.
template <typename Protocol>
class LinkPair {
public:
    explicit LinkPair(unsigned seed = 1) : wire(std::make_shared<LoopbackWire>())
    {
        for (int side = 0; side < 2; ++side) {
            media[side] = std::make_unique<FaultyLayer1>(wire, side);
            media[side]->random = [state = seed * 2 + static_cast<unsigned>(side)]() mutable {
                state = state * 1103515245u + 12345u;
                return (state >> 8) & 0xFFFFFF;
            };
            media[side]->SetClock(clock);
            media[side]->Open();
            protocols[side] = std::make_unique<Protocol>(media[side].get(), nullptr);
            protocols[side]->SetLayer3(&layer3[side]);
        }
    }

    // One millisecond: the clock moves, then each side that is not silenced polls once.
    void Step()
    {
        clock.Advance(1);
        for (int side = 0; side < 2; ++side) {
            if (silent[side])
                continue;
            bool received = false, pending = false;
            protocols[side]->Poll(received, pending);
        }
    }
    // Steps until the predicate holds or the time runs out; whether it held.
    bool RunUntil(const std::function<bool()>& done, int maxMilliseconds)
    {
        for (int i = 0; i < maxMilliseconds; ++i) {
            if (done())
                return true;
            Step();
        }
        return done();
    }
    bool Align(int maxMilliseconds = 10000)
    {
        return RunUntil([this] { return protocols[0]->IsLinkUp() && protocols[1]->IsLinkUp(); }, maxMilliseconds);
    }

    ManualClock clock;
    std::shared_ptr<LoopbackWire> wire;
    std::unique_ptr<FaultyLayer1> media[2];
    std::unique_ptr<Protocol> protocols[2];
    SegmentRecorder layer3[2];
    bool silent[2] = {false, false};
};

using test_util::JumpClock;

// Waits until both endpoints report the link up, jumping the clock ahead while neither does (once
// one is up the other follows within one FISU interval of real time). False after 20 s.
bool AlignEndpoints(Strand& a, Strand& b, JumpClock& clock);

}  // namespace ss7_test
