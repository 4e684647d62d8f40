// The page list dialog: building the page stack from the entry list with its checks (size, format
// class, cross-busy pairs, the channel and frequency a page resolves to), page and edit mode, the
// enabling of its controls, edit mode's deletions, the live-update check and its placement.
#include "page_list_world.h"

#include "console/messages/cross_busy_info.h"
#include "console/paging/manual_page_dlg.h"
#include "console/paging/page_list_rules.h"
#include "console/paging/page_list_validation.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace page_list_dlg_test {

namespace {

using Dlg = PageListDlg;

// Format slots of the manual paging dialog's tables: type 0 and type 11 (the unit-ID pages).
constexpr int kType0Slot = 1;
// The slot number is not the page type: slot 2 holds type 11. Pages name their format by slot, and
// the fixture's constructor gives each slot its type through SetPageFormat.
constexpr int kType11Slot = 2;

// A channel of the configuration.
ChannelObjectDbase& Channel(int index)
{
    // The record for this index must already be in the database, since the result is dereferenced
    // without a null check. The fixture's destructor relies on this for 0 to 127.
    auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index));
    channel.SetDefined(true);
    return channel;
}

// Puts a page list dialog on top of recorded services, a manual paging dialog that holds the
// format table and a cross-busy table. Tests fill tabs through the helpers, call RebuildTabs to
// show them in the entry list, then select rows and compare the stack, the status text, the beep
// count and the enabled controls.
class PageListDlgTest : public ::testing::Test {
protected:
    // The members, the dialog among them, are already built when this body runs, so the formats
    // and the cross-busy table reach the dialog only through later lookups.
    PageListDlgTest()
    {
        services.paging.manualPageAnswer = &manualPage;
        manual.SetPageFormat(kType0Slot, "TONE", 0, 0, 0, 0);
        manual.SetPageFormat(kType11Slot, "PELMO", 11, 0, 0, 0);
        p_cCrossBusyInfo_G = &crossBusy;
    }
    // Globals outlive the fixture, so each one a test may have changed is put back here. The body
    // runs before the members are destroyed: the cross-busy pointer is cleared while crossBusy
    // still exists, and the channel records can still be reached.
    ~PageListDlgTest() override
    {
        p_cCrossBusyInfo_G = nullptr;
        LayoutReconfigMode_G = false;
        for (int index = 0; index < 128; ++index)
            Channel(index).m_selected = 0;
    }

    // A tab with valid single pages; returns the tab.
    CPageTabData& AddTab(const std::string& name, int id) { return ::AddTab(dialog, name, id); }
    // The page ID is the entry's position in the tab at the time it is added, so the first page
    // gets 0 and the next 1; groups refer to pages by these IDs. The defaults mean the selected
    // channel (255) and the default frequency (0). The returned reference survives later
    // additions, because the list owns pages through pointers.
    CPageData& AddPage(CPageTabData& tab, const std::string& name, int format, int channel = 255, int frequency = 0)
    {
        auto page = Page(static_cast<int>(tab.m_PageList.size()), format, "123", channel, frequency, name);
        page->m_bValid = 1;
        tab.m_PageList.push_back(std::move(page));
        return *tab.m_PageList.back();
    }
    // Members are stored as a tab ID and page ID pair, so a group made here can only name pages of
    // its own tab. The group takes the next ID in the same sequence as single pages.
    CPageData& AddGroup(CPageTabData& tab, const std::string& name, const std::vector<int>& pageIds)
    {
        auto group = std::make_unique<CPageData>();
        group->m_iPageID = static_cast<int>(tab.m_PageList.size());
        group->m_bSinglePage = 0;
        group->m_csPageName = name;
        for (const int id : pageIds) {
            auto member = std::make_unique<CGroupPageData>();
            member->m_iTabID = tab.m_iTabID;
            member->m_iPageID = id;
            group->m_GroupMembers.push_back(std::move(member));
        }
        tab.m_PageList.push_back(std::move(group));
        return *tab.m_PageList.back();
    }

