/*
 * Tests how GetConsoleDataFolder turns a file type number into a folder path. The folders are
 * worked out on the first call, from ALLUSERSPROFILE and the optional AppCmn.ini, and later calls
 * answer from that result until data_folders_detail::reset() clears it. The fixture therefore
 * resets before and after each test and points the variable at a scratch folder; a test that
 * changes the variable or the file must do so before the first call or reset again. Log captures
 * check what the start reported.
 */
#include "support/data_management_tools.h"
#include "support/user_credentials.h"

#include "scoped_umask.h"

#include "testing/scoped_env.h"
#include "testing/log_capture.h"
#include "testing/needs_root.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace data_management_tools_test {

namespace fs = std::filesystem;

using test_util::ScopedEnv;

namespace {

// A new output folder is writable by the supervisors' group where that group exists; on a machine
// without it only the owner may write.
int new_output_mode()
{
    // Both modes carry the set-group-id bit, 02000, through which new entries take over the
    // folder's group; they differ only in the group's write bit.
    unsigned gid = 0;
    int error = 0;
    return lookup_group_id("QVS_9700_Supervisors", gid, error) ? 02775 : 02755;
}

// Each test starts the program afresh under a common data folder of its own.
class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test_util::MayGiveToGroup("QVS_9700_Supervisors")) {
            QVS_SKIP_UNLESS_ROOT("give new folders to the group QVS_9700_Supervisors, which this user is not in");
        }
        data_folders_detail::reset();
    }
    void TearDown() override { data_folders_detail::reset(); }

    std::string data(const std::string& sub) const { return m_root / ("Kestrova/QVS 9700/" + sub); }
    void write_common_file(const std::string& contents) const
    {
        fs::create_directories(data("Config"));
        test_util::write_file(data("Config/AppCmn.ini"), contents);
    }
    // A second start of the program: the folders are worked out again.
    std::string restart_output_folder() const
    {
        data_folders_detail::reset();
        // Type 7 is one of the output types, so the answer shows which output root the new start
        // chose.
        return GetConsoleDataFolder(7);
    }

    // Must stay declared before m_profile: members are set up in this order, and the variable
    // takes its value from this folder's path.
    test_util::ScratchFolder m_root;
    ScopedEnv m_profile{"ALLUSERSPROFILE", m_root.path().string()};
};

TEST_F(DataFoldersTest, EveryFileTypeHasItsFolder)
{
    // Started from an unrelated folder, which must not become the program folder.
    test_util::ScratchFolder elsewhere;
    const fs::path startFolder = fs::current_path();
    fs::current_path(elsewhere.path());
    test_util::LogCapture log;
    // This first call settles the folders, so it has to run while the working folder is the
    // unrelated one.
    const std::string first = GetConsoleDataFolder(0);
    fs::current_path(startFolder);

    // On Linux this link names the running executable, whatever the working folder is.
    const std::string program = fs::read_symlink("/proc/self/exe").parent_path().string();
    const std::string config = data("Config/Dispatch_Console");
    const std::string output = data("Output/Dispatch_Console");
    const std::string expected[15] = {
        config,  config,  program + "/EMF", data("Emf/Dispatch_Console"), config,
        config,  output,  output,           output,                       config,
        program, config,  config,           program + "/Language",        data("Backup"),
    };
    EXPECT_EQ(first, config);
    for (int type = 0; type < 15; ++type)
        EXPECT_EQ(GetConsoleDataFolder(type), expected[type]) << "type " << type;
    EXPECT_NE(program, elsewhere.path().string());

    // Without AppCmn.ini the default output root is used, and said so, naming the folder used.
    EXPECT_TRUE(log.contains("Unable to parse " + data("Config/AppCmn.ini")));
    EXPECT_TRUE(log.contains("Will use Defaul Program Output path " + data("Output")))
        << testing::PrintToString(log.texts());
    EXPECT_TRUE(fs::is_directory(output));
    EXPECT_EQ(test_util::file_mode(output), new_output_mode()) << "a new output folder is group-writable and passes its group on";
}

TEST_F(DataFoldersTest, TypeOutsideTheTableIsLoggedAndGivesNothing)
{
    // Gets the start and its messages over with before the capture begins.
    GetConsoleDataFolder(0);
    test_util::LogCapture log;
    // The table holds types 0 to 14, so 15 is the first one past its end.
    EXPECT_EQ(GetConsoleDataFolder(15), "");
    EXPECT_TRUE(log.contains("Invalid file type Value=15"));
    EXPECT_EQ(GetConsoleDataFolder(-1), "");
    EXPECT_TRUE(log.contains("Invalid file type Value=-1"));
}

