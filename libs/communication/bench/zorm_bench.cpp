// The database manager's link over a null-modem pair of pseudo-terminals: 454,092 bytes of
// messages of 191 bytes (the last one shorter) from one endpoint to the other, each frame
// acknowledged before the next goes. A pseudo-terminal does not pace the line at 115200 bit/s, so
// the time measures the protocol and the endpoints, not the line; the wire counters give the
// protocol's own overhead.
#include "../tests/com_port.h"
#include "communication/strand.h"
#include "testing/pseudo_terminal.h"
#include "testing/thread_cpu.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kTransfer = 454092;
constexpr std::size_t kMessage = 191;
constexpr std::uint8_t kType = 0x10;

class Endpoint : public Strand {
public:
    Endpoint() : Strand(800) {}
    ~Endpoint() override { Shutdown(); }

    void OnConnect() override
    {
        std::lock_guard lock(m_lock);
        m_up = true;
        m_changed.notify_all();
    }
    void OnReceive(std::int32_t) override
    {
        std::uint8_t buffer[800];
        std::int32_t length = 0;
        if (Read(buffer, sizeof buffer, length) != STRAND_OK || length < 3 || buffer[0] != kType)
            return;
        std::lock_guard lock(m_lock);
        m_payload += static_cast<std::size_t>(length);
        m_changed.notify_all();
    }
    bool WaitUp()
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_up; });
    }
    bool WaitPayload(std::size_t total)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::minutes(5), [&] { return m_payload >= total; });
    }
    void ResetPayload()
    {
        std::lock_guard lock(m_lock);
        m_payload = 0;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_up = false;
    std::size_t m_payload = 0;
};

std::vector<std::vector<std::uint8_t>> Messages()
{
    std::vector<std::vector<std::uint8_t>> messages;
    for (std::size_t offset = 0; offset < kTransfer; offset += kMessage) {
        std::vector<std::uint8_t> message(std::min(kMessage, kTransfer - offset));
        message[0] = kType;
        message[2] = static_cast<std::uint8_t>(message.size() - 3);
        for (std::size_t i = 3; i < message.size(); ++i)
            message[i] = static_cast<std::uint8_t>(offset + i);
        messages.push_back(std::move(message));
    }
    return messages;
}

// Opens the link between the two endpoints over the cable's ends (COM7 and COM8); false, with
// the reason given to the benchmark, when it cannot.
bool OpenLink(benchmark::State& state, test_util::NullModem& cable, Endpoint& first, Endpoint& second)
{
    if (!cable.IsValid() || !serial_test::MapComPort(7, cable.SlavePath(0)) || !serial_test::MapComPort(8, cable.SlavePath(1))) {
        state.SkipWithError("no pseudo-terminals");
        return false;
    }
    if (first.Connect(22, nullptr, 0, "7 8 0 0 115200") != STRAND_OK ||
        second.Connect(22, nullptr, 0, "8 8 0 0 115200") != STRAND_OK || !first.WaitUp() || !second.WaitUp()) {
        state.SkipWithError("the link did not open");
        return false;
    }
    return true;
}

void BM_ZormTransferOverPseudoTerminals(benchmark::State& state)
{
    test_util::NullModem cable;
    Endpoint sender, receiver;
    if (!OpenLink(state, cable, sender, receiver))
        return;
    const auto messages = Messages();
    std::uint64_t forward = 0, backward = 0;
    for (auto _ : state) {
        receiver.ResetPayload();
        const std::uint64_t forwardBefore = cable.Carried(0), backwardBefore = cable.Carried(1);
        for (const auto& message : messages)
            if (sender.Write(message.data(), static_cast<std::int32_t>(message.size())) != STRAND_OK) {
                state.SkipWithError("a message was refused");
                return;
            }
        if (!receiver.WaitPayload(kTransfer)) {
            state.SkipWithError("the transfer did not finish");
            return;
        }
        forward += cable.Carried(0) - forwardBefore;
        backward += cable.Carried(1) - backwardBefore;
    }
    const double payload = static_cast<double>(kTransfer) * static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(payload));
    state.counters["messages"] = static_cast<double>(messages.size());
    state.counters["payload_bit_rate"] = benchmark::Counter(payload * 8, benchmark::Counter::kIsRate);
    state.counters["payload_per_wire_byte"] = payload / static_cast<double>(forward);
    state.counters["payload_per_byte_both_ways"] = payload / static_cast<double>(forward + backward);
}
BENCHMARK(BM_ZormTransferOverPseudoTerminals)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The same link over a line paced at 11,520 bytes/s each way (115,200 bit/s of 10 bits a
// character): 500 messages of 191 bytes one way. The limit of the payload is the line's rate less
// the protocol's own bytes, 11,520 x 191 / 196 bytes/s; the link threads' processor time is
// given as the share of a core each took over the transfer.
constexpr std::int64_t kLineBytesPerSecond = 11520;
constexpr std::size_t kPacedMessages = 500;

void BM_ZormOverAPacedLine(benchmark::State& state)
{
    test_util::NullModem cable(kLineBytesPerSecond);
    Endpoint sender, receiver;
    if (!OpenLink(state, cable, sender, receiver))
        return;
    std::vector<std::uint8_t> message(kMessage);
    message[0] = kType;
    message[2] = static_cast<std::uint8_t>(kMessage - 3);
    const double limit = static_cast<double>(kLineBytesPerSecond) * kMessage / (kMessage + 5);
    double seconds = 0;
    const test_util::ThreadShares shares({{"sender_link_thread_cores", sender.GetCommLinkThreadId()},
                                          {"receiver_link_thread_cores", receiver.GetCommLinkThreadId()}});
    for (auto _ : state) {
        receiver.ResetPayload();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < kPacedMessages; ++i)
            if (sender.Write(message.data(), static_cast<std::int32_t>(message.size())) != STRAND_OK) {
                state.SkipWithError("a message was refused");
                return;
            }
        if (!receiver.WaitPayload(kPacedMessages * kMessage)) {
            state.SkipWithError("the transfer did not finish");
            return;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double payload = static_cast<double>(kPacedMessages * kMessage) * static_cast<double>(state.iterations());
    state.counters["payload_bytes_per_s"] = payload / seconds;
    state.counters["share_of_limit"] = payload / seconds / limit;
    for (const auto& [name, share] : shares.Shares())
        state.counters[name] = share;
}
BENCHMARK(BM_ZormOverAPacedLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The open link with nothing to send for ten seconds, as the database manager's link stands while
// nobody works: the share of a core each thread takes for the keep-alives alone, and how many
// times a second each comm-link thread wakes.
void BM_ZormIdleLink(benchmark::State& state)
{
    test_util::NullModem cable(kLineBytesPerSecond);
    Endpoint a, b;
    if (!OpenLink(state, cable, a, b))
        return;
    const test_util::ThreadShares shares({{"a_link_cores", a.GetCommLinkThreadId()},
                                          {"b_link_cores", b.GetCommLinkThreadId()},
                                          {"a_session_cores", a.GetSessionThreadId()},
                                          {"b_session_cores", b.GetSessionThreadId()}});
    const test_util::ThreadWakeUps wakes({{"a_link_wakes_per_s", a.GetCommLinkThreadId()},
                                          {"b_link_wakes_per_s", b.GetCommLinkThreadId()}});
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::seconds(10));
    for (const auto& [name, share] : shares.Shares())
        state.counters[name] = share;
    for (const auto& [name, rate] : wakes.PerSecond())
        state.counters[name] = rate;
}
BENCHMARK(BM_ZormIdleLink)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
