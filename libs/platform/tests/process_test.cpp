#include "platform/process.h"

#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char kExpectedPath[] = "QVS_TEST_EXPECTED_PROGRAM_PATH";

TEST(CurrentThreadId, IsTheKernelsIdOfTheCallingThread)
{
    EXPECT_EQ(platform::CurrentThreadId(), ::getpid()) << "the main thread's id is the process id";
    int other = 0;
    bool listed = false;
    std::thread([&] {
        other = platform::CurrentThreadId();
        listed = fs::exists("/proc/self/task/" + std::to_string(other));
    }).join();
    EXPECT_NE(other, ::getpid());
    EXPECT_TRUE(listed) << other;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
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
    if (const char* expected = std::getenv(kExpectedPath)) {
        EXPECT_EQ(path, expected);
        return;
    }

    const test_util::ScratchFolder base;
    fs::path folder = base.path();
    for (char c : {'a', 'b', 'c', 'd'})
        folder /= std::string(100, c);
    fs::create_directories(folder);
    const std::string copy = (folder / "process_test").string();
    fs::copy_file(path, copy);

    std::string program = copy;
    std::string filter = "--gtest_filter=ProgramPath.IsThisProgramsFileReadWhole";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    int spawned = -1;
    {
        const test_util::ScopedEnv expected(kExpectedPath, copy);
        spawned = ::posix_spawn(&child, copy.c_str(), nullptr, nullptr, argv, environ);
    }
    int status = -1;
    if (spawned == 0)
        ::waitpid(child, &status, 0);
    ASSERT_EQ(spawned, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the copy at a path of " << copy.size() << " bytes";
}

}  // namespace
