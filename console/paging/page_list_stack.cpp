// The page stack of the page list dialog: building it from the entry list's selection with its
// checks (stack size, format class, cross-busy pairs), and the stack commands.
#include "console/paging/page_list_dlg.h"

#include "console/paging/page_list_box.h"

#include "console/messages/cross_busy_info.h"
#include "console/paging/page_list_rules.h"
#include "console/paging/page_list_validation.h"
#include "console/paging/paging_strings.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"

#include <QListWidget>
#include <QSignalBlocker>

namespace {

constexpr int kChannelRecords = 128;
constexpr int kSelectedChannel = 255;
constexpr int kDefaultFrequency = 0;

// Gives null for a channel outside 0 to 127, so 255 needs no special case here, and also when the
// record found is not a ChannelObjectDbase.
const ChannelObjectDbase* ChannelRecord(int channel)
{
    if (channel < 0 || channel >= kChannelRecords)
        return nullptr;
    return dynamic_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channel));
}

}  // namespace

// Folds the format of every stacked page into one class, starting from kNoPageClass, which is also
// the answer for an empty stack. A group counts through its members, and a page that cannot be
// found is skipped. A type-11 page followed by one of another type goes from 0 to 1 to 3, and 3
// then stays.
int PageListDlg::ComputeStackFormatClass() const
{
    int formatClass = kNoPageClass;
    for (const auto& item : m_PageStack) {
        if (!item->m_bGroup) {
            if (const CPageData* entry = EntryOfStackItem(*item))
                formatClass = CombinePageFormatClass(entry->m_byFormat, formatClass);
            continue;
        }
        for (const CGroupPageData* member : item->m_GroupMembers) {
            if (const CPageData* page = FindEntry(member->m_iTabID, member->m_iPageID))
                formatClass = CombinePageFormatClass(page->m_byFormat, formatClass);
        }
    }
    return formatClass;
}

// Turns the steering stored in a page into a real channel and a zero-based frequency. Channel 5
// with frequency 3 gives {5, 2}; with frequency 0 and a current frequency of 4 in the record it
// gives {5, 3}. If no channel, or more than one, is selected, 255 comes back with the frequency
// unchanged, and callers must test for it.
ChannelFrequencyPair PageListDlg::ResolveChannelAndFrequency(int channel, int frequency)
{
    if (channel == kSelectedChannel) {
        int found = -1;
        for (int index = 0; index < kChannelRecords; ++index) {
            const ChannelObjectDbase* record = ChannelRecord(index);
            if (!record || record->m_selected != 1)
                continue;
            // A second selected channel makes the choice ambiguous, so the search is given up and
            // the channel stays 255.
            if (found >= 0) {
                Report(paging_strings::kMultipleChannels);
                found = -1;
                break;
            }
            found = index;
        }
        if (found >= 0)
            channel = found;
    }
    if (channel != kSelectedChannel) {
        if (frequency == kDefaultFrequency) {
            const ChannelObjectDbase* record = ChannelRecord(channel);
            frequency = record ? record->CurrentInterface().m_frequency & 0xFF : kDefaultFrequency;
        }
        // Stored frequencies count from 1. The test keeps a 0 left by a missing record from
        // becoming -1.
        if (frequency > 0)
            --frequency;
    }
    return {channel, frequency};
}

bool PageListDlg::IsCrossBusyPair(const ChannelFrequencyPair& pair, const CPageData& page)
{
    // A pair that cannot be resolved counts as not cross-busy, so the page is let through rather
    // than refused.
    if (pair.channel == kSelectedChannel || !p_cCrossBusyInfo_G)
        return false;
    const ChannelFrequencyPair other = ResolveChannelAndFrequency(page.m_byChannel, page.m_byFrequency);
    if (other.channel == kSelectedChannel)
        return false;
    return p_cCrossBusyInfo_G->IsCrossBusy(pair.channel, pair.frequency, other.channel, other.frequency);
}

bool PageListDlg::IsCrossBusyWithStack(int channel, int frequency)
{
    const ChannelFrequencyPair pair = ResolveChannelAndFrequency(channel, frequency);
    for (const auto& item : m_PageStack) {
        if (!item->m_bGroup) {
            const CPageData* entry = EntryOfStackItem(*item);
            if (entry && IsCrossBusyPair(pair, *entry))
                return true;
            continue;
        }
        for (const CGroupPageData* member : item->m_GroupMembers) {
            const CPageData* page = FindEntry(member->m_iTabID, member->m_iPageID);
            if (page && IsCrossBusyPair(pair, *page))
                return true;
        }
    }
    return false;
}

