// The program itself, started as a user starts it, in the scratch folders of the test.
#include "shell_fixture.h"

#include "console/shell/console_app.h"
#include "support/single_application_instance.h"
#include "testing/child_program.h"
#include "testing/eventually.h"
#include "testing/needs_root.h"

#include <csignal>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace program_test {

namespace {

#ifdef QVS9700_PROGRAM

TEST_F(ShellTest, ProgramStaysUpHoldingItsInstanceUntilAskedToEnd)
{
    QVS_SKIP_UNLESS_ROOT(test_util::kProgramReadsMachineStore);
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

// Asked to end from outside while its login dialog, or the About box over it, is open, the
// program ends in order with status 0 (the bound only limits a hang).
TEST_F(ShellTest, ProgramEndsWithZeroWhenAskedToEndWhateverWindowIsOpen)
{
    QVS_SKIP_UNLESS_ROOT(test_util::kProgramReadsMachineStore);
    struct Case {
        const char* name;
        const char* script;
        int signal;
    };
    const Case cases[] = {
        {"login dialog", "modal:130;mark", SIGTERM},
        {"About box over the login dialog", "modal:130;click:1006;modal:100;mark", SIGTERM},
        {"login dialog, Ctrl+C", "modal:130;mark", SIGINT},
        {"About box, the session gone", "modal:130;click:1006;modal:100;mark", SIGHUP},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mark = (root.path() / ("reached-" + std::to_string(++run))).string();
        const pid_t child = test_util::StartDrivenProgram(QVS9700_PROGRAM, "-simulator", c.script, mark);
        ASSERT_GE(child, 0);
        const bool reached = test_util::WaitForMark(mark, child, std::chrono::seconds(60));
        const std::optional<int> status = test_util::EndProgram(child, std::chrono::seconds(30), c.signal);
        ASSERT_TRUE(reached) << "the window came up";
        ASSERT_TRUE(status) << "the program ended";
        ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }
}

#endif

}  // namespace

}  // namespace program_test
