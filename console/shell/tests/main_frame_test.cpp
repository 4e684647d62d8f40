// The main frame's own messages: boxes posted to it, the upgrade prompt, the end of the desktop
// session and the role decided again at each login.
#include "shell_fixture.h"

#include "console/code/console_settings.h"
#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/messages/pc_clock.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/frame_services.h"
#include "console/shell/login_dialog.h"
#include "console/shell/logout_dialog.h"
#include "console/shell/open_file_dialog.h"
#include "console/shell/main_frame.h"
#include "console/shell/multiple_page_view.h"
#include "console/shell/pane_layout_file.h"
#include "console/shell/pane_tab_icons.h"
#include "testing/widgets/screenshot.h"
#include "testing/widgets/event_count.h"
#include "console/shell/shell_strings.h"
#include "console/shell/console_app.h"
#include "console/shell/console_status_bar.h"
#include "console/shell/dock_page.h"
#include "console/shell/docking_pane_manager.h"
#include "testing/log_capture.h"
#include "console/shell/page_object.h"
#include "console/shell/resource_page.h"
#include "console/shell/size_info.h"
#include "support/stdiofileex.h"
#include "testing/scratch_folder.h"

#include <QLabel>
#include "console/resources/channel_object_dbase.h"
#include "support/widgets/programdialogs.h"
#include "console/document/testing/fake_pages.h"
#include "console/testing/recording_services.h"
#include "support/message_box_codes.h"
#include "support/user_credentials.h"
#include "support/widgets/askusercredential.h"
#include "support/widgets/controlid.h"
#include "support/widgets/password_check_wait.h"
#include "testing/scratch_folder.h"
#include <QLineEdit>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QApplication>
#include <QScreen>
#include <QtTest/QTest>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstring>

