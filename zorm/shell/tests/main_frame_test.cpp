#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/event_count.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/about_dlg.h"
#include "zorm/shell/comm_status_dlg.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/setup_dlg.h"
#include "zorm/shell/splash_wnd.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace main_frame_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

void Pump()
{
    QApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::vector<ZurPeer::Frame> FramesOfType(const ZurPeer& peer, std::uint8_t type)
{
    std::vector<ZurPeer::Frame> frames;
    for (const auto& frame : peer.Received())
        if (frame.type == type)
            frames.push_back(frame);
    return frames;
}

// The main frame with its document, the program's folders in a scratch folder of their own, and
// the central processor played over a pseudo-terminal standing for COM1.
class MainFrameTest : public ::testing::Test {
protected:
    struct Folders {
        Folders() { zorm_folders_detail::reset(); }
        ~Folders() { zorm_folders_detail::reset(); }
    };
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.MapCom1());
        sZORMSettings = ZORMSettings{};
        sZORMSettings.alarmType = 0;
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
    }
    void TearDown() override
    {
        CloseAllMessageBoxes();
        doc.reset();
    }

    test_util::ScratchFolder scratch{"zorm-frame"};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", scratch.path().string()};
    Folders folders;
    ZurPeer peer;
    // The link's clock, which the tests may step; it outlives the frame's link.
    test_util::JumpClock clock;
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};

TEST_F(MainFrameTest, PanesShowTheirStates)
{
    EXPECT_EQ(frame.ClockPane()->text(), "Jan 01, 2002  00:00:00 AM");
    EXPECT_EQ(frame.LinkPane()->text(), "LINK DOWN");
    EXPECT_EQ(frame.LinkPane()->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(frame.LinkPane()->palette().color(QPalette::Window), QColor(255, 0, 0));
    frame.ShowAlarmState(1);
    EXPECT_EQ(frame.AlarmPane()->text(), "   ACK");
    EXPECT_EQ(frame.AlarmPane()->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    EXPECT_EQ(frame.AlarmPane()->palette().color(QPalette::Window), QColor(255, 255, 100));
}

// The areas of the paint events that reach a widget.
class PaintedAreas : public QObject {
public:
    explicit PaintedAreas(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRect> areas;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            areas.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

// The clock pane follows the clock each second; a new time of the same size repaints the pane
// and nothing else of the status bar (the bar paints only the pane's background behind it).
TEST_F(MainFrameTest, TheClocksTickRepaintsTheClockPaneAlone)
{
    frame.show();
    QLabel* pane = frame.ClockPane();
    const auto nextTick = [&] {
        const QString shown = pane->text();
        return test_util::Eventually([&] {
            Pump();
            return pane->text() != shown;
        });
    };
    // The first tick may size the pane for the clock's text: that layout and its painting are
    // done before the count.
    ASSERT_TRUE(nextTick());
    QCoreApplication::sendPostedEvents();
    frame.statusBar()->repaint();
    int paints = 0;
    test_util::EventCount panePaints(*pane, QEvent::Paint);
    PaintedAreas barPaints(*frame.statusBar());
    for (int tick = 0; tick < 2; ++tick) {
        ASSERT_TRUE(nextTick());
        ASSERT_TRUE(test_util::Eventually([&] {
            Pump();
            return panePaints.count > paints;
        })) << "the new time was painted";
        paints = panePaints.count;
    }
    for (const QRect& area : barPaints.areas)
        EXPECT_TRUE(pane->geometry().contains(area))
            << "the bar painted " << area.x() << "," << area.y() << " " << area.width() << "x" << area.height()
            << " beyond the pane at " << pane->geometry().x() << "," << pane->geometry().y();
}

TEST_F(MainFrameTest, TheLinkComesUpAndTheSystemDatabaseIsAskedFor)
{
    frame.ConnectLink();
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return !FramesOfType(peer, 112).empty();
    }));
    const auto received = peer.Received();
    ASSERT_GE(received.size(), 3u);
    EXPECT_EQ(received[0].type, 111);
    EXPECT_EQ(received[1].type, 4);
    EXPECT_EQ(FramesOfType(peer, 112)[0].payload, (Bytes{2}));
    EXPECT_EQ(frame.LinkPane()->text(), "   LINK UP");
    ASSERT_NE(frame.LinkStatusDialog(), nullptr) << "the link status box shows";
    // The box closes itself after 5 s and the program asks for the system database.
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return !FramesOfType(peer, 48).empty();
    }));
    EXPECT_EQ(FramesOfType(peer, 48)[0].payload, (Bytes{0, 1, 0}));
}

