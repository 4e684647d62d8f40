// Login and logout of the database manager over a fake prompt, password check and groups: the
// access level, the menu, the tree and the change log they leave, the prompt coming back after a
// refusal, and the attempt to enter live update mode after a login.
#include "modal_fixture.h"
#include "support/widgets/controlid.h"
#include "support/widgets/password_check_wait.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/access_rights.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/docking_logs_wnd.h"
#include "zorm/shell/docking_tree_wnd.h"
#include "zorm/shell/login.h"
#include "zorm/shell/main_frame.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QApplication>
#include <QTimer>
#include <QDialog>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <filesystem>
#include <map>
#include <set>

namespace login_test {

namespace {

// The prompt answers from a script of typed names and passwords (an empty name cancels); the
// accounts and their groups are the test's.
class FakeLogin : public LoginServices {
public:
    struct Typed {
        std::string name;
        std::string password;
    };
    int AskCredential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password, const char* message,
                      const char* caption, QWidget*) override
    {
        prompts.push_back(std::string(caption) + ": " + message);
        if (typed.empty() || typed.front().name.empty()) {
            if (!typed.empty())
                typed.pop_front();
            return 1;
        }
        set_credential_buffer(user, typed.front().name.c_str());
        set_credential_buffer(password, typed.front().password.c_str());
        clear_credential_buffer(domain);
        typed.pop_front();
        return 0;
    }
    PasswordCheck Authenticate(const char* user, const char* password) override
    {
        {
            // A held check waits here, as behind a slow helper, until the test lets it go.
            std::unique_lock lock(holdLock);
            checkThread = std::this_thread::get_id();
            released.wait(lock, [this] { return !held; });
        }
        checked.push_back(user);
        if (busy > 0) {
            --busy;
            return PasswordCheck::Busy;
        }
        const auto found = passwords.find(user);
        return found != passwords.end() && found->second == password ? PasswordCheck::Accepted : PasswordCheck::Refused;
    }
    bool IsGroupMember(const std::string& group, const std::string& user) override
    {
        return groups[user].count(group) != 0;
    }

    std::deque<Typed> typed;
    std::map<std::string, std::string> passwords{{"dispatch1", "secret"}, {"chief", "boss"}, {"guest", "guest"}};
    std::map<std::string, std::set<std::string>> groups{
        {"dispatch1", {kSupervisorsGroup}}, {"chief", {kAdministratorsGroup, kSupervisorsGroup}}, {"guest", {}}};
    std::vector<std::string> prompts;
    std::vector<std::string> checked;
    int busy = 0;  // the checks still to be answered "busy"
    std::thread::id checkThread;
    bool held = false;
    std::mutex holdLock;
    std::condition_variable released;
    void Release()
    {
        const std::lock_guard lock(holdLock);
        held = false;
        released.notify_all();
    }
};

class LoginTest : public ::testing::Test {
protected:
    struct Folders {
        Folders() { zorm_folders_detail::reset(); }
        ~Folders() { zorm_folders_detail::reset(); }
    };
    void SetUp() override
    {
        for (const int kind : {kReportsFolder, kLogsFolder, kStatisticsFolder, kMemoryFolder, kConfigFolder})
            std::filesystem::create_directories(GetDataFolder(kind));
        LoadZormStrings();
        sZORMSettings = ZORMSettings{};
        sZORMSettings.alarmType = 0;
        SetLoginServices(&login);
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        frame.RefreshTitleAndMenus();
    }
    void TearDown() override
    {
        CloseAllMessageBoxes();
        SetLoginServices(nullptr);
        g_bLiveUpdateMode = 0;
        doc.reset();
    }
    // The newest line of the logs pane.
    std::string NewestLog() const
    {
        auto* list = FindControl<QTreeWidget>(*frame.LogsPane(), DockingLogsWnd::kListControlId);
        return list && list->topLevelItemCount() > 0 ? list->topLevelItem(0)->text(3).toStdString() : std::string();
    }
    bool Enabled(int command) const { return frame.Action(command) && frame.Action(command)->isEnabled(); }