namespace main_frame_test {

namespace {

class MainFrameTest : public ShellTest {
protected:
    MainFrameTest()
    {
        LoadShellStrings();
        SysResDb_G.BuildDefaultRecords();
        ConsoleServices::SetShell(&shell);
    }
    ~MainFrameTest() override
    {
        ConsoleServices::SetShell(nullptr);
        SysResDb_G.RemoveAllRecords();
        LayoutReconfigMode_G = false;
    }
    static void Pump()
    {
        for (int round = 0; round < 50; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    CConsoleDoc document;
    CMainFrame frame{document, false};
    FrameShellService shell{frame};
};

TEST_F(MainFrameTest, PostedBoxesShowTheirTextAndFreeIt)
{
    BoxAnswerer answerer(IDOK);
    const char text[] = "Backup made";
    auto* heap = new char[sizeof text];
    std::memcpy(heap, text, sizeof text);
    frame.Target().Post(WM_USER_MESSAGEBOX, 1, reinterpret_cast<platform::LPARAM>(heap));
    frame.Target().Post(WM_USER_MESSAGEBOX, 0, 173);
    Pump();
    // The second box opens inside the first one's loop, as posted messages are delivered there.
    std::sort(answerer.texts.begin(), answerer.texts.end());
    EXPECT_EQ(answerer.texts, (std::vector<std::string>{"Backup made", "Ready."}));
}

TEST_F(MainFrameTest, UpgradePromptAsksForASupervisorOnYes)
{
    {
        BoxAnswerer answerer(IDNO);
        frame.Target().Post(WM_APP_CONFIG_UGRADE_NEEDS_SUPER, 0, 0);
        Pump();
        ASSERT_EQ(answerer.texts.size(), 1u);
        EXPECT_EQ(answerer.texts[0].rfind("You have opened a configuration file in an old format.", 0), 0u);
    }
    BoxAnswerer answerer(IDYES);
    frame.Target().Post(WM_APP_CONFIG_UGRADE_NEEDS_SUPER, 0, 0);
    Pump();
    ASSERT_EQ(answerer.texts.size(), 2u) << "the prompt, then the supervisor's credential prompt";
    EXPECT_EQ(answerer.texts[1].rfind("dialog: ", 0), 0u);
}

TEST_F(MainFrameTest, EndOfTheSessionOffersToSaveAChangedConfiguration)
{
    LayoutReconfigMode_G = true;
    document.CreatePage("Main", 100);
    for (const auto& [name, shown] : std::vector<std::pair<std::string, std::string>>{
             {"Ops.cfg", "Ops.cfg"}, {"", "empty configuration (not a file)"}}) {
        CMiscVariables::m_csConfigFileName = name;
        document.SetConfigurationModified(true);
        BoxAnswerer answerer(IDNO);
        frame.OnQueryEndSession(false);
        Pump();
        EXPECT_EQ(answerer.texts, std::vector<std::string>{"The configuration '" + shown +
                                                            "' has been modified. Do you want to save the changes?"});
    }
    BoxAnswerer answerer(IDNO);
    frame.OnQueryEndSession(true);
    Pump();
    EXPECT_TRUE(answerer.texts.empty()) << "a critical end asks nothing";
}

// Asked to end from outside while an operator works, the program ends as Exit does after its
// confirmation, without asking: the open dialog ends, this position leaves (configuration phase
// 2, the leave messages) and the orderly close runs.
TEST_F(MainFrameTest, AnEndRequestedFromOutsideEndsAsExitDoesWithoutItsDialog)
{
    CMiscVariables::m_iConfigPhase = 3;
    frame.show();
    QDialog preferences(&frame);
    bool cancelled = false;
    QObject::connect(&preferences, &QDialog::rejected, [&] { cancelled = true; });
    preferences.open();
    EXPECT_FALSE(IsConsoleClosingByItself());

    EndProgramAtSignal();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 2);
    EXPECT_FALSE(frame.isVisible());
    Pump();
    EXPECT_TRUE(frame.IsClosing());
    EXPECT_TRUE(IsConsoleClosingByItself()) << "its own quit goes on";
}

TEST_F(MainFrameTest, UserWhoLostBothRolesIsNotLetInAgain)
{
    SetRoleGroups("qvs-test-no-such-group", "qvs-test-no-such-group-either");
    set_supervisor_group_name("qvs-test-no-such-group");
    set_operator_group_name("qvs-test-no-such-group-either");
    BoxAnswerer answerer(IDOK);
    bool loginShown = false;
    CMainFrame::SetLoginShownHook([&] { loginShown = true; });
    frame.show();
    frame.Target().Post(WM_USER_STARTUP_DONE, 0, 0);
    Pump();
    CMainFrame::SetLoginShownHook({});
    EXPECT_EQ(answerer.texts, std::vector<std::string>{"Current user does not have permission to use the QVS 9700 Dispatch Console"});
    EXPECT_FALSE(loginShown);
    EXPECT_FALSE(frame.isVisible());
}

TEST_F(MainFrameTest, ChannelRefreshReachesTheDocumentsViewsAndTheActivityLogsDetail)
{
    CallLog log;
    RecordingCallerId callerId(log);
    RecordingActivityLog activityLog(log);
    callerId.activityLogAnswer = &activityLog;
    ConsoleServices::SetCallerId(&callerId);
    SysResDb_G.FindRecord(KIND_CHANNEL, 9)->SetDefined(true);
    ResourcePageService* page = document.CreatePage("Main", 100);
    ASSERT_NE(page, nullptr) << "pages are made by the frame";
    auto view = std::make_unique<FakePageView>(150);
    FakePageView& channel = *view;
    ASSERT_TRUE(channel.Bind(9, 0, 0));
    page->AddPageObject(std::move(view));

    ConsoleServices::Shell().UpdateChannelObjects(9);
    EXPECT_EQ(channel.calls, std::vector<std::string>{"Update(1, -1)"});
    EXPECT_EQ(log.Calls().back(), "RefreshDetail(9)");
    ConsoleServices::Shell().RemovePageObjects(9, KIND_CHANNEL);
    EXPECT_TRUE(page->PageObjects().empty());
    ConsoleServices::SetCallerId(nullptr);
}

}  // namespace

namespace {

TEST_F(MainFrameTest, ChannelTimersRunTheirExpiryOnceAndStop)
{
    auto& channel = static_cast<ChannelObjectDbase&>(*SysResDb_G.FindRecord(KIND_CHANNEL, 9));
    channel.SetDefined(true);
    channel.m_callIndicatorState = 1;
    channel.m_txTimeoutIndication = 1;
    channel.m_temporaryDisplayActive = 1;
    for (unsigned id : {2009u, 4009u, 5009u, 9009u, 8000u})
        frame.SetTimer(id, 100000);
    for (unsigned id : {2009u, 4009u, 5009u, 9009u, 8000u})
        frame.OnTimer(id);
    EXPECT_EQ(channel.m_callIndicatorState, 0);
    EXPECT_EQ(channel.m_txTimeoutIndication, 0);
    EXPECT_EQ(channel.m_temporaryDisplayActive, 0);
    for (unsigned id : {2009u, 4009u, 5009u, 9009u})
        EXPECT_FALSE(frame.IsTimerRunning(id)) << id;
    EXPECT_TRUE(frame.IsTimerRunning(8000)) << "an id of no range is left alone";
}

// The status bar's clock shows seconds and wakes the program once a second, just after the
// second turns, rather than five times a second.
TEST_F(MainFrameTest, TheClockTimerWakesJustAfterEachSecondTurns)
{
    const struct {
        int milliseconds;
        int period;
    } cases[] = {{300, 705}, {0, 1005}, {999, 6}, {995, 10}};
    for (const auto& c : cases) {
        frame.SetLocalTimeSource([&c] {
            SystemTime time;
            time.hour = 9;
            time.minute = 30;
            time.second = 5;
            time.milliseconds = static_cast<std::uint16_t>(c.milliseconds);
            return time;
        });
        frame.OnTimer(1);
        EXPECT_EQ(frame.TimerPeriodMs(1), c.period) << c.milliseconds;
        if (const QLabel* clock = frame.StatusBar() ? frame.StatusBar()->Pane(ConsoleStatusBar::kClockPane) : nullptr)
            EXPECT_TRUE(clock->text().startsWith("09:30:05")) << clock->text().toStdString();
    }
}

TEST_F(MainFrameTest, TheActivityLogsTrailingAndLeadTimersReachTheirTimeouts)
{
    CallLog log;
    RecordingCallerId callerId(log);
    RecordingActivityLog activityLog(log);
    callerId.activityLogAnswer = &activityLog;
    ConsoleServices::SetCallerId(&callerId);
    for (unsigned id : {1009u, 7009u})
        frame.SetTimer(id, 100000);
    frame.OnTimer(1009);
    frame.OnTimer(7009);
    std::vector<std::string> timeouts;
    for (const std::string& call : log.Calls())
        if (call.find("Timeout") != std::string::npos)
            timeouts.push_back(call);
    EXPECT_EQ(timeouts, (std::vector<std::string>{"OnTrailTimeout(9)", "OnLeadTimeout(9)"}));
    for (unsigned id : {1009u, 7009u})
        EXPECT_FALSE(frame.IsTimerRunning(id)) << id;
    ConsoleServices::SetCallerId(nullptr);
}

TEST_F(MainFrameTest, OutOfResourcesAsksOnceThenRemindsUnlessTheExitDialogIsOpen)
{
    BoxAnswerer answerer(IDNO);
    frame.Target().Post(WM_USER_OUT_OF_RESOURCES, 0, 0);
    frame.Target().Post(WM_USER_OUT_OF_RESOURCES, 0, 0);
    Pump();
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_EQ(answerer.texts[0].rfind("Running out of system resources. The console must be shut down", 0), 0u);
    EXPECT_TRUE(frame.IsTimerRunning(10));

    frame.OnTimer(10);
    Pump();
    EXPECT_EQ(answerer.texts.size(), 2u) << "the reminder";
    EXPECT_TRUE(frame.IsTimerRunning(10));

    QWidget exitDialog;
    SetProgramDialog(ProgramDialog::LogoutDialog, &exitDialog);
    frame.OnTimer(10);
    Pump();
    SetProgramDialog(ProgramDialog::LogoutDialog, nullptr);
    EXPECT_EQ(answerer.texts.size(), 2u) << "the reminder waits for the exit dialog";
    EXPECT_TRUE(frame.IsTimerRunning(10));
    OutOfResources_G = 0;
}

// A PC clock that reads a fixed time and keeps what it is set to.
class FakePcClock : public PcClock {
public:
    bool Read(platform::LocalTime& time) override
    {
        time = {2020, 1, 1, 12, 0, 0, 250};
        return true;
    }
    void Set(const platform::LocalTime& time) override { sets.push_back(time); }
    std::vector<platform::LocalTime> sets;
};

TEST_F(MainFrameTest, TheTimeMessageSetsThePcClockOnlyWhenTheConsoleSettingSaysSo)
{
    FakePcClock clock;
    SetPcClock(&clock);
    const std::vector<std::uint8_t> june15 = {0x01, 0x0F, 0x06, 0xDD, 0x07, 0x08, 0x00, 0x00};
    const auto timeMessage = [&](std::uint8_t format) {
        std::vector<std::uint8_t> payload = june15;
        payload.push_back(format);
        Msg(15, payload).Dispatch();
    };
    CMiscVariables::m_iTimeFormat = 0;
    sConsoleSettings.SetUpdateDateAndTimeBios(false);
    timeMessage(1);
    EXPECT_TRUE(clock.sets.empty()) << "the clock is left alone";
    EXPECT_EQ(CMiscVariables::m_iTimeFormat, 1) << "the time format still switches";

    sConsoleSettings.SetUpdateDateAndTimeBios(true);
    timeMessage(0);
    ASSERT_EQ(clock.sets.size(), 1u);
    EXPECT_EQ(clock.sets[0].year, 2013);
    EXPECT_EQ(clock.sets[0].month, 6);
    EXPECT_EQ(clock.sets[0].day, 15);
    EXPECT_EQ(clock.sets[0].hour, 8);
    EXPECT_EQ(CMiscVariables::m_iTimeFormat, 0);
    SetPcClock(nullptr);
    sConsoleSettings.SetDefaults();
}

TEST_F(MainFrameTest, EndMenuClosesTheOpenMenu)
{
    frame.show();
    Pump();
    QMenu* menu = frame.FrameMenu();
    ASSERT_NE(menu, nullptr);
    menu->popup(frame.mapToGlobal(QPoint(10, 10)));
    Pump();
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    shell.EndMenu();
    Pump();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(menu->isVisible());
    shell.EndMenu();  // with no menu open: nothing
}

TEST_F(MainFrameTest, LockedLayoutPutsTheWindowBack)
{
    frame.setGeometry(100, 100, 700, 650);
    frame.show();
    Pump();
    CMiscVariables::m_iConfigPhase = 3;
    const QRect before = frame.geometry();
    frame.move(frame.pos() + QPoint(40, 30));
    Pump();
    EXPECT_EQ(frame.geometry(), before);
    EXPECT_EQ(frame.MessageText().toStdString(), "Layout is locked; the window cannot be sized or moved.");
    // The notice is read whole, in the pane the bar gives the window's messages.
    const QLabel* pane = frame.findChild<QLabel*>("pane" + QString::number(ConsoleStatusBar::kMessagePane));
    ASSERT_NE(pane, nullptr);
    EXPECT_GE(pane->contentsRect().width(), pane->fontMetrics().horizontalAdvance(frame.MessageText()));

    // A supervisor unlocks the layout: the notice goes, and the window moves.
    CMiscVariables::m_bSupervisor = true;
    ASSERT_TRUE(frame.OnAllowLayoutReconfiguration());
    EXPECT_EQ(frame.MessageText(), "Ready.");
    const QPoint framePosition = frame.pos();
    frame.move(framePosition + QPoint(40, 30));
    Pump();
    EXPECT_EQ(frame.pos(), framePosition + QPoint(40, 30)) << "unlocked, the move stays";
}

}  // namespace

namespace {

TEST_F(MainFrameTest, ExpressDataLightsTheLevelSegmentsAndIsFreed)
{
    const auto post = [this](std::uint8_t first, std::uint8_t second) {
        auto* record = new std::uint8_t[3]{first, second, 0};
        frame.Target().Post(WM_EXPRESS_DATA, reinterpret_cast<platform::WPARAM>(record), 0);
        Pump();
        return frame.LevelSegments();
    };
    EXPECT_EQ(post(0x85, 0x00), 10);
    EXPECT_EQ(post(0x83, 0x80), 7);
    EXPECT_EQ(post(0x8F, 0xFF), 15);
    EXPECT_EQ(post(0x05, 0xFF), 15) << "without bit 7 nothing changes";
    const QLabel* tenth = frame.StatusBar()->Pane(ConsoleStatusBar::kFirstLevelPane + 9);
    ASSERT_NE(tenth, nullptr);
    post(0x85, 0x00);
    EXPECT_EQ(tenth->palette().color(QPalette::Window), QColor(Qt::yellow)) << "segment 9 of 10 lit";
}

}  // namespace

TEST_F(MainFrameTest, TheDockedBarCarriesTheDocumentsBarSectionAndTurnsWithItsSide)
{
    EXPECT_EQ(shell.DockedPage(), nullptr);
    EXPECT_FALSE(shell.ReadDockPageHeader(*std::make_unique<CStdioFileEx>()));
    pSizeInfo_G = new SizeInfo(frame);
    frame.CreateDockToolBar();
    CDockPageObjToolBar* bar = frame.DockToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(shell.DockedPage(), bar->GetPage());

    test_util::ScratchFolder scratch;
    const std::string path = scratch / "bar.cfg";
    test_util::write_file(path, "NAME Desk\nZOOM 120\n[END HEADER]\n");
    {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFile::modeRead | CStdioFile::typeText));
        EXPECT_TRUE(shell.ReadDockPageHeader(file));
    }
    EXPECT_EQ(bar->GetPage()->GetName(), "Desk");
    EXPECT_EQ(bar->GetPage()->GetZoom(), 120);
    {
        CStdioFileEx file;
        ASSERT_TRUE(file.Open(path, CStdioFile::modeCreate | CStdioFile::modeWrite | CStdioFile::typeText));
        shell.WriteDockPageHeader(file, "[BEGIN_TOOLBAR_0 - 50]");
    }
    EXPECT_EQ(test_util::read_file(path),
              "[BEGIN_TOOLBAR_0 - 50]\r\nNAME Desk\r\nZOOM 120\r\n[END HEADER]\r\n[END DOCKABLE PAGE]\r\n\r\n");

