// The writer of the activity log's day files: the console's day-file writer, waking every 30 s
// (and once more when it is stopped), that appends the entries queued since, oldest first, to the
// day file of each entry's time on. An entry whose file cannot be opened or written waits for the
// next pass. Its notices: "Error opening the activity log file" (497) once while the file cannot be
// written and a configuration is loaded, and "could now be open" (498) at the next lines written.
#pragma once

#include "console/callerid/act_log_call_info.h"
#include "console/code/day_file_writer.h"

#include <string>

class ActLogWriterThread : public DayFileWriterThread {
public:
    static constexpr int kWakeMs = 30000;
    static constexpr unsigned kOpenFailedText = 497;
    static constexpr unsigned kOpenAgainText = 498;

    // Writes into `folder` (the console's output folder; empty when it could not be had, which
    // fails every open) and posts its notices to `mainWindow` (none when null).
    ActLogWriterThread(std::string folder, platform::MessageTarget* mainWindow);

    // The entry's line joins the queue, its times in the 12-hour form when asked.
    void Queue(const ActLogCallInfo& entry, bool twelveHour);
};
