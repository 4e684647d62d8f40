/*
 * Takes finished lines from a locked queue and appends them as UTF-16 to one file per day on a
 * worker thread. Queue adds to m_queue; each WritePass moves that into m_local, groups the front
 * lines by day, has AppendLines find the end and write, and drops just what went in, so a line
 * that failed stays at the front. Each list keeps its texts end to end in one string, so the
 * offsets of its entries must follow when text goes in or out at the front. m_local has no lock:
 * Start and Stop touch it while no worker runs.
 */
#include "console/code/day_file_writer.h"

#include "communication/thread_priority.h"
#include "console/services/shell_service.h"
#include "platform/message_target.h"
#include "platform/process.h"
#include "support/appendfile.h"
#include "support/pending_records.h"
#include "support/shared_file.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <system_error>

namespace {

// A file's byte-order mark, before its lines.
constexpr std::int64_t kMarkBytes = 2;
// The room one write of lines may take at most (unless one line needs more).
constexpr std::size_t kWriteRoom = std::size_t{1} << 20;

// The whole text must be the number: "12" is taken, while "12a", " 12" and an empty text are
// refused.
bool ParseNumber(const std::string& text, int& number)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// A write that failed for want of room: the disk (or the user's quota, or the largest file) is
// full, and a shorter write may still go in.
bool IsLackOfRoom(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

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
        // A writer started again after Stop still has the flag set; left so, the new thread would
        // make two passes and end.
        const std::lock_guard lock(m_queueLock);
        m_stop = false;
    }
    // Must come before the thread exists, as it fills m_local, which has no lock and belongs to
    // the worker once that runs.
    TakeLinesOfLastStop();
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
        // Set under the lock so that the worker cannot check its wait condition, miss the flag and
        // then sleep a whole period.
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    KeepLinesForNextStart();
}

void DayFileWriterThread::TakeLinesOfLastStop()
{
    // With late lines still in m_local, as after a thread that could not be started or a save that
    // failed, reading the pending file again would put them in twice.
    if (m_settings.pendingName.empty() || m_lateLeft != 0)
        return;
    std::deque<Entry> late;
    std::string lateText;
    // A record has five fields in LocalRecord's order: file name, year, month, day and text. One
    // of another length gets an empty path here and is passed over in the loop.
    const auto fileOf = [this](const PendingRecord& record) {
        return record.size() == 5 ? m_folder + "/" + record[0] : std::string();
    };
    for (const PendingRecord& record : read_late_records(m_settings.pendingName, m_settings.logName, fileOf)) {
        DayFileDate date;
        if (record.size() != 5 || !ParseNumber(record[1], date.year) || !ParseNumber(record[2], date.month) ||
            !ParseNumber(record[3], date.day))
            continue;
        late.push_back(Entry{record[0], date, lateText.size(), record[4].size()});
        lateText += record[4];
    }
    if (late.empty())
        return;
    // The late text goes in front, so lines already held move back by its length: with late lines
    // of 10 and 20 bytes, an entry at 0 comes to stand at 30.
    for (Entry& entry : m_local)
        entry.offset += lateText.size();
    m_local.insert(m_local.begin(), late.begin(), late.end());
    m_localText.insert(0, lateText);
    m_localCount = m_local.size();
    m_lateTotal = m_lateLeft = late.size();
}

void DayFileWriterThread::KeepLinesForNextStart()
{
    const std::size_t kept = m_local.size();
    if (kept == 0 && m_lateTotal == 0)
        return;
    std::vector<PendingRecord> records;
    for (std::size_t i = 0; i < kept; ++i)
        records.push_back(LocalRecord(i));
    if (m_settings.pendingName.empty() || !save_pending_records(m_settings.pendingName, records)) {
        if (kept != 0)
            SYSERR_PRINT(4, "%zu %s records could not be written to their day file and are lost.", kept,
                         m_settings.logName.c_str());
        return;
    }
    // Cleared before DropLocal, which would otherwise count these lines as written late and remove
    // the pending file that was just saved.
    m_lateTotal = m_lateLeft = 0;
    DropLocal(kept);
    m_localCount = 0;
    if (kept != 0)
        SYSERR_PRINT(3, "%zu %s records could not be written to their day file; they are kept for the next start.",
                     kept, m_settings.logName.c_str());
}

