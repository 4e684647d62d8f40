#include "qel/qelsetup/qelsetup_exports.h"

#include "qel/qelsetup/connection_test.h"
#include "qel/qelsetup/qelsetup_app.h"
#include "qel/qelsetup/qelsetup_strings.h"
#include "qel/qelsetup/setup_box.h"
#include "qel/qelsetup/setup_workers.h"
#include "qel/qelsetup/statusdlg.h"
#include "qel/qelsetup/suspended_worker.h"
#include "support/syserrx.h"

#include <sys/stat.h>

#include <memory>

using namespace qelsetup_strings;

namespace {

std::string Text(const char* text)
{
    return text ? text : "";
}

bool PathExists(const std::string& path)
{
    struct stat facts {};
    return !path.empty() && ::lstat(path.c_str(), &facts) == 0;
}

// Runs the worker behind the progress dialog and gives its result.
int RunOperation(void* parent, const char* serviceName, const char* caption, const char* backupFile,
                 void (*worker)())
{
    QelSetupOperation& operation = CurrentSetupOperation();
    operation.serviceName = Text(serviceName);
    operation.caption = Text(caption);
    operation.backupFile = Text(backupFile);
    operation.result = 0;
    SuspendedWorker thread(worker);
    auto dialog = std::make_unique<statusdlg>(CqelSetupApp::ParentWindow(parent), thread);
    operation.dialog = dialog.get();
    dialog->exec();
    thread.Join();
    operation.dialog = nullptr;
    dialog.reset();
    return operation.result;
}

// An exception never leaves the library: the installer gets 0.
template <class Call>
int Guarded(const char* name, Call&& call)
{
    try {
        CqelSetupApp application;
        if (!application.InitInstance())
            return 0;
        return call();
    } catch (const std::exception& error) {
        SYSERR_PRINT(4, "%s failed: %s", name, error.what());
    } catch (...) {
        SYSERR_PRINT(4, "%s failed", name);
    }
    return 0;
}

}  // namespace

int PostInstallDbmsConnectionTest(void* parent, const char* serviceName, const char* caption)
{
    return Guarded("PostInstallDbmsConnectionTest", [&] {
        return TestDbmsConnection(Text(serviceName), Text(caption), CqelSetupApp::ParentWindow(parent),
                                  CancelSuffix::restore)
                   ? 1
                   : 0;
    });
}

int BackupQelCallerIdDatabase(void* parent, const char* serviceName, const char* caption, const char* backupFile)
{
    return Guarded("BackupQelCallerIdDatabase", [&] {
        const std::string path = Text(backupFile);
        if (PathExists(path) &&
            ShowSetupBox(CqelSetupApp::ParentWindow(parent), QelSetupMessage(kBackupFileExists, {path}), Text(caption),
                         QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return 0;
        return RunOperation(parent, serviceName, caption, backupFile, BackupWorkerThread);
    });
}

int RestoreQelCallerIdDatabase(void* parent, const char* serviceName, const char* caption, const char* backupFile)
{
    return Guarded("RestoreQelCallerIdDatabase", [&] {
        const std::string path = Text(backupFile);
        if (!PathExists(path)) {
            ShowSetupBox(CqelSetupApp::ParentWindow(parent), QelSetupMessage(kRestoreFileMissing, {path}),
                         Text(caption), QMessageBox::Critical, QMessageBox::Ok);
            return 0;
        }
        return RunOperation(parent, serviceName, caption, backupFile, RestoreWorkerThread);
    });
}
