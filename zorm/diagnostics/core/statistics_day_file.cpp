// The statistics day files and the hourly cycle that adds the live counters into them.
#include "platform/clock.h"
#include "support/atomicfile.h"
#include "support/shared_file.h"
#include "support/syserrx.h"
#include "zorm/diagnostics/core/statistics_text.h"
#include "zorm/diagnostics/core/system_statistics.h"
#include "zorm/diagnostics/core/upload_timers.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The request for the next statistics period.
constexpr std::uint8_t kMsgNextStatsPeriod = 65;
// The tick comes once a minute, so an ended hour is noticed within about a minute of the change.
constexpr std::uint32_t kStatisticsTickMs = 60000;
constexpr std::time_t kSecondsPerDay = 86400;
// The TOTAL field of a row line, and the distance between two fields.
constexpr std::size_t kTotalOffset = 1 + kStatsRowNameWidth + 1;
// A field is a tab followed by its digits, so field n of a row stands at kTotalOffset + n *
// kFieldStep, with TOTAL as field 0.
constexpr std::size_t kFieldStep = 1 + kStatsFieldWidth;

// How a row of the day file takes a record: added, the larger kept, or recomputed from other
// rows of the same column (an average: a by b; a total: a + b; a busy percentage: a and b the
// busy and idle periods).
enum class Rule { Add, Max, Average, Total, Percent };
// a and b are row numbers within the same block, and they stay -1 for Add and Max, which need no
// other row.
struct Row {
    Rule rule;
    int a = -1;
    int b = -1;
};

// What UpdateBlock needs to know of a record type: its kind, one rule per row and the live values
// in row order. The order of rules and Values has to match the row names of that kind, and the
// Merge functions of the period reader use the same row numbers.
template <class Stats>
struct Block;

template <>
struct Block<ChannelStats> {
    static constexpr int kind = kStatsChannels;
    // Row 3 is row 1 divided by row 0, and row 7 is row 5 divided by row 4.
    static constexpr Row rules[kChannelRows] = {{Rule::Add}, {Rule::Add},          {Rule::Max}, {Rule::Average, 1, 0},
                                                {Rule::Add}, {Rule::Add},          {Rule::Max}, {Rule::Average, 5, 4}};
    // The zeros hold the places of the computed rows; UpdateBlock reads only the entries of Add
    // and Max rows.
    static std::vector<std::int64_t> Values(const ChannelStats& s)
    {
        return {s.m_dwNumCalls, s.m_dwCallsTime, s.m_wLongestCall, 0, s.m_dwNumPttCalls, s.m_dwPttCallsTime,
                s.m_wLongestPttCall, 0};
    }
};

template <>
struct Block<LineStats> {
    static constexpr int kind = kStatsLines;
    // Row 0 is the sum of rows 1 and 2, and row 12 divides row 10 by that sum, so totals have to
    // be worked out before averages.
    static constexpr Row rules[kLineRows] = {
        {Rule::Total, 1, 2}, {Rule::Add}, {Rule::Add},          {Rule::Add}, {Rule::Max}, {Rule::Average, 3, 1},
        {Rule::Add},         {Rule::Add}, {Rule::Max},          {Rule::Average, 7, 6},   {Rule::Add},
        {Rule::Max},         {Rule::Average, 10, 0}};
    static std::vector<std::int64_t> Values(const LineStats& s)
    {
        return {0,
                s.m_dwAnsweredCalls,
                s.m_dwUnansweredCalls,
                s.m_dwIncCallsTime,
                s.m_wLongestIncCall,
                0,
                s.m_dwOutCalls,
                s.m_dwOutCallsTime,
                s.m_wLongestOutCall,
                0,
                s.m_dwRingTime,
                s.m_wLongestRing,
                0};
    }
};

