// A program started by a test as a user starts it, in a child process of its own, and ended the
// way the desktop ends it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>

namespace test_util {

// Starts `program` with the one argument `argument` on Qt's offscreen platform; the child
// inherits the test's environment. The child's pid, or -1 when it could not be made.
pid_t StartOffscreenProgram(const char* program, const char* argument);

// Sends SIGTERM and waits up to `limit` for the child to end; kills it after that. The child's
// wait status when it ended by itself, else nothing.
std::optional<int> EndProgram(pid_t child, std::chrono::milliseconds limit);

}  // namespace test_util
