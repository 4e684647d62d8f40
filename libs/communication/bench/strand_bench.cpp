// Segmentation and reassembly in layer 3, and whole messages through two endpoints over the
// loopback wire of the tests.
#include "communication/layer2.h"
#include "communication/layer3.h"
#include "communication/strand.h"
#include "strand_fixture.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

namespace {

using strand_test::Bytes;

// Takes every segment and forgets it.
class SinkLayer2 : public CLayer2 {
public:
    explicit SinkLayer2(std::int32_t segmentSize) : CLayer2(nullptr, nullptr), m_segmentSize(segmentSize) {}
    bool IsLinkUp() override { return true; }
    void Poll(bool& received, bool& pending) override { received = pending = false; }
    bool CanSend() override { return true; }
    bool Send(const std::uint8_t*, std::int32_t, std::int32_t) override { return true; }
    std::int32_t GetMaxSegmentSize() override { return m_segmentSize; }

private:
    std::int32_t m_segmentSize;
};

// A 191-byte message cut into 60/60/60/11 and handed to the protocol.
void BM_Segmentation(benchmark::State& state)
{
    Strand owner(191);
    CGenLayer3 layer3(&owner, 191);
    SinkLayer2 protocol(60);
    layer3.Attach(&protocol);
    const Bytes message(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        layer3.QueueTx(message.data(), static_cast<std::int32_t>(message.size()));
        bool idle = false;
        layer3.Process(idle);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("messages");
}
BENCHMARK(BM_Segmentation)->Arg(60)->Arg(191);

// First, middle, middle, last joined into one 191-byte message and taken off the receive list.
void BM_Reassembly(benchmark::State& state)
{
    Strand owner(191);
    CGenLayer3 layer3(&owner, 191);
    const Bytes segment(60, 0xA5);
    for (auto _ : state) {
        layer3.ReceiveSegment(segment.data(), 60, SegmentFirst);
        layer3.ReceiveSegment(segment.data(), 60, SegmentMiddle);
        layer3.ReceiveSegment(segment.data(), 60, SegmentMiddle);
        layer3.ReceiveSegment(segment.data(), 11, SegmentLast);
        benchmark::DoNotOptimize(layer3.GetReceiveList().PopFirst());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("messages");
}
BENCHMARK(BM_Reassembly);

// An endpoint that counts what it receives (and echoes it when asked to).
class BenchStrand : public strand_test::LoopbackStrand {
public:
    BenchStrand(std::shared_ptr<strand_test::LoopbackWire> wire, int side, bool echo)
        : LoopbackStrand(191, std::move(wire), side), m_echo(echo)
    {
    }
    ~BenchStrand() override { Shutdown(); }

    void OnReceive(std::int32_t) override
    {
        std::uint8_t buffer[191];
        std::int32_t length = 0;
        if (Read(buffer, sizeof buffer, length) != STRAND_OK)
            return;
        if (m_echo)
            Write(buffer, length);
        {
            std::lock_guard lock(m_lock);
            ++m_received;
        }
        m_changed.notify_all();
    }
    void WaitForReceived(long count)
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_received >= count; });
    }

private:
    const bool m_echo;
    std::mutex m_lock;
    std::condition_variable m_changed;
    long m_received = 0;
};

struct EndpointPair {
    EndpointPair()
    {
        a.ConnectLoopback("60");
        b.ConnectLoopback("60");
    }
    std::shared_ptr<strand_test::LoopbackWire> wire = std::make_shared<strand_test::LoopbackWire>();
    BenchStrand a{wire, 0, false};
    BenchStrand b{wire, 1, true};
};

// One 191-byte message there and back, one at a time: the latency of the two endpoints, their
// threads' wake-ups and the comm-link threads' polling.
void BM_RoundTrip(benchmark::State& state)
{
    EndpointPair pair;
    const Bytes message(191, 0x33);
    long done = 0;
    for (auto _ : state) {
        pair.a.Write(message.data(), 191);
        pair.a.WaitForReceived(++done);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("round trips");
}
BENCHMARK(BM_RoundTrip)->UseRealTime()->MinTime(2.0);

// 1000 messages of 191 bytes written at once from one endpoint to the other and echoed back.
void BM_RoundTripStream(benchmark::State& state)
{
    EndpointPair pair;
    const Bytes message(191, 0x44);
    long done = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            pair.a.Write(message.data(), 191);
        done += 1000;
        pair.a.WaitForReceived(done);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    state.SetLabel("messages there and back");
}
BENCHMARK(BM_RoundTripStream)->UseRealTime();

}  // namespace
