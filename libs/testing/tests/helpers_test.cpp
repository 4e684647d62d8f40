// The shared test helpers: what they promise the tests of every folder.
#include "testing/eventually.h"
#include "testing/needs_root.h"
#include "testing/run_root.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/take_all.h"
#include "testing/write_killer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>

namespace helpers_test {

namespace fs = std::filesystem;

namespace {

// Copies the value, so it stays valid after later changes, and tells an unset variable (nullopt)
// from an empty one.
std::optional<std::string> Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ScratchFolder, IsMadeUnderTmpdirAndGoesWithEverythingInIt)
{
    fs::path kept;
    {
        const test_util::ScratchFolder folder("probe");
        kept = folder.path();
        EXPECT_EQ(kept.parent_path(), fs::path(test_util::temp_root()));
        // rfind with position 0 can match only at the start, so this is a prefix check.
        EXPECT_EQ(kept.filename().string().rfind("probe-", 0), 0u);
        fs::create_directories(kept / "a/b");
        test_util::write_file(folder / "a/b/file", "contents");
        EXPECT_EQ(test_util::read_file(folder / "a/b/file"), "contents");
        // Only the top level is listed: "b" and "file" lie deeper and do not appear.
        EXPECT_EQ(test_util::folder_entries(kept), std::vector<std::string>{"a"});
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(ScratchFolder, ThrowsRatherThanFallingBackWhenNoFolderCanBeMade)
{
    const test_util::ScratchFolder base;
    // TMPDIR now names a folder that was never made, so mkdtemp fails. The base folder has to be
    // made before this line, while TMPDIR still leads somewhere real.
    const test_util::ScopedEnv nowhere("TMPDIR", base / "missing");
    EXPECT_THROW(test_util::ScratchFolder(), std::runtime_error);
}

TEST(ScopedEnv, PutsBackAValueAndAnAbsence)
{
    ::setenv("QVS_HELPER_SET", "before", 1);
    ::unsetenv("QVS_HELPER_UNSET");
    {
        const test_util::ScopedEnv set("QVS_HELPER_SET", std::nullopt);
        const test_util::ScopedEnv unset("QVS_HELPER_UNSET", "during");
        EXPECT_EQ(Env("QVS_HELPER_SET"), std::nullopt);
        EXPECT_EQ(Env("QVS_HELPER_UNSET"), "during");
    }
    EXPECT_EQ(Env("QVS_HELPER_SET"), "before");
    EXPECT_EQ(Env("QVS_HELPER_UNSET"), std::nullopt);
    ::unsetenv("QVS_HELPER_SET");
}

TEST(Eventually, AnswersAsSoonAsTheConditionHoldsAndFalseAfterTheLimit)
{
    int tries = 0;
    // The condition first holds on the third call; the count of exactly 3 below also shows that it
    // is not called again after it has held.
    EXPECT_TRUE(test_util::Eventually([&] { return ++tries == 3; }));
    EXPECT_EQ(tries, 3);
    EXPECT_FALSE(test_util::Eventually([] { return false; }, std::chrono::milliseconds(5)));
}

// Get answers an int rather than a bool, which covers TakeAll's "non-zero" case. TakeAll deduces
// the element type from &Queue::Get, so Get must stay a single, non-overloaded member taking a
// non-const reference.
struct Queue {
    std::deque<int> items;
    int Get(int& item)
    {
        if (items.empty())
            return 0;
        item = items.front();
        items.pop_front();
        return 1;
    }
};

TEST(TakeAll, EmptiesTheQueueInItsOrder)
{
    Queue queue{{3, 1, 2}};
    EXPECT_EQ(test_util::TakeAll(queue), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(queue.items.empty());
}

TEST(RunRoot, LeadsTheSharedPlacesIntoAPrivateRootAndRemovesIt)
{
    // Each guard sets its variable to the value it already has, which changes nothing now but
    // restores it at the end of the test. RunRoot overwrites these variables and its destructor
    // removes only the folder, so without the guards later tests would be led into a folder that
    // is gone.
    const test_util::ScopedEnv tmp("TMPDIR", Env("TMPDIR"));
    const test_util::ScopedEnv runtime("XDG_RUNTIME_DIR", Env("XDG_RUNTIME_DIR"));
    const test_util::ScopedEnv registry("QVS_REGISTRY_ROOT", Env("QVS_REGISTRY_ROOT"));
    // Read before the RunRoot exists; inside the block temp_root() would already answer the new
    // root's own tmp folder.
    const std::string outer = test_util::temp_root();
    std::string path;
    {
        const test_util::RunRoot root;
        ASSERT_TRUE(root.IsReady()) << root.Problem();
        path = root.Path();
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(outer));
        EXPECT_EQ(Env("TMPDIR"), path + "/tmp");
        EXPECT_EQ(Env("XDG_RUNTIME_DIR"), path + "/run");
        EXPECT_EQ(Env("QVS_REGISTRY_ROOT"), path + "/registry");
        struct stat st {};
        ASSERT_EQ(::stat((path + "/run").c_str(), &st), 0);
        // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type,
        // which st_mode also carries.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << "sockets and the instance lock stay the user's own";
    }
    EXPECT_FALSE(fs::exists(path));
}

// A folder's modes stop the test's thread while the hold lives, root included (for access() too,
// which answers a real root from other rights), and root has its override back afterwards.
TEST(FileModesHold, ModesStopTheThreadWhateverItsUser)
{
    const test_util::ScratchFolder folder;
    const std::string readOnly = folder / "read-only";
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0555), 0);
    // Tries to create a file in the folder and removes it again, so that each call starts from the
    // same empty folder. False means that the modes stopped it.
    const auto creates = [&] {
        const int fd = ::open((readOnly + "/file").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        return ::unlink((readOnly + "/file").c_str()) == 0;
    };
    // A thread that was running before keeps its rights: the hold is the calling thread's.
    std::promise<void> held;
    // A plain bool is enough: the thread writes it before it ends, and the test reads it only
    // after join().
    bool otherCreates = false;
    // Started before the hold is made and kept waiting on the promise, so it already exists when
    // the hold takes effect on the test's thread.
    std::thread other([&] {
        held.get_future().wait();
        otherCreates = creates();
    });
    {
        const test_util::FileModesHold modes;
        EXPECT_FALSE(creates());
        EXPECT_NE(::access(readOnly.c_str(), W_OK), 0);
        // Plain access() judges by the real user and AT_EACCESS by the effective one, so both
        // answers are checked under the hold.
        EXPECT_NE(::faccessat(AT_FDCWD, readOnly.c_str(), W_OK, AT_EACCESS), 0);
        // The thread is released and joined inside the block, so its attempt falls within the life
        // of the hold. Moved after the block, it would prove nothing about the hold's reach.
        held.set_value();
        other.join();
    }
    // Mode 0555 has no write bit, so an ordinary user fails with or without the hold, while root
    // gets past the modes. That is why the expected answer is IsRoot() itself.
    EXPECT_EQ(otherCreates, test_util::IsRoot());
    EXPECT_EQ(creates(), test_util::IsRoot());
    EXPECT_EQ(::access(readOnly.c_str(), W_OK) == 0, test_util::IsRoot());
    ::chmod(readOnly.c_str(), 0755);
}

// A child that makes its file, then writes three bytes to it, one of them from a thread of its
// own, and writes elsewhere too: killed at each of its four calls on the folder's file in turn,
// it leaves what the calls before had done.
TEST(WriteKiller, KillsTheWriterAtEachOfItsCallsOnTheFolder)
{
    const test_util::ScratchFolder folder("kill");
    const test_util::ScratchFolder elsewhere("kill-elsewhere");
    const std::string path = folder / "file";
    // Both files are opened first and the writes interleaved, so a count that took in the other
    // folder would come out above four.
    const auto work = [&] {
        const int other = ::open((elsewhere / "other").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        (void)!::write(fd, "a", 1);
        (void)!::write(other, "x", 1);
        // Joined at once, so "b" always lands between "a" and "c" and the numbering of the calls
        // is the same in every run.
        std::thread([fd] { (void)!::write(fd, "b", 1); }).join();
        (void)!::write(fd, "c", 1);
        ::close(fd);
        ::close(other);
    };
    // With 0 no call is chosen for the kill: the work runs to its end and gives the number of
    // calls that the loop below goes through.
    const test_util::WriteKillRun whole = test_util::RunKilledAtWrite(work, folder.path().string(), 0);
    ASSERT_TRUE(whole.traced);
    EXPECT_TRUE(whole.finished);
    EXPECT_FALSE(whole.killed);
    EXPECT_EQ(whole.calls, 4) << "the create and three writes; the other folder's calls do not count";
    EXPECT_EQ(test_util::read_file(path), "abc");

    for (int kill = 1; kill <= whole.calls; ++kill) {
        SCOPED_TRACE(kill);
        // Takes away the file left by the run before; otherwise a kill at the first call would
        // still find a file there.
        fs::remove(path);
        const test_util::WriteKillRun run = test_util::RunKilledAtWrite(work, folder.path().string(), kill);
        EXPECT_TRUE(run.killed);
        EXPECT_FALSE(run.finished);
        EXPECT_EQ(run.calls, kill);
        // Call 1 is the open that creates the file and calls 2 to 4 are the writes. The name is
        // only searched for within killedAt, so a variant such as openat matches as well.
        EXPECT_NE(run.killedAt.find(kill == 1 ? "open" : "write"), std::string::npos) << run.killedAt;
        EXPECT_EQ(fs::exists(path), kill > 1);
        // The call it is killed at has no effect, so the create and kill - 2 writes are done.
        // Killed at 3, the file holds "a"; at 4, "ab". At 1 the difference is negative and max()
        // makes it 0, which fits the empty text read_file gives for a missing file.
        EXPECT_EQ(test_util::read_file(path), std::string("abc").substr(0, static_cast<std::size_t>(std::max(kill - 2, 0))));
    }
}

}  // namespace

}  // namespace helpers_test
