/*
 * Tests the replacing of a file through a temporary neighbour in the same folder, either in one
 * call or by filling the temporary file and committing it, and the copying of a file to the first
 * unused of several numbered names. Many checks compare the whole folder listing, so a stray
 * temporary file fails a test just as wrong contents or a wrong mode do. Crashes are played with
 * real child processes: one that has ended lends its pid to made-up leftovers, and one killed
 * while writing leaves a genuine leftover for the next write to clear.
 */
#include "support/atomicfile.h"

#include "scoped_umask.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace atomicfile_test {

using test_util::ScratchFolder;
using test_util::folder_entries;
using test_util::read_file;
using test_util::write_file;

namespace {

// Masks off the file type, so the result compares directly with a value such as 0640; the setuid,
// setgid and sticky bits stay in. When stat fails, the failure is recorded and the zeroed
// structure gives 0.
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
    // The old text is the longer one, so overwriting in place without truncation would leave its
    // tail behind "new".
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
    // A file created with 0666 under this umask gets 0666 & ~027 = 0640. The umask belongs to the
    // whole process, so it is put back before ASSERT_TRUE, which would leave the test on failure.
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
    // With nothing masked, a file created with 0666 would stay 0666, so 0644 below shows that the
    // given mode was applied. The second write starts from an old file of mode 0600, which must
    // not win either.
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
    // A file cannot be renamed over a folder, not even by root, while the parent folder still
    // accepts the temporary file. The failure therefore comes after there is something to clean
    // up.
    std::filesystem::create_directory(target);
    write_file(target + "/inside", "keep");

    test_util::LogCapture log;
    EXPECT_FALSE(write_file_atomically(target, "data"));
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"taken"});
    EXPECT_EQ(read_file(target + "/inside"), "keep");
}

// The pid of a process that has ended and been waited for.
pid_t gone_pid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    EXPECT_GT(child, 0);
    // Until it is waited for, an ended child stays a zombie that still holds its pid.
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return child;
}

// Only the temporary files of the same target whose writers are gone are removed.
TEST(AtomicFile, WriteRemovesWhatKilledWritersOfTheSameTargetLeft)
{
    ScratchFolder folder;
    const std::string gone = std::to_string(gone_pid());
    // The form is a dot, the target's name, the writer's pid, a number and ".tmp"; for pid 4321
    // this is ".s.ini.4321.0.tmp".
    const std::string leftover = ".s.ini." + gone + ".0.tmp";
    // Each name misses the full form in one respect. ".s.ini.bak." begins with the target's own
    // prefix, so matching the prefix alone would delete it, and a lenient number parser would
    // accept the signed "-4321".
    const std::vector<std::string> kept = {
        ".s.ini." + std::to_string(::getpid()) + ".7.tmp",  // another thread may be writing it
        ".s.ini.1.3.tmp",                                  // its writer is still there
        ".t.ini." + gone + ".0.tmp",                       // other targets
        ".s.ini.bak." + gone + ".0.tmp",
        ".s." + gone + ".0.tmp",
        ".s.ini." + gone + ".tmp",                         // not the form of a temporary file
        ".s.ini." + gone + ".0.tmp.old",
        ".s.ini.-" + gone + ".0.tmp",
        "s.ini." + gone + ".0.tmp",
    };
    write_file(folder / leftover, "half");
    for (const std::string& name : kept)
        write_file(folder / name, "keep");
    // The name matches in every part and the writer is gone, so only its being a folder keeps it.
    const std::string leftoverFolder = ".s.ini." + gone + ".1.tmp";  // not a file
    std::filesystem::create_directory(folder / leftoverFolder);

    ASSERT_TRUE(write_file_atomically(folder / "s.ini", "whole"));
    std::vector<std::string> expected = kept;
    expected.push_back(leftoverFolder);
    expected.push_back("s.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder_entries(folder.path()), expected);
    EXPECT_EQ(read_file(folder / "s.ini"), "whole");
}

// Kills a writer of the file in the middle of its write and answers the name of the temporary
// file it leaves (empty when none was left).
std::string kill_writer_midway(const ScratchFolder& folder, const std::string& name)
{
    // 16 << 20 is 16777216 bytes, or 16 MiB.
    const std::string contents(16 << 20, 'x');  // long enough to be caught in the middle
    const auto before = folder_entries(folder.path());
    // Lists what has appeared since the start, leaving out the target itself, which the child may
    // have completed in an earlier round of its loop.
    const auto temporaries = [&] {
        std::vector<std::string> added;
        for (const std::string& entry : folder_entries(folder.path()))
            if (entry != name && std::find(before.begin(), before.end(), entry) == before.end())
                added.push_back(entry);
        return added;
    };
    // The kill may fall between two writes, which leaves nothing: the child is started again.
    for (int attempt = 0; attempt < 20 && temporaries().empty(); ++attempt) {
        const pid_t child = ::fork();
        if (child < 0)
            break;
        // The child never returns to the test framework; it writes until SIGKILL, which gives it
        // no chance to clean up.
        if (child == 0)
            for (;;)
                write_file_atomically(folder / name, contents);
        // The outcome of the wait is not looked at: the child is killed either way, and the loop
        // condition then decides whether another attempt is needed.
        test_util::Eventually([&] { return !temporaries().empty(); });
        ::kill(child, SIGKILL);
        // After the wait the child can change the folder no more and its pid is released, so a
        // later write can see that the writer is gone.
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    const auto left = temporaries();
    // More than one new entry also answers empty, since the caller needs a single name to follow.
    return left.size() == 1 ? left.front() : std::string();
}

TEST(AtomicFile, NextWriteRemovesTheFileOfAWriterKilledMidway)
{
    ScratchFolder folder;
    ASSERT_FALSE(kill_writer_midway(folder, "big.ini").empty());
    ASSERT_TRUE(write_file_atomically(folder / "big.ini", "whole"));
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"big.ini"});
    EXPECT_EQ(read_file(folder / "big.ini"), "whole");
}

