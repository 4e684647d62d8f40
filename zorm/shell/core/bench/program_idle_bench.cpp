// ZORMWin at rest, the program itself as a user starts it: linked to the central processor (played
// in this process over a pseudo-terminal that stands for COM1) with nothing to do, and with its
// serial device missing. Reported over the spell: how many times a second the program's threads
// woke up (voluntary and involuntary context switches), the whole process and each thread's share:
// the main (user-interface) thread, the link's session and comm-link threads, and all others.
//
// The program runs on Qt's offscreen platform unless the environment names a display (run the
// benchmark under Xvfb to count what a window system adds).
#include "support/registry.h"
#include "testing/bench_needs_root.h"
#include "testing/eventually.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/thread_cpu.h"
#include "zorm/dbase/buffer.h"
#include "zorm/dbase/dbase.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/testing/zur_peer.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Why the benchmark runs as root.
constexpr const char* kAsRoot =
    "it names ZORMWin's serial device in its own machine-wide registry store, which the program believes only when root owns it";

constexpr auto kSettle = std::chrono::seconds(10);
constexpr auto kIdle = std::chrono::seconds(20);

std::vector<std::uint8_t> SystemImage()
{
    Dbase dbase;
    dbase.m_CslsAr[0].m_strName = "Peer";
    Buffer buffer;
    buffer.SetDbSchema(9);
    buffer.StoreDbase(dbase);
    return buffer.Image();
}

// The program started in a child process with its data folders in the benchmark's own folder;
// it is ended with SIGTERM when the object goes.
class StartedProgram {
public:
    StartedProgram()
    {
        zorm_folders_detail::reset();
        for (const int kind : {kReportsFolder, kLogsFolder, kStatisticsFolder, kMemoryFolder, kConfigFolder})
            fs::create_directories(GetDataFolder(kind));
        zorm_folders_detail::reset();
    }
    ~StartedProgram()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        if (!test_util::Eventually([&] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; },
                                   std::chrono::seconds(10))) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Start()
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
                ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execl(ZORMWIN_PROGRAM, "ZORMWin", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return m_pid > 0;
    }
    pid_t Pid() const { return m_pid; }
    bool Runs() const { return m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    test_util::ScratchFolder m_scratch{"zorm-idle-bench"};
    test_util::ScopedEnv m_dataRoot{"ALLUSERSPROFILE", m_scratch.path().string()};
    pid_t m_pid = -1;
};

// The thread's share of the count: the program's own main thread, the link's threads by their
// names, and the rest together.
std::string ShareOf(int tid, pid_t pid, const std::string& name)
{
    if (tid == pid)
        return "main_per_s";
    if (name == "strand-session")
        return "session_per_s";
    if (name == "strand-link")
        return "link_per_s";
    return "other_per_s";
}

// Counts the program's wake-ups over the idle spell into the benchmark's counters.
void CountWakeUps(benchmark::State& state, pid_t pid)
{
    const auto before = test_util::ProcessThreadSwitches(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(kIdle);
    const auto after = test_util::ProcessThreadSwitches(pid);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::map<std::string, double> shares = {
        {"main_per_s", 0}, {"session_per_s", 0}, {"link_per_s", 0}, {"other_per_s", 0}};
    double whole = 0;
    for (const auto& [tid, thread] : after) {
        const auto earlier = before.find(tid);
        const double woke = static_cast<double>(thread.switches - (earlier == before.end() ? 0 : earlier->second.switches));
        shares[ShareOf(tid, pid, thread.name)] += woke / seconds;
        whole += woke / seconds;
    }
    state.counters["wakeups_per_s"] = whole;
    for (const auto& [name, rate] : shares)
        state.counters[name] = rate;
    state.counters["threads"] = static_cast<double>(after.size());
}

// Linked: the link up, the central processor's version and readiness reported and its database
// served when the program asks for it; then nothing more happens.
void BM_ProgramLinkedAndIdle(benchmark::State& state)
{
    test_util::ExitUnlessRoot(kAsRoot);
    for (auto _ : state) {
        StartedProgram program;
        ZurPeer peer;
        if (!peer.IsValid() || !peer.MapCom1() || !program.Start()) {
            state.SkipWithError("the pseudo-terminal or the program could not be set up");
            return;
        }
        peer.ServeImage(SystemImage());
        const auto sent112 = [&] {
            for (const auto& frame : peer.Received({112}))
                if (frame.payload == std::vector<std::uint8_t>{2})
                    return true;
            return false;
        };
        if (!test_util::Eventually(sent112, std::chrono::seconds(60))) {
            state.SkipWithError("the link did not come up");
            return;
        }
        peer.SendVersionReport(9, true, true);
        peer.Send(111, {1});
        std::this_thread::sleep_for(kSettle);
        CountWakeUps(state, program.Pid());
        state.counters["chunks_served"] = peer.ChunksSent();
        if (!program.Runs())
            state.SkipWithError("the program ended");
    }
}
BENCHMARK(BM_ProgramLinkedAndIdle)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// The serial device of COM1 is not there: the program retries its connection.
void BM_ProgramWithItsSerialDeviceMissing(benchmark::State& state)
{
    test_util::ExitUnlessRoot(kAsRoot);
    for (auto _ : state) {
        StartedProgram program;
        const test_util::ScratchFolder devices("zorm-idle-bench-devices");
        if (!support::Registry::WriteString(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports",
                                            "COM1", devices / "ttyMissing") ||
            !program.Start()) {
            state.SkipWithError("the program could not be set up");
            return;
        }
        std::this_thread::sleep_for(kSettle + std::chrono::seconds(5));
        CountWakeUps(state, program.Pid());
        if (!program.Runs())
            state.SkipWithError("the program ended");
    }
}
BENCHMARK(BM_ProgramWithItsSerialDeviceMissing)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
