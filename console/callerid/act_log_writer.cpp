/*
 * Fits the shared day-file writer to the activity log: the constructor hands it the log's settings
 * once, and each entry is turned into a finished line before it is queued.
 */
#include "console/callerid/act_log_writer.h"

#include "console/callerid/act_log_file.h"

namespace {

DayFileWriterSettings ActLogSettings()
{
    return DayFileWriterSettings{.logName = "activity log",
                                 .openFailedText = ActLogWriterThread::kOpenFailedText,
                                 .openAgainText = ActLogWriterThread::kOpenAgainText,
                                 .wakeMs = ActLogWriterThread::kWakeMs,
                                 .header = [](const DayFileDate& date) {
                                     // Only the date is given; the time-of-day fields keep their
                                     // initial values.
                                     return ActLogFileHeader(ActivityLogTime{date.year, date.month, date.day});
                                 },
                                 .pendingName = "activity-log"};
}

}  // namespace

ActLogWriterThread::ActLogWriterThread(std::string folder, platform::MessageTarget* mainWindow)
    : DayFileWriterThread(std::move(folder), mainWindow, ActLogSettings())
{
}

void ActLogWriterThread::Queue(const ActLogCallInfo& entry, bool twelveHour)
{
    const ActivityLogTime& on = entry.m_timeOn;
    // File name and date both come from the time on, so a call from 23:59 to 00:01 goes under the
    // day it began. The text is formatted now, so later changes to the entry don't reach the
    // queued line.
    DayFileWriterThread::Queue(
        DayFileLine{ActLogFileName(on), DayFileDate{on.year, on.month, on.day}, FormatActLogFileLine(entry, twelveHour)});
}
