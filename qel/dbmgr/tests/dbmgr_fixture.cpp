/*
 * Prepares an installation for each test and answers the modal windows the program opens. SetUp
 * writes the registry values, firebird.conf and the credentials file that lead the program to the
 * test server. ModalStandIn acts on a window only once it is running, because the code that opened
 * it waits there until it ends. The other helpers ask the server over connections of their own, so
 * a test can compare what the dialog lists with what the server holds.
 */
#include "dbmgr_fixture.h"

#include "qel/common/qel_server_discovery.h"
#include "qel/common/qel_tool_credentials.h"
#include "support/registry.h"
#include "testing/widgets/testapplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <sys/stat.h>

#include <filesystem>

using support::Registry;
using support::RegistryRoot;

ModalStandIn::ModalStandIn(QWidget* under) : m_under(under) {}

void ModalStandIn::Shown(QWidget& window)
{
    // Message boxes are tested for first because a QMessageBox is also a QDialog and would
    // otherwise be handed to onDialog.
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        boxes.push_back({box->text().toStdString(), box->windowTitle().toStdString(), box->icon()});
        const bool question = box->icon() == QMessageBox::Question;
        QAbstractButton* button = box->button(question ? questionAnswer : QMessageBox::Ok);
        if (!button) {
            ADD_FAILURE() << "The box has no button to give: " << boxes.back().text;
            return;
        }
        // Pressed once the box waits for the user.
        AfterShowing(*box, [button] { button->click(); });
        return;
    }
    auto* dialog = qobject_cast<QDialog*>(&window);
    if (!dialog || dialog == m_under)
        return;
    // Handed over once the dialog runs, as the user meets it.
    AfterShowing(*dialog, [this, dialog] {
        // The handler is looked up only now, so the one set when the dialog runs is called; with
        // none set, the dialog is left alone.
        if (onDialog)
            onDialog(*dialog);
    });
}

void DbmgrTest::SetUp()
{
    CallerIdServerTest::SetUp();
    TestApplication();
    std::filesystem::create_directories(Installation() + "/DBMS/bin");
    ASSERT_TRUE(Registry::WriteString(RegistryRoot::LocalMachine, kQelExeKey, "", Installation()));
    WriteConf(Server().PortText());
    const std::string credentials = m_folder / "credentials";
    test_util::write_file(credentials, Server().AdminUser() + "\n" + Server().AdminPassword() + "\n");
    // The mode matters: with 0644 on this file the connection is refused.
    ASSERT_EQ(::chmod(credentials.c_str(), 0600), 0);
    ASSERT_TRUE(Registry::WriteString(RegistryRoot::LocalMachine, kQelPathsKey, kQelCredentialsValue, credentials));
}

void DbmgrTest::WriteConf(const std::string& port, const std::string& authentication)
{
    // The whole file is written anew, so a later call replaces what SetUp wrote: WriteConf("3057")
    // leaves port 3057 and the method mixed.
    test_util::write_file(Installation() + "/DBMS/firebird.conf", "# The server's settings\nRemoteServicePort = " +
                                                                       port + "\nAuthentication = " + authentication +
                                                                       "\n");
}

QelDbmsConnectionSettings DbmgrTest::AdminSettings()
{
    QelDbmsConnectionSettings settings = Settings();
    settings.User = Server().AdminUser();
    settings.Password = Server().AdminPassword();
    return settings;
}

std::unique_ptr<QelDbmsClient> DbmgrTest::AdminClient()
{
    auto client = std::make_unique<QelDbmsClient>("", AdminSettings());
    try {
        client->Connect();
    } catch (const std::exception& error) {
        // A failed connection fails the test but the client is still returned, so callers never
        // get null.
        ADD_FAILURE() << "Connect: " << error.what();
    }
    return client;
}

std::vector<std::string> DbmgrTest::RoleMembers()
{
    std::vector<std::string> members;
    try {
        // The temporary client lives until the end of this statement, so it is gone before the
        // members are returned.
        AdminClient()->ListRoleMembers(members);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "ListRoleMembers: " << error.what();
    }
    return members;
}

std::string DbmgrTest::RoleOf(const std::string& user, const std::string& password)
{
    try {
        // The role is asked for at login; CURRENT_ROLE then tells which role the server put in
        // effect.
        IBPP::Database database = IBPP::DatabaseFactory(Server().Host() + "/" + Server().PortText(),
                                                        QelDbmsClient::kDatabaseAlias, user, password,
                                                        QelDbmsClient::kRole, QelDbmsClient::kCharacterSet);
        database->Connect();
        IBPP::Transaction transaction = IBPP::TransactionFactory(database, IBPP::amRead);
        transaction->Start();
        IBPP::Statement statement =
            IBPP::StatementFactory(database, transaction, "SELECT CURRENT_ROLE FROM RDB$DATABASE");
        statement->Execute();
        std::string role;
        if (statement->Fetch())
            statement->Get(1, role);
        return CallerIdTextFromServer(role);
    } catch (const IBPP::Exception& error) {
        return std::string("refused: ") + error.ErrorMessage();
    }
}
