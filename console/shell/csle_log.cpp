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
#include <cerrno>
#include <cstdio>
#include <ctime>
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
// (a link, a file with a second name, no plain file); its error says why.
SharedFile OpenForAppend(const std::string& path, bool create)
{
    if (path.empty()) {
        SharedFile none;
        none.error = ENOENT;
        return none;
    }
    return open_shared_file(path, {.create = create, .lock = true, .lockPatience = kSharedFileWindowPatience});
}

// Whether today's file of a number is there to be written (a link under its name is no file of
// the log's).
bool LogFileExists(const std::string& path)
{
    return !path.empty() && open_shared_file(path, {.create = false}).IsOpen();
}

// Appends the bytes in one write, after the last whole line: a writer killed in the middle of a
// line (a write to a file can stop at a page boundary) leaves the line's start behind, which goes.
// A write that does not go through whole is taken back, so the file keeps its length from
// before; a file of an odd length (broken in the middle of a unit) is not appended to.
bool AppendWhole(const SharedFile& file, const std::string& bytes, const std::string& path)
{
    if (file.length % 2 != 0) {
        SYSERR_PRINT(3, "Console log file %s has an odd length (%lld bytes); nothing appended", path.c_str(),
                     static_cast<long long>(file.length));
        return false;
    }
    // No line end at all leaves the byte-order mark only.
    const std::int64_t end = cut_to_whole_lines(file.Descriptor(), file.length, LineUnits::Utf16, 2,
                                                "console log file [" + path + "]", SystemFileCalls());
    if (end < 0)
        return false;
    const AppendOutcome outcome = write_whole_at(file.Descriptor(), bytes, end, SystemFileCalls());
    if (!outcome.complete)
        SYSERR_PRINT_WIN32(3, static_cast<std::uint32_t>(outcome.error), "Console log write to %s failed (%zu bytes)",
                           path.c_str(), bytes.size());
    return outcome.complete;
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
        const SharedFile file = OpenForAppend(m_csFileName, true);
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
    const SharedFile file = OpenForAppend(m_csFileName, true);
    if (!file.IsOpen()) {
        m_lastOpenError = file.error;
        errno = file.error;
        SYSERR_ASSERT_ERRNO(file.IsOpen());
        return;
    }
    // Another console of the machine may have begun the file meanwhile: one header a file.
    if (file.length != 0)
        return;
    const std::string header = FormatWithArguments(StringTable::Program().Get(IDS_CSLELOG_HEADER),
                                                   {m_csFileName, get_time_format(&m_Time, "")});
    AppendWhole(file, ToFileBytes(header, true), m_csFileName);
}

bool CCsleLog::AppendToCurrentFile(const std::string& line)
{
    SharedFile file = OpenForAppend(m_csFileName, false);
    if (file.IsOpen() && IsFull(file.length)) {
        file.handle.Close();
        ChooseFile(false);
        file = OpenForAppend(m_csFileName, false);
    }
    if (!file.IsOpen()) {
        m_lastOpenError = file.error;
        return false;
    }
    return AppendWhole(file, ToFileBytes(line, false), m_csFileName);
}

void CCsleLog::WriteEvent(const std::string& event, const std::string& description)
{
    if (!m_bLogging)
        return;
    m_Time = m_clock();
    if (m_Time.day != m_nDay)
        ChooseFile(true);
    std::string line = get_time_format(&m_Time, "") + "\t" + PadEventText(event) + description;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    const KeptRecords::Change change =
        m_kept.Add(m_csFileName, line + "\n", [this](const std::string&, const std::string& text, int& error) {
            return WriteKeptLines(text, error);
        });
    if (change == KeptRecords::Change::Failed)
        ConsoleServices::Shell().MessageBox(StringTable::Program().Get(IDS_CSLELOG_ACCESS_ERROR), std::string(),
                                            MBD_OK | MBD_ICONWARNING);
}

bool CCsleLog::WriteKeptLines(const std::string& text, int& error)
{
    // The file may have been removed or damaged meanwhile: today's file is chosen again once.
    m_lastOpenError = 0;
    bool written = AppendToCurrentFile(text);
    if (!written) {
        ChooseFile(true);
        written = AppendToCurrentFile(text);
    }
    error = m_lastOpenError != 0 ? m_lastOpenError : EIO;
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
