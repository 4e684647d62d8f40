// A program started by a test as a user starts it, in a child process of its own, and ended the
// way the desktop ends it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>

namespace test_util {

// Starts `program` with the one argument `argument` (none when null) on Qt's offscreen platform;
// the child inherits the test's environment. The child's pid, or -1 when it could not be made.
pid_t StartOffscreenProgram(const char* program, const char* argument);

// The same, with the program driven from inside by the preloaded test driver: `script` is its
// steps (libs/testing/driver/program_driver.cpp), and `mark` the file it writes once its script
// has run, which the test waits for with WaitForMark.
pid_t StartDrivenProgram(const char* program, const char* argument, const std::string& script, const std::string& mark);
// Whether the mark file came within `limit` while the child runs.
bool WaitForMark(const std::string& mark, pid_t child, std::chrono::milliseconds limit);

// Sends `signal` and waits up to `limit` for the child to end; kills it after that. The child's
// wait status when it ended by itself, else nothing.
std::optional<int> EndProgram(pid_t child, std::chrono::milliseconds limit, int signal = SIGTERM);

}  // namespace test_util
