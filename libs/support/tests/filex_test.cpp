/*
 * Checks the path tests of filex.h on a file, a folder and a name that does not exist, then on
 * null. For null each of the three functions answers false and leaves a record in the log.
 */
#include "support/filex.h"

#include "testing/log_capture.h"
#include "testing/needs_root.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace filex_test {

namespace {

TEST(FileTests, FilesAndFolders)
{
    test_util::ScratchFolder folder;
    const std::string file = folder / "a.txt";
    const std::string dir = folder.path().string();
    const std::string missing = folder / "missing";
    test_util::write_file(file, "x");

    EXPECT_TRUE(file_exists(file.c_str()));
    EXPECT_TRUE(file_exists(dir.c_str()));
    EXPECT_FALSE(file_exists(missing.c_str()));
    EXPECT_TRUE(is_directory_w(dir.c_str()));
    EXPECT_FALSE(is_directory_w(file.c_str()));
    EXPECT_TRUE(file_is_writable_w(file.c_str()));
    EXPECT_FALSE(file_is_writable_w(missing.c_str()));
    {
        const test_util::FileModesHold modes;  // root too is stopped by a file's modes
        ::chmod(file.c_str(), 0444);
        EXPECT_FALSE(file_is_writable_w(file.c_str()));
    }

    test_util::LogCapture log;
    EXPECT_FALSE(is_directory_w(missing.c_str()));
    EXPECT_TRUE(log.contains("Failed getting stats for path [" + missing + "]"));
    EXPECT_FALSE(file_exists(nullptr));
    EXPECT_FALSE(file_is_writable_w(nullptr));
    EXPECT_FALSE(is_directory_w(nullptr));
    EXPECT_TRUE(log.contains("verify(file_pathname) failure"));
    EXPECT_TRUE(log.contains("verify(pathname) failure"));
    // One record for the missing folder and one for each of the three null calls. The earlier
    // checks on the missing name ran before the capture began, so they are not counted.
    EXPECT_EQ(log.texts().size(), 4u);
}

}  // namespace

}  // namespace filex_test