template <>
struct Block<DispatcherStats> {
    static constexpr int kind = kStatsDispatchers;
    // Four groups of count, time, longest and average, then the busy and idle periods and their
    // percentage: 45 busy and 15 idle give 45 * 100 / 60 = 75.
    static constexpr Row rules[kDispatcherRows] = {
        {Rule::Add}, {Rule::Add}, {Rule::Max}, {Rule::Average, 1, 0},   {Rule::Add},         {Rule::Add},
        {Rule::Max}, {Rule::Average, 5, 4},    {Rule::Add},            {Rule::Add},         {Rule::Max},
        {Rule::Average, 9, 8},    {Rule::Add}, {Rule::Add},            {Rule::Max},         {Rule::Average, 13, 12},
        {Rule::Add}, {Rule::Add}, {Rule::Percent, 16, 17}};
    static std::vector<std::int64_t> Values(const DispatcherStats& s)
    {
        return {s.m_dwPhoneIcCalls, s.m_dwPhoneIcCallsTime, s.m_wLongestPhoneIcCall, 0, s.m_dwSelIncCalls,
                s.m_dwSelIncCallsTime, s.m_wLongestSelIncCall, 0, s.m_dwPtts, s.m_dwPttTime, s.m_wLongestPtt, 0,
                s.m_dwCallDirCalls, s.m_dwCallDirTime, s.m_wLongestCallDir, 0, s.m_dwBusyPeriod,
                s.m_dwIdlePeriod, 0};
    }
};

std::tm LocalTime(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

// The date and hour of a time as one number.
long HourOf(std::time_t time)
{
    const std::tm local = LocalTime(time);
    // The month counts from 0 and the year from 1900, so 5 March 2024 at 14:20 gives 124020514.
    // The number serves only to compare hours.
    return ((local.tm_year * 100L + local.tm_mon) * 100 + local.tm_mday) * 100 + local.tm_hour;
}

// The value column of the hour that has just ended: hour 0 closes 20-0H of the day before.
int ColumnOfHour(int hour)
{
    // Hours 1 to 4 give column 1, hour 5 gives (5 - 1) / 4 + 1 = 2 and hour 23 gives 6. Column 0
    // is TOTAL and is never returned.
    return hour == 0 ? kStatsColumns - 1 : (hour - 1) / 4 + 1;
}

// The start of the first block whose name line is followed by `firstRow`, npos when none is.
std::size_t FindBlock(const std::string& text, const std::string& key, const std::string& firstRow)
{
    // The first row name is part of the search because a channel, a line and a console may share a
    // name; it tells their blocks apart.
    const std::string wanted = key + "\n\t" + firstRow;
    for (std::size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
        // A match inside a line is the tail of some longer text, so only one at the start of a
        // line counts.
        if (at == 0 || text[at - 1] == '\n')
            return at;
    }
    return std::string::npos;
}

// The start of the first block of the kind whose first row is `firstRow`, whatever its name.
std::size_t FindFirstBlockOfKind(const std::string& text, const std::string& firstRow)
{
    const std::string wanted = "\n\t" + firstRow;
    for (std::size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
        // The match is the line feed that ends the name line. A block starts kStatsKeyWidth
        // characters before it, and that place must itself be the start of a line.
        if (at >= kStatsKeyWidth && (at == kStatsKeyWidth || text[at - kStatsKeyWidth - 1] == '\n'))
            return at - kStatsKeyWidth;
    }
    return std::string::npos;
}

// Inserts before `at`, or at the end for npos, where an unfinished last line is closed first. The
// returned start lets UpdateBlock go on with the new block as if it had been found.
std::size_t InsertAt(std::string& text, std::size_t at, const std::string& block)
{
    if (at == std::string::npos) {
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        at = text.size();
    }
    text.insert(at, block);
    return at;
}

bool WriteDayFile(const std::string& path, const std::string& text)
{
    // Read-only between the hourly rewrites, and always replaced whole: a reader never meets a
    // half-written file.
    if (write_file_atomically(path, ToDayFileBytes(text), 0444))
        return true;
    SYSERR_PRINT(4, "The statistics day file [%s] could not be written; the counters of this hour are not in it.",
                 path.c_str());
    return false;
}

// Set by StartStatisticsTimer and cleared by StopStatisticsTimer. Neither pointer owns its object,
// so both objects have to outlive the running timer.
SystemStatistics* g_timerStatistics = nullptr;
UploadTimers* g_statisticsTimers = nullptr;
unsigned g_statisticsTimerId = 0;
bool StatisticsTimerStarted_G = false;

}  // namespace

std::string SystemStatistics::DayFileName(std::time_t now) const
{
    // A tick in hour 0 closes the last hour of the day before and belongs in that day's file:
    // 00:01 on 2 May 2024 gives 20240501.sts. ColumnOfHour makes the matching choice of column.
    std::tm local = LocalTime(now);
    if (local.tm_hour == 0)
        local = LocalTime(now - kSecondsPerDay);
    char date[16] = {};
    std::strftime(date, sizeof date, "%Y%m%d", &local);
    return GetDataFolder(kStatisticsFolder) + date + ".sts";
}

