// The records of a writer whose file could not be written for a while (its name taken by a link,
// a second name or a folder, its lock kept by another user's program, its disk full): they are
// kept, in order, each with its file, and go in with the next record once the file takes them.
// A file that fails is logged once, and once again when it takes its records again; the caller
// shows its box (where the program has one) at the first failure only. At stop the records still
// kept go to the user's pending file (support/pending_records.h), and the next start writes them
// first. One object per writer, used by one thread.
#pragma once

#include "support/pending_records.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

class KeptRecords {
public:
    enum class Change {
        None,        // nothing failed that had not failed before, nothing came back
        Failed,      // a file failed that had worked until now (logged): the caller's box
        WorksAgain,  // a file that had failed took its records (logged)
    };
    // Writes a file's records, joined in order: true when all went in; otherwise none did, and
    // `error` says why (an errno, as open_shared_file gives it).
    using Write = std::function<bool(const std::string& path, const std::string& text, int& error)>;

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
    // At start: the records kept at the last stop come before every other, each for its file;
    // they are written with the next records (or by WriteKept), and the pending file removed once
    // they all are, with one record of their number.
    void TakeFromLastStop();
    // At stop: the records still kept go to the pending file and leave the object, for the next
    // start (logged with their number; lost, and logged so, only when that file cannot be
    // written).
    void KeepForNextStart();

private:
    Change WriteFile(const std::string& path, std::deque<std::string>& records, const Write& write);
    void CountWrittenLate(const std::string& path, std::size_t written);

    const std::string m_what;
    const std::string m_pendingName;
    // The records of each file, oldest first, and the files that failed since they last worked.
    std::map<std::string, std::deque<std::string>> m_kept;
    std::set<std::string> m_failing;
    // Of the records of the last stop: the total, and those of each file not yet written.
    std::size_t m_lateTotal = 0;
    std::map<std::string, std::size_t> m_lateLeft;
};
