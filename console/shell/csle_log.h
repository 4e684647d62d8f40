// The console event log: a plain text record of what happened at the operator position, one line
// per event, in daily numbered UTF-16 files ("YYMMDDnn.log") in the console output folder.
//
// Each line is written with the file opened and closed around it, so the file may be read at any
// time. A line is one write of whole UTF-16 units to a file opened for appending; a write that
// does not go through whole is taken back, so the file only ever holds the mark and whole lines.
// The output folder is shared by the consoles of every user of the machine: a file is opened
// without following a link, only when it is a plain file with one name (made here when missing),
// and under its lock from finding its end to the write, so that two consoles' lines never break
// each other. A refused file fails like a missing folder.
// A line that cannot be written (a name taken, a lock kept, a full disk) is kept, in order, and
// goes in with the next line once the file takes it; string 216 is shown at the first failure
// only. Lines still kept at the end of the run go to the user's pending file and in first at the
// next run. A line break in an event's text is written as a blank: one event, one line.
// User-interface thread only; the object has no lock.
#pragma once

#include "support/kept_records.h"
#include "support/timeinfo.h"

#include <cstdint>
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
    // before it, while logging is on; does nothing otherwise. A line that cannot be written is
    // kept, and string 216 is shown once until the kept lines go through.
    void WriteEvent(const std::string& event, const std::string& description);
    bool IsLogging() const { return m_bLogging != 0; }
    // The last line of a run: string 650 with the user's name; the lines still kept then go to
    // the user's pending file.
    void LogApplicationClosed();
    // The lines kept because their file could not be written.
    std::size_t KeptCount() const { return m_kept.Count(); }

    // Replaces the machine's local clock (tests set the date and time); null puts it back.
    void SetClock(LocalClock clock);

    // The event text followed by tabs up to the description column; a text that reaches the
    // column is cut to its first kCutEventLength characters and "...", with a tab (logged).
    static std::string PadEventText(const std::string& event);

private:
    // The name of the current number's file on the day of m_Time.
    std::string BuildFileName() const;
    // Chooses the current file as OpenLogFile tells.
    void ChooseFile(bool continueToday);
    // Writes kept lines to the current file, today's file chosen again once when it fails;
    // false with the cause when they did not go in.
    bool WriteKeptLines(const std::string& text, int& error);
    // Writes the header (string 648) with the mark into the current file when it is empty;
    // creates the file when it is missing.
    void WriteHeader();
    // Appends the line to the current file without creating it, first moving on to the next
    // number when the file is over the limit. False when the line did not go in whole.
    bool AppendToCurrentFile(const std::string& line);
    // Whether a file of this length takes no more lines.
    bool IsFull(std::int64_t length) const;

    LocalClock m_clock;

    SystemTime m_Time{};  // local time taken at the last open or write
    int m_nDay = 0;       // day of the month for which the current file was chosen
    int m_nFileNumber = 0;
    std::string m_csFileName;
    int m_bLogging = 0;             // set by OpenLogFile, never cleared
    int m_lastOpenError = 0;        // why the current file last failed to open (logged with string 216)
    KeptRecords m_kept{"console log file", "console-event-log"};
};

// The console's one event log.
extern CCsleLog CsleLog_G;

// Adds the texts of the event log (the header, the access error) to the program's table.
void LoadEventLogStrings();