TEST_F(DataFoldersTest, CommonFileMovesTheOutputRoot)
{
    const std::string root = m_root.path().string();
    const std::string fallback = data("Output/Dispatch_Console");
    struct Case {
        std::string contents;
        std::string output;
        std::string logged;  // a record the start must write, when not empty
    };
    // The variable is expanded in either case, backslashes become slashes and a slash at the end
    // is not doubled. %TEMP% is left as it stands, so that root does not start at '/' and the
    // default is used.
    const Case cases[] = {
        {"[OUTPUT]\r\nroot=%ALLUSERSPROFILE%\\Logs\\Console\r\n", root + "/Logs/Console/Dispatch_Console", ""},
        {"[OUTPUT]\r\nroot = %allusersprofile%/lower\r\n", root + "/lower/Dispatch_Console", ""},
        {"[OUTPUT]\nroot=" + root + "/moved/\n", root + "/moved/Dispatch_Console", ""},
        {"[OUTPUT]\nother=1\n", fallback,
         data("Config/AppCmn.ini") + " names no output root ([OUTPUT] root); the output goes under " + data("Output")},
        {"[OUTPUT]\nroot=\n", fallback, "Will use Defaul Program Output path " + data("Output")},
        {"[OUTPUT]\nroot=%TEMP%\\Logs\n", fallback, "Output root [%TEMP%/Logs] is not an absolute path"},
    };
    for (const Case& c : cases) {
        write_common_file(c.contents);
        test_util::LogCapture log;
        EXPECT_EQ(restart_output_folder(), c.output) << c.contents;
        EXPECT_TRUE(fs::is_directory(c.output)) << c.contents;
        // In the else branch, front() is evaluated only when the check fails, and then there is at
        // least one record.
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.contains(c.logged)) << c.contents;
            // Each is a choice an administrator may make, not a fault of the program.
            EXPECT_FALSE(log.contains("Assertion failure")) << c.contents;
        } else
            EXPECT_TRUE(log.texts().empty()) << c.contents << log.texts().front();
    }
}

TEST_F(DataFoldersTest, NewFoldersGetTheirModesWhateverTheUmask)
{
    // With no bits masked, the 0755 of the parents has to come from the program itself; only the
    // last folder gets the output mode.
    const ScopedUmask umask(0);
    const std::string output = GetConsoleDataFolder(6);
    ASSERT_EQ(output, data("Output/Dispatch_Console"));
    for (const std::string& parent : {m_root / "Kestrova", data(""), data("Output")})
        EXPECT_EQ(test_util::file_mode(parent), 0755) << parent;
    EXPECT_EQ(test_util::file_mode(output), new_output_mode());
}

TEST_F(DataFoldersTest, ExistingOutputFolderKeepsItsMode)
{
    const std::string output = GetConsoleDataFolder(6);
    ASSERT_EQ(test_util::file_mode(output), new_output_mode());
    ASSERT_EQ(::chmod(output.c_str(), 0750), 0);
    EXPECT_EQ(restart_output_folder(), output);
    EXPECT_EQ(test_util::file_mode(output), 0750) << "a second start leaves the administrator's rights alone";

    // Here the folder is there before the program first uses it, whereas the one above was made by
    // the program and changed later.
    const std::string made = m_root / "admin/Dispatch_Console";
    fs::create_directories(made);
    ASSERT_EQ(::chmod(made.c_str(), 0700), 0);
    write_common_file("[OUTPUT]\nroot=" + (m_root / "admin") + "\n");
    EXPECT_EQ(restart_output_folder(), made);
    EXPECT_EQ(test_util::file_mode(made), 0700) << "a folder the program did not create is never changed";
}

TEST_F(DataFoldersTest, FileInThePlaceOfTheOutputFolderFailsTheFirstCall)
{
    // The parent is a real folder, so the only obstacle is the file at the last step; it must be
    // reported, not replaced.
    fs::create_directories(data("Output"));
    test_util::write_file(data("Output/Dispatch_Console"), "not a folder");
    test_util::LogCapture log;
    EXPECT_EQ(GetConsoleDataFolder(6), "");
    EXPECT_TRUE(log.contains("Failed to initialize paths. Exception says "));
    EXPECT_TRUE(fs::is_regular_file(data("Output/Dispatch_Console")));
}

TEST_F(DataFoldersTest, OverLongPathFailsTheFirstCallAndKeepsTheWorkedOutFolders)
{
    std::string profile = m_root.path().string();
    // Each step adds 251 characters, with every added name below the usual limit of 255, so it is
    // the length of the whole path, over Linux's 4096, that fails.
    while (profile.size() <= 4200)
        profile += "/" + std::string(250, 'p');
    ::setenv("ALLUSERSPROFILE", profile.c_str(), 1);

    test_util::LogCapture log;
    EXPECT_EQ(GetConsoleDataFolder(0), "");
    EXPECT_TRUE(log.contains("Failed to initialize paths. Exception says "));
    EXPECT_EQ(GetConsoleDataFolder(0), profile + "/Kestrova/QVS 9700/Config/Dispatch_Console")
        << "later calls answer with the folders as they stand";
    EXPECT_EQ(GetConsoleDataFolder(6), profile + "/Kestrova/QVS 9700/Output/Dispatch_Console");
}

}  // namespace

}  // namespace data_management_tools_test
