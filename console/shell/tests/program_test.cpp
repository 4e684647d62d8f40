// The program itself, started as a user starts it, in the scratch folders of the test.
#include "shell_fixture.h"

#include "console/shell/console_app.h"
#include "support/single_application_instance.h"
#include "testing/child_program.h"
#include "testing/eventually.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace program_test {

namespace {

#ifdef QVS9700_PROGRAM

TEST_F(ShellTest, ProgramStaysUpHoldingItsInstanceUntilAskedToEnd)
{
    const pid_t child = test_util::StartOffscreenProgram(QVS9700_PROGRAM, "-simulator");
    ASSERT_GE(child, 0);
    const bool running = test_util::Eventually(
        [] { return create_instance_mutex(CConsoleApp::kInstanceName, true).error == kInstanceAlreadyExists; },
        std::chrono::seconds(60));
    const std::optional<int> status = test_util::EndProgram(child, std::chrono::seconds(60));
    EXPECT_TRUE(running) << "the program holds its one-instance lock while it runs";
    ASSERT_TRUE(status) << "SIGTERM ends the program";
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

#endif

}  // namespace

}  // namespace program_test
