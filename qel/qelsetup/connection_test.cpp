#include "qel/qelsetup/connection_test.h"

#include "ibpp/qel_dbms_client.h"
#include "qel/common/qel_server_discovery.h"
#include "qel/common/qel_tool_credentials.h"
#include "qel/qelsetup/qelsetup_strings.h"
#include "qel/qelsetup/setup_box.h"
#include "support/syserrx.h"

using namespace qelsetup_strings;

std::string UsableClientFolder(const std::string& caption, QWidget* owner)
{
    const std::string folder = GetDbmsClientFolder();
    // A folder made up of "/Win32" alone must not decide which library the process loads.
    if (GetQelExeFolder().empty() || !FirebirdClientExists(folder)) {
        ShowSetupBox(owner, QelSetupMessage(kNoClientLibrary, {kClientLibraryFile, folder}), caption,
                     QMessageBox::Critical, QMessageBox::Ok);
        return {};
    }
    return folder;
}

bool TestDbmsConnection(const std::string& serviceName, const std::string& caption, QWidget* owner,
                        CancelSuffix suffix)
{
    const std::string suffixText =
        QelSetupText(suffix == CancelSuffix::backup ? kBackupCancelSuffix : kRestoreCancelSuffix);
    const std::string clientFolder = UsableClientFolder(caption, owner);
    if (clientFolder.empty())
        return false;
    for (;;) {
        std::string answer;
        const std::string port = ReadRemoteServicePort();
        if (port.empty()) {
            answer = QelSetupMessage(kNoPort, {GetFirebirdConfPath()});
        } else {
            try {
                QelDbmsClient client(clientFolder, LocalServerSettings(port));
                client.Connect();
                return true;
            } catch (const std::exception& error) {
                SYSERR_PRINT(3, "Connecting to the caller-ID server at port %s failed: %s", port.c_str(), error.what());
            } catch (...) {
                SYSERR_PRINT(3, "Connecting to the caller-ID server at port %s failed", port.c_str());
            }
            answer = QelSetupMessage(kConnectFailed, {port, serviceName});
        }
        answer += suffixText;
        if (ShowSetupBox(owner, answer, caption, QMessageBox::Warning, QMessageBox::Retry | QMessageBox::Cancel) !=
            QMessageBox::Retry)
            return false;
    }
}
