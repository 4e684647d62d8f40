// The call statistics of the console system: the live tables of the running statistics period (one
// record per radio channel, telephone line and dispatcher, found by the resource's name), the
// statistics object that finds and rebuilds their entries from its copies of the system database,
// the day files the hourly cycle adds the live counters into, and the reader that totals a period
// of day files for the statistics dialogs.
//
// The live tables, the finders, the hourly cycle and the day file writes belong to the
// user-interface thread. The period reader runs on a dialog's worker thread: it reads only the
// object's fixed texts and complete day files (every rewrite replaces the file whole).
#pragma once

#include "platform/message_target.h"
#include "zorm/dbase/dbase.h"
#include "zorm/shell/core/statistics_records.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UploadTimers;

// The statistics texts: the row names (391 to 430, 20 characters each), the corrupted marker
// (431) and the first two lines of a day file (432, 433).
inline constexpr unsigned kFirstChannelRowId = 391;
inline constexpr unsigned kFirstLineRowId = 399;
inline constexpr unsigned kFirstDispatcherRowId = 412;
inline constexpr unsigned kStatsCorruptedId = 431;
inline constexpr unsigned kStatsAvailableId = 432;
inline constexpr unsigned kStatsColumnsId = 433;
inline constexpr int kChannelRows = 8;
inline constexpr int kLineRows = 13;
inline constexpr int kDispatcherRows = 19;
// Adds them to the program's string table.
void LoadStatisticsStrings();

// The live tables: entries in the order they were made.
extern std::vector<ChannelStats> ChannelStatsArray_G;
extern std::vector<LineStats> LineStatsArray_G;
extern std::vector<DispatcherStats> DispatcherStatsArray_G;

// A copy of an entry; nothing for an entry outside the table.
std::optional<ChannelStats> GetChannelStats(int entry);
std::optional<LineStats> GetLineStats(int entry);
std::optional<DispatcherStats> GetDispatcherStats(int entry);
// The counters of the entry become the record's (the entry keeps its name); false for an entry
// outside the table.
bool SetChannelStats(int entry, const ChannelStats& stats);
bool SetLineStats(int entry, const LineStats& stats);
bool SetDispatcherStats(int entry, const DispatcherStats& stats);

// Set means stop: a period read ends before its next day. The statistics object sets it; a
// statistics dialog clears it before a read and sets it when the user stops.
extern std::atomic<bool> StopStatsRead_G;

// The messages of a period read to its dialog: before each day (wParam the days started so far),
// a day that could not be read whole (wParam its index from 0), and the read finished (posted by
// the dialog's own worker).
inline constexpr std::uint32_t WM_APP_STATS_PROGRESS = 0x8012;
inline constexpr std::uint32_t WM_APP_STATS_DAY_FAILED = 0x8013;
inline constexpr std::uint32_t WM_APP_STATS_READ_DONE = 0x8014;

// The kinds of a period read.
inline constexpr int kStatsChannels = 1;
inline constexpr int kStatsLines = 2;
inline constexpr int kStatsDispatchers = 3;

// The records of one kind over a period: one per resource name, in the order the names appeared.
struct PeriodStats {
    int kind = 0;
    std::vector<ChannelStats> channels;
    std::vector<LineStats> lines;
    std::vector<DispatcherStats> dispatchers;
};

// The index of the last name equal to `name`, -1 when there is none.
int FindStatsName(const std::vector<std::string>& names, const std::string& name);

class SystemStatistics {
public:
    SystemStatistics();
    virtual ~SystemStatistics();
    SystemStatistics(const SystemStatistics&) = delete;
    SystemStatistics& operator=(const SystemStatistics&) = delete;

    // Fresh copies of the system database's tables, replacing those held.
    void SetChannels(const DbRArray<DbChannel>& channels);
    void SetLines(const DbRArray<DbLine>& lines);
    void SetConsoles(const DbRArray<DbConsole>& consoles);

    // The entry of the defined channel (0 to 127), line (0 to 71) or console (0 to 35) of the
    // copies: the first entry keyed by its name, appended when there is none; -1 for a resource
    // that is not defined or without the copy.
    int FindChannelStats(int channel);
    int FindLineStats(int line);
    int FindDispatcherStats(int console);
    int AddChannelStats(const std::string& key);
    int AddLineStats(const std::string& key);
    int AddDispatcherStats(const std::string& key);
    // Zeroes an entry and names it after the resource (a blank without it), padded to 16.
    void InitChannelStats(int entry, int channel);
    void InitLineStats(int entry, int line);
    void InitDispatcherStats(int entry, int console);
    // Empties the live tables and gives every defined channel, line and console of the copies a
    // zeroed entry, in resource order.
    void RebuildTables();

