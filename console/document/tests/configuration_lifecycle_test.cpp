// A configuration's life cycle: loading a file and pushing it to the console electronics, the
// empty default in place of a missing file, saving, saving under a new name, and the rewrite of
// an older file with its backup copy and the supervisor's logon.
#include "document_fixture.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "support/data_management_tools.h"
#include "support/registry.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/user_credentials.h"
#include "testing/log_capture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace configuration_lifecycle_test {

namespace {

using Texts = DocumentTest::Texts;
using test_util::read_file;
using test_util::write_file;

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

// A main window that lets the test look at the world at the moment something is posted.
class WatchedWindow : public platform::QueueMessageTarget {
public:
    bool Post(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam) override
    {
        if (onPost)
            onPost(id);
        return QueueMessageTarget::Post(id, wparam, lparam);
    }
    std::function<void(std::uint32_t)> onPost;
};

// Accepts one password for every user and keeps who asked; "busy" stands for a check that did
// not get its turn.
class FakeAuthenticator : public Authenticator {
public:
    bool Authenticate(const char* user, const char* password) override
    {
        return Check(user, password) == PasswordCheck::Accepted;
    }
    PasswordCheck Check(const char* user, const char* password) override
    {
        users.emplace_back(user);
        if (std::string(password) == "busy")
            return PasswordCheck::Busy;
        return std::string(password) == "right" ? PasswordCheck::Accepted : PasswordCheck::Refused;
    }
    Texts users;
};

mode_t ModeOf(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

class ConfigurationLifecycleTest : public ConfigurationTest {
protected:
    ConfigurationLifecycleTest()
    {
        services.shell.mainWindowAnswer = &window;
        services.shell.getDesktopWorkAreaAnswer = ScreenRect{0, 0, 1366, 728};
        services.callerId.activityLogAnswer = &activityLog;
        services.paging.pageListAnswer = &pageList;
        services.paging.speedDialAnswer = &speedDial;
        document.SetAuthenticator(&authenticator);
    }
    ~ConfigurationLifecycleTest() override { Shown(); }

    // The frames sent, by code and (for 41, 42 and 192) sub-type; a run of volume requests is one.
    Texts Pushed()
    {
        Texts pushed;
        for (const auto& frame : link.Take()) {
            std::string code = std::to_string(frame[0]);
            if ((frame[0] == 41 || frame[0] == 42 || frame[0] == 192) && frame.size() > 2)
                code += "/" + std::to_string(frame[2]);
            if (pushed.empty() || pushed.back() != code || code != "42/3")
                pushed.push_back(code);
        }
        return pushed;
    }
    // What was posted to the main window: message boxes by id or text, anything else by number
    // (but the activation that follows every read).
    Texts Shown()
    {
        Texts shown;
        while (const auto message = window.Take()) {
            if (message->id == WM_ACTIVATE)
                continue;
            if (message->id != WM_USER_MESSAGEBOX) {
                shown.push_back("post " + std::to_string(message->id));
            } else if (message->wparam == 0) {
                shown.push_back(std::to_string(message->lparam));
            } else {
                std::unique_ptr<char[]> text(reinterpret_cast<char*>(message->lparam));
                shown.push_back(text.get());
            }
        }
        return shown;
    }
    Texts PageNames() const
    {
        Texts names;
        CMultiplePageDoc::PagePosition position = 0;
        for (auto* page = document.GetFirstPage(position); page; page = document.GetNextPage(position))
            names.push_back(page->GetName());
        return names;
    }
    // The message boxes the program showed.
    Texts Boxes() const { return services.shell.Boxes(); }
    static std::string Box(const std::string& text, const std::string& caption, std::uint32_t style)
    {
        return RecordingConsoleShell::Box(text, caption, style);
    }
    // The configuration written now, with an older section after it that asks for the rewrite.
    std::string WriteOlderFile()
    {
        Texts lines = WrittenLines();
        lines.insert(lines.end(), {"[ACTIVITY_LOG_SETTING_0 - 550]", "0"});
        WriteLines(Path(), lines);
        return read_file(Path());
    }
    // Loads the file at the path into a document that had a configuration before.
    bool Load(const std::string& path)
    {
        document.RemoveAllPages();
        link.Take();
        services.log.Take();
        return document.LoadConfigurationFile(path);
    }

    ProgramFolders folders;
    WatchedWindow window;
    RecordingActivityLog activityLog{services.log};
    RecordingPageListDialog pageList{services.log};
    FakeAuthenticator authenticator;
    test_util::LogCapture logged;
};

// --- Loading and the push.

TEST_F(ConfigurationLifecycleTest, LoadPushesTheConfigurationInOrder)
{
    BuildFullConfiguration();
    Written();
    ASSERT_TRUE(Load(Path()));
    EXPECT_EQ(Pushed(), (Texts{"64", "192/3", "192/0", "192/1", "192/2", "192/4", "41/5", "42/3", "41/6", "41/4",
                               "201", "41/9", "41/1", "41/2", "41/10", "41/11"}));
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 3);
    EXPECT_EQ(document.GetConfigurationPath(), Path());
    EXPECT_TRUE(document.IsConfigurationLoaded());
    EXPECT_FALSE(document.IsLoading());
    EXPECT_EQ(services.shell.titleAnswer, "QVS 9700 - [console.cfg]");
    EXPECT_EQ(PageNames(), (Texts{"Empty", "Lists", "Main Room"}));

    const Texts calls = services.log.Take();
    const auto at = [&calls](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    const Texts inOrder = {"BeginWaitCursor()", "ReloadPageList()", "ReloadSpeedDialFile()", "ForgetPopupPosition()",
                           "ForgetKeypadPosition()", "LoadPaneLayout(\"" + WorkspacePath(Path()) + "\")",
                           "RefreshEntries()", "SetTitle(\"QVS 9700 - [console.cfg]\")", "ApplyTabSettings(0)",
                           "UpdatePageObjects(0, 102, 255, -1)", "UpdatePageObjects(71, 102, 255, -1)",
                           "RefreshAllEntries()", "EndWaitCursor()"};
    for (std::size_t i = 0; i < inOrder.size(); ++i) {
        ASSERT_LT(at(inOrder[i]), static_cast<long>(calls.size())) << inOrder[i];
        if (i > 0) {
            EXPECT_LT(at(inOrder[i - 1]), at(inOrder[i])) << inOrder[i];
        }
    }
    EXPECT_EQ(Shown(), Texts{});
}

TEST_F(ConfigurationLifecycleTest, LatchedFunctionsNobodySeesAreReleasedDuringThePush)
{
    struct Case {
        const char* what;
        int kindCode;
        bool shownOnAPage;
        Texts latched;  // what comes between the volume requests and the alarm bitset
    };
    const Case cases[] = {
        {"all mute active, no view", KIND_ALL_MUTE, false, {"3"}},
        {"all mute active, on a page", KIND_ALL_MUTE, true, {}},
        {"ring active, no view", KIND_RING, false, {"5"}},
    };
    Channel(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.RemoveAllPages();
        Defined(c.kindCode, 0).SetState(1);
        auto& page = static_cast<FakeResourcePage&>(*document.CreatePage("Main", 100));
        page.AddView(c.kindCode == KIND_ALL_MUTE ? 300 : 700, 0, 1, 1);
        if (!c.shownOnAPage)
            page.DeleteAllPageObjects();
        Written();
        ASSERT_TRUE(Load(Path()));
        Texts pushed = Pushed();
        const auto volume = std::find(pushed.begin(), pushed.end(), "42/3");
        const auto alarms = std::find(pushed.begin(), pushed.end(), "41/6");
        ASSERT_TRUE(volume < alarms);
        EXPECT_EQ(Texts(volume + 1, alarms), c.latched);
        Defined(c.kindCode, 0).SetState(0);
    }
}

TEST_F(ConfigurationLifecycleTest, ChannelsShownOrHiddenByTheLoadTakeOrLoseTheirActivityLogEntries)
{
    Channel(5);
    Channel(6);
    static_cast<FakeResourcePage&>(*document.CreatePage("Main", 100)).AddView(150, 5, 0, 0);
    Written();
    ASSERT_TRUE(Load(Path()));  // channel 5 is shown
    auto& page = static_cast<FakeResourcePage&>(*document.GetLastPage());
    page.DeleteAllPageObjects();
    page.AddView(150, 6, 0, 0);
    Written();  // the file shows channel 6
    page.DeleteAllPageObjects();
    page.AddView(150, 5, 0, 0);
    services.log.Take();
    ASSERT_TRUE(document.LoadConfigurationFile(Path()));
    const Texts calls = services.log.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "RemoveChannelEntries(5)"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "RestoreChannelEntries(6)"), calls.end());
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
                  return call.find("ChannelEntries(") != std::string::npos;
              }),
              2);
}

