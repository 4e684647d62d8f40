// The server kind of the caller-ID directory: the start, the poll thread that keeps the working
// table a copy of the server's directory, the backup file that the copy is mirrored to and that
// stands in for the server while it cannot be reached, and the status the console shows.
#include "console/callerid/caller_id_db.h"

#include "console/callerid/callerid_strings.h"
#include "console/services/console_services.h"
#include "console/shell/console_app.h"
#include "ibpp/caller_id_recordset.h"
#include "support/filex.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>

namespace {

// How far below the highest operation read a cycle reads the change log again: a change whose
// transaction was committed after later ones has an operation id below theirs.
constexpr std::int64_t kRereadWindow = 100;
// Cycles after one in which the counter moved or changes were applied in which the log is read
// again.
constexpr int kRereadCycles = 2;
// The third failed update in a row loses the connection.
constexpr int kFailuresBeforeLost = 2;

void ErrorBox(unsigned stringId, const std::string& argument)
{
    ConsoleServices::Shell().MessageBox(FormatWithText(CallerIdText(stringId), argument), {}, MBD_ICONERROR | MBD_OK);
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// As the file writer decides it: a file without write permission bits is read-only, for
// whoever runs the program.
bool MayWrite(const std::string& path)
{
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && (facts.st_mode & 0222) != 0 && file_is_writable_w(path.c_str());
}

}  // namespace

void CallerIDDB::StartServerMode()
{
    if (!FirebirdClientExists(m_programFolder))
        ErrorBox(callerid_strings::kNoClientLibrary, m_programFolder + "/libfbclient.so.2");
    if (!Exists(m_qel_backup_filename)) {
        if (!CreateEmptyCallerIDFile(m_qel_backup_filename)) {
            ErrorBox(callerid_strings::kNoBackupFile, m_qel_backup_filename);
            if (Exists(m_qel_backup_filename))
                SYSERR_PRINT(4, "Assertion failure: %s", "!wfile_exists(m_qel_backup_filename)");
        }
    } else {
        CheckBackupFileAtStart();
    }
    m_client = std::make_unique<QelDbmsClient>(m_programFolder, m_connection);
    m_outageLogged = false;
    m_stop = 0;
    m_pollThread = std::thread([this] { PollThread(); });
}

void CallerIDDB::CheckBackupFileAtStart()
{
    const std::optional<CallerIdRecordset> backup = ReadCallerIdRecordset(m_qel_backup_filename);
    if (!backup) {
        ErrorBox(callerid_strings::kBackupFileCorrupted, m_qel_backup_filename);
        return;
    }
    if (!MayWrite(m_qel_backup_filename)) {
        ErrorBox(callerid_strings::kReadOnlyFile, m_qel_backup_filename);
        return;
    }
    if (!WriteCallerIdRecordset(m_qel_backup_filename, backup->rows, CallerIdColumns::withRecordId))
        ErrorBox(callerid_strings::kCannotWriteFile, m_qel_backup_filename);
}

void CallerIDDB::StopPollThread()
{
    if (!m_pollThread.joinable())
        return;
    {
        const std::lock_guard lock(m_wakeLock);
        m_stop = 1;
    }
    m_wake.notify_all();
    // A server that no longer answers would hold the thread in its call for good.
    if (m_client)
        m_client->AbortConnection();
    m_pollThread.join();
}

void CallerIDDB::PollThread()
{
    m_pollThreadTid = static_cast<int>(::gettid());
    ::pthread_setname_np(::pthread_self(), "callerid-poll");
    while (!m_stop) {
        if (m_cycleHook)
            m_cycleHook(false);
        try {
            PollCycle();
        } catch (const std::exception& error) {
            SYSERR_PRINT(4, "Exception caught in the caller ID poll thread: %s", error.what());
        } catch (...) {
            SYSERR_PRINT(4, "Exception caught in the caller ID poll thread");
        }
        if (m_cycleHook)
            m_cycleHook(true);
        std::unique_lock lock(m_wakeLock);
        m_wake.wait_for(lock, m_pollPeriod, [this] { return m_stop != 0; });
    }
}

void CallerIDDB::PollCycle()
{
    if (!m_available) {
        ConnectAndLoad();
        return;
    }
    if (ApplyServerChanges()) {
        m_pollFailures = 0;
        return;
    }
    if (++m_pollFailures > kFailuresBeforeLost) {
        m_available = 0;
        m_backupInUse = 1;
        LogOutage("the connection was lost");
        ReportStatus(false, callerid_strings::kConnectionLost);
    }
}

void CallerIDDB::LogOutage(const std::string& reason)
{
    // Every later cycle of the same outage fails alike; the status bar tells the operator, and
    // the log keeps the one record that says when and why it began.
    if (m_outageLogged)
        return;
    m_outageLogged = true;
    m_outageSince = std::chrono::steady_clock::now();
    SYSERR_PRINT(3, "The caller-ID server [%s/%s] cannot be used (%s); it is tried again at every poll",
                 m_connection.Host.c_str(), m_connection.Port.c_str(), reason.c_str());
}

void CallerIDDB::ConnectAndLoad()
{
    bool loaded = false;
    std::string reason = "the directory could not be read from it or written to the backup file";
    try {
        m_client->Connect();
        loaded = !m_stop && LoadAllFromServer();
    } catch (const std::exception& error) {
        // Unreachable or refused: the cycle falls back below.
        reason = error.what();
    }
    if (loaded) {
        m_available = 1;
        m_backupInUse = 0;
        m_pollFailures = 0;
        if (std::exchange(m_outageLogged, false)) {
            const auto away = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                               m_outageSince);
            SYSERR_PRINT(3, "The caller-ID server [%s/%s] can be used again after %lld s.", m_connection.Host.c_str(),
                         m_connection.Port.c_str(), static_cast<long long>(away.count()));
        }
        ReportStatus(true, callerid_strings::kSynchronized);
        return;
    }
    if (!m_stop)
        LogOutage(reason);
    if (!m_available && !m_backupInUse && !m_stop)
        UseBackupFile();
}