// A name line and one row per row name. No line end is added to the rows here, so m_strZeroRow has
// to bring it along with the zero fields.
template <class Stats>
std::string SystemStatistics::ZeroBlock(const Stats& stats) const
{
    const std::vector<std::string>& rows = Block<Stats>::kind == kStatsChannels ? m_astrChannelRows
                                           : Block<Stats>::kind == kStatsLines  ? m_astrLineRows
                                                                                : m_astrDispatcherRows;
    std::string block = DayFileKey(stats.m_strName) + "\n";
    for (const std::string& row : rows)
        block += "\t" + row + m_strZeroRow;
    return block;
}

// Writes a file of zero blocks only where none exists. An existing file, or one whose existence
// can't be determined, gives false and is left alone, so counts already added are not wiped.
bool SystemStatistics::CreateDayFile(std::time_t now)
{
    const std::string path = DayFileName(now);
    std::error_code error;
    if (std::filesystem::exists(path, error) || error)
        return false;
    std::string text = m_strHeader;
    // Channels, then lines, then consoles: InsertChannelBlock and InsertLineBlock find their
    // places by this order.
    if (m_pChannels && !m_pChannels->IsEmpty()) {
        for (const ChannelStats& stats : ChannelStatsArray_G)
            text += ZeroBlock(stats);
    }
    if (m_pLines && !m_pLines->IsEmpty()) {
        for (const LineStats& stats : LineStatsArray_G)
            text += ZeroBlock(stats);
    }
    if (m_pConsoles && !m_pConsoles->IsEmpty()) {
        for (const DispatcherStats& stats : DispatcherStatsArray_G)
            text += ZeroBlock(stats);
    }
    return WriteDayFile(path, text);
}

// All blocks are updated in one text in memory and written once at the end, so a failed read
// leaves the file untouched. The live arrays are only read here, not reset.
bool SystemStatistics::UpdateDayFile(std::time_t now)
{
    const std::string path = DayFileName(now);
    const std::optional<std::string> bytes = ReadDayFileBytes(path);
    // Taken at once, since later calls may change errno before the message is made.
    const int error = errno;
    // Every tick tries again: a file is logged once until it is read.
    static FailureLoggedOnce unread;
    if (!bytes) {
        if (unread.FirstFailure(path))
            SYSERR_PRINT(4, "The statistics day file [%s] could not be read (%s); the counters of this hour are not in it.",
                         path.c_str(), shared_file_refusal(error).c_str());
        return false;
    }
    unread.Worked(path);
    // The head's length in lines comes from m_strHeader, the same text that CreateDayFile puts at
    // the start.
    const auto headLines = static_cast<std::size_t>(std::count(m_strHeader.begin(), m_strHeader.end(), '\n'));
    std::string text = FromDayFileBytes(*bytes, headLines);
    for (const ChannelStats& stats : ChannelStatsArray_G)
        UpdateChannelBlock(stats, now, text);
    for (const LineStats& stats : LineStatsArray_G)
        UpdateLineBlock(stats, now, text);
    for (const DispatcherStats& stats : DispatcherStatsArray_G)
        UpdateDispatcherBlock(stats, now, text);
    return WriteDayFile(path, text);
}