// Starting at `firstMember` lets the caller test each pair inside a group once and keeps a member
// from being compared with itself. In a group of three, member 0 is tested against 1 and 2, member
// 1 against 2, and member 2 against nothing.
bool PageListDlg::IsCrossBusyWithGroup(int channel, int frequency, const CPageData& group, std::size_t firstMember)
{
    const ChannelFrequencyPair pair = ResolveChannelAndFrequency(channel, frequency);
    for (std::size_t index = firstMember; index < group.m_GroupMembers.size(); ++index) {
        const CGroupPageData& member = *group.m_GroupMembers[index];
        const CPageData* page = FindEntry(member.m_iTabID, member.m_iPageID);
        if (page && IsCrossBusyPair(pair, *page))
            return true;
    }
    return false;
}

// Changes `formatClass` only on success, so after a refusal the caller's value still describes the
// pages accepted so far.
bool PageListDlg::TakeFormatClass(int format, int& formatClass)
{
    const int combined = CombinePageFormatClass(format, formatClass);
    if (combined == kMixedPageClass) {
        Report(paging_strings::kUnitIdPagesNotMixed);
        return false;
    }
    formatClass = combined;
    return true;
}

// Brings the stack into line with the name list by comparing each row's selection with its entry's
// m_bInStack. Rows are walked from the top, so entries selected together are stacked in list
// order, not in the order they were clicked. Items stacked from other tabs are left alone.
void PageListDlg::UpdateStackFromSelection()
{
    if (IsEditMode() || GetPagingState() != kPageListIdle)
        return;
    m_iStackFormatClass = ComputeStackFormatClass();
    const int tabIndex = SelectedTab();
    for (int row = 0; row < m_NameList->count(); ++row) {
        QListWidgetItem* item = m_NameList->item(row);
        CPageData* entry = EntryOfRow(row);
        if (!entry)
            continue;
        const bool selected = item->isSelected();
        if (selected && !entry->m_bInStack) {
            const bool group = entry->m_bSinglePage == 0;
            // A single page must have passed validation; a group's own flag is not asked for here.
            bool accepted = group || entry->m_bValid;
            // The class the stack would have with this entry; kept only when it is added.
            int formatClass = m_iStackFormatClass;
            if (accepted && GetPagingMode() == kPagingWithoutDekey) {
                if (group) {
                    bool crossBusy = false;
                    for (std::size_t index = 0; accepted && index < entry->m_GroupMembers.size(); ++index) {
                        const CGroupPageData& member = *entry->m_GroupMembers[index];
                        const CPageData* page = FindEntry(member.m_iTabID, member.m_iPageID);
                        if (!page)
                            continue;
                        // For a group, a conflict with the stack or with a later member only
                        // raises a warning, whereas a single page is refused for it. Once one is
                        // found, the remaining members are not tested for it.
                        if (!crossBusy)
                            crossBusy = IsCrossBusyWithStack(page->m_byChannel, page->m_byFrequency) ||
                                        IsCrossBusyWithGroup(page->m_byChannel, page->m_byFrequency, *entry, index + 1);
                        // The class builds up from member to member in the local copy, so a group
                        // refused halfway leaves the stack's class as it was.
                        accepted = TakeFormatClass(page->m_byFormat, formatClass);
                    }
                    if (crossBusy)
                        Report(paging_strings::kCrossBusyGroupMember);
                } else {
                    if (IsCrossBusyWithStack(entry->m_byChannel, entry->m_byFrequency)) {
                        Report(paging_strings::kCrossBusyRejected);
                        accepted = false;
                    } else {
                        accepted = TakeFormatClass(entry->m_byFormat, formatClass);
                    }
                }
            }
            // A group takes one place however many members it has. The refused row is deselected
            // with the list's signals held back; m_bInStack is still 0, so the next pass finds
            // nothing to remove.
            if (!accepted || static_cast<int>(m_PageStack.size()) >= kMostStackItems) {
                const QSignalBlocker quiet(m_NameList);
                item->setSelected(false);
                continue;
            }
            entry->m_bInStack = 1;
            auto stacked = std::make_unique<CPageStackData>();
            stacked->m_iStatus = 0;
            stacked->m_iTabIndex = tabIndex;
            // The position comes from the item's user data, not from the row number, because
            // removal later compares this same value.
            stacked->m_iPageIndex = item->data(Qt::UserRole).toInt();
            stacked->m_bGroup = group ? 1 : 0;
            if (group) {
                // These are borrowed pointers: the entry keeps ownership of its members, so they
                // must outlive the stacked item.
                for (const auto& member : entry->m_GroupMembers)
                    stacked->m_GroupMembers.push_back(member.get());
            }
            // m_PageStack and m_StackList must keep the same order and length, because an index
            // into one is used for the other.
            m_PageStack.push_back(std::move(stacked));
            // Inside this block `row` is the new list item and hides the loop's row number.
            auto* row = new QListWidgetItem(EntryText(*entry));
            row->setToolTip(row->text());
            m_StackList->addItem(row);
            m_iStackFormatClass = formatClass;
        } else if (!selected && entry->m_bInStack) {
            entry->m_bInStack = 0;
            const int position = item->data(Qt::UserRole).toInt();
            for (std::size_t index = 0; index < m_PageStack.size(); ++index) {
                if (m_PageStack[index]->m_iTabIndex == tabIndex && m_PageStack[index]->m_iPageIndex == position) {
                    // takeItem gives ownership back to the caller, hence the delete.
                    delete m_StackList->takeItem(static_cast<int>(index));
                    m_PageStack.erase(m_PageStack.begin() + static_cast<std::ptrdiff_t>(index));
                    break;
                }
            }
        }
    }
    // Taking an item out can relax the class, which the loop does not track: a stack that lost its
    // one page goes back to kNoPageClass.
    m_iStackFormatClass = ComputeStackFormatClass();
    UpdateControls();
}

