// An editor view's tab page: Enter commits the view, F1 asks for the page's help topic, Esc and
// Ctrl+F4 post the view's page-cancel message when it has one and close the view otherwise, and
// Tab leaves the page for the view's controls around it.
#include "probe_view_fixture.h"

#include "zorm/editors/common/editor_page.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/window_messages.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace editor_page_test {

namespace {

constexpr std::uint32_t kPageCancel = 0x405;
constexpr int kPageHelpTopic = 18;

class EditorPageTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        view = new ProbeView;
        page = new EditorPage(view, kPageHelpTopic, view->holder);
        auto* layout = new QVBoxLayout(page);
        first = new QLineEdit(page);
        last = new QLineEdit(page);
        layout->addWidget(first);
        layout->addWidget(last);
        new QVBoxLayout(view->holder);
        view->holder->layout()->addWidget(page);
        page->SetFocusNeighbours(view->before, view->after);
        child = Open(view);
        area.activateWindow();
        Pump();
    }
    bool Closed()
    {
        Pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return child.isNull();
    }

    QPointer<ProbeView> view;
    EditorPage* page = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* last = nullptr;
    QPointer<CChildFrame> child;
};

TEST_F(EditorPageTest, EnterAsksTheViewForItsCommit)
{
    QTest::keyClick(last, Qt::Key_Return);
    Pump();
    // The view took the commit: a clean classic view saves and its window goes.
    EXPECT_TRUE(Closed());
}

TEST_F(EditorPageTest, F1PostsThePagesHelpTopicToTheMainWindow)
{
    QTest::keyClick(first, Qt::Key_F1);
    Pump();
    const auto help = frame.Window().Take();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->id, WM_USER_HELP);
    EXPECT_EQ(help->wparam, static_cast<platform::WPARAM>(kPageHelpTopic));
    EXPECT_FALSE(Closed());
}

TEST_F(EditorPageTest, EscapeAndCtrlF4PostThePageCancelMessageWhenTheViewHasOne)
{
    page->SetCancelMessage(kPageCancel);
    QTest::keyClick(first, Qt::Key_Escape);
    QTest::keyClick(last, Qt::Key_F4, Qt::ControlModifier);
    Pump();
    EXPECT_EQ(std::count(view->messages.begin(), view->messages.end(), kPageCancel), 2);
    EXPECT_FALSE(Closed());

    // Without one the key is the view's: it closes a clean view.
    page->SetCancelMessage(0);
    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_TRUE(Closed());
}

TEST_F(EditorPageTest, TabLeavesThePageForTheViewsControlsAroundIt)
{
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(view->window()->focusWidget(), last);
    QTest::keyClick(last, Qt::Key_Tab);
    EXPECT_EQ(view->window()->focusWidget(), view->after);

    first->setFocus();
    QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view->window()->focusWidget(), view->before);

    // The view moves the focus into the page the same way.
    EXPECT_TRUE(page->FocusLast());
    EXPECT_EQ(view->window()->focusWidget(), last);
    EXPECT_TRUE(page->FocusFirst());
    EXPECT_EQ(view->window()->focusWidget(), first);
}

}  // namespace

}  // namespace editor_page_test
