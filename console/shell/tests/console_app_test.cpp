// The program's start: the command line, the checks before anything is shown (role, folders,
// one instance), and the caller-ID status mailbox.
#include "shell_fixture.h"

#include "console/code/shortcut_file.h"
#include "console/shell/console_app.h"
#include "console/shell/main_frame.h"
#include "support/configparser.h"
#include "support/registry.h"
#include "support/single_application_instance.h"
#include "support/user_credentials.h"
#include "testing/log_capture.h"
#include "testing/needs_root.h"
#include "testing/run_root.h"

#include <QCoreApplication>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <functional>

namespace console_app_test {

namespace {

// The simulator flag needs exactly one leading '-' or '/' and the word in lower case. Thus
// "-Simulator" fails on its case, "simulator" on its missing prefix and "--simulator" on its
// second dash.
TEST(ConsoleCommandLine, OnlyTheExactFlagAsksForTheSimulator)
{
    for (const auto& [argument, simulator] : std::vector<std::pair<QString, bool>>{
             {"-simulator", true}, {"/simulator", true}, {"-Simulator", false}, {"simulator", false}, {"--simulator", false}}) {
        // A fresh command line for each argument, so that a flag set by "-simulator" cannot carry
        // over to the cases that expect false.
        CConsoleCommandLine commandLine;
        commandLine.Parse({"QVS9700", argument});
        EXPECT_EQ(commandLine.m_bSimulator, simulator) << argument.toStdString();
    }
}

// Both statuses are stored on a worker thread before this thread delivers anything, so the second
// must replace the first in the mailbox instead of queueing behind it.
TEST(CallerIdStatusMailbox, OnlyTheNewestStatusArrives)
{
    std::vector<std::pair<bool, std::string>> shown;
    CallerIdStatusMailbox mailbox([&](bool connected, const std::string& text) { shown.emplace_back(connected, text); });
    std::thread worker([&] {
        mailbox.Store(false, "Caller ID database not available");
        mailbox.Store(true, "Caller ID database connected");
    });
    // Both stores must be over before the delivery below; otherwise the first status could be
    // delivered alone.
    worker.join();
    // Delivers the mailbox's posted events without an event loop. The callback runs here, on the
    // test's own thread, so `shown` needs no lock.
    QCoreApplication::sendPostedEvents(&mailbox);
    EXPECT_EQ(shown, (std::vector<std::pair<bool, std::string>>{{true, "Caller ID database connected"}}));
}

class StartupChecksTest : public ShellTest {
protected:
    // Starts the program's checks and answers whether it would run, keeping the boxes it showed
    // and the main window's accelerators.
    bool Start()
    {
        // Each call makes a program of its own, so one test can start the console several times
        // over the same folders and compare the outcomes.
        CConsoleApp program({"QVS9700"});
        // Set before InitInstance, because the start-up checks report through it. The boxes are
        // collected and no user has to answer them.
        program.SetBoxShower([this](const std::string& text, std::uint32_t style) { boxes.emplace_back(text, style); });
        const bool runs = program.InitInstance();
        // A refused start may leave no main window; `accelerators` then keeps what an earlier
        // start put there.
        if (pMainFrame_G)
            accelerators = pMainFrame_G->Accelerators();
        program.ExitInstance();
        return runs;
    }
    // Filled by each Start() and not emptied between them, so a test that counts boxes starts the
    // program once.
    std::vector<std::pair<std::string, std::uint32_t>> boxes;
    AccelTable accelerators;
};

// Three starts share one configuration folder: without a shortcut file, with a usable one, and
// with one that holds too few shortcuts.
TEST_F(StartupChecksTest, TheStartUpgradesTheWorkspaceFileAndTakesTheShortcutFile)
{
    const std::string workspace = ConfigurationFolder() + "/QVS9700Workspace.INI";
    test_util::write_file(workspace, "[C:\\A\\Day.cfg-Summary]\nBars = 0\n");
    // No shortcut file: the built-in keys.
    ASSERT_TRUE(Start());
    EXPECT_EQ(accelerators, BuiltInAccelerators());
    ConfigParser upgraded;
    ASSERT_TRUE(upgraded.read(workspace));
    // The section loses its folder and gains ".V2" after the file name: "C:\A\Day.cfg-Summary"
    // becomes "Day.cfg.V2-Summary". As it is the sole name expected, the old section must be gone
    // too.
    EXPECT_EQ(upgraded.section_names(), std::vector<std::string>{"Day.cfg.V2-Summary"});

    // A usable file is applied; a file of one shortcut is read but not applied.
    const AccelTable two = {{FVIRTKEY, 0x74, 32787}, {FVIRTKEY | FCONTROL, 'L', 57605}};
    ASSERT_TRUE(SaveShortcutFile(ShortcutFilePath(), two));
    ASSERT_TRUE(Start());
    EXPECT_EQ(accelerators, two);
    ASSERT_TRUE(SaveShortcutFile(ShortcutFilePath(), {{FVIRTKEY, 0x74, 32787}}));
    // Made after the first two starts, so the record looked for below can come only from the
    // third.
    test_util::LogCapture log;
    ASSERT_TRUE(Start());
    // `accelerators` still held the two shortcuts of the start before, so this match shows that
    // the new window went back to the built-in keys.
    EXPECT_EQ(accelerators, BuiltInAccelerators());
    EXPECT_TRUE(log.contains("shortcuts.Apply()"));
}

TEST_F(StartupChecksTest, UserInNeitherGroupIsRefusedBeforeTheFolders)
{
    // The configuration folder is closed as well, so two checks have cause to refuse. The one box
    // expected below is that of the role check, which therefore comes first and ends the start.
    SetRoleGroups("qvs-test-no-such-group", "qvs-test-no-such-group-either");
    ::chmod(ConfigurationFolder().c_str(), 0);
    test_util::LogCapture log;
    // A plain expectation, not an assertion: the test must go on to give the folder its mode back
    // even if the start was not refused.
    EXPECT_FALSE(Start());
    ::chmod(ConfigurationFolder().c_str(), 0755);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Current user does not have permission to use the QVS 9700 Dispatch Console");
    EXPECT_EQ(boxes[0].second, 0x200u);
    // The box names nobody; the record names the user refused and the groups looked for.
    const std::string user = ::getpwuid(::geteuid())->pw_name;
    EXPECT_EQ(log.count("The user [" + user +
                        "] is a member of neither role group [qvs-test-no-such-group] nor "
                        "[qvs-test-no-such-group-either]"),
              1u)
        << testing::PrintToString(log.texts());
}

// The store that names the role groups counts only when root alone may have written it: a store
// of another user's (or one anyone may write) that makes the operators' group the supervisors'
// leaves the default groups in force, with one record; root's own store is followed.
TEST_F(StartupChecksTest, RoleGroupsComeOnlyFromAMachineStoreRootAloneMayWrite)
{
    const std::string store = support::Registry::StorePath(support::RegistryRoot::LocalMachine);
    const std::string folder = std::filesystem::path(store).parent_path().string();
    // Each arrangement changes who may write the store and leaves its content alone. The optional
    // belongs to the loop's round, so a foreign store made in it lasts through the second start
    // and ends with the round.
    const std::vector<std::pair<const char*, std::function<void(std::optional<test_util::ForeignMachineStore>&)>>>
        arrangements = {
            {"a store and folder of another user",
             [&](std::optional<test_util::ForeignMachineStore>& foreign) {
                 foreign.emplace(store);
                 ASSERT_TRUE(foreign->IsMade());
             }},
            {"a store anyone may write",
             [&](std::optional<test_util::ForeignMachineStore>&) { ASSERT_EQ(::chmod(store.c_str(), 0666), 0); }},
        };
    for (const auto& [what, arrange] : arrangements) {
        SCOPED_TRACE(what);
        // Each round begins without a store, so the owner or mode left by the round before cannot
        // affect it.
        std::filesystem::remove_all(folder);
        // The first name is the supervisors' group, the second the operators'. The default
        // operators' group is put in the supervisors' place, which makes it plain whether the
        // store was followed.
        SetRoleGroups("QVS_9700_Operators", OwnGroup());
        // The result is not looked at, since this test concerns only which group names are in
        // force after a start.
        Start();
        EXPECT_EQ(supervisor_group_name(), "QVS_9700_Operators") << "root's store is followed";
        EXPECT_EQ(operator_group_name(), OwnGroup());

        std::optional<test_util::ForeignMachineStore> foreign;
        arrange(foreign);
        test_util::LogCapture log;
        Start();
        EXPECT_EQ(supervisor_group_name(), "QVS_9700_Supervisors");
        EXPECT_EQ(operator_group_name(), "QVS_9700_Operators");
        const std::vector<std::string> records = log.texts();
        // Matches the beginning of the message, up to where the store's path follows, and wants it
        // once per start.
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [](const std::string& text) {
                                    return text.find("The machine-wide registry store [") != std::string::npos;
                                }),
                  1)
            << ::testing::PrintToString(records);
    }
}

