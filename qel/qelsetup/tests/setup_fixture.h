// What the setup library's tests share: an installation of the caller-ID server made for the
// test (registry store, firebird.conf naming the test server's port, the credentials file of
// the test user) and a stand-in for the user at the library's boxes.
#pragma once

#include "callerid_server_fixture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/shown_windows.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A box as the user saw it.
struct SeenBox {
    std::string text;
    std::string title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Answers every message box as it opens, with the button `answer` gives for it, and notes
// whether the progress dialog was ever shown, however briefly. `whileOpen` (when set) runs every
// few milliseconds while the progress dialog is open.
class UserStandIn {
public:
    using Answer = std::function<QMessageBox::StandardButton(const SeenBox&)>;
    explicit UserStandIn(Answer answer);

    std::vector<SeenBox> boxes;
    bool progressShown = false;
    std::function<void(QDialog&)> whileOpen;

private:
    void Shown(QWidget& window);

    Answer m_answer;
    QPointer<QDialog> m_progress;
    QTimer m_timer;
    ShownWindows m_shown{[this](QWidget& window) { Shown(window); }};
};

class QelSetupTest : public CallerIdServerTest {
protected:
    void SetUp() override;

    // The installation folder that the registry store names.
    std::string Installation() const { return m_folder / "QEL"; }
    // firebird.conf naming the port.
    void WritePort(const std::string& port);
    void ForgetInstallation();

    // A path in the test's own folder.
    std::string Path(const std::string& name) const { return m_folder / name; }

    // The records of the server, by record id.
    std::vector<CallerIDRecord> ServerRecords();
    void Insert(const std::vector<CallerIDRecord>& records);

    test_util::ScratchFolder m_folder{"qvs-qelsetup"};
    test_util::ScopedEnv m_registry{"QVS_REGISTRY_ROOT", m_folder / "store"};
};

// The boxes' texts as the library fills them.
std::string Expected(unsigned id, std::initializer_list<std::string_view> texts = {});

// The exports of libqelsetup.so, loaded as the installer loads it (once for the test program).
struct SetupLibrary {
    int (*PostInstallDbmsConnectionTest)(void* parent, const char* serviceName, const char* caption) = nullptr;
    int (*BackupQelCallerIdDatabase)(void* parent, const char* serviceName, const char* caption,
                                     const char* backupFile) = nullptr;
    int (*RestoreQelCallerIdDatabase)(void* parent, const char* serviceName, const char* caption,
                                      const char* backupFile) = nullptr;
};
// Null (with the loader's reason as a test failure) when the library or an export is missing.
const SetupLibrary* LoadSetupLibrary();