void DayFileWriterThread::Queue(DayFileLine line)
{
    const std::lock_guard lock(m_queueLock);
    m_queue.push_back(Entry{std::move(line.fileName), line.date, m_queueText.size(), line.line.size()});
    m_queueText += line.line;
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
        // The condition is checked before sleeping, so a stop or a pass asked for during WritePass
        // is acted on at once. Otherwise the wait ends after wakeMs.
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
        // Queue offsets count from the start of m_queueText, so each grows by the length of the
        // text already held: with 100 bytes held, a line at 12 comes to stand at 112.
        const std::size_t base = m_localText.size();
        m_localText += m_queueText;
        for (Entry& entry : m_queue) {
            entry.offset += base;
            m_local.push_back(std::move(entry));
        }
        m_queue.clear();
        m_queueText.clear();
    }
    // At least one line may wait even with a limit of 0. With a limit of 10000 and 10003 lines
    // held, the oldest 3 go.
    const std::size_t limit = std::max<std::size_t>(m_settings.keptLimit, 1);
    if (m_local.size() <= limit)
        return;
    const std::size_t dropped = m_local.size() - limit;
    DropLocal(dropped);
    m_droppedCount += dropped;
    SYSERR_PRINT(4, "%zu %s records are lost: more than %zu waited for their day file, the oldest went first.",
                 dropped, m_settings.logName.c_str(), limit);
}

void DayFileWriterThread::DropLocal(std::size_t count)
{
    if (m_lateLeft != 0) {
        // Late lines stand at the front, so a drop counts against them first; when none is left,
        // the pending file has done its work and is removed.
        m_lateLeft -= std::min(m_lateLeft, count);
        if (m_lateLeft == 0) {
            SYSERR_PRINT(3, "%zu %s records kept at the last stop were written late.", m_lateTotal,
                         m_settings.logName.c_str());
            m_lateTotal = 0;
            remove_pending_records(m_settings.pendingName);
        }
    }
    if (count >= m_local.size()) {
        m_local.clear();
        m_localText.clear();
        return;
    }
    // The first line that stays tells how much text goes: with lines of 5, 7 and 4 bytes at 0, 5
    // and 12, dropping two cuts 12 bytes and moves the third to 0.
    const std::size_t cut = m_local[count].offset;
    m_local.erase(m_local.begin(), m_local.begin() + static_cast<std::ptrdiff_t>(count));
    m_localText.erase(0, cut);
    for (Entry& entry : m_local)
        entry.offset -= cut;
}

std::string_view DayFileWriterThread::LocalLine(std::size_t index) const
{
    const Entry& entry = m_local[index];
    return std::string_view(m_localText).substr(entry.offset, entry.size);
}

PendingRecord DayFileWriterThread::LocalRecord(std::size_t index) const
{
    const Entry& entry = m_local[index];
    return {entry.fileName, std::to_string(entry.date.year), std::to_string(entry.date.month),
            std::to_string(entry.date.day), std::string(LocalLine(index))};
}

// The index first must be below m_lateLeft, or the subtraction further down would wrap. Both count
// from the front of m_local, which AppendLines leaves unchanged until it returns.
void DayFileWriterThread::NoteLateWrite(int fd, const std::string& path, std::int64_t at, std::string_view bytes,
                                        std::size_t first)
{
    // The lines of the last stop not yet in, and which of them this write puts in.
    std::vector<PendingRecord> records;
    for (std::size_t i = first; i < m_lateLeft; ++i)
        records.push_back(LocalRecord(i));
    // With m_lateLeft 5, first 2 and a write of 4 lines, records 2 to 4 are saved and the first 3
    // line ends are noted; the fourth line is a new one.
    const std::size_t lateInWrite = std::min(m_lateLeft - first, m_lineEnds.size());
    std::vector<std::size_t> ends(m_lineEnds.begin(), m_lineEnds.begin() + static_cast<std::ptrdiff_t>(lateInWrite));
    save_pending_records_noting(m_settings.pendingName, std::move(records),
                                place_write(fd, path, at, std::string(bytes), std::move(ends)));
}

void DayFileWriterThread::WritePass()
{
    TakeQueue();
    while (!m_local.empty()) {
        // The lines of one day, in the order they were queued, go to its file together.
        const DayFileDate date = m_local.front().date;
        std::size_t count = 1;
        // Lines queued for the 3rd, 3rd and 4th make two rounds, of two lines and one. A day that
        // turns up again further back gets a round of its own, which keeps the order.
        while (count < m_local.size() && m_local[count].date == date)
            ++count;
        const std::string path = m_folder.empty() ? std::string() : m_folder + "/" + m_local.front().fileName;
        int error = 0;
        const std::size_t written = AppendLines(path, date, count, error);
        DropLocal(written);
        if (written < count) {
            ReportFailure(path, error);
            break;  // the rest waits for the next pass, in its order
        }
        ReportWritten();
    }
    m_localCount = m_local.size();
}

