// The access manager's main dialog against the test program's own server: the port that
// firebird.conf names, the refusals before connecting, the connection and the list of the role's
// holders, adding and deleting through the dialog, and the program that runs it.
#include "dbmgr_fixture.h"

#include "qel/dbmgr/about_dlg.h"
#include "qel/dbmgr/add_user_dlg.h"
#include "qel/dbmgr/dbmgr_strings.h"
#include "qel/dbmgr/dbmgrdlg.h"
#include "qel/dbmgr/qeldbmgr_app.h"
#include "support/widgets/controlid.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace dbmgrdlg_test {

namespace {

using namespace dbmgr_strings;
using Dlg = CQelDbmsManagerDlg;

// The dialog as the machine's administrator runs it: whether the user who runs the tests is one
// (root, or a member of sudo) is not what these tests are about.
class AdministratorsDlg : public Dlg {
public:
    // Set in the constructor, so it holds before any click; a test that wants a refusal replaces
    // it afterwards.
    AdministratorsDlg() { SetAdministratorCheck([] { return true; }); }
};
using Members = std::vector<std::string>;

// Drives the dialog through its controls, found by id, on the installation that SetUp prepared.
class ManagerDialogTest : public DbmgrTest {
protected:
    static QPushButton* Button(Dlg& dialog, int id) { return FindControl<QPushButton>(dialog, id); }
    static QLineEdit* Port(Dlg& dialog) { return FindControl<QLineEdit>(dialog, Dlg::IDC_PORT); }
    static QListWidget* List(Dlg& dialog) { return FindControl<QListWidget>(dialog, Dlg::IDC_USER_LIST); }

    // The list's names, with the picture of each (0 the user, 1 the disabled user).
    static std::vector<std::pair<std::string, int>> Listed(Dlg& dialog)
    {
        std::vector<std::pair<std::string, int>> listed;
        QListWidget* list = List(dialog);
        for (int row = 0; row < list->count(); ++row)
            listed.emplace_back(list->item(row)->text().toStdString(), list->item(row)->data(Qt::UserRole).toInt());
        return listed;
    }

    static bool Connected(Dlg& dialog)
    {
        // The client decides the answer, and the controls are checked against it: the port and
        // Connect are enabled only without a client, the user list and its buttons only with one.
        // A call therefore also fails the test when the controls disagree with the connection.
        const bool connected = dialog.Client() != nullptr;
        EXPECT_EQ(Button(dialog, Dlg::IDC_CONNECT)->isEnabled(), !connected);
        EXPECT_EQ(Port(dialog)->isEnabled(), !connected);
        EXPECT_EQ(FindControl(dialog, Dlg::IDC_PORT_LABEL)->isEnabled(), !connected);
        for (int id : {Dlg::IDC_ADD_USER, Dlg::IDC_DELETE_USER, Dlg::IDC_USER_LIST})
            EXPECT_EQ(FindControl(dialog, id)->isEnabled(), connected) << id;
        return connected;
    }

    static std::vector<std::string> Texts(const ModalStandIn& user)
    {
        std::vector<std::string> texts;
        for (const SeenBox& box : user.boxes) {
            // Each box's title is checked on the way, so every test that compares texts covers the
            // titles too.
            EXPECT_EQ(box.title, kApplicationName);
            texts.push_back(box.text);
        }
        return texts;
    }

