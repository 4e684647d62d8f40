#include "testing/child_program.h"

#include "testing/eventually.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace test_util {

pid_t StartOffscreenProgram(const char* program, const char* argument)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(program, program, argument, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return child;
}

std::optional<int> EndProgram(pid_t child, std::chrono::milliseconds limit)
{
    ::kill(child, SIGTERM);
    int status = -1;
    if (Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; }, limit))
        return status;
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

}  // namespace test_util
