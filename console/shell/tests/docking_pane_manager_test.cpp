// The main window's docking panes: the lock of the layout, the pane actions through the frame's
// handler, the keyboard walk over docked and floating panes, and the panes by kind.
#include "console/shell/docking_pane_manager.h"
#include "testing/log_capture.h"
#include "testing/widgets/event_count.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace docking_pane_manager_test {

namespace {

using xdocking::CDockingPaneManager;
using xdocking::PaneActionRecord;

// Runs the manager on a real main window and logs each reported action in `seen`, so a test can
// check what reached the frame's handler, in what order and for which pane, next to what the
// widgets themselves show.
class DockingPaneManagerTest : public ::testing::Test {
protected:
    DockingPaneManagerTest()
    {
        frame.setCentralWidget(new QWidget);
        frame.resize(800, 600);
        // The handler takes the record by reference: what it writes to `cancel` is its answer to
        // the manager. `refuseClose` is read on each call, so a test may set it long after
        // construction.
        manager.SetActionHandler([this](PaneActionRecord& record) {
            // A record may carry no pane, as a drag of a splitter does. It is logged with id 0,
            // which no pane can have because CreatePane refuses it.
            seen.emplace_back(record.action, record.pane == nullptr ? 0 : CDockingPaneManager::PaneId(*record.pane));
            if (record.action == xdocking::PaneActionClosing && refuseClose)
                record.cancel = true;
        });
    }

    // The pane is used at once without a null check, so this suits only ids and areas the manager
    // accepts. Tests of refused panes call CreatePane directly.
    QDockWidget* Add(int id, Qt::DockWidgetArea area, int kind = xdocking::PaneKindResourcePage)
    {
        QDockWidget* dock = manager.CreatePane(id, QString("Pane %1").arg(id), area, kind);
        dock->setWidget(new QWidget);
        return dock;
    }

    void ShowFrame()
    {
        frame.show();
        QApplication::processEvents();
    }

    // The pane starts docked at the bottom and is then floated. Once it floats it is a window of
    // its own, so `at` is a position on the screen and not in the frame.
    QDockWidget* Float(int id, QPoint at)
    {
        QDockWidget* dock = Add(id, Qt::BottomDockWidgetArea);
        dock->setFloating(true);
        dock->move(at);
        return dock;
    }

    // Presses on the frame, drags by dx and releases, as the mouse does on a separator.
    void DragFrame(QPoint from, int dx, int dy = 0)
    {
        const QPoint to = from + QPoint(dx, dy);
        QMouseEvent press(QEvent::MouseButtonPress, from, frame.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&frame, &press);
        // A move names no button as its cause but lists the left one as held, which is how Qt
        // describes a drag. Without the held button this would be a plain hover.
        QMouseEvent move(QEvent::MouseMove, to, frame.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&frame, &move);
        // The frame applies a separator's move on its next turn of the event loop.
        QApplication::processEvents();
        QMouseEvent release(QEvent::MouseButtonRelease, to, frame.mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&frame, &release);
        QApplication::processEvents();
    }

    // The frame is declared before the manager, which is built on a reference to it. Members are
    // destroyed in reverse order, so the frame outlives the manager.
    QMainWindow frame;
    CDockingPaneManager manager{frame};
    // Pairs of action and pane id in order of arrival. Nothing empties the list between the steps
    // of a test unless the test does so itself.
    std::vector<std::pair<int, int>> seen;
    bool refuseClose = false;
};

TEST_F(DockingPaneManagerTest, LockedPanesCannotBeClosedFloatedOrMovedButKeepTheirContent)
{
    QDockWidget* dock = Add(59466, Qt::LeftDockWidgetArea);
    ShowFrame();

    manager.SetPanesUnlocked(false);
    EXPECT_EQ(dock->features(), QDockWidget::NoDockWidgetFeatures);
    EXPECT_FALSE(dock->toggleViewAction()->isEnabled());
    EXPECT_TRUE(dock->widget()->isEnabled());
    // QWidget::close() returns false when the close was refused. The lock refuses it before any
    // action is dispatched, so `seen` stays empty.
    EXPECT_FALSE(dock->close());
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(seen.empty()) << "a locked pane's close never reaches the frame";

    manager.SetPanesUnlocked(true);
    EXPECT_EQ(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                    QDockWidget::DockWidgetFloatable);
    EXPECT_TRUE(dock->close());
    EXPECT_FALSE(dock->isVisible());
    // Closing comes first, while the handler can still refuse, and Closed follows once the pane
    // has gone.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{xdocking::PaneActionClosing, 59466},
                                                     {xdocking::PaneActionClosed, 59466}}));
}

