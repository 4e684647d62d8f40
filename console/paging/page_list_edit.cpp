// The page list dialog's edit mode commands that open the editors, and what the entry list asks
// of the dialog to draw its rows.
#include "console/paging/page_list_dlg.h"

#include "console/paging/manual_page_dlg.h"
#include "console/paging/page_list_box.h"
#include "console/paging/page_list_edit_dlgs.h"
#include "console/paging/page_list_rules.h"
#include "support/message_box_codes.h"
#include "support/syserrx.h"

#include <algorithm>

namespace {

// Callers pass the binding call itself as `bound`, so the binding has already been tried when the
// check runs; a false result only leads to the report. `line` is the caller's `__LINE__`, which
// lets the report tell the three editor commands apart although they share one text.
void CheckBound(bool bound, int line)
{
    syserr_detail::check(bound, __FILE__, line, "Assertion failure: %s",
                         "SetPageButtonData(bPageButton, bSafetyButton, *pPageData, iTabID)");
}

}  // namespace

// Null while no single page editor is open. The editor is a local object of the command that
// opened it, so the pointer must not be kept past the current message: it dies with that dialog.
platform::MessageTarget* PageListDlg::EditEntryDialogTarget()
{
    return pDlg_PageListEditEntryDlg_G ? &pDlg_PageListEditEntryDlg_G->Target() : nullptr;
}

// The rows.

bool PageListDlg::IsEntryValid(int row) const
{
    const CPageData* entry = EntryOfRow(row);
    return entry && entry->m_bValid != 0;
}

bool PageListDlg::IsEntryGroup(int row) const
{
    const CPageData* entry = EntryOfRow(row);
    return entry && entry->m_bSinglePage == 0;
}

// A full stack leaves only the entries already on it selectable, so that they can still be
// deselected and taken off. A group counts as selectable even with `m_bValid` 0, while a single
// page with `m_bValid` 0 does not.
bool PageListDlg::IsEntrySelectable(int row) const
{
    const CPageData* entry = EntryOfRow(row);
    if (!entry)
        return false;
    const bool roomOnStack = static_cast<int>(m_PageStack.size()) < kMostStackItems;
    return ((entry->m_bValid != 0 || entry->m_bSinglePage == 0) && roomOnStack) || entry->m_bInStack != 0;
}

// The editors. Each one runs modally, so the page list may have been reloaded when it returns:
// the tab and the entry are looked for again before they are changed.

namespace {

// Compares addresses and never reads through `tab`, because a reload during the modal loop may
// have destroyed what it points to. Null means the tab is gone.
CPageTabData* FindTab(std::vector<std::unique_ptr<CPageTabData>>& tabs, const CPageTabData* tab)
{
    const auto found = std::find_if(tabs.begin(), tabs.end(), [tab](const auto& t) { return t.get() == tab; });
    return found == tabs.end() ? nullptr : found->get();
}

// Accepts a null tab so that the result of `FindTab` can be passed on untested. Like there,
// `entry` serves as an address only.
CPageData* FindEntryOf(CPageTabData* tab, const CPageData* entry)
{
    if (!tab)
        return nullptr;
    const auto found = std::find_if(tab->m_PageList.begin(), tab->m_PageList.end(),
                                    [entry](const auto& e) { return e.get() == entry; });
    return found == tab->m_PageList.end() ? nullptr : found->get();
}

}  // namespace

void PageListDlg::OnTabInsert()
{
    if (IsEditMode() && !pDlg_PageListEditTabDlg_G) {
        const CPageTabData* selected = SelectedTabData();
        PageListEditTabDlg editor(this, true);
        if (editor.DoModal() == IDOK) {
            auto tab = std::make_unique<CPageTabData>();
            tab->m_csPageTabName = editor.m_csTitle.toStdString();
            tab->m_iTabID = NewTabId();
            const auto after = std::find_if(m_Tabs.begin(), m_Tabs.end(),
                                            [selected](const auto& t) { return t.get() == selected; });
            // The new tab goes right after the selected one: with tabs A, B, C and B selected,
            // `after` is at 1 and the new tab lands at 2, before C. With no tab selected, or the
            // selected one gone, it becomes the first.
            const auto position = after == m_Tabs.end() ? m_Tabs.begin() : after + 1;
            // Taken before the insertion, which invalidates `position`.
            const int index = static_cast<int>(position - m_Tabs.begin());
            m_Tabs.insert(position, std::move(tab));
            RebuildTabs(index);
        }
    }
    UpdateControls();
}

void PageListDlg::OnTabEdit()
{
    const CPageTabData* selected = SelectedTabData();
    if (IsEditMode() && selected && !pDlg_PageListEditTabDlg_G) {
        PageListEditTabDlg editor(this, false, QString::fromStdString(selected->m_csPageTabName));
        if (editor.DoModal() == IDOK) {
            // The title is dropped when the tab has gone meanwhile; the tabs are rebuilt either
            // way.
            if (CPageTabData* tab = FindTab(m_Tabs, selected))
                tab->m_csPageTabName = editor.m_csTitle.toStdString();
            RebuildTabs(-1);
        }
    }
    UpdateControls();
}

