/*
 * Drives a tab control both through its own calls and through mouse, key and hover events sent to
 * its inner QTabBar, then compares the selected index, the visible pages, the text colours and the
 * log. Each test starts from the fixture's four tabs, with tab 0 current and its page showing. The
 * page array and the tab indices agree until a tab is removed; from then on the array keeps its
 * old positions while the tab indices move down.
 */
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/controls/exctab_ctrl.h"

#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace exctab_ctrl_test {

namespace {

// Logged by SelectTab, GetTabStatus and RemoveTab alike when the index is not below the number of
// tabs.
const char* const kBadIndexRecord = "verify(iIndex < m_arrayStatusTab.GetSize()) failure";

// A shown tab control with four labelled pages.
class TabCtrlTest : public ::testing::Test {
protected:
    // The labels are made without a parent and AddTab makes them children of the control, so the
    // array holds plain pointers and nothing here deletes them. The control has to be shown,
    // because isVisible() is false for a child of a hidden window.
    void SetUp() override
    {
        const std::array<const char*, 4> titles{"Configuration", "Signaling", "TX/RX", "Caller ID"};
        for (int i = 0; i < 4; ++i) {
            pages[i] = new QLabel(QStringLiteral("Page %1").arg(i + 1));
            pages[i]->resize(200, 100);
            EXPECT_EQ(tabs.AddTab(pages[i], QString::fromLatin1(titles[i]), 0), i);
        }
        tabs.resize(420, 200);
        tabs.show();
    }

    std::array<bool, 4> Shown() const
    {
        std::array<bool, 4> shown{};
        for (int i = 0; i < 4; ++i)
            shown[i] = pages[i]->isVisible();
        return shown;
    }

    void Click(int tab)
    {
        QTabBar* bar = tabs.TabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }

    // The event goes straight to the bar, so the result does not depend on where the real cursor
    // is.
    void Hover(int tab)
    {
        QTabBar* bar = tabs.TabBar();
        const QPointF at = bar->tabRect(tab).center();
        QHoverEvent move(QEvent::HoverMove, at, bar->mapToGlobal(at), at);
        QCoreApplication::sendEvent(bar, &move);
    }

