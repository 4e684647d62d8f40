/*
 * Checks what the platform layer tells about threads and processes: the calling thread's id, the
 * path of the running program and whether a process exists. The path test starts a copy of this
 * very program, which runs the same test in a second role. The existence test forks a child and
 * takes it through running, stopped, zombie and collected, waiting at each change until the kernel
 * has made it.
 */
#include "platform/process.h"

#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

// POSIX leaves this declaration to the program. Handing it to posix_spawn is how the copy receives
// the variable set for it.
extern char** environ;

namespace process_test {

namespace fs = std::filesystem;

namespace {

// Set only around the start of the copy: its presence tells the test that it runs as the copy, and
// its value is the path to expect.
constexpr char kExpectedPath[] = "QVS_TEST_EXPECTED_PROGRAM_PATH";

TEST(CurrentThreadId, IsTheKernelsIdOfTheCallingThread)
{
    EXPECT_EQ(platform::CurrentThreadId(), ::getpid()) << "the main thread's id is the process id";
    int other = 0;
    bool listed = false;
    std::thread([&] {
        other = platform::CurrentThreadId();
        // The look happens inside the thread because its entry under /proc goes away when the
        // thread ends.
        listed = fs::exists("/proc/self/task/" + std::to_string(other));
    }).join();
    EXPECT_NE(other, ::getpid());
    EXPECT_TRUE(listed) << other;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    // Device and inode together identify a file, so two different paths, or a link such as
    // /proc/self/exe, compare equal when they lead to the same one.
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// A copy of this program whose path is longer than any small buffer runs this same test, which
// then only checks that the copy reads its own path whole.
TEST(ProgramPath, IsThisProgramsFileReadWhole)
{
    std::string path;
    ASSERT_EQ(platform::ProgramPath(path), 0);
    EXPECT_TRUE(fs::path(path).is_absolute()) << path;
    EXPECT_TRUE(SameFile(path, "/proc/self/exe")) << path;
    // The copy must return here; going on, it would make and start another copy of itself.
    if (const char* expected = std::getenv(kExpectedPath)) {
        EXPECT_EQ(path, expected);
        return;
    }

    const test_util::ScratchFolder base;
    fs::path folder = base.path();
    // Four levels of 100 letters add 404 characters with their slashes, while each name stays
    // under the usual limit of 255 bytes.
    for (char c : {'a', 'b', 'c', 'd'})
        folder /= std::string(100, c);
    fs::create_directories(folder);
    const std::string copy = (folder / "process_test").string();
    fs::copy_file(path, copy);

    // The argument array needs writable char pointers, so the texts are kept in strings that
    // outlive the spawn call.
    std::string program = copy;
    std::string filter = "--gtest_filter=ProgramPath.IsThisProgramsFileReadWhole";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    int spawned = -1;
    {
        // The child gets its own copy of the environment when it starts, so the variable can be
        // restored at the end of this block while the child still runs.
        const test_util::ScopedEnv expected(kExpectedPath, copy);
        spawned = ::posix_spawn(&child, copy.c_str(), nullptr, nullptr, argv, environ);
    }
    int status = -1;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    ASSERT_EQ(spawned, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy at a path of " << copy.size() << " bytes";
}

// A process that has ended counts as gone from the moment it ended, before its parent collects
// its exit status; one that is only stopped still exists.
TEST(ProcessExists, TellsARunningOrStoppedProcessFromOneThatEnded)
{
    EXPECT_EQ(platform::ProcessExists(::getpid()), 1);
    EXPECT_EQ(platform::ProcessExists(1), 1) << "another user's process exists too";
    EXPECT_EQ(platform::ProcessExists(0), -EINVAL) << "0 would name the process group";
    EXPECT_EQ(platform::ProcessExists(-::getpid()), -EINVAL);

    // The child writes one byte into this pipe, and the parent's read of it proves that the child
    // is running before any state is checked.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const char one = 1;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &one, 1);
        // The child must never return from the test body, or it would carry on with the test
        // program beside its parent.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    // Whatever fails below, the child does not outlive the test.
    struct Reaper {
        pid_t pid;
        // A failed ASSERT returns from the test at once, so the clean-up sits in a destructor.
        // SIGKILL also ends a child that is stopped.
        ~Reaper()
        {
            if (pid > 0 && ::kill(pid, SIGKILL) == 0)
                ::waitpid(pid, nullptr, 0);
        }
    } reaper{child};
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(platform::ProcessExists(child), 1);
    ASSERT_EQ(::kill(child, SIGSTOP), 0);
    siginfo_t info {};
    // kill only sends the signal; this wait returns once the child has really stopped.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WSTOPPED), 0);
    EXPECT_EQ(platform::ProcessExists(child), 1) << "stopped";

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    // Waited for without collecting it: a zombie is left.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(platform::ProcessExists(child), 0) << "a zombie";
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    // After collection the number may be given to another process, so the destructor must no
    // longer send it a signal.
    reaper.pid = 0;
    EXPECT_EQ(platform::ProcessExists(child), 0) << "collected";
}

}  // namespace

}  // namespace process_test
