// The statistics windows reached as a user reaches them: the program's main frame linked to the
// central processor played over a pseudo-terminal standing for COM1, the system database
// downloaded, the program's diagnostics commands and views; the period is picked in the period
// definition view and an incoming phone calls dialog reads the day files of the Statistics folder.
#include "upload_dialog_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/buffer.h"
#include "zorm/diagnostics/core/system_statistics.h"
#include "zorm/diagnostics/core/testing/local_time.h"
#include "zorm/diagnostics/stat_per_def_view.h"
#include "zorm/diagnostics/statistics_dlg.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/comm_status_dlg.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/view_registry.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace statistics_windows_in_program_test {

namespace {

constexpr auto At = LocalTimeAt;

std::vector<std::uint8_t> ConsoleImage()
{
    Dbase dbase = DbaseOfConsoles({{0, "Csl1"}});
    Buffer buffer;
    buffer.SetDbSchema(9);
    buffer.StoreDbase(dbase);
    return buffer.Image();
}

class StatisticsWindowsInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::tzset();
        ResetTransferGlobals();
        sZORMSettings = ZORMSettings{};
        g_pConfigParser = &parser;
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.MapCom1());
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        RegisterDiagnosticsCommands();
        RegisterDiagnosticsViews();
    }
    void TearDown() override
    {
        CloseAllMessageBoxes();
        for (const StatsDialogSpec& spec : StatsDialogSpecs())
            SetCommandOpener(spec.command, {});
        SetCommandOpener(kCmdSoftwareUpload, {});
        RegisterView("FViewStatPerDef", {});
        doc.reset();
        g_pConfigParser = nullptr;
        ResetTransferGlobals();
        LineStatsArray_G.clear();
        ChannelStatsArray_G.clear();
        DispatcherStatsArray_G.clear();
    }

    // The day file of a day of March 2025 as the program's hourly writer leaves it with these
    // lines; the live tables are left as they were.
    void WriteDay(int day, const std::vector<LineStats>& lines)
    {
        SystemStatistics* statistics = diagnostics.tools.Statistics();
        ASSERT_NE(statistics, nullptr);
        const std::vector<LineStats> live = LineStatsArray_G;
        LineStatsArray_G = lines;
        const std::time_t now = At(2025, 3, day, 13, 0);
        statistics->CreateDayFile(now);
        EXPECT_TRUE(statistics->UpdateDayFile(now));
        LineStatsArray_G = live;
    }

    test_util::ScopedEnv zone{"TZ", std::string("UTC")};
    ScratchDataFolders folders{"zorm-stats-windows-program"};
    test_util::FixedCalendar calendar{At(2025, 3, 10, 9, 30)};
    ZORMSettingsParser parser{GetDataFolder(kConfigFolder) + "ZORMSettings.INI",
                              GetDataFolder(kStatisticsFolder) + "ZORMStats.INI"};
    ZurPeer peer;
    InstalledDiagnostics diagnostics;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

TEST_F(StatisticsWindowsInProgram, ThePeriodIsPickedAndTheIncomingPhoneCallsDialogReadsItsDayFiles)
{
    peer.ServeImage(ConsoleImage());
    ASSERT_TRUE(BringLinkUp(peer, frame, *doc));
    // The link status box closed by its OK button synchronises the system database.
    auto* linkStatus = frame.findChild<CommStatusDlg*>();
    ASSERT_NE(linkStatus, nullptr);
    QTest::mouseClick(FindControl<QPushButton>(*linkStatus, IDOK), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return doc->IsSysDbaseLoaded(); }));
    ZormFrame::State().m_pConsoleTime = At(2025, 3, 10, 9, 30);

    LineStats lobby;
    lobby.m_strName = "Lobby           ";
    lobby.m_dwAnsweredCalls = 3;
    lobby.m_dwIncCallsTime = 240;
    lobby.m_wLongestIncCall = 120;
    WriteDay(1, {lobby});
    lobby.m_dwAnsweredCalls = 1;
    lobby.m_dwIncCallsTime = 60;
    lobby.m_wLongestIncCall = 60;
    WriteDay(2, {lobby});

    // Tools > Statistics > Period Definition: the first two days of March.
    frame.RunCommand(kCmdPeriodDefinition);
    auto* view = frame.findChild<FViewStatPerDef*>();
    ASSERT_NE(view, nullptr);
    FindControl<QDateEdit>(*view, FViewStatPerDef::IDC_END_DATE)->setDate(QDate(2025, 3, 2));
    FindControl<QDateEdit>(*view, FViewStatPerDef::IDC_START_DATE)->setDate(QDate(2025, 3, 1));
    QApplication::processEvents();
    const QPointer<CChildFrame> periodWindow = qobject_cast<CChildFrame*>(view->parentWidget());
    ASSERT_TRUE(periodWindow);
    SaveScreenshot(frame, "statistics-period-definition-in-program");
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return periodWindow.isNull();
    }));
    EXPECT_EQ(sZORMSettings.startingPeriod, At(2025, 3, 1, 0, 0));
    EXPECT_EQ(sZORMSettings.endingPeriod, At(2025, 3, 2, 0, 0));

    // Tools > Statistics > Incoming Phone Calls, Start, and Done once the rows are in.
    QString caption;
    bool registered = false;
    std::vector<QString> row;
    int rows = 0;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<StatisticsDlg*>(GetZormDialog(ZormDialog::Statistics));
        ASSERT_NE(dialog, nullptr);
        // Only a stalled run meets this end: each of the script's waits has the tests' own limit.
        QTimer::singleShot(5 * test_util::kEventuallyLimit, dialog, [dialog] { dialog->done(-99); });
        registered = true;
        caption = dialog->windowTitle();
        QPushButton* done = FindControl<QPushButton>(*dialog, IDOK);
        QTest::mouseClick(FindControl<QPushButton>(*dialog, StatisticsDlg::IDC_START), Qt::LeftButton);
        PumpUntil([&] { return done->isEnabled(); });
        auto& grid = *FindControl<ExCMSFlexGrid>(*dialog, StatisticsDlg::IDC_GRID);
        rows = grid.Rows();
        for (int col = 0; col < grid.Cols(); ++col)
            row.push_back(grid.TextMatrix(1, col));
        SaveScreenshot(*dialog, "statistics-incoming-phone-calls-in-program");
        QTest::mouseClick(done, Qt::LeftButton);
    });
    frame.RunCommand(kCmdIncomingPhoneCalls);

    EXPECT_TRUE(registered);
    EXPECT_EQ(GetZormDialog(ZormDialog::Statistics), nullptr);
    EXPECT_EQ(caption, "Statistics - Incoming Phone Calls");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(row, (std::vector<QString>{"Lobby           ", "4", "300", "75", "120"}));
}

}  // namespace

}  // namespace statistics_windows_in_program_test
