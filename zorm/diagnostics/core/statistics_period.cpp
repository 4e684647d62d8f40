// The period reader: the TOTAL columns of the day files of a period, merged per resource name.
#include "support/shared_file.h"
#include "support/syserrx.h"
#include "zorm/diagnostics/core/statistics_text.h"
#include "zorm/diagnostics/core/system_statistics.h"
#include "zorm/shell/core/data_folders.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string_view>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::tm LocalTime(std::time_t time)
{
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

// Year and day of the year together identify a local date.
bool SameDate(std::time_t a, std::time_t b)
{
    const std::tm first = LocalTime(a);
    const std::tm second = LocalTime(b);
    return first.tm_year == second.tm_year && first.tm_yday == second.tm_yday;
}

// A caller without a dialog passes null, and its messages are dropped.
void Post(platform::MessageTarget* dialog, std::uint32_t message, int wparam)
{
    if (dialog)
        dialog->Post(message, static_cast<platform::WPARAM>(wparam), 0);
}

// A maximum of the period: the record's 16-bit field against a day's value.
void KeepLonger(std::uint16_t& field, std::uint32_t value)
{
    if (value > field)
        field = static_cast<std::uint16_t>(value);
}

// The TOTAL values of one block, by row.
using Totals = std::vector<std::uint32_t>;

// The numbers are the rows of the day file. The computed rows 3 and 7 are not merged, since
// averages can't be added: 2 calls of 100 seconds in total and 8 calls of 80 average 18, not the
// 30 between 50 and 10. RecomputeStats runs after the sums are complete.
void Merge(ChannelStats& s, const Totals& v)
{
    s.m_dwNumCalls += v[0];
    s.m_dwCallsTime += v[1];
    s.m_dwNumPttCalls += v[4];
    s.m_dwPttCallsTime += v[5];
    KeepLonger(s.m_wLongestCall, v[2]);
    KeepLonger(s.m_wLongestPttCall, v[6]);
    RecomputeStats(s);
}

// Rows 0, 5, 9 and 12 are left out because the day file computes them from the others.
void Merge(LineStats& s, const Totals& v)
{
    s.m_dwAnsweredCalls += v[1];
    s.m_dwUnansweredCalls += v[2];
    s.m_dwIncCallsTime += v[3];
    s.m_dwOutCalls += v[6];
    s.m_dwOutCallsTime += v[7];
    s.m_dwRingTime += v[10];
    KeepLonger(s.m_wLongestIncCall, v[4]);
    KeepLonger(s.m_wLongestOutCall, v[8]);
    KeepLonger(s.m_wLongestRing, v[11]);
    RecomputeStats(s);
}

// Rows 3, 7, 11, 15 and 18, the averages and the percentage, are left out for the same reason.
void Merge(DispatcherStats& s, const Totals& v)
{
    s.m_dwPhoneIcCalls += v[0];
    s.m_dwPhoneIcCallsTime += v[1];
    s.m_dwSelIncCalls += v[4];
    s.m_dwSelIncCallsTime += v[5];
    s.m_dwPtts += v[8];
    s.m_dwPttTime += v[9];
    s.m_dwCallDirCalls += v[12];
    s.m_dwCallDirTime += v[13];
    s.m_dwBusyPeriod += v[16];
    s.m_dwIdlePeriod += v[17];
    KeepLonger(s.m_wLongestPhoneIcCall, v[2]);
    KeepLonger(s.m_wLongestSelIncCall, v[6]);
    KeepLonger(s.m_wLongestPtt, v[10]);
    KeepLonger(s.m_wLongestCallDir, v[14]);
    RecomputeStats(s);
}

// Merges a block into the record of its name, appended when the period has none yet.
template <class Stats>
void MergeBlock(std::vector<Stats>& result, std::vector<std::string>& resultNames, const std::string& name,
                const Totals& totals)
{
    // resultNames runs parallel to result, so an index found in one is valid in the other; a new
    // record has to be appended to both.
    int index = FindStatsName(resultNames, name);
    if (index < 0) {
        result.emplace_back();
        result.back().m_strName = name;
        resultNames.push_back(name);
        index = static_cast<int>(result.size()) - 1;
    }
    Merge(result[static_cast<std::size_t>(index)], totals);
}

template <class Stats>
std::vector<std::string> NamesOf(const std::vector<Stats>& records)
{
    std::vector<std::string> names;
    for (const Stats& stats : records)
        names.push_back(stats.m_strName);
    return names;
}

// Reads a day file by its fixed positions; every read is checked against the end.
class DayFileCursor {
public:
    // Only a view is kept, so the bytes have to outlive the cursor.
    explicit DayFileCursor(std::string_view bytes) : m_bytes(bytes) {}
    std::size_t Remaining() const { return m_at <= m_bytes.size() ? m_bytes.size() - m_at : 0; }
    // Either the whole count is taken or nothing is, and then the position stays where it was.
    std::optional<std::string_view> Take(std::size_t count)
    {
        if (Remaining() < count)
            return std::nullopt;
        const std::string_view taken = m_bytes.substr(m_at, count);
        m_at += count;
        return taken;
    }
    // Text of the right length is consumed even when it differs. The callers give up at a
    // mismatch, so they need no way back.
    bool Expect(std::string_view text)
    {
        const std::optional<std::string_view> taken = Take(text.size());
        return taken && *taken == text;
    }
    // Past the next line feed; false when none is left.
    bool SkipLine()
    {
        const std::size_t feed = m_bytes.find('\n', m_at);
        if (feed == std::string_view::npos)
            return false;
        m_at = feed + 1;
        return true;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

}  // namespace

// Gives ReadPeriod its starting records: when the period ends today, copies of the live tables,
// whose counters may not be in a day file yet. For another end date the seed has the kind but no
// records.
PeriodStats SystemStatistics::LiveRecordsForPeriod(int kind, std::int64_t end, std::time_t now) const
{
    PeriodStats seed;
    seed.kind = kind;
    if (!SameDate(static_cast<std::time_t>(end), now))
        return seed;
    if (kind == kStatsChannels)
        seed.channels = ChannelStatsArray_G;
    else if (kind == kStatsLines)
        seed.lines = LineStatsArray_G;
    else if (kind == kStatsDispatchers)
        seed.dispatchers = DispatcherStatsArray_G;
    return seed;
}

// Starts from the seed, then goes through the days in order and merges the blocks of the wanted
// kind by name. The order of the records is that of the seed, followed by new names as the files
// bring them.
PeriodStats SystemStatistics::ReadPeriod(int kind, platform::MessageTarget* dialog, std::int64_t start,
                                         std::int64_t end, PeriodStats seed) const
{
    PeriodStats result;
    result.kind = kind;
    std::vector<std::string> resultNames;
    // A seed of another kind is ignored and the result starts empty.
    if (seed.kind == kind) {
        result = std::move(seed);
        resultNames = kind == kStatsChannels ? NamesOf(result.channels)
                      : kind == kStatsLines  ? NamesOf(result.lines)
                                             : NamesOf(result.dispatchers);
    }
    const std::vector<std::string>* kindRows = kind == kStatsChannels   ? &m_astrChannelRows
                                               : kind == kStatsLines    ? &m_astrLineRows
                                               : kind == kStatsDispatchers ? &m_astrDispatcherRows
                                                                          : nullptr;
    // An unknown kind returns before any file is opened.
    if (!kindRows)
        return result;

    // Noon of each day, so that adding a day's seconds lands on the next date across the changes
    // of daylight saving time.
    std::tm first = LocalTime(static_cast<std::time_t>(start));
    first.tm_hour = 12;
    first.tm_min = 0;
    first.tm_sec = 0;
    // With -1, mktime itself works out whether daylight saving time applies at that noon.
    first.tm_isdst = -1;
    std::int64_t day = std::mktime(&first);
    // Days are compared by their noon, so a day has to be added for the last one to count: an end
    // at 00:00 on the 3rd gives a bound of 00:00 on the 4th, which takes in noon of the 3rd.
    const std::int64_t bound = end + kSecondsPerDay;
    const std::string folder = GetDataFolder(kStatisticsFolder);
    std::vector<std::string> names;
    std::vector<std::string> rowNames;
    std::vector<std::string> values;
    int dayNumber = 0;
    // The stop flag is looked at once per day file, and a stop returns what has been merged so
    // far.
    while (day <= bound && !StopStatsRead_G) {
        const std::tm date = LocalTime(static_cast<std::time_t>(day));
        char stamp[16] = {};
        std::strftime(stamp, sizeof stamp, "%Y%m%d", &date);
        // Advanced before the file is read, so that the `continue` after an unreadable day still
        // moves on.
        day += kSecondsPerDay;
        ++dayNumber;
        Post(dialog, WM_APP_STATS_PROGRESS, dayNumber);
        names.clear();
        rowNames.clear();
        values.clear();
        // False means that the file could not be read at all. A damaged one gives true, with its
        // whole blocks in the lists, and ParseDayFile has already posted the failure. The posted
        // day counts from 0, while the progress counts from 1.
        if (!ParseDayFile(folder + stamp + ".sts", dayNumber, dialog, names, rowNames, values)) {
            Post(dialog, WM_APP_STATS_DAY_FAILED, dayNumber - 1);
            continue;
        }

        // names has one entry per block, but rowNames and values have one per row. `row` is the
        // first row of the current block: after a channel block of 8 rows, the next one starts at
        // 8.
        std::size_t row = 0;
        for (const std::string& name : names) {
            if (row >= rowNames.size())
                break;
            const std::string& firstRow = rowNames[row];
            const std::size_t rows = firstRow == m_astrChannelRows[0] ? m_astrChannelRows.size()
                                     : firstRow == m_astrLineRows[0]  ? m_astrLineRows.size()
                                     : firstRow == m_astrDispatcherRows[0] ? m_astrDispatcherRows.size()
                                                                           : 0;
            // Without a known row count the start of the next block can't be found, so the rest of
            // the day is dropped.
            if (rows == 0 || row + rows > values.size())
                break;
            // The first row's name tells the kind of a block. Blocks of other kinds are passed
            // over, but their rows still move `row` on.
            if (firstRow == (*kindRows)[0]) {
                Totals totals;
                for (std::size_t at = row; at < row + rows; ++at)
                    totals.push_back(static_cast<std::uint32_t>(ParseStatsField(values[at]).value_or(0)));
                if (kind == kStatsChannels)
                    MergeBlock(result.channels, resultNames, name, totals);
                else if (kind == kStatsLines)
                    MergeBlock(result.lines, resultNames, name, totals);
                else
                    MergeBlock(result.dispatchers, resultNames, name, totals);
            }
            row += rows;
        }
    }
    return result;
}

// Appends one name per block and one row name and TOTAL value per row. It returns false only for a
// file that could not be read; a damaged file returns true with the blocks before the damage.
bool SystemStatistics::ParseDayFile(const std::string& fileName, int day, platform::MessageTarget* dialog,
                                    std::vector<std::string>& names, std::vector<std::string>& rowNames,
                                    std::vector<std::string>& values) const
{
    const std::optional<std::string> bytes = ReadDayFileBytes(fileName);
    if (!bytes) {
        // The day is shown as unreadable, so the log says why, a missing file too (no
        // statistics were kept that day, or the file was moved away).
        const int error = errno;
        SYSERR_PRINT(error == ENOENT ? 3 : 4, "The statistics day file [%s] is not read: %s", fileName.c_str(),
                     shared_file_refusal(error).c_str());
        return false;
    }

    // The cursor works on the file's own bytes, where name lines and rows end in CR LF, unlike the
    // text of the hourly update.
    DayFileCursor cursor(*bytes);
    // The lists as they were after the last block read whole.
    std::size_t keptNames = names.size();
    std::size_t keptRows = rowNames.size();
    std::size_t keptValues = values.size();
    // The reading stops at a block of no known kind, or where the file ends early or is damaged:
    // the blocks read whole before it count, the day is reported.
    const auto stop = [&](const char* why) {
        // Cuts off what the unfinished block has already added, so that the three lists keep
        // matching each other.
        names.resize(keptNames);
        rowNames.resize(keptRows);
        values.resize(keptValues);
        SYSERR_PRINT(4, "The statistics day file [%s] %s; only its blocks before that are read.", fileName.c_str(),
                     why);
        Post(dialog, WM_APP_STATS_DAY_FAILED, day - 1);
        return true;
    };

    // The head lines, whatever they say, each up to its line feed: the hourly update writes a
    // line that ended in a bare line feed with CR LF, one byte longer, and the file must read the
    // same before and after.
    const auto headLines = std::count(m_strHeader.begin(), m_strHeader.end(), '\n');
    for (std::ptrdiff_t line = 0; line < headLines; ++line) {
        if (!cursor.SkipLine())
            return stop("has no head");
    }
    // A single byte left over at the end is ignored; anything longer has to be a block.
    while (cursor.Remaining() >= 2) {
        // Everything up to here belongs to whole blocks, and this is the point to which `stop`
        // goes back.
        keptNames = names.size();
        keptRows = rowNames.size();
        keptValues = values.size();
        const std::optional<std::string_view> name = cursor.Take(kStatsKeyWidth);
        const bool opened = cursor.Expect("\r\n\t");
        const std::optional<std::string_view> firstRow = cursor.Take(kStatsRowNameWidth);
        if (!name || !opened || !firstRow)
            return stop("ends within a block");
        const std::vector<std::string>* rows = *firstRow == m_astrChannelRows[0]        ? &m_astrChannelRows
                                               : *firstRow == m_astrLineRows[0]         ? &m_astrLineRows
                                               : *firstRow == m_astrDispatcherRows[0]   ? &m_astrDispatcherRows
                                                                                        : nullptr;
        if (!rows)
            return stop("holds a block of an unknown kind");
        names.push_back(KeyFromDayFile(*name));
        rowNames.emplace_back(*firstRow);
        for (std::size_t row = 0; row < rows->size(); ++row) {
            // The tab and name of row 0 were already taken when the block was opened.
            if (row > 0) {
                const bool next = cursor.Expect("\n\t");
                const std::optional<std::string_view> rowName = cursor.Take(kStatsRowNameWidth);
                if (!next || !rowName || *rowName != (*rows)[row])
                    return stop("holds a damaged block");
                rowNames.emplace_back(*rowName);
            }
            const bool tab = cursor.Expect("\t");
            const std::optional<std::string_view> total = cursor.Take(kStatsFieldWidth);
            // TOTAL has to be a valid number, as ReadPeriod would otherwise count it as 0. The
            // period fields are checked only for their tab and length.
            if (!tab || !total || !ParseStatsField(*total))
                return stop("holds a damaged block");
            values.emplace_back(*total);
            // The six period fields and the carriage return.
            for (int field = 1; field < kStatsColumns; ++field) {
                const std::optional<std::string_view> skipped = cursor.Take(1 + kStatsFieldWidth);
                if (!skipped || (*skipped)[0] != '\t')
                    return stop("holds a damaged block");
            }
            if (!cursor.Expect("\r"))
                return stop("holds a damaged block");
        }
        // The line feeds between rows are taken along with the next row's tab; this one ends the
        // last row, and without it the block does not count.
        if (!cursor.Expect("\n"))
            return stop("ends within a block");
    }
    return true;
}