int CallerIDDB::LoadAllFromServer()
{
    std::vector<CallerIDChange> records;
    if (!m_client || !m_client->ReadChanges(0, true, records))
        return 0;
    CallerIDTable table;
    std::int64_t highest = 0;
    for (const CallerIDChange& record : records) {
        AppendCallerIDRow(table, record.Record);
        highest = std::max(highest, record.LastOperationId);
    }
    const std::lock_guard lock(m_lock);
    // A backup file that is gone or read-only keeps the directory from being synchronised.
    if (!Exists(m_qel_backup_filename) ||
        !WriteCallerIdRecordset(m_qel_backup_filename, table.Rows(), CallerIdColumns::withRecordId))
        return 0;
    m_table = std::move(table);
    m_tableOpen = true;
    m_boundPath = m_qel_backup_filename;
    m_unsavedRemovals.clear();
    latestOpIdProcessedByClient = highest;
    m_previousOperationId = -1;
    m_rereadCycles = 0;
    return 1;
}

int CallerIDDB::ApplyServerChanges()
{
    std::int64_t operationId = 0;
    if (!m_client || !m_client->GetOperationId(operationId))
        return 0;
    const std::int64_t latest = latestOpIdProcessedByClient;
    if (latest > operationId) {
        SYSERR_PRINT(4, "Assertion failure: %s", "latestOpIdProcessedByClient <= operationId");
        return 1;
    }
    // The log is read when the counter moved, and again in the cycles after one in which it moved
    // or that applied changes: a change takes its operation id inside its transaction, so the
    // counter moves before the change is committed and a cycle between the two finds nothing of
    // it; and a transaction committed late carries an operation id below those already read.
    const bool moved = operationId != m_previousOperationId;
    m_previousOperationId = operationId;
    if (!moved && m_rereadCycles == 0)
        return 1;
    if (moved)
        m_rereadCycles = kRereadCycles;
    else
        --m_rereadCycles;
    std::vector<CallerIDChange> changes;
    if (!m_client->ReadChanges(std::max<std::int64_t>(0, latest - kRereadWindow), false, changes)) {
        m_previousOperationId = -1;
        return 0;
    }

    const std::lock_guard lock(m_lock);
    std::int64_t highest = latest;
    for (const CallerIDChange& change : changes) {
        highest = std::max(highest, change.LastOperationId);
        std::size_t position = 0;
        const bool found = FindRowByRecordId(m_table, change.Record, position) && m_table.Move(position);
        switch (change.LastOperationType) {
        case 0:
            if (!found)
                AppendCallerIDRow(m_table, change.Record);
            break;
        case 1:
            if (found)
                WriteCallerIDRow(m_table, change.Record);
            else
                AppendCallerIDRow(m_table, change.Record);
            break;
        case 2:
            if (found)
                m_table.DeleteCurrent();
            break;
        default:
            SYSERR_PRINT_VALUE(4, change.LastOperationType, "Invalid operation");
            break;
        }
    }
    if (!WriteCallerIdRecordset(m_qel_backup_filename, m_table.Rows(), CallerIdColumns::withRecordId)) {
        // Read again next cycle: what was applied stays, and applies again without harm.
        m_previousOperationId = -1;
        return 0;
    }
    if (highest > latest)
        m_rereadCycles = kRereadCycles;
    latestOpIdProcessedByClient = highest;
    return 1;
}

int CallerIDDB::UseBackupFile()
{
    int result = 0;
    unsigned text = callerid_strings::kBackupFileMissing;
    // The status goes out after the lock is released: whoever shows it may look the table up.
    if (const std::lock_guard lock(m_lock); Exists(m_qel_backup_filename)) {
        std::optional<CallerIdRecordset> backup = ReadCallerIdRecordset(m_qel_backup_filename);
        m_table.Clear();
        m_unsavedRemovals.clear();
        if (backup) {
            for (const CallerIDRecord& row : backup->rows)
                AppendCallerIDRow(m_table, row);
            m_tableOpen = true;
            m_boundPath = m_qel_backup_filename;
            m_backupInUse = 1;
            text = callerid_strings::kBackupFileUsed;
            result = 1;
        } else {
            m_tableOpen = false;
            m_boundPath.clear();
            text = callerid_strings::kBackupFileUnreadable;
        }
    }
    ReportStatus(false, text, m_qel_backup_filename);
    return result;
}

void CallerIDDB::ReportStatus(bool connected, unsigned stringId, const std::string& path)
{
    const std::string text = path.empty() ? CallerIdText(stringId) : FormatWithText(CallerIdText(stringId), path);
    if (m_statusSink)
        m_statusSink(connected, text);
    else if (CConsoleApp* application = CConsoleApp::Instance())
        application->SetCallerIDStatus(connected, text);
}