TEST_F(DockingPaneManagerTest, NewPanesFollowTheCurrentLock)
{
    // The lock is set while there are no panes, so the manager has to remember it and apply it as
    // each one is created.
    manager.SetPanesUnlocked(false);
    EXPECT_EQ(Add(59466, Qt::LeftDockWidgetArea)->features(), QDockWidget::NoDockWidgetFeatures);
}

TEST_F(DockingPaneManagerTest, RefusedCloseKeepsThePaneOpen)
{
    QDockWidget* dock = Add(59466, Qt::LeftDockWidgetArea);
    ShowFrame();
    refuseClose = true;

    EXPECT_FALSE(dock->close());
    EXPECT_TRUE(dock->isVisible());
    // The refusal ends the sequence: Closing was offered and cancelled, so no Closed may follow.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{xdocking::PaneActionClosing, 59466}}));
}

TEST_F(DockingPaneManagerTest, SeparatorAtTheCentralAreaIsFixedOnlyWhileLocked)
{
    QDockWidget* dock = Add(59466, Qt::LeftDockWidgetArea);
    ShowFrame();
    // The separator between the pane and the central area, as the layout stands now.
    const auto separator = [&] {
        // A change of the title bar's buttons settles over a few turns of the event loop.
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        // QRect::right() is the last column inside the pane, hence the 1 added. With a pane ending
        // at 199 and the central widget starting at 204, the separator covers 200 to 203 and the
        // point is (199 + 204) / 2 + 1 = 202.
        const QPoint gap((dock->geometry().right() + frame.centralWidget()->geometry().left()) / 2 + 1,
                         dock->geometry().center().y());
        // No child lies under the point, so it belongs to the frame itself. Otherwise the drag,
        // which is sent straight to the frame, would not be a drag of the separator.
        EXPECT_EQ(frame.childAt(gap), nullptr);
        return gap;
    };

    manager.SetPanesUnlocked(false);
    QPoint gap = separator();
    int width = dock->width();
    DragFrame(gap, 60);
    EXPECT_EQ(dock->width(), width);
    // The locked drag is still reported, once and without a pane, and then has no effect. No
    // SplitterResized entry follows it.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{xdocking::PaneActionSplitterResizing, 0}}));

    manager.SetPanesUnlocked(true);
    // The point is worked out again because changing the lock changes the title bar's buttons,
    // which can shift the layout and leave the earlier point off the separator.
    gap = separator();
    width = dock->width();
    DragFrame(gap, 60);
    // Only growth is checked, not the full 60 pixels, since the layout's size limits have a say in
    // where the separator stops.
    EXPECT_GT(dock->width(), width);
}

// The pages' panes fill the client area where the central widget takes no width, and the frame
// lays that widget out of sight: the separator between the pages and the panes above them borders
// the client area all the same.
TEST_F(DockingPaneManagerTest, SeparatorAlongPagesThatFillTheClientAreaIsFixedOnlyWhileLocked)
{
    // With a maximum width of 0 the central widget gets no room, so its geometry cannot tell which
    // separators border the client area. The lock has to hold without relying on it.
    frame.centralWidget()->setMaximumWidth(0);
    QDockWidget* log = Add(59435, Qt::TopDockWidgetArea, xdocking::PaneKindLogWindow);
    QDockWidget* page = Add(59466, Qt::LeftDockWidgetArea);
    ShowFrame();
    const auto separator = [&] {
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        // The same midpoint as for a vertical separator, turned on its side: bottom() is the last
        // row inside the upper pane, so 1 is added to land between the two.
        const QPoint gap(page->geometry().center().x(), (log->geometry().bottom() + page->geometry().top()) / 2 + 1);
        EXPECT_EQ(frame.childAt(gap), nullptr);
        EXPECT_FALSE(frame.rect().intersects(frame.centralWidget()->geometry())) << "the central widget is out of sight";
        return gap;
    };

    manager.SetPanesUnlocked(false);
    QPoint gap = separator();
    int top = page->y();
    DragFrame(gap, 0, 60);
    // The separator lies above the page, so dragging it down would show as a larger y of the page.
    EXPECT_EQ(page->y(), top);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{xdocking::PaneActionSplitterResizing, 0}}));

    manager.SetPanesUnlocked(true);
    gap = separator();
    top = page->y();
    DragFrame(gap, 0, 60);
    EXPECT_GT(page->y(), top);
}

