// The database manager's link over a null-modem pair of pseudo-terminals: 454,092 bytes of
// messages of 191 bytes (the last one shorter) from one endpoint to the other, each frame
// acknowledged before the next goes. A pseudo-terminal does not pace the line at 115200 bit/s, so
// the time measures the protocol and the endpoints, not the line; the wire counters give the
// protocol's own overhead.
#include "../tests/com_port.h"
#include "communication/strand.h"
#include "testing/pseudo_terminal.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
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

void BM_ZormTransferOverPseudoTerminals(benchmark::State& state)
{
    test_util::NullModem cable;
    if (!cable.IsValid() || !serial_test::MapComPort(7, cable.SlavePath(0)) || !serial_test::MapComPort(8, cable.SlavePath(1))) {
        state.SkipWithError("no pseudo-terminals");
        return;
    }
    Endpoint sender, receiver;
    if (sender.Connect(22, nullptr, 0, "7 8 0 0 115200") != STRAND_OK ||
        receiver.Connect(22, nullptr, 0, "8 8 0 0 115200") != STRAND_OK || !sender.WaitUp() || !receiver.WaitUp()) {
        state.SkipWithError("the link did not open");
        return;
    }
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

}  // namespace
