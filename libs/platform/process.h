// Facts of the running process (the id of the calling thread, the program's own file) and of
// other processes (whether one still exists).
// Nothing is logged here. Every call that can fail returns an int: 0 (or a count, or a
// descriptor) on success, a negative errno value on failure; what else it produces comes back
// through an out-parameter, which a failed call leaves as it was.
#pragma once

#include <string>

namespace platform {

// The kernel's id of the calling thread (the main thread's is the process id). Cannot fail.
int CurrentThreadId();

// The absolute path of this program's file, however long.
int ProgramPath(std::string& path);

// Whether the process still exists: 1 while it runs (or is stopped), also when it belongs to
// another user; 0 when there is none, or only its exit status waits for its parent (a process
// that has ended holds nothing any more); -EINVAL for an id that names no single process (0 or
// less). Another failure, when its existence cannot be told.
int ProcessExists(int processId);

}  // namespace platform
