// What the access manager's tests share: an installation of the caller-ID server made for the
// test (registry store, firebird.conf naming the test server's port and the allowed methods, the
// credentials file of the server's administrator, as an administrator's login stands for
// Windows authentication), and a stand-in for the user at the modal windows.
#pragma once

#include "callerid_server_fixture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/shown_windows.h"

#include <QMessageBox>

#include <functional>
#include <string>
#include <vector>

class QDialog;

// A message box as the user saw it.
struct SeenBox {
    std::string text;
    std::string title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers every message box as it opens (Yes to a question unless told otherwise, else OK), and
// hands every other dialog that opens over the dialog `under` to `onDialog`, once. Every box shown
// is kept, a box the program closes itself as well.
class ModalStandIn {
public:
    explicit ModalStandIn(QWidget* under = nullptr);

    std::vector<SeenBox> boxes;
    QMessageBox::StandardButton questionAnswer = QMessageBox::Yes;
    std::function<void(QDialog&)> onDialog;

private:
    void Shown(QWidget& window);

    QWidget* m_under;
    ShownWindows m_shown{[this](QWidget& window) { Shown(window); }};
};

class DbmgrTest : public CallerIdServerTest {
protected:
    void SetUp() override;

    std::string Installation() const { return m_folder / "QEL"; }
    // firebird.conf naming the port and the Authentication value.
    void WriteConf(const std::string& port, const std::string& authentication = "mixed");

    // The server's administrator's settings, and a client connected with them.
    static QelDbmsConnectionSettings AdminSettings();
    static std::unique_ptr<QelDbmsClient> AdminClient();
    // The role's holders as the server lists them.
    static std::vector<std::string> RoleMembers();
    // The role a login gets on the caller-ID database, or the server's refusal prefixed by "refused".
    static std::string RoleOf(const std::string& user, const std::string& password);

    test_util::ScratchFolder m_folder{"qvs-qeldbmgr"};
    test_util::ScopedEnv m_registry{"QVS_REGISTRY_ROOT", m_folder / "store"};
};
