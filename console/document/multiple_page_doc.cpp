/*
 * Keeps the owned pages in one vector and finds them by index or by pointer. Ownership comes in
 * through AppendPage and is handed out through TakePage; MovePage is a take followed by an insert.
 */
#include "console/document/multiple_page_doc.h"

#include <algorithm>
#include <utility>

CMultiplePageDoc::~CMultiplePageDoc() = default;

ResourcePageService* CMultiplePageDoc::GetFirstPage(PagePosition& position) const
{
    position = 0;
    return GetNextPage(position);
}

ResourcePageService* CMultiplePageDoc::GetNextPage(PagePosition& position) const
{
    // The position is a plain index: taking out the page just returned shifts its successor into
    // that place, and the iteration skips it.
    if (position >= m_pages.size())
        return nullptr;
    return m_pages[position++].get();
}

std::optional<std::size_t> CMultiplePageDoc::PageIndex(const ResourcePageService* page) const
{
    const auto found = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto& each) { return each.get() == page; });
    if (found == m_pages.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - m_pages.begin());
}

bool CMultiplePageDoc::SwapPages(std::size_t first, std::size_t second)
{
    if (first >= m_pages.size() || second >= m_pages.size())
        return false;
    std::swap(m_pages[first], m_pages[second]);
    return true;
}

bool CMultiplePageDoc::MovePage(const ResourcePageService* page, std::size_t index)
{
    std::unique_ptr<ResourcePageService> taken = TakePage(page);
    if (!taken)
        return false;
    // The index counts after the removal: in A, B, C, moving A to 1 gives B, A, C, and an index of
    // 5 is cut to the end.
    const std::size_t at = std::min(index, m_pages.size());
    m_pages.insert(m_pages.begin() + static_cast<std::ptrdiff_t>(at), std::move(taken));
    return true;
}

ResourcePageService* CMultiplePageDoc::AppendPage(std::unique_ptr<ResourcePageService> page)
{
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

std::unique_ptr<ResourcePageService> CMultiplePageDoc::TakePage(const ResourcePageService* page)
{
    const std::optional<std::size_t> index = PageIndex(page);
    if (!index)
        return nullptr;
    // Moved out first, so the erase removes only an empty pointer and the page survives.
    std::unique_ptr<ResourcePageService> taken = std::move(m_pages[*index]);
    m_pages.erase(m_pages.begin() + static_cast<std::ptrdiff_t>(*index));
    return taken;
}

void CMultiplePageDoc::ClearPages()
{
    m_pages.clear();
}