TEST_F(DockingPaneManagerTest, DispatchRules)
{
    struct Case {
        int action;
        bool unlocked;
        bool holdsClient;
        int result;
        bool cancel;
    };
    // In these rows the result depends on the action alone: 1 for Docked, SplitterResized,
    // Attached and Activated, 0 for the rest. `cancel` is set in a single case, a SplitterResizing
    // that holds the client area while locked; dropping either condition leaves it clear.
    const Case cases[] = {
        {xdocking::PaneActionFloating, false, false, 0, false},
        {xdocking::PaneActionClosing, false, false, 0, false},
        {xdocking::PaneActionDocked, false, false, 1, false},
        {xdocking::PaneActionSplitterResized, true, false, 1, false},
        {xdocking::PaneActionAttached, true, false, 1, false},
        {xdocking::PaneActionActivated, true, false, 1, false},
        {xdocking::PaneActionSplitterResizing, false, true, 0, true},
        {xdocking::PaneActionSplitterResizing, false, false, 0, false},
        {xdocking::PaneActionSplitterResizing, true, true, 0, false},
        {xdocking::PaneActionDocking, false, true, 0, false},
    };
    for (const Case& c : cases) {
        // Each case gets a new record, so a `cancel` set by one row cannot leak into the next. The
        // lock is passed as an argument and the manager's own lock is left alone.
        PaneActionRecord record;
        record.action = c.action;
        record.splitterHoldsClient = c.holdsClient;
        EXPECT_EQ(manager.DispatchPaneAction(record, c.unlocked), c.result) << c.action;
        EXPECT_EQ(record.cancel, c.cancel) << c.action << " unlocked " << c.unlocked;
    }
}

TEST_F(DockingPaneManagerTest, ActivationWalksDockedThenFloatingPanesByPositionAndWraps)
{
    QDockWidget* top = Add(59436, Qt::TopDockWidgetArea);
    QDockWidget* left = Add(59435, Qt::LeftDockWidgetArea);
    QDockWidget* bottom = Add(59433, Qt::BottomDockWidgetArea);
    ShowFrame();
    // Far right but high up comes after near the left edge and low down: x weighs by the screen height.
    QDockWidget* farRight = Float(59466, {300, 10});
    QDockWidget* nearLeft = Float(59467, {10, 500});
    // Same spot as the far right one: kept, right after it.
    QDockWidget* sameSpot = Float(59468, {300, 10});
    QApplication::processEvents();

    // On a screen 1000 high the weights are 300 * 1000 + 10 = 300010 for the far right pane and 10
    // * 1000 + 500 = 10500 for the near left one, so the near left one comes first. Adding x and y
    // without the weight would give 310 and 510 and reverse them.
    const std::vector<QDockWidget*> order{top, left, bottom, nearLeft, farRight, sameSpot};
    QDockWidget* current = nullptr;
    for (QDockWidget* expected : order) {
        // Each answer is the starting point of the next step, and the null at the start asks for
        // the first pane of the walk.
        current = manager.ActivateNextPane(current, true);
        EXPECT_EQ(current, expected) << (current ? current->objectName().toStdString() : "none");
    }
    EXPECT_EQ(manager.ActivateNextPane(sameSpot, true), top);
    EXPECT_EQ(manager.ActivateNextPane(top, false), sameSpot);
    // With no current pane, a backward walk starts from the last pane, as a forward one starts
    // from the first.
    EXPECT_EQ(manager.ActivateNextPane(nullptr, false), sameSpot);
    // Searched for instead of compared as a whole list, because other actions from setting up and
    // walking the panes may be in `seen` too.
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair{int(xdocking::PaneActionActivated), 59436}), seen.end());

    // Closed and disabled panes are passed over.
    left->hide();
    bottom->setEnabled(false);
    // With left hidden and bottom disabled, no docked pane is left after top, so the walk goes on
    // to the first floating one.
    EXPECT_EQ(manager.ActivateNextPane(top, true), nearLeft);
}