TEST_F(StartupChecksTest, UnwritableOutputFolderIsNamed)
{
    const test_util::FileModesHold modes;  // root too is stopped by a folder's modes
    const std::string output = OutputFolder();
    // Mode 0555 still lets the folder be listed and entered, so what fails is writing to it.
    ASSERT_EQ(::chmod(output.c_str(), 0555), 0);
    EXPECT_FALSE(Start());
    ::chmod(output.c_str(), 0755);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first,
              "You do not have the required access rights to directory '" + output + "'. \n\nThe application will now exit.");
}

TEST_F(StartupChecksTest, MissingFolderIsNamed)
{
    std::filesystem::remove_all(BackupFolder());
    EXPECT_FALSE(Start());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].first.find("The directory '" + BackupFolder() + "' could not be found."), std::string::npos);
}

// The lock is held by another process, as it would be by a second console. All else is in order,
// so the start gets as far as the instance check.
TEST_F(StartupChecksTest, SecondInstanceIsRefusedAfterTheChecks)
{
    // The child reports through this pipe, so the parent does not start the program before the
    // lock is taken.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The lock lives as long as this variable. The child waits in pause() until it is killed,
        // so the lock is held during the parent's whole start.
        InstanceMutex held = create_instance_mutex(CConsoleApp::kInstanceName, true);
        const char byte = held.error == 0 ? 1 : 0;
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    // Blocks until the child has tried for the lock. The byte is 1 if it got it and 0 if there was
    // an error.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the child holds the lock";
    // The result is kept and checked after the child has been killed and reaped, so a failed
    // expectation leaves no process holding the lock.
    const bool runs = Start();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_FALSE(runs);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "The QVS 9700 program is already running.  Multiple instances of this program are not supported.");
    EXPECT_EQ(boxes[0].second, 0x100u);
}

}  // namespace

}  // namespace console_app_test
