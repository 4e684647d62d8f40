// The activity log's tab window passes the focus it receives on: backwards into the page shown,
// forwards to its tab bar.
#include "console/shell/tab_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tab_window_test {

namespace {

// A window with a control before the tab window and one after it; the tab window has two pages
// of two controls each.
class TabWindowTest : public ::testing::Test {
protected:
    TabWindowTest()
    {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        tabs = new SEC3DTabWndEx(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(tabs);
        layout->addWidget(after);
        for (QWidget*& page : pages) {
            page = new QWidget;
            auto* pageLayout = new QVBoxLayout(page);
            pageLayout->addWidget(new QLineEdit(page));
            pageLayout->addWidget(new QPushButton(QStringLiteral("Last"), page));
            tabs->addTab(page, QStringLiteral("Page"));
        }
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget* LastOf(int page) const { return pages[page]->findChild<QPushButton*>(); }

    QWidget window;
    QLineEdit* before = nullptr;
    SEC3DTabWndEx* tabs = nullptr;
    QLineEdit* after = nullptr;
    QWidget* pages[2] = {};
};

TEST_F(TabWindowTest, FromTheFollowingSiblingTheFocusGoesToTheShownPagesLastControl)
{
    EXPECT_EQ(tabs->NextSibling(), after);
    for (const int page : {0, 1}) {
        tabs->setCurrentIndex(page);
        after->setFocus();
        tabs->setFocus(Qt::BacktabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), LastOf(page)) << page;
    }
}

TEST_F(TabWindowTest, FromAnywhereElseTheFocusGoesToTheTabBar)
{
    before->setFocus();
    tabs->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), tabs->tabBar());

    // The previous sibling is not the one that follows.
    tabs->setCurrentIndex(1);
    LastOf(1)->setFocus();
    tabs->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), tabs->tabBar());
}

TEST_F(TabWindowTest, APageWithoutControlsTakesTheFocusItself)
{
    auto* empty = new QWidget;
    tabs->addTab(empty, QStringLiteral("Empty"));
    tabs->setCurrentWidget(empty);
    EXPECT_EQ(LastFocusableControl(*empty), nullptr);
    after->setFocus();
    tabs->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), empty);
}

TEST(TabWindow, TheLastSiblingHasNoneAfterIt)
{
    QWidget parent;
    new QLineEdit(&parent);
    SEC3DTabWndEx last(&parent);
    EXPECT_EQ(last.NextSibling(), nullptr);
    SEC3DTabWndEx alone;
    EXPECT_EQ(alone.NextSibling(), nullptr);
}

}  // namespace

}  // namespace tab_window_test
