// A writer killed at each of its writes in turn: the work runs in a child process that this
// process traces, and the child is killed (SIGKILL, as a crash or a power cut of the program
// would end it) as it enters its n-th system call that changes a file in a given folder: a write
// of any kind, a truncation, a create, a rename, a link or an unlink. Run once without a kill, it
// tells how many such calls the work makes; then run once for each of them, every state a crash
// can leave the folder in is seen.
//
// The child's threads are traced too. The tracer waits for any traced child, so the test that
// uses it keeps no other child process of its own meanwhile.
#pragma once

#include <functional>
#include <string>

namespace test_util {

struct WriteKillRun {
    // Whether the run was possible: the child could be made and traced.
    bool traced = false;
    // The file-changing calls the child entered, the one it was killed at included.
    int calls = 0;
    bool killed = false;
    // The work ended by itself and returned (the child then exits with 0).
    bool finished = false;
    // The call it was killed at, as "pwrite64 on <path>" (empty when not killed).
    std::string killedAt;
};

// Runs `work` in a traced child; kills it as it enters its `killAt`-th call that changes a file
// in `folder` (0: never). The child exits right after `work` returns, without the process's
// exit handlers.
WriteKillRun RunKilledAtWrite(const std::function<void()>& work, const std::string& folder, int killAt);

}  // namespace test_util