std::size_t DayFileWriterThread::AppendLines(const std::string& path, const DayFileDate& date, std::size_t count,
                                             int& error)
{
    // Without an output folder nothing is written anywhere else.
    if (path.empty()) {
        error = ENOENT;
        return 0;
    }
    // The lock is held from finding the end to the last write of the pass.
    const SharedFile file = open_shared_file(path, {.lock = true, .lockPatience = m_settings.lockPatience});
    if (!file.IsOpen()) {
        error = file.error;
        return 0;
    }
    const int fd = file.Descriptor();

    std::string headerBytes("\xFF\xFE");
    if (m_settings.header)
        append_utf16_lines(headerBytes, m_settings.header(date));
    bool fresh = false;
    bool endOpenLine = false;
    const std::int64_t offset = AppendOffset(fd, path, file.length, headerBytes, fresh, endOpenLine);
    if (offset < 0) {
        error = EIO;
        return 0;
    }

    // The lines go in writes of whole lines, of a size that stays in the processor's caches: the
    // header of a file started anew (or the line end of a text that had none) first.
    std::string lead = fresh ? headerBytes : endOpenLine ? std::string("\r\0\n\0", 4) : std::string();
    std::int64_t at = offset;
    std::size_t written = 0;
    // The most lines of one write: fewer once the disk has had room for part of a write only.
    std::size_t most = count;
    while (written < count) {
        // The first line is taken whatever its size, so one that needs more than kWriteRoom still
        // goes out, alone; further lines join while the sum stays within 1048576 bytes and their
        // number within most.
        std::size_t room = lead.size() + utf16_lines_room(m_local[written].size);
        std::size_t last = written + 1;
        while (last < count && last - written < most && room + utf16_lines_room(m_local[last].size) <= kWriteRoom)
            room += utf16_lines_room(m_local[last++].size);
        char* const start = Buffer(room);
        char* end = std::copy(lead.begin(), lead.end(), start);
        m_lineEnds.clear();
        for (std::size_t i = written; i < last; ++i) {
            end = put_utf16_record(end, LocalLine(i));
            m_lineEnds.push_back(static_cast<std::size_t>(end - start));
        }
        const std::string_view bytes(start, static_cast<std::size_t>(end - start));
        // Noted before the write, and again before a smaller repeat, since the bytes and lines are
        // then others.
        if (written < m_lateLeft)
            NoteLateWrite(fd, path, at, bytes, written);
        const AppendOutcome outcome = write_whole_at(fd, bytes, at, *m_calls);
        if (!outcome.complete) {
            // A write of 8 lines that finds no room is tried with 4, then 2, then 1; a single line
            // that does not fit is a failure. The smaller size stays for the rest of the call.
            // Nothing went in, so the place, the index and the lead still hold.
            if (outcome.kept == 0 && IsLackOfRoom(outcome.error) && last - written > 1) {
                // Taken back whole: the lines that fit go first, half as many a write.
                most = (last - written) / 2;
                continue;
            }
            error = outcome.error;
            // A write that could not be taken back keeps the lines it holds whole; the next pass
            // cuts the rest off.
            std::size_t whole = 0;
            // With lines ending at 20, 44 and 60 and 50 bytes kept, two lines count as written and
            // the third is tried again in a later pass.
            while (whole < m_lineEnds.size() && m_lineEnds[whole] <= outcome.kept)
                ++whole;
            return written + whole;
        }
        at += static_cast<std::int64_t>(bytes.size());
        written = last;
        lead.clear();
    }
    return count;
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
        // With an 80-byte header, a file of 30 bytes that equal its first 30 starts anew; one that
        // differs is kept and appended to.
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
        // Appending starts right behind the old text; with a line still open the caller puts a
        // line end there first, so that the first new line does not join it.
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

char* DayFileWriterThread::Buffer(std::size_t room)
{
    // Kept from pass to pass; left as it is, since every byte of a write is put there first.
    if (m_bufferSize < room) {
        m_buffer.reset(new char[room]);
        m_bufferSize = room;
    }
    return m_buffer.get();
}

void DayFileWriterThread::ReportWritten()
{
    // Needs no lock, as this flag is used by the worker alone, while m_failureReported can also be
    // cleared through ResetFileFailureReport.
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
    // One log record serves a whole run of failing passes; the next lines written clear the flag.
    if (!m_failureLogged) {
        SYSERR_PRINT(4, "The %s file [%s] could not be written: %s", m_settings.logName.c_str(), path.c_str(),
                     shared_file_refusal(error).c_str());
        m_failureLogged = true;
    }
    bool report = false;
    {
        const std::lock_guard lock(m_failureLock);
        // Without a loaded configuration the flag stays clear, so the first failing pass after one
        // is loaded still tells the user.
        if (!m_failureReported && m_configurationLoaded) {
            m_failureReported = true;
            report = true;
        }
    }
    if (report && m_mainWindow)
        m_mainWindow->Post(WM_USER_MESSAGEBOX, 0, m_settings.openFailedText);
}
