// The non-visible resources: the rules over any layout of panes, the dialog's tabs and lists over
// the main window, and bringing everything back into view.
#include "shell_fixture.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/out_of_page_dlg.h"
#include "console/shell/page_object.h"
#include "console/shell/resource_page.h"
#include "console/shell/shell_strings.h"
#include "console/shell/size_info.h"
#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"

#include <QApplication>
#include <QDockWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace out_of_page_dlg_test {

namespace {

// ---------------------------------------------------------------------------------------------
// The rules over scenes.

const std::vector<OutOfPageMonitor> kOneMonitor = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)}};

// With false one corner in the work area is enough, with true all four must be in it. The first
// case runs from x 1800 to 2099 on a work area 1920 wide: its left corners are in and its right
// ones out, hence true and false.
TEST(OutOfPageRules, ARectangleIsOnScreenByItsCorners)
{
    const struct {
        QRect rect;
        bool anyCorner;
        bool allCorners;
    } cases[] = {
        {QRect(1800, 100, 300, 100), true, false},  // across the right edge
        {QRect(100, 100, 300, 100), true, true},
        {QRect(2000, 100, 300, 100), false, false},
        {QRect(100, 1060, 300, 10), false, false},  // on the monitor, below its work area
        {QRect(400, 200, -300, -100), true, true},  // not normalised
    };
    for (const auto& each : cases) {
        EXPECT_EQ(OutOfPageDlg::IsRectOnScreen(each.rect, false, kOneMonitor), each.anyCorner) << each.rect.x();
        EXPECT_EQ(OutOfPageDlg::IsRectOnScreen(each.rect, true, kOneMonitor), each.allCorners) << each.rect.x();
    }
}

// A scene is plain data, so the rules are tested without showing a window. Both panes share one
// docked place: South's own rectangle is empty and its shownPaneId names North, so the place of
// its objects can only come from North's page.
class OutOfPageScenes : public ::testing::Test {
protected:
    OutOfPageScenes()
    {
        scene.monitors = kOneMonitor;
        scene.pagePaneIds = {59466, 59467};
        // North shows at (100, 100), South is tabbed behind it.
        north.pageWindow = QRect(100, 100, 400, 300);
        north.shownPaneId = 59466;
        south.pageWindow = QRect(0, 0, 0, 0);
        south.selected = false;
        south.shownPaneId = 59466;
    }
    // north and south are copied into the scene on each call, so a test changes those members and
    // not scene.panes[59466] or scene.panes[59467], which are overwritten. Other entries, such as
    // 59468, keep what the test put there.
    std::vector<PageObjectView*> Hidden(int id, bool* paneHidden = nullptr)
    {
        scene.panes[59466] = north;
        scene.panes[59467] = south;
        std::vector<PageObjectView*> hidden;
        bool whole = false;
        OutOfPageDlg::CollectHiddenObjects(id, scene, hidden, whole);
        if (paneHidden)
            *paneHidden = whole;
        return hidden;
    }

    OutOfPageScene scene;
    OutOfPagePane north;
    OutOfPagePane south;
    PageObjectView inside, outside, halfOff, second;
};

TEST_F(OutOfPageScenes, APageBehindATabIsMeasuredWhereTheShownPageIs)
{
    // Rectangles are relative to the page, and North's page is 400 wide. The object at x 450
    // starts past that edge and is hidden; the one at x 380 still shows 20 of its 50 pixels, so it
    // is not listed.
    south.objects = {{&inside, QRect(10, 10, 50, 20)}, {&outside, QRect(450, 10, 50, 20)}, {&halfOff, QRect(380, 10, 50, 20)}};
    bool paneHidden = true;
    EXPECT_EQ(Hidden(59467, &paneHidden), std::vector<PageObjectView*>{&outside});
    EXPECT_FALSE(paneHidden);
}

TEST_F(OutOfPageScenes, AClosedPaneHidesAllItsObjects)
{
    north.closed = true;
    north.objects = {{&inside, QRect(10, 10, 50, 20)}, {&second, QRect(70, 10, 50, 20)}};
    bool paneHidden = false;
    EXPECT_EQ(Hidden(59466, &paneHidden), (std::vector<PageObjectView*>{&inside, &second}));
    EXPECT_TRUE(paneHidden);
}

TEST_F(OutOfPageScenes, AFloatingPaneCoversTheDockedPagesObjectsOnly)
{
    // With North's page at (100, 100), inside covers (160, 160) to (199, 179) on the screen,
    // wholly under the floating frame, which runs from 150 to 349 both ways. second starts at
    // (400, 350), clear of it.
    north.objects = {{&inside, QRect(60, 60, 40, 20)}, {&second, QRect(300, 250, 40, 20)}};
    OutOfPagePane floating;
    floating.floating = true;
    floating.floatingFrame = QRect(150, 150, 200, 200);
    floating.pageWindow = QRect(150, 170, 200, 180);
    floating.objects = {{&outside, QRect(5, 5, 40, 20)}};
    // The scene takes a copy, so later changes must be made to this entry and not to floating.
    scene.panes[59468] = floating;
    scene.pagePaneIds.push_back(59468);
    EXPECT_EQ(Hidden(59466), std::vector<PageObjectView*>{&inside});
    // The floating pane's own objects lie under its own window, not under another.
    EXPECT_TRUE(Hidden(59468).empty());
    // A floating window behind another tab of its window hides nothing.
    scene.panes[59468].selected = false;
    scene.panes[59468].shownPaneId = 59468;
    EXPECT_TRUE(Hidden(59466).empty());
}

