// The page list dialog's sending: Send and Abort drive the run, the paging indicator and the
// manual paging dialog's Send follow it, and a page button's message puts its entry alone on the
// stack and sends it, except in edit mode.
#include "page_list_world.h"

#include "console/paging/manual_page_dlg.h"
#include "console/services/misc_variables.h"
#include "console/testing/recording_link.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/widgets/screenshot.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace page_list_send_dlg_test {

namespace {

using Dlg = PageListDlg;
using Frames = std::vector<std::vector<std::uint8_t>>;

// Page list dialog and manual paging dialog run together here. They reach each other through the
// pointers in services.paging, while the link keeps the frames sent and the history keeps its
// records for the tests to read.
class PageListSendDlgTest : public ::testing::Test {
protected:
    PageListSendDlgTest()
    {
        services.paging.manualPageAnswer = &manual;
        services.paging.pageListAnswer = &dialog;
        services.paging.pageHistoryAnswer = &history;
        manual.SetPageFormat(4, "SLOT 4  ", 8, 0, 0, 0);
    }
    // The edit mode test sets this global, and an ASSERT can leave that test early, so it is reset
    // here for the tests that follow.
    ~PageListSendDlgTest() override { LayoutReconfigMode_G = false; }

    CPageTabData& AddTab(const std::string& name, int id) { return ::AddTab(dialog, name, id); }
    // The page's id is its position in the tab. Channel 255 makes the run use the selected
    // channel, so a page sent after the answer 9 carries channel 9. The page must be valid or it
    // would not be sent.
    CPageData& AddPage(CPageTabData& tab, const std::string& name, const std::string& code)
    {
        auto page = Page(static_cast<int>(tab.m_PageList.size()), 4, code, 255, 0, name);
        page->m_bValid = 1;
        tab.m_PageList.push_back(std::move(page));
        return *tab.m_PageList.back();
    }
    // Selecting an item is what puts the entry on the stack. The selection is read back, so the
    // result is false both for a missing entry and for one that did not stay selected.
    bool Select(const QString& text)
    {
        const auto found = dialog.EntryList()->findItems(text, Qt::MatchExactly);
        if (found.isEmpty())
            return false;
        found.front()->setSelected(true);
        return found.front()->isSelected();
    }
    QStringList StackTexts() const
    {
        QStringList texts;
        for (int row = 0; row < dialog.StackList()->count(); ++row)
            texts << dialog.StackList()->item(row)->text();
        return texts;
    }
    bool Logged(const std::string& call) const
    {
        const auto& calls = services.log.Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    bool Enabled(QWidget& window, int id) const { return FindControl(window, id)->isEnabled(); }

    // Order matters: services refers into world and history uses its log, so world comes first.
    // Destruction runs backwards, so both dialogs go before the services they use.
    PageListWorld world;
    RecordingServices& services = world.services;
    RecordingMsgLink link;
    RecordingPageHistory history{services.log};
    CManualPageDlg manual;
    Dlg dialog;
};

TEST_F(PageListSendDlgTest, SendAndAbortDriveTheRunAndTheIndicatorAndTheManualDialogFollows)
{
    CPageTabData& tab = AddTab("North", 1);
    AddPage(tab, "Fire", "11");
    AddPage(tab, "Flood", "12");
    dialog.RebuildTabs(0);
    ASSERT_TRUE(Select("Fire"));
    ASSERT_TRUE(Select("Flood"));
    // Slot 4 takes two-digit codes, so the keys 1 and 2 complete one. Without it the manual
    // dialog's Send could be disabled for lack of a code, and the check during the run would prove
    // nothing.
    manual.OnKey(CManualPageDlg::IDC_KEY_0 + 1);
    manual.OnKey(CManualPageDlg::IDC_KEY_0 + 2);
    ASSERT_TRUE(Enabled(manual, CManualPageDlg::IDC_SEND)) << "a code is keyed in the manual paging dialog";
    auto* indicator = FindControl<QLabel>(dialog, Dlg::IDC_INDICATOR);
    // The dialog is not shown yet, so isVisible() would be false in any case; isVisibleTo() tells
    // whether the indicator itself is hidden.
    EXPECT_FALSE(indicator->isVisibleTo(&dialog));

    FindControl<QPushButton>(dialog, Dlg::IDC_SEND)->click();
    // Send only asks for the selected channel, with code 66 and no payload. The first page waits
    // for the answer.
    EXPECT_EQ(link.Take(), (Frames{{66, 0}}));
    EXPECT_EQ(dialog.GetPagingState(), 255);
    EXPECT_TRUE(Logged("SetMessageText(\"Paging\")"));
    EXPECT_FALSE(Enabled(manual, CManualPageDlg::IDC_SEND));
    EXPECT_FALSE(Enabled(dialog, Dlg::IDC_SEND));
    EXPECT_TRUE(Enabled(dialog, Dlg::IDC_ABORT));

    // The central processor names channel 9: the first page goes out and its row is selected.
    dialog.OnSelectedChannelAnswer(9);
    Frames sent = link.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 51);
    // Index 2 is the first payload byte, after code and length: the page's channel.
    EXPECT_EQ(sent[0][2], 9);
    EXPECT_EQ(dialog.StackList()->currentRow(), 0);
    // The record is written when the page goes out, before any answer to it.
    ASSERT_EQ(history.records.size(), 1u);
    EXPECT_EQ(history.records[0].type, "Fire");