    // An empty bar's pane is as thick as 16 millimetres; three buttons make it as high as they are.
    QSize cell(16, 16);
    pSizeInfo_G->ToDevice(cell, bar->GetPage()->GetZoom());
    frame.Target().Post(WM_USER_DOCKING_WINDOW_SIZEDORMOVED, 0, 0);
    Pump();
    EXPECT_EQ(frame.DockPane()->windowTitle(), "ToolBar");
    EXPECT_EQ(bar->minimumHeight(), cell.height());
    EXPECT_EQ(bar->maximumHeight(), cell.height());
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_unique<PageObject>(pSizeInfo_G);
        button->resize(48, 40);
        bar->AddObject(std::move(button), QPoint(500 + 100 * i, 0));
    }
    frame.Target().Post(WM_USER_DOCKING_WINDOW_SIZEDORMOVED, 0, 0);
    Pump();
    EXPECT_EQ(bar->minimumHeight(), 40);
    EXPECT_EQ(bar->maximumHeight(), 40);
    EXPECT_EQ(bar->maximumWidth(), 3200);

    // On a side of the window the bar is a column; at the top or bottom, or floating, a row.
    frame.addDockWidget(Qt::LeftDockWidgetArea, frame.DockPane());
    EXPECT_FALSE(bar->IsHorizontal());
    EXPECT_EQ(bar->minimumWidth(), 48);
    EXPECT_EQ(bar->maximumWidth(), 48);
    frame.addDockWidget(Qt::BottomDockWidgetArea, frame.DockPane());
    EXPECT_TRUE(bar->IsHorizontal());
    frame.addDockWidget(Qt::RightDockWidgetArea, frame.DockPane());
    frame.DockPane()->setFloating(true);
    EXPECT_TRUE(bar->IsHorizontal());
}

