#include "platform/runtime_folder.h"

#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace {

class RuntimeFolderTest : public ::testing::Test {
protected:
    test_util::ScratchFolder m_folder;
    const std::string m_base = m_folder.path().string();
};

mode_t mode_of(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST_F(RuntimeFolderTest, CreatesAMissingFolderPrivateWhateverTheUmask)
{
    const mode_t old = ::umask(0);
    const std::string path = m_base + "/run";
    const bool made = platform::EnsurePrivateFolder(path);
    ::umask(old);
    ASSERT_TRUE(made);
    EXPECT_EQ(mode_of(path), 0700u);
    EXPECT_TRUE(platform::EnsurePrivateFolder(path)) << "an existing private folder of the user is used again";
}

TEST_F(RuntimeFolderTest, DistrustsAnExistingEntryThatIsNotAPrivateFolderOfTheUser)
{
    const std::string open = m_base + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    errno = 0;
    EXPECT_FALSE(platform::EnsurePrivateFolder(open));
    EXPECT_EQ(errno, EACCES);

    const std::string target = m_base + "/target";
    const std::string link = m_base + "/link";
    ASSERT_TRUE(platform::EnsurePrivateFolder(target));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    errno = 0;
    EXPECT_FALSE(platform::EnsurePrivateFolder(link)) << "a link planted under the name is not followed";
    EXPECT_EQ(errno, ENOTDIR);

    if (::geteuid() == 0) {
        const std::string foreign = m_base + "/foreign";
        ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
        errno = 0;
        EXPECT_FALSE(platform::EnsurePrivateFolder(foreign));
        EXPECT_EQ(errno, EPERM);
    }
    EXPECT_FALSE(platform::EnsurePrivateFolder(m_base + "/missing/parent"));
}

TEST(RuntimeFolder, TakesTheSessionRuntimeFolderWhenItIsAbsolute)
{
    const test_util::ScopedEnv session("XDG_RUNTIME_DIR", "/some/session/folder");
    EXPECT_EQ(platform::RuntimeFolder(), "/some/session/folder");
}

}  // namespace
