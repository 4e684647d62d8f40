// The activity log's day files: one UTF-16 text file per calendar day, "YYYYMMDD.ALG" in the
// console's output folder, a header and then one line per finished entry, in the day of the
// entry's time on. Nothing in the system reads them back.
#pragma once

#include "console/callerid/act_log_call_info.h"

#include <string>

// "hh:mm:ss" of the time, in its 12-hour form when asked.
std::string ActLogTimeText(const ActivityLogTime& time, bool twelveHour);

// The day file's name for the date of `time`: "YYYYMMDD.ALG".
std::string ActLogFileName(const ActivityLogTime& time);

// The header a new day file starts with, dated with `time`'s date; every line ends in "\n".
std::string ActLogFileHeader(const ActivityLogTime& time);

// The entry's line, without its line end: channel name to column 17, caller ID to 36, type to
// 56, time on to 70 and time off to 84 (blanks added only while the line is shorter), each
// followed by a tab, then the qualifier. A longer text pushes the rest of the line right.
std::string FormatActLogFileLine(const ActLogCallInfo& entry, bool twelveHour);

// The day file's texts in the program's string table.
void LoadActLogFileStrings();