TEST_F(MainFrameTest, TheLayoutFileKeepsThePanesArrangement)
{
    pSizeInfo_G = new SizeInfo(frame);
    test_util::ScratchFolder scratch;
    const std::string path = scratch / "Dispatch.wsp";

    // Without a layout file: the default layout, written to the file.
    shell.LoadPaneLayout(path);
    xdocking::CDockingPaneManager& panes = frame.PaneManager();
    EXPECT_EQ(panes.PaneIds(), (std::vector<int>{59433, 59435, 59436}));
    for (const int id : {59433, 59435, 59436})
        EXPECT_EQ(frame.dockWidgetArea(panes.FindPane(id)), Qt::TopDockWidgetArea) << id;
    EXPECT_EQ(panes.FindPane(59436)->windowTitle(), "Page History");
    EXPECT_EQ(panes.FindPane(59435)->windowTitle(), "Activity Log Window");
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(shell.IsLayoutChanged());

    // Moved, the layout has changed; saved and loaded again, it is as it was saved.
    frame.addDockWidget(Qt::LeftDockWidgetArea, panes.FindPane(59435));
    EXPECT_TRUE(shell.IsLayoutChanged());
    shell.SavePaneLayout(path);
    EXPECT_FALSE(shell.IsLayoutChanged());
    frame.addDockWidget(Qt::BottomDockWidgetArea, panes.FindPane(59435));
    shell.LoadPaneLayout(path);
    EXPECT_EQ(frame.dockWidgetArea(panes.FindPane(59435)), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(shell.IsLayoutChanged());

    // A damaged file: one record naming it, the default layout, and the file left for the next save.
    test_util::write_file(path, "[NormalLayout]\nVersion = 2\n");
    test_util::LogCapture log;
    shell.LoadPaneLayout(path);
    EXPECT_TRUE(log.contains(path));
    EXPECT_EQ(frame.dockWidgetArea(panes.FindPane(59435)), Qt::TopDockWidgetArea);
    EXPECT_EQ(test_util::read_file(path), "[NormalLayout]\nVersion = 2\n");
}

// A new configuration's panes on a 1920 x 1080 screen: laid out while the window still has the
// size it was placed with, they follow it when the window system maximizes it. The page history
// keeps its 300 pixels, the activity log takes the rest of the top row and a quarter of the
// height, the tool bar a row of its own, and the page the rest of the window; fitted so, the
// layout counts as the one loaded and its file keeps it. A layout read from its file is left as
// it was saved, and its page follows the window's width.
TEST_F(MainFrameTest, TheDefaultLayoutSharesAFullHdWindowOutAsTheWindowGrows)
{
    pSizeInfo_G = new SizeInfo(frame);
    document.CreatePage("Operation Window", 100);
    test_util::ScratchFolder scratch;
    const std::string path = scratch / "Dispatch.wsp";
    frame.show();
    frame.resize(1536, 850);
    Pump();
    shell.LoadPaneLayout(path);
    frame.resize(1920, 1061);
    Pump();
    xdocking::CDockingPaneManager& panes = frame.PaneManager();
    ASSERT_EQ(document.GetPaneMap().size(), 1u);
    const int pageId = static_cast<int>(document.GetPaneMap().begin()->first);
    const auto page = [&] { return panes.FindPane(pageId)->geometry(); };
    const auto log = [&] { return panes.FindPane(59435)->geometry(); };
    EXPECT_NEAR(panes.FindPane(59436)->width(), 300, 2);
    EXPECT_GE(log().width(), 1920 - 300 - 20);
    EXPECT_EQ(log().height(), 1061 / 4);
    EXPECT_EQ(log().y(), panes.FindPane(59436)->y());
    EXPECT_GT(panes.FindPane(59433)->y(), log().bottom()) << "the tool bar in a row of its own";
    EXPECT_GE(page().width(), 1920 - 20);
    EXPECT_GT(page().height(), 1061 / 2);
    EXPECT_FALSE(shell.IsLayoutChanged());
    SaveScreenshot(frame, "default_layout_full_hd");

    // The next load reads the layout as it was fitted, and leaves it as it is.
    const QRect fittedLog = log();
    shell.LoadPaneLayout(path);
    Pump();
    EXPECT_EQ(log(), fittedLog);
    EXPECT_GE(page().width(), 1920 - 20);
    frame.resize(1536, 850);
    Pump();
    frame.resize(1920, 1061);
    Pump();
    EXPECT_GE(page().width(), 1920 - 20) << "the pages take the growth";
}

TEST_F(MainFrameTest, AnOldBarLayoutIsConvertedOnlyWhileTheLayoutFileIsMissing)
{
    pSizeInfo_G = new SizeInfo(frame);
    test_util::ScratchFolder scratch;
    const std::string path = scratch / "Dispatch.wsp";
    // The earlier version kept the activity log docked at the left.
    test_util::write_file(scratch / "QVS9700Workspace.INI",
                          "[Dispatch.cfg.V2-Summary]\nBars = 2\n"
                          "[Dispatch.cfg.V2-Bar0]\nBarID = 59420\nBars = 1\nBar#0 = 59430\nStyle = 4096\n"
                          "MRUHorzDockCX = 0\nMRUHorzDockCY = 0\nMRUVertDockCX = 0\nMRUVertDockCY = 0\nWindowName = Left\n"
                          "[Dispatch.cfg.V2-Bar1]\nBarID = 59430\nVisible = 1\nStyle = 4096\nMRUHorzDockCX = 300\n"
                          "MRUHorzDockCY = 150\nMRUVertDockCX = 250\nMRUVertDockCY = 400\nWindowName = Activity Log\n");
    shell.LoadPaneLayout(path);
    xdocking::CDockingPaneManager& panes = frame.PaneManager();
    EXPECT_EQ(frame.dockWidgetArea(panes.FindPane(59435)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(panes.FindPane(59436)), Qt::TopDockWidgetArea);
    ASSERT_TRUE(ReadPaneLayout(path).has_value());
    EXPECT_FALSE(shell.IsLayoutChanged());

    // From now on the layout file wins over the workspace file.
    frame.addDockWidget(Qt::RightDockWidgetArea, panes.FindPane(59435));
    shell.SavePaneLayout(path);
    shell.LoadPaneLayout(path);
    EXPECT_EQ(frame.dockWidgetArea(panes.FindPane(59435)), Qt::RightDockWidgetArea);
}

TEST_F(MainFrameTest, TheExitDialogEndsWithCancelWhenTheDocumentClosesAllDialogs)
{
    bool sawOpen = false;
    auto* poll = new QTimer(&frame);
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (pDlg_LogoutDialog_G && pDlg_LogoutDialog_G->isVisible()) {
            poll->stop();
            sawOpen = shell.IsProgramDialogOpen(ProgramDialog::LogoutDialog);
            document.CloseAllDialogs();
        }
    });
    poll->start(5);
    EXPECT_FALSE(shell.RunLogoutDialog(true));
    EXPECT_TRUE(sawOpen);
    EXPECT_FALSE(shell.IsProgramDialogOpen(ProgramDialog::LogoutDialog));
}