// Works in four steps: find or insert the block, read and check its rows, combine them with the
// live record, and write them back in place. Nothing in the block is changed until every row has
// passed the check.
template <class Stats>
void SystemStatistics::UpdateBlock(const Stats& stats, std::time_t now, std::string& text) const
{
    using Kind = Block<Stats>;
    const std::vector<std::string>& rows = Kind::kind == kStatsChannels ? m_astrChannelRows
                                           : Kind::kind == kStatsLines  ? m_astrLineRows
                                                                        : m_astrDispatcherRows;
    // Records of one kind with the same key share the first matching block, and their values are
    // added up there.
    std::size_t at = FindBlock(text, DayFileKey(stats.m_strName), rows[0]);
    if (at == std::string::npos) {
        // The choice is made at compile time because each insert method accepts only its own
        // record type.
        if constexpr (Kind::kind == kStatsChannels)
            at = InsertChannelBlock(stats, text);
        else if constexpr (Kind::kind == kStatsLines)
            at = InsertLineBlock(stats, text);
        else
            at = AppendDispatcherBlock(stats, text);
    }

    // The block's rows as they should stand; a block that does not is left alone.
    const std::size_t count = rows.size();
    // Past the name line and its line feed. Rows have a fixed length, so row n starts at first + n
    // * (kStatsRowLength + 1).
    const std::size_t first = at + kStatsKeyWidth + 1;
    // The hour of the tick names the hour just ended: at 14:00 the column is (14 - 1) / 4 + 1 = 4,
    // which takes the counts from 13 to 14 o'clock.
    const std::size_t column = static_cast<std::size_t>(ColumnOfHour(LocalTime(now).tm_hour));
    std::vector<std::int64_t> total(count), hour(count);
    for (std::size_t row = 0; row < count; ++row) {
        const std::size_t line = first + row * (kStatsRowLength + 1);
        // The length is checked before any field is cut out, as substr throws when it starts past
        // the end. The last row of the text may lack its line feed.
        const bool whole = line + kStatsRowLength <= text.size() &&
                           (line + kStatsRowLength == text.size() || text[line + kStatsRowLength] == '\n');
        const std::optional<std::int64_t> inTotal =
            whole ? ParseStatsField(std::string_view(text).substr(line + kTotalOffset, kStatsFieldWidth)) : std::nullopt;
        const std::optional<std::int64_t> inHour =
            whole ? ParseStatsField(
                        std::string_view(text).substr(line + kTotalOffset + column * kFieldStep, kStatsFieldWidth))
                  : std::nullopt;
        if (!whole || text[line] != '\t' || text.compare(line + 1, kStatsRowNameWidth, rows[row]) != 0 || !inTotal ||
            !inHour) {
            SYSERR_PRINT(4, "The statistics block of [%s] is damaged (row %zu); it is left as it is.",
                         stats.m_strName.c_str(), row);
            return;
        }
        total[row] = *inTotal;
        hour[row] = *inHour;
    }

    const std::vector<std::int64_t> record = Kind::Values(stats);
    // The same record goes into TOTAL and into the hour's column, each computed from its own old
    // values. With 10 calls and 300 seconds in a channel's column, a record of 2 calls and 60
    // seconds gives 12, 360 and an average of 30.
    for (std::vector<std::int64_t>* values : {&total, &hour}) {
        std::vector<std::int64_t>& v = *values;
        for (std::size_t row = 0; row < count; ++row) {
            if (Kind::rules[row].rule == Rule::Add)
                v[row] += record[row];
            else if (Kind::rules[row].rule == Rule::Max)
                v[row] = std::max(v[row], record[row]);
        }
        // A pass of its own, after the sums and before the averages, because a total reads added
        // rows and an average may read a total.
        for (std::size_t row = 0; row < count; ++row) {
            if (Kind::rules[row].rule == Rule::Total)
                v[row] = v[Kind::rules[row].a] + v[Kind::rules[row].b];
        }
        // With a divisor of 0 the row keeps the value read from the file. The division drops the
        // remainder.
        for (std::size_t row = 0; row < count; ++row) {
            const Row& rule = Kind::rules[row];
            if (rule.rule == Rule::Average && v[rule.b] != 0)
                v[row] = v[rule.a] / v[rule.b];
            else if (rule.rule == Rule::Percent && v[rule.a] + v[rule.b] != 0)
                v[row] = v[rule.a] * 100 / (v[rule.a] + v[rule.b]);
        }
    }

    // A value above kStatsMaxValue is stored as that maximum, and the marker at the top of the
    // file records that this happened. The marker replaces as many characters as it has, so the
    // row offsets stay valid.
    const auto write = [&text](std::size_t field, std::int64_t value) {
        if (value > kStatsMaxValue) {
            value = kStatsMaxValue;
            // Over the first line only: a shorter line would lose its line end to the marker.
            const std::string marker = kStatsCorruptedText;
            // Without any line feed, find returns npos and passes the first test; the second then
            // keeps the text from growing.
            if (text.find('\n') >= marker.size() && text.size() >= marker.size())
                text.replace(0, marker.size(), marker);
        }
        // The offsets of the later fields hold only while FormatStatsField returns exactly
        // kStatsFieldWidth characters.
        text.replace(field, kStatsFieldWidth, FormatStatsField(value));
    };
    for (std::size_t row = 0; row < count; ++row) {
        const std::size_t line = first + row * (kStatsRowLength + 1);
        write(line + kTotalOffset, total[row]);
        write(line + kTotalOffset + column * kFieldStep, hour[row]);
    }
}

void SystemStatistics::UpdateChannelBlock(const ChannelStats& stats, std::time_t now, std::string& text) const
{
    UpdateBlock(stats, now, text);
}

