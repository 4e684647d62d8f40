// The writer of the console's day files (the activity log's and the page history's): a worker
// thread that wakes at its period (and once more when it is stopped) and appends the lines queued
// since, oldest first, each to the file of its own day in the console's output folder. A file
// that does not exist yet is made; one shorter than the header's length is written again from its
// start with the header; a longer one is only appended to. The user-interface thread only queues
// finished lines; the file is the thread's alone. The thread runs below normal priority and
// reaches windows only by posting WM_USER_MESSAGEBOX to the main window: the open-failure text
// once while the file cannot be opened and a configuration is loaded, and the recovery text at the
// next line written after that.
#pragma once

#include "support/stdiofileex.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
class MessageTarget;
}

// One line for a day file: the file's name (without folder), the header the file starts with and
// the line itself, without its line end.
struct DayFileLine {
    std::string fileName;
    std::string header;
    std::string line;
};

struct DayFileWriterSettings {
    std::string logName;  // in the system error log: "the <logName> file [...] could not be opened"
    unsigned openFailedText = 0;
    unsigned openAgainText = 0;
    int wakeMs = 30000;
    // A file shorter than this many bytes is written again from its start with the header.
    std::int64_t headerBelowBytes = 1;
    // A line whose file cannot be opened waits for the next pass (else it is dropped).
    bool keepUnwritten = true;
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

    // Starts the thread; false when it could not be started (logged).
    bool Start();
    // Stop flag, wake-up, then the thread is joined after its last pass; lines it still could not
    // write are logged with their count. Nothing while it does not run.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // The line joins the queue (any thread may queue; the user-interface thread does).
    void Queue(DayFileLine line);
    // Whether a configuration file is loaded: only then is an open failure reported.
    void SetConfigurationLoaded(bool loaded) { m_configurationLoaded = loaded; }
    // A failure after this is reported again (the logout's).
    void ResetFileFailureReport();
    bool IsFailureReported() const;

    // One pass of the thread: the queue taken over, then written while the files open. Tests run
    // it on their own thread while the thread is not started.
    void WritePass();
    // Wakes the running thread for one pass before its time (tests); the number of passes done.
    void WakeForPass();
    int PassesDone() const;
    // Lines taken from the queue that still wait for their file.
    std::size_t PendingCount() const;
    // Lines dropped because their file could not be opened.
    std::size_t DroppedCount() const { return m_droppedCount; }

private:
    void Run();
    // The day file open for appending, written again from its start with the header when it is
    // shorter than the header; false when it cannot be opened.
    bool OpenDayFile(const std::string& path, const std::string& header);
    void ReportOpenFailure(const std::string& path, int error);
    void ReportWritten();

    const std::string m_folder;
    platform::MessageTarget* const m_mainWindow;
    const DayFileWriterSettings m_settings;

    // The queue, newest at the back, and the thread's wake-up, under one lock.
    mutable std::mutex m_queueLock;
    std::condition_variable m_wake;
    std::deque<DayFileLine> m_queue;
    bool m_stop = false;
    bool m_passAsked = false;
    int m_passes = 0;

    // The open-failure report: set once reported, cleared by the next line written or a logout.
    mutable std::mutex m_failureLock;
    bool m_failureReported = false;
    std::atomic<bool> m_configurationLoaded{false};

    // The thread's own: the lines taken over and the file open during a pass.
    std::deque<DayFileLine> m_local;
    std::atomic<std::size_t> m_localCount{0};
    std::atomic<std::size_t> m_droppedCount{0};
    CStdioFileEx m_file;
    std::string m_openPath;
    bool m_failureLogged = false;

    std::thread m_thread;
};
