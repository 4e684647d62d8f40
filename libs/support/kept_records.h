// The records of a writer whose file could not be written for a while (its name taken by a link,
// a second name or a folder, its lock kept by another user's program, its disk full): they are
// kept, in order, each with its file, and go in with the next record once the file takes them.
// A record counts as written only when all of its bytes are in its file: a write that a full disk
// cut short, and whose taking back the file system refused, keeps the records that went in whole
// and no more, and the part of a record it left behind is taken back before the next append when
// nothing came after it. A file that fails is logged once, with the system's reason, and once
// again when it takes its records again; the caller shows its box (where the program has one) at
// the first failure only, and never more often than once a minute while failures come and go. At
// stop the records still kept go to the user's pending file (support/pending_records.h), and the
// next start writes them first, each into the file it was kept for, once: before they are appended
// the pending file notes where they go, so that a start after a kill between their append and
// the pending file's removal finds them in and does not write them again. One object per writer,
// used by one thread.
#pragma once

#include "platform/clock.h"
#include "support/appendfile.h"
#include "support/pending_records.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class KeptRecords {
public:
    enum class Change {
        None,        // nothing failed that had not failed before, nothing came back
        Failed,      // a file failed that had worked until now (logged): the caller's box, when
                     // none was due in the last minute
        WorksAgain,  // a file that had failed took its records (logged)
    };
    // Writes a file's records, oldest first, through AppendRecords: the number of them, from the
    // first, that are in the file whole afterwards; when that is not all, `error` says why (an
    // errno, as open_shared_file gives it).
    using Write =
        std::function<std::size_t(const std::string& path, const std::deque<std::string>& records, int& error)>;

    // The shortest time between two boxes of the caller.
    static constexpr std::int64_t kBoxIntervalMs = 60000;

    // `what` names the files in the error log ("log file"); the records kept at a stop go to the
    // pending file `pendingName` (none when empty: they are lost, and logged so).
    KeptRecords(std::string what, std::string pendingName);
    KeptRecords(const KeptRecords&) = delete;
    KeptRecords& operator=(const KeptRecords&) = delete;

    // The record joins those kept for its file; then every file with records kept takes them
    // while it can, oldest first.
    Change Add(const std::string& path, std::string text, const Write& write);
    // Every file with records kept takes them while it can.
    Change WriteKept(const Write& write);
    // The records still kept.
    std::size_t Count() const;
    // At start: the records kept at the last stop come before every other, each for its file
    // (those that the last run had already put in are left out); they are written with the next
    // records (or by WriteKept), and the pending file removed once they all are, with one record
    // of their number.
    void TakeFromLastStop();
    // At stop: the records still kept go to the pending file and leave the object, for the next
    // start (logged with their number; lost, and logged so, only when that file cannot be
    // written).
    void KeepForNextStart();
    // The clock that spaces the boxes (the steady clock unless a test gives another).
    void SetClock(platform::Clock& clock) { m_clock = &clock; }

    // For a Write, with the file `fd` at `path` open and locked for its pass, `length` bytes long:
    // where the records go, the end of its whole lines at or beyond `start` (a cut last line taken
    // off, logged as the file of `what`), the part of a record that a refused taking back left
    // there before taken off too; -1 when the file could not be read or cut (logged).
    std::int64_t AppendStart(int fd, const std::string& path, std::int64_t length, LineUnits units,
                             std::int64_t start, const std::string& what, FileCalls& calls);
    // For a Write: appends `lead` (a new file's header) and the records' bytes, one string a
    // record, in order, at `at` (from AppendStart), in one write: the number of records in the
    // file whole afterwards, with the errno of the failure when that is not all.
    std::size_t AppendRecords(int fd, const std::string& path, std::int64_t at, std::string_view lead,
                              const std::vector<std::string>& records, FileCalls& calls, int& error);

private:
    // Where a write began and the bytes it was to leave there: a write of records kept at the last
    // stop (noted in the pending file beforehand), or the part of a record that a cut-short write
    // left behind.
    using Placed = PlacedWrite;

    Change WriteFile(const std::string& path, std::deque<std::string>& records, const Write& write);
    void CountWrittenLate(const std::string& path, std::size_t written);
    // The pending file again: the late records not yet written, and where the next are going.
    void NoteLateWrite(const Placed& write);

    const std::string m_what;
    const std::string m_pendingName;
    platform::Clock* m_clock;
    // The records of each file, oldest first, and the files that failed since they last worked.
    std::map<std::string, std::deque<std::string>> m_kept;
    std::set<std::string> m_failing;
    // The file whose records are being written, and when the last box was due.
    const std::string* m_writing = nullptr;
    std::optional<std::int64_t> m_lastBoxMs;
    // The part of a record left in a file by a write cut short that could not be taken back.
    std::optional<Placed> m_cutRecord;
    // Of the records of the last stop: the total, and those of each file not yet written.
    std::size_t m_lateTotal = 0;
    std::map<std::string, std::size_t> m_lateLeft;
};
