/*
 * Checks how the program's data folders are worked out, created, reported and tested for access,
 * and how path values in the registry store are read, written and deleted. In the first fixture a
 * test gets a common data folder of its own, and the first request for a folder settles the paths
 * and makes the output folders. Whatever a test wants to find in place, such as AppCmn.ini or a
 * folder with odd modes, must therefore be made before that request. The second fixture points the
 * store and the profile at scratch folders through environment variables. Current directory,
 * environment and folder modes belong to the process or the disk, so the tests put them back
 * before they end.
 */
#include "zorm/shell/core/data_folders.h"

#include "core_fixture.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include "support/registry.h"
#include "support/syserrx.h"
#include "support/user_credentials.h"
#include "zorm/dbase/dbase_prompt.h"

#include "testing/log_capture.h"
#include "testing/needs_root.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace data_folders_test {

namespace fs = std::filesystem;

using test_util::ScopedEnv;

namespace {

// A new output folder is writable by the supervisors' group where that group exists; on a machine
// without it only the owner may write.
int new_output_mode()
{
    unsigned gid = 0;
    int error = 0;
    // The leading 2 is the set-group-ID bit, which makes entries created inside take the folder's
    // group. It is present in both results; they differ in the group's write bit, 020.
    return lookup_group_id("QVS_9700_ZORM_Supervisors", gid, error) ? 02775 : 02755;
}

// The level of the first kept record whose text holds the fragment, or -1.
int logged_level(const std::string& fragment)
{
    // A match may come from any kept record, not just the latest. The callers' fragments contain
    // the path of the test's own folder, which ties the match to this test's start.
    for (std::size_t i = 0; i < syserr_detail::kKeptRecords; ++i) {
        const auto record = syserr_detail::kept_record(i);
        // The level sits in the low three bits of the flags: flags of 0x2B, for example, give 3,
        // the level the callers expect.
        if (std::string(record.text).find(fragment) != std::string::npos)
            return static_cast<int>(record.flags & 7);
    }
    return -1;
}

// Each test starts the program afresh under a common data folder of its own.
class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Giving a folder to a group takes membership of it or root. A skip raised in SetUp also
        // keeps the test body from running, so the modes are not compared where they could not
        // have been set.
        if (!test_util::MayGiveToGroup("QVS_9700_ZORM_Supervisors")) {
            QVS_SKIP_UNLESS_ROOT("give new folders to the group QVS_9700_ZORM_Supervisors, which this user is not in");
        }
    }
    // The part passed in is appended as it stands, trailing slash included. The folder getters
    // answer paths with a slash, while messages and mode checks use them without, so callers
    // choose the form here.
    std::string data(const std::string& sub) const { return m_root / ("Kestrova/QVS 9700/" + sub); }
    void write_common_file(const std::string& contents) const
    {
        // Writing the file does not rely on a start of the program having made Config: that folder
        // is only named by it, not created.
        fs::create_directories(data("Config"));
        test_util::write_file(data("Config/AppCmn.ini"), contents);
    }
    // The folders that start-up does not create.
    void make_reports_and_config() const
    {
        fs::create_directories(data("Reports/ZORM"));
        fs::create_directories(data("Config/ZORM"));
    }

    // Being a member, it is set up before SetUp runs and goes away after the test body, so paths
    // of one test do not reach the next.
    core_test::DataFolders m_root;
};

TEST_F(DataFoldersTest, EveryKindHasItsFolder)
{
    // Started from an unrelated folder, which must not become the program folder.
    test_util::ScratchFolder elsewhere;
    const fs::path startFolder = fs::current_path();
    fs::current_path(elsewhere.path());
    test_util::LogCapture log;
    // This first call settles the paths, so it is the one that has to run from the unrelated
    // folder. The directory is put back right after it because it is shared by the whole process.
    const std::string first = GetDataFolder(kReportsFolder);
    fs::current_path(startFolder);

    // The link leads to the running test binary, whose folder is the program folder here. The
    // slash is added because the getters answer with one.
    const std::string program = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    const std::string config = data("Config/ZORM/");
    // The position in the table is the folder kind. Kinds 1 and 4 share the Config folder, and
    // kind 6 is the program folder.
    const std::string expected[7] = {
        data("Reports/ZORM/"), config, data("Output/ZORM/Logs/"), data("Output/ZORM/Statistics/"), config,
        data("Output/ZORM/Memory/"), program,
    };
    EXPECT_EQ(first, expected[0]);
    for (int kind = 0; kind < 7; ++kind)
        EXPECT_EQ(GetDataFolder(kind), expected[kind]) << "kind " << kind;

    // Without AppCmn.ini the default output root is used, and said so.
    EXPECT_EQ(logged_level("Unable to parse " + data("Config/AppCmn.ini")), 3);
    EXPECT_EQ(logged_level("Will use Defaul Program Output path " + data("Output")), 3);
    for (const char* made : {"Logs", "Statistics", "Memory"})
        EXPECT_EQ(test_util::file_mode(data("Output/ZORM/") + made), new_output_mode()) << made;
    EXPECT_FALSE(fs::exists(data("Reports/ZORM"))) << "Reports and Config are only named";
    EXPECT_FALSE(fs::exists(data("Config/ZORM")));
}