    test_util::ScratchFolder scratch{"zorm-login"};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", scratch.path().string()};
    Folders folders;
    FakeLogin login;
    ZurPeer peer;
    test_util::JumpClock clock;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

TEST_F(LoginTest, AMemberOfBothGroupsLogsInAsAdministratorAfterTheRefusals)
{
    // A wrong password and a user of neither group bring the prompt back.
    login.typed = {{"chief", "wrong"}, {"guest", "guest"}, {"OPS\\chief", "boss"}};
    ModalScript script;
    const test_util::LogCapture log;
    frame.RunCommand(kCmdLogin);
    EXPECT_EQ(script.BoxTexts(), (std::vector<std::string>{"The entered username and/or password are incorrect!",
                                                           "This user does not have permission to modify the QVS "
                                                           "9700 configuration."}));
    ASSERT_EQ(login.prompts.size(), 3u);
    EXPECT_EQ(login.prompts[0],
              "ZORM Login: Enter the user name and password of a ZORM supervisor or administrator.");
    EXPECT_EQ(login.checked, (std::vector<std::string>{"chief", "guest", "chief"}));
    // Each refusal's box has its cause in the error log.
    EXPECT_EQ(log.count("Log-in refused for the user [chief]: the user name or the password is wrong"), 1u);
    EXPECT_EQ(log.count("Log-in refused for the user [guest]: member of neither QVS_9700_ZORM_Admin nor "
                        "QVS_9700_ZORM_Supervisors"),
              1u);
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kAdministrator);
    EXPECT_TRUE(frame.TreePane()->isVisibleTo(&frame));
    EXPECT_TRUE(frame.Action(kCmdSystemGeneral));
    EXPECT_EQ(frame.Action(kCmdLogin)->text(), "&Logout...\tCtrl+L");
    EXPECT_EQ(NewestLog(), "SUPERUSER LOGIN");
    frame.resize(900, 600);
    frame.show();
    SaveScreenshot(frame, "zorm_main_frame_administrator");
}

// An administrator who never saved a workspace logs in for the first time: nothing failed, so no
// assertion is recorded.
TEST_F(LoginTest, TheFirstLoginOfANewAdministratorRecordsNoAssertion)
{
    ASSERT_FALSE(std::filesystem::exists(GetDataFolder(kConfigFolder) + "ZORMWinWorkspace.wsp"));
    login.typed = {{"chief", "boss"}};
    ModalScript script;
    test_util::LogCapture log;
    frame.RunCommand(kCmdLogin);
    ASSERT_EQ(ZormFrame::State().m_nAccessLevel, kAdministrator);
    const auto texts = log.texts();
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("Assertion failure"), std::string::npos) << text;
}

// A check that did not get its turn is no wrong password: the box says to try again, and the
// prompt comes back for the same login.
TEST_F(LoginTest, ABusyCheckSaysTryAgainAndPromptsAgain)
{
    login.busy = 1;
    login.typed = {{"dispatch1", "secret"}, {"dispatch1", "secret"}};
    ModalScript script;
    frame.RunCommand(kCmdLogin);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{kPasswordCheckBusyText});
    EXPECT_EQ(login.checked, (std::vector<std::string>{"dispatch1", "dispatch1"}));
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kSupervisor);
}

TEST_F(LoginTest, CancelLeavesNobodyLoggedIn)
{
    login.typed = {{"", ""}};
    frame.RunCommand(kCmdLogin);
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kLoggedOut);
    EXPECT_EQ(login.prompts.size(), 1u);
    EXPECT_FALSE(frame.Action(kCmdSystemGeneral) && frame.Action(kCmdSystemGeneral)->isVisible());
}

// Asked to end while the box of a refused login is open, the login asks no more and the frame
// closes without its questions.
TEST_F(LoginTest, AnEndRequestedAtTheRefusalsBoxStopsTheLogin)
{
    login.typed = {{"chief", "wrong"}, {"chief", "boss"}};
    frame.show();
    bool boxSeen = false;
    QTimer ender;
    QObject::connect(&ender, &QTimer::timeout, [&] {
        if (MessageBoxDlg* box = GetTopMessageBox(); box && box->isVisible()) {
            boxSeen = true;
            frame.EndWithoutQuestions();
        }
    });
    ender.start(5);
    frame.RunCommand(kCmdLogin);
    EXPECT_TRUE(boxSeen);
    EXPECT_EQ(login.prompts.size(), 1u) << "no prompt after the end was asked for";
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kLoggedOut);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_TRUE(frame.IsClosed());
}

