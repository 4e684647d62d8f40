// The child window of the views: its title bar and fixed size, the form id and tree leaf that
// activation gives, the help topic posted to the main window, and the rules before the window
// closes (generic editors in classic and live update mode, other views by their own answer, the
// status and configuration views at once).
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/child_frame.h"
#include "test_view_fixture.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/window_messages.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace child_frame_test {

namespace {

// The ways a window is asked to close.
enum class Path { CloseButton, MenuClose, Escape, PostedClose };

// Labels a failure with the closing path it came from. The switch has no default, so a compiler
// that checks enumerations can point out a new Path without a name here.
const char* Name(Path path)
{
    switch (path) {
    case Path::CloseButton:
        return "close button";
    case Path::MenuClose:
        return "system menu Close";
    case Path::Escape:
        return "Escape";
    case Path::PostedClose:
        return "posted WM_CLOSE";
    }
    return "";
}

// Finds a system menu entry by its caption without the mnemonic mark, so "Close" finds "&Close".
// text() returns a copy, so removing the '&' leaves the action as it was. The result is null when
// no entry matches, and Ask uses it directly, so the caption must be one the menu has.
QAction* MenuAction(const CChildFrame& child, const QString& text)
{
    for (QAction* action : child.systemMenu()->actions())
        if (action->text().remove('&') == text)
            return action;
    return nullptr;
}

// Each test starts in classic mode with an empty area on screen. The update mode is a global that
// outlives the test, so it is saved before the constructor's body sets it and put back by the
// destructor; a test may therefore change it freely.
class ChildFrameTest : public ::testing::Test {
protected:
    ChildFrameTest() : m_savedMode(g_bLiveUpdateMode)
    {
        g_bLiveUpdateMode = 0;
        area.resize(640, 420);
        area.show();
    }
    ~ChildFrameTest() override { g_bLiveUpdateMode = m_savedMode; }

    // A window in the area hosting a new view of that class.
    CChildFrame* Open(TestView*& view, const std::string& className, bool generic = true)
    {
        // The view is handed back through the reference so that the test can set its answers.
        // addSubWindow makes the area the window's parent, so a window that is still open at the
        // end of a test is deleted with the area.
        view = new TestView(className, generic, QStringLiteral("Receiver Channel"));
        auto* child = new CChildFrame(view);
        area.addSubWindow(child);
        child->show();
        return child;
    }

    // Asks the window to close in one of the four ways and returns once the request has been
    // handled. The window may have accepted or refused; callers find out with Gone.
    static void Ask(CChildFrame& child, Path path)
    {
        switch (path) {
        case Path::CloseButton:
            child.close();
            break;
        case Path::MenuClose:
            MenuAction(child, QStringLiteral("Close"))->trigger();
            break;
        case Path::Escape:
            // The key goes to the hosted view and not to the frame, so the window has to notice an
            // Escape pressed inside its content.
            QTest::keyClick(child.widget(), Qt::Key_Escape);
            break;
        case Path::PostedClose:
            // A posted message only waits in the queue. Processing the events here delivers it
            // before Ask returns, as the other paths do by calling straight in.
            QtMessageTarget::PostTo(&child, WM_CLOSE, 0, 0);
            QApplication::processEvents();
            break;
        }
    }

    // Whether the window is gone once the deletions it asked for ran.
    static bool Gone(const QPointer<CChildFrame>& child)
    {
        // A closed window is deleted by a deferred event, which no running event loop would
        // deliver here. Sending those events for all objects makes the pointer tell a closed
        // window from one that refused.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return child.isNull();
    }

    // Each call removes one message, so a test that has taken what it expects can check for
    // nothing more by asking for an empty result.
    std::optional<platform::PostedMessage> Posted() { return frame.Window().Take(); }

