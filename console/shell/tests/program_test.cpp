// The program itself, started as a user starts it, in the scratch folders of the test.
#include "shell_fixture.h"

#include "console/shell/console_app.h"
#include "support/single_application_instance.h"
#include "testing/eventually.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

#ifdef QVS9700_PROGRAM

TEST_F(ShellTest, ProgramStaysUpHoldingItsInstanceUntilAskedToEnd)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(QVS9700_PROGRAM, "QVS9700", "-simulator", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const bool running = test_util::Eventually(
        [] { return create_instance_mutex(CConsoleApp::kInstanceName, true).error == kInstanceAlreadyExists; },
        std::chrono::seconds(60));
    ::kill(child, SIGTERM);
    int status = -1;
    const bool ended = test_util::Eventually([&] { return ::waitpid(child, &status, WNOHANG) == child; }, std::chrono::seconds(5));
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    EXPECT_TRUE(running) << "the program holds its one-instance lock while it runs";
    ASSERT_TRUE(ended) << "SIGTERM ends the program within 5 s";
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

#endif

}  // namespace
