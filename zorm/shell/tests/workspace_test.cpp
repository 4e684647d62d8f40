// The workspace: saved and opened again (child frames with their class, geometry and activation,
// the panes' visibility, the frame's title kept), the older root still read, a file without a
// workspace refused with its box, no file leaving everything alone; and the rules of a changed
// layout.
#include "support/configparser.h"
#include "support/message_box_codes.h"
#include "testing/log_capture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/workspace.h"
#include "test_view_fixture.h"

#include <QApplication>
#include <QDockWidget>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace workspace_test {

namespace {

namespace fs = std::filesystem;

// Saves the layout of a small main window to a workspace file, alters the window or the file,
// opens the workspace again and compares the result. The fixture passes its widgets and a function
// that opens a view by class to the save, open and snapshot calls through one WorkspaceWindows
// value. Child windows are compared as lists of class and geometry in stacking order, so a wrong
// order fails as surely as a wrong place. Message boxes go to a recording frame and log lines to a
// capture. The last test needs no windows and checks the comparison of two snapshots by itself.
struct ChildState {
    std::string viewClass;
    QRect rect;
    bool operator==(const ChildState&) const = default;
};

// A main window as the program builds it (the MDI area, the tree and logs panes, the tool bar),
// the program's folders in a scratch folder, and the message boxes recorded.
class WorkspaceTest : public ::testing::Test {
protected:
    // Resets the folder state when the fixture is built and when it goes, both while the
    // environment override is in force, so no test sees a path of another's scratch folder.
    struct Folders {
        Folders() { zorm_folders_detail::reset(); }
        ~Folders() { zorm_folders_detail::reset(); }
    };

    WorkspaceTest()
    {
        LoadZormStrings();
        mdi = new QMdiArea;
        // The main window takes ownership here, and of the docks and tool bar as they are added,
        // so the fixture's plain pointers are never deleted by hand.
        window.setCentralWidget(mdi);
        tree = new QDockWidget(QStringLiteral("Configuration"));
        // QMainWindow matches docks and tool bars to a saved state by object name, so these names
        // must be distinct and stay the same between saving and opening.
        tree->setObjectName(QStringLiteral("Docking Configuration Tree Window"));
        tree->setWidget(new QTreeWidget);
        window.addDockWidget(Qt::LeftDockWidgetArea, tree);
        logs = new QDockWidget(QStringLiteral("Logs"));
        logs->setObjectName(QStringLiteral("Docking Logs Window"));
        logs->setWidget(new QListWidget);
        window.addDockWidget(Qt::BottomDockWidgetArea, logs);
        toolBar = window.addToolBar(QStringLiteral("Standard"));
        toolBar->setObjectName(QStringLiteral("128"));
        toolBar->addAction(QStringLiteral("Open"));
        window.setWindowTitle(QStringLiteral("ZORM - site.zdb"));
        window.setGeometry(40, 40, 900, 640);
        // The window is shown before anything is saved, so that the visibility tests on the panes
        // speak of a live layout.
        window.show();
        // The opener names the frame after the view it opened, as a frame showing its active view
        // would.
        windows = {&window, mdi, tree, logs, toolBar, [this](const std::string& viewClass) {
                       window.setWindowTitle(QString::fromStdString("ZORM - " + viewClass));
                       // A null result tells the workspace code that the view could not be opened.
                       // The class is compared at the time of the call, so a test may set it after
                       // building its windows.
                       return viewClass == refusedClass ? nullptr : Open(viewClass);
                   }};
    }

    CChildFrame* Open(const std::string& viewClass)
    {
        // The frame is given its view, and the MDI area then takes the frame as a child, so
        // closing the frame or destroying the window cleans up both.
        auto* child = new CChildFrame(new TestView(viewClass));
        mdi->addSubWindow(child);
        child->show();
        return child;
    }

    CChildFrame* Open(const std::string& viewClass, const QPoint& at)
    {
        CChildFrame* child = Open(viewClass);
        // The move comes after the window is shown, so it overrides the place the MDI area picked
        // for it.
        child->move(at);
        return child;
    }

    // The child frames shown, bottom of the stack first, after the closed ones are gone.
    std::vector<ChildState> Children() const
    {
        // Frames closed with DestroyFrame go by deferred delete, and without an event loop they
        // would still be found below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<ChildState> children;
        // Stacking order runs from bottom to top, so the window activated last comes at the end of
        // the list whatever the order of opening.
        for (QMdiSubWindow* window : mdi->subWindowList(QMdiArea::StackingOrder)) {
            auto* child = qobject_cast<CChildFrame*>(window);
            if (child && child->View() && !child->isHidden())
                children.push_back({child->View()->ClassName(), child->geometry()});
        }
        return children;
    }

