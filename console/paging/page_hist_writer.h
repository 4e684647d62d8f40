// The writer of the page history's day files: the console's day-file writer, waking every 25 s
// (and once more when it is stopped), that appends the records queued since, oldest first, to the
// day file of the day each record was shown. A file shorter than 517 bytes (a byte-order mark
// alone, or less than a header) starts again with the header; a record whose file cannot be
// opened or written waits for the next pass. Its notices: string 213 once while the file cannot be
// written and a configuration is loaded, and string 212 at the next lines written.
#pragma once

#include "console/code/day_file_writer.h"
#include "console/services/paging_service.h"

#include <string>

class PageHistWriterThread : public DayFileWriterThread {
public:
    static constexpr int kWakeMs = 25000;
    static constexpr unsigned kOpenFailedText = 213;
    static constexpr unsigned kOpenAgainText = 212;
    static constexpr std::int64_t kHeaderBytes = 517;

    // Writes into `folder` (the console's output folder; empty when it could not be had, which
    // fails every open) and posts its notices to `mainWindow` (none when null).
    PageHistWriterThread(std::string folder, platform::MessageTarget* mainWindow, int wakeMs = kWakeMs);

    // The record's line joins the queue, with the channel's name as it is now and its time in the
    // 12-hour form when asked; the caller keeps the record.
    void Queue(const CPageHistData& record, const std::string& channelName, bool twelveHour);
};
