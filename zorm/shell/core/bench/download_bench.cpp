// The system database download end to end over a serial line paced at 11,520 bytes/s each way
// (115,200 bit/s of 10 bits a character): the request, the check value, the size, the 2,583 chunks
// of a schema 7 image (475,220 bytes) with a poll after every 16, the end, the load and the
// comparison. The floor is the image over the line's rate, 41.25 s. The download is stop and
// wait: each chunk is a 192-byte frame carrying 184 image bytes, and the next goes only after its
// 4-byte acknowledgement came back, so the line carries at most 11,520 x 184 / 196 = 10,815 image
// bytes/s (43.9 s). The goal is 90 % of that (48.8 s at most). The link threads' processor time is
// given as the share of a core each took.
#include "testing/bench_needs_root.h"
#include "testing/eventually.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/thread_cpu.h"
#include "zorm/dbase/buffer.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

// Why the benchmark runs as root.
constexpr const char* kAsRoot =
    "it names the link's serial device in its own machine-wide registry store, which the link believes only when root owns it";

constexpr std::int64_t kLineBytesPerSecond = 11520;
constexpr std::uint32_t kSchema = 7;
constexpr double kChunkFrameBytes = 192;
constexpr double kAckBytes = 4;
constexpr double kGoalShare = 0.9;

std::vector<std::uint8_t> Schema7Image()
{
    Dbase dbase;
    dbase.m_CslsAr[0].m_strName = "Peer";
    Buffer buffer;
    buffer.SetDbSchema(kSchema);
    buffer.StoreDbase(dbase);
    return buffer.Image();
}

// The program's end: the document, the recording main frame and the settings in a folder of the
// benchmark's own, and the link to the scripted central processor behind the paced cable.
class PacedDownload {
public:
    PacedDownload() : m_peer(kLineBytesPerSecond)
    {
        zorm_folders_detail::reset();
        g_pConfigParser = &m_settings;
        sZORMSettings = ZORMSettings{};
        sZORMSettings.updateBios = false;
        CommMsg::SetLink(&m_comm);
        m_doc.OnNewDocument();
        m_frame.State().m_bLinkUp = true;
        m_doc.m_versioning.m_bCompatible = 1;
        m_doc.m_nSysSchema = static_cast<int>(kSchema);
    }
    ~PacedDownload()
    {
        m_comm.Shutdown();
        CommMsg::SetLink(nullptr);
        g_pConfigParser = nullptr;
        zorm_folders_detail::reset();
    }

    // The link up; false when the pseudo-terminals or the connection are not there.
    bool Connect()
    {
        if (!m_peer.IsValid() || !m_peer.MapCom1())
            return false;
        ConnectLinkWhenDue(m_comm);
        return PumpUntil([&] { return m_connected; }, std::chrono::seconds(20));
    }

    // One download of the image as the system database taken as the application database.
    bool Download(const std::vector<std::uint8_t>& image)
    {
        m_peer.ServeImage(image);
        m_doc.OnNewDocument();
        m_doc.m_nRequestPurpose = kPurposeSynchronise;
        RequestDownload();
        return PumpUntil([&] { return m_doc.GetTitle() == kSystemDbaseTitle; }, std::chrono::minutes(3));
    }

    ZurPeer& Peer() { return m_peer; }
    Comm& Link() { return m_comm; }

private:
    // Runs the main window's messages into their handlers, as the user-interface thread does,
    // until the condition holds.
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
    {
        return test_util::Eventually(
            [&] {
                while (auto message = m_frame.Window().Take(1)) {
                    if (message->id == WM_APP_COMM_CONNECT)
                        m_connected = true;
                    if (message->id == WM_APP_COMM_DATA)
                        OnCommData(message->wparam, message->lparam);
                    if (condition())
                        return true;
                }
                return condition();
            },
            limit);
    }

    test_util::ScratchFolder m_scratch{"download-bench"};
    test_util::ScopedEnv m_dataRoot{"ALLUSERSPROFILE", m_scratch.path().string()};
    ZORMSettingsParser m_settings{m_scratch / "ZORMSettings.INI", m_scratch / "ZORMStats.INI"};
    ZurPeer m_peer;
    RecordingFrame m_frame;
    CZORMWinDoc m_doc;
    Comm m_comm;
    bool m_connected = false;
};

void BM_DownloadOverAPacedLine(benchmark::State& state)
{
    test_util::ExitUnlessRoot(kAsRoot);
    const std::vector<std::uint8_t> image = Schema7Image();
    PacedDownload download;
    if (!download.Connect()) {
        state.SkipWithError("the link did not come up");
        return;
    }
    const test_util::ThreadShares shares({{"link_thread_cores", download.Link().GetCommLinkThreadId()},
                                          {"session_thread_cores", download.Link().GetSessionThreadId()}});
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!download.Download(image)) {
            state.SkipWithError("the download did not complete");
            return;
        }
        const double taken = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(taken);
        seconds += taken;
    }
    const double perIteration = seconds / static_cast<double>(state.iterations());
    const double bytes = static_cast<double>(image.size());
    const double floor = bytes / static_cast<double>(kLineBytesPerSecond);
    const double capacity =
        static_cast<double>(kLineBytesPerSecond) * ZurPeer::kChunkBytes / (kChunkFrameBytes + kAckBytes);
    state.counters["image_bytes"] = bytes;
    state.counters["chunks"] =
        static_cast<double>(download.Peer().ChunksSent()) / static_cast<double>(state.iterations());
    state.counters["image_bytes_per_s"] = bytes / perIteration;
    state.counters["floor_s"] = floor;
    state.counters["stop_and_wait_s"] = bytes / capacity;
    state.counters["goal_s"] = bytes / capacity / kGoalShare;
    state.counters["share_of_line"] = floor / perIteration;
    state.counters["share_of_stop_and_wait"] = bytes / capacity / perIteration;
    for (const auto& [name, share] : shares.Shares())
        state.counters[name] = share;
}
BENCHMARK(BM_DownloadOverAPacedLine)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The link up with nothing to carry for 30 s, as ZORMWin stands while nobody works: how many
// times a second the endpoint's session and comm-link threads wake (the keep-alives and their
// acknowledgements are all the link has to do).
void BM_LinkIdle(benchmark::State& state)
{
    test_util::ExitUnlessRoot(kAsRoot);
    PacedDownload link;
    if (!link.Connect()) {
        state.SkipWithError("the link did not come up");
        return;
    }
    const test_util::ThreadWakeUps wakes({{"link_wakes_per_s", link.Link().GetCommLinkThreadId()},
                                          {"session_wakes_per_s", link.Link().GetSessionThreadId()}});
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::seconds(30));
    for (const auto& [name, rate] : wakes.PerSecond())
        state.counters[name] = rate;
}
BENCHMARK(BM_LinkIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
