// The writer of the console's day files (the activity log's and the page history's): a worker
// thread that wakes at its period (and once more when it is stopped) and appends the lines queued
// since, oldest first, each to the file of its own day in the console's output folder. A file
// that does not exist yet is made; one shorter than the header's length, or holding no more than
// the start of its header, is written again from its start with the header; a longer one is only
// appended to. The user-interface thread only queues finished lines; the file is the thread's
// alone.
//
// Nothing is lost at a crash or a full disk: the lines of a pass go to each file in one write at
// the end of its whole lines (a pass of very many in a few writes of whole lines), so a reader
// never finds half a line, and a last line that a writer killed in the middle of its write left
// unfinished is cut off before the next append. A disk with room for part of the lines takes
// those that fit, in order, in writes of fewer lines, down to one line a write. A line
// leaves the writer only once its write succeeded; while writes fail the lines are kept, in order,
// up to a limit beyond which the oldest go (logged with their number).
//
// The output folder is shared by the consoles of every user of the machine: a day file is
// opened without following a link and only when it is a plain file with one name (made by the
// writer itself when missing), and each pass holds the file's lock from finding its end to its
// last write, so that two consoles appending to one day file never lose or break a line. A file
// refused or kept locked is a failure like any other: the lines wait, and the user is told once.
//
// Lines still kept when the writer stops are not lost: they go to the user's pending file
// (support/pending_records.h) and, at the next start, before every other line into their files,
// in order and once; the pending file goes once they are written, with one record of how many
// came late. Before they are appended the pending file notes where they go, so that a start after
// a kill between their append and the pending file's removal finds them in and does not write
// them again.
//
// The thread runs below normal priority and reaches windows only by posting WM_USER_MESSAGEBOX
// to the main window: the failure text once while the file cannot be opened or written and a
// configuration is loaded, and the recovery text at the next lines written after that.
#pragma once

#include "support/pending_records.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class FileCalls;

namespace platform {
class MessageTarget;
}

// The day of a day file: the lines of one day go to its file, which starts with the day's header.
struct DayFileDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const DayFileDate&) const = default;
};

// One line for a day file: the file's name (without folder), its day and the line itself,
// without its line end.
struct DayFileLine {
    std::string fileName;
    DayFileDate date;
    std::string line;
};

struct DayFileWriterSettings {
    std::string logName;  // in the system error log: "the <logName> file [...] could not be written"
    unsigned openFailedText = 0;
    unsigned openAgainText = 0;
    int wakeMs = 30000;
    // A file shorter than this many bytes is written again from its start with the header.
    std::int64_t headerBelowBytes = 1;
    // The most lines kept while their files cannot be written; beyond it the oldest go.
    std::size_t keptLimit = 10000;
    // The header a new file of the day starts with, every line of it ending in "\n" (none when
    // not given).
    std::function<std::string(const DayFileDate&)> header;
    // How long a pass waits for the day file's lock while another console's writer holds it; the
    // lines wait for the next pass after that.
    std::chrono::milliseconds lockPatience{5000};
    // The user's pending file of the lines kept at a stop (none when empty: they are lost, and
    // logged so).
    std::string pendingName;
};

class DayFileWriterThread {
public:
    // Writes into `folder` (the console's output folder; empty when it could not be had, which
    // fails every open) and posts its notices to `mainWindow` (none when null).
    DayFileWriterThread(std::string folder, platform::MessageTarget* mainWindow, DayFileWriterSettings settings);
    // Stops the thread (the last pass writes what is queued).
    ~DayFileWriterThread();
    DayFileWriterThread(const DayFileWriterThread&) = delete;
    DayFileWriterThread& operator=(const DayFileWriterThread&) = delete;

    // Starts the thread, the lines kept at the last stop first; false when it could not be
    // started (logged).
    bool Start();
    // Stop flag, wake-up, then the thread is joined after its last pass; lines it still could not
    // write go to the pending file (logged with their count). Nothing while it does not run.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The line joins the queue (any thread may queue; the user-interface thread does).
    void Queue(DayFileLine line);
    // Whether a configuration file is loaded: only then is a failure reported to the user.
    void SetConfigurationLoaded(bool loaded) { m_configurationLoaded = loaded; }
    // A failure after this is reported again (the logout's).
    void ResetFileFailureReport();
    bool IsFailureReported() const;