TEST_F(ConfigurationLifecycleTest, NoFileToReadBuildsTheEmptyDefaultConfiguration)
{
    const std::string aFile = scratch / "file.cfg";
    write_file(aFile, "x");
    struct Case {
        const char* what;
        std::string path;
    };
    std::vector<Case> cases = {{"missing file", scratch / "missing.cfg"}, {"a path through a file", aFile + "/x.cfg"}};
    const std::string unreadable = scratch / "unreadable.cfg";
    if (::geteuid() != 0) {  // the superuser reads anything
        write_file(unreadable, "x");
        ::chmod(unreadable.c_str(), 0);
        cases.push_back({"refused access", unreadable});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A configuration was loaded before, with its own page and a changed setting.
        document.CreatePage("Old page", 80);
        Written();
        ASSERT_TRUE(document.LoadConfigurationFile(Path()));
        CMiscVariables::m_iMenuItemSize = 0;
        link.Take();
        services.log.Take();

        ASSERT_TRUE(document.LoadConfigurationFile(c.path));
        EXPECT_EQ(PageNames(), Texts{"Operation Window"});
        EXPECT_EQ(document.GetFirstPage(*std::make_unique<std::size_t>(0))->GetZoom(), 100);
        EXPECT_EQ(CMiscVariables::m_iMenuItemSize, 2);
        EXPECT_EQ(CMiscVariables::m_iConfigPhase, 3);
        EXPECT_EQ(CMiscVariables::m_csConfigFileName, "empty configuration (not a file)");
        EXPECT_EQ(services.shell.titleAnswer, "QVS 9700 - [Empty configuration created (No configuration file loaded)]");
        EXPECT_EQ(Pushed(), Texts{});
        EXPECT_FALSE(document.CanSaveConfiguration());
        const Texts calls = services.log.Take();
        for (const std::string call :
             {"ApplyTabSettings(3)", "LoadPaneLayout(\"\")", "ReloadMenuImages()",
              "SetMainWindowPlacement(136, 72, 1230, 656, true, 0, 0)"})
            EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
        EXPECT_FALSE(document.IsLoading());
        document.RemoveAllPages();
    }
    EXPECT_TRUE(logged.contains("Building a default configuration."));
}

