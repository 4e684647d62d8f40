#include "zorm/hwres/zorm_report.h"

#include "zorm/hwres/configuration_report_dlg.h"
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/report_worker.h"
#include "zorm/hwres/report_runner.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/main_frame.h"

namespace {

void OpenConfigurationReport()
{
    auto job = std::make_unique<ReportWorkerJob>();
    job->reportPath = GetDataFolder(kReportsFolder) + kReportFileName;
    job->userFolder = GetLocalAppDataLowPath();
    // The document lives on this thread: its tables are copied here, for the worker.
    job->tables = TakeReportTables(ZormFrame::Doc());
    auto* dialog = new ConfigurationReportDlg(std::move(job), ProgramReportRunner(), GetDialogParent());
    dialog->RunModal();
    delete dialog;
}

}  // namespace

void RegisterReportCommands()
{
    SetCommandOpener(kCmdConfigurationReport, [] { OpenConfigurationReport(); });
}

void StopReports()
{
    ProgramReportRunner().Stop();
}