// The password is checked off the user-interface thread, with a window that says so. Asked to end
// while the check runs, the login stops at once: nobody is logged in, no box is shown, and the
// check's late answer goes nowhere.
TEST_F(LoginTest, AnEndRequestedWhileThePasswordIsCheckedStopsTheLogin)
{
    login.typed = {{"chief", "boss"}};
    login.held = true;
    frame.show();
    bool waitSeen = false;
    QTimer ender;
    QObject::connect(&ender, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!waitSeen && dialog && FindControl<QLabel>(*dialog, IDC_PASSWORD_CHECK_TEXT)) {
            waitSeen = true;
            frame.EndWithoutQuestions();
        }
    });
    ender.start(1);
    ModalScript script;
    frame.RunCommand(kCmdLogin);
    EXPECT_TRUE(waitSeen) << "no window said that the password was being checked";
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kLoggedOut);
    EXPECT_TRUE(frame.IsClosed());
    login.Release();
    wait_until_password_checks_ended();
    EXPECT_NE(login.checkThread, std::this_thread::get_id());
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kLoggedOut);
}

TEST_F(LoginTest, ANameWithItsDomainReachesTheSameAccount)
{
    for (const char* typed : {"OPS\\dispatch1", "dispatch1@OPS"}) {
        login.checked.clear();
        ZormFrame::State().m_nAccessLevel = kLoggedOut;
        login.typed = {{typed, "secret"}};
        frame.RunCommand(kCmdLogin);
        EXPECT_EQ(login.checked, std::vector<std::string>{"dispatch1"}) << typed;
        EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kSupervisor) << typed;
    }
}

TEST_F(LoginTest, ASupervisorSeesOnlyTheConsoleGeneralEditorAndLogsOut)
{
    login.typed = {{"dispatch1", "secret"}};
    frame.RunCommand(kCmdLogin);
    ASSERT_EQ(ZormFrame::State().m_nAccessLevel, kSupervisor);
    DockingTreeWnd& tree = *frame.TreePane();
    EXPECT_FALSE(tree.isVisibleTo(&frame));
    for (const int group : {32794, 32796, 32849})
        EXPECT_TRUE(tree.IsItemHidden(group)) << group;
    EXPECT_TRUE(tree.IsItemHidden(kCmdReceiverCell));
    EXPECT_FALSE(tree.IsItemHidden(kCmdConsoleGeneral));
    EXPECT_EQ(tree.ItemState(kCmdConsoleGeneral), 1);
    EXPECT_EQ(tree.ItemState(kCmdChannelAccess), 3);
    EXPECT_FALSE(Enabled(kCmdCallEventLogging));
    EXPECT_TRUE(Enabled(kCmdConsoleGeneral));
    EXPECT_FALSE(Enabled(kCmdConsolePeripheral));
    EXPECT_EQ(NewestLog(), "SUPERVISOR LOGIN");

    // Logout asks first; No keeps the user.
    ModalScript script;
    script.AnswerBoxes({IDNO});
    frame.RunCommand(kCmdLogin);
    const std::vector<std::string> question{
        "This action will logout the current user from the ZORM system.\nAll affected configuration windows will be "
        "closed.\nDo you wish to continue?"};
    EXPECT_EQ(script.BoxTexts(), question);
    EXPECT_EQ(script.BoxCaptions(), std::vector<std::string>{"Logout Confirmation"});
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kSupervisor);

    script.Clear();
    script.AnswerBoxes({IDYES});
    frame.RunCommand(kCmdLogin);
    EXPECT_EQ(script.BoxTexts(), question);
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kLoggedOut);
    EXPECT_EQ(frame.Action(kCmdLogin)->text(), "&Login...\tCtrl+L");
    EXPECT_EQ(NewestLog(), "SUPERVISOR LOGOUT");
    // The menus of the previous level go with each change of level.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frame.menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(),
              frame.menuBar()->actions().size());
}

