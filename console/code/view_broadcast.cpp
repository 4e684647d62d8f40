/*
 * Carries record changes to the views by walking the document's pages first and the docked bar's
 * page last, matching views by record index and kind code. Updates, repaints and removals follow
 * this path, and removing a channel also takes it out of the summary and receiver lists, whose
 * views are then updated in turn. When records are replaced, ReleaseRecordViews has to run before
 * the deletion and BindRecordViewsAgain after it, so that no view keeps a pointer to a deleted
 * record. The arrangeBar callback runs only when the bar's page has lost a view, and may be null.
 */
#include "console/code/view_broadcast.h"

#include "console/document/multiple_page_doc.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"

#include <memory>

namespace {

// This 255 is compared with a view's kind code, while the equal value below is passed as an update
// kind; the two are not interchangeable.
constexpr int kUnbound = 255;
constexpr int kUpdateAll = 255;
constexpr int kListMembership = 3;
constexpr int kCategoryCount = 8;

template <typename Action>
void ForEachDocumentPage(const BroadcastPages& pages, Action action)
{
    if (!pages.document)
        return;
    // The position is the walk's cursor: GetFirstPage and GetNextPage both receive it, and a null
    // page ends the loop.
    CMultiplePageDoc::PagePosition position = 0;
    for (ResourcePageService* page = pages.document->GetFirstPage(position); page;
         page = pages.document->GetNextPage(position))
        action(*page);
}

bool SummaryListHolds(const PageObjectView& view, int channel)
{
    // The cast gives null for a missing record or one of another type, and the view then counts as
    // not holding the channel.
    const auto* list = dynamic_cast<const SummaryListObjectDbase*>(SysResDb_G.FindRecord(KIND_SUMMARY_LIST, view.GetDbIndex()));
    return list && list->ContainsChannel(channel);
}

// Takes the record's first view off the page and destroys it; true when there was one.
bool RemoveFirstView(ResourcePageService& page, int index, int kindCode)
{
    for (PageObjectView* view : page.PageObjects()) {
        if (view->GetDbIndex() == index && view->GetDbKind() == kindCode) {
            // Ownership passes to the local pointer, so the view is destroyed on return. If the
            // page hands nothing back, the search goes on.
            std::unique_ptr<PageObjectView> taken = page.RemovePageObjectFromList(view);
            if (taken)
                return true;
        }
    }
    return false;
}

}  // namespace

void UpdatePageObjectsOnPage(ResourcePageService& page, int index, int kindCode, int updateKind, int extra)
{
    for (PageObjectView* view : page.PageObjects()) {
        const int viewKind = view->GetDbKind();
        if (viewKind == kUnbound)
            continue;
        // Tested before the index comparison, because a summary list view carries its own record's
        // index, not the channel's. For channel 5, a list with index 0 that contains 5 is updated
        // here and would fail the match below.
        if (kindCode == KIND_CHANNEL && viewKind == KIND_SUMMARY_LIST && SummaryListHolds(*view, index)) {
            view->UpdateChannel(updateKind, index);
            continue;
        }
        if (view->GetDbIndex() != index || viewKind != kindCode)
            continue;
        view->Update(updateKind, kindCode == KIND_RECEIVER_LIST ? extra : -1);
        // A channel's later summary lists on the page still need their update.
        if (kindCode != KIND_CHANNEL)
            return;
    }
}

void UpdatePageObjects(const BroadcastPages& pages, int index, int kindCode, int updateKind, int extra)
{
    ForEachDocumentPage(pages, [&](ResourcePageService& page) { UpdatePageObjectsOnPage(page, index, kindCode, updateKind, extra); });
    if (!pages.docked)
        return;
    // On the bar's page the first matching view ends the search, and it gets -1 in place of the
    // extra value.
    for (PageObjectView* view : pages.docked->PageObjects()) {
        if (view->GetDbKind() != kUnbound && view->GetDbIndex() == index && view->GetDbKind() == kindCode) {
            view->Update(updateKind, -1);
            return;
        }
    }
}

void RepaintPageObjects(const BroadcastPages& pages, int index, int kindCode)
{
    const auto repaint = [&](ResourcePageService& page) {
        // No early exit here, so several views of one record on the same page are all repainted.
        for (PageObjectView* view : page.PageObjects()) {
            if (view->GetDbIndex() == index && view->GetDbKind() == kindCode)
                view->Repaint();
        }
    };
    ForEachDocumentPage(pages, repaint);
    if (pages.docked)
        repaint(*pages.docked);
}