TEST_F(ConfigurationLifecycleTest, FolderOrInvalidFileChangesNothing)
{
    LayoutReconfigMode_G = true;
    BuildFullConfiguration();
    Written();
    ASSERT_TRUE(Load(Path()));
    CMiscVariables::m_iMenuItemSize = 1;
    const std::string invalid = scratch / "invalid.cfg";
    WriteLines(invalid, {"not a configuration", "", "[QVS 9700 CONSOLE]", "VERSION 001", "SIZE 1 2 3 4"});
    struct Case {
        const char* what;
        std::string path;
        Texts posted;
        bool box;
    };
    Shown();
    Texts boxes;
    for (const Case& c : {Case{"a folder", scratch.path().string(), {}, true}, Case{"invalid header", invalid, {"145"}, false}}) {
        SCOPED_TRACE(c.what);
        link.Take();
        services.log.Take();
        EXPECT_FALSE(document.LoadConfigurationFile(c.path));
        EXPECT_EQ(Shown(), c.posted);
        const Texts shownBoxes = Boxes();
        EXPECT_EQ(shownBoxes.size(), c.box ? 1u : 0u);
        boxes.insert(boxes.end(), shownBoxes.begin(), shownBoxes.end());
        EXPECT_EQ(PageNames(), (Texts{"Empty", "Lists", "Main Room"}));
        EXPECT_EQ(CMiscVariables::m_iMenuItemSize, 1);
        EXPECT_EQ(document.GetConfigurationPath(), Path());
        EXPECT_EQ(services.shell.titleAnswer, "QVS 9700 - [console.cfg]");
        EXPECT_EQ(Pushed(), Texts{});
        EXPECT_FALSE(document.IsLoading());
        document.SetConfigurationModified(true);
        EXPECT_TRUE(document.IsConfigurationModified());
        document.SetConfigurationModified(false);
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Is a directory"), std::string::npos) << boxes[0];
    LayoutReconfigMode_G = false;
}

TEST_F(ConfigurationLifecycleTest, ModifiedMarkIsRefusedWhileLoadingAndOutsideReconfiguration)
{
    document.CreatePage("Main", 100);
    Written();
    LayoutReconfigMode_G = true;
    bool markedWhileLoading = false;
    services.shell.makePage = [&] {
        document.SetConfigurationModified(true);
        markedWhileLoading = markedWhileLoading || document.IsConfigurationModified();
        return std::make_unique<FakeResourcePage>();
    };
    ASSERT_TRUE(Load(Path()));
    EXPECT_FALSE(markedWhileLoading);

    document.SetConfigurationModified(true);
    EXPECT_TRUE(document.IsConfigurationModified());
    document.SetConfigurationModified(false);
    services.shell.isLayoutChangedAnswer = true;
    EXPECT_TRUE(document.IsConfigurationModified()) << "a changed docking layout counts";
    services.shell.getMainWindowPlacementAnswer.reset();
    services.shell.isLayoutChangedAnswer = false;
    EXPECT_TRUE(document.IsConfigurationModified()) << "without the main frame the answer is yes";
    EXPECT_TRUE(logged.contains("pMainFrame"));

    LayoutReconfigMode_G = false;
    document.SetConfigurationModified(true);
    services.shell.getMainWindowPlacementAnswer = MainWindowPlacement{};
    LayoutReconfigMode_G = true;
    EXPECT_FALSE(document.IsConfigurationModified()) << "outside reconfiguration nothing is marked";
    LayoutReconfigMode_G = false;
}

TEST_F(ConfigurationLifecycleTest, PagesBeyondTheTwentyFifthAreDroppedAndTheUserTold)
{
    for (int page = 1; page <= 30; ++page)
        document.CreatePage("Page " + std::to_string(page), 100);
    Written();
    ASSERT_TRUE(Load(Path()));
    Texts first25;
    for (int page = 1; page <= 25; ++page)
        first25.push_back("Page " + std::to_string(page));
    EXPECT_EQ(PageNames(), first25);
    EXPECT_EQ(document.GetPaneMap().size(), 25u);
    const Texts calls = services.log.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SyncPanesWithPages()"), calls.end());
    const std::string notice = Text(1045).substr(2);
    ASSERT_EQ(notice.front(), 'T');
    EXPECT_EQ(Shown(), Texts{notice});

    // An upgrade's backup message carries the notice, which then does not come a second time.
    for (int page = 26; page <= 30; ++page)
        document.CreatePage("Page " + std::to_string(page), 100);
    WriteOlderFile();
    ASSERT_TRUE(Load(Path()));
    const Texts shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].ends_with(Text(1045))) << shown[0];
    EXPECT_TRUE(shown[0].starts_with(Path() + "\n\nThis file was generated")) << shown[0];
}

