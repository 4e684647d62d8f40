// The configuration database manager program.
#include "support/widgets/end_signals.h"
#include "zorm/diagnostics/zorm_diagnostics.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/hwres/zorm_report.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/zorm_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Asked to end from outside, the program ends without its questions; a box of a start-up
    // that cannot go on ends by its answer.
    EndSignalWatcher endSignals(EndZormAtRequest, IsZormClosingByItself);
    InitDataFolders();
    ZormDiagnostics diagnostics;
    SetDiagnosticsServices(&diagnostics);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    CZORMWinApp app(arguments);
    // The configuration commands open the editors from the first window on, the diagnostics
    // commands their windows, the report command its dialog; the central processor's answers
    // reach those windows.
    RegisterEditorViews();
    RegisterDiagnosticsViews();
    RegisterDiagnosticsCommands();
    RegisterReportCommands();
    // The document's hardware resource tree, built from each application database it gets.
    SetResourceModelFactory(ResourceManagement::SystemResourcesFactory());
    if (!app.InitInstance())
        return 1;
    // Asked to end while it started, the program goes no further.
    const int result = app.MainFrame()->IsEndingWithoutQuestions() ? 0 : application.exec();
    // A report still being written stops between pages.
    StopReports();
    return result;
}