    // One pass of the thread: the queue taken over, then each file's lines written in one write
    // (a few for very many lines) while the files take them. Tests run it on their own thread while the thread is not started.
    void WritePass();
    // Wakes the running thread for one pass before its time (tests); the number of passes done.
    void WakeForPass();
    int PassesDone() const;
    // Lines taken from the queue that still wait for their file.
    std::size_t PendingCount() const;
    // Lines dropped because more than the limit waited for their files.
    std::size_t DroppedCount() const { return m_droppedCount; }
    // The calls that change the files (the system's unless a test gives others, before Start).
    void SetFileCalls(FileCalls& calls) { m_calls = &calls; }

private:
    void Run();
    // A queued line: its file, its day, and where its text stands in the text of its list.
    struct Entry {
        std::string fileName;
        DayFileDate date;
        std::size_t offset = 0;
        std::size_t size = 0;
    };

    // Moves the queue behind the lines kept from earlier passes, the oldest going beyond the limit.
    void TakeQueue();
    // Drops the oldest `count` kept lines.
    void DropLocal(std::size_t count);
    // The lines kept at the last stop, before every other; and those still kept, for the next.
    void TakeLinesOfLastStop();
    void KeepLinesForNextStart();
    std::string_view LocalLine(std::size_t index) const;
    // The kept line as a record of the pending file.
    PendingRecord LocalRecord(std::size_t index) const;
    // Before a write that puts in lines of the last stop, from the kept line `first` on: the
    // pending file notes where they go, beside the lines of the last stop not yet in, so that a
    // start after a kill between the write and the pending file's removal does not write them
    // again.
    void NoteLateWrite(int fd, const std::string& path, std::int64_t at, std::string_view bytes, std::size_t first);
    // Appends the first `count` kept lines (all of one file) to the file: the number of them that
    // are in the file whole afterwards (all; those that the disk had room for; or none unless a
    // failed write could not be taken back), with the errno of a failure.
    std::size_t AppendLines(const std::string& path, const DayFileDate& date, std::size_t count, int& error);
    // Where the lines go in the open file of `length` bytes: the end of its whole lines, its cut
    // tail taken off (logged), or 0 when the file starts anew with its header; -1 when it cannot be
    // read. `fresh` tells the second case, `endOpenLine` a file whose text ends in no line end.
    std::int64_t AppendOffset(int fd, const std::string& path, std::int64_t length, const std::string& headerBytes,
                              bool& fresh, bool& endOpenLine);
    // A buffer of at least `room` bytes for the bytes of a write.
    char* Buffer(std::size_t room);
    void ReportFailure(const std::string& path, int error);
    void ReportWritten();

    const std::string m_folder;
    platform::MessageTarget* const m_mainWindow;
    const DayFileWriterSettings m_settings;

    // The queue, newest at the back, with the texts of its lines one after the other, and the
    // thread's wake-up, under one lock.
    mutable std::mutex m_queueLock;
    std::condition_variable m_wake;
    std::deque<Entry> m_queue;
    std::string m_queueText;
    bool m_stop = false;
    bool m_passAsked = false;
    int m_passes = 0;

    // The failure report: set once reported, cleared by the next lines written or a logout.
    mutable std::mutex m_failureLock;
    bool m_failureReported = false;
    std::atomic<bool> m_configurationLoaded{false};

    // The thread's own: the lines taken over, and the buffer of one file's write with the end of
    // each line in it.
    std::deque<Entry> m_local;
    std::string m_localText;
    std::atomic<std::size_t> m_localCount{0};
    std::atomic<std::size_t> m_droppedCount{0};
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_bufferSize = 0;
    std::vector<std::size_t> m_lineEnds;
    FileCalls* m_calls;
    bool m_failureLogged = false;
    // Of the lines of the last stop (at the front of m_local): the total, and those not yet written.
    std::size_t m_lateTotal = 0;
    std::size_t m_lateLeft = 0;

    std::thread m_thread;
};