// --- The rewrite of an older file.

TEST_F(ConfigurationLifecycleTest, SupervisorsLoadRewritesTheFileAfterCopyingIt)
{
    document.CreatePage("Main", 100);
    const std::string older = WriteOlderFile();
    for (int number = 0; number <= 6; ++number)
        write_file(ProgramFolders::BackupFolder() + "/console.00" + std::to_string(number) + ".bak", "taken");
    const std::string backup = ProgramFolders::BackupFolder() + "/console.007.bak";
    bool newFileInPlace = false;
    window.onPost = [&](std::uint32_t id) {
        if (id == WM_USER_MESSAGEBOX)
            newFileInPlace = read_file(Path()) != older;
    };

    ASSERT_TRUE(Load(Path()));
    EXPECT_EQ(read_file(backup), older);
    EXPECT_NE(read_file(Path()), older);
    EXPECT_TRUE(newFileInPlace) << "the user hears of the copy once the file was rewritten";
    EXPECT_EQ(Shown(), Texts{FormatWithArguments(Text(185), {Path(), backup})});
    EXPECT_FALSE(ConfigNeedsUpgrade_G);
    EXPECT_EQ(ProgramFolders::Backups().size(), 8u);
    EXPECT_EQ(ModeOf(backup), ModeOf(Path()));

    // Loading the rewritten file asks for nothing more.
    ASSERT_TRUE(Load(Path()));
    EXPECT_EQ(Shown(), Texts{});
    EXPECT_EQ(ProgramFolders::Backups().size(), 8u);
}

