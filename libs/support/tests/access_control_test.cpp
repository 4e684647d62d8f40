/*
 * Asks check_file_access about real files and folders with fixed modes and compares the answer
 * with what those bits grant a user without special rights. Root passes permission tests whatever
 * the mode says, so a question that expects a refusal goes through as_plain_user, which carries
 * the int answer back as a child's exit status. The scratch folder is opened to 0755 first in
 * those tests, because the other user has to walk through it to reach the object.
 */
#include "support/access_control.h"

#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace access_control_test {

namespace {

// Runs `body` as a user without special rights: as root (who passes every permission test) the
// body runs in a child that has become "nobody"; otherwise it runs here.
int as_plain_user(const std::function<int()>& body)
{
    if (::geteuid() != 0)
        return body();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Groups go first: once setuid has given up root, setgroups and setgid would be refused.
        // Ending with _exit keeps the child from running the exit handlers and flushing the stdio
        // buffers it inherited.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(body());
    }
    int status = 0;
    // An exit status lies between 0 and 255, so -1 cannot be mistaken for an answer of the body.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(CheckFileAccess, ReadOnlyObjectsAreReadableButNotWritable)
{
    test_util::ScratchFolder scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);  // reachable by the plain user
    const std::string folder = scratch / "readonly";
    const std::string file = scratch / "file.txt";
    ASSERT_EQ(::mkdir(folder.c_str(), 0555), 0);
    test_util::write_file(file, "x");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

    struct Case {
        std::string path;
        bool write;
        int expected;
    };
    const Case cases[] = {
        {folder, false, FileAccessGranted},
        {folder, true, FileAccessDenied},
        {file, false, FileAccessGranted},
        {file, true, FileAccessDenied},
    };
    for (const Case& c : cases)
        EXPECT_EQ(as_plain_user([&] { return check_file_access(c.path, c.write); }), c.expected)
            << c.path << (c.write ? " for writing" : " for reading");

    const std::string writable = scratch / "writable";
    // 0700 grants the owner alone, so this check runs in the test's own process; as "nobody" it
    // would be denied.
    ASSERT_EQ(::mkdir(writable.c_str(), 0700), 0);
    EXPECT_EQ(check_file_access(writable, true), FileAccessGranted) << "the owner may write its own folder";
}

TEST(CheckFileAccess, MissingObjectIsUnknownAndLogged)
{
    test_util::ScratchFolder scratch;
    test_util::LogCapture log;
    EXPECT_EQ(check_file_access(scratch / "missing", false), FileAccessUnknown);
    EXPECT_TRUE(log.contains("verify("));
}

TEST(CheckFileAccess, FolderThatCannotBeSearchedIsNotReadable)
{
    test_util::ScratchFolder scratch;
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0755), 0);
    const std::string folder = scratch / "listonly";
    // 0644 lacks the search bit for everyone: "nobody" gets r-- and an owner running the test
    // without root gets rw-.
    ASSERT_EQ(::mkdir(folder.c_str(), 0644), 0);  // may be listed but its files not opened
    EXPECT_EQ(as_plain_user([&] { return check_file_access(folder, false); }), FileAccessDenied);
}

}  // namespace

}  // namespace access_control_test