TEST_F(DockingPaneManagerTest, ActivationFindsNothingWithoutAnOpenEnabledPane)
{
    EXPECT_EQ(manager.ActivateNextPane(nullptr, true), nullptr);
    QDockWidget* only = Add(59466, Qt::LeftDockWidgetArea);
    only->setEnabled(false);
    EXPECT_EQ(manager.ActivateNextPane(nullptr, true), nullptr);
    only->setEnabled(true);
    // The frame is never shown in this test, so isVisible() is false for the pane, yet it must be
    // found. Whether a pane is open cannot be judged by isVisible().
    EXPECT_EQ(manager.ActivateNextPane(only, true), only) << "the walk comes back round to the current pane";
}

TEST_F(DockingPaneManagerTest, CollectPanesOfKindAppends)
{
    QDockWidget* log = Add(59435, Qt::BottomDockWidgetArea, xdocking::PaneKindLogWindow);
    QDockWidget* bar = Add(59433, Qt::TopDockWidgetArea, xdocking::PaneKindToolBar);
    QDockWidget* page = Add(59466, Qt::LeftDockWidgetArea);
    QDockWidget* other = Add(59467, Qt::LeftDockWidgetArea);

    // The list starts with a pane of another kind, which must still stand at the front afterwards:
    // the call adds to the list and neither clears nor filters it.
    std::vector<QDockWidget*> panes{bar};
    manager.CollectPanesOfKind(xdocking::PaneKindResourcePage, panes);
    EXPECT_EQ(panes, (std::vector<QDockWidget*>{bar, page, other}));

    ASSERT_TRUE(manager.SetPaneKind(59467, xdocking::PaneKindLogWindow));
    // The pane is deleted directly, without a call to the manager, which has to notice the
    // destruction by itself or it would hand out a dangling pointer below.
    delete page;
    panes.clear();
    manager.CollectPanesOfKind(xdocking::PaneKindLogWindow, panes);
    EXPECT_EQ(panes, (std::vector<QDockWidget*>{log, other}));
    panes.clear();
    manager.CollectPanesOfKind(xdocking::PaneKindResourcePage, panes);
    EXPECT_TRUE(panes.empty()) << "a destroyed pane is forgotten";
}

TEST_F(DockingPaneManagerTest, CloseAllPanesClosesOpenPanesEvenWhenLocked)
{
    QDockWidget* first = Add(59466, Qt::LeftDockWidgetArea);
    QDockWidget* closed = Add(59467, Qt::LeftDockWidgetArea);
    QDockWidget* last = Add(59468, Qt::RightDockWidgetArea);
    ShowFrame();
    // Closed beforehand so that CloseAllPanes has a pane to pass over. The actions this close
    // causes are cleared from `seen` below.
    closed->close();
    manager.SetPanesUnlocked(false);
    seen.clear();
    // The frame forgets a closed pane, and the walk must survive that; a refusal counts for nothing.
    manager.SetActionHandler([this, first](PaneActionRecord& record) {
        seen.emplace_back(record.action, CDockingPaneManager::PaneId(*record.pane));
        record.cancel = true;
        if (record.pane == first)
            delete record.pane;
    });

    manager.CloseAllPanes();
    // Only Closed is reported, never Closing, so there is no question the handler could refuse.
    // The pane closed earlier is absent, and the last one is still reached after the first was
    // deleted inside the handler.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{xdocking::PaneActionClosed, 59466},
                                                     {xdocking::PaneActionClosed, 59468}}));
    EXPECT_EQ(manager.FindPane(59466), nullptr);
    EXPECT_FALSE(last->isVisible());
}

