#include "zorm/diagnostics/core/statistics_windows.h"

#include "support/string_table.h"
#include "zorm/shell/core/frame_commands.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsToNoon = 43200;

bool LocalDate(std::int64_t time, std::tm& local)
{
    const auto seconds = static_cast<std::time_t>(time);
    return ::localtime_r(&seconds, &local) != nullptr;
}

// The 32-bit counters as the grid shows them: the same bits as a signed number.
int Signed(std::uint32_t value)
{
    return static_cast<int>(static_cast<std::int32_t>(value));
}

std::vector<int> ValuesOf(StatsColumns columns, const ChannelStats& s)
{
    if (columns == StatsColumns::OutgoingRadio)
        return {Signed(s.m_dwNumPttCalls), Signed(s.m_dwPttCallsTime), s.m_wAvgPttCallTime, s.m_wLongestPttCall};
    return {Signed(s.m_dwNumCalls), Signed(s.m_dwCallsTime), s.m_wAvgCallTime, s.m_wLongestCall};
}

std::vector<int> ValuesOf(StatsColumns columns, const LineStats& s)
{
    switch (columns) {
    case StatsColumns::OutgoingPhone:
        return {Signed(s.m_dwOutCalls), Signed(s.m_dwOutCallsTime), s.m_wAvgOutCallTime, s.m_wLongestOutCall};
    case StatsColumns::PhoneAnswering:
        return {Signed(s.m_dwAnsweredCalls + s.m_dwUnansweredCalls), Signed(s.m_dwUnansweredCalls), s.m_wAvgRingTime,
                s.m_wLongestRing};
    default:
        return {Signed(s.m_dwAnsweredCalls), Signed(s.m_dwIncCallsTime), s.m_wAvgIncCallTime, s.m_wLongestIncCall};
    }
}

std::vector<int> ValuesOf(StatsColumns columns, const DispatcherStats& s)
{
    switch (columns) {
    case StatsColumns::DispatcherOutgoing:
        return {Signed(s.m_dwPtts), Signed(s.m_dwPttTime), s.m_wAvgPttTime, s.m_wLongestPtt};
    case StatsColumns::DispatcherPhone:
        return {Signed(s.m_dwPhoneIcCalls), Signed(s.m_dwPhoneIcCallsTime), s.m_wAvgPhoneIcCall,
                s.m_wLongestPhoneIcCall};
    case StatsColumns::DispatcherCallDirector:
        return {Signed(s.m_dwCallDirCalls), Signed(s.m_dwCallDirTime), s.m_wAvgCallDirTime, s.m_wLongestCallDir};
    case StatsColumns::DispatcherBusy:
        return {Signed(s.m_dwBusyPeriod), Signed(s.m_dwPercentBusy)};
    default:
        return {Signed(s.m_dwSelIncCalls), Signed(s.m_dwSelIncCallsTime), s.m_wAvgSelIncCall, s.m_wLongestSelIncCall};
    }
}

template <class Stats>
std::vector<StatsGridRow> RowsOf(StatsColumns columns, const std::vector<Stats>& records)
{
    std::vector<StatsGridRow> rows;
    rows.reserve(records.size());
    for (const Stats& record : records)
        rows.push_back({record.m_strName, ValuesOf(columns, record)});
    return rows;
}

}  // namespace

void LoadStatisticsWindowStrings()
{
    StringTable::Program().Set({
        {kStatsPeriodCaptionId, "Statistics - Period Definition"},
        {kStatsCompleteId, "The statistics are complete."},
        {kStatsReadErrorId, "Error Reading File(s)"},
    });
}

StatsPeriodPick AfterStartPicked(StatsPeriodPick pick, std::int64_t now)
{
    if (pick.start > now)
        pick.start = now;
    if (pick.start > pick.end)
        pick.end = pick.start;
    return pick;
}

StatsPeriodPick AfterEndPicked(StatsPeriodPick pick, std::int64_t now)
{
    if (pick.end > now)
        pick.end = now;
    if (pick.end < pick.start)
        pick.end = pick.start;
    return pick;
}