void PageListDlg::OnInsertSingle()
{
    const CPageTabData* selected = SelectedTabData();
    // The code is keyed on the manual paging dialog's keypad, so without that dialog the editor
    // isn't opened.
    if (IsEditMode() && selected && pDlg_CManualPageDlg_G && !pDlg_PageListEditEntryDlg_G) {
        PageListEditEntryDlg editor(this, true, CPageData(), false, this);
        if (editor.DoModal() == IDOK) {
            if (CPageTabData* tab = FindTab(m_Tabs, selected)) {
                auto entry = std::make_unique<CPageData>(editor.m_PageData);
                entry->m_iPageID = NewPageId(*tab);
                CheckBound(SetPageButtonData(editor.m_bPageButton != 0, editor.m_PageData.m_bSafetyButton, *entry,
                                             tab->m_iTabID),
                           __LINE__);
                // Only the pointer moves, so the entry keeps the address it had when it was bound.
                tab->m_PageList.push_back(std::move(entry));
            }
            FillEntryList();
        }
    }
    UpdateControls();
}

void PageListDlg::OnInsertGroup()
{
    const CPageTabData* selected = SelectedTabData();
    if (IsEditMode() && selected && pDlg_CManualPageDlg_G && !pDlg_PageListEditGroupDlg_G) {
        // Declared before the editor, which holds a reference to the group and so must be
        // destroyed first. On Cancel the group is freed here.
        auto group = std::make_unique<CPageData>();
        group->m_bSinglePage = 0;
        PageListEditGroupDlg editor(this, true, *group, *this);
        if (editor.DoModal() == IDOK) {
            if (CPageTabData* tab = FindTab(m_Tabs, selected)) {
                group->m_bInStack = 0;
                group->m_bValid = 1;
                group->m_bSinglePage = 0;
                group->m_iPageID = NewPageId(*tab);
                CheckBound(SetPageButtonData(editor.m_bPageButton != 0, editor.m_bSafetyButton, *group, tab->m_iTabID),
                           __LINE__);
                tab->m_PageList.push_back(std::move(group));
                // `group` is null after the move, hence the access through the list.
                ValidateGroup(*tab->m_PageList.back());
            }
            FillEntryList();
        }
    }
    UpdateControls();
}

void PageListDlg::OnEntryEdit()
{
    const int row = m_NameList->currentRow();
    CPageTabData* selected = SelectedTabData();
    // With no current row the first entry is edited; an empty list gives null and ends the command
    // below.
    const CPageData* entry = EntryOfRow(row < 0 ? 0 : row);
    if (!IsEditMode() || !selected || !entry) {
        UpdateControls();
        return;
    }
    bool accepted = false;
    if (entry->m_bSinglePage) {
        if (!pDlg_PageListEditEntryDlg_G) {
            PageListEditEntryDlg editor(this, false, *entry, entry->IsBound(), this);
            if (editor.DoModal() == IDOK) {
                accepted = true;
                CPageTabData* tab = FindTab(m_Tabs, selected);
                // A found entry implies a found tab, so `tab` needs no test of its own before its
                // ID is read.
                if (CPageData* edited = FindEntryOf(tab, entry)) {
                    *edited = editor.m_PageData;
                    CheckBound(SetPageButtonData(editor.m_bPageButton != 0, edited->m_bSafetyButton, *edited,
                                                 tab->m_iTabID),
                               __LINE__);
                }
            }
        }
    } else if (!pDlg_PageListEditGroupDlg_G) {
        // The editor works on a copy, which replaces the group on OK.
        CPageData group(*entry);
        PageListEditGroupDlg editor(this, false, group, *this);
        if (editor.DoModal() == IDOK) {
            accepted = true;
            CPageTabData* tab = FindTab(m_Tabs, selected);
            if (CPageData* edited = FindEntryOf(tab, entry)) {
                *edited = group;
                // For a group the safety flag comes from the editor's own member, whereas a single
                // page carries it in the edited entry.
                CheckBound(SetPageButtonData(editor.m_bPageButton != 0, editor.m_bSafetyButton, *edited,
                                             tab->m_iTabID),
                           __LINE__);
                // Must follow the assignment, which brings back the flag as it was when the copy
                // was made.
                edited->m_bInStack = 0;
            }
        }
    }
    // Set on OK even if the entry was no longer found, so the list then shows what is there now.
    // The entries are refreshed first because the rows are filled from them.
    if (accepted) {
        RefreshEntries();
        FillEntryList();
    }
    UpdateControls();
}