// Names too long to go whole into the name of a temporary file still keep their leftovers apart.
TEST(AtomicFile, LongNamesThatBeginAlikeKeepTheirLeftoversApart)
{
    ScratchFolder folder;
    // Both names have 241 characters and differ only in the last, so a temporary name made from a
    // shortened front alone would be the same for both targets.
    const std::string first = std::string(240, 'n') + "1";
    const std::string second = std::string(240, 'n') + "2";
    const std::string left = kill_writer_midway(folder, first);
    ASSERT_FALSE(left.empty());
    // The other target is written first, while the leftover still exists; only the later write of
    // the leftover's own target may remove it. The two finished targets then remain.
    ASSERT_TRUE(write_file_atomically(folder / second, "other"));
    EXPECT_TRUE(std::filesystem::exists(folder / left)) << "another target's leftover stays";
    ASSERT_TRUE(write_file_atomically(folder / first, "whole"));
    EXPECT_FALSE(std::filesystem::exists(folder / left));
    EXPECT_EQ(folder_entries(folder.path()).size(), 2u);
}

// A writer that fills the temporary file by its path: nothing reaches the target before Commit,
// and a replacement dropped without it leaves the folder as it was.
TEST(AtomicReplacement, TargetChangesOnlyOnCommit)
{
    ScratchFolder folder;
    const std::string file = folder / "console.cfg";
    write_file(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    {
        // The inner scope destroys the replacement without a Commit, and its temporary file has to
        // go with it.
        AtomicReplacement dropped(file);
        ASSERT_TRUE(dropped.IsReady());
        write_file(dropped.TemporaryPath(), "abandoned");
    }
    EXPECT_EQ(read_file(file), "old");
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"console.cfg"});

    AtomicReplacement replacement(file);
    ASSERT_TRUE(replacement.IsReady());
    write_file(replacement.TemporaryPath(), "new");
    EXPECT_EQ(read_file(file), "old");
    ASSERT_TRUE(replacement.Commit());
    EXPECT_EQ(read_file(file), "new");
    // The new contents came from write_file by path, yet the mode is that of the old target.
    EXPECT_EQ(mode_of(file), 0640u);
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"console.cfg"});
}

// A target without write bits is refused when asked, whoever runs the program (root included),
// and replaced otherwise.
TEST(AtomicReplacement, ReadOnlyTargetIsRefusedOnlyWhenAsked)
{
    ScratchFolder folder;
    const std::string file = folder / "default.cfg";
    write_file(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

    test_util::LogCapture log;
    AtomicReplacement refused(file, AtomicReplacement::ReadOnlyTarget::refuse);
    EXPECT_FALSE(refused.IsReady());
    EXPECT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"default.cfg"});

    AtomicReplacement replaced(file, AtomicReplacement::ReadOnlyTarget::replace);
    ASSERT_TRUE(replaced.IsReady());
    // A plain user could not open a temporary file that was already 0444, so it must still be
    // writable here and take over the old mode later.
    write_file(replaced.TemporaryPath(), "new");
    ASSERT_TRUE(replaced.Commit());
    EXPECT_EQ(read_file(file), "new");
    EXPECT_EQ(mode_of(file), 0444u);
}