TEST_F(DataFoldersTest, KindOutsideTheTableIsLoggedAndGivesNothing)
{
    // A valid request first gets the start-up records written before the captures below begin.
    GetDataFolder(kReportsFolder);
    // The table covers kinds 0 to 6, so 7 is the first value past its end, -1 lies just before it
    // and 9 is well outside.
    for (const int kind : {9, 7, -1}) {
        test_util::LogCapture log;
        EXPECT_EQ(GetDataFolder(kind), "") << kind;
        EXPECT_TRUE(log.contains("Data folder type not supported. Value=" + std::to_string(kind))) << kind;
        EXPECT_TRUE(log.contains("Assertion failure: PathToReturn != \"\"")) << kind;
    }
}

TEST_F(DataFoldersTest, CommonFileMovesTheOutputRoot)
{
    const std::string root = m_root.path().string();
    const std::string fallback = data("Output/ZORM/Logs/");
    struct Case {
        std::string contents;
        std::string logs;
        std::string logged;  // a record the start must write, when not empty
    };
    // With a common folder of /tmp/x the first case gives /tmp/x/Site B/%USER%/ZORM/Logs/:
    // backslashes become slashes, the carriage return and the blanks around the equals sign go,
    // and the blank inside the name stays. The other two cases fall back to the default root and
    // must say why.
    const Case cases[] = {
        // Only %ALLUSERSPROFILE% is expanded; any other reference is taken as it stands.
        {"[OUTPUT]\r\nroot = %ALLUSERSPROFILE%\\Site B\\%USER%\r\n", root + "/Site B/%USER%/ZORM/Logs/", ""},
        {"[OUTPUT]\nother=1\n", fallback,
         data("Config/AppCmn.ini") + " names no output root ([OUTPUT] root); the output goes under " + data("Output")},
        {"[OUTPUT]\nroot=Site B\n", fallback, "Output root [Site B] is not an absolute path"},
    };
    for (const Case& c : cases) {
        write_common_file(c.contents);
        // The paths are kept once worked out. Without the reset the later cases would get the
        // folders of the first one, whatever their file says.
        zorm_folders_detail::reset();
        test_util::LogCapture log;
        EXPECT_EQ(GetDataFolder(kLogsFolder), c.logs) << c.contents;
        EXPECT_TRUE(fs::is_directory(c.logs)) << c.contents;
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.contains(c.logged)) << c.contents;
            EXPECT_FALSE(log.contains("Assertion failure")) << c.contents;
        } else {
            // The streamed front() is evaluated only when the check fails, and then there is at
            // least one record to show.
            EXPECT_TRUE(log.texts().empty()) << c.contents << log.texts().front();
        }
    }
}

TEST_F(DataFoldersTest, ExistingOutputFolderKeepsItsMode)
{
    const std::string logs = data("Output/ZORM/Logs");
    // Logs exists before the first request and Statistics does not, so a single start covers both
    // the kept folder and the new one.
    fs::create_directories(logs);
    // The mode is set separately because folder creation is subject to the umask. 0750 differs
    // from both modes a new folder can get, so a change by the program would show.
    ASSERT_EQ(::chmod(logs.c_str(), 0750), 0);
    EXPECT_EQ(GetDataFolder(kLogsFolder), logs + "/");
    EXPECT_EQ(test_util::file_mode(logs), 0750) << "an administrator's rights are never overridden";
    EXPECT_EQ(test_util::file_mode(data("Output/ZORM/Statistics")), new_output_mode())
        << "a folder made now gets its rights";
}

TEST_F(DataFoldersTest, CheckDataFoldersNamesTheFirstFolderThatCannotBeUsed)
{
    std::string message = "untouched";
    // The results seen in this test are 0 for a missing folder, 1 for a folder without the needed
    // rights and 2 when all can be used. The message is filled in for 0 and 1 and left alone for
    // 2.
    EXPECT_EQ(CheckDataFolders(message), 0) << "Reports is never created by the program";
    EXPECT_EQ(message, "The directory '" + data("Reports/ZORM") +
                           "' could not be found.\n\nThis directory is required for the ZORM to operate. The "
                           "application will now close.");

    make_reports_and_config();
    message = "untouched";
    EXPECT_EQ(CheckDataFolders(message), 2);
    EXPECT_EQ(message, "untouched");

    // Config is only read.
    const std::string config = data("Config/ZORM");
    ASSERT_EQ(::chmod(config.c_str(), 0555), 0);
    EXPECT_EQ(CheckDataFolders(message), 2);

    const test_util::FileModesHold modes;  // root too is stopped by a folder's modes
    const std::string statistics = data("Output/ZORM/Statistics");
    // The earlier checks have already made Statistics. Config is still at 0555 here and is passed
    // over, so the message names Statistics.
    ASSERT_EQ(::chmod(statistics.c_str(), 0555), 0);
    EXPECT_EQ(CheckDataFolders(message), 1);
    EXPECT_EQ(message, "You do not have the required access rights to directory '" + statistics +
                           "'. \n\nThe application will now exit.");
}

