// The records of the page list: its tabs, their entries (single pages and groups), the members
// of a group, and the page button slots that bind entries to on-screen page buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One member of a group: a single page named by the tab that holds it and its page id. It is
// looked up at each use; a member whose page is gone is skipped.
class CGroupPageData {
public:
    virtual ~CGroupPageData() = default;

    std::int32_t m_iPageID = 0;
    std::int32_t m_iTabID = 0;
};

// One entry of a tab: a single page or a group of single pages.
class CPageData {
public:
    // Send states within a paging run.
    static constexpr int kSendReady = 0;
    static constexpr int kSendBusy = 1;
    static constexpr int kSendDone = 2;
    static constexpr int kSendFailed = 3;
    static constexpr int kSendIdle = 4;
    static constexpr std::uint16_t kNoPageButton = 0xFFFF;
    static constexpr std::uint8_t kSelectedChannel = 255;
    static constexpr std::uint8_t kNoFormat = 255;
    static constexpr std::uint8_t kCustomFormat = 254;

    CPageData() = default;
    virtual ~CPageData() = default;
    // Every field; a group's members are copied, so each entry owns its own.
    CPageData(const CPageData& other) { *this = other; }
    CPageData& operator=(const CPageData& other);

    bool IsBound() const { return m_wPageButton < 512; }

    std::int32_t m_iPageID = -1;
    std::int32_t m_bSinglePage = 1;
    std::string m_csPageName;
    std::int32_t m_bValid = 0;
    std::int32_t m_bInStack = 0;
    std::int32_t m_iSendStatus = kSendIdle;
    std::uint16_t m_wPageButton = kNoPageButton;
    std::int32_t m_bSafetyButton = 0;
    // Single pages.
    std::uint8_t m_byFormat = kNoFormat;
    std::string m_csPageCode;
    std::uint8_t m_byChannel = kSelectedChannel;
    std::uint8_t m_byFrequency = 0;
    // Worked out for each paging run.
    std::int32_t m_iDekeyCode = 0;
    std::uint8_t m_byAttribute = 255;
    std::uint8_t m_bySendFrequency = 255;
    // Groups.
    std::vector<std::unique_ptr<CGroupPageData>> m_GroupMembers;
};

// One tab of the page list with its entries in file order.
class CPageTabData {
public:
    virtual ~CPageTabData() = default;

    std::string m_csPageTabName;
    std::int32_t m_iTabID = 0;
    std::vector<std::unique_ptr<CPageData>> m_PageList;
};

// One of the 512 page button slots; a used slot names the entry bound to it.
class CPageButtonData {
public:
    static constexpr std::int32_t kFree = 0xFFFF;

    virtual ~CPageButtonData() = default;

    std::int32_t m_bUsed = 0;
    std::string m_csPageName;
    std::int32_t m_iPageID = kFree;
    std::int32_t m_iTabID = kFree;
    std::int32_t m_bSafetyButton = 0;
};

// One item of the page stack: the entry by its tab's and its own position, and for a group the
// group's members (the group entry owns them).
class CPageStackData {
public:
    virtual ~CPageStackData() = default;

    std::int32_t m_iTabIndex = 0;
    std::int32_t m_iPageIndex = 0;
    std::int32_t m_iStatus = 4;
    std::int32_t m_bGroup = 0;
    std::vector<CGroupPageData*> m_GroupMembers;
};

inline constexpr int kPageButtonSlots = 512;
