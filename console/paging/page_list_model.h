// The page list without its window: the tabs with their single pages and groups, the 512 page
// button slots that bind entries to page button records (kind 167), the paging mode, the file
// "pagelist.pag" that keeps them, and the validity of every entry against the configuration.
#pragma once

#include "console/paging/page_list_data.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStdioFile;

// The numbers of the file's section tags.
inline constexpr int kPageListTab2800 = 2800;  // oldest: entries without ids, tab ids by position
inline constexpr int kPageListTab2801 = 2801;  // entry ids, no page buttons
inline constexpr int kPageListTab2802 = 2802;  // page buttons after an unused field
inline constexpr int kPageListTab2803 = 2803;  // the current tab format
inline constexpr int kPageListGroup2825 = 2825;  // groups without page buttons
inline constexpr int kPageListGroup2826 = 2826;  // the current group format
inline constexpr int kPageListPagingMode = 3225;

// Paging modes.
inline constexpr unsigned kPagingWithoutDekey = 0;
inline constexpr unsigned kPagingSequential = 1;

// Ids above this are followed by the lowest free one instead of the next one.
inline constexpr int kLargestPlainNextId = 1999999999;

class PageListModel {
public:
    PageListModel() = default;
    virtual ~PageListModel();
    PageListModel(const PageListModel&) = delete;
    PageListModel& operator=(const PageListModel&) = delete;

    const std::vector<std::unique_ptr<CPageTabData>>& Tabs() const { return m_Tabs; }
    std::vector<std::unique_ptr<CPageTabData>>& Tabs() { return m_Tabs; }
    const CPageButtonData& PageButton(int slot) const { return m_PageButtons.at(static_cast<std::size_t>(slot)); }
    unsigned GetPagingMode() const { return m_uPagingMode; }
    void SetPagingMode(unsigned mode) { m_uPagingMode = mode; }

    // The file. Reading replaces the page list and every page button record; a file that cannot
    // be opened leaves no tabs. The result tells whether a tab section of an older format was
    // read (the file is then due to be written again).
    struct ReadResult {
        bool opened = false;
        bool olderFormat = false;
    };
    ReadResult ReadFile(const std::string& path);
    // The tab sections, group sections and paging mode from the file's current position.
    bool ReadSections(CStdioFile& file);
    // The whole file's text in the current format, lines ended by LF.
    std::string FormatFile() const;
    // Replaces the file in one step (UTF-16 with its mark, CR LF). False, and the file as it
    // was, when it cannot be written; a read-only file is not replaced.
    bool WriteFile(const std::string& path) const;

    // One entry line of a tab section of `tabFormat`, appended to the last tab; a line that ends
    // before a required field is dropped.
    void ParseEntryLine(const std::string& line, int tabFormat);
    // One group section from its tag line to "[END GROUP]", appended to the last tab. A tag of
    // another number is dropped and the lines after it stay the tab's.
    void ReadGroup(CStdioFile& file, const std::string& tagLine);

    // Binds an entry read from the file to `slot` (above 511: none). A slot that another entry
    // holds goes to this one, and the other entry is left unbound.
    void BindPageButton(CPageData& entry, int tabId, unsigned slot, int safety);
    // Binds the entry to its slot again, or to the first free one, or (`assign` false) releases
    // it; false only when a slot was asked for and none is free.
    bool SetPageButtonData(bool assign, int safety, CPageData& entry, int tabId);
    // The first free slot, or 0xFFFF.
    unsigned FindFreePageButton() const;
    // Every slot free and every page button record gone.
    void ReleaseAllPageButtons();

    // The entry a stack item names by its positions; null when they are out of range.
    CPageData* EntryOfStackItem(const CPageStackData& item) const;
    // The entry with that page id in the last tab whose id is `tabId`; null when none.
    CPageData* FindEntry(int tabId, int pageId) const;
    void DeleteAllTabs();
    // The members naming that page leave every group; each changed group is tested again.
    void RemoveFromGroups(int tabId, int pageId);

    // Ids: the largest in use (-1 when none), the lowest not in use, and the id a new record gets.
    int GetMaxTabId() const;
    int GetMaxPageId(const CPageTabData& tab) const;
    int FindFreeTabId() const;
    int FindFreePageId(const CPageTabData& tab) const;
    int NewTabId() const;
    int NewPageId(const CPageTabData& tab) const;

    // Validity: a group is valid when it has members, each names an existing valid page, and
    // they are all of type 11 or none is.
    void ValidateGroup(CPageData& group) const;
    // Every single page of every tab, then every group, from the last to the first.
    void RefreshEntries();
    // Whether the entry bound to the page button slot exists and is valid.
    bool IsPageButtonEntryValid(int slot) const;

protected:
    std::vector<std::unique_ptr<CPageTabData>> m_Tabs;
    std::array<CPageButtonData, kPageButtonSlots> m_PageButtons{};
    unsigned m_uPagingMode = kPagingWithoutDekey;

private:
    void ReadTab(CStdioFile& file, const std::string& name, int tabFormat, int tabsRead);
    void ReleaseSlot(unsigned slot);
    void FillSlot(unsigned slot, const CPageData& entry, int tabId);
    // The entry other than `except` that holds the slot, or null.
    CPageData* EntryOnSlot(unsigned slot, const CPageData* except) const;
    void AppendToLastTab(std::unique_ptr<CPageData> entry);
    int LastTabId() const;
};
