// The console document's pages: the pane map that ties each page to its docking pane, and the
// views that the configuration file puts on them.
#include "console/document/console_doc.h"

#include "console/services/console_services.h"
#include "support/syserrx.h"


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
