// The console program's start to its login dialog, against a bare main window program started
// alike: each run is a child process that ends when its first window shows; the wall time of the
// run and the child's peak resident memory are reported.
#include "console/shell/console_app.h"
#include "console/shell/main_frame.h"
#include "testing/scratch_folder.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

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
    }

private:
    test_util::ScratchFolder m_root{"qvs-startup-bench"};
};

// Ends the process when the window first shows.
class EndAtShow : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            std::_Exit(0);
        return false;
    }
};

[[noreturn]] void RunConsole()
{
    int argc = 2;
    char name[] = "QVS9700";
    char simulator[] = "-simulator";
    char* argv[] = {name, simulator, nullptr};
    QApplication application(argc, argv);
    CMainFrame::SetLoginShownHook([] { std::_Exit(0); });
    RunConsoleProgram(application);
    std::_Exit(1);
}

[[noreturn]] void RunBareWindow()
{
    int argc = 1;
    char name[] = "bare";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QMainWindow window;
    EndAtShow filter;
    window.installEventFilter(&filter);
    window.show();
    application.exec();
    std::_Exit(1);
}

void RunChild(benchmark::State& state, void (*child)())
{
    static Folders folders;
    long peakKiB = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(60);  // a child held up (by a box no one closes) ends and the run is an error
            child();
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the child did not reach its first window");
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
    }
    state.counters["peak_KiB"] = static_cast<double>(peakKiB);
}

void BM_ConsoleToLoginDialog(benchmark::State& state)
{
    RunChild(state, RunConsole);
}

void BM_BareMainWindow(benchmark::State& state)
{
    RunChild(state, RunBareWindow);
}

BENCHMARK(BM_ConsoleToLoginDialog)->UseManualTime()->Iterations(1)->Repetitions(12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareMainWindow)->UseManualTime()->Iterations(1)->Repetitions(12)->Unit(benchmark::kMillisecond);

}  // namespace