    std::string ActiveClass() const
    {
        // The current window is asked for, not the active one: QMdiArea reports no active window
        // while the application itself is inactive, as it may be in a test run.
        auto* child = qobject_cast<CChildFrame*>(mdi->currentSubWindow());
        return child && child->View() ? child->View()->ClassName() : std::string();
    }

    std::string WorkspaceFile() const { return GetDataFolder(kConfigFolder) + "ZORMWinWorkspace.wsp"; }
    // Tests call this themselves and the constructor does not, because one test needs the folder
    // to be missing when it saves.
    void MakeConfigFolder() const { fs::create_directories(GetDataFolder(kConfigFolder)); }

    // The folder, the variable and the reset must come in this order, and before the windows, so
    // that paths lead into the scratch folder from the start.
    test_util::ScratchFolder scratch{"zorm-workspace"};
    test_util::ScopedEnv profile{"ALLUSERSPROFILE", scratch.path().string()};
    Folders folders;
    RecordingFrame frame;
    QMainWindow window;
    QMdiArea* mdi = nullptr;
    QDockWidget* tree = nullptr;
    QDockWidget* logs = nullptr;
    QToolBar* toolBar = nullptr;
    WorkspaceWindows windows;
    // The class of view that the opener fails to open.
    std::string refusedClass;
};

TEST_F(WorkspaceTest, ASavedWorkspaceOpensTheSameLayoutAgain)
{
    MakeConfigFolder();
    Open("FViewSysGen", {10, 10});
    CChildFrame* active = Open("FViewReceiverCell", {180, 90});
    Open("FViewNetworkStatus", {320, 30});
    // Activating the second window raises it, so the saved order is FViewSysGen,
    // FViewNetworkStatus, FViewReceiverCell, which differs from the order of opening.
    mdi->setActiveSubWindow(active);
    logs->hide();
    const std::vector<ChildState> saved = Children();
    ASSERT_EQ(saved.size(), 3u);

    ASSERT_TRUE(SaveZORMWorkspace(windows));
    ConfigParser file;
    ASSERT_TRUE(file.read(WorkspaceFile()));
    EXPECT_EQ(file.section_names(), (std::vector<std::string>{"WorkState_v1_2", "Frames"}));

    // The layout changes after the save: one window with changes that would ask before closing,
    // the logs back, the tree gone, another title.
    for (QMdiSubWindow* child : mdi->subWindowList())
        static_cast<CChildFrame*>(child)->DestroyFrame();
    CChildFrame* other = Open("FViewStatPerDef", {50, 50});
    // A changed view would normally make its window ask before closing. The empty list of boxes at
    // the end shows that opening a workspace skips the question.
    static_cast<TestView*>(other->View())->modified = true;
    logs->show();
    tree->hide();
    window.setWindowTitle(QStringLiteral("ZORM - other.zdb"));
    // Taken before the window is resized, so this is the geometry in the file: 900 by 640, against
    // the 700 by 500 the window has when the workspace is opened.
    const QRect savedFrame = window.geometry();
    window.setGeometry(10, 10, 700, 500);

    ASSERT_TRUE(OpenZORMWorkspace(windows));
    EXPECT_EQ(window.geometry(), savedFrame);
    EXPECT_EQ(Children(), saved);
    EXPECT_EQ(ActiveClass(), "FViewReceiverCell");
    EXPECT_TRUE(logs->isHidden());
    EXPECT_FALSE(tree->isHidden());
    EXPECT_FALSE(toolBar->isHidden());
    // The opener renames the frame for each view it is asked for, so the title survives only if
    // the workspace code puts it back afterwards.
    EXPECT_EQ(window.windowTitle(), "ZORM - other.zdb");
    EXPECT_TRUE(frame.Boxes().empty()) << "the window with changes closed without a question";
    SaveScreenshot(window, "workspace_reopened");
}

TEST_F(WorkspaceTest, AWorkspaceUnderTheOlderRootOpens)
{
    MakeConfigFolder();
    Open("FViewSysGen", {20, 20});
    const std::vector<ChildState> saved = Children();
    ASSERT_TRUE(SaveZORMWorkspace(windows));
    std::string text = test_util::read_file(WorkspaceFile());
    // The root's name is 14 characters long in both forms, so nothing else in the file moves. Were
    // it not found, replace would throw and the test fail.
    text.replace(text.find("WorkState_v1_2"), 14, "WorkState_v1_1");
    test_util::write_file(WorkspaceFile(), text);
    for (QMdiSubWindow* child : mdi->subWindowList())
        static_cast<CChildFrame*>(child)->DestroyFrame();
    // Hidden after the save, so the pane can come back only from the dock state in the file.
    logs->hide();

    ASSERT_TRUE(OpenZORMWorkspace(windows));
    EXPECT_EQ(Children(), saved);
    EXPECT_FALSE(logs->isHidden()) << "the dock state of the older root applies";
}

TEST_F(WorkspaceTest, AViewThatCannotOpenIsLeftOutAndTheOthersOpen)
{
    MakeConfigFolder();
    // The empty braces make a QPoint at 0, 0. This helper opens the view directly and never looks
    // at the refused class, so the file gets both views.
    Open("FViewGone", {});
    Open("FViewSysGen", {60, 40});
    ASSERT_TRUE(SaveZORMWorkspace(windows));
    refusedClass = "FViewGone";
    const test_util::LogCapture log;

    ASSERT_TRUE(OpenZORMWorkspace(windows));
    // Both windows were still open before the call, so one left means the old ones were closed and
    // the refused class added nothing.
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_EQ(Children()[0].viewClass, "FViewSysGen");
    EXPECT_TRUE(log.contains("FViewGone could not be opened"));
}

TEST_F(WorkspaceTest, ADamagedCountOfChildFramesIsReadNoFurtherThanOneWindowPerView)
{
    MakeConfigFolder();
    Open("FViewSysGen", {20, 20});
    ASSERT_TRUE(SaveZORMWorkspace(windows));
    std::string text = test_util::read_file(WorkspaceFile());
    const std::size_t at = text.find("Children");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = text.find_first_of("\r\n", at);
    // The number is below 2147483647, so it still reads as an ordinary int. It is the limit on
    // windows that has to stop the loop, not a failed conversion.
    text.replace(at, end - at, "Children = 2000000000");
    test_util::write_file(WorkspaceFile(), text);
    const test_util::LogCapture log;

    ASSERT_TRUE(OpenZORMWorkspace(windows));
    // The file describes one window, so the entries the false count promises beyond it must add
    // none.
    ASSERT_EQ(Children().size(), 1u);
    EXPECT_TRUE(log.contains("only the first"));
}

TEST_F(WorkspaceTest, AFileWithoutAWorkspaceIsRefusedAndTheFrameShows)
{
    MakeConfigFolder();
    const struct {
        const char* what;
        // A std::string rather than a plain pointer, because one case holds a zero byte. Its
        // length of 4 is given, or the contents would end after the first byte.
        std::string contents;
    } cases[] = {
        {"another section", "[Settings]\r\nDockState = AAAA\r\n"},
        {"not text", std::string("\x01\x00\x7f\xff", 4)},
        {"empty", ""},
    };
    Open("FViewSysGen", {30, 30});
    const std::vector<ChildState> before = Children();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_util::write_file(WorkspaceFile(), c.contents);
        // Boxes pile up in the recording frame, so without this the second case would count two.
        frame.ClearBoxes();
        // The frame is hidden first, so its being visible afterwards shows that a refused file
        // still brings it up.
        window.hide();

        const test_util::LogCapture log;
        EXPECT_FALSE(OpenZORMWorkspace(windows));
        EXPECT_TRUE(log.contains("The workspace file " + WorkspaceFile()));
        ASSERT_EQ(frame.Boxes().size(), 1u);
        EXPECT_EQ(frame.Boxes()[0].stringId, kInvalidWorkspaceId);
        EXPECT_EQ(frame.Boxes()[0].type, static_cast<unsigned>(MB_OK));
        EXPECT_EQ(ZormString(frame.Boxes()[0].stringId), "Invalid workspace. Operation has been cancelled.");
        EXPECT_TRUE(window.isVisible());
        // The windows open before the call are still there, so the file must be judged before
        // anything is closed.
        EXPECT_EQ(Children(), before);
        EXPECT_EQ(test_util::read_file(WorkspaceFile()), c.contents) << "the file is left as it was";
    }
}

