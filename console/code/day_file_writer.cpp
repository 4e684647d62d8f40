#include "console/code/day_file_writer.h"

#include "communication/thread_priority.h"
#include "console/services/shell_service.h"
#include "platform/message_target.h"
#include "platform/process.h"
#include "support/appendfile.h"
#include "support/syserrx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

namespace {

// A file's byte-order mark, before its lines.
constexpr std::int64_t kMarkBytes = 2;

}  // namespace

DayFileWriterThread::DayFileWriterThread(std::string folder, platform::MessageTarget* mainWindow,
                                         DayFileWriterSettings settings)
    : m_folder(std::move(folder)), m_mainWindow(mainWindow), m_settings(std::move(settings)), m_calls(&SystemFileCalls())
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

void DayFileWriterThread::TakeQueue()
{
    {
        const std::lock_guard lock(m_queueLock);
        while (!m_queue.empty()) {
            m_local.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
        }
    }
    const std::size_t limit = std::max<std::size_t>(m_settings.keptLimit, 1);
    if (m_local.size() <= limit)
        return;
    const std::size_t dropped = m_local.size() - limit;
    m_local.erase(m_local.begin(), m_local.begin() + static_cast<std::ptrdiff_t>(dropped));
    m_droppedCount += dropped;
    SYSERR_PRINT(4, "%zu %s records are lost: more than %zu waited for their day file, the oldest went first.",
                 dropped, m_settings.logName.c_str(), limit);
}

void DayFileWriterThread::WritePass()
{
    TakeQueue();
    while (!m_local.empty()) {
        // The lines of one file, in the order they were queued, go in one write.
        const std::string& fileName = m_local.front().fileName;
        std::size_t count = 1;
        while (count < m_local.size() && m_local[count].fileName == fileName)
            ++count;
        const std::string path = m_folder.empty() ? std::string() : m_folder + "/" + fileName;
        int error = 0;
        const std::size_t written = AppendLines(path, m_local.front().header, count, error);
        m_local.erase(m_local.begin(), m_local.begin() + static_cast<std::ptrdiff_t>(written));
        if (written < count) {
            ReportFailure(path, error);
            break;  // the rest waits for the next pass, in its order
        }
        ReportWritten();
    }
    m_localCount = m_local.size();
}

std::size_t DayFileWriterThread::AppendLines(const std::string& path, const std::string& header, std::size_t count,
                                             int& error)
{
    // Without an output folder nothing is written anywhere else.
    if (path.empty()) {
        error = ENOENT;
        return 0;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        error = errno;
        return 0;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = S_ISREG(status.st_mode) || status.st_mode == 0 ? errno : EINVAL;
        ::close(fd);
        return 0;
    }

    std::string headerBytes("\xFF\xFE");
    append_utf16_lines(headerBytes, header);
    bool fresh = false;
    bool endOpenLine = false;
    const std::int64_t offset = AppendOffset(fd, path, status.st_size, headerBytes, fresh, endOpenLine);
    if (offset < 0) {
        error = EIO;
        ::close(fd);
        return 0;
    }

    // The bytes of the write: the header of a file started anew, then the lines.
    m_bytes.clear();
    m_lineEnds.clear();
    if (fresh)
        m_bytes = headerBytes;
    else if (endOpenLine)
        append_utf16_lines(m_bytes, "");
    for (std::size_t i = 0; i < count; ++i) {
        append_utf16_lines(m_bytes, m_local[i].line);
        m_lineEnds.push_back(m_bytes.size());
    }
    const AppendOutcome outcome = write_whole_at(fd, m_bytes, offset, *m_calls);
    ::close(fd);
    if (outcome.complete)
        return count;
    error = outcome.error;
    // A write that could not be taken back keeps the lines it holds whole; the next pass cuts the
    // rest off.
    std::size_t whole = 0;
    while (whole < count && m_lineEnds[whole] <= outcome.kept)
        ++whole;
    return whole;
}

std::int64_t DayFileWriterThread::AppendOffset(int fd, const std::string& path, std::int64_t length,
                                               const std::string& headerBytes, bool& fresh, bool& endOpenLine)
{
    fresh = length < m_settings.headerBelowBytes;
    // A file that holds nothing but the start of its header was cut while it was made.
    std::string start;
    if (!fresh && length < static_cast<std::int64_t>(headerBytes.size())) {
        if (!SYSERR_VERIFY_ERR(read_whole_at(fd, 0, static_cast<std::size_t>(length), start)))
            return -1;
        fresh = headerBytes.compare(0, start.size(), start) == 0;
    }
    if (fresh) {
        if (length > 0 && m_calls->Truncate(fd, 0) != 0) {
            SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "The %s file [%s] could not be emptied before its header.",
                               m_settings.logName.c_str(), path.c_str());
            return -1;
        }
        return 0;
    }
    const std::int64_t whole = whole_lines_length(fd, length, LineUnits::Utf16, kMarkBytes);
    if (whole < 0)
        return -1;
    if (whole <= kMarkBytes) {
        // No line end at all: not a file of this writer's. Its text is kept and ended.
        endOpenLine = length > kMarkBytes;
        return length;
    }
    if (whole < length) {
        SYSERR_PRINT(3, "The %s file [%s] ended in an unfinished line; its %lld bytes are cut off.",
                     m_settings.logName.c_str(), path.c_str(), static_cast<long long>(length - whole));
        if (m_calls->Truncate(fd, whole) != 0) {
            SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno), "The %s file [%s] could not be cut.",
                               m_settings.logName.c_str(), path.c_str());
            return -1;
        }
    }
    return whole;
}

void DayFileWriterThread::ReportWritten()
{
    m_failureLogged = false;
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

void DayFileWriterThread::ReportFailure(const std::string& path, int error)
{
    if (!m_failureLogged) {
        SYSERR_PRINT(4, "The %s file [%s] could not be written: %s", m_settings.logName.c_str(), path.c_str(),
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
