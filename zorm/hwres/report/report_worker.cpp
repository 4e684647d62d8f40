#include "zorm/hwres/report/report_worker.h"

#include "support/pathmanagement.h"
#include "support/syserrx.h"
#include "zorm/hwres/report/configuration_manual.h"

#include <filesystem>
#include <system_error>

namespace {

// The folders of the user's data made here are the user's alone.
constexpr unsigned kUserFolderMode = 0700;

// "It could not be <done> to <path> (<reason>).", the reason left out when it is not known.
std::string FailureSentence(const char* done, const std::string& path, const std::string& reason)
{
    std::string text = std::string("It could not be ") + done + " to " + path;
    if (!reason.empty())
        text += " (" + reason + ")";
    return text + ".";
}

}  // namespace

ReportCopy CopyReportForBrowser(const std::string& reportPath, const std::string& userFolder)
{
    ReportCopy result{reportPath, reportPath, {}};
    if (userFolder.empty())
        return result;
    std::string copy = userFolder;
    if (copy.back() != '/')
        copy += '/';
    copy += kReportFileName;
    std::error_code error;
    // A user who never ran a desktop program may have no data folder yet.
    create_folders(userFolder, kUserFolderMode, error);
    if (!error)
        std::filesystem::copy_file(reportPath, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        // An older copy is not shown in place of this report.
        SYSERR_PRINT(3, "Could not copy the report to %s: %s", copy.c_str(), error.message().c_str());
        result.failure = FailureSentence("copied", copy, error.message());
        return result;
    }
    result.path = copy;
    return result;
}

std::string ReportShowingProblem(const ReportCopy& copy, bool opened)
{
    if (opened && copy.failure.empty())
        return {};
    std::string text = opened ? "The browser may not be able to show the configuration report."
                              : "The configuration report could not be opened in the browser.";
    if (!copy.failure.empty())
        text += "\n" + copy.failure;
    return text + "\nThe report is at:\n" + copy.reportPath;
}

std::string ReportWriteFailureText(const std::string& reportPath, const std::string& reason)
{
    return FailureSentence("written", reportPath, reason);
}

int ConfigurationReportWorker(ReportWorkerJob job)
{
    bool written = false;
    {
        ConfigurationManual manual(job.reportPath, job.dialog, std::move(job.tables));
        manual.SetStopFlag(job.stop);
        if (job.fileCalls)
            manual.SetFileCalls(*job.fileCalls);
        written = manual.Generate();
        // The dialog has told the user (the end of the generation said so); the log keeps it.
        if (manual.WriteFailed())
            SYSERR_PRINT(4, "The configuration report [%s] could not be written; the previous report stays.",
                         job.reportPath.c_str());
    }
    if (!written || (job.stop && job.stop->load()))
        return 0;
    const ReportCopy copy = CopyReportForBrowser(job.reportPath, job.userFolder);
    if (job.open)
        job.open(copy);
    return 0;
}