TEST_F(MainFrameTest, TheConfigurationFileDialogGivesTheChosenFileOrNothing)
{
    test_util::ScratchFolder folder;
    test_util::write_file(folder / "Day.CFG", "[CONFIG]\n");
    for (const bool cancel : {false, true}) {
        auto* poll = new QTimer(&frame);
        QObject::connect(poll, &QTimer::timeout, [poll, cancel] {
            auto* dialog = qobject_cast<OpenFileDialog*>(GetProgramDialog(ProgramDialog::OpenFileDialog));
            if (!dialog || !dialog->isVisible())
                return;
            poll->stop();
            if (cancel) {
                // Ended from outside, as when the document closes all dialogs.
                dialog->reject();
                return;
            }
            dialog->NameEdit().setText("day");
            dialog->OnOK();
        });
        poll->start(5);
        const std::optional<FileDialogChoice> choice = shell.RunFileDialog(folder.path().string(), "CFG", {}, true);
        if (cancel) {
            EXPECT_FALSE(choice.has_value());
        } else {
            ASSERT_TRUE(choice.has_value());
            EXPECT_EQ(choice->fileName, "day.cfg");
            EXPECT_EQ(choice->filePath, (folder.path() / "Day.CFG").string());
        }
    }
}

TEST_F(MainFrameTest, LockedPanesCannotBeMovedFloatedOrClosed)
{
    pSizeInfo_G = new SizeInfo(frame);
    LayoutReconfigMode_G = false;
    shell.LoadPaneLayout({});
    for (const int id : {59433, 59435, 59436})
        EXPECT_EQ(frame.PaneManager().FindPane(id)->features(), QDockWidget::NoDockWidgetFeatures) << id;
    shell.SetPanesUnlocked(true);
    EXPECT_TRUE(frame.PaneManager().FindPane(59435)->features().testFlag(QDockWidget::DockWidgetMovable));
}

