// The guard that lets one instance of a program run per user: the first instance holds an
// exclusive lock on a file in the user's run-time folder for as long as it runs; a second one
// finds the lock taken. The lock file is private to the user (mode 0600 in a 0700 folder), so no
// other account can take or hold it, and it is not passed on to programs this one starts.
#pragma once

#include "support/scoped_handle.h"

#include <string>

// The code creation leaves when another process already holds the lock.
inline constexpr int kInstanceAlreadyExists = 17;  // EEXIST

struct InstanceMutex {
    ScopedHandle handle;  // the open lock file, empty when it could not be opened
    int error = 0;        // 0, kInstanceAlreadyExists, or the errno of the failing call
};

// The lock file of `name`: with `global` the name gets the prefix "Global\" unless it has it
// already; characters that cannot stand in a file name become '_'. Empty when there is no
// run-time folder.
std::string instance_lock_path(const std::string& name, bool global);

// Opens (creating when missing) the lock file of `name` and tries to take its lock without waiting.
InstanceMutex create_instance_mutex(const std::string& name, bool global);

// Creates the process's guard; false, and nothing done, when a guard exists or the name is empty.
bool single_instance_create(const std::string& name, bool global);
// True when the guard exists and no other process held the lock when it was made.
bool single_instance_is_first();
// Closes the guard's lock file (which gives the lock up) and deletes the guard.
void single_instance_release();