TEST_F(ConfigurationLifecycleTest, EveryBackupNameTakenStillRewrites)
{
    document.CreatePage("Main", 100);
    const std::string older = WriteOlderFile();
    char name[32];
    for (int number = 0; number < 1000; ++number) {
        std::snprintf(name, sizeof name, "/console.%03d.bak", number);
        write_file(ProgramFolders::BackupFolder() + name, "");
    }
    ASSERT_TRUE(Load(Path()));
    EXPECT_EQ(Shown(), Texts{FormatWithText(Text(187), Path())});
    EXPECT_NE(read_file(Path()), older);
    EXPECT_EQ(ProgramFolders::Backups().size(), 1000u);
}

TEST_F(ConfigurationLifecycleTest, FailedRewriteKeepsFileAndCopyAndShowsOnlyTheRefusal)
{
    document.CreatePage("Main", 100);
    const std::string older = WriteOlderFile();
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    ASSERT_TRUE(Load(Path()));
    EXPECT_EQ(Shown(), Texts{});
    EXPECT_EQ(Boxes(), Texts{Box(Text(147), Text(143), MBD_OK | MBD_ICONERROR)});
    EXPECT_EQ(read_file(Path()), older);
    EXPECT_EQ(read_file(ProgramFolders::BackupFolder() + "/console.000.bak"), older);
    EXPECT_TRUE(ConfigNeedsUpgrade_G) << "the file still waits for its rewrite";
}

TEST_F(ConfigurationLifecycleTest, OperatorsUpgradeNeedsASupervisorsLogon)
{
    document.CreatePage("Main", 100);
    const std::string older = WriteOlderFile();
    set_supervisor_group_name("qvs-test-no-such-group");
    ASSERT_TRUE(Load(Path()));
    EXPECT_EQ(Shown(), Texts{"post " + std::to_string(WM_APP_CONFIG_UGRADE_NEEDS_SUPER)});
    EXPECT_EQ(read_file(Path()), older);

    // The main window asks; the operator gives up at the prompt.
    set_supervisor_group_name(ProgramFolders::GroupName());
    EXPECT_FALSE(document.UpgradeAsSupervisor());
    EXPECT_EQ(read_file(Path()), older);
    EXPECT_EQ(ProgramFolders::Backups(), Texts{});

    // A wrong password, a check that did not get its turn, then the right one.
    const std::string user = ProgramFolders::UserName();
    services.shell.credentialAnswers = {{0, user, "", "wrong"}, {0, user, "", "busy"}, {0, user, "", "right"}};
    services.log.Take();
    EXPECT_TRUE(document.UpgradeAsSupervisor());
    EXPECT_NE(read_file(Path()), older);
    EXPECT_EQ(ProgramFolders::Backups(), Texts{"console.000.bak"});
    EXPECT_EQ(authenticator.users, (Texts{user, user, user}));
    const std::string prompt = "AskCredential(\"Please enter the supervisor's username and password\", \" \", zeroed)";
    Texts asked;
    for (const std::string& call : services.log.Take()) {
        if (call.starts_with("AskCredential") || call.starts_with("MessageBox"))
            asked.push_back(call);
    }
    EXPECT_EQ(asked, (Texts{prompt, Box("Invalid supervisor username or password", "", MBD_OK | MBD_ICONERROR), prompt,
                            Box(kPasswordCheckBusyText, "", MBD_OK | MBD_ICONWARNING), prompt}));
}

