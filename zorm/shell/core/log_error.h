// The configuration manager's event and change log. Every noteworthy event of the program
// (transfers, live updates, logins, alarms, each change an editor applies) and every log record
// the central processor sends is written twice: as a row of the logs pane and as a line of a
// daily text file "YYYYMMDD.log" in the Logs folder. The file is 8-bit text with CR LF line ends;
// it stays open between lines and is replaced by the next day's at the first line of that day.
// Each start, and each new day, writes the file's header, so two starts on one day leave two
// headers in it. Logging never stops the program: lines whose file cannot be opened or written
// are kept, in order, and go in with the next line once it can be; the first failure is shown in
// a box (at most once a minute) and logged with the system's reason, and the file's return
// logged. Lines still kept at the end go to the user's pending file and into their file at the
// next start. User-interface thread only.
//
// The Logs folder is shared by the database managers of every user of the machine: the file is
// opened without following a link and only when it is a plain file with one name (made here when
// missing; anything else is refused like a file that cannot be opened), and the lines go in
// whole, in one write at the end of the file's whole lines, under the file's lock, which the
// window waits for only briefly. A line counts as written only when all of it is in: of a write
// cut short whose taking back was refused, the lines in whole stay and the rest is taken off
// before the next append, so no line (nor the header) is in the file twice.
#pragma once

#include "support/appendfile.h"
#include "support/kept_records.h"
#include "support/scoped_handle.h"
#include "support/shared_file.h"
#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"

#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <utility>

namespace platform {
class MessageTarget;
}

class LogError {
public:
    // The frames of the central processor's records, from the type byte on.
    static constexpr int kEventRecordLength = 68;
    static constexpr int kDiagnosticRecordLength = 26;

    // Opens today's file (a box says so when it cannot be opened while there is a main window).
    // The file is changed through `calls` (a test's full disk).
    explicit LogError(FileCalls& calls = SystemFileCalls());
    // Closes the file; a box says so when that fails.
    virtual ~LogError();
    LogError(const LogError&) = delete;
    LogError& operator=(const LogError&) = delete;

    // A line of the program, stamped with the main frame's clock: "MM/DD HH:MM:SS ZORM     text".
    // Nothing is logged when there was no main window at construction or the clock has no value.
    void LogMessage(const std::string& text);
    // An event record of the central processor (message 16, 68 bytes): its console, date and
    // time, source file name and line, and a 45-character text.
    void LogZurEvent(const std::uint8_t* frame, int length);
    // A diagnostic record of the central processor (message 17, 26 bytes): the text of its string
    // id, with the VIK that reported a VIK event, or the source file name and line of the others.
    void LogZurDiagnostic(const std::uint8_t* frame, int length);
    // Appends one line (its line end included) to today's file, after the lines kept before it;
    // a line break inside it is written as a blank, so that the line stays one line.
    void WriteLine(const std::string& line);
    // The lines kept because their file could not be written.
    std::size_t KeptCount() const { return m_kept.Count(); }

    // The copy of the system database's consoles that names the consoles of the records; the log
    // owns it. Each record with a console name takes a fresh copy.
    void SetConsoles(std::unique_ptr<DbRArray<DbConsole>> consoles) { m_pConsoles = std::move(consoles); }
    bool HasConsoles() const { return m_pConsoles != nullptr; }

private:
    // The daily file of the calendar date now (`today`), in the Logs folder; empty (logged) when
    // the date cannot be had.
    static std::string TodaysPath(std::tm& today);
    // Begins the day's file: its header goes before the day's lines.
    void StartDay(const std::string& path, const std::tm& today);
    // The text goes to its file after what is kept; the first failure is shown in a box when
    // there is a main window.
    void Append(const std::string& path, std::string text);
    // Writes the lines, each whole, at the end of the file's whole lines, under its lock, opening
    // the file first when it is not the one open: the number of them that went in, with the
    // cause (and the box's text) of the failure when that is not all.
    std::size_t WriteToFile(const std::string& path, const std::deque<std::string>& lines, int& error);
    void ShowBox(const std::string& text);

    // Every field emptied, then the console, date and time that begin both record kinds; false
    // (logged) for a frame shorter than the record.
    bool ReadRecordHead(const std::uint8_t* frame, int length, int recordLength);
    // The console's name from a fresh copy of the system database's consoles, or "Csl ID n".
    void SetOrigin(int console);

    std::unique_ptr<DbRArray<DbConsole>> m_pConsoles;
    FileCalls& m_calls;
    ScopedHandle m_file;
    // The fields of the line being built, as they are shown.
    std::string m_date;
    std::string m_time;
    std::string m_origin;
    std::string m_logString;
    std::string m_fileName;
    std::string m_fileLine;
    // The record's date and time as the pane shows them.
    std::string m_paneDate;
    std::string m_paneTime;
    std::string m_path;
    // The file open, and its path.
    std::string m_openPath;
    int m_bFileOpen = 0;
    KeptRecords m_kept{"log file", "zorm-change-log"};
    // What is left of the current line's patience for another program's lock.
    LockWaitBudget m_lockWait;
    // The box of the last failure.
    std::string m_failureText;
    // The main window at construction; null when there was none.
    platform::MessageTarget* m_pMainWnd = nullptr;
};
