#include "console/code/day_file_writer.h"

#include "communication/thread_priority.h"
#include "console/services/shell_service.h"
#include "platform/message_target.h"
#include "platform/process.h"
#include "support/syserrx.h"

#include <cerrno>
#include <chrono>
#include <system_error>

DayFileWriterThread::DayFileWriterThread(std::string folder, platform::MessageTarget* mainWindow,
                                         DayFileWriterSettings settings)
    : m_folder(std::move(folder)), m_mainWindow(mainWindow), m_settings(std::move(settings))
{
}

DayFileWriterThread::~DayFileWriterThread()
{
    try {
        Stop();
    } catch (...) {
        SYSERR_PRINT(4, "Exception in ~DayFileWriterThread destructor.");
    }
}

bool DayFileWriterThread::Start()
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
        SYSERR_PRINT(4, "The %s writer could not be started: %s", m_settings.logName.c_str(), error.what());
        return false;
    }
    return true;
}

void DayFileWriterThread::Stop()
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
        SYSERR_PRINT(4, "%zu %s records could not be written to their day file and are lost.", lost,
                     m_settings.logName.c_str());
}

void DayFileWriterThread::Queue(DayFileLine line)
{
    const std::lock_guard lock(m_queueLock);
    m_queue.push_back(std::move(line));
}

void DayFileWriterThread::ResetFileFailureReport()
{
    const std::lock_guard lock(m_failureLock);
    m_failureReported = false;
}

bool DayFileWriterThread::IsFailureReported() const
{
    const std::lock_guard lock(m_failureLock);
    return m_failureReported;
}

void DayFileWriterThread::WakeForPass()
{
    {
        const std::lock_guard lock(m_queueLock);
        m_passAsked = true;
    }
    m_wake.notify_all();
}

int DayFileWriterThread::PassesDone() const
{
    const std::lock_guard lock(m_queueLock);
    return m_passes;
}

std::size_t DayFileWriterThread::PendingCount() const
{
    return m_localCount;
}

void DayFileWriterThread::Run()
{
    if (!ApplyThreadPriority(platform::CurrentThreadId(), THREAD_PRIORITY_BELOW_NORMAL))
        SYSERR_PRINT(3, "The %s writer keeps its normal priority.", m_settings.logName.c_str());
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
        m_wake.wait_for(lock, std::chrono::milliseconds(m_settings.wakeMs), [this] { return m_stop || m_passAsked; });
        m_passAsked = false;
        // Stopped: one pass more writes what was queued.
        stopping = m_stop;
    }
}

void DayFileWriterThread::WritePass()
{
    {
        const std::lock_guard lock(m_queueLock);
        while (!m_queue.empty()) {
            m_local.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
        }
    }
    while (!m_local.empty()) {
        const DayFileLine& line = m_local.front();
        const std::string path = m_folder.empty() ? std::string() : m_folder + "/" + line.fileName;
        if (path != m_openPath || !m_file.IsOpen()) {
            m_file.Close();
            m_openPath.clear();
            if (!OpenDayFile(path, line.header)) {
                if (m_settings.keepUnwritten)
                    break;  // the rest waits for the next pass
                m_local.pop_front();
                ++m_droppedCount;
                continue;
            }
            m_openPath = path;
        }
        m_file.SeekToEnd();
        m_file.WriteString(line.line);
        m_local.pop_front();
        ReportWritten();
    }
    m_localCount = m_local.size();
    if (m_file.IsOpen() && !m_file.CloseAfterWriting())
        SYSERR_PRINT(4, "The %s file [%s] was not written completely.", m_settings.logName.c_str(), m_openPath.c_str());
    m_openPath.clear();
}

bool DayFileWriterThread::OpenDayFile(const std::string& path, const std::string& header)
{
    // Without an output folder nothing is written anywhere else. A file that exists is never
    // emptied by the open.
    int error = ENOENT;
    if (path.empty() || !m_file.Open(path,
                                     CFile::modeReadWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::typeText |
                                         CStdioFileEx::modeWriteUnicode,
                                     &error)) {
        ReportOpenFailure(path, error);
        return false;
    }
    m_failureLogged = false;
    // A file too short to hold its header starts again with it; one that holds lines keeps them.
    if (m_file.GetLength() < m_settings.headerBelowBytes) {
        if (!m_file.SetLength(0))
            SYSERR_PRINT(4, "The %s file [%s] could not be emptied before its header.", m_settings.logName.c_str(),
                         path.c_str());
        m_file.SeekToBegin();
        m_file.WriteString(header);
    }
    return true;
}

void DayFileWriterThread::ReportWritten()
{
    bool recovered = false;
    {
        const std::lock_guard lock(m_failureLock);
        if (m_failureReported) {
            m_failureReported = false;
            recovered = true;
        }
    }
    if (recovered && m_mainWindow)
        m_mainWindow->Post(WM_USER_MESSAGEBOX, 0, m_settings.openAgainText);
}

void DayFileWriterThread::ReportOpenFailure(const std::string& path, int error)
{
    if (!m_failureLogged) {
        SYSERR_PRINT(4, "The %s file [%s] could not be opened: %s", m_settings.logName.c_str(), path.c_str(),
                     std::error_code(error, std::generic_category()).message().c_str());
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
        m_mainWindow->Post(WM_USER_MESSAGEBOX, 0, m_settings.openFailedText);
}
