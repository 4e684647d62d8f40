/*
 * Turns messages of the program and binary records into pane rows and lines of the daily file. A
 * record's head is decoded into field members that both record methods share, complete and join
 * into a line. WriteLine picks the file by today's date, starting a new day when the path changes,
 * and Append hands the text to m_kept, which calls back into WriteToFile with the lines due. The
 * open handle, its path and the flag last between calls, and the failure text travels from
 * WriteToFile to the box that Append shows.
 */
#include "zorm/shell/core/log_error.h"

#include "platform/clock.h"
#include "support/codepage.h"
#include "support/message_box_codes.h"
#include "support/shared_file.h"
#include "support/stdiofile.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/core/zur_tool_handlers.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>

namespace {

constexpr const char* kOrigin = "ZORM";
constexpr const char* kDashes =
    "------------------------------------------------------------------------------------------";
// LogZurEvent pads its fields to 5, 8, 8, 45 and 10 characters with one blank between, so they
// start at columns 0, 6, 15, 24, 70 and 81.
constexpr const char* kColumns =
    "DATE  TIME     ORIGIN   LOG STRING                                    FILE NAME  FILE LINE";

// Where the fields lie in a record frame.
constexpr int kConsoleOffset = 3;
// Seven bytes start here: a two-byte year, then month, day, hour, minute and second, ending just
// before the file name at 11.
constexpr int kYearOffset = 4;
constexpr int kFileNameOffset = 11;
constexpr int kFileNameWidth = 10;
constexpr int kFileLineOffset = 21;
constexpr int kEventTextOffset = 23;
// 23 + 45 = 68, the event record's whole length, so a wider text would read past a frame that
// passed the length check.
constexpr int kEventTextWidth = 45;
// The same offset as the event text: a diagnostic record has a two-byte id here and the VIK byte
// after it, 26 bytes in all.
constexpr int kStringIdOffset = 23;
constexpr int kVikOffset = 25;

// The string ids of the diagnostic records: VIK events, and events with a source file and line.
constexpr unsigned kFirstVikEventId = 11000;
constexpr unsigned kLastVikEventId = 11999;
constexpr unsigned kFirstSourceEventId = 12000;
constexpr unsigned kLastSourceEventId = 14999;

// strftime returns 0 when the result does not fit, which gives an empty string here.
std::string Format(const std::tm& stamp, const char* format)
{
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, format, &stamp);
    return std::string(text, length);
}

// The pane's time follows the clock format the user chose; the file always has the locale's.
std::string PaneTime(const std::tm& stamp)
{
    // With timeFormat set, 14:05:09 is shown as 02:05:09 PM in an English locale.
    return Format(stamp, sZORMSettings.timeFormat ? "%I:%M:%S %p" : "%X");
}

std::string PaneDate(const std::tm& stamp)
{
    return Format(stamp, "%b %d");
}

std::string FileTime(const std::tm& stamp)
{
    return Format(stamp, "%X");
}

std::string FileDate(const std::tm& stamp)
{
    return Format(stamp, "%m/%d");
}

std::string ConsoleId(int console)
{
    return "Csl ID " + std::to_string(console);
}

// High byte first, whatever the host's byte order: 0x07 0xE8 gives 2024.
unsigned Word(const std::uint8_t* bytes)
{
    return static_cast<unsigned>(bytes[0]) << 8 | bytes[1];
}

// A fixed-width text of a record: Windows-1252 bytes, ending early at a zero byte.
std::string RecordText(const std::uint8_t* bytes, int width)
{
    // The view is cut to the field's width before the search, so a text that fills its field
    // without a zero byte does not run on into the next one.
    std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(width));
    text = text.substr(0, text.find('\0'));
    return cp1252_to_utf8(text);
}

// The text padded with blanks to `width` characters, as "%-*s" pads the 8-bit text in the file.
std::string PadRight(const std::string& text, std::size_t width)
{
    // UTF-8 continuation bytes (binary 10xxxxxx) are not counted, since a two-byte letter becomes
    // a single byte in the file. A text longer than the width is returned uncut.
    std::size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    std::string padded = text;
    if (characters < width)
        padded.append(width - characters, ' ');
    return padded;
}

// The box of a line that could not be written, by the cause (the texts are the program's own,
// spelling included).
const char* WriteErrorText(int error)
{
    // Other causes, among them the EIO that WriteToFile presets, get the general text.
    switch (error) {
    case ENOENT:
        return "Disk I/O error. File not found.";
    case EACCES:
    case EPERM:
        return "Disk I/O error. Acess denied.";
    case ENOSPC:
    case EDQUOT:
        return "Disk I/O error. Disk full.";
    default:
        return "Error writing to \"Log\" file.";
    }
}

}  // namespace

LogError::LogError(FileCalls& calls) : m_calls(calls), m_pMainWnd(ZormFrame::Services().MainWindow())
{
    // What the last run could not write goes first, before this run's header.
    m_kept.TakeFromLastStop();
    WriteLoadReportsOfLastStop();
    std::tm today{};
    const std::string path = TodaysPath(today);
    StartDay(path, today);
}