TEST_F(MainFrameTest, CtrlPageDownAndUpWalkThePanes)
{
    pSizeInfo_G = new SizeInfo(frame);
    shell.LoadPaneLayout({});
    frame.resize(900, 700);
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    xdocking::CDockingPaneManager& panes = frame.PaneManager();
    const auto focusedPane = [] {
        for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
            if (auto* dock = qobject_cast<QDockWidget*>(widget))
                return xdocking::CDockingPaneManager::PaneId(*dock);
        }
        return 0;
    };
    panes.FindPane(59436)->widget()->setFocus();
    ASSERT_EQ(focusedPane(), 59436);
    QTest::keyClick(&frame, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(focusedPane(), 59435);
    QTest::keyClick(&frame, Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(focusedPane(), 59436);
}

TEST_F(MainFrameTest, LogoutRemovesThePanesButKeepsTheBarForTheNextLayout)
{
    pSizeInfo_G = new SizeInfo(frame);
    shell.LoadPaneLayout({});
    CDockPageObjToolBar* bar = frame.DockToolBar();
    auto button = std::make_unique<PageObject>(pSizeInfo_G);
    button->resize(48, 40);
    bar->AddObject(std::move(button), QPoint(0, 0));

    shell.ResetDockingPanes();
    for (const int id : frame.PaneManager().PaneIds())
        EXPECT_TRUE(frame.PaneManager().FindPane(id)->isHidden()) << id;
    shell.ResetDockingPaneManager();
    EXPECT_TRUE(frame.PaneManager().PaneIds().empty());
    EXPECT_EQ(frame.DockPane(), nullptr);
    ASSERT_EQ(frame.DockToolBar(), bar);
    EXPECT_EQ(shell.DockedPage(), bar->GetPage());

    shell.LoadPaneLayout({});
    EXPECT_EQ(frame.PaneManager().PaneIds(), (std::vector<int>{59433, 59435, 59436}));
    ASSERT_NE(frame.DockPane(), nullptr);
    EXPECT_EQ(frame.DockPane()->widget(), bar);
    EXPECT_EQ(bar->GetPage()->PageObjects().size(), 1u);
}

// Whatever moves the window so that its title bar leaves the screen (a window system that frames
// the window only once it is shown, a move of the window system's own), it comes back in.
TEST_F(MainFrameTest, TheTitleBarComesBackOnTheScreenWhenTheWindowIsMovedOffIt)
{
    LayoutReconfigMode_G = true;
    frame.setGeometry(100, 100, 700, 650);
    frame.show();
    Pump();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint off : {QPoint(-300, 50), QPoint(50, -200), QPoint(-5000, -5000)}) {
        frame.move(off);
        Pump();
        EXPECT_TRUE(area.contains(frame.frameGeometry().topLeft())) << off.x() << "," << off.y();
    }
    // A move that leaves the title bar on the screen stays.
    frame.move(area.topLeft() + QPoint(30, 20));
    Pump();
    EXPECT_EQ(frame.pos(), area.topLeft() + QPoint(30, 20));
}

TEST_F(MainFrameTest, ClicksOnTheFixedPanesFramesWhileLockedShowTheReason)
{
    pSizeInfo_G = new SizeInfo(frame);
    LayoutReconfigMode_G = false;
    shell.LoadPaneLayout({});
    frame.resize(900, 700);
    frame.show();
    const QString locked = "Layout is locked; the window cannot be sized or moved.";
    for (const int id : {CMainFrame::kToolBarPaneId, CMainFrame::kActivityLogPaneId, CMainFrame::kPageHistoryPaneId}) {
        QDockWidget* pane = frame.PaneManager().FindPane(id);
        const QPoint title(pane->width() / 2, 2);
        ASSERT_FALSE(pane->widget()->geometry().contains(title)) << id;
        const auto click = [&](QEvent::Type type, QPoint at) {
            QMouseEvent event(type, QPointF(at), pane->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(pane, &event);
        };
        shell.SetPanesUnlocked(false);
        frame.SetMessageText("x");
        click(QEvent::MouseButtonPress, title);
        EXPECT_EQ(frame.MessageText(), locked) << id;
        click(QEvent::MouseButtonRelease, title);
        EXPECT_EQ(frame.MessageText(), "Ready.") << id;
        // Inside the pane's window, and with the layout unlocked, the click is the pane's own.
        frame.SetMessageText("x");
        click(QEvent::MouseButtonPress, pane->widget()->geometry().center());
        EXPECT_EQ(frame.MessageText(), "x") << id;
        shell.SetPanesUnlocked(true);
        click(QEvent::MouseButtonPress, title);
        EXPECT_EQ(frame.MessageText(), "x") << id;
        click(QEvent::MouseButtonRelease, title);  // ends the drag the press began
    }
}

TEST_F(MainFrameTest, ThePagesPanesFollowTheDocumentsPages)
{
    pSizeInfo_G = new SizeInfo(frame);
    ResourcePageService* north = document.CreatePage("North", 100);
    ResourcePageService* south = document.CreatePage("South", 100);
    ASSERT_TRUE(north && south);
    shell.LoadPaneLayout({});
    xdocking::CDockingPaneManager& panes = frame.PaneManager();
    QDockWidget* northPane = panes.FindPane(59466);
    ASSERT_NE(northPane, nullptr);
    ASSERT_NE(panes.FindPane(59467), nullptr);
    EXPECT_EQ(northPane->windowTitle(), "North");
    EXPECT_EQ(northPane->widget(), dynamic_cast<QWidget*>(north));
    EXPECT_EQ(frame.tabifiedDockWidgets(northPane), QList<QDockWidget*>{panes.FindPane(59467)});
    // The first page is the selected tab.
    const QList<QTabBar*> bars = frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly);
    const auto selected = std::find_if(bars.begin(), bars.end(), [](const QTabBar* bar) { return bar->count() == 2; });
    ASSERT_NE(selected, bars.end());
    EXPECT_EQ((*selected)->tabText((*selected)->currentIndex()), "North");

    // Renamed, deleted, added.
    north->SetName("East");
    ASSERT_TRUE(document.DeletePage(south));
    ResourcePageService* west = document.CreatePage("West", 100);
    ASSERT_NE(west, nullptr);
    shell.SyncPanesWithPages();
    EXPECT_EQ(northPane->windowTitle(), "East");
    QDockWidget* westPane = panes.FindPane(59467);  // the freed id is the new page's
    ASSERT_NE(westPane, nullptr);
    EXPECT_EQ(westPane->windowTitle(), "West");
    EXPECT_EQ(frame.tabifiedDockWidgets(northPane), QList<QDockWidget*>{westPane});

    // Without panes the pages are still the document's.
    shell.ResetDockingPaneManager();
    EXPECT_TRUE(panes.PaneIds().empty());
    EXPECT_EQ(document.FindPage(59466), north);
    EXPECT_EQ(dynamic_cast<QWidget*>(north)->parentWidget(), static_cast<QWidget*>(frame.PageView()));
}