    // Fills the Add User dialog with a user of the method given and ends it with OK.
    static std::function<void(QDialog&)> Enter(const DbmsUserInfo& user)
    {
        // The user is captured by value because the function runs later, when the dialog opens,
        // and the argument is usually a temporary that is gone by then.
        return [user](QDialog& dialog) {
            const int method = user.WindowsAuthentication == 1 ? CAddUserDlg::IDC_WINDOWS_AUTHENTICATION
                                                               : CAddUserDlg::IDC_DBMS_AUTHENTICATION;
            // The method is chosen before anything is typed, since switching to Windows
            // authentication empties and disables the password edits.
            FindControl<QRadioButton>(dialog, method)->click();
            QTest::keyClicks(FindControl<QLineEdit>(dialog, CAddUserDlg::IDC_USER_NAME), QString::fromStdString(user.User));
            for (int id : {CAddUserDlg::IDC_PASSWORD, CAddUserDlg::IDC_CONFIRM_PASSWORD})
                QTest::keyClicks(FindControl<QLineEdit>(dialog, id), QString::fromStdString(user.Password));
            FindControl<QPushButton>(dialog, IDOK)->click();
        };
    }
};

TEST_F(ManagerDialogTest, ShowsThePortOfFirebirdConfAndRefusesAnEmptyOne)
{
    // Written before the dialog is made, in place of the test server's port from SetUp, so the
    // text expected below can only come from this file.
    WriteConf("3057");
    AdministratorsDlg dialog;
    dialog.show();
    EXPECT_EQ(Port(dialog)->text(), "3057");
    EXPECT_FALSE(Connected(dialog));

    ModalStandIn user(&dialog);
    Port(dialog)->clear();
    Button(dialog, Dlg::IDC_CONNECT)->click();
    EXPECT_EQ(Texts(user), (Members{DbmgrText(kNoPort)}));
    EXPECT_FALSE(Connected(dialog));
}

TEST_F(ManagerDialogTest, ANonAdministratorIsRefusedAndStaysUnconnected)
{
    AdministratorsDlg dialog;
    // Replaces the check that the AdministratorsDlg constructor installed. The port and
    // credentials stay valid, so only this answer can cause the refusal.
    dialog.SetAdministratorCheck([] { return false; });
    dialog.show();
    ModalStandIn user(&dialog);
    Button(dialog, Dlg::IDC_CONNECT)->click();
    EXPECT_EQ(Texts(user), (Members{DbmgrText(kNotAdministrator)}));
    EXPECT_EQ(user.boxes.front().icon, QMessageBox::Critical);
    EXPECT_FALSE(Connected(dialog));
}

TEST_F(ManagerDialogTest, AFailedConnectionMayBeTriedAgainWithTheRightPort)
{
    // Kept until the end of the test; its port is one where the connection must fail.
    const LoopbackSocket nobody(false);
    WriteConf(nobody.Port());
    AdministratorsDlg dialog;
    dialog.show();
    ModalStandIn user(&dialog);
    Button(dialog, Dlg::IDC_CONNECT)->click();
    EXPECT_EQ(Texts(user), (Members{DbmgrText(kConnectFailed)}));
    EXPECT_FALSE(Connected(dialog));

    // Only the edit changes and firebird.conf still names the failing port, so success shows that
    // Connect uses the port in the edit.
    Port(dialog)->setText(QString::fromStdString(Server().PortText()));
    Button(dialog, Dlg::IDC_CONNECT)->click();
    // Still the one box of the first attempt: the second raised none.
    EXPECT_EQ(user.boxes.size(), 1u);
    EXPECT_TRUE(Connected(dialog));
    // The fixture's own login already holds the role, so the list has one entry before any user is
    // added.
    EXPECT_EQ(Listed(dialog), (std::vector<std::pair<std::string, int>>{{Server().User(), 0}}));
}

// A credentials file the tool may not use (here one that others may read; an administrator who
// runs the tool without sudo cannot read root's) fails the connection with the general box;
// the error log names the file and why.
TEST_F(ManagerDialogTest, ACredentialsFileThatCannotBeUsedIsNamedInTheLog)
{
    const std::string credentials = m_folder / "credentials";
    // Loosens the 0600 that SetUp gave the file. The port is still right, so the failure comes
    // from the file alone.
    ASSERT_EQ(::chmod(credentials.c_str(), 0644), 0);
    AdministratorsDlg dialog;
    dialog.show();
    ModalStandIn user(&dialog);
    test_util::LogCapture log;
    Button(dialog, Dlg::IDC_CONNECT)->click();
    EXPECT_EQ(Texts(user), (Members{DbmgrText(kConnectFailed)}));
    EXPECT_FALSE(Connected(dialog));
    EXPECT_TRUE(log.contains("The caller-ID credentials file [" + credentials + "] was not used"))
        << testing::PrintToString(log.texts());
}

TEST_F(ManagerDialogTest, AddsUsersThroughTheAddUserDialog)
{
    AdministratorsDlg dialog;
    dialog.show();
    ModalStandIn user(&dialog);
    Button(dialog, Dlg::IDC_CONNECT)->click();
    ASSERT_TRUE(Connected(dialog));

    // The handler must be set before the click, because the Add User dialog opens and ends inside
    // it.
    user.onDialog = Enter({0, "OpsLead", "s3cret"});
    Button(dialog, Dlg::IDC_ADD_USER)->click();
    user.onDialog = Enter({1, "BASE\\Operator", ""});
    Button(dialog, Dlg::IDC_ADD_USER)->click();
    EXPECT_TRUE(user.boxes.empty());
    // The password user comes back in capitals, OpsLead as OPSLEAD, while the Windows name keeps
    // its case. The names are expected in sorted order, not in the order they were added.
    EXPECT_EQ(Listed(dialog), (std::vector<std::pair<std::string, int>>{
                                  {"BASE\\Operator", 0}, {"OPSLEAD", 0}, {Server().User(), 0}}));
    EXPECT_EQ(RoleOf("OpsLead", "s3cret"), "QELADMINROLE");

    // SYSDBA, the server's administrator, exists already, so adding that name in any case must
    // fail.
    user.onDialog = Enter({0, "sysdba", "taken"});
    Button(dialog, Dlg::IDC_ADD_USER)->click();
    EXPECT_EQ(Texts(user), (Members{DbmgrText(kAddFailed)}));
    // Asked of the server over a separate connection, so it shows that the failed add left the
    // role's holders as they were.
    EXPECT_EQ(RoleMembers(), (Members{"BASE\\Operator", "OPSLEAD", Server().User()}));
}

// The boxes of a failed Add User or Delete User say only that it failed: the error log says why,
// with the server's own text, and never the password.
TEST_F(ManagerDialogTest, AFailedAddOrDeleteIsLoggedWithTheServersReason)
{
    AdministratorsDlg dialog;
    // A login that holds the role but may not manage the server's users.
    dialog.SetClientMaker([](const std::string& binFolder, const QelDbmsConnectionSettings&) {
        return std::make_unique<QelDbmsClient>(binFolder, Settings());
    });
    // From here on the dialog connects as the fixture's ordinary login, whatever settings it
    // passes to the maker.
    dialog.show();
    ModalStandIn user(&dialog);
    Button(dialog, Dlg::IDC_CONNECT)->click();
    ASSERT_TRUE(Connected(dialog));

    test_util::LogCapture log;
    user.onDialog = Enter({0, "Tower9", "Pw-secret-9"});
    Button(dialog, Dlg::IDC_ADD_USER)->click();
    // Row 0 is the only holder, the very login the dialog is connected with; its name is looked
    // for in the log below.
    List(dialog)->item(0)->setSelected(true);
    Button(dialog, Dlg::IDC_DELETE_USER)->click();
    EXPECT_EQ(Texts(user), (Members{DbmgrText(kAddFailed), DbmgrText(kConfirmDelete), DbmgrText(kDeleteFailed)}));

    const std::vector<std::string> records = log.texts();
    // Gives the first record with this start, or an empty string when there is none; the searches
    // below then fail and print all the records.
    const auto record = [&records](const std::string& start) {
        for (const std::string& text : records)
            if (text.starts_with(start))
                return text;
        return std::string();
    };
    const std::string added = record("Adding the database user [Tower9] failed: ");
    const std::string deleted = record("Deleting the database user [" + Server().User() + "] failed: ");
    // The server's own words: the login may not write the users' table, nor take back a role it
    // did not give.
    EXPECT_NE(added.find("no permission for INSERT access"), std::string::npos) << testing::PrintToString(records);
    EXPECT_NE(deleted.find("REVOKE failed"), std::string::npos) << testing::PrintToString(records);
    // Searches all captured records, not only the two picked out above.
    EXPECT_FALSE(log.contains("Pw-secret-9"));
}

TEST_F(ManagerDialogTest, ATwentyCharacterPasswordTypedInAddUserLogsInWithAllTwenty)
{
    AdministratorsDlg dialog;
    dialog.show();
    ModalStandIn user(&dialog);
    Button(dialog, Dlg::IDC_CONNECT)->click();
    ASSERT_TRUE(Connected(dialog));

    // Long enough to show a cut at either length tried below: the first eight characters are
    // "Console-" and the first nineteen are "Console-pw1-Tower-2". Both must be refused.
    const std::string password = "Console-pw1-Tower-22";
    ASSERT_EQ(password.size(), 20u);
    user.onDialog = Enter({0, "Console", password});
    Button(dialog, Dlg::IDC_ADD_USER)->click();
    EXPECT_TRUE(user.boxes.empty());
    EXPECT_EQ(RoleOf("Console", password), "QELADMINROLE");
    // Every character counts: the first eight, or nineteen, are not the password.
    EXPECT_EQ(RoleOf("Console", password.substr(0, 8)).rfind("refused", 0), 0u);
    // rfind with position 0 matches only at the start, so 0 means that the text begins with
    // "refused".
    EXPECT_EQ(RoleOf("Console", password.substr(0, 19)).rfind("refused", 0), 0u);
}

TEST_F(ManagerDialogTest, DeletingTwoUsersOfWhichTheFirstIsRefusedSays103Once)
{
    // SYSDBA is given the role so that the list holds a user whose deletion the server refuses.
    // Both users are made before Connect, which fills the list.
    ASSERT_TRUE(Server().ExecuteAsOwner("GRANT QelAdminRole TO SYSDBA;"));
    ASSERT_TRUE(AdminClient()->AddDbmsUser({0, "Tower2", "pw"}));
    AdministratorsDlg dialog;
    dialog.show();
    ModalStandIn user(&dialog);
    Button(dialog, Dlg::IDC_CONNECT)->click();
    // Fixes the order the row numbers below rely on: row 1 is SYSDBA, refused, and row 2 is
    // TOWER2, which can be deleted.
    ASSERT_EQ(RoleMembers(), (Members{Server().User(), "SYSDBA", "TOWER2"}));
    QListWidget* list = List(dialog);
    ASSERT_EQ(list->count(), 3);
    list->item(1)->setSelected(true);
    list->item(2)->setSelected(true);

    Button(dialog, Dlg::IDC_DELETE_USER)->click();
    // One question and one failure box serve both users. TOWER2 is gone although SYSDBA before it
    // failed, so a refusal does not stop the rest.
    EXPECT_EQ(Texts(user), (Members{DbmgrText(kConfirmDelete), DbmgrText(kDeleteFailed)}));
    EXPECT_EQ(Listed(dialog), (std::vector<std::pair<std::string, int>>{{Server().User(), 0}, {"SYSDBA", 0}}));
    EXPECT_EQ(RoleMembers(), (Members{Server().User(), "SYSDBA"}));
}

TEST_F(ManagerDialogTest, AnswerNoToTheQuestionDeletesNothing)
{
    AdministratorsDlg dialog;
    dialog.show();
    ModalStandIn user(&dialog);
    // Affects question boxes only; any other box would still get OK.
    user.questionAnswer = QMessageBox::No;
    Button(dialog, Dlg::IDC_CONNECT)->click();
    List(dialog)->item(0)->setSelected(true);
    Button(dialog, Dlg::IDC_DELETE_USER)->click();
    EXPECT_EQ(Texts(user), (Members{DbmgrText(kConfirmDelete)}));
    EXPECT_EQ(RoleMembers(), (Members{Server().User()}));
}

TEST_F(ManagerDialogTest, UsersOfAMethodTheServerRefusesShowDisabled)
{
    ASSERT_TRUE(AdminClient()->AddDbmsUser({1, "BASE\\Operator", ""}));
    ASSERT_TRUE(AdminClient()->AddDbmsUser({1, "CENTRE\\Dispatcher", ""}));
    // Rewritten after the users are added and before the dialog is made, so the dialog finds only
    // Windows authentication allowed.
    WriteConf(Server().PortText(), "trusted");
    AdministratorsDlg dialog;
    dialog.show();
    ModalStandIn user(&dialog);
    Button(dialog, Dlg::IDC_CONNECT)->click();
    // Names with a backslash are Windows users and keep picture 0; the fixture's login has none,
    // counts as a password user and shows as disabled, 1.
    EXPECT_EQ(Listed(dialog), (std::vector<std::pair<std::string, int>>{
                                  {"BASE\\Operator", 0}, {"CENTRE\\Dispatcher", 0}, {Server().User(), 1}}));
    List(dialog)->item(0)->setSelected(true);
    SaveScreenshot(dialog, "qeldbmgr-main");
}

TEST_F(ManagerDialogTest, HelpAboutShowsTheAboutBox)
{
    AdministratorsDlg dialog;
    dialog.show();
    ModalStandIn user(&dialog);
    std::string title;
    std::string version;
    // Runs inside trigger() below. The texts are copied out while the about box is open, and the
    // click on OK ends it so that trigger() can return.
    user.onDialog = [&](QDialog& about) {
        title = about.windowTitle().toStdString();
        version = FindControl<QLabel>(about, CAboutDlg::IDC_VERSION)->text().toStdString();
        FindControl<QPushButton>(about, IDOK)->click();
    };
    // The menu action is found by its object name, which is the command id written as a decimal
    // number.
    dialog.findChild<QAction*>(QString::number(Dlg::ID_APP_ABOUT))->trigger();
    EXPECT_EQ(title, "About QEL Database Access Manager");
    EXPECT_EQ(version, "Version 2.0.0.21");
}

TEST(UserImageFor, FollowsTheMethodsTheServerAllows)
{
    // The flags are password authentication, then Windows authentication. With false, true the
    // backslash name is usable and OPSLEAD is not; with true, false it is the other way round.
    EXPECT_EQ(UserImageFor("BASE\\Operator", false, true), Dlg::IDI_ICON_USER);
    EXPECT_EQ(UserImageFor("BASE\\Operator", true, false), Dlg::IDI_ICON_USER_DISABLED);
    EXPECT_EQ(UserImageFor("OPSLEAD", true, false), Dlg::IDI_ICON_USER);
    EXPECT_EQ(UserImageFor("OPSLEAD", false, true), Dlg::IDI_ICON_USER_DISABLED);
}

// The program's application object runs the dialog; after Connect it lists the role's holders.
TEST_F(DbmgrTest, TheProgramListsTheRoleAfterConnect)
{
    ASSERT_TRUE(AdminClient()->AddDbmsUser({1, "BASE\\Operator", ""}));
    CQelDbmsManagerApp app;
    ModalStandIn user;
    std::vector<std::string> listed;
    bool seen = false;
    QObject during;
    QTimer poll;
    poll.setInterval(10);
    // InitInstance makes the dialog itself and blocks until it closes, so the test can reach it
    // only from a timer that fires in the dialog's own event loop.
    QObject::connect(&poll, &QTimer::timeout, &during, [&] {
        Dlg* dialog = app.MainDialog();
        if (seen || !dialog || !dialog->isVisible())
            return;
        // Set before the clicks, so that a further tick, should one of them handle events, does
        // not start the steps again.
        seen = true;
        // The program makes the plain dialog, not AdministratorsDlg, so the check has to be
        // replaced before Connect is clicked.
        dialog->SetAdministratorCheck([] { return true; });
        FindControl<QPushButton>(*dialog, Dlg::IDC_CONNECT)->click();
        QListWidget* list = FindControl<QListWidget>(*dialog, Dlg::IDC_USER_LIST);
        for (int row = 0; row < list->count(); ++row)
            listed.push_back(list->item(row)->text().toStdString());
        // The names were copied first because the dialog is destroyed when InitInstance returns;
        // without this click it would not return.
        FindControl<QPushButton>(*dialog, Dlg::IDC_EXIT)->click();
    });
    poll.start();
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(seen);
    EXPECT_TRUE(user.boxes.empty());
    // The application clears its pointer once the dialog has closed, so it does not outlive the
    // dialog it points to.
    EXPECT_EQ(app.MainDialog(), nullptr);
    EXPECT_EQ(listed, (Members{"BASE\\Operator", Server().User()}));
}

}  // namespace

}  // namespace dbmgrdlg_test
