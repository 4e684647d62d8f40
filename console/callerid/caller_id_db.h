// The caller-ID directory: turns the ID a caller sends, of a type and on a channel, into the
// alias the operator sees, and keeps the entries the operator lists, adds, changes and removes.
//
// Two kinds exist. The local kind loads a caller-ID file once at start-up into its working
// table and writes the file back after every change; a file of an older release is upgraded
// (its DTMF IDs and type texts put in today's form, the file written again). The server kind
// keeps a copy of the shared caller-ID database as its working table, kept up to date by a poll
// thread and mirrored to a backup file, and sends changes to the server through its client. It
// is available while connected and synchronised; when the server cannot be reached its lookups
// answer from the backup file or the last copy (caller_id_server.cpp).
//
// Memory and file agree after a failure: a change whose file write fails is undone in the
// table, and a failed Save puts back the entries removed since the file was last written.
//
// One lock guards the working table, its file and the counters; the available flags are read
// without it. Everything here runs on the user-interface thread unless said otherwise.
#pragma once

#include "console/callerid/caller_id_table.h"
#include "ibpp/caller_id_record.h"
#include "ibpp/qel_dbms_client.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The SELECT of a server search, with a question mark for each value and the values in order.
class CallerIdCheckReport;

struct CallerIdSearchSql {
    std::string text;
    std::vector<QelSqlValue> values;
};

class CallerIDDB {
public:
    static constexpr int Local_DBType = 1;
    static constexpr int Server_DBType = 2;

    // How often the server kind's poll thread looks for other consoles' changes.
    static constexpr std::chrono::milliseconds kPollPeriod{8000};

    // Takes over the console settings (kind, file, server and login); no table yet. Does not
    // set pCallerIDDB_G.
    explicit CallerIDDB(std::chrono::milliseconds pollPeriod = kPollPeriod);
    // Ends the poll thread (the server call in progress is aborted, a connect in progress ends
    // within its time-out) and clears pCallerIDDB_G when it names this directory.
    ~CallerIDDB();
    CallerIDDB(const CallerIDDB&) = delete;
    CallerIDDB& operator=(const CallerIDDB&) = delete;

    // The local kind loads its file, telling the user what keeps it unavailable; the server kind
    // starts its poll thread (StartServerMode).
    void Open();
    // The working table may be used for changes (and, with the backup flag, for lookups).
    int IsAvailable() const { return m_available; }
    bool IsLocal() const { return m_caller_id_db_type == Local_DBType; }
    // The local file's full path.
    const std::string& LocalPath() const { return m_localPath; }

    // Looks up the entry of the query's ID and Type (any letter case) on its channel or on any;
    // 1 and the query overwritten with the entry. 0 for an incomplete query (empty Type or ID,
    // no channel) or no entry; without a usable table the query's alias becomes "Unknown".
    int FindAlias(CallerIDRecord& query);

    // Each change answers 1 when made, 0 otherwise. An Alias or Type over 16 or an ID over 25
    // characters is refused. In the local kind the file is written; Delete writes it only when
    // `save` is set, leaving the write to a later Save.
    int Add(CallerIDRecord& record);
    int Update(const CallerIDRecord& oldRecord, const CallerIDRecord& newRecord);
    int Delete(const CallerIDRecord& record, bool& save);
    // Writes the working table to its file; a failure is logged and gives 0.
    int Save();
    // Writes the working table to the file at the path; success makes the directory available,
    // failure is told to the user.
    int SaveAs(const std::string& path);
    // The next local RecordId: 1, 2, 3, ... in load and add order.
    std::int64_t NextLocalRecordId();

