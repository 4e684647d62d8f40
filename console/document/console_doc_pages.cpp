// The console document's pages: the pane map that ties each page to its docking pane, and the
// views that the configuration file puts on them.
#include "console/document/console_doc.h"

#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "support/syserrx.h"

namespace {

constexpr unsigned kObjectMoved = 139;
constexpr unsigned kObjectExists = 140;
constexpr int kDropX = 5;
constexpr int kDropY = 5;

}  // namespace

ResourcePageService* CConsoleDoc::CreatePage(const std::string& name, int zoom)
{
    return CreatePageWithId(name, NewPaneId(), zoom);
}

ResourcePageService* CConsoleDoc::CreatePageWithId(const std::string& name, std::uint32_t paneId, int zoom)
{
    if (!IsFreePaneId(paneId))
        paneId = NewPaneId();
    std::unique_ptr<ResourcePageService> made = ConsoleServices::Shell().CreatePage();
    if (!syserr_detail::check(made != nullptr, __FILE__, __LINE__, "verify(%s) failure", "PagesList"))
        return nullptr;
    made->SetName(name);
    made->SetZoom(zoom);
    ResourcePageService* page = AppendPage(std::move(made));
    m_paneMap.emplace(paneId, page);
    return page;
}

bool CConsoleDoc::DeletePage(ResourcePageService* page)
{
    if (!syserr_detail::check(page != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pPage != NULL"))
        return false;
    std::unique_ptr<ResourcePageService> taken = TakePage(page);
    if (!syserr_detail::check(taken != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pos != NULL"))
        return false;
    std::erase_if(m_paneMap, [page](const auto& entry) { return entry.second == page; });
    return true;
}

void CConsoleDoc::DeleteAllPages()
{
    m_paneMap.clear();
    ClearPages();
}

void CConsoleDoc::RemoveAllPages()
{
    DeleteAllPages();
    if (ResourcePageService* docked = ConsoleServices::Shell().DockedPage())
        docked->DeleteAllPageObjects();
}

void CConsoleDoc::LoadPageObject(std::unique_ptr<PageObjectView> view, ResourcePageService& page, CStdioFileEx& file,
                                 int code)
{
    if (view && view->ReadIfRecordCode(file, code))
        page.AddPageObject(std::move(view));
}

ResourcePageService* CConsoleDoc::FindPage(std::uint32_t paneId) const
{
    const auto found = m_paneMap.find(paneId);
    return found == m_paneMap.end() ? nullptr : found->second;
}

bool CConsoleDoc::IsFreePaneId(std::uint32_t paneId) const
{
    return paneId >= kFirstPaneId && !m_paneMap.contains(paneId);
}

std::uint32_t CConsoleDoc::NewPaneId() const
{
    std::uint32_t id = kFirstPaneId;
    for (const auto& [used, page] : m_paneMap) {
        if (used > id)
            break;
        if (used == id)
            ++id;
    }
    return id;
}

bool CConsoleDoc::CanPlaceOnToolbar(const PageObjectDbase* record)
{
    if (!record)
        return false;
    switch (record->GetCategory()) {
    case CATEGORY_CHANNEL:
    case CATEGORY_GENERAL_IO:
    case CATEGORY_LINE:
    case CATEGORY_LIST:
    case CATEGORY_FIRE_AMP:
        return false;
    default:
        return record->GetKindCode() != KIND_CALL_DIRECTOR;
    }
}

bool CConsoleDoc::MayDropOn(PageObjectView* object, ResourcePageService* target, ResourcePageService* source) const
{
    if (!object || !target)
        return false;
    if (target == source)
        return true;
    if (!target->AcceptsDrops())
        return false;
    return target != ConsoleServices::Shell().DockedPage() ||
           CanPlaceOnToolbar(SysResDb_G.FindRecord(object->GetDbKind(), object->GetDbIndex()));
}

bool CConsoleDoc::CanDropPageObject(PageObjectView* object, ResourcePageService* target,
                                    ResourcePageService* source) const
{
    if (!MayDropOn(object, target, source))
        return false;
    return target == source || !target->HasRecordView(object->GetDbKind(), object->GetDbIndex());
}

void CConsoleDoc::MovePageObject(PageObjectView* object, ResourcePageService* target, ResourcePageService* source,
                                 int x, int y)
{
    // A second view of the record on the target is refused below, where the user is told why.
    if (!MayDropOn(object, target, source))
        return;
    if (!LayoutReconfigMode_G) {
        object->OnObjectClicked();
        return;
    }
    ConsoleShellService& shell = ConsoleServices::Shell();
    ResourcePageService* docked = shell.DockedPage();
    object->SetPageName(target->GetName());

    if (target == source) {
        int oldX = 0;
        int oldY = 0;
        object->GetPosition(oldX, oldY);
        if (oldX == x && oldY == y) {
            if (target != docked)
                object->OnObjectClicked();
            return;
        }
        object->SetPosition(x, y);
        if (target == docked)
            shell.ArrangeDockedObjects();
    } else {
        if (target->HasRecordView(object->GetDbKind(), object->GetDbIndex())) {
            shell.ShowStatusMessage(ConsoleString(kObjectExists), true);
            return;
        }
        std::unique_ptr<PageObjectView> moved = source ? source->RemovePageObjectFromList(object) : nullptr;
        if (!syserr_detail::check(moved != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pSourcePage"))
            return;
        target->AddPageObject(std::move(moved));
        if (target != docked)
            object->RecalcLayout();
        object->SetPosition(x, y);
        if (target == docked)
            shell.ArrangeDockedObjects();
    }

    target->Refresh();
    if (source && source != target)
        source->Refresh();
    shell.ShowStatusMessage(ConsoleString(kObjectMoved), false);
    SetConfigurationModified(true);
    if (source != target && target != docked)
        shell.UpdatePaneTabIcons();
}

void CConsoleDoc::DropPageObject(PageObjectView* object, ResourcePageService* target, ResourcePageService* source)
{
    MovePageObject(object, target, source, kDropX, kDropY);
}
