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