    // Searches (the caller-ID dialog's list, the keypads, the RAC dialog, manual paging).
    //
    // The whole directory (no filter), or the entries whose texts contain each of the filter's
    // non-empty texts (any letter case) and whose channel equals the filter's unless that is
    // kNoChannel. The local kind scans the working table, sorted by channel, type and ID (and
    // leaves the filter's texts in lower case); the server kind asks the server. False when the
    // search failed or the filter gives no condition; `found` then holds what was found so far.
    bool Search(CallerIDRecord* filter, std::vector<CallerIDRecord>& found);
    // Appends the working table's entries that match the filter, as Search matches them, the ID
    // also at its start with `idPrefix`; 1 when one was appended. An empty filter finds nothing.
    int FindRecords(CallerIDRecord filter, std::vector<CallerIDRecord>& found, bool idPrefix);
    // Checks every entry and reports the errors and conflicts (caller_id_check.h). The local kind
    // checks its working table, under the lock throughout, and leaves it sorted by type, ID and
    // channel; the server kind loads everything from the server first and checks a copy read
    // from the backup file, telling the user when it cannot make one. 1 when the report was
    // written; 0 when the directory is not available or no copy could be made.
    int CheckDatabase(CallerIdCheckReport& report);
    // Where the server kind reports the state of its connection: the connected flag and a text,
    // from the poll thread. Without a sink the program's application shows it. Set before Open.
    using StatusSink = std::function<void(bool connected, const std::string& text)>;
    void SetStatusSink(StatusSink sink) { m_statusSink = std::move(sink); }
    // Called by the poll thread as each cycle begins and ends (false, true). Set before Open.
    using CycleHook = std::function<void(bool ended)>;
    void SetCycleHook(CycleHook hook) { m_cycleHook = std::move(hook); }
    // The server kind's lookups answer from the backup file or the last copy.
    int IsBackupInUse() const { return m_backupInUse; }
    // Consecutive poll cycles whose update failed.
    int PollFailureCount() const { return m_pollFailures; }
    // The kernel's id of the poll thread once it runs; 0 before.
    int PollThreadTid() const { return m_pollThreadTid; }
    // The backup file of the server kind.
    const std::string& BackupPath() const { return m_qel_backup_filename; }

    // The server search of the filter (none: the whole directory).
    CallerIdSearchSql BuildSearchSql(const CallerIDRecord* filter);
    // The text made literal in a LIKE pattern whose escape character is "/".
    std::string EscapeLikePattern(const std::string& text);

private:
    void LoadSettings();
    // The server kind (caller_id_server.cpp).
    void StartServerMode();
    void CheckBackupFileAtStart();
    void PollThread();
    void PollCycle();
    void ConnectAndLoad();
    int LoadAllFromServer();
    int ApplyServerChanges();
    int UseBackupFile();
    void StopPollThread();
    void ReportStatus(bool connected, unsigned stringId, const std::string& path = {});
    // One record for each outage of the server: its first failure since the start or since the
    // last good connection.
    void LogOutage(const std::string& reason);
    void OpenLocal();
    // Loads the file into the working table; `upgraded` when it was an older file. False when it
    // cannot be read.
    bool LoadLocalFile(bool& upgraded);
    void UpgradeLocalFile();
    // Writes the table to the file it is bound to, under the lock. A good write forgets the
    // entries removed since the last one.
    bool WriteBoundFile();
    // Puts back the entries removed since the file was last written.
    void RestoreUnsavedRemovals();
    bool Refused(const CallerIDRecord& record) const;
    bool SearchLocal(CallerIDRecord* filter, std::vector<CallerIDRecord>& found);

    int m_caller_id_db_type = 0;
    std::atomic<int> m_available{0};
    std::atomic<int> m_backupInUse{0};
    std::mutex m_lock;
    CallerIDTable m_table;
    // The working table holds a directory's entries (a load succeeded).
    bool m_tableOpen = false;
    // The file the working table belongs to; empty while there is no table.
    std::string m_boundPath;
    std::int64_t m_nextLocalRecordId = 0;
    // Entries removed from the table but still in its file, with where they were.
    struct Removal {
        std::size_t position;
        CallerIDRecord record;
    };
    std::vector<Removal> m_unsavedRemovals;

    std::string m_programFolder;
    QelDbmsConnectionSettings m_connection;
    std::unique_ptr<QelDbmsClient> m_client;
    std::string m_localFolder;
    std::string m_localFileName;
    std::string m_localPath;
    std::string m_qel_backup_filename;

    // The server kind's poll thread and what it keeps between cycles.
    std::chrono::milliseconds m_pollPeriod;
    std::thread m_pollThread;
    std::atomic<int> m_pollThreadTid{0};
    std::atomic<int> m_stop{0};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::atomic<int> m_pollFailures{0};
    // The highest LastOperationId read from the server's change log; written by the poll thread.
    std::atomic<std::int64_t> latestOpIdProcessedByClient{0};
    // The operation counter as the previous cycle read it; -1 after a full load.
    std::int64_t m_previousOperationId = -1;
    // Cycles still to read the change log again below latestOpIdProcessedByClient, for changes
    // whose transactions were committed after later ones.
    int m_rereadCycles = 0;
    // The present outage is in the error log; the poll thread alone reads and writes it.
    bool m_outageLogged = false;
    // When the logged outage began, for the record of its end.
    std::chrono::steady_clock::time_point m_outageSince;
    StatusSink m_statusSink;
    CycleHook m_cycleHook;
};

// The directory of the program; null when the console has none.
extern CallerIDDB* pCallerIDDB_G;