    // Declared before the area so that it is destroyed after it: windows that go down with the
    // area still find the recording frame in place.
    RecordingFrame frame;
    QMdiArea area;

private:
    int m_savedMode;
};

TEST_F(ChildFrameTest, TitleBarHasHelpAndCloseButNoSizing)
{
    TestView* view = nullptr;
    CChildFrame* child = Open(view, "FViewReceiverCell");
    const Qt::WindowFlags flags = child->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    EXPECT_EQ(child->minimumSize(), child->maximumSize());
    EXPECT_GE(child->width(), view->sizeHint().width());
    EXPECT_EQ(child->windowTitle(), "Receiver Channel");
    QStringList entries;
    for (const QAction* action : child->systemMenu()->actions())
        entries << action->text();
    // The captions are compared with their mnemonics and in menu order; the empty one is the entry
    // between the two commands, without a caption as a separator is.
    EXPECT_EQ(entries, QStringList({"&Help", "", "&Close"}));
    SaveScreenshot(area, "child_frame");
}

TEST_F(ChildFrameTest, ActivationGivesListedViewsTheirFormAndTreeLeaf)
{
    struct Case {
        const char* className;
        int controlId;
        std::vector<std::string> calls;
    };
    // A class can have a form id without a tree leaf: FViewCallEventLogging gets 391 and selects
    // nothing. A class that is not listed gets IDC_STATIC and leaves the tree alone as well.
    const Case cases[] = {
        {"FViewReceiverCell", 644, {"tree select 32850"}},
        {"FViewSysGen", 307, {"tree select 32800"}},
        {"FViewCallEventLogging", 391, {}},
        {"FViewUnknown", IDC_STATIC, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        TestView* view = nullptr;
        CChildFrame* child = Open(view, c.className);
        // Opening may already have activated the window. Deactivating it first makes the next
        // activation a real change, and clearing the calls in between leaves only what that
        // activation caused.
        area.setActiveSubWindow(nullptr);
        frame.ClearCalls();
        area.setActiveSubWindow(child);
        EXPECT_EQ(ControlId(*view), c.controlId);
        EXPECT_EQ(frame.Calls(), c.calls);
        child->DestroyFrame();
    }
}

TEST_F(ChildFrameTest, HelpPostsTheTopicOfTheForm)
{
    struct Case {
        std::optional<int> controlId;  // nothing: a window without a view
        platform::WPARAM topic;
    };
    // Form 644 has topic 54. Form 999 and a window without a view both fall back to topic 255.
    const Case cases[] = {{644, 54}, {999, 255}, {std::nullopt, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controlId.value_or(0));
        CChildFrame* child = nullptr;
        if (c.controlId) {
            TestView* view = nullptr;
            child = Open(view, "FViewTest");
            // Set after Open because activation gives the view an id of its own, which would
            // otherwise replace this one.
            SetControlId(*view, *c.controlId);
        } else {
            child = new CChildFrame(nullptr);
            area.addSubWindow(child);
            child->show();
        }
        // F1 and the menu's Help entry are both used, so exactly two equal messages must be
        // waiting, and then none. Without a view the key goes to the frame itself.
        QTest::keyClick(child->widget() ? child->widget() : child, Qt::Key_F1);
        child->HelpAction()->trigger();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Posted(), (platform::PostedMessage{WM_USER_HELP, c.topic, 0}));
        EXPECT_EQ(Posted(), std::nullopt);
        child->DestroyFrame();
    }
}

TEST_F(ChildFrameTest, F1GoesToTheWindowBeforeTheMainWindowsShortcut)
{
    QMainWindow main;
    auto* mdi = new QMdiArea;
    main.setCentralWidget(mdi);
    auto* mainHelp = new QAction(&main);
    mainHelp->setShortcut(QKeySequence(Qt::Key_F1));
    main.addAction(mainHelp);
    int mainHelps = 0;
    QObject::connect(mainHelp, &QAction::triggered, [&] { ++mainHelps; });
    auto* view = new TestView("FViewReceiverCell", true, QStringLiteral("Receiver Channel"));
    // Open is not used here because its area lies outside this main window, where the shortcut
    // would not compete for the key. The help message still goes to the fixture's recording frame.
    auto* child = new CChildFrame(view);
    mdi->addSubWindow(child);
    main.show();
    main.activateWindow();
    // A window shortcut only fires while its window is active. Without this wait the count of 0
    // below could come from an inactive window and prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    mdi->setActiveSubWindow(child);

    // The key starts at an edit field inside the view, the place where a user's focus would be.
    QTest::keyClick(view->findChild<QLineEdit*>(), Qt::Key_F1);
    EXPECT_EQ(mainHelps, 0);
    EXPECT_EQ(Posted(), (platform::PostedMessage{WM_USER_HELP, 54, 0}));
    // Outside the window the main window's help takes the key.
    QTest::keyClick(mdi, Qt::Key_F1);
    // This press also shows that the shortcut was working all along, which gives the earlier count
    // of 0 its meaning.
    EXPECT_EQ(mainHelps, 1);
    EXPECT_EQ(Posted(), std::nullopt);
}

TEST_F(ChildFrameTest, AFailedHelpPostIsLogged)
{
    TestView* view = nullptr;
    CChildFrame* child = Open(view, "FViewTest");
    // With the recording main window closed the post fails. The capture begins afterwards, so the
    // line it finds comes from ShowHelp.
    frame.Window().Close();
    const test_util::LogCapture log;
    child->ShowHelp();
    EXPECT_TRUE(log.contains("Assertion failure: AfxGetMainWnd()->PostMessage(WM_USER_HELP,dwTopicID)"));
}

TEST_F(ChildFrameTest, ClassicModeAsksBeforeAModifiedGenericEditorCloses)
{
    struct Case {
        bool modified;
        std::optional<int> answer;  // nothing: no box is expected
        bool closes;
    };
    // An unmodified editor closes without a box. A modified one stays on No and closes on Yes. The
    // four paths must agree on all three cases, which makes twelve windows.
    const Case cases[] = {{false, std::nullopt, true}, {true, IDNO, false}, {true, IDYES, true}};
    for (const Path path : {Path::CloseButton, Path::MenuClose, Path::Escape, Path::PostedClose}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(path)) + (c.modified ? " modified" : " unmodified") + " answer " +
                         std::to_string(c.answer.value_or(0)));
            frame.ClearBoxes();
            TestView* view = nullptr;
            QPointer<CChildFrame> child = Open(view, "FViewReceiverCell");
            view->modified = c.modified;
            // The answer is queued before the window is asked, since the box is put up and
            // answered within the close request.
            if (c.answer)
                frame.AnswerBoxes({*c.answer});
            Ask(*child, path);
            EXPECT_EQ(Gone(child), c.closes);
            if (!c.answer) {
                EXPECT_TRUE(frame.Boxes().empty());
            } else {
                ASSERT_EQ(frame.Boxes().size(), 1u);
                const RecordingFrame::Box& box = frame.Boxes().front();
                // MB_DEFBUTTON2 makes No the default button of the box, so a hasty Enter keeps the
                // changes, while the recorded autoResult is Yes.
                EXPECT_EQ(box.stringId, 458u);
                EXPECT_EQ(box.type, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
                EXPECT_EQ(box.autoResult, IDYES);
            }
            // The pointer is null after an accepted close. After a refusal the window must still
            // be visible, and DestroyFrame removes it without another question so that the next
            // case starts without it.
            if (child) {
                EXPECT_TRUE(child->isVisible());
                child->DestroyFrame();
            }
        }
    }
}

