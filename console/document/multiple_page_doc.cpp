#include "console/document/multiple_page_doc.h"

#include <algorithm>

CMultiplePageDoc::~CMultiplePageDoc() = default;

ResourcePageService* CMultiplePageDoc::GetFirstPage(PagePosition& position) const
{
    position = 0;
    return GetNextPage(position);
}

ResourcePageService* CMultiplePageDoc::GetNextPage(PagePosition& position) const
{
    if (position >= m_pages.size())
        return nullptr;
    return m_pages[position++].get();
}

ResourcePageService* CMultiplePageDoc::AppendPage(std::unique_ptr<ResourcePageService> page)
{
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

std::unique_ptr<ResourcePageService> CMultiplePageDoc::TakePage(const ResourcePageService* page)
{
    const auto found = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto& each) { return each.get() == page; });
    if (found == m_pages.end())
        return nullptr;
    std::unique_ptr<ResourcePageService> taken = std::move(*found);
    m_pages.erase(found);
    return taken;
}

void CMultiplePageDoc::ClearPages()
{
    m_pages.clear();
}