TEST_F(ConfigurationLifecycleTest, SupervisorLogonEndsOnCancelErrorOrAnUnknownAnswer)
{
    const std::string user = ProgramFolders::UserName();
    struct Case {
        int result;
        Texts boxes;
        const char* log;
    };
    for (const Case& c : {Case{1, {}, nullptr}, Case{2, {Box(Text(1062), "", MBD_OK | MBD_ICONERROR)}, nullptr},
                          Case{7, {}, "Unexpected return value from askUserCredentials"}}) {
        SCOPED_TRACE(c.result);
        services.log.Take();
        services.shell.credentialAnswers = {{c.result, user, "", "right"}};
        EXPECT_FALSE(document.PromptSupervisorLogon());
        EXPECT_EQ(Boxes(), c.boxes);
        if (c.log) {
            EXPECT_TRUE(logged.contains(c.log));
        }
    }
    EXPECT_TRUE(authenticator.users.empty());

    // The right password of a user outside the supervisors' group is no supervisor's logon.
    set_supervisor_group_name("qvs-test-no-such-group");
    services.shell.credentialAnswers = {{0, user, "", "right"}};
    services.log.Take();
    EXPECT_FALSE(document.PromptSupervisorLogon());
    EXPECT_EQ(Boxes().front(), Box(Text(1047), "", MBD_OK | MBD_ICONERROR));

    // A caller-ID save runs only after the logon.
    RecordingCallerIdDirectory directory{services.log};
    directory.saveAsAnswer = true;
    set_supervisor_group_name(ProgramFolders::GroupName());
    services.shell.credentialAnswers = {{1, "", "", ""}};
    EXPECT_FALSE(document.SaveCallerIdFileAsSupervisor(directory, "callers.db"));
    services.shell.credentialAnswers = {{0, user, "", "right"}};
    services.log.Take();
    EXPECT_TRUE(document.SaveCallerIdFileAsSupervisor(directory, "callers.db"));
    const Texts calls = services.log.Take();
    EXPECT_EQ(calls.back(), "SaveAs(\"callers.db\")");
}

TEST_F(ConfigurationLifecycleTest, UpgradedDefaultConfigurationLosesItsWriteBits)
{
    document.CreatePage("Main", 100);
    WriteOlderFile();
    const std::string path = scratch / "DEFAULT.DMO";
    std::filesystem::rename(Path(), path);
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(ModeOf(path) & 0222, 0u);
    EXPECT_EQ(Shown().size(), 1u);

    services.log.Take();
    EXPECT_FALSE(document.SaveConfiguration());
    EXPECT_EQ(Boxes(), Texts{Box(Text(147), Text(143), MBD_OK | MBD_ICONERROR)});
}