// New page format tables can change the types behind the stacked formats, so a uniform stack may
// turn out mixed. That is reported, but nothing is taken off the stack.
void PageListDlg::CheckStackAfterLiveUpdate()
{
    m_iStackFormatClass = ComputeStackFormatClass();
    if (m_iStackFormatClass == kMixedPageClass && GetPagingMode() == kPagingWithoutDekey) {
        UpdateControls();
        Report(paging_strings::kStackInvalidAfterUpdate);
    }
}

// The stack commands.

void PageListDlg::RemoveStackRow(int row)
{
    if (row < 0 || row >= static_cast<int>(m_PageStack.size()))
        return;
    // This refers to an object the vector owns, so it must not be used after the erase below.
    const CPageStackData& item = *m_PageStack[static_cast<std::size_t>(row)];
    if (CPageData* entry = EntryOfStackItem(item)) {
        entry->m_bInStack = 0;
        if (item.m_iTabIndex == SelectedTab()) {
            // The item is still in the stack while its flag is already cleared, so a handler of
            // the selection signal must not run at this point.
            const QSignalBlocker quiet(m_NameList);
            for (int listRow = 0; listRow < m_NameList->count(); ++listRow) {
                QListWidgetItem* listItem = m_NameList->item(listRow);
                if (listItem->data(Qt::UserRole).toInt() == item.m_iPageIndex)
                    listItem->setSelected(false);
            }
        }
    }
    {
        const QSignalBlocker quiet(m_StackList);
        delete m_StackList->takeItem(row);
    }
    m_PageStack.erase(m_PageStack.begin() + row);
    m_iStackFormatClass = ComputeStackFormatClass();
}

void PageListDlg::OnStackRemove()
{
    const int row = m_StackList->currentRow();
    // In a list widget the current row need not be selected, so both are asked for before anything
    // is removed.
    if (row >= 0 && row < static_cast<int>(m_PageStack.size()) && m_StackList->item(row)->isSelected()) {
        RemoveStackRow(row);
        const int count = static_cast<int>(m_PageStack.size());
        if (count > 0) {
            const QSignalBlocker quiet(m_StackList);
            // The item that moved into the gap becomes current, or the last one if the end was
            // removed: after row 2 of three goes, row 1 is current.
            m_StackList->setCurrentRow(row < count ? row : count - 1);
        }
    }
    UpdateControls();
}

// The two rows must be neighbours. The vector swap would work for any pair, but the list moves
// just the item at `low + 1` up to `low`: for rows 2 and 3, item 3 is put before item 2.
void PageListDlg::SwapStackRows(int row, int other)
{
    const int count = static_cast<int>(m_PageStack.size());
    if (row < 0 || other < 0 || row >= count || other >= count)
        return;
    std::swap(m_PageStack[static_cast<std::size_t>(row)], m_PageStack[static_cast<std::size_t>(other)]);
    const QSignalBlocker quiet(m_StackList);
    const int low = std::min(row, other);
    QListWidgetItem* moved = m_StackList->takeItem(low + 1);
    m_StackList->insertItem(low, moved);
    m_StackList->setCurrentRow(other);
}

void PageListDlg::OnStackUp()
{
    const int row = m_StackList->currentRow();
    if (row > 0)
        SwapStackRows(row, row - 1);
    UpdateControls();
}

void PageListDlg::OnStackDown()
{
    const int row = m_StackList->currentRow();
    // For the last row, `row + 1` equals the count and SwapStackRows returns without a change.
    if (row >= 0)
        SwapStackRows(row, row + 1);
    UpdateControls();
}

void PageListDlg::EmptyStack()
{
    // Goes backwards so that each removal leaves the rows still to come at their old indices.
    for (int row = static_cast<int>(m_PageStack.size()) - 1; row >= 0; --row)
        RemoveStackRow(row);
}

void PageListDlg::ClearStack()
{
    if (GetPagingState() == kPageListIdle)
        EmptyStack();
    UpdateControls();
}
