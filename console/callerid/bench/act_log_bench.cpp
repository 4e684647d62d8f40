// The activity log window under a flood of calls with caller reports. At its 1,000 entries: each
// call's start opens an entry (the oldest entry leaves), its caller report fills it in, the channel
// control tells the window its channel changed, its end closes the entry, and the event loop turns
// once; the time is the CPU the user-interface thread spends per call and report, in the default
// order (newest first) and sorted by Caller ID, with the detail area showing an entry of the
// reporting channel. And the same calls at the link's peak rate, one message at a time with the
// event loop running between them, the log docked in a main window on the screen: the CPU per
// message and the time to the screen.
#include "console/callerid/act_log_list.h"
#include "console/callerid/caller_id_db.h"
#include "console/callerid/act_log_wnd.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/caller_id_display.h"
#include "console/code/console_settings.h"
#include "console/messages/enable_disable_data.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_folders.h"
#include "console/testing/console_variables.h"
#include "ibpp/caller_id_recordset.h"
#include "support/data_management_tools.h"
#include "support/widgets/display_rate_repaints.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/scratch_folder.h"
#include "testing/thread_cpu.h"

#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QMainWindow>
#include <QStyledItemDelegate>
#include <QTimer>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kFirstChannel = 10;
constexpr int kChannels = 8;
constexpr int kFullLog = 1000;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "act_log_bench";
    static char* argv[] = {name, nullptr};
    // Off the screen unless a platform is named (xcb under a virtual X server, for comparison).
    static const bool offscreen = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    // It lives until the process ends: destroyed among the exit handlers, it would come after
    // Qt's own list of input devices that it takes its pointer device out of, and crash.
    static auto* application = new QApplication(argc, argv);
    return *application;
}

// The console's state the window reads: eight channels on a page, all enabled at this console.
class Console {
public:
    Console()
    {
        Application();
        ResetConsoleVariables();
        LoadConsoleStrings();
        LoadCallerIdStrings();
        LoadCallerIdDisplayStrings();
        sConsoleSettings.SetSaveActLogToFile(false);
        SysResDb_G.BuildDefaultRecords();
        for (int channel = kFirstChannel; channel < kFirstChannel + kChannels; ++channel) {
            auto* record = static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, channel));
            record->SetDefined(true);
            record->SetName("Channel " + std::to_string(channel));
            record->AddView();
        }
        CMiscVariables::m_iConsoleId = 3;
        pEnableDisableData_G = &m_enabled;
    }
    ~Console()
    {
        pEnableDisableData_G = nullptr;
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
    }

private:
    EnableDisableData m_enabled;
};

// A caller's report of unit `unit` on the channel, at the report's second of the day.
CallerIdDetectRecord Report(int channel, std::uint32_t unit)
{
    CallerIdDetectRecord record;
    record.channel = static_cast<std::uint8_t>(channel);
    std::memcpy(record.unitId.data(), &unit, sizeof unit);
    record.callType = 2;
    record.unitIdType = 1;
    return record;
}

ActivityLogTime TimeOf(long report)
{
    return {2026, 3, 14, static_cast<int>(report / 3600 % 24), static_cast<int>(report / 60 % 60),
            static_cast<int>(report % 60)};
}

void BM_CallerReportsOnAFullLog(benchmark::State& state)
{
    const Console console;
    CMiscVariables::m_wActLogTabs = 0xCF;
    auto window = std::make_unique<ActLogWnd>();
    if (!window->Create()) {
        state.SkipWithError("the window could not be made");
        return;
    }
    window->resize(500, 300);
    window->show();
    long report = 0;
    // A unit ID from a spread of callers, so that sorting by Caller ID moves rows about.
    const auto next = [&] {
        const int channel = kFirstChannel + static_cast<int>(report % kChannels);
        const auto unit = static_cast<std::uint32_t>((report * 7919) % 4093);
        bool stopped = false;
        window->OnCallDetect(channel, 1, TimeOf(2 * report), stopped);
        window->OnCallerIDDetect(Report(channel, unit), TimeOf(2 * report));
        window->OnChannelChanged(channel);
        window->OnCallDetect(channel, 0, TimeOf(2 * report + 1), stopped);
        QCoreApplication::sendPostedEvents();
        ++report;
    };
    while (window->List(act_log::kAllCalls)->GetItemCount() < kFullLog)
        next();
    if (state.range(0) != 0) {
        // Sorted by Caller ID (the header clicked once: descending).
        QtMessageTarget::PostTo(window.get(), WM_USER_ACTLOG_LIST, ActLogWnd::kFirstListId,
                                ActLogCustomListCtrl::kSortNotice + static_cast<int>(act_log::kCallerIdColumn));
        QCoreApplication::sendPostedEvents();
    }
    // The operator picks the newest entry: the detail area follows its channel.
    window->GetCurrentList()->SelectRow(0);
    window->RefreshDetail();
    for (auto _ : state)
        next();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) != 0 ? "sorted by Caller ID" : "newest first");
}
BENCHMARK(BM_CallerReportsOnAFullLog)->ArgName("by_caller_id")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- A flood at the link's peak rate, as the console lives it

