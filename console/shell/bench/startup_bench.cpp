// The console program's start to its login dialog, against a bare Qt main window (with a menu and
// a status bar) started the same way: each run executes the real program as a new process, with
// every service it installs, and ends when the program's login dialog (the bare program's main
// window) first paints; a plugin that Qt loads into the program on the benchmark's request ends it
// there. Each run reports its wall time, processor time and the process's peak resident memory; the
// console's benchmark also measures the bare window in the same run and reports the ratios.
#include "testing/scratch_folder.h"

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRuns = 12;

// The data folders, registry store and run-time folder of the runs, with the user who runs the
// benchmark in both role groups (as root: the machine-wide store counts only when root owns it).
class Folders {
public:
    Folders()
    {
        const std::string data = m_root / "data";
        for (const char* folder : {"Config/Dispatch_Console", "Backup", "Emf/Dispatch_Console"})
            std::filesystem::create_directories(data + "/Kestrova/QVS 9700/" + folder);
        std::filesystem::create_directories(m_root / "registry");
        std::filesystem::create_directories(m_root / "run");
        std::filesystem::permissions(m_root / "run", std::filesystem::perms::owner_all);
        const group* own = ::getgrgid(::getegid());
        const std::string name = own ? own->gr_name : "";
        std::ofstream(m_root / "registry/HKLM.ini")
            << "[Software\\VRN\\QVS9700]\nSupervisorsGroup=" << name << "\nOperatorsGroup=" << name << "\n";
        // Believed only when nobody but its owner, root, may change it.
        ::chmod((m_root / "registry/HKLM.ini").c_str(), 0644);
        ::setenv("ALLUSERSPROFILE", data.c_str(), 1);
        ::setenv("QVS_REGISTRY_ROOT", (m_root / "registry").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (m_root / "run").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("QT_PLUGIN_PATH", QVS_BENCH_PLUGIN_DIR, 1);
        ::setenv("QT_QPA_GENERIC_PLUGINS", "qvsendatwindow", 1);
    }

private:
    test_util::ScratchFolder m_root{"qvs-startup-bench"};
};

struct Run {
    double seconds = 0;
    double cpuSeconds = 0;  // user and system time of all its threads: what a busy machine changes least
    long peakKiB = 0;
    bool ended = false;  // the program reached its window and ended there
};

// One start of the program, to the first paint of a window of the class.
Run StartOnce(const std::vector<std::string>& command, const char* windowClass)
{
    static Folders folders;
    ::setenv("QVS_END_AT_WINDOW", windowClass, 1);
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(60);  // a program held up (by a box no one closes) ends and the run is an error
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

const std::vector<std::string> kConsole{QVS9700_PROGRAM, "-simulator"};
const std::vector<std::string> kBare{QVS_BARE_WINDOW_PROGRAM};

// Runs the program's starts as the benchmark's iterations, each timed by hand; the medians and
// peaks go into the counters.
void RunStarts(benchmark::State& state, const std::vector<std::string>& command, const char* windowClass,
               std::vector<double>& seconds, std::vector<double>& peaks)
{
    for (auto _ : state) {
        const Run run = StartOnce(command, windowClass);
        if (!run.ended) {
            state.SkipWithError("the program did not reach its window");
            return;
        }
        state.SetIterationTime(run.seconds);
        seconds.push_back(run.seconds);
        peaks.push_back(static_cast<double>(run.peakKiB));
    }
}

// The console and the bare window started in turn, kRuns times each: medians of time and peak
// memory of both, and the console's over the bare window's.
void BM_ConsoleToLoginDialogAgainstBareWindow(benchmark::State& state)
{
    std::vector<double> console, consolePeak, consoleCpu, bare, barePeak, bareCpu;
    for (auto _ : state) {
        for (int i = 0; i < kRuns; ++i) {
            const Run first = StartOnce(kBare, "QMainWindow");
            const Run second = StartOnce(kConsole, "LoginDialog");
            if (!first.ended || !second.ended) {
                state.SkipWithError(first.ended ? "the console did not reach its login dialog"
                                                : "the bare window did not show");
                return;
            }
            bare.push_back(first.seconds);
            barePeak.push_back(static_cast<double>(first.peakKiB));
            bareCpu.push_back(first.cpuSeconds);
            consoleCpu.push_back(second.cpuSeconds);
            console.push_back(second.seconds);
            consolePeak.push_back(static_cast<double>(second.peakKiB));
        }
        state.SetIterationTime(Median(console));
    }
    state.counters["console_ms"] = Median(console) * 1000;
    state.counters["bare_ms"] = Median(bare) * 1000;
    state.counters["time_ratio"] = Median(console) / Median(bare);
    state.counters["console_cpu_ms"] = Median(consoleCpu) * 1000;
    state.counters["bare_cpu_ms"] = Median(bareCpu) * 1000;
    state.counters["cpu_ratio"] = Median(consoleCpu) / Median(bareCpu);
    state.counters["console_peak_MiB"] = Median(consolePeak) / 1024;
    state.counters["bare_peak_MiB"] = Median(barePeak) / 1024;
    state.counters["peak_ratio"] = Median(consolePeak) / Median(barePeak);
    state.SetLabel("medians of " + std::to_string(kRuns) + " starts each");
}
BENCHMARK(BM_ConsoleToLoginDialogAgainstBareWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Each alone, as repetitions: the spread of the starts.
void BM_ConsoleToLoginDialog(benchmark::State& state)
{
    std::vector<double> seconds, peaks;
    RunStarts(state, kConsole, "LoginDialog", seconds, peaks);
    state.counters["peak_MiB"] = Median(peaks) / 1024;
}
BENCHMARK(BM_ConsoleToLoginDialog)->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond);

void BM_BareMainWindow(benchmark::State& state)
{
    std::vector<double> seconds, peaks;
    RunStarts(state, kBare, "QMainWindow", seconds, peaks);
    state.counters["peak_MiB"] = Median(peaks) / 1024;
}
BENCHMARK(BM_BareMainWindow)->UseManualTime()->Iterations(1)->Repetitions(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace
