// The writer of the activity log's day files: a worker thread that wakes every 30 s (and once
// more when it is stopped) and appends the entries queued since, oldest first, to the day file of
// each entry's time on. The user-interface thread only queues copies; the file is the thread's
// alone. The thread runs below normal priority and reaches windows only by posting to the main
// window: "Error opening the activity log file" (497) once while the file cannot be opened and a
// configuration is loaded, and "could now be open" (498) at the next line written.
#pragma once

#include "console/callerid/act_log_call_info.h"
#include "support/stdiofileex.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace platform {
class MessageTarget;
}

class ActLogWriterThread {
public:
    static constexpr int kWakeMs = 30000;
    static constexpr unsigned kOpenFailedText = 497;
    static constexpr unsigned kOpenAgainText = 498;

    // Writes into `folder` (the console's output folder; empty when it could not be had, which
    // fails every open) and posts its notices to `mainWindow` (none when null).
    ActLogWriterThread(std::string folder, platform::MessageTarget* mainWindow);
    // Stops the thread (the last pass writes what is queued).
    ~ActLogWriterThread();
    ActLogWriterThread(const ActLogWriterThread&) = delete;
    ActLogWriterThread& operator=(const ActLogWriterThread&) = delete;

    // Starts the thread; false when it could not be started (logged).
    bool Start();
    // Stop flag, wake-up, then the thread is joined after its last pass; records it still could
    // not write are logged with their count. Nothing while it does not run.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // A copy of the entry joins the queue (any thread may queue; the user-interface thread does),
    // its times to be written in the 12-hour form when asked.
    void Queue(const ActLogCallInfo& entry, bool twelveHour);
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
    // Records taken from the queue that still wait for their file.
    std::size_t PendingCount() const;

private:
    struct Record {
        ActLogCallInfo entry;
        bool twelveHour = false;
    };

    void Run();
    // The day file of the record open for appending, made with its header when new or empty;
    // false when it cannot be opened.
    bool OpenDayFile(const std::string& path, const ActivityLogTime& date);
    void ReportOpenFailure(const std::string& path, int error);

    const std::string m_folder;
    platform::MessageTarget* const m_mainWindow;

    // The queue, newest at the back, and the thread's wake-up, under one lock.
    mutable std::mutex m_queueLock;
    std::condition_variable m_wake;
    std::deque<Record> m_queue;
    bool m_stop = false;
    bool m_passAsked = false;
    int m_passes = 0;

    // The open-failure report: set once reported, cleared by the next line written or a logout.
    mutable std::mutex m_failureLock;
    bool m_failureReported = false;
    std::atomic<bool> m_configurationLoaded{false};

    // The thread's own: the records taken over and the file open during a pass.
    std::deque<Record> m_local;
    std::atomic<std::size_t> m_localCount{0};
    CStdioFileEx m_file;
    std::string m_openPath;
    bool m_failureLogged = false;

    std::thread m_thread;
};