// A configuration of three pages, tabbed together beside the docked panes, shown and left alone:
// once the first layout has run, the frame asks for no layout while nothing changes.
TEST_F(MainFrameTest, AFrameWithTabbedPagesAtRestAsksForNoLayout)
{
    pSizeInfo_G = new SizeInfo(frame);
    for (const char* name : {"Radio", "Phones", "Alerts"})
        ASSERT_NE(document.CreatePage(name, 100), nullptr);
    shell.LoadPaneLayout({});
    frame.show();
    Pump();
    const QList<QTabBar*> bars = frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(std::any_of(bars.begin(), bars.end(), [](const QTabBar* bar) { return bar->count() == 3; }));

    const test_util::EventCount requests(frame, QEvent::LayoutRequest);
    Pump();
    EXPECT_EQ(requests.count, 0);
}

// Records every paint of a widget of the frame, by widget and region, and every layout request
// to the frame or its status bar.
class FramePaints : public QObject {
public:
    explicit FramePaints(CMainFrame& frame) : m_frame(frame) { QCoreApplication::instance()->installEventFilter(this); }
    ~FramePaints() override { QCoreApplication::instance()->removeEventFilter(this); }

    struct Paint {
        const QWidget* widget;
        QRegion region;
    };
    std::vector<Paint> paints;
    int layoutRequests = 0;

    int PaintsOf(const QWidget* widget) const
    {
        return static_cast<int>(std::count_if(paints.begin(), paints.end(),
                                              [widget](const Paint& paint) { return paint.widget == widget; }));
    }
    void Clear()
    {
        paints.clear();
        layoutRequests = 0;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || (widget != &m_frame && !m_frame.isAncestorOf(widget)))
            return false;
        if (event->type() == QEvent::Paint)
            paints.push_back({widget, static_cast<QPaintEvent*>(event)->region()});
        if (event->type() == QEvent::LayoutRequest && (widget == &m_frame || widget == m_frame.StatusBar()))
            ++layoutRequests;
        return false;
    }

private:
    CMainFrame& m_frame;
};

// The frame with its docked panes and three tabbed pages, at rest: each second of the clock
// repaints the clock's field once, and nothing else, and lays nothing out again.
TEST_F(MainFrameTest, AtRestTheClocksSecondRepaintsOnlyTheClocksField)
{
    pSizeInfo_G = new SizeInfo(frame);
    for (const char* name : {"Radio", "Phones", "Alerts"})
        ASSERT_NE(document.CreatePage(name, 100), nullptr);
    shell.LoadPaneLayout({});
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    Pump();
    const QLabel* clock = frame.StatusBar()->Pane(ConsoleStatusBar::kClockPane);
    ASSERT_NE(clock, nullptr);

    int second = 0;
    frame.SetLocalTimeSource([&second] {
        SystemTime time;
        time.hour = 9;
        time.minute = 30;
        time.second = static_cast<std::uint16_t>(second);
        return time;
    });
    FramePaints seen(frame);
    // A second of the clock, and whatever it leaves to the event loop; the window's repaints may
    // be held for the display rate, so the clock's paint is waited for.
    const auto tick = [&] {
        ++second;
        frame.OnTimer(1);
        const bool painted = QTest::qWaitFor([&] { return seen.PaintsOf(clock) > 0; }, 30000);
        Pump();
        return painted;
    };
    // The first second shows the clock for the first time; what the show left is painted with it.
    ASSERT_TRUE(tick());
    seen.Clear();

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(tick());
        EXPECT_EQ(seen.layoutRequests, 0);
        EXPECT_EQ(seen.PaintsOf(clock), 1);
        for (const FramePaints::Paint& paint : seen.paints) {
            const QRect drawn = paint.region.boundingRect();
            const QRect inFrame = drawn.translated(paint.widget->mapTo(&frame, QPoint(0, 0)));
            if (paint.widget != clock || !clock->rect().contains(drawn))
                ADD_FAILURE() << paint.widget->metaObject()->className() << " '"
                              << paint.widget->objectName().toStdString() << "' repainted at " << inFrame.x() << ","
                              << inFrame.y() << " " << inFrame.width() << "x" << inFrame.height();
        }
        seen.Clear();
    }
}

TEST_F(MainFrameTest, ClosingAPagesPaneDeletesItsPageWhenAllowed)
{
    pSizeInfo_G = new SizeInfo(frame);
    ResourcePageService* north = document.CreatePage("North", 100);
    ResourcePageService* south = document.CreatePage("South", 100);
    ResourcePageService* west = document.CreatePage("West", 100);
    ASSERT_TRUE(north && south && west);
    north->AddPageObject(std::make_unique<PageObject>(pSizeInfo_G));
    LayoutReconfigMode_G = true;  // the panes can be closed in the layout mode only
    shell.LoadPaneLayout({});
    xdocking::CDockingPaneManager& panes = frame.PaneManager();
    const auto close = [&](int id) {
        panes.FindPane(id)->close();
        Pump();
    };

    // A page with objects asks first; No keeps it.
    {
        BoxAnswerer answerer(IDNO);
        close(59466);
        EXPECT_EQ(answerer.texts, (std::vector<std::string>{
                                      "Operation Window 'North' is not empty.\nAre you sure you want to delete it ?"}));
        EXPECT_EQ(document.FindPage(59466), north);
        EXPECT_FALSE(panes.FindPane(59466)->isHidden());
    }
    EXPECT_FALSE(document.IsConfigurationModified());
    // An empty page goes without a question, and the configuration is modified.
    {
        BoxAnswerer answerer(IDYES);
        close(59467);
        EXPECT_TRUE(answerer.texts.empty());
    }
    EXPECT_EQ(document.FindPage(59467), nullptr);
    EXPECT_EQ(panes.FindPane(59467), nullptr);
    EXPECT_TRUE(document.IsConfigurationModified());
    {
        BoxAnswerer answerer(IDYES);
        close(59466);
        EXPECT_EQ(answerer.texts.size(), 1u);
    }
    EXPECT_EQ(document.FindPage(59466), nullptr);
    // The last page's pane is never closed, and no box asks.
    {
        BoxAnswerer answerer(IDYES);
        close(59468);
        EXPECT_TRUE(answerer.texts.empty());
    }
    EXPECT_EQ(document.FindPage(59468), west);
    EXPECT_FALSE(panes.FindPane(59468)->isHidden());
}

