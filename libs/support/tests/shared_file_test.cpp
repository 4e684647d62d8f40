// Files in folders that other users may write: a link or a second name of another file under the
// name is refused and left as it was, a missing file is made by the opener only, a file kept
// locked by another program is waited for no longer than asked, and a file replaced while the
// opener waited for its lock is not the one it gets.
#include "support/shared_file.h"

#include "support/scoped_handle.h"
#include "testing/eventually.h"
#include "testing/planted_link.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace shared_file_test {

namespace {

namespace fs = std::filesystem;
using test_util::read_file;

class SharedFileTest : public ::testing::Test {
protected:
    SharedFileTest()
    {
        fs::create_directories(Shared());
        fs::create_directories(Private());
        test_util::ShareLikeDataFolder(Shared());
    }
    std::string Shared() const { return scratch / "shared"; }
    std::string Private() const { return scratch / "home"; }
    std::string Next() const { return Shared() + "/20270304.ALG"; }

    test_util::ScratchFolder scratch{"qvs-shared-file"};
};

TEST_F(SharedFileTest, ALinkOrASecondNameIsRefusedAndItsFileLeftAsItWas)
{
    const std::string target = Private() + "/private.txt";
    const std::string secret = "a private file of 255 bytes\n" + std::string(227, 's');
    for (const test_util::LinkKind kind : {test_util::LinkKind::symbolic, test_util::LinkKind::hard}) {
        for (const bool create : {true, false}) {
            SCOPED_TRACE(std::string(test_util::LinkKindName(kind)) + (create ? ", made when missing" : ""));
            fs::remove(Next());
            test_util::WriteLinkTarget(target, secret, kind);
            ASSERT_TRUE(test_util::PlantLink(kind, target, Shared(), "20270304.ALG"));
            struct stat planted {};
            ASSERT_EQ(::lstat(Next().c_str(), &planted), 0);
            if (::geteuid() == 0 && kind == test_util::LinkKind::symbolic)
                EXPECT_EQ(planted.st_uid, test_util::kOtherUser) << "made by the other user";
            const SharedFile file = open_shared_file(Next(), {.create = create, .lock = true});
            EXPECT_FALSE(file.IsOpen());
            EXPECT_EQ(file.error, kind == test_util::LinkKind::symbolic ? ELOOP : EMLINK);
            EXPECT_EQ(read_file(target), secret);
            EXPECT_EQ(shared_file_refusal(file.error),
                      kind == test_util::LinkKind::symbolic ? "it is a symbolic link"
                                                            : "it has more than one name (a hard link)");
        }
    }

    // A link to nothing is not followed to make its target either.
    fs::remove(Next());
    ASSERT_TRUE(test_util::PlantLink(test_util::LinkKind::symbolic, Private() + "/made.txt", Shared(), "20270304.ALG"));
    EXPECT_EQ(open_shared_file(Next(), {}).error, ELOOP);
    EXPECT_FALSE(fs::exists(Private() + "/made.txt"));
}

TEST_F(SharedFileTest, WhatIsNoPlainFileIsRefused)
{
    struct Case {
        const char* what;
        std::function<void()> make;
        int error;
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(Next().c_str(), 0666), 0); }, EINVAL},
        {"a folder", [&] { fs::create_directory(Next()); }, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Next());
        c.make();
        const SharedFile file = open_shared_file(Next(), {.lock = true});
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.error, c.error);
    }
}

TEST_F(SharedFileTest, AMissingFileIsMadeByTheOpenerAndAnExistingOneOpenedAsItIs)
{
    EXPECT_EQ(open_shared_file(Next(), {.create = false}).error, ENOENT);
    EXPECT_FALSE(fs::exists(Next()));
    {
        const SharedFile made = open_shared_file(Next(), {});
        ASSERT_TRUE(made.IsOpen());
        EXPECT_TRUE(made.created);
        EXPECT_EQ(made.length, 0);
        ASSERT_EQ(::write(made.Descriptor(), "line\n", 5), 5);
    }
    const SharedFile again = open_shared_file(Next(), {.access = SharedFileRequest::Access::read, .create = false});
    ASSERT_TRUE(again.IsOpen());
    EXPECT_FALSE(again.created);
    EXPECT_EQ(again.length, 5);
}

TEST_F(SharedFileTest, AFileKeptLockedByAnotherProgramIsWaitedForNoLongerThanAsked)
{
    test_util::write_file(Next(), "one\n");
    const ScopedHandle other(::open(Next().c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
    const SharedFile refused = open_shared_file(Next(), {.lock = true, .lockPatience = std::chrono::milliseconds(0)});
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_EQ(refused.error, EWOULDBLOCK);
    EXPECT_EQ(shared_file_refusal(refused.error), "another program kept it locked");

    ASSERT_EQ(::flock(other.Get(), LOCK_UN), 0);
    const SharedFile opened = open_shared_file(Next(), {.lock = true, .lockPatience = std::chrono::milliseconds(0)});
    ASSERT_TRUE(opened.IsOpen());
    EXPECT_EQ(opened.length, 4);
    EXPECT_NE(::flock(other.Get(), LOCK_EX | LOCK_NB), 0) << "the opener holds the lock";
}

// The descriptors of this process open on the file of that path.
int OpenCount(const std::string& path)
{
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == path)
            ++count;
    }
    return count;
}

TEST_F(SharedFileTest, AFileReplacedWhileTheOpenerWaitsForItsLockIsNotTheOneItGets)
{
    test_util::write_file(Next(), "old\n");
    const ScopedHandle other(::open(Next().c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
    SharedFile opened;
    std::thread opener([&] { opened = open_shared_file(Next(), {.lock = true, .lockPatience = std::chrono::minutes(1)}); });
    // Once the opener holds the old file and waits for its lock, the holder of the lock moves the
    // file away (it keeps its one name) and puts a new one under the name, then lets it go on.
    const bool waiting = test_util::Eventually([&] { return OpenCount(Next()) == 2; });
    fs::rename(Next(), Shared() + "/20270304.old");
    test_util::write_file(Shared() + "/new", "the new file\n");
    fs::rename(Shared() + "/new", Next());
    ASSERT_EQ(::flock(other.Get(), LOCK_UN), 0);
    opener.join();
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(opened.IsOpen());
    EXPECT_EQ(opened.length, 13) << "the file that has the name now";
}

}  // namespace

}  // namespace shared_file_test