TEST_F(MainFrameTest, ALostLinkEmptiesTheSystemDatabaseAndConnectsAgain)
{
    frame.Link().SetClock(clock);
    frame.ConnectLink();
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return frame.LinkPane()->text() == "   LINK UP";
    }));
    Dbase downloaded = *doc->GetAppDbase();
    downloaded.m_CslsAr[0].m_strName = "Peer";
    doc->SetAppDbase(downloaded);
    doc->ReallocSysDbase();
    doc->SyncSysDbaseWithAppDbase();
    peer.SetAcking(false);
    ASSERT_TRUE(test_util::Eventually([&] {
        clock.Jump(1000);
        Pump();
        return frame.LinkPane()->text() == "LINK DOWN";
    }));
    EXPECT_EQ(doc->GetSysDbase()->m_CslsAr[0].m_strName, Dbase().m_CslsAr[0].m_strName)
        << "the system database is emptied";
    peer.SetAcking(true);
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return frame.LinkPane()->text() == "   LINK UP";
    })) << "the program connects again";
}

TEST_F(MainFrameTest, TheDateAndTimeCommandOpensOneDialog)
{
    frame.RunCommand(32819);
    DlgSetup* setup = DlgSetup::Current();
    ASSERT_NE(setup, nullptr);
    frame.RunCommand(32819);
    EXPECT_EQ(DlgSetup::Current(), setup) << "never two";
    setup->reject();
    ASSERT_TRUE(test_util::Eventually([] {
        Pump();
        return DlgSetup::Current() == nullptr;
    }));
}

TEST_F(MainFrameTest, TheAboutCommandOpensTheAboutBox)
{
    frame.RunCommand(57664);
    QPointer<CAboutDlg> about;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<CAboutDlg*>(window); box && box->isVisible())
            about = box;
    ASSERT_TRUE(about);
    about->reject();
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return about.isNull();
    }));
}

TEST_F(MainFrameTest, NoToTheExitQuestionKeepsTheProgram)
{
    frame.show();
    // The question ends by its automatic result, which is not Yes.
    QTimer::singleShot(100, [] { CloseAllMessageBoxes(); });
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
}

// View > Toolbar and View > Status Bar hide and show their bars, and their check marks follow the
// bars, also when a bar goes another way (the tool bar's own menu, a workspace opened).
TEST_F(MainFrameTest, TheBarTogglesShowAndHideTheirBarsWithTheirCheckMarks)
{
    frame.show();
    auto* toolBar = frame.findChild<QToolBar*>(QStringLiteral("128"));
    ASSERT_NE(toolBar, nullptr);
    const std::pair<int, QWidget*> toggles[] = {{59392, toolBar}, {59393, frame.statusBar()}};
    for (const auto& [command, bar] : toggles) {
        SCOPED_TRACE(command);
        QAction* action = frame.Action(command);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        EXPECT_TRUE(action->isCheckable());
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(action->isChecked());

        action->trigger();
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(action->isChecked());
        frame.RunCommand(command);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(action->isChecked());

        bar->hide();
        EXPECT_FALSE(action->isChecked());
        frame.UpdateCommands();
        EXPECT_FALSE(action->isChecked()) << "the menu's refresh keeps the bar's state";
        bar->show();
        EXPECT_TRUE(action->isChecked());
    }
}

// Help > What's This? and Shift+F1 enter the context help mode.
TEST_F(MainFrameTest, WhatsThisAndShiftF1EnterTheContextHelpMode)
{
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    ASSERT_FALSE(QWhatsThis::inWhatsThisMode());
    frame.Action(57669)->trigger();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();

    QTest::keyClick(&frame, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::keyClick(&frame, Qt::Key_Escape);
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode()) << "Escape leaves the mode";
}