TEST_F(WorkspaceTest, WithoutAFileNothingChanges)
{
    MakeConfigFolder();
    Open("FViewSysGen", {30, 30});
    logs->hide();
    const std::vector<ChildState> before = Children();
    const QRect frameRect = window.geometry();

    // False with no box: a missing file is an ordinary start, unlike a damaged one, which gives
    // the same result but tells the user.
    EXPECT_FALSE(OpenZORMWorkspace(windows));
    EXPECT_EQ(Children(), before);
    EXPECT_TRUE(logs->isHidden());
    EXPECT_EQ(window.geometry(), frameRect);
    EXPECT_TRUE(frame.Boxes().empty());
    EXPECT_FALSE(fs::exists(WorkspaceFile()));
}

TEST_F(WorkspaceTest, AWorkspaceThatCannotBeWrittenIsReported)
{
    // The Config folder is missing.
    const test_util::LogCapture log;
    EXPECT_FALSE(SaveZORMWorkspace(windows));
    // The log line ends with the system's own text for the error, while the box further down names
    // just the path.
    EXPECT_TRUE(log.contains("The workspace could not be written to " + WorkspaceFile() +
                             ": No such file or directory"));
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].text, "Unable to save " + WorkspaceFile() + ".");
    EXPECT_FALSE(fs::exists(WorkspaceFile()));
}

