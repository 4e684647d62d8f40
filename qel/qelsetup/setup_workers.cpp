/*
 * Backs up or restores the caller-ID records on a worker thread and shows its progress in the
 * dialog. RunWorker takes the operation from CurrentSetupOperation, clears its result, runs Backup
 * or Restore and then lets the dialog close, whatever happened. Both begin with Connect, which
 * tests the connection and opens the client that the rest of the work uses. The operation's texts,
 * file and dialog must be set before a worker starts, because the dialog pointer is used without a
 * check. A return before the work is done leaves the result at 0.
 */
#include "qel/qelsetup/setup_workers.h"

#include "ibpp/caller_id_recordset.h"
#include "ibpp/qel_dbms_client.h"
#include "qel/common/qel_server_discovery.h"
#include "qel/common/qel_tool_credentials.h"
#include "qel/qelsetup/connection_test.h"
#include "qel/qelsetup/qelsetup_strings.h"
#include "qel/qelsetup/setup_box.h"
#include "qel/qelsetup/statusdlg.h"
#include "support/syserrx.h"

#include <memory>
#include <mutex>
#include <thread>

using namespace qelsetup_strings;

namespace {

constexpr std::chrono::milliseconds kReadingPause{1000};

// The lock and the function it guards are built at their first use, so the order in which other
// files' statics are set up doesn't matter.
std::mutex& PauseLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void(std::chrono::milliseconds)>& PauseFunction()
{
    static std::function<void(std::chrono::milliseconds)> pause;
    return pause;
}

void Pause()
{
    std::function<void(std::chrono::milliseconds)> pause;
    {
        // The function is copied under the lock and called outside it, so SetSetupPause needn't
        // wait for a pause to end.
        std::lock_guard lock(PauseLock());
        pause = PauseFunction();
    }
    if (pause)
        pause(kReadingPause);
    else
        std::this_thread::sleep_for(kReadingPause);
}

void ErrorBox(const QelSetupOperation& operation, const std::string& text)
{
    // The worker goes on only after the user closed the box, so it can't let the dialog close
    // while its box is still open.
    ShowSetupBox(operation.dialog, text, operation.caption, QMessageBox::Critical, QMessageBox::Ok);
}

// The client of the step after the connection test, connected; null (logged) when the
// connection that the test just made cannot be made again.
std::unique_ptr<QelDbmsClient> ConnectedClient()
{
    // Read after the connection test, not before it, so that a port the user corrected between two
    // attempts is the one used.
    const std::string port = ReadRemoteServicePort();
    auto client = std::make_unique<QelDbmsClient>(GetDbmsClientFolder(), LocalServerSettings(port));
    try {
        client->Connect();
        return client;
    } catch (const std::exception& error) {
        SYSERR_PRINT(4, "Connecting to the caller-ID server at port %s again failed: %s", port.c_str(), error.what());
    } catch (...) {
        SYSERR_PRINT(4, "Connecting to the caller-ID server at port %s again failed", port.c_str());
    }
    return nullptr;
}

// The start that both workers share: the dialog's title and first status line, a pause, the
// connection test and the connection. Null when the test or the connection failed.
std::unique_ptr<QelDbmsClient> Connect(const QelSetupOperation& operation, unsigned titleId, CancelSuffix suffix)
{
    operation.dialog->SetTitle(QelSetupText(titleId));
    operation.dialog->SetText(QelSetupText(kConnecting));
    Pause();
    if (!TestDbmsConnection(operation.serviceName, operation.caption, operation.dialog, suffix))
        return nullptr;
    // A failure at this point shows no box: the log has the reason and the operation ends with
    // result 0.
    return ConnectedClient();
}

void Backup(QelSetupOperation& operation)
{
    statusdlg& dialog = *operation.dialog;
    std::unique_ptr<QelDbmsClient> client = Connect(operation, kBackupTitle, CancelSuffix::backup);
    if (!client)
        return;
    dialog.SetText(QelSetupText(kRetrieving));
    dialog.ShowBar();
    Pause();
    std::vector<CallerIDChange> changes;
    if (!client->ReadChanges(0, true, changes)) {
        ErrorBox(operation, QelSetupText(kBackupReadFailed));
        return;
    }
    std::vector<CallerIDRecord> rows;
    try {
        // Inside the try, so that running out of memory here also gives the user the box about the
        // failed build and not just RunWorker's log line.
        rows.reserve(changes.size());
        // Without records the bar is set to 1 of 1 and looks full; a range of 0 to 0 would make Qt
        // show a busy indicator instead.
        if (changes.empty()) {
            dialog.SetRange(1);
            dialog.SetPos(1);
        } else {
            dialog.SetRange(static_cast<int>(changes.size()));
            dialog.SetStep(1);
            for (const CallerIDChange& change : changes) {
                rows.push_back(change.Record);
                dialog.StepIt();
            }
        }
    } catch (const std::exception& error) {
        SYSERR_PRINT(4, "Building the caller ID backup failed: %s", error.what());
        ErrorBox(operation, QelSetupText(kBackupBuildFailed));
        return;
    }
    dialog.SetText(QelSetupText(kSaving));
    // The result becomes 1 only once the file is written. The record ids stay out of the file;
    // Restore sets them to 0 before it inserts.
    if (WriteCallerIdRecordset(operation.backupFile, rows, CallerIdColumns::withoutRecordId))
        operation.result = 1;
    else
        ErrorBox(operation, QelSetupMessage(kBackupSaveFailed, {operation.backupFile}));
    Pause();
}

void Restore(QelSetupOperation& operation)
{
    statusdlg& dialog = *operation.dialog;
    std::unique_ptr<QelDbmsClient> client = Connect(operation, kRestoreTitle, CancelSuffix::restore);
    if (!client)
        return;
    dialog.SetText(QelSetupText(kReadingSource));
    Pause();
    CallerIdRecordset recordset;
    // A file that is no recordset ends the restore before anything is written. A bad row doesn't:
    // the rows read before it are inserted first and the damage is reported afterwards.
    const CallerIdRowsRead read = ReadCallerIdRows(operation.backupFile, recordset);
    if (read == CallerIdRowsRead::notRecordset) {
        ErrorBox(operation, QelSetupMessage(kRestoreFileUnreadable, {operation.backupFile}));
        return;
    }
    // Set ahead of the work and taken back by a refused record, a bad row or, in RunWorker, an
    // exception.
    operation.result = 1;
    dialog.SetText(QelSetupText(kWritingRecords));
    dialog.ShowBar();
    dialog.SetRange(static_cast<int>(recordset.rows.size()));
    dialog.SetStep(1);
    bool inserted = true;
    for (CallerIDRecord& record : recordset.rows) {
        UpdateRestoredRecord(record.alias, record.type, record.id);
        // No record id from the file may reach the insertion.
        record.recordId = 0;
        if (!client->InsertCallerID(record)) {
            // The records before it stay in the server; the installer learns it from the result.
            operation.result = 0;
            inserted = false;
            break;
        }
        dialog.StepIt();
    }
    // A bad row gets its box only if the rows before it all went in. With two good rows and a bad
    // third, two records are inserted, then the box comes up and the result is 0.
    if (inserted && read == CallerIdRowsRead::badRow) {
        operation.result = 0;
        ErrorBox(operation, QelSetupMessage(kRestoreIncomplete, {operation.backupFile}));
        return;
    }
    dialog.SetRange(1);
    dialog.SetPos(1);
    Pause();
}

// Runs the work of a worker and ends, on every path, by letting the dialog close.
void RunWorker(void (*work)(QelSetupOperation&))
{
    QelSetupOperation& operation = CurrentSetupOperation();
    // There is one operation for the whole process, so it may still hold the result of an earlier
    // run.
    operation.result = 0;
    try {
        work(operation);
    } catch (const std::exception& error) {
        // Restore may have set the result to 1 before it threw.
        operation.result = 0;
        SYSERR_PRINT(4, "The caller ID backup or restore failed: %s", error.what());
    } catch (...) {
        operation.result = 0;
        SYSERR_PRINT(4, "The caller ID backup or restore failed");
    }
    // The catches above matter for this call: an exception leaving the thread would end the
    // process, and without the call the dialog would stay open. The dialog may be gone afterwards,
    // so nothing may use it after this.
    operation.dialog->AllowClose();
}

// Text of white space alone gives an empty string. In "  Gate 7 " the first kept character is at 2
// and the last at 7, so 7 - 2 + 1 = 6 characters remain.
std::string Trimmed(const std::string& text)
{
    constexpr const char* kWhiteSpace = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace

QelSetupOperation& CurrentSetupOperation()
{
    static QelSetupOperation operation;
    return operation;
}

void BackupWorkerThread()
{
    RunWorker(Backup);
}

void RestoreWorkerThread()
{
    RunWorker(Restore);
}

void SetSetupPause(std::function<void(std::chrono::milliseconds)> pause)
{
    std::lock_guard lock(PauseLock());
    PauseFunction() = std::move(pause);
}

// Trimming comes first because the types are compared exactly: " PELMO Status" would match nothing
// with its space. Case counts too, so "dtmf" leaves its ID alone, while "DTMF" turns "12E4F" into
// "12*4#".
void UpdateRestoredRecord(std::string& alias, std::string& type, std::string& id)
{
    alias = Trimmed(alias);
    type = Trimmed(type);
    id = Trimmed(id);
    if (type == "DTMF") {
        for (char& c : id) {
            if (c == 'E' || c == 'e')
                c = '*';
            else if (c == 'F' || c == 'f')
                c = '#';
        }
    } else if (type == "PELMO Unit") {
        type = "Pelmo Unit";
    } else if (type == "PELMO Status") {
        type = "Pelmo Status";
    } else if (type == "PELMO Message") {
        type = "Pelmo Message";
    }
}