TEST_F(MainFrameTest, ScreenshotOfThePanes)
{
    pSizeInfo_G = new SizeInfo(frame);
    ASSERT_NE(document.CreatePage("North", 100), nullptr);
    ASSERT_NE(document.CreatePage("South", 100), nullptr);
    shell.LoadPaneLayout({});
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_unique<PageObject>(pSizeInfo_G);
        button->resize(48, 40);
        frame.DockToolBar()->AddObject(std::move(button), QPoint(500 + 100 * i, 0));
    }
    frame.Target().Post(WM_USER_DOCKING_WINDOW_SIZEDORMOVED, 0, 0);
    frame.resize(900, 640);
    frame.show();
    Pump();
    // The page behind the selected one alerts: a line rings on it.
    frame.PaneManager().SetIcons({{59467, TabAlertIcon(kTabIconIds[0][1])}});
    Pump();
    EXPECT_FALSE(SaveScreenshot(frame, "frame_panes").empty());
}

namespace {

// A stand-in password helper that answers yes once the test opens its gate: it waits for a shared
// lock of a file the test holds locked. A watch opens the gate after a long while, so that a
// console frozen in the check fails the test instead of hanging it.
class HeldHelper {
public:
    HeldHelper()
    {
        test_util::write_file(helper, "#!/bin/sh\ncat > /dev/null\nexec flock -s '" + gate + "' true\n");
        ::chmod(helper.c_str(), 0700);
        m_fd = ::open(gate.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ::flock(m_fd, LOCK_EX);
        m_watch = std::thread([this] {
            std::unique_lock lock(m_lock);
            if (!m_ended.wait_for(lock, std::chrono::seconds(60), [this] { return m_fd < 0; }))
                OpenLocked();
        });
    }
    ~HeldHelper()
    {
        Open();
        m_watch.join();
    }
    HeldHelper(const HeldHelper&) = delete;
    HeldHelper& operator=(const HeldHelper&) = delete;

    void Open()
    {
        const std::lock_guard lock(m_lock);
        OpenLocked();
        m_ended.notify_all();
    }
    bool IsOpen()
    {
        const std::lock_guard lock(m_lock);
        return m_fd < 0;
    }

    test_util::ScratchFolder folder{"held-helper"};
    const std::string helper = folder / "helper";
    const std::string gate = folder / "gate";

private:
    void OpenLocked()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    std::mutex m_lock;
    std::condition_variable m_ended;
    int m_fd = -1;
    std::thread m_watch;
};

std::string OwnUserName()
{
    const struct passwd* entry = ::getpwuid(::getuid());
    return entry ? entry->pw_name : std::string();
}

}  // namespace

// An operator's console asks a supervisor's password to unlock the layout, and the helper takes
// its time: the console goes on meanwhile. A window says that the password is being checked, the
// timers keep firing, and the link's level data posted from another thread is shown; the answer
// comes afterwards and unlocks the layout.
TEST_F(MainFrameTest, TheConsoleGoesOnWhileASupervisorsPasswordIsChecked)
{
    HeldHelper held;
    HelperAuthenticator standIn(held.helper);
    frame.SetAuthenticator(&standIn);
    set_supervisor_group_name(OwnGroup());
    CMiscVariables::m_bSupervisor = false;
    BoxAnswerer boxes([](MessageBoxDlg&) { return IDOK; });
    frame.show();
    Pump();
    const int segmentsBefore = frame.LevelSegments();
    ASSERT_NE(segmentsBefore, 10);

    int ticksWhileChecking = 0;
    bool levelShownWhileChecking = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || held.IsOpen())
            return;
        if (auto* name = FindControl<QLineEdit>(*dialog, IDC_CREDENTIAL_USER)) {
            name->setText(QString::fromStdString(OwnUserName()));
            FindControl<QLineEdit>(*dialog, IDC_CREDENTIAL_PASSWORD)->setText(QStringLiteral("any"));
            QTest::keyClick(name, Qt::Key_Return);
            return;
        }
        if (!FindControl<QLabel>(*dialog, IDC_PASSWORD_CHECK_TEXT))
            return;
        if (++ticksWhileChecking == 20) {
            // As the link's thread posts what comes in.
            std::thread([this] {
                frame.Target().Post(WM_EXPRESS_DATA, reinterpret_cast<platform::WPARAM>(new std::uint8_t[3]{0x85, 0x00, 0}), 0);
            }).join();
        }
        // A second Return changes nothing while the check runs.
        QTest::keyClick(dialog, Qt::Key_Return);
        if (ticksWhileChecking >= 20 && frame.LevelSegments() == 10) {
            levelShownWhileChecking = true;
            held.Open();
        }
    });
    user.start();
    EXPECT_TRUE(frame.OnAllowLayoutReconfiguration());
    user.stop();
    EXPECT_GE(ticksWhileChecking, 20) << "the timers stopped while the password was checked";
    EXPECT_TRUE(levelShownWhileChecking) << "the link's data waited for the check";
    EXPECT_TRUE(LayoutReconfigMode_G);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{});
    wait_until_password_checks_ended();
}

}  // namespace main_frame_test