    ExCTabCtrl tabs;
    std::array<QLabel*, 4> pages{};
};

TEST_F(TabCtrlTest, PagesFollowTheSelectedTab)
{
    EXPECT_EQ(Shown(), (std::array<bool, 4>{true, false, false, false}));
    for (QLabel* page : pages) {
        EXPECT_EQ(page->parentWidget(), &tabs);
        EXPECT_EQ(page->pos(), QPoint(4, 28));
        EXPECT_EQ(page->size(), QSize(200, 100));
    }
    EXPECT_EQ(tabs.GetCurrentPage(), pages[0]);

    EXPECT_TRUE(tabs.SelectTab(3));
    EXPECT_EQ(Shown(), (std::array<bool, 4>{false, false, false, true}));
    EXPECT_EQ(tabs.GetCurSel(), 3);
    EXPECT_EQ(tabs.GetCurrentPage(), pages[3]);

    // A click is a change by the user: the pages follow it too.
    Click(1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_EQ(Shown(), (std::array<bool, 4>{false, true, false, false}));

    const test_util::LogCapture log;
    EXPECT_FALSE(tabs.SelectTab(4));
    EXPECT_TRUE(log.contains(kBadIndexRecord));
    EXPECT_EQ(tabs.GetCurSel(), 1);

    const test_util::LogCapture statusLog;
    // A bad index answers 0, the same value as a disabled tab, so the log record is what tells the
    // two apart.
    EXPECT_EQ(tabs.GetTabStatus(9), 0);
    EXPECT_TRUE(statusLog.contains(kBadIndexRecord));
    EXPECT_EQ(tabs.GetTabStatus(3), 1);

    // A later offset places later pages.
    tabs.SetPageOffset(10, 40);
    auto* extra = new QLabel(QStringLiteral("Extra"));
    EXPECT_EQ(tabs.AddTab(extra, QStringLiteral("Receiver")), 4);
    EXPECT_EQ(extra->pos(), QPoint(10, 40));
    // Tab 1 is still current, so the page of a newly added tab stays hidden.
    EXPECT_TRUE(extra->isHidden());
}

TEST_F(TabCtrlTest, ADisabledTabCannotBeChosen)
{
    tabs.SetTabStatus(2, 0);
    EXPECT_EQ(tabs.GetTabStatus(2), 0);
    // With no colours set on the control, the text colour comes from the palette: the disabled
    // group for status 0, the active group for an enabled tab that is not current.
    EXPECT_EQ(tabs.TabTextColor(2), tabs.palette().color(QPalette::Disabled, QPalette::ButtonText));
    EXPECT_EQ(tabs.TabTextColor(1), tabs.palette().color(QPalette::Active, QPalette::ButtonText));

    Click(2);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(Shown(), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_FALSE(tabs.SelectTab(2));
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(Shown(), (std::array<bool, 4>{true, false, false, false}));

    // Disabling the current tab keeps it; selecting it again answers that it is current.
    tabs.SetTabStatus(0, 0);
    EXPECT_TRUE(tabs.SelectTab(0));
}

TEST_F(TabCtrlTest, ALockedControlKeepsItsTabAndTellsItsOwner)
{
    std::vector<int> refused;
    QObject::connect(&tabs, &ExCTabCtrl::LockedChangeRefused, [&refused](int tab) { refused.push_back(tab); });
    tabs.m_bLocked = true;
    Click(3);
    QTest::keyClick(tabs.TabBar(), Qt::Key_Right);
    EXPECT_EQ(tabs.GetCurSel(), 0);
    EXPECT_EQ(Shown(), (std::array<bool, 4>{true, false, false, false}));
    // The click asks for tab 3 and the Right key, from tab 0, for tab 1; both are refused and
    // reported in that order.
    EXPECT_EQ(refused, (std::vector<int>{3, 1}));

    tabs.m_bLocked = false;
    tabs.SetTabStatus(2, 0);
    Click(2);
    EXPECT_EQ(refused.size(), 2u) << "a disabled tab is no lock";
    Click(3);
    EXPECT_EQ(tabs.GetCurSel(), 3);
    EXPECT_EQ(Shown(), (std::array<bool, 4>{false, false, false, true}));
}

TEST_F(TabCtrlTest, TabsAreDrawnInTheirColours)
{
    const QColor disabled(220, 0, 0);
    const QColor selected(0, 0, 220);
    tabs.SetDisabledTextColor(disabled);
    tabs.SetSelectedTextColor(selected);
    tabs.SetTabStatus(2, 0);
    QTabBar* bar = tabs.TabBar();
    const QImage image = bar->grab().toImage();
    // Looks for one pixel of exactly this colour inside the tab. Antialiased glyph edges blend
    // with the background, so a match needs a fully covered pixel. Tab coordinates index the image
    // directly, which holds at a device pixel ratio of 1.
    const auto holds = [&](int tab, const QColor& color) {
        const QRect area = bar->tabRect(tab);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y) == color)
                    return true;
        return false;
    };
    EXPECT_TRUE(holds(2, disabled));
    EXPECT_FALSE(holds(1, disabled));
    EXPECT_TRUE(holds(0, selected));
    EXPECT_FALSE(holds(2, selected));
}

TEST_F(TabCtrlTest, TheTabUnderTheMouseIsHotWhileTracking)
{
    Hover(1);
    EXPECT_EQ(tabs.HotTab(), -1);  // no hot colour, no tracking

    const QColor hot(0, 128, 0);
    tabs.SetHotTextColor(hot);
    tabs.SetTabStatus(2, 0);
    Hover(1);
    EXPECT_EQ(tabs.HotTab(), 1);
    EXPECT_EQ(tabs.TabTextColor(1), hot);
    Hover(2);
    EXPECT_EQ(tabs.HotTab(), -1);  // a disabled tab is never hot
    Hover(3);
    EXPECT_EQ(tabs.HotTab(), 3);
    // The current tab keeps its selected colour under the mouse.
    Hover(0);
    EXPECT_EQ(tabs.HotTab(), 0);
    EXPECT_NE(tabs.TabTextColor(0), hot);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tabs.TabBar(), &leave);
    EXPECT_EQ(tabs.HotTab(), -1);
}

TEST_F(TabCtrlTest, RemovingTabsKeepsPagesAndStatusInStep)
{
    tabs.SetTabStatus(3, 0);
    tabs.RemoveTab(0);
    EXPECT_EQ(tabs.GetItemCount(), 3);
    // Tab 3 was disabled before tab 0 went away; its status must follow it to index 2.
    EXPECT_EQ(tabs.GetTabStatus(2), 0);
    EXPECT_TRUE(pages[0]->isHidden());
    // The removed tab was the current one, so the selection passes to the next tab, whose page is
    // pages[1].
    EXPECT_EQ(tabs.GetCurrentPage(), pages[1]);
    EXPECT_TRUE(pages[1]->isVisible());

    const test_util::LogCapture log;
    // Three tabs are left, so 3 is the first index out of range.
    tabs.RemoveTab(3);
    EXPECT_TRUE(log.contains(kBadIndexRecord));

    tabs.RemoveAllTabs();
    EXPECT_EQ(tabs.GetItemCount(), 0);
    EXPECT_TRUE(pages[1]->isHidden());
    const test_util::LogCapture pageLog;
    // With no tab left there is no current item to look up: the result is null and the failed
    // check is logged.
    EXPECT_EQ(tabs.GetCurrentPage(), nullptr);
    EXPECT_TRUE(pageLog.contains("Check failed [GetItem(GetCurSel(), &item)]."));
}

TEST_F(TabCtrlTest, Screenshot)
{
    tabs.SetHotTextColor(QColor(0, 0, 200));
    tabs.SetTabStatus(2, 0);
    tabs.SelectTab(1);
    Hover(3);
    EXPECT_FALSE(SaveScreenshot(tabs, "zorm_tab_ctrl_disabled_and_hot").empty());
}

}  // namespace

}  // namespace exctab_ctrl_test