TEST_F(ConfigurationLifecycleTest, KilledUpgradeLeavesTheOldFileOrTheNewOneWithItsCopy)
{
    for (int index = 0; index < 128; ++index)
        Channel(index);
    document.CreatePage("Main", 100);
    const std::string older = WriteOlderFile();
    set_supervisor_group_name("qvs-test-no-such-group");  // the load leaves the rewrite to come
    ASSERT_TRUE(Load(Path()));
    set_supervisor_group_name(ProgramFolders::GroupName());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(document.BackupAndRewriteConfiguration(Path()));
    const auto upgradeTime = std::chrono::steady_clock::now() - start;
    const std::string newer = read_file(Path());
    ASSERT_NE(newer, older);
    Shown();

    RunKilledRounds(
        30, upgradeTime,
        [&] {
            std::filesystem::remove_all(ProgramFolders::BackupFolder());
            write_file(Path(), older);
        },
        [&] { document.BackupAndRewriteConfiguration(Path()); },
        [&](int round) {
            const std::string found = read_file(Path());
            ASSERT_TRUE(found == older || found == newer) << "round " << round << ": " << found.size() << " bytes";
            if (found == newer) {
                const Texts copies = ProgramFolders::Backups();
                ASSERT_FALSE(copies.empty()) << "round " << round;
                EXPECT_EQ(read_file(ProgramFolders::BackupFolder() + "/" + copies.back()), older) << "round " << round;
            }
        });
}

// --- Saving.

TEST_F(ConfigurationLifecycleTest, SaveAndSaveAs)
{
    LayoutReconfigMode_G = true;
    document.CreatePage("Main", 100);
    const std::string path = scratch / "Ops.cfg";
    services.shell.runFileDialogAnswer = FileDialogChoice{"Ops.cfg", path};
    document.SetConfigurationModified(true);
    ConfigNeedsUpgrade_G = true;
    services.log.Take();
    ASSERT_TRUE(document.OnSaveConfigurationAs());
    EXPECT_EQ(support::Registry::ReadString(support::RegistryRoot::CurrentUser, "SOFTWARE\\VRN\\QVS9700\\", "ConfigFile"),
              "Ops.cfg");
    const Texts calls = services.log.Take();
    const auto has = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
    EXPECT_TRUE(has("WriteEvent(\"Save configuration\", \"Ops.cfg\")"));
    EXPECT_TRUE(has("ShowStatusMessage(\"Ops.cfg - file saved\", false)"));
    EXPECT_EQ(calls.front(), "RunFileDialog(\"" + GetConsoleDataFolder(0) + "\", \"CFG\", \"\", false)");
    EXPECT_EQ(services.shell.titleAnswer, "QVS 9700 - [Ops.cfg]");
    EXPECT_EQ(document.GetConfigurationPath(), path);
    EXPECT_EQ(CMiscVariables::m_csConfigFileName, "Ops.cfg");
    EXPECT_FALSE(document.IsConfigurationModified());
    EXPECT_FALSE(ConfigNeedsUpgrade_G);
    EXPECT_TRUE(document.IsConfigurationLoaded());
    EXPECT_TRUE(document.CanSaveConfiguration());

    const std::string first = read_file(path);
    document.CreatePage("Second", 100);
    document.OnSaveConfiguration();
    EXPECT_NE(read_file(path), first);
    EXPECT_TRUE(services.log.Take().back() == "ShowStatusMessage(\"Ops.cfg - file saved\", false)");

    // A refused save keeps the marks and says so.
    ::chmod(path.c_str(), 0444);
    document.SetConfigurationModified(true);
    EXPECT_FALSE(document.SaveConfiguration());
    EXPECT_EQ(Boxes(), Texts{Box(Text(147), Text(143), MBD_OK | MBD_ICONERROR)});
    EXPECT_TRUE(document.IsConfigurationModified());
    services.shell.runFileDialogAnswer.reset();
    EXPECT_FALSE(document.OnSaveConfigurationAs()) << "cancelled";
    LayoutReconfigMode_G = false;
}

TEST_F(ConfigurationLifecycleTest, TitleNamesTheFileWithoutItsFolder)
{
    for (const auto& [name, title] : std::vector<std::pair<std::string, std::string>>{
             {"/x/y/Ops Room.cfg", "QVS 9700 - [Ops Room.cfg]"},
             {"C:\\cfg\\Ops Room.cfg", "QVS 9700 - [Ops Room.cfg]"},
             {"Ops.cfg", "QVS 9700 - [Ops.cfg]"},
             {"", "QVS 9700"}}) {
        document.UpdateTitle(name);
        EXPECT_EQ(services.shell.titleAnswer, title) << name;
    }
}

