// Received channel and trunked-radio status messages per second, from the link's frame through the
// dispatcher into the records, with services that only count what they are asked.
#include "console/link/csl_strand.h"
#include "console/messages/dispatcher.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "platform/message_target.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stands in for the console's shell: requests for timers and redraws only raise one counter, so
// drawing costs stay out of the measurement.
class CountingShell : public ConsoleShellService {
public:
    platform::MessageTarget* MainWindow() override { return &window; }
    bool SetTimer(unsigned, unsigned) override { return ++calls, true; }
    void KillTimer(unsigned) override { ++calls; }
    void UpdatePageObjects(int, int, int, int) override { ++calls; }
    void UpdateChannelObjects(int) override { ++calls; }
    void UpdatePaneTabIcons() override { ++calls; }

    platform::QueueMessageTarget window;
    long calls = 0;
};

// Builds a frame of code, payload length and payload, so code 25 with {3, 5, 5} becomes 25, 3, 3,
// 5, 5. The length is a single byte, which limits a payload to 255 bytes.
Bytes Frame(std::uint8_t code, const Bytes& payload)
{
    Bytes frame;
    frame.reserve(payload.size() + 2);
    frame.push_back(code);
    frame.push_back(static_cast<std::uint8_t>(payload.size()));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

void Deliver(CslStrand& link, const Bytes& frame)
{
    // Each delivery gets a buffer of its own, which is not freed here but left to the link; the
    // allocation and copy are part of the measured time.
    auto* buffer = new std::uint8_t[frame.size()];
    std::memcpy(buffer, frame.data(), frame.size());
    link.OnReceivedFrame(static_cast<std::int32_t>(frame.size()), buffer);
}

void BM_ChannelStatusMessages(benchmark::State& state)
{
    CountingShell shell;
    ConsoleServices::SetShell(&shell);
    CMiscVariables::ResetAll();
    LoadConsoleStrings();
    SysResDb_G.BuildDefaultRecords();
    InstallMessageDispatcher();
    CslStrand link;

    // 64 tone channels and 64 trunked ones, all defined, the configuration loaded.
    for (std::uint8_t channel = 0; channel < 128; ++channel) {
        if (channel < 64) {
            Bytes configuration(30, 0);
            configuration[1] = channel;
            configuration[5] = 1;  // one site
            configuration[6] = 1;  // enabled
            configuration[13] = 8;  // frequencies
            Deliver(link, Frame(25, configuration));
        } else {
            Deliver(link, Frame(89, {0, 8, channel, 0, 0, 1, 0x01, 4, 1}));
        }
        auto* record = static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
        record->m_accessible = 1;
        record->CurrentInterface().m_interfaceReady = 1;
        record->CurrentInterface().m_radioLinkState = 1;
    }
    CMiscVariables::m_iConfigPhase = 3;

    // Six messages for each of 64 rounds make 384: four for a tone channel and two for the trunked
    // channel 64 above it. They are built before the loop, so that assembling them is not timed.
    std::vector<Bytes> mix;
    for (std::uint8_t channel = 0; channel < 64; ++channel) {
        mix.push_back(Frame(25, {2, channel, 1, 0, 0, 1, 0, 0, 0}));
        mix.push_back(Frame(25, {3, channel, static_cast<std::uint8_t>(channel % 8)}));
        mix.push_back(Frame(25, {11, channel, 2, 20, 1, 32, 3}));
        mix.push_back(Frame(25, {16, channel, static_cast<std::uint8_t>(channel % 16)}));
        const std::uint8_t trunked = static_cast<std::uint8_t>(64 + channel);
        mix.push_back(Frame(89, {0, 0, trunked, 0, 0, static_cast<std::uint8_t>(1 + channel % 4), 0}));
        mix.push_back(Frame(89, {0, 3, trunked, 0, 0, static_cast<std::uint8_t>(channel % 2)}));
    }

    std::size_t next = 0;
    for (auto _ : state) {
        Deliver(link, mix[next]);
        // Past the last frame, index 383, the mix starts over, so later passes repeat values the
        // records have already received.
        next = next + 1 == mix.size() ? 0 : next + 1;
    }
    // One iteration delivers one message, so the items per second reported are messages per
    // second.
    state.SetItemsProcessed(state.iterations());
    benchmark::DoNotOptimize(shell.calls);

    // The dispatcher, records and services are global and outlive this function. They are reset
    // here while the shell, a local object that the services point to, still exists.
    SetMsgDispatcher(nullptr);
    SysResDb_G.RemoveAllRecords();
    ConsoleServices::Clear();
}
BENCHMARK(BM_ChannelStatusMessages);

}  // namespace
