/*
 * Brings the views on the pages and the docked bar in line with the plan of a ResourcesModel. The
 * plan is computed once and both passes work from that result: first the removals, then the
 * creations, which are laid out in batches page by page. Views of the bar's page go through the
 * docked bar while there is one, the others through their page. The bar is arranged and the
 * changed sets are sent only after both passes.
 */
#include "console/shell/resources_views.h"

#include "console/code/resources_apply.h"
#include "console/code/resources_model.h"
#include "console/document/console_doc.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/shell/dock_page.h"
#include "console/shell/main_frame.h"
#include "console/shell/resource_page.h"
#include "support/syserrx.h"

#include <memory>
#include <vector>

namespace {

constexpr int kChannelKind = 100;
constexpr int kFullUpdate = 255;

void MarkModified()
{
    if (pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(true);
}

CDockPageObjToolBar* DockedBar()
{
    return pMainFrame_G != nullptr ? pMainFrame_G->DockToolBar() : nullptr;
}

void RemoveViews(const ResourcesModel& model, const ResourcesOkPlan& plan)
{
    for (const ResourceViewRemoval& removal : plan.remove) {
        ResourcePageService* page = model.Page(removal.pageTab);
        if (page == nullptr || removal.view == nullptr) {
            SYSERR_PRINT(4, "verify(%s) failure", "pActualPage");
            return;
        }
        // The record is looked up while the view still exists, because the kind and index come
        // from the view and it is destroyed below.
        PageObjectDbase* record = FindResourceRecord(removal.view->GetDbKind(), removal.view->GetDbIndex());
        std::unique_ptr<PageObjectView> gone;
        if (model.IsBarPage(removal.pageTab) && DockedBar() != nullptr)
            gone = DockedBar()->RemoveObject(removal.view);
        else
            gone = page->RemovePageObjectFromList(removal.view);
        // The view is destroyed here so that the count below is not read while it still exists.
        gone.reset();
        MarkModified();
        if (record != nullptr && record->GetViewCount() == 0)
            OnLastResourceViewGone(*record);
    }
}

void MakeViews(const ResourcesModel& model, const ResourcesOkPlan& plan)
{
    std::size_t tab = plan.make.empty() ? 0 : plan.make.front().pageTab;
    std::vector<PageObjectView*> toLayOut;
    // Lays out the views gathered for one page in a single call, then empties the list even when
    // nothing was laid out, so that no view is carried over to the next page.
    const auto layOut = [&model, &toLayOut](std::size_t pageTab) {
        auto* page = dynamic_cast<ResourcePage*>(model.Page(pageTab));
        if (page != nullptr && !toLayOut.empty() && !model.IsBarPage(pageTab)) {
            if (!page->autoLayoutObjectsInRect(toLayOut))
                SYSERR_PRINT(4, "Assertion failure: %s", "pActualPage->autoLayoutObjectsInRect(pageObjsToBeLayouted)");
            page->Refresh();
        }
        toLayOut.clear();
    };
    for (const ResourceViewCreation& creation : plan.make) {
        // A change of page closes the batch: with creations for tabs 2, 2 and 4, the third one
        // lays out the two views of tab 2 first, and the call after the loop lays out tab 4.
        if (creation.pageTab != tab) {
            layOut(tab);
            tab = creation.pageTab;
        }
        ResourcePageService* page = model.Page(creation.pageTab);
        PageObjectDbase* record = FindResourceRecord(creation.record.kindCode, creation.record.index);
        if (page == nullptr) {
            SYSERR_PRINT(4, "verify(%s) failure", "pActualPage");
            return;
        }
        if (record == nullptr)
            continue;
        std::unique_ptr<PageObjectView> view =
            creation.record.kindCode == kChannelKind
                ? ConsoleServices::ChannelControl().CreateChannelView(creation.record.index, *page)
                : ConsoleServices::ObjectViews().CreateRecordView(creation.record.kindCode, creation.record.index, *page);
        if (!view)
            continue;
        // Taken before the view is moved away, since the unique_ptr is null afterwards.
        PageObjectView* made = view.get();
        if (model.IsBarPage(creation.pageTab) && DockedBar() != nullptr) {
            DockedBar()->AddObject(std::move(view), QPoint(0, 0));
        } else {
            page->AddPageObject(std::move(view));
            toLayOut.push_back(made);
        }
        made->Update(kFullUpdate, -1);
        OnResourceViewMade(*record);
        MarkModified();
    }
    layOut(tab);
}

}  // namespace

void ApplyResourcesChanges(const ResourcesModel& model)
{
    const ResourcesOkPlan plan = model.PlanOk();
    RemoveViews(model, plan);
    MakeViews(model, plan);
    if (CDockPageObjToolBar* bar = DockedBar())
        bar->ArrangeObjects();
    SendResourceBitsets(plan.flags);
}
