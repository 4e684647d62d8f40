// The backup and the restore of the caller-ID records, each run by a worker thread behind the
// progress dialog, and the process-wide record of the one operation that runs at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

class statusdlg;

// What the export hands its worker and what the worker leaves: written before the worker starts
// and read after it ended.
struct QelSetupOperation {
    std::string serviceName;
    std::string caption;
    std::string backupFile;
    // 1 when the operation did all its work.
    std::atomic<int> result{0};
    statusdlg* dialog = nullptr;
};

QelSetupOperation& CurrentSetupOperation();

void BackupWorkerThread();
void RestoreWorkerThread();

// The workers' pauses (1000 ms each), which let the user read a status line. A test may put
// its own clock in their place; an empty function puts the real one back.
void SetSetupPause(std::function<void(std::chrono::milliseconds)> pause);

// The restore's update of an older record: texts without white space at both ends, a DTMF ID's
// "E"/"e" and "F"/"f" as "*" and "#", and the upper-case Pelmo type names of older releases.
void UpdateRestoredRecord(std::string& alias, std::string& type, std::string& id);
