// The activity log window at its 1,000 entries under a flood of calls with caller reports: each
// call's start opens an entry (the oldest entry leaves), its caller report fills it in, the channel
// control tells the window its channel changed, its end closes the entry, and the event loop turns
// once. The time is the CPU the user-interface thread spends per call and report, in the default
// order (newest first) and sorted by Caller ID, with the detail area showing an entry of the
// reporting channel.
#include "console/callerid/act_log_list.h"
#include "console/callerid/act_log_wnd.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/caller_id_display.h"
#include "console/code/console_settings.h"
#include "console/messages/enable_disable_data.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kFirstChannel = 10;
constexpr int kChannels = 8;
constexpr int kFullLog = 1000;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "act_log_bench";
    static char* argv[] = {name, nullptr};
    static const bool offscreen = qputenv("QT_QPA_PLATFORM", "offscreen");
    (void)offscreen;
    static QApplication application(argc, argv);
    return application;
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

}  // namespace