TEST_F(DataFoldersTest, LoginCheckShowsTheFolderThatCannotBeUsed)
{
    RecordingFrame frame;
    {
        // Before the folders are worked out the defaults below the current directory serve.
        test_util::ScratchFolder elsewhere;
        const fs::path startFolder = fs::current_path();
        fs::current_path(elsewhere.path());
        test_util::LogCapture log;
        // The scratch folder is empty, so ./Reports cannot exist there and the check stops at it.
        // The folder the tests were started from might happen to hold one.
        EXPECT_FALSE(CheckUserFolderAccess());
        // This comes before the ASSERT below, which would leave the test at once and strand later
        // tests in a removed folder.
        fs::current_path(startFolder);
        EXPECT_TRUE(log.contains("Assertion failure: PathsAreInitialized"));
        ASSERT_EQ(frame.Boxes().size(), 1u);
        EXPECT_EQ(frame.Boxes()[0].text,
                  "This login does not have the required access rights to directory './Reports'. ");
        EXPECT_EQ(frame.Boxes()[0].type, MB_ICONERROR);
        EXPECT_EQ(frame.Boxes()[0].autoResult, 2);
    }

    frame.ClearBoxes();
    InitDataFolders();
    make_reports_and_config();
    EXPECT_TRUE(CheckUserFolderAccess());
    EXPECT_TRUE(frame.Boxes().empty());

    // Unlike the start-up check, a login needs to write the Config folder too.
    const test_util::FileModesHold modes;  // root too is stopped by a folder's modes
    const std::string config = data("Config/ZORM");
    ASSERT_EQ(::chmod(config.c_str(), 0555), 0);
    EXPECT_FALSE(CheckUserFolderAccess());
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].text,
              "This login does not have the required access rights to directory '" + config + "'. ");
}

