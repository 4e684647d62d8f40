// The console event log: a plain text record of what happened at the operator position, one line
// per event, in daily numbered UTF-16 files ("YYMMDDnn.log") in the console output folder.
//
// Each line is written with the file opened and closed around it, so the file may be read at any
// time. Lines go in whole, each ending where the next begins, in one write of whole UTF-16 units
// at the end of the file's whole lines; a write that does not go through whole is taken back, and
// when even that is refused the lines that went in whole count as written and the rest is taken
// off before the next append, so the file only ever holds the mark, the header and whole lines,
// each once. The output folder is shared by the consoles of every user of the machine: a file is
// opened without following a link, only when it is a plain file with one name (made here when
// missing), and under its lock from finding its end to the write, so that two consoles' lines
// never break each other; the user-interface thread waits for another console's lock no longer
// than a frame's worth for all the files of an event. A refused file fails like a missing folder.
// A line that cannot be written (a name taken, a lock kept, a full disk) is kept, in order, and
// goes in with the next line once its file takes it: into the file of the day it was kept on,
// whatever the date is then. String 216 is shown at the first failure, and again only after the
// lines went through and no sooner than a minute later. Lines still kept at the end of the run go
// to the user's pending file and in first at the next run. A line break in an event's text is
// written as a blank: one event, one line. User-interface thread only; the object has no lock.
#pragma once

#include "support/kept_records.h"
#include "support/shared_file.h"
#include "support/timeinfo.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class CCsleLog {
public:
    // A file grows to about this many bytes before the next number starts.
    static constexpr std::int64_t kFileSizeLimit = 100000;
    // The last number of a day; it takes every further event of that day.
    static constexpr int kLastFileNumber = 99;
    // The column at which descriptions start, with tab stops every kTabWidth columns.
    static constexpr int kDescriptionColumn = 40;
    static constexpr int kTabWidth = 8;
    // An event text that does not fit before the column keeps this many characters and "...".
    static constexpr int kCutEventLength = 36;

    // Where the log takes the local time of each open and event.
    using LocalClock = std::function<SystemTime()>;

    CCsleLog();
    virtual ~CCsleLog();
    CCsleLog(const CCsleLog&) = delete;
    CCsleLog& operator=(const CCsleLog&) = delete;

    // Turns logging on and chooses the current file: with continueToday the highest number that
    // already exists today (else 0); then the next number when that file is over the size limit
    // (or damaged: an odd number of bytes), and a header in a new or empty file. A file that
    // cannot be created leaves no file chosen; the next event tries again. The lines kept at
    // the last run's end go first, with the next event.
    void OpenLogFile(bool continueToday);
    // Appends "time<TAB>event<TABs>description" to the current file, after the lines kept
    // before it (each into its own day's file), while logging is on; does nothing otherwise. A
    // line that cannot be written is kept, and string 216 is shown once until the kept lines go
    // through (and at most once a minute).
    void WriteEvent(const std::string& event, const std::string& description);
    bool IsLogging() const { return m_bLogging != 0; }
    // The last line of a run: string 650 with the user's name; the lines still kept then go to
    // the user's pending file.
    void LogApplicationClosed();
    // The lines kept because their file could not be written.
    std::size_t KeptCount() const { return m_kept.Count(); }

    // Replaces the machine's local clock (tests set the date and time); null puts it back.
    void SetClock(LocalClock clock);
    // The calls that change the files (the system's unless a test gives others).
    void SetFileCalls(FileCalls& calls) { m_calls = &calls; }
    // The clock that spaces the boxes of string 216 (the steady clock unless a test gives another).
    void SetBoxClock(platform::Clock& clock) { m_kept.SetClock(clock); }

    // The event text followed by tabs up to the description column; a text that reaches the
    // column is cut to its first kCutEventLength characters and "...", with a tab (logged).
    static std::string PadEventText(const std::string& event);

private:
    // The name of the current number's file on the day of m_Time.
    std::string BuildFileName() const;
    // Chooses the current file as OpenLogFile tells.
    void ChooseFile(bool continueToday);
    // Writes lines kept for the file at `path`: into the file of their own day, or (kept today)
    // into today's current file, today's file chosen again once when that fails; the number of
    // them that went in, with the cause of the failure when that is not all.
    std::size_t WriteKeptLines(const std::string& path, const std::deque<std::string>& lines, int& error);
    // Writes the header (string 648) with the mark into the current file when it is empty;
    // creates the file when it is missing.
    void WriteHeader();
    // Appends the lines to the current file without creating it, first moving on to the next
    // number when the file is over the limit: the number of them in whole.
    std::size_t AppendToCurrentFile(const std::deque<std::string>& lines, int& error);
    // Appends the lines, each whole, after the last whole line of the open file (its mark and
    // header first when it is empty): the number of them in whole.
    std::size_t AppendLines(const SharedFile& file, const std::string& path, const std::deque<std::string>& lines,
                            int& error);
    // Whether a file of this length takes no more lines.
    bool IsFull(std::int64_t length) const;

    LocalClock m_clock;

    SystemTime m_Time{};  // local time taken at the last open or write
    int m_nDay = 0;       // day of the month for which the current file was chosen
    int m_nFileNumber = 0;
    std::string m_csFileName;
    int m_bLogging = 0;             // set by OpenLogFile, never cleared
    int m_lastOpenError = 0;        // why the current file last failed to open
    KeptRecords m_kept{"console log file", "console-event-log"};
    // What is left of the current event's patience for another console's lock on its files.
    LockWaitBudget m_lockWait;
    FileCalls* m_calls = &SystemFileCalls();
};

// The console's one event log.
extern CCsleLog CsleLog_G;

// Adds the texts of the event log (the header, the access error) to the program's table.
void LoadEventLogStrings();
