/*
 * Builds an installation the setup library can find and plays the user at the windows it opens.
 * SetUp starts the server first, then writes the folder, the registry values, firebird.conf and
 * the credentials file that lead the library to that server. UserStandIn is handed each window as
 * it is shown, notes it and presses the button the test chose, while a timer lets the test act on
 * the open progress dialog. LoadSetupLibrary resolves the exports once and gives later callers the
 * same table.
 */
#include "setup_fixture.h"

#include "qel/common/qel_server_discovery.h"
#include "qel/common/qel_tool_credentials.h"
#include "qel/qelsetup/qelsetup_strings.h"
#include "support/registry.h"
#include "testing/widgets/testapplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

using support::Registry;
using support::RegistryRoot;

UserStandIn::UserStandIn(Answer answer) : m_answer(std::move(answer))
{
    // The timer fires only while an event loop runs in this thread, such as the one that keeps a
    // dialog open during a call of the library.
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // m_progress turns null by itself when the dialog is destroyed, so a late tick finds
        // nothing to act on.
        if (whileOpen && m_progress && m_progress->isVisible())
            whileOpen(*m_progress);
    });
    m_timer.start();
}

void UserStandIn::Shown(QWidget& window)
{
    if (auto* box = qobject_cast<QMessageBox*>(&window)) {
        SeenBox seen{box->text().toStdString(), box->windowTitle().toStdString(), box->icon(),
                     box->standardButtons()};
        // Noted before the button is looked up, so a box that lacks the chosen button still
        // appears in `boxes` beside the failure.
        boxes.push_back(seen);
        QAbstractButton* button = box->button(m_answer(seen));
        if (!button) {
            ADD_FAILURE() << "The box has no button to give: " << seen.text;
            return;
        }
        // Pressed once the box waits for the user.
        AfterShowing(*box, [button] { button->click(); });
        return;
    }
    // The progress dialog is known by its object name. progressShown stays true after the dialog
    // closes.
    if (window.objectName() == "4012") {
        progressShown = true;
        m_progress = qobject_cast<QDialog*>(&window);
    }
}

void QelSetupTest::SetUp()
{
    // Comes first, because the port and the credentials below are read from the running server.
    CallerIdServerTest::SetUp();
    TestApplication();
    std::filesystem::create_directories(Installation() + "/DBMS/bin/Win32");
    ASSERT_TRUE(Registry::WriteString(RegistryRoot::LocalMachine, kQelExeKey, "", Installation()));
    WritePort(Server().PortText());
    const std::string credentials = m_folder / "credentials";
    // The user stands on the first line and the password on the second; the chmod below leaves the
    // file readable and writable by its owner alone.
    test_util::write_file(credentials, Server().User() + "\n" + Server().Password() + "\n");
    ASSERT_EQ(::chmod(credentials.c_str(), 0600), 0);
    ASSERT_TRUE(Registry::WriteString(RegistryRoot::LocalMachine, kQelPathsKey, kQelCredentialsValue, credentials));
}

void QelSetupTest::WritePort(const std::string& port)
{
    test_util::write_file(Installation() + "/DBMS/firebird.conf",
                          "# The server's settings\nRemoteServicePort = " + port + "\nAuthentication = trusted\n");
}

void QelSetupTest::ForgetInstallation()
{
    // Only the registry value that names the folder goes; the folder and its files stay.
    ASSERT_TRUE(Registry::DeleteValue(RegistryRoot::LocalMachine, kQelExeKey, ""));
}

std::vector<CallerIDRecord> QelSetupTest::ServerRecords()
{
    std::vector<CallerIDRecord> records;
    for (const CallerIDChange& change : AllChanges(*ConnectedClient())) {
        CallerIDRecord record = change.Record;
        // Ids are cleared so that records compare by their content, whatever id each one got.
        record.recordId = 0;
        records.push_back(record);
    }
    return records;
}

void QelSetupTest::Insert(const std::vector<CallerIDRecord>& records)
{
    auto client = ConnectedClient();
    // Each record is copied, so the caller's list stays as it was. A failed insert returns from
    // this method only; the calling test goes on with the failure noted.
    for (CallerIDRecord record : records)
        ASSERT_TRUE(client->InsertCallerID(record));
}

std::string Expected(unsigned id, std::initializer_list<std::string_view> texts)
{
    return QelSetupMessage(id, texts);
}

const SetupLibrary* LoadSetupLibrary()
{
    static SetupLibrary library;
    static std::string problem;
    // Runs once for the process, and a failure is kept as well: each later call reports the same
    // problem and returns null again.
    static const bool loaded = [] {
        // Never unloaded: Qt keeps what the library registered for the life of the process.
        void* handle = ::dlopen(QVS_QELSETUP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            problem = ::dlerror();
            return false;
        }
        library.PostInstallDbmsConnectionTest = reinterpret_cast<decltype(library.PostInstallDbmsConnectionTest)>(
            ::dlsym(handle, "PostInstallDbmsConnectionTest"));
        library.BackupQelCallerIdDatabase = reinterpret_cast<decltype(library.BackupQelCallerIdDatabase)>(
            ::dlsym(handle, "BackupQelCallerIdDatabase"));
        library.RestoreQelCallerIdDatabase = reinterpret_cast<decltype(library.RestoreQelCallerIdDatabase)>(
            ::dlsym(handle, "RestoreQelCallerIdDatabase"));
        // Set ahead of the check, but read only when one of the three pointers is null.
        problem = "an export is missing";
        return library.PostInstallDbmsConnectionTest && library.BackupQelCallerIdDatabase &&
               library.RestoreQelCallerIdDatabase;
    }();
    if (!loaded) {
        ADD_FAILURE() << "libqelsetup.so: " << problem;
        return nullptr;
    }
    return &library;
}