LogError::~LogError()
{
    // The kept lines are handed on before the early return below, because lines are kept precisely
    // when no file may be open.
    m_kept.KeepForNextStart();
    KeepLoadReportsForNextStart();
    if (!m_bFileOpen)
        return;
    if (!m_file.Close())
        ShowBox("Error closing Log File");
}

std::string LogError::TodaysPath(std::tm& today)
{
    const std::time_t now = static_cast<std::time_t>(platform::Calendar().NowSeconds());
    if (!SYSERR_VERIFY(::localtime_r(&now, &today)))
        return {};
    // 7 March 2024 gives 20240307.log; tm_year counts from 1900 and tm_mon from 0.
    char name[32];
    std::snprintf(name, sizeof name, "%d%.2d%.2d%s", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday, ".log");
    return GetDataFolder(kLogsFolder) + name;
}

void LogError::StartDay(const std::string& path, const std::tm& today)
{
    // Set before the write, so that a header that fails is kept like any line and the next
    // WriteLine does not start the same day again.
    m_path = path;
    char title[64];
    std::snprintf(title, sizeof title, "\nZORM log file for the %.2d/%.2d/%d.\n", today.tm_mon + 1, today.tm_mday,
                  today.tm_year + 1900);
    Append(path, std::string(title) + "\n" + kDashes + "\n" + kColumns + "\n" + kDashes + "\n\n");
}

void LogError::Append(const std::string& path, std::string text)
{
    // Renewed once per text and not in WriteToFile, so that all callbacks of one Add share a
    // single budget of waiting.
    m_lockWait = LockWaitBudget();
    const KeptRecords::Change change = m_kept.Add(
        path, std::move(text), [this](const std::string& file, const std::deque<std::string>& lines, int& error) {
            return WriteToFile(file, lines, error);
        });
    if (change == KeptRecords::Change::Failed && m_pMainWnd)
        ShowBox(m_failureText);
}

std::size_t LogError::WriteToFile(const std::string& path, const std::deque<std::string>& lines, int& error)
{
    // The path can differ from the open one after midnight, or when lines kept for an earlier file
    // are written.
    if (!m_bFileOpen || path != m_openPath) {
        if (m_bFileOpen)
            m_file.Close();
        // Cleared before the new open, so that a failure leaves no closed handle marked as open.
        m_bFileOpen = 0;
        SharedFile file;
        // The cause reported for an empty path, for which no open is tried.
        file.error = ENOENT;
        if (!path.empty())
            file = open_shared_file(path, {});
        if (!file.IsOpen()) {
            error = file.error;
            m_failureText = "Error opening log file!";
            return 0;
        }
        m_file = std::move(file.handle);
        m_openPath = path;
        m_bFileOpen = 1;
    }
    const int fd = m_file.Get();
    // The file stays open when the lock is not had, so the next attempt needs only the lock.
    if (!take_file_lock(fd, m_lockWait.Left())) {
        error = errno;
        m_failureText = WriteErrorText(error);
        return 0;
    }
    struct stat status {};
    std::size_t written = 0;
    // Stands as the cause when fstat fails or AppendStart returns a negative offset, as neither
    // sets it.
    error = EIO;
    // The size is read under the lock, since another program may have appended before. Nothing may
    // return between here and the unlock: the file stays open, so the lock would stay held.
    if (SYSERR_VERIFY_ERR(::fstat(fd, &status) == 0)) {
        const std::int64_t end =
            m_kept.AppendStart(fd, path, status.st_size, LineUnits::Bytes, 0, "log file [" + path + "]", m_calls);
        std::vector<std::string> bytes;
        for (const std::string& line : lines)
            bytes.push_back(cp1252_text_bytes(line));
        if (end >= 0)
            written = m_kept.AppendRecords(fd, path, end, {}, bytes, m_calls, error);
    }
    ::flock(fd, LOCK_UN);
    if (written < lines.size())
        m_failureText = WriteErrorText(error);
    return written;
}

void LogError::ShowBox(const std::string& text)
{
    ZormFrame::Services().ShowMessageBox(text, MB_OK | MB_ICONEXCLAMATION, IDOK);
}

void LogError::WriteLine(const std::string& line)
{
    std::tm today{};
    const std::string path = TodaysPath(today);
    if (path != m_path)
        StartDay(path, today);
    // One line of the file, whatever the text holds.
    std::string text = line;
    // The final line end is left out of the replacement: "a\nb\n" becomes "a b\n".
    const std::size_t body = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.size();
    std::replace_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(body),
                    [](char c) { return c == '\r' || c == '\n'; }, ' ');
    Append(path, std::move(text));
}

void LogError::LogMessage(const std::string& text)
{
    // This clock only stamps the line; WriteLine chooses the file by the calendar.
    const std::optional<std::time_t>& clock = ZormFrame::State().m_pConsoleTime;
    if (!m_pMainWnd || !clock)
        return;
    std::tm stamp{};
    if (!SYSERR_VERIFY(::localtime_r(&*clock, &stamp)))
        return;
    ZormFrame::Services().AddLogRow(PaneDate(stamp), PaneTime(stamp), kOrigin, text);
    WriteLine(FileDate(stamp) + " " + FileTime(stamp) + " " + PadRight(kOrigin, 8) + " " + text + "\n");
}