// --- Loading from the menu.

TEST_F(ConfigurationLifecycleTest, LoadCommandOffersToSaveChangesFirst)
{
    LayoutReconfigMode_G = true;
    document.CreatePage("Main", 100);
    Written();
    const std::string saved = scratch / "saved.cfg";
    struct Case {
        const char* what;
        std::deque<int> answers;
        std::optional<FileDialogChoice> saveAs;
        bool loads;
    };
    const Case cases[] = {
        {"cancel", {IDCANCEL}, std::nullopt, false},
        {"yes, save-as cancelled", {IDYES}, std::nullopt, false},
        {"yes, saved", {IDYES}, FileDialogChoice{"saved.cfg", saved}, true},
        {"no", {IDNO}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMiscVariables::m_csConfigFileName = "console.cfg";
        document.SetConfigurationModified(true);
        services.shell.messageBoxAnswers = c.answers;
        services.shell.runFileDialogAnswer = c.saveAs;
        services.log.Take();
        // The load's dialog answers what the save's did not take.
        if (c.saveAs || c.answers.front() == IDNO)
            services.shell.runFileDialogAnswer = c.saveAs ? c.saveAs : FileDialogChoice{"console.cfg", Path()};
        document.OnLoadConfiguration();
        const Texts calls = services.log.Take();
        EXPECT_EQ(calls[1], Box(FormatWithText(Text(252), "console.cfg"), "", MBD_YESNOCANCEL | MBD_ICONQUESTION));
        const bool loaded = std::find(calls.begin(), calls.end(), "RunFileDialog(\"" + GetConsoleDataFolder(0) + "\", \"CFG\", \"\", true)") !=
                            calls.end();
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(document.IsConfigurationModified(), !c.loads);
        document.SetConfigurationModified(false);
    }
    LayoutReconfigMode_G = false;
}

TEST_F(ConfigurationLifecycleTest, LoadCommandRemembersTheFileAndKeepsADefaultsOwnName)
{
    document.CreatePage("Main", 100);
    Written();
    services.shell.runFileDialogAnswer = FileDialogChoice{"console.cfg", Path()};
    document.OnLoadConfiguration();
    EXPECT_EQ(CMiscVariables::m_csConfigFileName, "console.cfg");
    EXPECT_EQ(support::Registry::ReadString(support::RegistryRoot::CurrentUser, "SOFTWARE\\VRN\\QVS9700\\", "ConfigFile"),
              "console.cfg");
    Texts calls = services.log.Take();
    const auto at = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    EXPECT_LT(at("FreezeMainWindow(true)"), at("SetGridStep(2)"));
    EXPECT_LT(at("SetGridStep(2)"), at("BeginWaitCursor()"));
    EXPECT_LT(at("EndWaitCursor()"), at("WriteEvent(\"Load configuration\", \"console.cfg\")"));
    EXPECT_LT(at("WriteEvent(\"Load configuration\", \"console.cfg\")"), at("FreezeMainWindow(false)"));
    EXPECT_EQ(calls.back(), "RefreshNonVisibleResources()");

    services.shell.runFileDialogAnswer = FileDialogChoice{"gone.cfg", scratch / "gone.cfg"};
    document.OnLoadConfiguration();
    EXPECT_EQ(CMiscVariables::m_csConfigFileName, "empty configuration (not a file)");
    EXPECT_FALSE(document.CanSaveConfiguration());
    calls = services.log.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "WriteEvent(\"Load configuration\", \"empty configuration (not a file)\")"),
              calls.end());
    EXPECT_FALSE(std::filesystem::exists(GetConsoleDataFolder(0) + "/empty configuration (not a file)"));
}

}  // namespace

}  // namespace configuration_lifecycle_test
