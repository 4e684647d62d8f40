#include "zorm/hwres/report/report_worker.h"

#include "support/syserrx.h"
#include "zorm/hwres/report/configuration_manual.h"

#include <filesystem>
#include <system_error>

std::string CopyReportForBrowser(const std::string& reportPath, const std::string& userFolder)
{
    if (userFolder.empty())
        return reportPath;
    std::string copy = userFolder;
    if (copy.back() != '/')
        copy += '/';
    copy += kReportFileName;
    std::error_code error;
    std::filesystem::copy_file(reportPath, copy, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        // An older copy is not shown in place of this report.
        SYSERR_PRINT(3, "Could not copy the report to %s: %s", copy.c_str(), error.message().c_str());
        return reportPath;
    }
    return copy;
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
    const std::string path = CopyReportForBrowser(job.reportPath, job.userFolder);
    if (job.open)
        job.open(path);
    return 0;
}