TEST_F(ChildFrameTest, LiveModeKeepsAModifiedGenericEditor)
{
    g_bLiveUpdateMode = 1;
    struct Case {
        Path path;
        bool explains;
    };
    // All four paths refuse while there are changes, but only the close button and the menu tell
    // the user why. Escape and a posted close are refused without a box.
    const Case cases[] = {{Path::CloseButton, true}, {Path::MenuClose, true}, {Path::Escape, false},
                          {Path::PostedClose, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.path));
        frame.ClearBoxes();
        TestView* view = nullptr;
        QPointer<CChildFrame> child = Open(view, "FViewRChanGen");
        view->modified = true;
        Ask(*child, c.path);
        // Stops the test if the window is gone, because the view and the child are used again
        // below.
        ASSERT_FALSE(Gone(child));
        if (c.explains) {
            ASSERT_EQ(frame.Boxes().size(), 1u);
            const RecordingFrame::Box& box = frame.Boxes().front();
            EXPECT_EQ(box.text, "Changes must either be sent or discarded before closing the view.\n"
                                "Your current operation has been cancelled.");
            EXPECT_EQ(box.type, MB_OK | MB_ICONEXCLAMATION);
            EXPECT_EQ(box.autoResult, IDOK);
        } else {
            EXPECT_TRUE(frame.Boxes().empty());
        }
        // Without changes it closes as in classic mode.
        view->modified = false;
        // The same window is asked again by the same path, so the changes alone were what kept it
        // open.
        Ask(*child, c.path);
        EXPECT_TRUE(Gone(child));
    }
}

