#include "support/single_application_instance.h"

#include "testing/scoped_env.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

namespace single_application_instance_test {

using test_util::ScopedEnv;

namespace {

// Points the run-time folder at a scratch folder of the test.
class InstanceGuardTest : public ::testing::Test {
protected:
    void TearDown() override { single_instance_release(); }

    test_util::ScratchFolder m_folder;
    ScopedEnv m_runtime{"XDG_RUNTIME_DIR", m_folder.path().string()};
};

// Runs `body` in a child process and gives its exit code.
int in_child(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A second start of the program, as a child process: it begins with a copy of the parent's
// guard, which it drops first (closing its copy of the lock file leaves the parent's lock alone).
int second_start_is_first(const char* name, bool global)
{
    return in_child([=] {
        single_instance_release();
        return single_instance_create(name, global) && single_instance_is_first() ? 1 : 0;
    });
}

TEST_F(InstanceGuardTest, SecondProcessIsRefusedWhileTheFirstHoldsTheLock)
{
    ASSERT_TRUE(single_instance_create("QVS9700", true));
    EXPECT_TRUE(single_instance_is_first());
    EXPECT_EQ(second_start_is_first("QVS9700", true), 0);

    struct stat st {};
    ASSERT_EQ(::stat(instance_lock_path("QVS9700", true).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the lock file is the user's alone";

    single_instance_release();
    EXPECT_FALSE(single_instance_is_first()) << "no guard after release";
    EXPECT_EQ(second_start_is_first("QVS9700", true), 1) << "the lock is free once the first instance gives it up";
}

TEST_F(InstanceGuardTest, ProgramsStartedByTheFirstInstanceDoNotKeepTheLock)
{
    ASSERT_TRUE(single_instance_create("QVS9700", true));
    // Until it runs the new program the child holds the parent's descriptors; a close-on-exec
    // pipe tells the parent when the exec has happened.
    int execed[2];
    ASSERT_EQ(::pipe2(execed, O_CLOEXEC), 0);
    const pid_t helper = ::fork();
    if (helper == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(helper, 0);
    ::close(execed[1]);
    char byte;
    EXPECT_EQ(::read(execed[0], &byte, 1), 0) << "the pipe closes when the child runs sleep";
    ::close(execed[0]);
    single_instance_release();
    EXPECT_EQ(second_start_is_first("QVS9700", true), 1);
    ::kill(helper, SIGKILL);
    ::waitpid(helper, nullptr, 0);
}

TEST_F(InstanceGuardTest, GlobalPrefixIsAddedOnceAndNamesStayInsideTheFolder)
{
    const std::string global = instance_lock_path("QVS9700", true);
    EXPECT_EQ(global, m_folder / "Global_QVS9700.lock");
    EXPECT_EQ(instance_lock_path("Global\\QVS9700", true), global);
    EXPECT_EQ(instance_lock_path("Global\\QVS9700", false), global);
    EXPECT_EQ(instance_lock_path("QVS9700", false), m_folder / "QVS9700.lock");
    EXPECT_EQ(instance_lock_path("../x/y", false), m_folder / ".._x_y.lock");
}

TEST_F(InstanceGuardTest, GuardIsMadeOnceAndNeedsAName)
{
    EXPECT_FALSE(single_instance_is_first()) << "no guard yet";
    EXPECT_FALSE(single_instance_create("", false));
    EXPECT_FALSE(single_instance_is_first());
    ASSERT_TRUE(single_instance_create("A", false));
    EXPECT_FALSE(single_instance_create("B", false)) << "a second guard is refused";

    // The refused second guard took no lock: another process can still have "B".
    EXPECT_EQ(second_start_is_first("B", false), 1);
    EXPECT_EQ(second_start_is_first("A", false), 0);
}

TEST_F(InstanceGuardTest, MissingRuntimeFolderIsLoggedAndLeavesNoHandle)
{
    ::setenv("XDG_RUNTIME_DIR", (m_folder / "gone").c_str(), 1);
    test_util::LogCapture log;
    InstanceMutex mutex = create_instance_mutex("QVS9700", false);
    EXPECT_EQ(mutex.handle.Get(), -1);
    EXPECT_EQ(mutex.error, ENOENT);
    EXPECT_TRUE(log.contains("verify(")) << "the failed open is in the log";
}

}  // namespace

}  // namespace single_application_instance_test
