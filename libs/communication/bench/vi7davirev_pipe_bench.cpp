// The console link's protocol (type 24) between two endpoints over the named pipe (type 1):
// messages per second one way, and the mean round trip of a message echoed by the other side.
// The endpoints align once (about four seconds of the protocol's own timers) and then serve every
// benchmark.
#include "communication/pipe_layer1.h"
#include "communication/strand.h"
#include "testing/thread_cpu.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kMaxMessage = 191;

class BenchEndpoint : public Strand {
public:
    BenchEndpoint() : Strand(kMaxMessage) {}
    ~BenchEndpoint() override { Shutdown(); }

    void OnReceive(std::int32_t) override
    {
        std::uint8_t buffer[kMaxMessage];
        std::int32_t length = 0;
        if (Read(buffer, sizeof buffer, length) != STRAND_OK)
            return;
        if (echo)
            Write(buffer, length);
        {
            std::lock_guard lock(m_lock);
            ++m_received;
        }
        m_changed.notify_all();
    }

    // Waits until `count` messages have come in all; false after 60 s.
    bool WaitForTotal(long count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [&] { return m_received >= count; });
    }
    long Received()
    {
        std::lock_guard lock(m_lock);
        return m_received;
    }

    // Sends every message received straight back.
    std::atomic<bool> echo{false};

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    long m_received = 0;
};

// The two aligned endpoints (the pipe and the registry store are in the run's own root).
struct PipeLink {
    BenchEndpoint sender;
    BenchEndpoint echoer;
    bool up = false;

    PipeLink()
    {
        if (echoer.Connect(24, nullptr, 1, "SERVER \\\\.\\pipe\\bench.pip") != STRAND_OK ||
            sender.Connect(24, nullptr, 1, "CLIENT \\\\.\\pipe\\bench.pip") != STRAND_OK)
            return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(sender.IsConnected() && echoer.IsConnected()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        up = sender.IsConnected() && echoer.IsConnected();
    }
    ~PipeLink()
    {
        sender.Shutdown();
        echoer.Shutdown();
    }
};

PipeLink& Link()
{
    static PipeLink link;
    return link;
}

// The share of a core that each thread of both endpoints took between construction and Report.
class ThreadShares {
public:
    explicit ThreadShares(PipeLink& link)
        : m_shares({{"sender_link_cores", link.sender.GetCommLinkThreadId()},
                    {"echoer_link_cores", link.echoer.GetCommLinkThreadId()},
                    {"sender_session_cores", link.sender.GetSessionThreadId()},
                    {"echoer_session_cores", link.echoer.GetSessionThreadId()}})
    {
    }
    void Report(benchmark::State& state) const
    {
        for (const auto& [name, share] : m_shares.Shares())
            state.counters[name] = share;
    }

private:
    test_util::ThreadShares m_shares;
};

// Batches of 50 messages one way; items per second is messages per second.
void BM_PipeMessagesPerSecond(benchmark::State& state)
{
    PipeLink& link = Link();
    if (!link.up) {
        state.SkipWithError("the endpoints did not align");
        return;
    }
    constexpr int kBatch = 50;
    const std::vector<std::uint8_t> message(static_cast<std::size_t>(state.range(0)), 0xA5);
    link.echoer.echo = false;
    const ThreadShares shares(link);
    for (auto _ : state) {
        const long target = link.echoer.Received() + kBatch;
        for (int i = 0; i < kBatch; ++i)
            link.sender.Write(message.data(), static_cast<std::int32_t>(message.size()));
        if (!link.echoer.WaitForTotal(target)) {
            state.SkipWithError("messages were lost");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.SetLabel("messages one way");
    shares.Report(state);
}
BENCHMARK(BM_PipeMessagesPerSecond)->Arg(191)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

// One message at a time to the echoing side and back: the time per iteration is the round trip.
void BM_PipeRoundTrip(benchmark::State& state)
{
    PipeLink& link = Link();
    if (!link.up) {
        state.SkipWithError("the endpoints did not align");
        return;
    }
    const std::vector<std::uint8_t> message(static_cast<std::size_t>(state.range(0)), 0x5A);
    link.echoer.echo = true;
    const ThreadShares shares(link);
    for (auto _ : state) {
        const long target = link.sender.Received() + 1;
        link.sender.Write(message.data(), static_cast<std::int32_t>(message.size()));
        if (!link.sender.WaitForTotal(target)) {
            state.SkipWithError("the echo did not come");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("round trips");
    shares.Report(state);
}
BENCHMARK(BM_PipeRoundTrip)->Arg(191)->Arg(20)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

// The aligned link with nothing to send for ten seconds, as the console's link to its electronics
// stands while nobody works: the share of a core each thread takes for the fill-in frames and the
// watchdogs alone, and how many times a second each comm-link thread wakes.
void BM_PipeIdleLink(benchmark::State& state)
{
    PipeLink& link = Link();
    if (!link.up) {
        state.SkipWithError("the endpoints did not align");
        return;
    }
    const ThreadShares shares(link);
    const test_util::ThreadWakeUps wakes({{"sender_link_wakes_per_s", link.sender.GetCommLinkThreadId()},
                                          {"echoer_link_wakes_per_s", link.echoer.GetCommLinkThreadId()}});
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::seconds(10));
    shares.Report(state);
    for (const auto& [name, rate] : wakes.PerSecond())
        state.counters[name] = rate;
}
BENCHMARK(BM_PipeIdleLink)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The console's end of the pipe with nothing serving it, as the console waits at its login
// dialog while the electronics are away: how many times a second its comm-link thread and its
// session thread wake, and the whole benchmark process (the pipe's connect worker with them).
void BM_PipeClientWaitingForItsServer(benchmark::State& state)
{
    BenchEndpoint client;
    if (client.Connect(24, nullptr, 1, "CLIENT \\\\.\\pipe\\nobody.pip") != STRAND_OK) {
        state.SkipWithError("the client's pipe could not be set up");
        return;
    }
    // The endpoint's threads settle first.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const test_util::ThreadWakeUps wakes({{"link_wakes_per_s", client.GetCommLinkThreadId()},
                                          {"session_wakes_per_s", client.GetSessionThreadId()}});
    const long processBefore = test_util::ProcessContextSwitches();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::seconds(10));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& [name, rate] : wakes.PerSecond())
        state.counters[name] = rate;
    state.counters["process_wakes_per_s"] =
        static_cast<double>(test_util::ProcessContextSwitches() - processBefore) / seconds;
    client.Shutdown();
}
BENCHMARK(BM_PipeClientWaitingForItsServer)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A client that has waited long for its server (its tries as far apart as they go), and the
// server then starting: the time from the server's pipe being made to the client's medium
// connected.
void BM_PipeClientConnectsWhenItsServerComes(benchmark::State& state)
{
    for (auto _ : state) {
        CPipeLayer1 client("CLIENT \\\\.\\pipe\\late.pip");
        if (client.Open() != 0) {
            state.SkipWithError("the client's pipe could not be set up");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * CPipeLayer1::kConnectRetryLongestMs));
        CPipeLayer1 server("SERVER \\\\.\\pipe\\late.pip");
        const auto start = std::chrono::steady_clock::now();
        if (server.Open() != 0) {
            state.SkipWithError("the server's pipe could not be set up");
            return;
        }
        while (!client.IsConnected())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetLabel("server made to client connected");
}
BENCHMARK(BM_PipeClientConnectsWhenItsServerComes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