TEST_F(ChildFrameTest, OtherViewsCloseByTheirOwnAnswer)
{
    for (const bool liveMode : {false, true}) {
        SCOPED_TRACE(liveMode ? "live" : "classic");
        g_bLiveUpdateMode = liveMode ? 1 : 0;
        frame.ClearBoxes();
        TestView* view = nullptr;
        // The last argument makes this a view that is not a generic editor. A queryAnswer of false
        // lets it close without a box; true brings up the same question 458 that classic editors
        // ask, here in live mode too.
        QPointer<CChildFrame> child = Open(view, "FViewStatPerDef", false);
        // The view's own answer counts, not the editors' modified flag.
        view->modified = true;
        view->queryAnswer = false;
        Ask(*child, Path::Escape);
        // The view is asked exactly once per closing. The count is read before Gone, which runs
        // the deletions and may take the view with the window.
        EXPECT_EQ(view->queries, 1);
        EXPECT_TRUE(Gone(child));
        EXPECT_TRUE(frame.Boxes().empty());

        child = Open(view, "FViewStatPerDef", false);
        view->queryAnswer = true;
        // The answers are used in order: No keeps the window open after the close button, then Yes
        // lets the posted close through.
        frame.AnswerBoxes({IDNO, IDYES});
        Ask(*child, Path::CloseButton);
        ASSERT_FALSE(Gone(child));
        Ask(*child, Path::PostedClose);
        EXPECT_TRUE(Gone(child));
        // The boxes were cleared at the start of this mode and the first window put up none, so
        // the two counted here belong to the two requests above.
        ASSERT_EQ(frame.Boxes().size(), 2u);
        for (const RecordingFrame::Box& box : frame.Boxes())
            EXPECT_EQ(box.stringId, 458u);
    }
}

TEST_F(ChildFrameTest, StatusAndConfigurationViewsCloseAtOnce)
{
    for (const bool liveMode : {false, true}) {
        g_bLiveUpdateMode = liveMode ? 1 : 0;
        for (const char* className : {"FViewConfigurationView", "FViewNetworkStatus", "FViewHardwareStatus"}) {
            SCOPED_TRACE(std::string(className) + (liveMode ? " live" : " classic"));
            for (const bool generic : {true, false}) {
                TestView* view = nullptr;
                QPointer<CChildFrame> child = Open(view, className, generic);
                area.setActiveSubWindow(child);
                // Both reasons for a question are set, the editor's changes and the view's own
                // answer, so the class name alone must be what lets the window close at once.
                view->modified = true;
                view->queryAnswer = true;
                // The No should stay unused. If a box did come up, it would keep the window open
                // and both checks below would fail.
                frame.AnswerBoxes({IDNO});
                Ask(*child, Path::CloseButton);
                EXPECT_TRUE(Gone(child));
                EXPECT_TRUE(frame.Boxes().empty());
            }
        }
    }
}

TEST_F(ChildFrameTest, DestroyFrameClosesWithoutAsking)
{
    TestView* view = nullptr;
    QPointer<CChildFrame> child = Open(view, "FViewReceiverCell");
    view->modified = true;
    // The view is modified and no answer is queued, as DestroyFrame is the way to close a window
    // regardless of changes. The other tests rely on this to clear up windows that refused.
    EXPECT_TRUE(child->DestroyFrame());
    EXPECT_TRUE(Gone(child));
    EXPECT_TRUE(frame.Boxes().empty());
}

}  // namespace

}  // namespace child_frame_test
