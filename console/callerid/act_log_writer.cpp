#include "console/callerid/act_log_writer.h"

#include "console/callerid/act_log_file.h"

ActLogWriterThread::ActLogWriterThread(std::string folder, platform::MessageTarget* mainWindow)
    : DayFileWriterThread(std::move(folder), mainWindow,
                          DayFileWriterSettings{"activity log", kOpenFailedText, kOpenAgainText, kWakeMs, 1})
{
}

void ActLogWriterThread::Queue(const ActLogCallInfo& entry, bool twelveHour)
{
    DayFileWriterThread::Queue(DayFileLine{ActLogFileName(entry.m_timeOn), ActLogFileHeader(entry.m_timeOn),
                                           FormatActLogFileLine(entry, twelveHour)});
}