std::int64_t LocalMidnightOf(std::int64_t time)
{
    std::tm local{};
    if (!LocalDate(time, local))
        return time;
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

bool SameLocalDate(std::int64_t a, std::int64_t b)
{
    std::tm first{};
    std::tm second{};
    if (!LocalDate(a, first) || !LocalDate(b, second))
        return false;
    return first.tm_year == second.tm_year && first.tm_mon == second.tm_mon && first.tm_mday == second.tm_mday;
}

std::string StatsLongDate(std::int64_t time)
{
    std::tm local{};
    if (!LocalDate(time, local))
        return {};
    // The names are the classic locale's, whatever locale the program runs in.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::put_time(&local, "%A, %B %d, %Y");
    return text.str();
}

std::string StatsFailedDay(std::int64_t start, std::uintptr_t day)
{
    const std::int64_t noon = start + static_cast<std::int64_t>(day) * kSecondsPerDay + kSecondsToNoon;
    std::tm local{};
    if (!LocalDate(noon, local))
        return {};
    char stamp[16] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d", &local);
    return stamp;
}

int StatsProgressUpperBound(std::int64_t start, std::int64_t end)
{
    return static_cast<std::uint16_t>((end - start) / kSecondsPerDay + 1);
}

const std::array<StatsDialogSpec, 10>& StatsDialogSpecs()
{
    static const std::array<StatsDialogSpec, 10> specs{{
        {"StatIncRadCallDlg", 338, 347, 234, "Statistics - Incoming Radio Calls", kCmdIncomingRadioCalls, 47,
         kStatsChannels, StatsColumns::IncomingRadio, {"Channel", "Calls", "Total", "Average", "Longest"}, {16}},
        {"StatOutRadCallDlg", 347, 347, 234, "Statistics - Outgoing Radio Calls", kCmdOutgoingRadioCalls, 40,
         kStatsChannels, StatsColumns::OutgoingRadio, {"Channel", "Calls", "Total", "Average", "Longest"}, {16}},
        {"StatIncPhoCallDlg", 339, 295, 234, "Statistics - Incoming Phone Calls", kCmdIncomingPhoneCalls, 37,
         kStatsLines, StatsColumns::IncomingPhone, {"Line", "Calls", "Total", "Average", "Longest"}, {8}},
        {"StatOutPhoCallDlg", 348, 297, 236, "Statistics - Outgoing Phone Calls", kCmdOutgoingPhoneCalls, 38,
         kStatsLines, StatsColumns::OutgoingPhone, {"Line", "Calls", "Total", "Average", "Longest"}, {8}},
        {"StatPhoCallAnsDlg", 345, 297, 236, "Statistics - Phone Calls Answering", kCmdPhoneCallsAnswering, 39,
         kStatsLines, StatsColumns::PhoneAnswering, {"Line", "Calls", "Unanswered", "Average", "Longest"}, {8}},
        {"StatDisIncCallDlg", 342, 299, 228, "Statistics - Dispatcher Incoming Calls", kCmdDispatcherIncomingCalls,
         34, kStatsDispatchers, StatsColumns::DispatcherIncoming, {"Console", "Calls", "Total", "Average", "Longest"},
         {8}},
        {"StatDisOutCallDlg", 341, 305, 228, "Statistics - Dispatcher Outgoing Calls", kCmdDispatcherOutgoingCalls,
         35, kStatsDispatchers, StatsColumns::DispatcherOutgoing, {"Console", "Calls", "Total", "Average", "Longest"},
         {8}},
        {"StatDisPhoCallDlg", 340, 299, 231, "Statistics - Dispatcher Phone Calls", kCmdDispatcherPhoneCalls, 36,
         kStatsDispatchers, StatsColumns::DispatcherPhone, {"Console", "Calls", "Total", "Average", "Longest"}, {8}},
        {"StatDisCallDirDlg", 343, 289, 234, "Statistics - Dispatcher Call Director", kCmdDispatcherCallDirector, 33,
         kStatsDispatchers, StatsColumns::DispatcherCallDirector,
         {"Console", "Calls", "Total", "Average", "Longest"}, {8}},
        {"StatDisBusyDlg", 344, 241, 231, "Statistics - Dispatcher Busy", kCmdDispatcherBusy, 32, kStatsDispatchers,
         StatsColumns::DispatcherBusy, {"Console", "Busy", "Percent (%)"}, {10, 7, 7}},
    }};
    return specs;
}

const StatsDialogSpec* StatsDialogSpecOf(int command)
{
    for (const StatsDialogSpec& spec : StatsDialogSpecs())
        if (spec.command == command)
            return &spec;
    return nullptr;
}

std::vector<StatsGridRow> StatsGridRows(const StatsDialogSpec& spec, const PeriodStats& result)
{
    if (result.kind != spec.kind)
        return {};
    switch (spec.kind) {
    case kStatsChannels:
        return RowsOf(spec.columns, result.channels);
    case kStatsLines:
        return RowsOf(spec.columns, result.lines);
    case kStatsDispatchers:
        return RowsOf(spec.columns, result.dispatchers);
    default:
        return {};
    }
}