bool LogError::ReadRecordHead(const std::uint8_t* frame, int length, int recordLength)
{
    // The members still hold the previous record's values, and a diagnostic with an unknown id
    // sets no text, file name or line of its own.
    m_date.clear();
    m_time.clear();
    m_origin.clear();
    m_logString.clear();
    m_fileName.clear();
    m_fileLine.clear();
    m_paneDate.clear();
    m_paneTime.clear();
    if (!SYSERR_VERIFY(frame && length >= recordLength))
        return false;

    const std::uint8_t* when = frame + kYearOffset;
    std::tm stamp{};
    // Bytes 07 E8 03 05 give tm_year 124, tm_mon 2 and tm_mday 5.
    stamp.tm_year = static_cast<int>(Word(when)) - 1900;
    stamp.tm_mon = when[2] - 1;
    stamp.tm_mday = when[3];
    stamp.tm_hour = when[4];
    stamp.tm_min = when[5];
    stamp.tm_sec = when[6];
    stamp.tm_isdst = -1;  // the run time decides whether daylight saving applies
    // mktime also carries fields that are out of range, such as second 75 into the next minute.
    // When the conversion fails, date and time stay empty and the record is still logged.
    const std::time_t value = std::mktime(&stamp);
    if (SYSERR_VERIFY(value != static_cast<std::time_t>(-1)) && SYSERR_VERIFY(::localtime_r(&value, &stamp))) {
        m_date = FileDate(stamp);
        m_time = FileTime(stamp);
        m_paneDate = PaneDate(stamp);
        m_paneTime = PaneTime(stamp);
    }
    // The low six bits give 0 to 63, which can exceed the console list; SetOrigin checks the
    // range.
    SetOrigin(frame[kConsoleOffset] & 0x3F);
    return true;
}

void LogError::SetOrigin(int console)
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    std::unique_ptr<DbRArray<DbConsole>> consoles = doc ? doc->GetConsoles(0) : nullptr;
    if (!consoles || consoles->IsEmpty() || console >= static_cast<int>(consoles->GetNumOfObjs())) {
        m_origin = ConsoleId(console);
        return;
    }
    // The copy is stored first because entry refers into it. A failed lookup above leaves the
    // previous copy in place.
    m_pConsoles = std::move(consoles);
    const DbConsole& entry = (*m_pConsoles)[static_cast<std::uint32_t>(console)];
    m_origin = entry.m_bIsDefined ? trim_right(entry.m_strName.GetCString()) : ConsoleId(console);
}

void LogError::LogZurEvent(const std::uint8_t* frame, int length)
{
    if (!ReadRecordHead(frame, length, kEventRecordLength))
        return;
    m_fileName = RecordText(frame + kFileNameOffset, kFileNameWidth);
    m_fileLine = std::to_string(Word(frame + kFileLineOffset));
    m_logString = RecordText(frame + kEventTextOffset, kEventTextWidth);

    WriteLine(PadRight(m_date, 5) + " " + PadRight(m_time, 8) + " " + PadRight(m_origin, 8) + " " +
              PadRight(m_logString, kEventTextWidth) + " " + PadRight(m_fileName, kFileNameWidth) + " " + m_fileLine +
              "\n");
    ZormFrame::Services().AddLogRow(m_paneDate, m_paneTime, m_origin, m_logString);
}

void LogError::LogZurDiagnostic(const std::uint8_t* frame, int length)
{
    if (!ReadRecordHead(frame, length, kDiagnosticRecordLength))
        return;
    // VIK byte 0x82 means VIK 2 of a dual one and adds " (DUAL VIK 2)" to the origin. A VIK event
    // whose number is not 1 to 3, like an id outside both ranges, is logged without text.
    const unsigned id = Word(frame + kStringIdOffset);
    const int vik = frame[kVikOffset] & 0x0F;
    const bool dual = (frame[kVikOffset] & 0x80) != 0;
    if (id >= kFirstVikEventId && id <= kLastVikEventId && vik >= 1 && vik <= 3) {
        m_origin += (dual ? " (DUAL VIK " : " (VIK ") + std::to_string(vik) + ")";
        m_logString = ZormString(id);
    } else if (id >= kFirstSourceEventId && id <= kLastSourceEventId) {
        m_fileName = RecordText(frame + kFileNameOffset, kFileNameWidth);
        m_logString = ZormString(id);
        m_fileLine = std::to_string(Word(frame + kFileLineOffset));
    }

    // These fields are not padded, so empty ones leave just their separating blanks.
    WriteLine(m_date + " " + m_time + " " + m_origin + " " + m_logString + " " + m_fileName + " " + m_fileLine + "\n");
    ZormFrame::Services().AddLogRow(m_paneDate, m_paneTime, m_origin, m_logString);
}