void SystemStatistics::UpdateLineBlock(const LineStats& stats, std::time_t now, std::string& text) const
{
    UpdateBlock(stats, now, text);
}

void SystemStatistics::UpdateDispatcherBlock(const DispatcherStats& stats, std::time_t now, std::string& text) const
{
    UpdateBlock(stats, now, text);
}

// Goes before the first line block, else before the first dispatcher block, else to the end, which
// keeps the order used by CreateDayFile.
std::size_t SystemStatistics::InsertChannelBlock(const ChannelStats& stats, std::string& text) const
{
    std::size_t at = FindFirstBlockOfKind(text, m_astrLineRows[0]);
    if (at == std::string::npos)
        at = FindFirstBlockOfKind(text, m_astrDispatcherRows[0]);
    return InsertAt(text, at, ZeroBlock(stats));
}

// Goes before the first dispatcher block, or to the end when there is none, and so after the
// channels and lines already present.
std::size_t SystemStatistics::InsertLineBlock(const LineStats& stats, std::string& text) const
{
    return InsertAt(text, FindFirstBlockOfKind(text, m_astrDispatcherRows[0]), ZeroBlock(stats));
}

std::size_t SystemStatistics::AppendDispatcherBlock(const DispatcherStats& stats, std::string& text) const
{
    return InsertAt(text, std::string::npos, ZeroBlock(stats));
}

// Once the clock has entered an hour in which no period has begun, adds the counters to the day
// file and asks the central processor for the next period. With the last period begun at 13:00, a
// tick at 13:30 does nothing and one at 14:00 does both.
void SystemStatistics::OnStatisticsTick(std::time_t now)
{
    const CZORMWinDoc* doc = ZormFrame::Doc();
    if (!doc || !doc->IsSysDbaseLoaded())
        return;
    const std::time_t last = static_cast<std::time_t>(sZORMSettings.lastStatsPeriod);
    const long hour = HourOf(now);
    // A last period later than `now`, as after the clock was set back, does not count as the
    // current one, even within the same hour.
    if (last <= now && HourOf(last) == hour)
        return;
    // Until the central processor begins the next period, the live counters are the ones already
    // added: a later tick of the same hour only asks again.
    if (m_mergedHour != hour) {
        // The result is not needed: false is the usual case of a file that already exists, and a
        // file still missing shows up when UpdateDayFile reads it.
        CreateDayFile(now);
        if (UpdateDayFile(now))
            m_mergedHour = hour;
    }
    SendNextPeriodRequest();
}

void SystemStatistics::SendNextPeriodRequest()
{
    SendZurFrame(kMsgNextStatsPeriod, 0, nullptr);
}

// The time at m_pConsoleTime is preferred to this PC's clock, which serves only while that pointer
// is null.
std::time_t StatisticsNow()
{
    const MainFrameState& state = ZormFrame::State();
    return state.m_pConsoleTime ? *state.m_pConsoleTime
                                : static_cast<std::time_t>(platform::Calendar().NowSeconds());
}

void StatisticsTimerProc()
{
    if (g_timerStatistics && ZormFrame::Doc())
        g_timerStatistics->OnStatisticsTick(StatisticsNow());
}

// A second call while the timer runs changes nothing, even with other arguments. Both references
// are kept as pointers until StopStatisticsTimer.
void StartStatisticsTimer(UploadTimers& timers, SystemStatistics& statistics)
{
    if (StatisticsTimerStarted_G)
        return;
    g_timerStatistics = &statistics;
    g_statisticsTimers = &timers;
    // The callback takes no object with it; it reaches the statistics through g_timerStatistics,
    // which is therefore set first.
    g_statisticsTimerId = timers.StartTimer(kStatisticsTickMs, true, [](unsigned) { StatisticsTimerProc(); });
    StatisticsTimerStarted_G = true;
}

bool IsStatisticsTimerStarted()
{
    return StatisticsTimerStarted_G;
}

// Has to run before the statistics or the timers are destroyed. The timer is killed while its
// pointer is still set, and a call without a running timer does nothing.
void StopStatisticsTimer()
{
    if (!StatisticsTimerStarted_G)
        return;
    g_statisticsTimers->KillTimer(g_statisticsTimerId);
    g_timerStatistics = nullptr;
    g_statisticsTimers = nullptr;
    g_statisticsTimerId = 0;
    StatisticsTimerStarted_G = false;
}