constexpr double kPeakMessagesPerSecond = 129.5;
constexpr int kFloodMessages = 1300;  // ten seconds of the peak
constexpr int kDirectoryEntries = 12000;

// A local caller-ID directory of kDirectoryEntries entries, which every caller report asks.
class LocalDirectory {
public:
    LocalDirectory()
    {
        std::filesystem::create_directories(m_root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        std::filesystem::create_directories(m_root.path() / "Kestrova/QVS 9700/Backup");
        sConsoleSettings.SetCallerIdDatabaseType(ConsoleSettings::kCallerIdDatabaseLocal);
        sConsoleSettings.SetLocalFileName("callers.xml");
        std::vector<CallerIDRecord> entries;
        for (int n = 0; n < kDirectoryEntries; ++n)
            entries.push_back(Entry(n));
        WriteCallerIdRecordset(GetConsoleDataFolder(5) + "/callers.xml", entries, CallerIdColumns::withRecordId);
        m_directory = std::make_unique<CallerIDDB>();
        m_directory->Open();
    }
    // The alias of the caller's unit, as the report's handler asks for it.
    bool Ask(std::uint32_t unit)
    {
        CallerIDRecord query = Entry(static_cast<int>(unit % kDirectoryEntries));
        query.alias.clear();
        return m_directory->IsAvailable() && m_directory->FindAlias(query) == 1;
    }

private:
    static CallerIDRecord Entry(int n)
    {
        char id[16];
        std::snprintf(id, sizeof id, "%05X", n * 7);
        return CallerIDRecord{"Unit " + std::to_string(n), "Mobile", id, CallerIDRecord::kAnyChannel, n + 1};
    }

    test_util::ScratchFolder m_root{"qvs-act-log-flood"};
    ScopedConsoleFolders m_folders{m_root.path()};
    std::unique_ptr<CallerIDDB> m_directory;
};

// The main window the log is docked in, as in the console; it says when it has painted.
class Host : public QMainWindow {
public:
    std::function<void()> painted;

protected:
    bool event(QEvent* event) override
    {
        const bool done = QMainWindow::event(event);
        if (event->type() == QEvent::UpdateRequest && painted)
            painted();
        return done;
    }
};

// Whether a widget has been painted since it was last asked.
class PaintSeen : public QObject {
public:
    explicit PaintSeen(QWidget& widget) { widget.installEventFilter(this); }
    bool Take() { return std::exchange(m_seen, false); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_seen = m_seen || event->type() == QEvent::Paint;
        return false;
    }

private:
    bool m_seen = false;
};

double ProcessCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The activity log docked in a main window on the screen, its All Calls list in view and full,
// takes calls on the page's eight channels at the link's peak rate: each call's start, its
// caller's report (which asks the local directory for the caller's alias) and its end are one
// message each, handled as the messages come, with the event loop running between them as it does
// in the console. Reported: the user-interface thread's time per message, its share of a core and
// the whole process's, and the time from a report's arrival to the end of the repaint that shows
// its row (median and worst). The yardstick (as_before 1) is the log as it was drawn before: every
// change repainted on the next turn of the event loop, and each cell's text laid out anew by
// Qt's item drawing. With `handled` false the messages come and go unhandled: what the event loop
// alone costs at that rate, under every other figure.
void Flood(benchmark::State& state, bool asBefore, bool handled)
{
    const Console console;
    LocalDirectory directory;
    CMiscVariables::m_wActLogTabs = 0xCF;
    Host host;
    // The console's frame repaints itself and its floating panes so.
    const DisplayRateRepaints repaints([&host, asBefore](const QWidget& shown) { return !asBefore && &shown == &host; });
    auto* dock = new QDockWidget("Activity Log Window", &host);
    auto* window = new ActLogWnd;
    if (!window->Create()) {
        state.SkipWithError("the window could not be made");
        return;
    }
    dock->setWidget(window);
    host.setCentralWidget(new QWidget);
    host.addDockWidget(Qt::TopDockWidgetArea, dock);
    host.resize(1280, 900);
    host.show();
    ActLogCustomListCtrl* list = window->List(act_log::kAllCalls);
    if (asBefore)
        list->setItemDelegate(new QStyledItemDelegate(list));
    long message = 0;
    const auto handle = [&] {
        const long call = message / 3;
        const int channel = kFirstChannel + static_cast<int>(call % kChannels);
        const auto unit = static_cast<std::uint32_t>((call * 7919) % 4093);
        bool stopped = false;
        switch (message % 3) {
        case 0:
            window->OnCallDetect(channel, 1, TimeOf(2 * call), stopped);
            break;
        case 1:
            benchmark::DoNotOptimize(directory.Ask(unit));
            window->OnCallerIDDetect(Report(channel, unit), TimeOf(2 * call));
            window->OnChannelChanged(channel);
            break;
        default:
            window->OnCallDetect(channel, 0, TimeOf(2 * call + 1), stopped);
        }
        ++message;
    };
    while (list->GetItemCount() < kFullLog) {
        handle();
        QCoreApplication::processEvents();
    }
    window->GetCurrentList()->SelectRow(0);
    window->RefreshDetail();
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();

    using Clock = std::chrono::steady_clock;
    PaintSeen listPainted(*list->viewport());
    std::vector<Clock::time_point> waiting;  // reports not yet shown
    std::vector<double> latencies;
    host.painted = [&] {
        if (!listPainted.Take())
            return;
        const Clock::time_point now = Clock::now();
        for (const Clock::time_point arrived : waiting)
            latencies.push_back(std::chrono::duration<double, std::milli>(now - arrived).count());
        waiting.clear();
    };
    double uiSeconds = 0;
    double processSeconds = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        const double ui = test_util::CurrentThreadCpuSeconds();
        const double process = ProcessCpuSeconds();
        const Clock::time_point start = Clock::now();
        // One event loop turns all through the flood, and each message is handled when its time
        // comes round in it, as a frame from the link is in the console: no loop is entered and
        // left for each message.
        QEventLoop loop;
        QTimer due;
        due.setSingleShot(true);
        due.setTimerType(Qt::PreciseTimer);
        int sent = 0;
        const auto next = [&] {
            const auto at = start + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(sent / kPeakMessagesPerSecond));
            due.start(static_cast<int>(std::max<std::int64_t>(
                0, std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count())));
        };
        QObject::connect(&due, &QTimer::timeout, &loop, [&] {
            if (sent == kFloodMessages) {
                loop.quit();
                return;
            }
            if (message % 3 == 1)
                waiting.push_back(Clock::now());
            if (handled)
                handle();
            else
                ++message;
            if (++sent < kFloodMessages)
                next();
            else
                due.start(100);  // the last changes reach the screen
        });
        next();
        loop.exec();
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        uiSeconds += test_util::CurrentThreadCpuSeconds() - ui;
        processSeconds += ProcessCpuSeconds() - process;
    }
    const double messages = static_cast<double>(state.iterations()) * kFloodMessages;
    std::sort(latencies.begin(), latencies.end());
    state.counters["ui_us_per_message"] = uiSeconds / messages * 1e6;
    state.counters["ui_core_share"] = uiSeconds / wallSeconds;
    state.counters["process_core_share"] = processSeconds / wallSeconds;
    state.counters["shown_median_ms"] = latencies.empty() ? -1 : latencies[latencies.size() / 2];
    state.counters["shown_worst_ms"] = latencies.empty() ? -1 : latencies.back();
    if (handled)
        state.SetLabel(std::to_string(latencies.size()) + " reports shown" + (asBefore ? ", drawn as before" : ""));
    else
        state.SetLabel("nothing handled");
}
void BM_FloodAtThePeakRateWithTheLogShown(benchmark::State& state)
{
    Flood(state, state.range(0) != 0, true);
}
BENCHMARK(BM_FloodAtThePeakRateWithTheLogShown)->ArgName("as_before")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EventLoopAloneAtThePeakRate(benchmark::State& state)
{
    Flood(state, false, false);
}
BENCHMARK(BM_EventLoopAloneAtThePeakRate)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