TEST_F(DockingPaneManagerTest, BadPanesAndSizesAreRefused)
{
    test_util::LogCapture log;
    ASSERT_NE(Add(59466, Qt::LeftDockWidgetArea), nullptr);
    EXPECT_EQ(manager.CreatePane(59466, "again", Qt::LeftDockWidgetArea, 2), nullptr);
    EXPECT_EQ(manager.CreatePane(0, "zero", Qt::LeftDockWidgetArea, 2), nullptr);
    // AllDockWidgetAreas is a mask of all four sides, not one side, so it names no place to dock.
    EXPECT_EQ(manager.CreatePane(59467, "nowhere", Qt::AllDockWidgetAreas, 2), nullptr);
    EXPECT_EQ(manager.FindPane(59467), nullptr);

    EXPECT_FALSE(manager.SetPaneSizes(59999, {}));
    // The sizes are minimum width, minimum height, maximum width and maximum height. A minimum
    // width of 300 above a maximum of 200 cannot be met, so the whole set is refused.
    EXPECT_FALSE(manager.SetPaneSizes(59466, {300, 10, 200, 32000}));
    EXPECT_FALSE(manager.SetPaneKind(59999, 1));
    // Still the value from before the refused call, which would have made it 200.
    EXPECT_EQ(manager.PaneSizesOf(59466).maxWidth, 32000);
    EXPECT_TRUE(log.contains("verify("));
}

TEST_F(DockingPaneManagerTest, SizesHoldTheTitleBarAndTheContent)
{
    QDockWidget* dock = Add(59466, Qt::LeftDockWidgetArea);
    ASSERT_TRUE(manager.SetPaneSizes(59466, {150, 300, 400, 32000}));
    ShowFrame();
    frame.resize(900, 700);
    QApplication::processEvents();

    EXPECT_GE(dock->width(), 150);
    EXPECT_LE(dock->width(), 400);
    EXPECT_GE(dock->height(), 300);
    // The title bar takes its share of the minimum, the content the rest.
    const int title = dock->widget()->geometry().top();
    EXPECT_GT(title, 0);
    // The minimum of 300 is for the whole pane. With a title bar 24 high, for example, the content
    // has to keep at least 276.
    EXPECT_GE(dock->widget()->height(), 300 - title);
}

// The frame's tab bar of `tabs` tabs (the last one, as Qt keeps bars it no longer uses), if any.
QTabBar* TabBarOf(QMainWindow& frame, int tabs)
{
    QTabBar* bar = nullptr;
    // Only direct children are searched, because the main window parents the tab bars of its dock
    // areas to itself. A tab bar inside a pane's content is not matched.
    for (QTabBar* each : frame.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (each->count() == tabs)
            bar = each;
    }
    return bar;
}

TEST_F(DockingPaneManagerTest, AlertIconsShowOnTheTabsThatAreNotSelected)
{
    QDockWidget* first = Add(59466, Qt::LeftDockWidgetArea);
    QDockWidget* second = Add(59467, Qt::LeftDockWidgetArea);
    frame.tabifyDockWidget(first, second);
    ShowFrame();

    QPixmap red(16, 16);
    red.fill(Qt::red);
    // No pane has id 0 or 59999. Such entries must be passed over without spoiling the icons of
    // the others.
    manager.SetIcons({{59466, QIcon(red)}, {59467, QIcon(red)}, {0, QIcon(red)}, {59999, QIcon(red)}});
    EXPECT_FALSE(first->windowIcon().isNull());

    QTabBar* bar = TabBarOf(frame, 2);
    ASSERT_NE(bar, nullptr);
    for (const int selected : {0, 1}) {
        bar->setCurrentIndex(selected);
        QApplication::processEvents();
        const int other = 1 - selected;
        EXPECT_TRUE(bar->tabIcon(selected).isNull()) << selected;
        EXPECT_FALSE(bar->tabIcon(other).isNull()) << selected;
        // The selected tab's text reads on the tab's face.
        const bool light = bar->palette().color(QPalette::Button).lightnessF() > 0.5;
        EXPECT_EQ(bar->tabTextColor(selected), light ? QColor(Qt::black) : QColor(Qt::white)) << selected;
    }
}

void Settle()
{
    // A layout can post further events that lead to another one, so a single turn may stop
    // halfway. The rounds are many but bounded, so a frame that never rests cannot hang the test.
    for (int round = 0; round < 50; ++round)
        QApplication::processEvents();
}

