/*
 * Checks the private folder in which a user's run-time files are kept, and where that folder is
 * looked for. EnsurePrivateFolder makes a missing folder with mode 0700 and accepts an existing
 * one only if it is a real folder, private and the user's own. Each refusal has its own errno
 * value, and the tests spoil one property at a time to tell them apart.
 */
#include "platform/runtime_folder.h"

#include "testing/needs_root.h"
#include "testing/planted_link.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace runtime_folder_test {

namespace {

class RuntimeFolderTest : public ::testing::Test {
protected:
    test_util::ScratchFolder m_folder;
    // Members are initialised in the order they are declared, so this must stay below m_folder.
    const std::string m_base = m_folder.path().string();
};

mode_t mode_of(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    // The mask keeps the set-id and sticky bits as well, so a result of 0700 also shows that none
    // of those is set.
    return st.st_mode & 07777;
}

TEST_F(RuntimeFolderTest, CreatesAMissingFolderPrivateWhateverTheUmask)
{
    // With a umask of 0 nothing is filtered out, so the mode seen is the one the call itself gave.
    // The umask belongs to the whole process and is put back before the first ASSERT can leave the
    // test.
    const mode_t old = ::umask(0);
    const std::string path = m_base + "/run";
    const int made = platform::EnsurePrivateFolder(path);
    ::umask(old);
    ASSERT_EQ(made, 0);
    EXPECT_EQ(mode_of(path), 0700u);
    EXPECT_EQ(platform::EnsurePrivateFolder(path), 0) << "an existing private folder of the user is used again";
}

TEST_F(RuntimeFolderTest, DistrustsAnExistingEntryThatIsNotAPrivateFolderOfTheUser)
{
    const std::string open = m_base + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    // Unlike mkdir, chmod is not filtered by the umask, so the folder is 0755 for certain.
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    EXPECT_EQ(platform::EnsurePrivateFolder(open), -EACCES);

    const std::string target = m_base + "/target";
    const std::string link = m_base + "/link";
    // The target is a folder that would be accepted by itself, so the refusal below can come only
    // from the link.
    ASSERT_EQ(platform::EnsurePrivateFolder(target), 0);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(platform::EnsurePrivateFolder(link), -ENOTDIR) << "a link planted under the name is not followed";

    // Only the last part of a path is created; a missing parent is an error.
    EXPECT_EQ(platform::EnsurePrivateFolder(m_base + "/missing/parent"), -ENOENT);
    EXPECT_EQ(platform::EnsurePrivateFolder(""), -ENOENT);
}

TEST_F(RuntimeFolderTest, DistrustsAPrivateFolderOfAnotherUser)
{
    QVS_SKIP_UNLESS_ROOT("give the folder to another user");
    const std::string foreign = m_base + "/foreign";
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    // The mode is right and only the owner is wrong, which gives -EPERM where a mode that is too
    // open gives -EACCES.
    ASSERT_EQ(::chown(foreign.c_str(), test_util::kOtherUser, test_util::kOtherUsersGroup), 0);
    EXPECT_EQ(platform::EnsurePrivateFolder(foreign), -EPERM);
}

TEST(RuntimeFolder, TakesTheSessionRuntimeFolderWhenItIsAbsolute)
{
    const test_util::ScopedEnv session("XDG_RUNTIME_DIR", "/some/session/folder");
    std::string folder;
    EXPECT_EQ(platform::RuntimeFolder(folder), 0);
    EXPECT_EQ(folder, "/some/session/folder");
}

}  // namespace

}  // namespace runtime_folder_test