    // The day file of a time: the Statistics folder, the date "%Y%m%d" and ".sts"; during hour 0
    // the file of the day before.
    std::string DayFileName(std::time_t now) const;
    // Creates the day file of `now` with a zero block for every live record; false when it
    // existed or could not be written.
    bool CreateDayFile(std::time_t now);
    // Adds every live record into its block of the day file of `now`, inserting zero blocks
    // where a record has none, and replaces the file whole. A file that cannot be read or
    // written is logged and left as it was; the answer is then false.
    bool UpdateDayFile(std::time_t now);
    // The block updates and inserts work on the text of a day file in memory, with single line
    // feeds. An update adds the record into the TOTAL column and the column of the hour that has
    // just ended; an insert adds a zero block at the end of its kind's group and answers the
    // position of its name line.
    void UpdateChannelBlock(const ChannelStats& stats, std::time_t now, std::string& text) const;
    void UpdateLineBlock(const LineStats& stats, std::time_t now, std::string& text) const;
    void UpdateDispatcherBlock(const DispatcherStats& stats, std::time_t now, std::string& text) const;
    std::size_t InsertChannelBlock(const ChannelStats& stats, std::string& text) const;
    std::size_t InsertLineBlock(const LineStats& stats, std::string& text) const;
    std::size_t AppendDispatcherBlock(const DispatcherStats& stats, std::string& text) const;

    // One tick of the minute timer at `now`: at the first tick of a new hour the live counters
    // are added into the day file and message 65 asks the central processor for the next period.
    // Until its answer (message 97) comes, later ticks of the same hour only ask again.
    void OnStatisticsTick(std::time_t now);

    // Copies of the live records of `kind` when the period ending with the day of `end` holds
    // the day of `now` (the live counters are today's and in no day file yet); else nothing but
    // the kind. User-interface thread.
    PeriodStats LiveRecordsForPeriod(int kind, std::int64_t end, std::time_t now) const;
    // Totals the TOTAL columns of the day files from the day of `start` to that of `end` into
    // `seed` (which LiveRecordsForPeriod gave, or an empty result of the kind), posting the
    // progress and the failed days to `dialog` (may be null). Stops before the next day once
    // StopStatsRead_G is set, with what was merged so far.
    PeriodStats ReadPeriod(int kind, platform::MessageTarget* dialog, std::int64_t start, std::int64_t end,
                           PeriodStats seed = {}) const;
    // Reads the blocks of a day file: their names, and for each row its name and its TOTAL text.
    // False when the file cannot be opened. A block of an unknown kind, or a file that ends early
    // or is damaged, stops the reading: the day is posted as failed (wParam day - 1) and only the
    // blocks read whole before stay in the lists.
    bool ParseDayFile(const std::string& fileName, int day, platform::MessageTarget* dialog,
                      std::vector<std::string>& names, std::vector<std::string>& rowNames,
                      std::vector<std::string>& values) const;

    const std::vector<std::string>& ChannelRows() const { return m_astrChannelRows; }
    const std::vector<std::string>& LineRows() const { return m_astrLineRows; }
    const std::vector<std::string>& DispatcherRows() const { return m_astrDispatcherRows; }
    const std::string& Header() const { return m_strHeader; }

protected:
    // Message 65: the central processor is asked for the next statistics period.
    virtual void SendNextPeriodRequest();

private:
    template <class Stats>
    int FindStats(std::vector<Stats>& table, const std::string* name);
    template <class Stats>
    void UpdateBlock(const Stats& stats, std::time_t now, std::string& text) const;
    template <class Stats>
    std::string ZeroBlock(const Stats& stats) const;

    std::unique_ptr<DbRArray<DbChannel>> m_pChannels;
    std::unique_ptr<DbRArray<DbLine>> m_pLines;
    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    std::vector<std::string> m_astrChannelRows;
    std::vector<std::string> m_astrLineRows;
    std::vector<std::string> m_astrDispatcherRows;
    std::string m_strHeader;
    std::string m_strZeroRow;
    // The hour (local date and hour) whose counters went into the day file while the central
    // processor has not begun the next period yet.
    std::optional<long> m_mergedHour;
};

// The current time of the statistics: the console clock of the main frame, else the PC's.
std::time_t StatisticsNow();
// The hourly cycle of the program's statistics object, each minute on the user-interface thread.
void StatisticsTimerProc();
// Starts the minute timer on `timers` for the statistics object (kept by the caller), once.
void StartStatisticsTimer(UploadTimers& timers, SystemStatistics& statistics);
bool IsStatisticsTimerStarted();
// Stops the minute timer (the program's end, a test's end).
void StopStatisticsTimer();
