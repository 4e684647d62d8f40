// Records a writer still keeps when its program stops (their file refused, kept locked by another
// user, or out of room): they are not lost but go to a pending file of the user's own, in the
// user's state folder (platform::StateFolder), and the next start writes them to their files
// first, in order and once. The file is the user's alone (mode 0600, in a folder of mode 0700,
// never reached through a link), so no other user of the machine can read, hold or replace it,
// and it is removed once its records are written.
//
// A record is a few fields of text, the writer's own (its file, its day, its line); the file is
// replaced whole (a temporary file renamed over it), so a stop killed in the middle leaves the
// previous one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using PendingRecord = std::vector<std::string>;

// Replaces the pending file `name` with the records (removes it when there are none). False
// (logged) when they could not be kept.
bool save_pending_records(const std::string& name, const std::vector<PendingRecord>& records);

// The records of the pending file `name`, oldest first; none when there is none (a file that
// cannot be read or is damaged is logged, and left for the user to look at).
std::vector<PendingRecord> read_pending_records(const std::string& name);

// Removes the pending file `name` once its records are written.
void remove_pending_records(const std::string& name);

// A write into a file at a known place: the file (its path and its identity), where the write
// begins and its bytes, with the end of each record within them that counts. Before records kept
// at the last stop are appended, the pending file notes their write, so that a start after a kill
// between their append and the pending file's removal finds them in and does not write them again.
struct PlacedWrite {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t offset = 0;
    std::string bytes;
    std::vector<std::size_t> ends;
};

// The write of `bytes` at `offset` into the open file `fd` at `path` (its identity taken from it).
PlacedWrite place_write(int fd, const std::string& path, std::int64_t offset, std::string bytes,
                        std::vector<std::size_t> ends = {});

// The number of the write's records (of its ends) that its file, the same file still, holds whole
// at its place.
std::size_t placed_records_found(const PlacedWrite& write);

// Replaces the pending file `name` with the late records not yet written and a note of the write
// that is about to put the first of them in (their ends in its bytes).
bool save_pending_records_noting(const std::string& name, std::vector<PendingRecord> records,
                                 const PlacedWrite& write);

// The records of the pending file `name` still to be written, oldest first. When it notes a write,
// the first records of that write's file (`fileOf` a record: its path, empty when it is no record)
// that the file already holds at their place are left out (logged, naming them as the records of
// `what`); the pending file goes when none is left.
std::vector<PendingRecord> read_late_records(const std::string& name, const std::string& what,
                                             const std::function<std::string(const PendingRecord&)>& fileOf);