TEST_F(OutOfPageScenes, PaneIdsOutsideThePagesAreRefused)
{
    std::vector<PageObjectView*> hidden;
    bool paneHidden = false;
    EXPECT_FALSE(OutOfPageDlg::CollectHiddenObjects(59435, scene, hidden, paneHidden));
    EXPECT_EQ(OutOfPageDlg::GetPageForPane(59435, scene), nullptr);
    EXPECT_EQ(OutOfPageDlg::GetPageForPane(59470, scene), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The dialog over the main window.

class LabelledObject : public PageObject {
public:
    // The base is given pSizeInfo_G, so that global must be set before an object is built; the
    // fixture's constructor does it.
    LabelledObject(std::string label, QPoint at) : PageObject(pSizeInfo_G), m_label(std::move(label))
    {
        resize(40, 20);
        SetPosition(at);
    }
    bool GetLabel(std::string& label) const override
    {
        label = m_label;
        return true;
    }

private:
    std::string m_label;
};

class OutOfPageDlgTest : public ShellTest {
protected:
    OutOfPageDlgTest()
    {
        LoadShellStrings();
        ConsoleServices::SetShell(&shell);
        pSizeInfo_G = new SizeInfo(frame);
        // The order of creation fixes the pane ids that the tests pass to Pane: North gets 59466
        // and South 59467.
        north = document.CreatePage("North", 100);
        south = document.CreatePage("South", 100);
        frame.resize(900, 700);
        frame.show();
        shell.LoadPaneLayout({});
        Pump();
    }
    // The globals outlive a test, so they are put back here. An open dialog goes while its parent
    // frame still exists, the services let go of shell before that member is destroyed, and the
    // layout mode returns to off, which the button test expects at its start.
    ~OutOfPageDlgTest() override
    {
        if (pDlg_OutOfPageDlg_G)
            delete pDlg_OutOfPageDlg_G;
        ConsoleServices::SetShell(nullptr);
        LayoutReconfigMode_G = false;
    }
    // Handling one event can post others, so the queue is worked through 20 times, for at most 5
    // ms each. Called outside an event loop, processEvents leaves deferred deletes waiting; tests
    // that need a deletion send those events themselves.
    static void Pump()
    {
        for (int round = 0; round < 20; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // The page takes ownership. The returned pointer is only borrowed and dangles once the page
    // deletes its objects.
    LabelledObject* Add(ResourcePageService* page, const std::string& label, QPoint at)
    {
        auto object = std::make_unique<LabelledObject>(label, at);
        LabelledObject* kept = object.get();
        page->AddPageObject(std::move(object));
        return kept;
    }
    // The dialog has frame as its parent and deletes itself once closed, so the reference must not
    // be used after a close.
    OutOfPageDlg& Open()
    {
        auto* dialog = new OutOfPageDlg(frame, &frame);
        dialog->show();
        Pump();
        return *dialog;
    }
    QDockWidget* Pane(int id) { return frame.PaneManager().FindPane(id); }
    QPushButton* MakeVisible(OutOfPageDlg& dialog) { return FindControl<QPushButton>(dialog, OutOfPageDlg::IDC_MAKE_VISIBLE); }

    // The order of these members counts: frame is built from document and shell from frame, and
    // they are destroyed the other way round.
    CConsoleDoc document;
    CMainFrame frame{document, false};
    FrameShellService shell{frame};
    ResourcePageService* north = nullptr;
    ResourcePageService* south = nullptr;
};

TEST_F(OutOfPageDlgTest, AClosedPaneGetsAHiddenTabListingItsObjects)
{
    // Fire 2 is added first but expected second, so the list goes by label and not by order of
    // adding. Police lies in view on an open pane, so North gets no tab.
    Add(south, "Fire 2", {10, 10});
    Add(south, "Fire 1", {60, 10});
    Add(north, "Police", {10, 10});
    Pane(59467)->hide();
    Pump();
    OutOfPageDlg& dialog = Open();
    EXPECT_EQ(dialog.TabTexts(), QStringList{"South[Hidden]"});
    EXPECT_EQ(dialog.ListedLabels(), (QStringList{"Fire 1", "Fire 2"}));
    EXPECT_EQ(pDlg_OutOfPageDlg_G, &dialog);

    // A new look after the objects went: nothing hidden, no tab.
    south->DeleteAllPageObjects();
    shell.RefreshNonVisibleResources();
    EXPECT_TRUE(dialog.TabTexts().isEmpty());

    // The document closing all dialogs destroys it.
    document.CloseAllDialogs();
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pDlg_OutOfPageDlg_G, nullptr);
}

TEST_F(OutOfPageDlgTest, CloseButtonAndEscapeEachCloseTheDialog)
{
    const std::function<void(OutOfPageDlg&)> closers[] = {
        [](OutOfPageDlg& dialog) { FindControl<QPushButton>(dialog, IDCANCEL)->click(); },
        [](OutOfPageDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
    };
    for (const auto& close : closers) {
        // QPointer turns null when its object is destroyed, so it can be checked after the close,
        // where a plain pointer would dangle.
        QPointer<OutOfPageDlg> dialog = &Open();
        ASSERT_EQ(pDlg_OutOfPageDlg_G, dialog.data());
        close(*dialog);
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pDlg_OutOfPageDlg_G, nullptr);
        EXPECT_TRUE(dialog.isNull()) << "the dialog deletes itself once closed";
    }
}

TEST_F(OutOfPageDlgTest, TheMakeVisibleButtonFollowsTheLayoutMode)
{
    OutOfPageDlg& dialog = Open();
    EXPECT_FALSE(MakeVisible(dialog)->isEnabled());
    LayoutReconfigMode_G = true;
    // The dialog was opened with the mode off; this call brings its button in line with the
    // changed flag.
    dialog.EnableMakeVisible();
    EXPECT_TRUE(MakeVisible(dialog)->isEnabled());
}

TEST_F(OutOfPageDlgTest, MakingEverythingVisibleMovesFloatingPanesAndObjectsIntoView)
{
    // Clicking a disabled button does nothing, so the mode is switched on before the dialog opens.
    LayoutReconfigMode_G = true;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // South floats far off the screen; North has an object far outside its visible part.
    Add(south, "Fire 1", {10, 10});
    QDockWidget* southPane = Pane(59467);
    southPane->setFloating(true);
    southPane->setGeometry(screen.right() + 2000, screen.bottom() + 2000, 200, 100);
    LabelledObject* lost = Add(north, "Police", {5000, 5000});
    Pump();
    OutOfPageDlg& dialog = Open();
    ASSERT_EQ(dialog.TabTexts().size(), 2);

    MakeVisible(dialog)->click();
    Pump();
    EXPECT_EQ(southPane->frameGeometry().topLeft(), QPoint(0, 0));
    // An overlap is enough, in keeping with the rule that a partly visible object is not hidden.
    EXPECT_TRUE(dynamic_cast<QWidget*>(north)->rect().intersects(lost->geometry()));
    EXPECT_TRUE(dialog.TabTexts().isEmpty());
    EXPECT_TRUE(document.IsConfigurationModified());

    // Nothing hidden: nothing moves and the configuration is not marked.
    document.SetConfigurationModified(false);
    // The flag is cleared and the present layout taken as the snapshot, so that a mark found below
    // can only come from the second click.
    frame.PaneManager().TakeLayoutSnapshot();
    const QPoint lostAt = lost->pos();
    MakeVisible(dialog)->click();
    EXPECT_EQ(lost->pos(), lostAt);
    EXPECT_FALSE(document.IsConfigurationModified());
}

TEST_F(OutOfPageDlgTest, ObjectsMovedStillUnderAFloatingPaneMarkTheConfiguration)
{
    LayoutReconfigMode_G = true;
    // South floats over the whole of North's page, so North's object stays hidden wherever it
    // goes inside its page: the tabs stay as they were, but the object moved.
    QDockWidget* southPane = Pane(59467);
    southPane->setFloating(true);
    // The window starts 50 pixels above and left of North's page and is 2000 wide and high. The
    // main window is only 900 by 700, so it covers the whole page.
    southPane->setGeometry(QRect(dynamic_cast<QWidget*>(north)->mapToGlobal(QPoint(-50, -50)), QSize(2000, 2000)));
    LabelledObject* covered = Add(north, "Police", {5000, 5000});
    Pump();
    OutOfPageDlg& dialog = Open();
    ASSERT_EQ(dialog.TabTexts(), QStringList{"North"});
    frame.PaneManager().TakeLayoutSnapshot();
    ASSERT_FALSE(document.IsConfigurationModified());
    const QPoint before = covered->pos();
    MakeVisible(dialog)->click();
    Pump();
    // The object moved while the tabs stayed the same, so the mark on the configuration cannot be
    // derived from a change in the tabs.
    EXPECT_NE(covered->pos(), before);
    EXPECT_EQ(dialog.TabTexts(), QStringList{"North"});
    EXPECT_TRUE(document.IsConfigurationModified());
}

TEST_F(OutOfPageDlgTest, Screenshot)
{
    // A closed pane and an object far to the right bring both reasons for a tab into the picture.
    Add(south, "Fire 1", {10, 10});
    Add(south, "Ambulance", {60, 10});
    Add(north, "Police", {5000, 10});
    Pane(59467)->hide();
    Pump();
    OutOfPageDlg& dialog = Open();
    SaveScreenshot(dialog, "non_visible_resources");
}

}  // namespace

}  // namespace out_of_page_dlg_test