    // Takes the text as displayed, not the page's name: an entry bound to a page button shows a
    // trailing asterisk, as in "Tone*". Gives nullptr when no row matches.
    QListWidgetItem* Row(const QString& text)
    {
        const auto found = dialog.EntryList()->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    // Selects the entry's row as a click in the list does; false when the row stayed unselected.
    bool Select(const QString& text)
    {
        QListWidgetItem* row = Row(text);
        if (!row)
            return false;
        // The dialog checks the page during this call and deselects the row again if it refuses
        // it, so the state read right afterwards is the dialog's decision. A missing row also
        // gives false, so a refusal test needs the exact row text.
        row->setSelected(true);
        return row->isSelected();
    }
    // Reads the list widget and not Stack(), so that tests can check the two against each other.
    QStringList StackTexts() const
    {
        QStringList texts;
        for (int row = 0; row < dialog.StackList()->count(); ++row)
            texts << dialog.StackList()->item(row)->text();
        return texts;
    }
    bool Enabled(int id) const { return FindControl(dialog, id)->isEnabled(); }
    // The text of the next message box, answered with `answer`.
    void AnswerNextBox(int answer)
    {
        // Must be called before the command that opens the box. That command blocks in the box's
        // own event loop, and the zero timer fires there, when the box is already open. Without it
        // the test would wait forever for an answer.
        QTimer::singleShot(0, [this, answer] {
            // A failed assertion leaves only this lambda, not the test that called AnswerNextBox.
            ASSERT_FALSE(OpenMessageBoxes_G.empty());
            boxCaption = OpenMessageBoxes_G.front()->Caption().toStdString();
            boxText = OpenMessageBoxes_G.front()->Message().toStdString();
            boxStyle = OpenMessageBoxes_G.front()->Style();
            // The texts and style are copied to the fixture before this call, because the box may
            // be gone once it is closed.
            OpenMessageBoxes_G.front()->done(answer);
        });
    }

    // The order of the members matters: manualPage takes the world's log in its initializer, so
    // world must come first. The dialog is destroyed before the world and tables it works with.
    PageListWorld world;
    RecordingManualPageDialog manualPage{world.services.log};
    CManualPageDlg manual;
    CrossBusyInfo crossBusy;
    Dlg dialog;
    std::string boxCaption;
    std::string boxText;
    std::uint32_t boxStyle = 0;
    RecordingServices& services = world.services;
};

// Checks the decision function alone, without a dialog. Each case copies the idle inputs and
// changes only a few fields, so a differing result can be traced to those fields.
TEST(PageListRules, ControlsFollowModeAndPagingState)
{
    PageListControlInputs idle;
    idle.tabCount = 1;
    idle.entryRows = 3;
    idle.stackItems = 2;
    idle.stackSelection = 1;
    idle.layoutMode = true;
    // Two stack items with index 1 selected make the selection the last one: it can move up but
    // not down.
    PageListControls out = DecidePageListControls(idle);
    EXPECT_TRUE(out.entryList && out.tabs && out.send && out.stackRemove && out.stackUp && out.clearStack);
    EXPECT_FALSE(out.stackDown) << "the last item cannot go down";
    EXPECT_FALSE(out.abort || out.tabInsert || out.save || out.clearStatus);
    EXPECT_EQ(out.editModeText, paging_strings::kEditModeButton);
    EXPECT_TRUE(out.editModeShown && out.editModeEnabled);

    PageListControlInputs mixed = idle;
    mixed.formatClass = kMixedPageClass;
    EXPECT_FALSE(DecidePageListControls(mixed).send) << "Without De-Key";
    mixed.pagingMode = kPagingSequential;
    EXPECT_TRUE(DecidePageListControls(mixed).send);

    PageListControlInputs manualBusy = idle;
    // The list itself is idle here; the manual paging dialog's state alone is enough to block
    // Send.
    manualBusy.manualPagingState = 255;
    EXPECT_FALSE(DecidePageListControls(manualBusy).send);

    // All five states lock the list, but 7 differs from the others: it offers no Abort and leaves
    // the edit mode button enabled.
    for (const int state : {1, 2, 3, 255, 7}) {
        PageListControlInputs busy = idle;
        busy.pagingState = state;
        // With text in the status line, a disabled clearStatus can only come from the paging state
        // and not from a blank status.
        busy.statusBlank = false;
        out = DecidePageListControls(busy);
        EXPECT_FALSE(out.entryList || out.tabs || out.send || out.clearStack || out.stackList || out.stackRemove ||
                     out.clearStatus)
            << state;
        EXPECT_EQ(out.abort, state != 7) << state;
        EXPECT_EQ(out.editModeEnabled, state == 7) << state;
    }
    PageListControlInputs usableBusy = idle;
    // A state other than 0 does not always lock: 4 still allows sending.
    usableBusy.pagingState = 4;
    EXPECT_TRUE(DecidePageListControls(usableBusy).send);

    PageListControlInputs edit = idle;
    edit.editMode = true;
    // The stack is empty and nothing is selected in it, as is the case in the dialog after edit
    // mode is entered.
    edit.stackItems = 0;
    edit.stackSelection = -1;
    out = DecidePageListControls(edit);
    EXPECT_TRUE(out.tabInsert && out.tabEdit && out.insertSingle && out.insertGroup && out.entryEdit &&
                out.entryDelete && out.save && out.entryList && out.tabs);
    EXPECT_FALSE(out.tabDelete) << "the tab holds entries";
    EXPECT_FALSE(out.send || out.abort || out.clearStack || out.stackList);
    EXPECT_EQ(out.editModeText, paging_strings::kPageModeButton);
    edit.entryRows = 0;
    // Two limits in one step: no entry rows allow the tab to be deleted but leave nothing to edit
    // or delete, and 100 tabs leave no room for another.
    edit.tabCount = 100;
    out = DecidePageListControls(edit);
    EXPECT_TRUE(out.tabDelete);
    EXPECT_FALSE(out.tabInsert || out.entryEdit || out.entryDelete);

    PageListControlInputs noLayout = idle;
    noLayout.layoutMode = false;
    out = DecidePageListControls(noLayout);
    EXPECT_FALSE(out.editModeShown || out.editModeEnabled);
}

TEST(PageListRules, TheDialogStaysWithinReachOverTheMainWindow)
{
    // The corner may go no further than 30 left of the main window's right edge and 24 above its
    // bottom: 1000 - 30 = 970 and 700 - 24 = 676. Each axis is limited on its own, and positions
    // beyond the left or top edge stay as they are.
    const ScreenRect main{0, 0, 1000, 700};
    EXPECT_EQ(KeepReachableOverMainWindow({990, 100}, main), QPoint(970, 100));
    EXPECT_EQ(KeepReachableOverMainWindow({100, 690}, main), QPoint(100, 676));
    EXPECT_EQ(KeepReachableOverMainWindow({970, 676}, main), QPoint(970, 676));
    EXPECT_EQ(KeepReachableOverMainWindow({-500, -40}, main), QPoint(-500, -40));
    EXPECT_EQ(EditColumnWidth(100), 114) << "the whole part of 1.15 x 100, not 115 from rounding up";
    // 1.15 x 61 is 70.15, cut to 70.
    EXPECT_EQ(EditColumnWidth(61), 70);
}

TEST_F(PageListDlgTest, TheStackHoldsFiftyItems)
{
    CPageTabData& tab = AddTab("North", 1);
    for (int page = 0; page < 52; ++page)
        AddPage(tab, "P" + std::to_string(100 + page), kType0Slot);
    // Tabs and pages are added directly to the data, so the entry list shows them only after this
    // rebuild. It has to come after the last addition and before the first Select.
    dialog.RebuildTabs(0);

    for (int page = 0; page < 50; ++page)
        ASSERT_TRUE(Select(QString("P%1").arg(100 + page)));
    EXPECT_FALSE(Select("P150"));
    EXPECT_FALSE(Select("P151"));
    EXPECT_EQ(dialog.Stack().size(), 50u);
    // Index 50 is P150, the first page refused. A refusal must leave the flag clear, or the page
    // would count as stacked while it is missing from the stack.
    EXPECT_EQ(tab.m_PageList[50]->m_bInStack, 0);
    EXPECT_EQ(dialog.StackList()->count(), 50);

    // A deselected row leaves the stack, and the place is free again.
    Row("P120")->setSelected(false);
    EXPECT_EQ(dialog.Stack().size(), 49u);
    EXPECT_FALSE(StackTexts().contains("P120"));
    EXPECT_TRUE(Select("P150"));
    // The new item goes to the end; it does not take the place P120 had.
    EXPECT_EQ(StackTexts().back(), "P150");
}

TEST_F(PageListDlgTest, UnitIdPagesAreNotMixedWithOthersWithoutDekey)
{
    CPageTabData& tab = AddTab("North", 1);
    AddPage(tab, "Pelmo", kType11Slot);
    // A page button number other than 0 is what makes the row read "Tone*" below.
    AddPage(tab, "Tone", kType0Slot).m_wPageButton = 3;
    CPageData& invalid = AddPage(tab, "Broken", kType0Slot);
    invalid.m_bValid = 0;
    dialog.RebuildTabs(0);

    ASSERT_TRUE(Select("Pelmo"));
    EXPECT_EQ(dialog.StackFormatClass(), kUnitIdPageClass);
    EXPECT_FALSE(Select("Tone*"));
    EXPECT_EQ(dialog.StatusText(), "Pelmo25 pages can not be mixed with other types of pages.");
    EXPECT_EQ(dialog.BeepCount(), 1);
    EXPECT_EQ(StackTexts(), QStringList{"Pelmo"});
    EXPECT_FALSE(Select("Broken")) << "an invalid single page is never taken";
    EXPECT_EQ(dialog.BeepCount(), 1) << "quietly";

    // The mode decides whether classes may be mixed, so the page refused a moment ago is now
    // accepted, and the stack's class changes from unit-ID to mixed.
    dialog.OnModeChange(static_cast<int>(kPagingSequential));
    ASSERT_TRUE(Select("Tone*"));
    EXPECT_EQ(StackTexts(), (QStringList{"Pelmo", "Tone*"}));
    EXPECT_EQ(dialog.StackFormatClass(), kMixedPageClass);
    EXPECT_TRUE(Enabled(Dlg::IDC_SEND));
    // Changing back does not need to refuse a page to be effective: the items were stacked
    // legally, so the check now falls to Send.
    dialog.OnModeChange(static_cast<int>(kPagingWithoutDekey));
    EXPECT_FALSE(Enabled(Dlg::IDC_SEND)) << "a mixed stack cannot be sent without de-key";
}

TEST_F(PageListDlgTest, CrossBusyPagesAreRefusedAndGroupsWarned)
{
    // The table counts frequencies from 0 and pages count them from 1. This entry therefore
    // concerns a page on channel 3, frequency 2, and one on channel 5, frequency 1. One call
    // serves both directions, as the checks at the end of this test look it up from the other
    // side.
    crossBusy.SetCrossBusy(3, 1, 5, 0);
    CPageTabData& tab = AddTab("North", 1);
    AddPage(tab, "OnThree", kType0Slot, 3, 2);
    const CPageData& onFive = AddPage(tab, "OnFive", kType0Slot, 5, 1);
    AddPage(tab, "Elsewhere", kType0Slot, 5, 2);
    // The members are Elsewhere (ID 2) and OnFive (ID 1), in that order, so the cross-busy member
    // is at index 1.
    AddGroup(tab, "Group", {2, onFive.m_iPageID});
    dialog.RebuildTabs(0);

    ASSERT_TRUE(Select("OnThree"));
    EXPECT_FALSE(Select("OnFive"));
    EXPECT_EQ(dialog.StatusText(), "Cross-busy page rejected.");
    EXPECT_EQ(dialog.BeepCount(), 1);
    EXPECT_TRUE(Select("Elsewhere")) << "(5, 1) is not cross-busy with (3, 1)";

    // Unlike a single page, a group with a cross-busy member is still stacked; the user gets only
    // the beep and the warning.
    EXPECT_TRUE(Select("Group"));
    EXPECT_EQ(dialog.StatusText(), "Warning! Cross-busy with group page member.");
    EXPECT_EQ(dialog.BeepCount(), 2);
    EXPECT_EQ(StackTexts(), (QStringList{"OnThree", "Elsewhere", "Group"}));
    ASSERT_EQ(dialog.Stack().back()->m_GroupMembers.size(), 2u);
    EXPECT_EQ(dialog.Stack().back()->m_GroupMembers[1], tab.m_PageList[3]->m_GroupMembers[1].get())
        << "the group's own members";

    // Against the stack's group: the group's member (5, 1) makes (3, 2) cross-busy.
    EXPECT_TRUE(dialog.IsCrossBusyWithStack(3, 2));
    // The last argument is the member index the search starts from. From 1 it still meets OnFive;
    // from 2 it is past the end of the two members and finds nothing.
    EXPECT_TRUE(dialog.IsCrossBusyWithGroup(3, 2, *tab.m_PageList[3], 1));
    EXPECT_FALSE(dialog.IsCrossBusyWithGroup(3, 2, *tab.m_PageList[3], 2)) << "from the member given";
}

TEST_F(PageListDlgTest, ChannelAndFrequencyResolveToTheCrossBusyTablesPair)
{
    // Only the low byte counts, and it is lowered by 1: 0x0002 gives 1, and 0x0305 gives 5 and
    // then 4. An explicit page frequency is lowered in the same way, so 4 gives 3.
    Channel(3).CurrentInterface().m_frequency = 0x0002;
    Channel(4).CurrentInterface().m_frequency = 0x0305;
    struct Case {
        int channel, frequency;
        ChannelFrequencyPair expected;
    };
    const std::vector<Case> cases = {
        {3, 0, {3, 1}},  // "Default": the current frequency, 0-based
        {4, 0, {4, 4}},  // its low byte
        {3, 4, {3, 3}},
        {255, 0, {255, 0}},  // no channel selected
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog.ResolveChannelAndFrequency(c.channel, c.frequency), c.expected) << c.channel << " " << c.frequency;
    EXPECT_EQ(dialog.BeepCount(), 0);

    // With exactly one channel selected, 255 is replaced by that channel, and frequency 0 then
    // takes the channel's current one: 2 becomes 1.
    Channel(3).m_selected = 1;
    EXPECT_EQ(dialog.ResolveChannelAndFrequency(255, 0), (ChannelFrequencyPair{3, 1})) << "the one selected channel";

    Channel(2).m_selected = 1;
    Channel(6).m_selected = 1;
    Channel(3).m_selected = 0;
    // With channels 2 and 6 selected there is no single answer, so the pair comes back unchanged.
    // The frequency stays 3 and is not lowered to 2.
    EXPECT_EQ(dialog.ResolveChannelAndFrequency(255, 3), (ChannelFrequencyPair{255, 3}));
    EXPECT_EQ(dialog.StatusText(), "Multiple channel selected");
    EXPECT_EQ(dialog.BeepCount(), 1);

    // Such a page is never cross-busy, even with a page on a channel the table marks.
    crossBusy.SetCrossBusy(2, 0, 3, 1);
    // Both selected channels are marked against (3, 1), which is what OnThree resolves to. A check
    // that tried either of them would refuse the page.
    crossBusy.SetCrossBusy(6, 0, 3, 1);
    CPageTabData& tab = AddTab("North", 1);
    AddPage(tab, "OnThree", kType0Slot, 3, 2);
    AddPage(tab, "Selected", kType0Slot, 255, 1);
    dialog.RebuildTabs(0);
    ASSERT_TRUE(Select("OnThree"));
    EXPECT_FALSE(dialog.IsCrossBusyWithStack(255, 1));
    EXPECT_TRUE(Select("Selected"));
    EXPECT_EQ(StackTexts(), (QStringList{"OnThree", "Selected"}));
}

TEST_F(PageListDlgTest, EditModeNeedsTheLayoutModeAndAnIdleListAndWritesTheFileOnLeaving)
{
    CPageTabData& tab = AddTab("North", 1);
    AddPage(tab, "Fire", kType0Slot);
    dialog.RebuildTabs(0);
    auto* button = FindControl<QPushButton>(dialog, Dlg::IDC_EDIT_MODE);
    // Kept to measure how much edit mode widens the dialog and that leaving it restores the width.
    const int pageWidth = dialog.width();
    EXPECT_FALSE(button->isVisibleTo(&dialog)) << "hidden outside the layout mode";

    dialog.ToggleEditMode();
    EXPECT_FALSE(dialog.IsEditMode());

    LayoutReconfigMode_G = true;
    // Setting the global flag does not refresh the dialog by itself; the button appears only after
    // the controls are updated.
    dialog.UpdateControls();
    EXPECT_TRUE(button->isVisibleTo(&dialog));
    EXPECT_EQ(button->text(), "Edit Mode &>>");
    dialog.SetPagingState(2);
    EXPECT_FALSE(button->isEnabled());
    dialog.ToggleEditMode();
    EXPECT_FALSE(dialog.IsEditMode()) << "not while a page is sent";
    dialog.SetPagingState(0);

    // Something must be on the stack before edit mode is entered, or the emptying checked below
    // would prove nothing.
    ASSERT_TRUE(Select("Fire"));
    dialog.ToggleEditMode();
    ASSERT_TRUE(dialog.IsEditMode());
    EXPECT_TRUE(dialog.Stack().empty()) << "entering empties the stack";
    EXPECT_EQ(tab.m_PageList[0]->m_bInStack, 0);
    EXPECT_EQ(button->text(), "Page Mode &<<");
    EXPECT_EQ(dialog.EntryList()->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(dialog.width() - pageWidth, static_cast<int>(1.15 * FindControl(dialog, Dlg::IDC_TAB_GROUP)->width()));
    EXPECT_EQ(dialog.EntryList()->currentRow(), 0);
    // Entering does not write the file, so its presence later can only come from leaving.
    EXPECT_FALSE(std::filesystem::exists(PageListFilePath()));

    dialog.ToggleEditMode();
    EXPECT_FALSE(dialog.IsEditMode());
    EXPECT_EQ(dialog.width(), pageWidth);
    EXPECT_EQ(dialog.EntryList()->selectionMode(), QAbstractItemView::MultiSelection);
    EXPECT_TRUE(std::filesystem::exists(PageListFilePath())) << "leaving writes the file, changed or not";

    // The layout mode ending ends edit mode too.
    std::filesystem::remove(PageListFilePath());
    // Edit mode is entered again while the layout flag is still set, since the toggle is ignored
    // without it. The file was removed just before, so finding it afterwards proves a new write.
    dialog.ToggleEditMode();
    LayoutReconfigMode_G = false;
    dialog.AdjustForLayoutMode(false);
    EXPECT_FALSE(dialog.IsEditMode());
    EXPECT_TRUE(std::filesystem::exists(PageListFilePath()));
    EXPECT_FALSE(button->isVisibleTo(&dialog));
}

TEST_F(PageListDlgTest, SendingLocksTheListAndTheManualPagingDialogHoldsSendBack)
{
    CPageTabData& tab = AddTab("North", 1);
    AddPage(tab, "Fire", kType0Slot);
    dialog.RebuildTabs(0);
    ASSERT_TRUE(Select("Fire"));
    EXPECT_TRUE(Enabled(Dlg::IDC_SEND));

    // Every control that could change the stack or start another page is locked while sending, and
    // Abort takes over.
    dialog.SetPagingState(255);
    EXPECT_FALSE(Enabled(Dlg::IDC_NAMES));
    EXPECT_FALSE(Enabled(Dlg::IDC_TABS));
    EXPECT_FALSE(Enabled(Dlg::IDC_SEND));
    EXPECT_TRUE(Enabled(Dlg::IDC_ABORT));
    // Called directly and not through its button, so it is the command's own check that keeps the
    // item.
    dialog.ClearStack();
    EXPECT_EQ(dialog.Stack().size(), 1u) << "not while sending";

    dialog.SetPagingState(0);
    EXPECT_TRUE(Enabled(Dlg::IDC_SEND));
    manualPage.getPagingStateAnswer = 1;
    // Nothing tells the dialog that the manual paging state has changed; it asks for the state
    // when it updates its controls.
    dialog.UpdateControls();
    EXPECT_FALSE(Enabled(Dlg::IDC_SEND));
}

TEST_F(PageListDlgTest, StackCommandsMoveAndRemoveItems)
{
    CPageTabData& tab = AddTab("North", 1);
    for (const char* name : {"A", "B", "C"})
        AddPage(tab, name, kType0Slot);
    dialog.RebuildTabs(0);
    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(Select(name));

    dialog.StackList()->setCurrentRow(0);
    EXPECT_FALSE(Enabled(Dlg::IDC_STACK_UP));
    // A and B change places and the selection follows A to row 1, so repeated presses keep moving
    // the same item.
    dialog.OnStackDown();
    EXPECT_EQ(StackTexts(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(dialog.StackList()->currentRow(), 1);
    EXPECT_EQ(dialog.Stack()[1]->m_iPageIndex, 0) << "the stack moves with its list";

    dialog.StackList()->setCurrentRow(2);
    // Removing an item has to change four places together: the stack, its list, the row's
    // selection in the entry list and the page's flag. The checks below cover the list, the row
    // and the flag.
    dialog.OnStackRemove();
    EXPECT_EQ(StackTexts(), (QStringList{"B", "A"}));
    EXPECT_EQ(dialog.StackList()->currentRow(), 1) << "the previous item after the last";
    EXPECT_FALSE(Row("C")->isSelected());
    EXPECT_EQ(tab.m_PageList[2]->m_bInStack, 0);

    dialog.ClearStack();
    EXPECT_TRUE(dialog.Stack().empty());
    EXPECT_TRUE(dialog.EntryList()->selectedItems().isEmpty());
    EXPECT_FALSE(Enabled(Dlg::IDC_SEND));
}

TEST_F(PageListDlgTest, EditModeDeletesOnlyEmptyTabsAndEntriesAfterAsking)
{
    LayoutReconfigMode_G = true;
    CPageTabData& full = AddTab("South", 1);
    CPageData& bound = AddPage(full, "Fire", kType0Slot);
    AddPage(full, "Flood", kType0Slot);
    AddGroup(full, "All", {0, 1});
    // Binds button 0 to Fire, which is why its row is looked up as "Fire*" while the question
    // names it without the asterisk.
    ASSERT_TRUE(dialog.SetPageButtonData(true, 0, bound, 1));
    AddTab("North", 2);
    dialog.RebuildTabs(0);
    dialog.ToggleEditMode();
    ASSERT_TRUE(dialog.IsEditMode());
    EXPECT_FALSE(Enabled(Dlg::IDC_TAB_DELETE)) << "South holds entries";
    // The handler is called although its button is disabled, and it must refuse without asking: no
    // answer is prepared here, so a box would block the test.
    dialog.OnTabDelete();
    EXPECT_EQ(dialog.Tabs().size(), 2u);

    dialog.EntryList()->setCurrentItem(Row("Fire*"));
    AnswerNextBox(IDCANCEL);
    dialog.OnEntryDelete();
    EXPECT_EQ(boxText, "Deleting entry : Fire");
    EXPECT_EQ(full.m_PageList.size(), 3u);
    AnswerNextBox(IDOK);
    dialog.OnEntryDelete();
    // The list closes up after the deletion: Flood moves to index 0 and the group to index 1. From
    // here on bound must not be used, since its entry has left the list.
    ASSERT_EQ(full.m_PageList.size(), 2u);
    EXPECT_EQ(full.m_PageList[1]->m_GroupMembers.size(), 1u) << "it left the group";
    EXPECT_FALSE(dialog.PageButton(0).m_bUsed) << "its page button was released";
    EXPECT_EQ(dialog.EntryList()->count(), 2);

    // North has no entries, so switching to it is enough to enable the deletion.
    dialog.TabBar()->setCurrentIndex(1);
    EXPECT_TRUE(Enabled(Dlg::IDC_TAB_DELETE));
    AnswerNextBox(IDCANCEL);
    dialog.OnTabDelete();
    EXPECT_EQ(boxCaption, "Page List Warning Edition");
    EXPECT_EQ(boxText, "Deleting Tab :North");
    EXPECT_EQ(boxStyle, 8450u) << "OK and Cancel, the warning icon, Cancel the default";
    EXPECT_EQ(dialog.Tabs().size(), 2u);
    AnswerNextBox(IDOK);
    dialog.OnTabDelete();
    ASSERT_EQ(dialog.Tabs().size(), 1u);
    EXPECT_EQ(dialog.TabBar()->count(), 1);
    EXPECT_EQ(dialog.TabBar()->tabText(0), "South");
}

TEST_F(PageListDlgTest, ALiveUpdateThatMixesTheStackIsReported)
{
    CPageTabData& tab = AddTab("North", 1);
    AddPage(tab, "Tone", kType0Slot);
    AddPage(tab, "Other", 3);
    // Slot 3 starts as type 0, like Tone's slot, so both pages can be stacked without de-key. It
    // must be set before the first Select, where the class is checked.
    manual.SetPageFormat(3, "OTHER", 0, 0, 0, 0);
    dialog.RebuildTabs(0);
    ASSERT_TRUE(Select("Tone"));
    ASSERT_TRUE(Select("Other"));
    EXPECT_TRUE(Enabled(Dlg::IDC_SEND));

    // The central processor makes slot 3 a unit-ID format.
    manual.SetPageFormat(3, "OTHER", 11, 0, 0, 0);
    // The message is only queued here; sendPostedEvents delivers it at once, so the checks below
    // need no running event loop.
    dialog.Target()->Post(WM_USER_LIVE_UPDATE_CHANGED, 11, 0);
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.StatusText(), "Invalid stack after database live update");
    EXPECT_EQ(dialog.BeepCount(), 1);
    EXPECT_FALSE(Enabled(Dlg::IDC_SEND));

    // In "Sequential" the same stack is fine.
    dialog.OnModeChange(static_cast<int>(kPagingSequential));
    dialog.Target()->Post(WM_USER_LIVE_UPDATE_ADDED, 11, 0);
    QCoreApplication::sendPostedEvents(&dialog);
    // Still 1: the second update checked the same mixed stack and made no complaint, because the
    // mode allows it.
    EXPECT_EQ(dialog.BeepCount(), 1);
}

TEST_F(PageListDlgTest, AReloadEmptiesTheStackBeforeItsEntriesGo)
{
    CPageTabData& tab = AddTab("North", 1);
    AddPage(tab, "Fire", kType0Slot);
    AddGroup(tab, "All", {0});
    dialog.RebuildTabs(0);
    // A stacked group points to the members owned by its entry in the tab, so the stack has to let
    // go of them before a reload destroys the entries.
    ASSERT_TRUE(Select("All"));
    ASSERT_TRUE(Select("Fire"));

    // The file is missing: the page list empties, and the stack with it.
    dialog.LoadPageList();
    EXPECT_TRUE(dialog.Tabs().empty());
    EXPECT_TRUE(dialog.Stack().empty());
    EXPECT_EQ(dialog.StackList()->count(), 0);
    // Runs the check on the emptied stack: with no items it must settle on no class and not reach
    // for the entries that are gone.
    dialog.CheckStackAfterLiveUpdate();
    EXPECT_EQ(dialog.StackFormatClass(), kNoPageClass);
    EXPECT_FALSE(Enabled(Dlg::IDC_SEND));
}

TEST_F(PageListDlgTest, MovesKeepACornerOverTheMainWindow)
{
    QWidget main;
    main.setGeometry(0, 0, 900, 600);
    main.show();
    QCoreApplication::processEvents();
    // The main window's frame from 0, 0 to right 1000 and bottom 700, whatever its borders.
    const QRect frame = main.frameGeometry();
    // right() and bottom() are the last pixel inside the frame, hence the + 1. Without borders the
    // frame is 900 wide, so right() is 899 and the new width is 900 + 1000 - 900 = 1000; with
    // borders, the content shrinks by their size.
    main.resize(main.width() + 1000 - (frame.right() + 1), main.height() + 700 - (frame.bottom() + 1));
    QCoreApplication::processEvents();
    ASSERT_EQ(main.frameGeometry().right() + 1, 1000);
    ASSERT_EQ(main.frameGeometry().bottom() + 1, 700);
    Dlg owned(&main);
    owned.show();
    // The events are processed before the position is read, so that the dialog's correction of the
    // move has taken effect.
    const auto moveTo = [&owned](int left, int top) {
        owned.move(left, top);
        QCoreApplication::processEvents();
        return owned.frameGeometry().topLeft();
    };
    // The same limits as in the rule's own test, now through a real move: 990 is pulled back to
    // 970, while the top at 100 is left alone.
    EXPECT_EQ(moveTo(990, 100), QPoint(970, 100));
    EXPECT_EQ(moveTo(100, 690), QPoint(100, 676));
    EXPECT_EQ(moveTo(960, 670), QPoint(960, 670)) << "within reach";
}

}  // namespace

}  // namespace page_list_dlg_test