void RemovePageObjects(const BroadcastPages& pages, int index, int kindCode, void (*arrangeBar)())
{
    ForEachDocumentPage(pages, [&](ResourcePageService& page) { RemoveFirstView(page, index, kindCode); });
    if (pages.docked && RemoveFirstView(*pages.docked, index, kindCode) && arrangeBar)
        arrangeBar();
    // Done even when no view was found, since list membership does not depend on the channel
    // having a view of its own.
    if (kindCode == KIND_CHANNEL)
        RemoveChannelFromLists(pages, index);
}

void RemoveChannelFromLists(const BroadcastPages& pages, int channel)
{
    if (auto* summary = dynamic_cast<SummaryListObjectDbase*>(SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
        summary && summary->ContainsChannel(channel)) {
        // The channel leaves the record before the views are told, so they redraw from the new
        // membership. A list that does not hold it sends no update.
        summary->RemoveChannel(channel);
        UpdatePageObjects(pages, 0, KIND_SUMMARY_LIST, kListMembership, -1);
    }
    if (auto* receivers = dynamic_cast<ReceiverListObjectDbase*>(SysResDb_G.FindRecord(KIND_RECEIVER_LIST, 0));
        receivers && receivers->ContainsChannel(channel)) {
        receivers->RemoveChannel(channel);
        UpdatePageObjects(pages, 0, KIND_RECEIVER_LIST, kListMembership, -1);
    }
}

void RemoveDisabledRecordViews(const BroadcastPages& pages, void (*arrangeBar)())
{
    for (int category = 0; category < kCategoryCount; ++category) {
        for (std::size_t position = 0; position < SysResDb_G.GetCategoryCount(category); ++position) {
            const PageObjectDbase* record = SysResDb_G.GetCategoryRecord(category, static_cast<int>(position));
            if (!record || record->IsEnabled())
                continue;
            // RemovePageObjects already takes a channel out of the lists, so the other branch is
            // needed only for a disabled channel that has no view.
            if (record->GetViewCount() > 0) {
                // Every view of the record: one per page at most, and the bar's.
                const int index = record->GetIndex();
                const int kind = record->GetKindCode();
                RemovePageObjects(pages, index, kind, arrangeBar);
            } else if (record->GetKindCode() == KIND_CHANNEL) {
                RemoveChannelFromLists(pages, record->GetIndex());
            }
        }
    }
}

void ReleaseRecordViews(const BroadcastPages& pages, const PageObjectDbase* record)
{
    const auto release = [&](ResourcePageService& page) {
        // The record pointer goes to each view unfiltered, null included; the view itself decides
        // whether it is concerned.
        for (PageObjectView* view : page.PageObjects())
            view->ReleaseRecord(record);
    };
    ForEachDocumentPage(pages, release);
    if (pages.docked)
        release(*pages.docked);
}

void BindRecordViewsAgain(const BroadcastPages& pages, void (*arrangeBar)())
{
    // True when a view had to go.
    const auto bind = [](ResourcePageService& page) {
        bool removed = false;
        for (PageObjectView* view : page.PageObjects()) {
            // The removal stands on the left of || so that it runs for every view that cannot
            // bind. With removed first, short-circuiting would leave all such views after the
            // first on the page.
            if (!view->BindRecordAgain())
                removed = page.RemovePageObjectFromList(view) != nullptr || removed;
        }
        return removed;
    };
    // The result is dropped for document pages, as only the bar has its views arranged again.
    ForEachDocumentPage(pages, [&](ResourcePageService& page) { bind(page); });
    if (pages.docked && bind(*pages.docked) && arrangeBar)
        arrangeBar();
}

void RefreshAllPageObjects(const BroadcastPages& pages)
{
    const auto refresh = [](ResourcePageService& page) {
        // Sent without matching index or kind, so every view on the page is refreshed, unbound
        // ones included.
        for (PageObjectView* view : page.PageObjects())
            view->Update(kUpdateAll, -1);
    };
    ForEachDocumentPage(pages, refresh);
    if (pages.docked)
        refresh(*pages.docked);
}
