// The base of the console document: the list of pages, in the order they were made. The pages
// are windows of the shell; the document owns them.
#pragma once

#include "console/services/shell_service.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CMultiplePageDoc {
public:
    // Where an iteration over the pages stands.
    using PagePosition = std::size_t;

    CMultiplePageDoc() = default;
    virtual ~CMultiplePageDoc();
    CMultiplePageDoc(const CMultiplePageDoc&) = delete;
    CMultiplePageDoc& operator=(const CMultiplePageDoc&) = delete;

    // The first page (null when there is none), and the position of the next one.
    ResourcePageService* GetFirstPage(PagePosition& position) const;
    // The page at the position (null past the last one), moving the position on.
    ResourcePageService* GetNextPage(PagePosition& position) const;
    std::size_t GetPageCount() const { return m_pages.size(); }
    // The page made last; null when there is none.
    ResourcePageService* GetLastPage() const { return m_pages.empty() ? nullptr : m_pages.back().get(); }
    // Where the page stands in the list; nothing when it is not one of the document's pages.
    std::optional<std::size_t> PageIndex(const ResourcePageService* page) const;
    // The pages at the two places exchange them; false when either place is past the end.
    bool SwapPages(std::size_t first, std::size_t second);
    // The page leaves its place and is inserted before the page at `index` (at the end when
    // `index` is past it); false when it is not one of the document's pages.
    bool MovePage(const ResourcePageService* page, std::size_t index);

    // What the console document supplies.
    virtual bool DeletePage(ResourcePageService* page) = 0;
    virtual ResourcePageService* CreatePage(const std::string& name, int zoom) = 0;
    virtual ResourcePageService* CreatePageWithId(const std::string& name, std::uint32_t paneId, int zoom) = 0;
    virtual bool CanDropPageObject(PageObjectView* object, ResourcePageService* target,
                                   ResourcePageService* source) const = 0;
    virtual void DropPageObject(PageObjectView* object, ResourcePageService* target, ResourcePageService* source) = 0;
    virtual void MovePageObject(PageObjectView* object, ResourcePageService* target, ResourcePageService* source,
                                int x, int y) = 0;

protected:
    // The page joins the end of the list.
    ResourcePageService* AppendPage(std::unique_ptr<ResourcePageService> page);
    // The page leaves the list and is handed back; null when it is not in the list.
    std::unique_ptr<ResourcePageService> TakePage(const ResourcePageService* page);
    // Destroys every page.
    void ClearPages();

private:
    std::vector<std::unique_ptr<ResourcePageService>> m_pages;
};
