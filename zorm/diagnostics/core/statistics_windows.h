// The decisions of the statistics windows, apart from their widgets: the period definition view's
// rules for its two days, the texts and progress range of a statistics dialog, and the table of
// the ten statistics dialogs (their resources, captions, commands, help topics, record kinds and
// grid columns) with the values each one shows of a record.
#pragma once

#include "zorm/diagnostics/core/system_statistics.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The statistics texts of the windows: the status of a read that found every day, the status
// once a day could not be read, and the caption of the period definition view.
inline constexpr unsigned kStatsCompleteId = 434;
inline constexpr unsigned kStatsReadErrorId = 435;
inline constexpr unsigned kStatsPeriodCaptionId = 316;
// Adds them to the program's string table.
void LoadStatisticsWindowStrings();

// The two days of the period as the period definition view holds them while the user picks.
struct StatsPeriodPick {
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const StatsPeriodPick&) const = default;
};
// The start was picked: a start after `now` becomes `now`, and an end before the start moves to it.
StatsPeriodPick AfterStartPicked(StatsPeriodPick pick, std::int64_t now);
// The end was picked: an end after `now` becomes `now`, and an end before the start moves to it.
StatsPeriodPick AfterEndPicked(StatsPeriodPick pick, std::int64_t now);

// 00:00 local time of the time's local date; the time itself when it has no local date.
std::int64_t LocalMidnightOf(std::int64_t time);
// Whether both times fall on the same local date (year, month and day of month).
bool SameLocalDate(std::int64_t a, std::int64_t b);

// The date as a dialog shows a day of the period: "%A, %B %d, %Y" in local time with the English
// names of days and months ("Saturday, March 01, 2025"); empty when the time has no local date.
std::string StatsLongDate(std::int64_t time);
// The date of day `day` of the period (0 the first) as the "Invalid Data" list shows it: "%Y%m%d"
// of noon of that day, so that a change of daylight saving time cannot move the date.
std::string StatsFailedDay(std::int64_t start, std::uintptr_t day);
// The progress bar's upper bound: the days of the period, counted by whole days between its first
// and last day plus one, held in 16 bits.
int StatsProgressUpperBound(std::int64_t start, std::int64_t end);

// The value columns of the statistics dialogs.
enum class StatsColumns {
    IncomingRadio,
    OutgoingRadio,
    IncomingPhone,
    OutgoingPhone,
    PhoneAnswering,
    DispatcherIncoming,
    DispatcherOutgoing,
    DispatcherPhone,
    DispatcherCallDirector,
    DispatcherBusy,
};

// One statistics dialog: its dialog resource and size in dialog units, caption, menu command,
// help topic, record kind, column headers (the first the names' column) and the width of the
// name column in "W" characters; the busy dialog sizes and left-aligns every column.
struct StatsDialogSpec {
    const char* className;
    int resourceId;
    int width;
    int height;
    const char* caption;
    int command;
    int helpTopic;
    int kind;
    StatsColumns columns;
    std::vector<const char*> headers;
    std::vector<int> widthsInW;
};

// The ten dialogs in the order of the menu.
const std::array<StatsDialogSpec, 10>& StatsDialogSpecs();
// The dialog of a menu command; null for any other command.
const StatsDialogSpec* StatsDialogSpecOf(int command);

// One row of a dialog's grid: the record's name as it is kept (blank-padded to 16 characters) and
// the values of the value columns. The 32-bit counters are shown as signed numbers, the 16-bit
// averages and maxima as 0 to 65535.
struct StatsGridRow {
    std::string name;
    std::vector<int> values;
    bool operator==(const StatsGridRow&) const = default;
};
// The rows of a read's result in its order; none when the result is of another kind.
std::vector<StatsGridRow> StatsGridRows(const StatsDialogSpec& spec, const PeriodStats& result);