// A folder without write bits keeps its files as they are, and takes no new one.
TEST(AtomicReplacement, ReadOnlyFolderIsRefusedOnlyWhenAsked)
{
    ScratchFolder folder;
    const std::string file = folder / "default.cfg";
    write_file(file, "old");
    // Only the folder's mode is changed, so the refusals below come from the folder and not from
    // the target.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0555), 0);

    // One target exists and the other does not; each gets its own LogCapture, so exactly one
    // record is expected per refusal.
    for (const std::string& target : {file, folder / "new.cfg"}) {
        SCOPED_TRACE(target);
        test_util::LogCapture log;
        AtomicReplacement refused(target, AtomicReplacement::ReadOnlyTarget::refuse);
        EXPECT_FALSE(refused.IsReady());
        EXPECT_EQ(log.texts().size(), 1u);
    }
    EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"default.cfg"});
    EXPECT_EQ(read_file(file), "old");
    // Without its write bit a plain user could not delete the files in the folder.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
}

}  // namespace

namespace {

// Number 2 gives "/console.002.bak". Three digits are a minimum width, and even the longest int,
// with 11 characters, needs 25 bytes with the terminator, so the name fits the buffer.
std::string numbered(const std::string& folder, int number)
{
    char name[32];
    std::snprintf(name, sizeof name, "/console.%03d.bak", number);
    return folder + name;
}

}  // namespace

TEST(CopyToFreeName, TakesTheFirstFreeNameAndKeepsBytesAndMode)
{
    ScratchFolder folder;
    const std::string source = folder / "console.cfg";
    // Because 7 is odd, i * 7 cut to a char runs through all 256 byte values before it repeats,
    // zero bytes and line ends included; a copy that treated the data as text would show.
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    write_file(source, bytes);
    ASSERT_EQ(::chmod(source.c_str(), 0444), 0);
    const std::string backups = folder / "Backup";
    std::filesystem::create_directory(backups);
    // The gap at 2 is the first free name. Once the first copy has filled it, the second passes 0
    // to 3 and takes 4, which makes five files.
    for (int taken : {0, 1, 3})
        write_file(numbered(backups, taken), "taken");

    const auto name = [&](int number) { return numbered(backups, number); };
    EXPECT_EQ(copy_to_free_name(source, 1000, name), numbered(backups, 2));
    EXPECT_EQ(read_file(numbered(backups, 2)), bytes);
    EXPECT_EQ(mode_of(numbered(backups, 2)), 0444u);
    EXPECT_EQ(copy_to_free_name(source, 1000, name), numbered(backups, 4));
    EXPECT_EQ(read_file(numbered(backups, 0)), "taken");
    EXPECT_EQ(folder_entries(backups).size(), 5u) << "no temporary file stays";
}

TEST(CopyToFreeName, NameTakenMeanwhileMovesOnWithoutReplacingIt)
{
    ScratchFolder folder;
    const std::string source = folder / "a.cfg";
    write_file(source, "original");
    // The first free name is taken between the look for it and the link.
    int asked = 0;
    // Only requests for number 0 are counted. The first is the look, which finds the name free;
    // the second comes just before the link, and the file appears at that moment. The link must
    // then fail rather than replace it, and the search goes on to 1. This relies on the name being
    // asked for again after the look.
    const auto name = [&](int number) {
        if (number == 0 && ++asked == 2)
            write_file(numbered(folder.path(), 0), "someone else's");
        return numbered(folder.path(), number);
    };
    EXPECT_EQ(copy_to_free_name(source, 3, name), numbered(folder.path(), 1));
    EXPECT_EQ(read_file(numbered(folder.path(), 0)), "someone else's");
    EXPECT_EQ(read_file(numbered(folder.path(), 1)), "original");
}

TEST(CopyToFreeName, EveryNameTakenOrNoSourceCopiesNothing)
{
    ScratchFolder folder;
    const std::string source = folder / "a.cfg";
    write_file(source, "original");
    const auto name = [&](int number) { return numbered(folder.path(), number); };
    for (int number = 0; number < 3; ++number)
        write_file(name(number), "taken");
    // Cleared so that EEXIST can only come from the call, which finds 0, 1 and 2 all taken within
    // its limit of 3.
    errno = 0;
    EXPECT_EQ(copy_to_free_name(source, 3, name), std::nullopt);
    EXPECT_EQ(errno, EEXIST);

    test_util::LogCapture log;
    // The limit of 4 leaves number 3 free, so the missing source is the only reason to fail, and
    // no empty copy may appear under that name.
    EXPECT_EQ(copy_to_free_name(folder / "missing.cfg", 4, name), std::nullopt);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(name(3)));
    EXPECT_EQ(folder_entries(folder.path()).size(), 4u);
}

}  // namespace atomicfile_test
