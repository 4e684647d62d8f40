#include "console/callerid/act_log_writer.h"

#include "communication/thread_priority.h"
#include "console/callerid/act_log_file.h"
#include "console/services/shell_service.h"
#include "platform/message_target.h"
#include "platform/process.h"
#include "support/syserrx.h"

#include <cerrno>
#include <cstring>
#include <system_error>

ActLogWriterThread::ActLogWriterThread(std::string folder, platform::MessageTarget* mainWindow)
    : m_folder(std::move(folder)), m_mainWindow(mainWindow)
{
}

ActLogWriterThread::~ActLogWriterThread()
{
    try {
        Stop();
    } catch (...) {
        SYSERR_PRINT(4, "Exception in ~ActLogWriterThread destructor.");
    }
}

bool ActLogWriterThread::Start()
{
    if (m_thread.joinable())
        return true;
    {
        const std::lock_guard lock(m_queueLock);
        m_stop = false;
    }
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error& error) {
        SYSERR_PRINT(4, "The activity log writer could not be started: %s", error.what());
        return false;
    }
    return true;
}

void ActLogWriterThread::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_queueLock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (const std::size_t lost = PendingCount())
        SYSERR_PRINT(4, "%zu activity log records could not be written to their day file and are lost.", lost);
}

void ActLogWriterThread::Queue(const ActLogCallInfo& entry, bool twelveHour)
{
    const std::lock_guard lock(m_queueLock);
    m_queue.push_back(Record{entry, twelveHour});
}

void ActLogWriterThread::ResetFileFailureReport()
{
    const std::lock_guard lock(m_failureLock);
    m_failureReported = false;
}

bool ActLogWriterThread::IsFailureReported() const
{
    const std::lock_guard lock(m_failureLock);
    return m_failureReported;
}

void ActLogWriterThread::WakeForPass()
{
    {
        const std::lock_guard lock(m_queueLock);
        m_passAsked = true;
    }
    m_wake.notify_all();
}

int ActLogWriterThread::PassesDone() const
{
    const std::lock_guard lock(m_queueLock);
    return m_passes;
}

std::size_t ActLogWriterThread::PendingCount() const
{
    return m_localCount;
}

void ActLogWriterThread::Run()
{
    if (!ApplyThreadPriority(platform::CurrentThreadId(), THREAD_PRIORITY_BELOW_NORMAL))
        SYSERR_PRINT(3, "The activity log writer keeps its normal priority.");
    bool stopping = false;
    while (true) {
        WritePass();
        {
            const std::lock_guard lock(m_queueLock);
            ++m_passes;
        }
        m_wake.notify_all();
        if (stopping)
            break;
        std::unique_lock lock(m_queueLock);
        m_wake.wait_for(lock, std::chrono::milliseconds(kWakeMs), [this] { return m_stop || m_passAsked; });
        m_passAsked = false;
        // Stopped: one pass more writes what was queued.
        stopping = m_stop;
    }
}

void ActLogWriterThread::WritePass()
{
    {
        const std::lock_guard lock(m_queueLock);
        while (!m_queue.empty()) {
            m_local.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
        }
    }
    while (!m_local.empty()) {
        const Record& record = m_local.front();
        const std::string path = m_folder.empty() ? std::string() : m_folder + "/" + ActLogFileName(record.entry.m_timeOn);
        if (path != m_openPath || !m_file.IsOpen()) {
            m_file.Close();
            m_openPath.clear();
            if (!OpenDayFile(path, record.entry.m_timeOn))
                break;  // the rest waits for the next pass
            m_openPath = path;
        }
        m_file.SeekToEnd();
        m_file.WriteString(FormatActLogFileLine(record.entry, record.twelveHour));
        m_local.pop_front();
        bool recovered = false;
        {
            const std::lock_guard lock(m_failureLock);
            if (m_failureReported) {
                m_failureReported = false;
                recovered = true;
            }
        }
        if (recovered && m_mainWindow)
            m_mainWindow->Post(WM_USER_MESSAGEBOX, 0, kOpenAgainText);
    }
    m_localCount = m_local.size();
    if (m_file.IsOpen() && !m_file.CloseAfterWriting())
        SYSERR_PRINT(4, "The activity log file [%s] was not written completely.", m_openPath.c_str());
    m_openPath.clear();
}

bool ActLogWriterThread::OpenDayFile(const std::string& path, const ActivityLogTime& date)
{
    // Without an output folder nothing is written anywhere else.
    int error = ENOENT;
    if (path.empty() || !m_file.Open(path,
                                     CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::typeText |
                                         CStdioFileEx::modeWriteUnicode,
                                     &error)) {
        ReportOpenFailure(path, error);
        return false;
    }
    m_failureLogged = false;
    // A day file that holds lines keeps them: only an empty one gets the header.
    if (m_file.GetLength() == 0) {
        m_file.SeekToBegin();
        m_file.WriteString(ActLogFileHeader(date));
    }
    return true;
}

void ActLogWriterThread::ReportOpenFailure(const std::string& path, int error)
{
    if (!m_failureLogged) {
        SYSERR_PRINT(4, "The activity log file [%s] could not be opened: %s", path.c_str(), std::error_code(error, std::generic_category()).message().c_str());
        m_failureLogged = true;
    }
    bool report = false;
    {
        const std::lock_guard lock(m_failureLock);
        if (!m_failureReported && m_configurationLoaded) {
            m_failureReported = true;
            report = true;
        }
    }
    if (report && m_mainWindow)
        m_mainWindow->Post(WM_USER_MESSAGEBOX, 0, kOpenFailedText);
}