// Tabs formed after the icons were given (a pane tabbed in, a pane floated out and tabbed back)
// show them once the frame's layout has run, and a frame left alone asks for no layout again.
TEST_F(DockingPaneManagerTest, TabsFormedLaterShowTheirIconsAndARestingFrameAsksForNoLayout)
{
    QDockWidget* first = Add(59466, Qt::LeftDockWidgetArea);
    QDockWidget* second = Add(59467, Qt::LeftDockWidgetArea);
    QDockWidget* third = Add(59468, Qt::RightDockWidgetArea);
    frame.tabifyDockWidget(first, second);
    ShowFrame();
    QPixmap red(16, 16);
    red.fill(Qt::red);
    manager.SetIcons({{59466, QIcon(red)}, {59467, QIcon(red)}, {59468, QIcon(red)}});

    const auto expectAlertsOnTabsNotSelected = [this](int tabs) {
        QTabBar* bar = TabBarOf(frame, tabs);
        // A failed ASSERT leaves only this lambda and not the test around it, but it does keep a
        // null bar from being used below.
        ASSERT_NE(bar, nullptr) << tabs;
        for (int tab = 0; tab < bar->count(); ++tab)
            EXPECT_EQ(bar->tabIcon(tab).isNull(), tab == bar->currentIndex()) << bar->tabText(tab).toStdString();
    };
    frame.tabifyDockWidget(first, third);
    Settle();
    expectAlertsOnTabsNotSelected(3);

    second->setFloating(true);
    Settle();
    expectAlertsOnTabsNotSelected(2);
    second->setFloating(false);
    // Unfloating alone does not promise the old tab group, so the pane is tabbed with the first
    // one again explicitly.
    frame.tabifyDockWidget(first, second);
    Settle();
    expectAlertsOnTabsNotSelected(3);

    // Counting starts only after everything has settled. If showing the icons itself asked for a
    // layout, each layout would bring on the next and the count would rise above 0 with nobody
    // touching the frame.
    const test_util::EventCount requests(frame, QEvent::LayoutRequest);
    Settle();
    EXPECT_EQ(requests.count, 0);
}

TEST_F(DockingPaneManagerTest, TabsNotSelectedShowTheirPanesOwnColour)
{
    QDockWidget* first = Add(59466, Qt::LeftDockWidgetArea);
    QDockWidget* second = Add(59467, Qt::LeftDockWidgetArea);
    frame.tabifyDockWidget(first, second);
    ShowFrame();

    const QColor face = frame.palette().color(QPalette::Button);
    EXPECT_EQ(manager.PaneTabColor(59466), face);
    EXPECT_TRUE(manager.SetPaneColor(59466, QColor(0, 0, 255)));
    EXPECT_TRUE(manager.SetPaneColor(59467, QColor(0, 0, 255)));
    EXPECT_FALSE(manager.SetPaneColor(59999, Qt::red));
    EXPECT_EQ(manager.PaneTabColor(59466), QColor(0, 0, 255));

    QTabBar* bar = TabBarOf(frame, 2);
    ASSERT_NE(bar, nullptr);
    // A point of each tab's face away from its text and edges.
    const auto faceOf = [bar](int tab) {
        const QImage image = bar->grab().toImage();
        const QRect rect = bar->tabRect(tab);
        // Sampled 4 pixels in from the tab's top left corner: for a tab starting at 80, column 84.
        return image.pixelColor(rect.left() + 4, rect.top() + 4);
    };
    for (const int selected : {0, 1}) {
        bar->setCurrentIndex(selected);
        QApplication::processEvents();
        EXPECT_EQ(faceOf(1 - selected), QColor(0, 0, 255)) << selected;
        // Only the absence of blue is checked, since the selected tab's exact colour is not part
        // of the rule.
        EXPECT_NE(faceOf(selected), QColor(0, 0, 255)) << selected;
    }

    // Without its own colour the tab takes the default face again.
    EXPECT_TRUE(manager.SetPaneColor(59466, QColor()));
    // An invalid QColor takes the pane's own colour away, and the answer falls back to the frame's
    // button colour.
    EXPECT_EQ(manager.PaneTabColor(59466), face);
    // The second tab is selected so that the first is not, as only there would a leftover blue
    // show.
    bar->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_NE(faceOf(0), QColor(0, 0, 255));
}

}  // namespace

}  // namespace docking_pane_manager_test
