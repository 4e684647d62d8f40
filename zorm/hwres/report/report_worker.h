// The report's worker: writes the configuration manual, copies it into the user's own data
// folder, where a browser started by the user may read it, and hands the copy (or, without it,
// the report itself) to be opened. Runs on a thread of its own; what it needs from the
// user-interface thread is taken there beforehand.
#pragma once

#include "zorm/hwres/report/configuration_manual.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class FileCalls;
class ReportDialogLink;

inline constexpr const char* kReportFileName = "ZORMConfig.html";

// The report as it is to be shown: the path to open, the report's own path, and why the copy for
// the browser could not be made (empty when it was, or when there is no user folder).
struct ReportCopy {
    std::string path;
    std::string reportPath;
    std::string failure;
};

struct ReportWorkerJob {
    // The report's full path.
    std::string reportPath;
    // The user's data folder; empty when there is none.
    std::string userFolder;
    std::unique_ptr<ReportTables> tables;
    // The progress dialog, as the worker reaches it; may be null.
    ReportDialogLink* dialog = nullptr;
    // Set when the program ends: the manual stops between pages.
    const std::atomic<bool>* stop = nullptr;
    // Shows the finished report from the copy's path; called on the worker's thread.
    std::function<void(const ReportCopy& copy)> open;
    // The calls that change the report's file; the system's when null (tests give others).
    FileCalls* fileCalls = nullptr;
};

// Copies the report into `userFolder` (a separator added when it has none), replacing an older
// copy; the folder and those above it are made, private to the user, when missing. The path to
// open is the copy, or the report itself without a folder or when the copy failed.
ReportCopy CopyReportForBrowser(const std::string& reportPath, const std::string& userFolder);

// What the user is told once the report was handed to the browser (`opened` false when it could
// not be): nothing when its copy was made and opened; else why, with the report's own path, so
// that it can be opened by hand.
std::string ReportShowingProblem(const ReportCopy& copy, bool opened);

// Where the report could not be written and why (the reason left out when it is not known),
// said as the copy's failure is.
std::string ReportWriteFailureText(const std::string& reportPath, const std::string& reason);

// Writes the report; when it was written, copies and opens it; when it could not be written, the
// failure is logged (the dialog has been told). Answers 0.
int ConfigurationReportWorker(ReportWorkerJob job);
