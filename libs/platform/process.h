// Facts of the running process: the id of the calling thread and the program's own file.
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

}  // namespace platform
