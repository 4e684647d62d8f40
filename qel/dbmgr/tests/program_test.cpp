// The program itself, started headless as an administrator starts it, against the test
// program's own server: asked to end from outside, it ends in order whatever its state.
#include "dbmgr_fixture.h"

#include "testing/child_program.h"
#include "testing/needs_root.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace dbmgr_program_test {

namespace {

#ifdef QELDBMGR_PROGRAM

class DbmgrProgram : public DbmgrTest {
protected:
    ~DbmgrProgram() override
    {
        for (const pid_t pid : m_started)
            if (::waitpid(pid, nullptr, WNOHANG) == 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
    }

    std::vector<pid_t> m_started;
};

// The Firebird client takes SIGINT and SIGTERM for itself as it attaches; the program takes them
// back, so that a signal ends it with status 0 before and after Connect, with the Add User dialog
// open or not. The bound only limits a hang: the test waits for the program's end.
TEST_F(DbmgrProgram, EndsWithZeroAtEachSignalConnectedOrNotWhateverDialogIsOpen)
{
    QVS_SKIP_UNLESS_ROOT(test_util::kProgramReadsMachineStore);
    // Delete User with nothing selected does nothing, but can be clicked only once connected.
    const std::string connected = "modal:102;click:1004;click:1003;mark";
    const std::string addUserOpen = "modal:102;click:1004;click:1002;modal:131;mark";
    struct Case {
        const char* name;
        std::string script;
        int signal;
    };
    const Case cases[] = {
        {"not connected", "modal:102;mark", SIGTERM},
        {"connected", connected, SIGTERM},
        {"connected, Ctrl+C", connected, SIGINT},
        {"connected, session gone", connected, SIGHUP},
        {"Add User open, Ctrl+C", addUserOpen, SIGINT},
        {"Add User open", addUserOpen, SIGTERM},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mark = m_folder / ("reached-" + std::to_string(++run));
        const pid_t program = test_util::StartDrivenProgram(QELDBMGR_PROGRAM, nullptr, c.script, mark);
        ASSERT_GT(program, 0);
        m_started.push_back(program);
        ASSERT_TRUE(test_util::WaitForMark(mark, program, std::chrono::seconds(60))) << "the window came up";
        const std::optional<int> status = test_util::EndProgram(program, std::chrono::seconds(30), c.signal);
        if (!status) {
            ADD_FAILURE() << "the program went on running";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
            << (WIFSIGNALED(*status) ? "killed by signal " + std::to_string(WTERMSIG(*status))
                                     : "exit status " + std::to_string(WEXITSTATUS(*status)));
    }
}

#endif

}  // namespace

}  // namespace dbmgr_program_test