    dialog.SetPagingStatus(1, "Transmitting");
    EXPECT_TRUE(indicator->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.IndicatorPicture(), 194);
    EXPECT_EQ(dialog.StatusText(), "Transmitting");
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(dialog, "page_list_transmitting").empty());
    dialog.SetPagingStatus(2, "Talking");
    EXPECT_EQ(dialog.IndicatorPicture(), 195);

    FindControl<QPushButton>(dialog, Dlg::IDC_ABORT)->click();
    EXPECT_EQ(link.Take(), (Frames{{52, 0}}));
    EXPECT_EQ(dialog.GetPagingState(), 0);
    EXPECT_FALSE(indicator->isVisibleTo(&dialog));
    EXPECT_TRUE(Logged("SetMessageText(\"Current paging operation aborted.\")"));
    EXPECT_TRUE(Enabled(manual, CManualPageDlg::IDC_SEND));
    EXPECT_TRUE(Enabled(dialog, Dlg::IDC_SEND));
    // During a run this answer would pass item 1, take Fire off the stack and send Flood.
    dialog.OnPageAnswer(1, 1, 1, false);
    EXPECT_TRUE(link.Take().empty()) << "an answer after Abort";
    EXPECT_EQ(StackTexts(), (QStringList{"Fire", "Flood"}));
}

TEST_F(PageListSendDlgTest, APageButtonSendsItsEntryAloneButNotInEditMode)
{
    CPageTabData& north = AddTab("North", 1);
    AddPage(north, "Fire", "11");
    CPageTabData& south = AddTab("South", 2);
    AddPage(south, "Pier", "12");
    CPageData& gate = AddPage(south, "Gate", "13");
    dialog.BindPageButton(gate, 2, 9, 0);
    dialog.RebuildTabs(0);
    // Fire is put on the stack first, so that the button's message has something to displace.
    ASSERT_TRUE(Select("Fire"));

    // The page button view sets its slot, then its message comes.
    dialog.SetPageButtonIndex(9);
    // The message is posted, so nothing happens until the events are processed.
    dialog.Target()->Post(WM_PAGE_LIST_START_PAGE, 9, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(StackTexts(), QStringList{"Gate*"});
    EXPECT_EQ(north.m_PageList[0]->m_bInStack, 0);
    EXPECT_EQ(dialog.TabBar()->currentIndex(), 1);
    const auto selected = dialog.EntryList()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front()->text(), "Gate*");
    EXPECT_EQ(link.Take(), (Frames{{66, 0}}));
    EXPECT_EQ(dialog.GetPagingState(), 255);
    EXPECT_EQ(dialog.GetPageButtonIndex(), 9);
    dialog.OnAbort();
    EXPECT_EQ(dialog.GetPageButtonIndex(), 0xFFFF);
    // Drops the abort frame, so that the next check sees only new frames.
    link.Take();

    // An entry that cannot be sent: nothing goes out and the page button is free again.
    gate.m_bValid = 0;
    dialog.SetPageButtonIndex(9);
    dialog.OnSendPageButton(9);
    EXPECT_TRUE(link.Take().empty());
    // Gate was still on the stack after the abort, so the stack is cleared even when the entry is
    // refused.
    EXPECT_TRUE(dialog.Stack().empty());
    EXPECT_EQ(dialog.GetPageButtonIndex(), 0xFFFF);
    gate.m_bValid = 1;

    // Edit mode: shown, with the reason in the status bar, and nothing sent.
    LayoutReconfigMode_G = true;
    dialog.ToggleEditMode();
    ASSERT_TRUE(dialog.IsEditMode());
    // Hidden first, so that being visible afterwards shows that the call brought the dialog up.
    dialog.hide();
    dialog.SetPageButtonIndex(9);
    dialog.OnSendPageButton(9);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(Logged("SetMessageText(\"Unable to send a page while the page list is in edit mode.\")"));
    EXPECT_TRUE(link.Take().empty());
    EXPECT_TRUE(dialog.Stack().empty());
    EXPECT_EQ(dialog.GetPagingState(), 0);
    EXPECT_EQ(dialog.GetPageButtonIndex(), 0xFFFF);

    // Slots outside the 512 are no page buttons.
    dialog.ToggleEditMode();
    // Valid slots run from 0 to 511, so 512 is the first one outside. Edit mode is switched off
    // before, so it cannot be why nothing is sent.
    dialog.OnSendPageButton(512);
    EXPECT_TRUE(link.Take().empty());
}

}  // namespace

}  // namespace page_list_send_dlg_test
