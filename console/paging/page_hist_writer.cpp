/*
 * Fits the general day-file writer to the page history: the constructor hands the base its texts,
 * waking time and header builder, and queueing a record turns it into a file name, a date and one
 * finished line.
 */
#include "console/paging/page_hist_writer.h"

#include "console/paging/page_hist_file.h"

namespace {

DayFileWriterSettings PageHistSettings(int wakeMs)
{
    return DayFileWriterSettings{.logName = "page history log",
                                 .openFailedText = PageHistWriterThread::kOpenFailedText,
                                 .openAgainText = PageHistWriterThread::kOpenAgainText,
                                 .wakeMs = wakeMs,
                                 .headerBelowBytes = PageHistWriterThread::kHeaderBytes,
                                 .header = [](const DayFileDate& date) {
                                     // Only the day is known here; the time's other fields keep
                                     // what PageHistTime starts with.
                                     PageHistTime time;
                                     time.year = date.year;
                                     time.month = date.month;
                                     time.day = date.day;
                                     return PageHistFileHeader(time);
                                 },
                                 .pendingName = "page-history"};
}

}  // namespace

PageHistWriterThread::PageHistWriterThread(std::string folder, platform::MessageTarget* mainWindow, int wakeMs)
    : DayFileWriterThread(std::move(folder), mainWindow, PageHistSettings(wakeMs))
{
}

void PageHistWriterThread::Queue(const CPageHistData& record, const std::string& channelName, bool twelveHour)
{
    // Name and date both come from the record, not the clock, so a page shown at 23:59 and written
    // after midnight still goes to its own day's file.
    const PageHistTime& time = record.time;
    DayFileWriterThread::Queue(DayFileLine{PageHistFileName(time), DayFileDate{time.year, time.month, time.day},
                                           FormatPageHistFileLine(record, channelName, twelveHour)});
}
