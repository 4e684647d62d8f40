/*
 * Forks and execs programs for the tests and follows them with waitpid polls. Both start functions
 * go through Start, which changes the environment in the child only, so the test's own stays as it
 * was. WaitForMark and EndProgram reap the child when they see it end; a child that WaitForMark
 * saw end is gone, and its pid is no longer the test's to signal.
 */
#include "testing/child_program.h"

#include "testing/eventually.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace test_util {

namespace {

pid_t Start(const char* program, const char* argument, const std::string* script, const std::string* mark)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
#ifdef QVS_PROGRAM_DRIVER
        if (script && mark) {
            ::setenv("LD_PRELOAD", QVS_PROGRAM_DRIVER, 1);
            ::setenv("QVS_TEST_DRIVE", script->c_str(), 1);
            ::setenv("QVS_TEST_DRIVE_MARK", mark->c_str(), 1);
        }
#else
        // In a build without the driver a driven start ends with status 126 instead of running the
        // program undriven.
        if (script || mark)
            ::_exit(126);
#endif
        ::execl(program, program, argument, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

}  // namespace

pid_t StartOffscreenProgram(const char* program, const char* argument)
{
    return Start(program, argument, nullptr, nullptr);
}

pid_t StartDrivenProgram(const char* program, const char* argument, const std::string& script, const std::string& mark)
{
    return Start(program, argument, &script, &mark);
}

bool WaitForMark(const std::string& mark, pid_t child, std::chrono::milliseconds limit)
{
    bool ended = false;
    const bool marked = Eventually(
        [&] {
            std::error_code error;
            ended = ::waitpid(child, nullptr, WNOHANG) == child;
            return ended || std::filesystem::exists(mark, error);
        },
        limit);
    // A child seen to end counts as a failure even when its mark file is there.
    return marked && !ended;
}

std::optional<int> EndProgram(pid_t child, std::chrono::milliseconds limit, int signal)
{
    ::kill(child, signal);
    int status = -1;
    if (Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; }, limit))
        return status;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

}  // namespace test_util