TEST(MainFrameSplash, TheLinkOpensOnlyWhenTheSplashEnds)
{
    test_util::ScratchFolder scratch{"zorm-splash"};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", scratch.path().string()};
    zorm_folders_detail::reset();
    ZurPeer peer;
    ASSERT_TRUE(peer.IsValid());
    ASSERT_TRUE(peer.MapCom1());
    SplashWnd::EnableSplashScreen(true, true);
    {
        CMainFrame frame;
        CZORMWinDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        frame.show();
        ASSERT_TRUE(SplashWnd::IsShown());
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until)
            Pump();
        EXPECT_TRUE(peer.Received().empty()) << "nothing is sent while the splash shows";

        // A key press anywhere ends it, and the link opens.
        QTest::keyClick(&frame, Qt::Key_Space);
        EXPECT_TRUE(test_util::Eventually([&] {
            // The window goes by a deferred delete, which the program's event loop runs.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            Pump();
            return !SplashWnd::IsShown() && !peer.Received().empty();
        }));
        ASSERT_FALSE(peer.Received().empty());
        EXPECT_EQ(peer.Received()[0].type, 111);
    }
    SplashWnd::EnableSplashScreen(false, false);
    zorm_folders_detail::reset();
}

// The central processor's line on COM1, which a test takes away and puts back under a main frame
// made in the test, the program's folders in a scratch folder of their own.
class MainFrameLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        zorm_folders_detail::reset();
        sZORMSettings = ZORMSettings{};
        sZORMSettings.alarmType = 0;
        ASSERT_TRUE(NewLine());
    }
    void TearDown() override { zorm_folders_detail::reset(); }

    // A new line on the port in place of the one before; false when it could not be made.
    bool NewLine()
    {
        peer = std::make_unique<ZurPeer>();
        return peer->IsValid() && peer->MapCom1();
    }
    static bool LinkPaneReads(const CMainFrame& frame, const QString& text)
    {
        return test_util::Eventually([&] {
            Pump();
            return frame.LinkPane()->text() == text;
        });
    }

    test_util::ScratchFolder scratch{"zorm-line"};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", scratch.path().string()};
    std::unique_ptr<ZurPeer> peer;
};

// The central processor's line goes away while the link is idle (its end of the pseudo-terminal
// closes), and later a new line is on the same port: the status bar shows the link down although
// no time-out of the protocol passed (the link's clock stands still), and the program connects
// again by itself, on the new line.
TEST_F(MainFrameLine, AVanishedLineShowsTheLinkDownAndANewLineOnThePortBringsItBack)
{
    test_util::ManualClock clock;
    CMainFrame frame;
    CZORMWinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    frame.Link().SetClock(clock);
    frame.ConnectLink();
    ASSERT_TRUE(LinkPaneReads(frame, "   LINK UP"));

    peer.reset();
    ASSERT_TRUE(LinkPaneReads(frame, "LINK DOWN"));
    EXPECT_FALSE(SaveScreenshot(frame, "zorm_line_gone_link_down").empty());

    ASSERT_TRUE(NewLine());
    ASSERT_TRUE(LinkPaneReads(frame, "   LINK UP")) << "the program connects again on the new line";
    EXPECT_FALSE(SaveScreenshot(frame, "zorm_new_line_link_up").empty());
    ASSERT_FALSE(peer->Received().empty());
    EXPECT_EQ(peer->Received().front().type, 111) << "the opening went over the new line";
    CloseAllMessageBoxes();
    frame.Link().Shutdown();
}

// Each loss of the line is one record of the system error log saying so; the frames that find
// the line gone until it is back are not recorded one by one.
TEST_F(MainFrameLine, EachLossOfTheLineIsRecordedOnceWithoutAssertions)
{
    CMainFrame frame;
    CZORMWinDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    frame.ConnectLink();
    ASSERT_TRUE(LinkPaneReads(frame, "   LINK UP"));
    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE(loss);
        test_util::LogCapture log;
        peer.reset();
        ASSERT_TRUE(LinkPaneReads(frame, "LINK DOWN"));
        ASSERT_TRUE(NewLine());
        // Back up, and the program has written to the new line (the module request).
        ASSERT_TRUE(test_util::Eventually([&] {
            Pump();
            return frame.LinkPane()->text() == "   LINK UP" && !FramesOfType(*peer, 112).empty();
        }));
        const std::vector<std::string> texts = log.texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(CMainFrame::kLinkLostText)), 1);
        EXPECT_FALSE(log.contains("Write(msg.m_lpMsg, msg.m_nLength) == 0"));
    }
    CloseAllMessageBoxes();
    frame.Link().Shutdown();
}

}  // namespace

}  // namespace main_frame_test
