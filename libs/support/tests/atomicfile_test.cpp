#include "support/atomicfile.h"

#include "scoped_umask.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

using test_util::ScratchFolder;
using test_util::folder_entries;
using test_util::read_file;
using test_util::write_file;

namespace {

mode_t mode_of(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(AtomicFile, ReplacesContentsAndKeepsTheModeOfTheOldFile)
{
    ScratchFolder folder;
    const std::string file = folder / "a.ini";
    write_file(file, "old contents that are longer than the new ones");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    EXPECT_TRUE(write_file_atomically(file, "new"));
    EXPECT_EQ(read_file(file), "new");
    EXPECT_EQ(mode_of(file), 0640u);
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"a.ini"});
}

TEST(AtomicFile, NewFileFollowsTheUmask)
{
    ScratchFolder folder;
    const std::string file = folder / "b.xml";
    const mode_t old = ::umask(027);
    const bool written = write_file_atomically(file, "x");
    ::umask(old);
    ASSERT_TRUE(written);
    EXPECT_EQ(mode_of(file), 0640u);
}

TEST(AtomicFile, GivenModeIsTheModeWhateverTheUmaskAndTheOldFile)
{
    ScratchFolder folder;
    const std::string file = folder / "c.ini";
    const ScopedUmask umask(0);
    ASSERT_TRUE(write_file_atomically(file, "new", 0644));
    EXPECT_EQ(mode_of(file), 0644u);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_TRUE(write_file_atomically(file, "again", 0644));
    EXPECT_EQ(mode_of(file), 0644u);
    EXPECT_EQ(read_file(file), "again");
}

TEST(AtomicFile, FailedRenameLeavesNoTemporaryFile)
{
    ScratchFolder folder;
    const std::string target = folder / "taken";
    std::filesystem::create_directory(target);
    write_file(target + "/inside", "keep");

    test_util::LogCapture log;
    EXPECT_FALSE(write_file_atomically(target, "data"));
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(read_file(target + "/inside"), "keep");
}

}  // namespace