// An administrator's read-only workspace stays as it is, as every other file the program saves
// does. Root may write any file, so the file's own mode is what decides, not the permission check.
TEST_F(WorkspaceTest, AReadOnlyWorkspaceIsRefusedWithItsBoxAndLeftAsItWas)
{
    MakeConfigFolder();
    Open("FViewSysGen", {10, 10});
    ASSERT_TRUE(SaveZORMWorkspace(windows));
    ASSERT_EQ(::chmod(WorkspaceFile().c_str(), 0444), 0);
    const std::string before = test_util::read_file(WorkspaceFile());
    // The layout is changed after the first save, so a second write would give other contents and
    // the comparison below would notice it.
    Open("FViewReceiverCell", {120, 60});
    logs->hide();
    const test_util::LogCapture log;

    EXPECT_FALSE(SaveZORMWorkspace(windows));
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].text, "Unable to save " + WorkspaceFile() + ".");
    EXPECT_EQ(frame.Boxes()[0].type, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(log.contains("The file [" + WorkspaceFile() + "] is read-only and is not replaced"));
    EXPECT_EQ(test_util::read_file(WorkspaceFile()), before);
    // The mode is checked as well as the contents, since a file put in its place could hold the
    // same text with other permissions.
    EXPECT_EQ(test_util::file_mode(WorkspaceFile()), 0444);
}

TEST_F(WorkspaceTest, TheSnapshotSeesThePanesShownAndHidden)
{
    const WorkspaceSnapshot then = TakeWorkspaceSnapshot(windows);
    logs->hide();
    EXPECT_TRUE(IsWorkspaceChanged(then, TakeWorkspaceSnapshot(windows), false));
    logs->show();
    // With the pane shown again the snapshot equals the first one, so it is the state at the time
    // that counts and not that something was touched.
    EXPECT_FALSE(IsWorkspaceChanged(then, TakeWorkspaceSnapshot(windows), false));
    tree->hide();
    // The last argument says whether a user is logged in. A hidden tree counts as a change just
    // then, while the hidden logs above counted without a login.
    EXPECT_FALSE(IsWorkspaceChanged(then, TakeWorkspaceSnapshot(windows), false)) << "logged out";
    EXPECT_TRUE(IsWorkspaceChanged(then, TakeWorkspaceSnapshot(windows), true)) << "logged in";
}

TEST(WorkspaceChangeTest, DiffersInTheRulesOrder)
{
    WorkspaceSnapshot base;
    base.tree = {QRect(0, 60, 200, 500), true};
    base.logs = {QRect(200, 460, 700, 100), true};
    base.toolBar = {QRect(0, 30, 900, 28), true};
    base.frameRect = QRect(40, 40, 900, 640);
    base.frameMaximized = false;

    struct Case {
        const char* what;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*change)(WorkspaceSnapshot&);
        bool loggedIn;
        bool changed;
    };
    // A case alters at most one thing in the base, so a failure points to one rule. For example,
    // moveTop(80) shifts the tree down from 60 and keeps its height of 500.
    const Case cases[] = {
        {"nothing", [](WorkspaceSnapshot&) {}, true, false},
        {"tree moved", [](WorkspaceSnapshot& s) { s.tree.rect.moveTop(80); }, false, true},
        {"tree hidden, logged in", [](WorkspaceSnapshot& s) { s.tree.visible = false; }, true, true},
        {"tree hidden, logged out", [](WorkspaceSnapshot& s) { s.tree.visible = false; }, false, false},
        {"logs hidden", [](WorkspaceSnapshot& s) { s.logs.visible = false; }, false, true},
        {"logs resized", [](WorkspaceSnapshot& s) { s.logs.rect.setHeight(160); }, false, true},
        {"tool bar hidden", [](WorkspaceSnapshot& s) { s.toolBar.visible = false; }, false, true},
        {"tool bar moved", [](WorkspaceSnapshot& s) { s.toolBar.rect.moveLeft(10); }, false, true},
        {"frame moved", [](WorkspaceSnapshot& s) { s.frameRect.moveLeft(0); }, false, true},
        {"frame maximised", [](WorkspaceSnapshot& s) { s.frameMaximized = true; }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one case's change does not leak into the next.
        WorkspaceSnapshot now = base;
        c.change(now);
        EXPECT_EQ(IsWorkspaceChanged(base, now, c.loggedIn), c.changed);
    }

    WorkspaceSnapshot maximised = base;
    maximised.frameMaximized = true;
    // The earlier snapshot comes first, and the rule works in one direction: going from normal to
    // maximised is a change, as in the table, but going back is not.
    EXPECT_FALSE(IsWorkspaceChanged(maximised, base, true)) << "un-maximising is no change";
}

}  // namespace

}  // namespace workspace_test