// Yes to the logout, Yes to saving the changes, and then the save does not happen: the user
// stays logged in with the changes. A cancelled Save As is the user's choice and logs nothing; a
// save refused by a read-only file has its own box and record, and no assertion follows either.
TEST_F(LoginTest, ChangesThatWereNotSavedKeepTheUserLoggedIn)
{
    login.typed = {{"chief", "boss"}};
    frame.RunCommand(kCmdLogin);
    ASSERT_EQ(ZormFrame::State().m_nAccessLevel, kAdministrator);
    doc->SetModifiedFlag(true);
    {
        ModalScript script;
        const test_util::LogCapture log;
        script.AnswerBoxes({IDYES, IDYES});
        frame.RunCommand(kCmdLogin);
        EXPECT_EQ(script.BoxTexts().back(), "Save changes to NEW?");
        EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kAdministrator);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(log.texts(), std::vector<std::string>{});
    }

    const std::string path = scratch.path() / "kept.db";
    ASSERT_TRUE(doc->OnSaveDocument(path));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    doc->SetModifiedFlag(true);
    ModalScript script;
    const test_util::LogCapture log;
    script.AnswerBoxes({IDYES, IDYES, IDOK});
    frame.RunCommand(kCmdLogin);
    EXPECT_EQ(script.BoxTexts().back(), "Unable to save " + path + ".");
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kAdministrator);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(log.contains("The file [" + path + "] is read-only and is not replaced"));
    EXPECT_FALSE(log.contains("Assertion failure"));
}

TEST_F(LoginTest, AnAdministratorLoginTriesToEnterLiveUpdateMode)
{
    ASSERT_TRUE(peer.IsValid());
    ASSERT_TRUE(peer.MapCom1());
    frame.ConnectLink();
    ASSERT_TRUE(test_util::Eventually([&] {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        return ZormFrame::State().m_bLinkUp;
    }));
    doc->m_nRequestPurpose = 1;
    login.typed = {{"chief", "boss"}};
    frame.RunCommand(kCmdLogin);
    EXPECT_EQ(doc->m_nRequestPurpose, 4);
    EXPECT_TRUE(test_util::Eventually([&] {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        for (const auto& received : peer.Received())
            if (received.type == 53 && received.payload == std::vector<std::uint8_t>{0})
                return true;
        return false;
    }));
}

TEST_F(LoginTest, AChangedLayoutIsOfferedForSavingAtLogout)
{
    const std::string workspace = GetDataFolder(kConfigFolder) + "ZORMWinWorkspace.wsp";
    login.typed = {{"chief", "boss"}};
    frame.RunCommand(kCmdLogin);
    ASSERT_EQ(ZormFrame::State().m_nAccessLevel, kAdministrator);
    EXPECT_FALSE(std::filesystem::exists(workspace));

    // Hiding the logs pane changes the layout: closing the workspace question keeps the user.
    frame.RunCommand(kCmdLogsWindow);
    ModalScript script;
    script.AnswerBoxes({IDYES});
    frame.RunCommand(kCmdLogin);
    EXPECT_EQ(script.BoxTexts().back(), "Do you wish to save changes to the Workspace?");
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kAdministrator);

    // Yes saves it, and the next login opens it.
    script.Clear();
    script.AnswerBoxes({IDYES, IDYES});
    frame.RunCommand(kCmdLogin);
    EXPECT_EQ(script.BoxTexts().size(), 2u);
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kLoggedOut);
    EXPECT_TRUE(std::filesystem::exists(workspace));
    frame.RunCommand(kCmdLogsWindow);
    EXPECT_FALSE(frame.LogsPane()->isHidden());
    login.typed = {{"chief", "boss"}};
    frame.RunCommand(kCmdLogin);
    EXPECT_TRUE(frame.LogsPane()->isHidden());
}

// A workspace file that is no workspace is the user's file, not the program's fault: the log-in
// goes on with the windows as they are, and the error log says so once, naming the file.
TEST_F(LoginTest, AnInvalidWorkspaceAtLogInIsReportedOnceInWords)
{
    const std::string workspace = GetDataFolder(kConfigFolder) + "ZORMWinWorkspace.wsp";
    test_util::write_file(workspace, "[Settings]\r\nDockState = AAAA\r\n");
    login.typed = {{"chief", "boss"}};
    ModalScript script;
    const test_util::LogCapture log;
    frame.RunCommand(kCmdLogin);
    EXPECT_EQ(ZormFrame::State().m_nAccessLevel, kAdministrator);
    EXPECT_EQ(script.BoxTexts(), std::vector<std::string>{"Invalid workspace. Operation has been cancelled."});
    EXPECT_EQ(log.texts(), std::vector<std::string>{"The workspace file " + workspace +
                                                    " holds no workspace section; the windows stay as they are"});
}

}  // namespace

}  // namespace login_test
