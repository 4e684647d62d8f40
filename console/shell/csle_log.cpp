#include "console/shell/csle_log.h"

#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/appendfile.h"
#include "support/codepage.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/shared_file.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>
#include <vector>
#include <utility>

CCsleLog CsleLog_G;

namespace {

constexpr unsigned IDS_CSLELOG_ACCESS_ERROR = 216;
constexpr unsigned IDS_CSLELOG_HEADER = 648;
constexpr unsigned IDS_APPLICATION_CLOSED = 650;

// The output folder's file type for the event log.
constexpr int kLogFolderType = 7;


// The text as it goes into the file: UTF-16 little-endian lines ending in CR LF, the byte-order
// mark first when asked.
std::string ToFileBytes(const std::string& text, bool withMark)
{
    std::string bytes = withMark ? std::string("\xFF\xFE") : std::string();
    append_utf16_lines(bytes, text);
    return bytes;
}

// The file opened for appending (created when asked), under its lock: the consoles of every
// user of the machine write to the same files. Not open when it cannot be, or when it is refused
// (a link, a file with a second name, no plain file, its lock kept longer than `patience`); its
// error says why.
SharedFile OpenForAppend(const std::string& path, bool create, std::chrono::milliseconds patience)
{
    if (path.empty()) {
        SharedFile none;
        none.error = ENOENT;
        return none;
    }
    return open_shared_file(path, {.create = create, .lock = true, .lockPatience = patience});
}

// Whether today's file of a number is there to be written (a link under its name is no file of
// the log's).
bool LogFileExists(const std::string& path)
{
    return !path.empty() && open_shared_file(path, {.create = false}).IsOpen();
}

// The day a file's name stands for: "YYMMDD" of "YYMMDDnn.log".
std::string DayOf(const std::string& path)
{
    return path.substr(path.find_last_of('/') + 1, 6);
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

}  // namespace

CCsleLog::CCsleLog() : m_clock(local_time_now) {}

CCsleLog::~CCsleLog() = default;

void CCsleLog::SetClock(LocalClock clock)
{
    m_clock = clock ? std::move(clock) : LocalClock(local_time_now);
}

std::string CCsleLog::PadEventText(const std::string& event)
{
    const std::u16string units = utf8_to_utf16(event);
    const auto length = static_cast<int>(units.size());
    if (length < kDescriptionColumn)
        return event + std::string(static_cast<std::size_t>((kDescriptionColumn - 1 - length) / kTabWidth + 1), '\t');
    SYSERR_PRINT(3, "Event string truncated for cslelog : %s", event.c_str());
    // A character of two units is kept whole or dropped whole.
    std::size_t kept = kCutEventLength;
    if (IsHighSurrogate(units[kept - 1]))
        --kept;
    return utf16_to_utf8(units.substr(0, kept)) + "...\t";
}

std::string CCsleLog::BuildFileName() const
{
    const std::string folder = GetConsoleDataFolder(kLogFolderType);
    if (folder.empty())
        return {};
    char name[32];
    std::snprintf(name, sizeof name, "%.2d%.2d%.2d%.2d.log", m_Time.year % 100, m_Time.month, m_Time.day,
                  m_nFileNumber);
    return folder + "/" + name;
}

bool CCsleLog::IsFull(std::int64_t length) const
{
    return (length > kFileSizeLimit || length % 2 != 0) && m_nFileNumber != kLastFileNumber;
}

void CCsleLog::OpenLogFile(bool continueToday)
{
    m_lockWait = LockWaitBudget();
    m_kept.TakeFromLastStop();
    ChooseFile(continueToday);
}

void CCsleLog::ChooseFile(bool continueToday)
{
    m_bLogging = 1;
    m_Time = m_clock();
    if (continueToday) {
        // Today's highest existing number, or 0.
        for (m_nFileNumber = kLastFileNumber;; --m_nFileNumber) {
            m_csFileName = BuildFileName();
            if (m_nFileNumber == 0 || LogFileExists(m_csFileName))
                break;
        }
    }
    std::int64_t length = 0;
    {
        const SharedFile file = OpenForAppend(m_csFileName, true, m_lockWait.Left());
        if (!file.IsOpen()) {
            m_lastOpenError = file.error;
            return;
        }
        length = file.length;
    }
    if (IsFull(length)) {
        ++m_nFileNumber;
        m_csFileName = BuildFileName();
        WriteHeader();
    } else if (length == 0) {
        WriteHeader();
    }
    m_nDay = m_Time.day;
}

void CCsleLog::WriteHeader()
{
    const SharedFile file = OpenForAppend(m_csFileName, true, m_lockWait.Left());
    if (!file.IsOpen()) {
        m_lastOpenError = file.error;
        return;
    }
    // Another console of the machine may have begun the file meanwhile: one header a file.
    int error = 0;
    if (file.length == 0)
        AppendLines(file, m_csFileName, {}, error);
}

std::size_t CCsleLog::AppendLines(const SharedFile& file, const std::string& path, const std::deque<std::string>& lines,
                                  int& error)
{
    // A file broken in the middle of a unit is no file of the log's to append to.
    if (file.length % 2 != 0) {
        error = EILSEQ;
        return 0;
    }
    // No line end at all leaves the byte-order mark only.
    const std::int64_t end = m_kept.AppendStart(file.Descriptor(), path, file.length, LineUnits::Utf16, 2,
                                                "console log file [" + path + "]", *m_calls);
    if (end < 0) {
        error = EIO;
        return 0;
    }
    std::vector<std::string> bytes;
    bytes.reserve(lines.size());
    for (const std::string& line : lines)
        bytes.push_back(ToFileBytes(line, false));
    const std::string header =
        end == 0 ? ToFileBytes(FormatWithArguments(StringTable::Program().Get(IDS_CSLELOG_HEADER),
                                                   {path, get_time_format(&m_Time, "")}),
                               true)
                 : std::string();
    return m_kept.AppendRecords(file.Descriptor(), path, end, header, bytes, *m_calls, error);
}

std::size_t CCsleLog::AppendToCurrentFile(const std::deque<std::string>& lines, int& error)
{
    SharedFile file = OpenForAppend(m_csFileName, false, m_lockWait.Left());
    if (file.IsOpen() && IsFull(file.length)) {
        file.handle.Close();
        ChooseFile(false);
        file = OpenForAppend(m_csFileName, false, m_lockWait.Left());
    }
    if (!file.IsOpen()) {
        error = file.error;
        return 0;
    }
    return AppendLines(file, m_csFileName, lines, error);
}

void CCsleLog::WriteEvent(const std::string& event, const std::string& description)
{
    if (!m_bLogging)
        return;
    m_lockWait = LockWaitBudget();
    m_Time = m_clock();
    if (m_Time.day != m_nDay)
        ChooseFile(true);
    std::string line = get_time_format(&m_Time, "") + "\t" + PadEventText(event) + description;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    const KeptRecords::Change change = m_kept.Add(
        m_csFileName, line + "\n", [this](const std::string& path, const std::deque<std::string>& lines, int& error) {
            return WriteKeptLines(path, lines, error);
        });
    if (change == KeptRecords::Change::Failed)
        ConsoleServices::Shell().MessageBox(StringTable::Program().Get(IDS_CSLELOG_ACCESS_ERROR), std::string(),
                                            MBD_OK | MBD_ICONWARNING);
}

std::size_t CCsleLog::WriteKeptLines(const std::string& path, const std::deque<std::string>& lines, int& error)
{
    if (DayOf(path) != DayOf(m_csFileName)) {
        // Kept on another day (before midnight, or before the last stop): into that day's file.
        const SharedFile file = OpenForAppend(path, true, m_lockWait.Left());
        if (!file.IsOpen()) {
            error = file.error;
            return 0;
        }
        return AppendLines(file, path, lines, error);
    }
    // The file may have been removed or damaged meanwhile: today's file is chosen again once
    // (not while another program holds it: that would only wait for it twice).
    m_lastOpenError = 0;
    std::size_t written = AppendToCurrentFile(lines, error);
    if (written == 0 && error != EWOULDBLOCK) {
        ChooseFile(true);
        written = AppendToCurrentFile(lines, error);
    }
    // A file that could not be made says why better than the missing file that follows.
    if (written == 0 && error == ENOENT && m_lastOpenError != 0)
        error = m_lastOpenError;
    return written;
}

void CCsleLog::LogApplicationClosed()
{
    WriteEvent(StringTable::Program().Get(IDS_APPLICATION_CLOSED), CMiscVariables::m_csUserName);
    m_kept.KeepForNextStart();
}

void LoadEventLogStrings()
{
    const std::string rule(88, '-');
    StringTable::Program().Set(IDS_CSLELOG_ACCESS_ERROR,
                               "Console logging was stopped because of an access problem to the console log file.");
    StringTable::Program().Set(IDS_CSLELOG_HEADER, "%s\n\nFile created at: %s\n\n" + rule +
                                                       "\nTime\t\tEvents\t\t\t\t\tDescription\n" + rule + "\n");
    StringTable::Program().Set(IDS_APPLICATION_CLOSED, "Application closed");
}