TEST_F(DataFoldersTest, ProgramFolderBecomesTheCurrentDirectory)
{
    const fs::path startFolder = fs::current_path();
    test_util::ScratchFolder elsewhere;
    // Starting from elsewhere proves the move: if the tests were run from the program folder, a
    // call that did nothing would pass.
    fs::current_path(elsewhere.path());
    SetCurrentDirectoryToProgramFolder();
    const fs::path now = fs::current_path();
    fs::current_path(startFolder);
    EXPECT_EQ(now, fs::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(DataFoldersTest, KnownFolders)
{
    EXPECT_EQ(GetProgramDataPath(), m_root.path().string());
    EXPECT_EQ(GetCommonAppDataPath(), m_root.path().string());
    {
        // The variable is unset only inside this block; afterwards the fixture's value is back.
        const ScopedEnv profile("ALLUSERSPROFILE", std::nullopt);
        EXPECT_EQ(GetProgramDataPath(), "/var/lib");
    }

    const ScopedEnv home("HOME", "/home/someone");
    struct Case {
        std::optional<std::string> dataHome;
        std::string expected;
    };
    const Case cases[] = {
        {"/srv/data", "/srv/data"},
        {"relative/data", "/home/someone/.local/share"},  // a relative value is ignored
        {std::nullopt, "/home/someone/.local/share"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so each case's value is undone before the next is set.
        const ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        EXPECT_EQ(GetLocalAppDataLowPath(), c.expected) << c.dataHome.value_or("(unset)");
    }
}

// The machine-wide store of a test of its own.
class RegistryUtilitiesTest : public ::testing::Test {
protected:
    test_util::ScratchFolder m_store;
    // The folder is declared before the variable that names it because members are built in that
    // order. Destruction runs the other way, so the variable is restored before its folder is
    // removed. The profile pair below relies on the same order.
    ScopedEnv m_storeRoot{"QVS_REGISTRY_ROOT", m_store.path().string()};
    test_util::ScratchFolder m_profile;
    ScopedEnv m_profileEnv{"ALLUSERSPROFILE", m_profile.path().string()};
};

TEST_F(RegistryUtilitiesTest, ValuesAreWrittenReadAndDeleted)
{
    const std::string key = GetZORMIpPathKey(true);
    EXPECT_EQ(key, "SOFTWARE\\VRN\\ZORMIp\\Paths\\DATA");
    EXPECT_EQ(GetZORMIpPathKey(false), "SOFTWARE\\VRN\\ZORMIp\\Paths\\EXE");

    std::string data = "untouched";
    // A failed read leaves the caller's string as it was, so the result code has to be checked
    // before the string is used.
    EXPECT_EQ(ReadRegistryValue(key, "Folder", data), kRegistryNotFound) << "no key";
    EXPECT_EQ(data, "untouched");
    EXPECT_FALSE(RegistryKeyReadable(key));
    EXPECT_FALSE(RegistryKeyWritable(key));

    EXPECT_EQ(WriteRegistryString(key, "Folder", "/srv/zorm ip"), 0);
    EXPECT_EQ(ReadRegistryValue(key, "folder", data), 0) << "value names ignore case";
    EXPECT_EQ(data, "/srv/zorm ip");
    EXPECT_EQ(ReadRegistryValue(key, "Other", data), kRegistryNotFound) << "no value";
    EXPECT_TRUE(RegistryKeyReadable(key));
    EXPECT_TRUE(RegistryKeyWritable(key));

    // A number is read back as its raw bytes, lowest first, and not as digits: 0x01020304 arrives
    // as 04 03 02 01.
    ASSERT_TRUE(support::Registry::WriteDword(support::RegistryRoot::LocalMachine, key, "Count", 0x01020304));
    EXPECT_EQ(ReadRegistryValue(key, "Count", data), 0);
    EXPECT_EQ(data, std::string("\x04\x03\x02\x01", 4));

    EXPECT_EQ(DeleteRegistryValue(key, "Folder"), 0);
    EXPECT_EQ(ReadRegistryValue(key, "Folder", data), kRegistryNotFound);
    EXPECT_EQ(DeleteRegistryValue(key, "Folder"), kRegistryNotFound);

    // Deleting makes the key when it is missing, as opening it for a change does.
    const std::string other = GetZORMIpPathKey(false);
    EXPECT_EQ(DeleteRegistryValue(other, "Folder"), kRegistryNotFound);
    EXPECT_TRUE(RegistryKeyReadable(other));
}

TEST_F(RegistryUtilitiesTest, PathsFallBackWhenTheDefaultValueIsMissingOrEmpty)
{
    const std::string key = GetZORMIpPathKey(false);
    // The two getters differ in their fallback, the profile folder for one and the current
    // directory for the other. Both are asked at each stage so that they keep agreeing on when to
    // use it.
    EXPECT_EQ(GetRegistryPathOrCommonAppData(key), m_profile.path().string());
    EXPECT_EQ(GetRegistryPathOrDot(key), ".");

    ASSERT_EQ(WriteRegistryString(key, "", ""), 0);
    EXPECT_EQ(GetRegistryPathOrCommonAppData(key), m_profile.path().string());
    EXPECT_EQ(GetRegistryPathOrDot(key), ".");

    ASSERT_EQ(WriteRegistryString(key, "", "/opt/zorm ip"), 0);
    EXPECT_EQ(GetRegistryPathOrCommonAppData(key), "/opt/zorm ip");
    EXPECT_EQ(GetRegistryPathOrDot(key), "/opt/zorm ip");
}

TEST_F(RegistryUtilitiesTest, StoreThatMayNotBeUsedIsDenied)
{
    const test_util::FileModesHold modes;  // root too is stopped by a folder's modes
    const std::string key = GetZORMIpPathKey(true);
    // The store has to exist with a value in it before the modes are tightened, since nothing can
    // be created afterwards.
    ASSERT_EQ(WriteRegistryString(key, "Folder", "/srv"), 0);
    const std::string store = support::Registry::StorePath(support::RegistryRoot::LocalMachine);
    const std::string folder = m_store.path().string();

    // The folder loses its write bits while the store file keeps its own mode. That is enough to
    // refuse changes and deletion, and reading goes on.
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    EXPECT_TRUE(RegistryKeyReadable(key));
    EXPECT_FALSE(RegistryKeyWritable(key));
    EXPECT_EQ(WriteRegistryString(key, "Folder", "/elsewhere"), kRegistryAccessDenied);
    EXPECT_EQ(DeleteRegistryValue(key, "Folder"), kRegistryAccessDenied);

    // Changing a file's mode needs no write access to its folder, so this works although the
    // folder is at 0555. Now reading is refused too, with a code of its own instead of not found.
    ASSERT_EQ(::chmod(store.c_str(), 0), 0);
    std::string data = "untouched";
    EXPECT_EQ(ReadRegistryValue(key, "Folder", data), kRegistryAccessDenied);
    EXPECT_EQ(data, "untouched");
    EXPECT_FALSE(RegistryKeyReadable(key));
    ::chmod(store.c_str(), 0644);
    ::chmod(folder.c_str(), 0755);
}

}  // namespace

}  // namespace data_folders_test
