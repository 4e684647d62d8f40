// The configuration database manager program.
#include "support/syserrx.h"
#include "support/widgets/end_signals.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/main_frame.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    LoadZormStrings();
    InitDataFolders();
    ZORMSettingsParser settings(GetDataFolder(kConfigFolder) + "ZORMSettings.INI",
                                GetDataFolder(kStatisticsFolder) + "ZORMStats.INI");
    g_pConfigParser = &settings;
    if (!settings.read_settings_in(sZORMSettings))
        SYSERR_PRINT(4, "Assertion failure: %s", "g_pConfigParser->read_settings_in(sZORMSettings)");

    int code = 0;
    {
        CMainFrame frame;
        // Asked to end by the system, the program ends without its questions.
        EndSignalWatcher endSignals([&frame] { frame.EndWithoutQuestions(); });
        CZORMWinDoc doc;
        doc.OnNewDocument();
        frame.RefreshTitleAndMenus();
        frame.show();
        // The link opens once the frame is on the screen.
        QTimer::singleShot(0, &frame, [&frame] { frame.ConnectLink(); });
        code = application.exec();
    }
    g_pConfigParser = nullptr;
    return code;
}
