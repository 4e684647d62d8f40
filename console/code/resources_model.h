// The working state of the resources dialog, apart from its window: which records each category
// tab lists, which records each page tab holds, the copy buffer and what copy, cut, remove and
// paste do to it, and the plan of OK (the views to take off the pages and the views to make).
// Nothing reaches the pages until OK applies the plan. List items are named by (kind code,
// index), so cutting an item takes the item's own record even when another bears its name.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CMultiplePageDoc;
class PageObjectDbase;
class PageObjectView;
class ResourcePageService;

// Adds the dialog's status texts to the program's string table.
void LoadResourcesStrings();

// One list item: the record it shows.
struct ResourceKey {
    int kindCode = 0;
    int index = 0;
    auto operator<=>(const ResourceKey&) const = default;
};

// What OK must tell the console electronics again.
struct ResourceChangeFlags {
    bool channels = false;
    bool alarms = false;
    bool callDirector = false;
    bool telephoneLines = false;
    bool intercom = false;
    bool multiSelect = false;
    bool fireAmps = false;
    bool fireAmpMsel = false;
    bool operator==(const ResourceChangeFlags&) const = default;
};

// A status text for the status bar, and whether the action beeps.
struct ResourcesStatus {
    std::optional<std::string> text;
    bool beep = false;
};

// A view that OK takes off its page (by page tab).
struct ResourceViewRemoval {
    std::size_t pageTab = 0;
    PageObjectView* view = nullptr;
    bool operator==(const ResourceViewRemoval&) const = default;
};

// A view that OK makes for a record on a page (by page tab), in the order they are made.
struct ResourceViewCreation {
    std::size_t pageTab = 0;
    ResourceKey record;
    bool operator==(const ResourceViewCreation&) const = default;
};

struct ResourcesOkPlan {
    std::vector<ResourceViewRemoval> remove;
    std::vector<ResourceViewCreation> make;
    ResourceChangeFlags flags;
};

class ResourcesModel {
public:
    static constexpr int kGeneralIOCounters = 2048;
    static constexpr int kGeneralIOLimit = 512;

    // Fills the category lists from the system resource database (the fire amplifiers only while
    // they are enabled) and the page entries from the document's pages, then the docked object
    // bar's page when there is one. shownGeneralIO is the number of distinct general I/O points
    // shown on pages now. The current page is page tab 0.
    void Load(const CMultiplePageDoc& document, ResourcePageService* barPage, int shownGeneralIO);

    // Category tabs.
    std::size_t CategoryTabCount() const { return m_categories.size(); }
    std::string CategoryName(std::size_t tab) const;
    std::vector<ResourceKey> CategoryEntries(std::size_t tab) const;

    // Page tabs: the document's pages, then the bar's page.
    std::size_t PageTabCount() const { return m_pages.size(); }
    std::size_t DocumentPageCount() const { return m_documentPages; }
    bool IsBarPage(std::size_t tab) const { return m_documentPages > 0 && tab == m_documentPages; }
    std::string PageName(std::size_t tab) const;
    // The page of a page tab; null past the last tab.
    ResourcePageService* Page(std::size_t tab) const { return tab < m_pages.size() ? m_pages[tab].page : nullptr; }
    // The records of the page, in order; a record with several views there appears as often.
    std::vector<ResourceKey> PageEntries(std::size_t tab) const;
    // OK is possible only with at least one page of the document.
    bool CanApply() const { return m_documentPages > 0; }

    // The page tab that paste and cut act on; an index past the last tab is refused.
    bool SelectPage(std::size_t tab);
    std::size_t CurrentPage() const { return m_current; }

    // Empties the buffer and fills it with the records of the items given (in list order).
    // "<n> element(s) copied."
    ResourcesStatus Copy(const std::vector<ResourceKey>& items);
    // Copies the items, then takes one occurrence of each off the current page: the statuses of
    // the copy and of the cut, in that order. The Remove button does the same.
    std::vector<ResourcesStatus> Cut(const std::vector<ResourceKey>& items);
    // Adds the buffer's records to the current page: a record already there is skipped; the bar's
    // page takes only what may stand on it; a general I/O point goes on only while it is shown
    // somewhere or fewer than 512 distinct points are shown. No text without pages; a beep with
    // an empty buffer; else "<n> element(s) pasted." with the number added.
    ResourcesStatus Paste();
    // Whether a drop on that page tab would add something (the general I/O limit aside).
    bool CanDropOn(std::size_t tab) const;

    std::vector<ResourceKey> Buffer() const;
    int ShownGeneralIO() const { return m_shownGeneralIO; }

    // What OK does: every view whose record left its page goes, then every record added to a page
    // gets a view, page by page in list order; the flags say which bit sets to send.
    ResourcesOkPlan PlanOk() const;

private:
    struct CategoryTab {
        std::string name;
        std::vector<PageObjectDbase*> records;
    };
    struct PageEntry {
        ResourcePageService* page = nullptr;
        std::vector<PageObjectDbase*> records;
    };

    static std::vector<ResourceKey> Keys(const std::vector<PageObjectDbase*>& records);
    void RemoveFromCurrentPage(const PageObjectDbase* record);
    bool MayAdd(const PageEntry& entry, bool barPage, const PageObjectDbase* record) const;

    std::vector<CategoryTab> m_categories;
    std::vector<PageEntry> m_pages;
    std::size_t m_documentPages = 0;
    std::size_t m_current = 0;
    std::vector<PageObjectDbase*> m_buffer;
    int m_shownGeneralIO = 0;
    std::array<std::uint16_t, kGeneralIOCounters> m_generalIOViews{};
};
