#include "console/paging/page_hist_writer.h"

#include "console/paging/page_hist_file.h"

PageHistWriterThread::PageHistWriterThread(std::string folder, platform::MessageTarget* mainWindow, int wakeMs)
    : DayFileWriterThread(std::move(folder), mainWindow,
                          DayFileWriterSettings{"page history log", kOpenFailedText, kOpenAgainText, wakeMs, kHeaderBytes})
{
}

void PageHistWriterThread::Queue(const CPageHistData& record, const std::string& channelName, bool twelveHour)
{
    DayFileWriterThread::Queue(DayFileLine{PageHistFileName(record.time), PageHistFileHeader(record.time),
                                           FormatPageHistFileLine(record, channelName, twelveHour)});
}
