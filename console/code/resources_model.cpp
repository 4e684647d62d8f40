/*
 * Keeps edits to page contents as lists of record pointers and turns them into a plan only at the
 * end. Load takes a snapshot of the categories and of the pages' views and must come first; Copy
 * fills the buffer, Cut and Paste change the current page's list, and the real pages stay
 * untouched. PlanOk then compares those lists with the views still on the pages to find what to
 * remove and what to make. Cut and Paste share the general I/O counters, which Load seeds.
 */
#include "console/code/resources_model.h"

#include "console/document/console_doc.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"

#include <algorithm>
#include <map>

namespace {

constexpr unsigned kCutString = 170;
constexpr unsigned kPastedString = 171;
constexpr unsigned kCopiedString = 172;
constexpr int kLastCategory = 7;

bool IsGeneralIO(const PageObjectDbase* record)
{
    return record->GetCategory() == CATEGORY_GENERAL_IO;
}

// The index bounds make the record usable as a subscript of m_generalIOViews: with 2048 counters,
// 0 to 2047 pass and a general I/O record with index 2048 has no counter.
bool CountsGeneralIO(const PageObjectDbase* record)
{
    return IsGeneralIO(record) && record->GetIndex() >= 0 && record->GetIndex() < ResourcesModel::kGeneralIOCounters;
}

// Whether OK can make a view of the record's kind.
bool HasView(int kindCode)
{
    switch (kindCode) {
    case KIND_CHANNEL: case KIND_TELEPHONE: case KIND_INTERCOM: case KIND_ALERT: case KIND_ALL_MUTE:
    case KIND_BASE_INTERCOM: case KIND_COMMON_TRANSMIT: case KIND_DIAL_LIST: case KIND_PAGE_LIST: case KIND_HOLD:
    case KIND_MANUAL_PAGE: case KIND_PUBLIC_ADDRESS: case KIND_RELEASE: case KIND_PATCH: case KIND_SUMMARY_LIST:
    case KIND_RECEIVER_LIST: case KIND_RING: case KIND_FLASH: case KIND_MONITOR: case KIND_SAFETY:
    case KIND_SUPERVISORY: case KIND_PHONE_ICOM: case KIND_ALARM: case KIND_GENERAL_IO: case KIND_MSEL_TX:
    case KIND_MSEL: case KIND_PHONE_ASSIST: case KIND_RADIO_ASSIST: case KIND_CALL_DIRECTOR: case KIND_PAGE_BUTTON:
    case KIND_SPEED_DIAL: case KIND_PP_APB: case KIND_PP_MSEL: case KIND_FIRE_AMP: case KIND_FIRE_AMP_MSEL:
    case KIND_FIRE_AMP_APB: case KIND_FIRE_AMP_UNSELECT:
        return true;
    case KIND_HEADSET_SPLIT:
        return FireAmpEnabled_G;
    default:
        return false;
    }
}

// The flag that a kind's views coming or going raise; null for kinds without one.
bool* FlagOfKind(ResourceChangeFlags& flags, int kindCode)
{
    switch (kindCode) {
    case KIND_CHANNEL: return &flags.channels;
    case KIND_TELEPHONE: return &flags.telephoneLines;
    case KIND_INTERCOM: return &flags.intercom;
    case KIND_ALARM: return &flags.alarms;
    case KIND_MSEL:
    case KIND_PP_MSEL: return &flags.multiSelect;
    case KIND_CALL_DIRECTOR: return &flags.callDirector;
    case KIND_FIRE_AMP: return &flags.fireAmps;
    case KIND_FIRE_AMP_MSEL: return &flags.fireAmpMsel;
    default: return nullptr;
    }
}

// Takes off the first match only, compared by address, so a record listed twice stays once. Cut
// and PlanOk rely on this to pair one item or one view with one list entry.
bool EraseOne(std::vector<PageObjectDbase*>& records, const PageObjectDbase* record)
{
    auto found = std::find(records.begin(), records.end(), record);
    if (found == records.end())
        return false;
    records.erase(found);
    return true;
}

// The views of records as OK changes them: the count now, less the planned removals, plus the
// planned creations.
class ViewCounts {
public:
    // PlanOk reads this while it is still adding changes, so the answer depends on the steps so
    // far: 2 views and one planned removal give 1.
    int Of(const PageObjectDbase* record) const
    {
        auto change = m_change.find(record);
        return record->GetViewCount() + (change == m_change.end() ? 0 : change->second);
    }
    void Add(const PageObjectDbase* record, int delta) { m_change[record] += delta; }

    // Whether the summary list that is shown holds the channel.
    bool ShownSummaryListHolds(const PageObjectDbase* channel) const
    {
        const auto* list = dynamic_cast<const SummaryListObjectDbase*>(FindResourceRecord(KIND_SUMMARY_LIST, 0));
        return list && Of(list) > 0 && list->ContainsChannel(channel->GetIndex());
    }
    // Whether some channel of the summary list has no view.
    bool SummaryListHasUnseenChannel(const PageObjectDbase* record) const
    {
        const auto* list = dynamic_cast<const SummaryListObjectDbase*>(record);
        if (!list)
            return false;
        for (std::size_t at = 0; at < list->GetChannelCount(); ++at) {
            const PageObjectDbase* channel = list->GetChannel(static_cast<int>(at), true);
            if (channel && Of(channel) == 0)
                return true;
        }
        return false;
    }

private:
    std::map<const PageObjectDbase*, int> m_change;
};

// "<count> " and the string: a status text of the count.
ResourcesStatus Count(std::size_t count, unsigned stringId)
{
    return {std::to_string(count) + " " + StringTable::Program().Get(stringId), false};
}

} // namespace

void LoadResourcesStrings()
{
    StringTable::Program().Set({
        {169, "Cannot do that!"},
        {kCutString, "element(s) cut."},
        {kPastedString, "element(s) pasted."},
        {kCopiedString, "element(s) copied."},
    });
}

void ResourcesModel::Load(const CMultiplePageDoc& document, ResourcePageService* barPage, int shownGeneralIO)
{
    m_categories.clear();
    m_pages.clear();
    m_buffer.clear();
    m_current = 0;
    m_shownGeneralIO = shownGeneralIO;
    m_generalIOViews.fill(0);

    // Both early exits end the loop rather than skip a category, so a tab's index equals its
    // category number.
    for (int category = 0; category <= kLastCategory; ++category) {
        if (category == CATEGORY_FIRE_AMP && !FireAmpEnabled_G)
            break;
        CategoryTab tab{SysResDb_G.GetCategoryName(category), {}};
        if (tab.name.empty())
            break;
        for (int position = 0;; ++position) {
            PageObjectDbase* record = SysResDb_G.GetCategoryRecord(category, position);
            if (!record)
                break;
            if (!record->IsDefined() || !record->IsEnabled())
                continue;
            tab.records.push_back(record);
            if (CountsGeneralIO(record))
                m_generalIOViews[static_cast<std::size_t>(record->GetIndex())] = record->GetViewCount();
        }
        m_categories.push_back(std::move(tab));
    }

    // A view whose record cannot be found gets no entry here, and PlanOk passes over such views
    // too, so OK neither removes nor duplicates them.
    auto addPage = [this](ResourcePageService* page) {
        PageEntry entry{page, {}};
        for (const PageObjectView* view : page->PageObjects())
            if (PageObjectDbase* record = FindResourceRecord(view->GetDbKind(), view->GetDbIndex()))
                entry.records.push_back(record);
        m_pages.push_back(std::move(entry));
    };
    CMultiplePageDoc::PagePosition position = 0;
    for (ResourcePageService* page = document.GetFirstPage(position); page; page = document.GetNextPage(position))
        addPage(page);
    // Taken before the bar's page is added, because IsBarPage recognises that page by its tab
    // being equal to this count: with 3 document pages the bar is tab 3.
    m_documentPages = m_pages.size();
    if (barPage)
        addPage(barPage);
}

std::string ResourcesModel::CategoryName(std::size_t tab) const
{
    return tab < m_categories.size() ? m_categories[tab].name : std::string();
}

std::vector<ResourceKey> ResourcesModel::CategoryEntries(std::size_t tab) const
{
    return tab < m_categories.size() ? Keys(m_categories[tab].records) : std::vector<ResourceKey>{};
}

std::string ResourcesModel::PageName(std::size_t tab) const
{
    return tab < m_pages.size() && m_pages[tab].page ? m_pages[tab].page->GetName() : std::string();
}

std::vector<ResourceKey> ResourcesModel::PageEntries(std::size_t tab) const
{
    return tab < m_pages.size() ? Keys(m_pages[tab].records) : std::vector<ResourceKey>{};
}

bool ResourcesModel::SelectPage(std::size_t tab)
{
    if (tab >= m_pages.size())
        return false;
    m_current = tab;
    return true;
}

ResourcesStatus ResourcesModel::Copy(const std::vector<ResourceKey>& items)
{
    m_buffer.clear();
    // Items whose record is not found are left out, so the status can count fewer than were given.
    for (const ResourceKey& item : items)
        if (PageObjectDbase* record = FindResourceRecord(item.kindCode, item.index))
            m_buffer.push_back(record);
    return Count(m_buffer.size(), kCopiedString);
}

std::vector<ResourcesStatus> ResourcesModel::Cut(const std::vector<ResourceKey>& items)
{
    // Copy has to run first, since the second count and the loop below both read the buffer it
    // fills. Braced initialisers are evaluated left to right, which guarantees that order.
    std::vector<ResourcesStatus> statuses{Copy(items), Count(m_buffer.size(), kCutString)};
    for (const PageObjectDbase* record : m_buffer)
        RemoveFromCurrentPage(record);
    return statuses;
}

void ResourcesModel::RemoveFromCurrentPage(const PageObjectDbase* record)
{
    // The order of these tests matters: the tab is checked before it is used as a subscript, and
    // the record is erased before the general I/O test, so that other kinds leave the page too and
    // merely skip the counting.
    if (m_current >= m_pages.size() || !EraseOne(m_pages[m_current].records, record) || !CountsGeneralIO(record))
        return;
    std::uint16_t& views = m_generalIOViews[static_cast<std::size_t>(record->GetIndex())];
    if (views == 0)
        return;
    // Only the last view of a point gives back a place: from 2 views to 1 the total stays, from 1
    // to 0 it drops, say from 512 to 511, and Paste can take a new point again.
    if (--views == 0 && m_shownGeneralIO > 0)
        --m_shownGeneralIO;
}

bool ResourcesModel::MayAdd(const PageEntry& entry, bool barPage, const PageObjectDbase* record) const
{
    if (std::find(entry.records.begin(), entry.records.end(), record) != entry.records.end())
        return false;
    return !barPage || CConsoleDoc::CanPlaceOnToolbar(record);
}

ResourcesStatus ResourcesModel::Paste()
{
    if (m_documentPages == 0 || m_current >= m_pages.size())
        return {};
    if (m_buffer.empty())
        return {std::nullopt, true};
    PageEntry& entry = m_pages[m_current];
    const bool barPage = IsBarPage(m_current);
    std::size_t added = 0;
    // Each record is tested against the list as it then stands, so a record that is twice in the
    // buffer goes on once.
    for (PageObjectDbase* record : m_buffer) {
        if (!MayAdd(entry, barPage, record))
            continue;
        if (!barPage && IsGeneralIO(record)) {
            if (!CountsGeneralIO(record))
                continue;
            std::uint16_t& views = m_generalIOViews[static_cast<std::size_t>(record->GetIndex())];
            // A point that already has views needs no new place: at 512 shown, one with 1 view
            // goes to 2, while one with none is skipped and left out of the pasted count.
            if (views == 0) {
                if (m_shownGeneralIO >= kGeneralIOLimit)
                    continue;
                ++m_shownGeneralIO;
            }
            ++views;
        }
        entry.records.push_back(record);
        ++added;
    }
    return Count(added, kPastedString);
}

bool ResourcesModel::CanDropOn(std::size_t tab) const
{
    if (m_buffer.empty() || tab >= m_pages.size())
        return false;
    return std::any_of(m_buffer.begin(), m_buffer.end(),
                       [&](const PageObjectDbase* record) { return MayAdd(m_pages[tab], IsBarPage(tab), record); });
}

std::vector<ResourceKey> ResourcesModel::Buffer() const
{
    return Keys(m_buffer);
}

ResourcesOkPlan ResourcesModel::PlanOk() const
{
    ResourcesOkPlan plan;
    ViewCounts views;
    // Copies, because the pairing below uses entries up. With views A, B, B on a page and the list
    // A, B, C, A and one B are matched, the second B view is removed, and C is left over to be
    // made.
    std::vector<std::vector<PageObjectDbase*>> remaining;
    for (const PageEntry& entry : m_pages)
        remaining.push_back(entry.records);

    // The views whose records left their page; what stays on a list after this wants a view.
    for (std::size_t tab = 0; tab < m_pages.size() && m_pages[tab].page; ++tab) {
        for (PageObjectView* view : m_pages[tab].page->PageObjects()) {
            PageObjectDbase* record = FindResourceRecord(view->GetDbKind(), view->GetDbIndex());
            if (!record || EraseOne(remaining[tab], record))
                continue;
            plan.remove.push_back({tab, view});
            views.Add(record, -1);
            if (views.Of(record) > 0)
                continue;
            // A channel can be seen through its own views or through the shown summary list, and
            // counts as gone only when both are. Either may go first: if the channel's last view
            // goes while the list is shown, no flag is raised yet, and the list's own removal then
            // finds that channel unseen.
            if (record->GetKindCode() == KIND_SUMMARY_LIST) {
                plan.flags.channels = plan.flags.channels || views.SummaryListHasUnseenChannel(record);
            } else if (record->GetKindCode() != KIND_CHANNEL || !views.ShownSummaryListHolds(record)) {
                if (bool* flag = FlagOfKind(plan.flags, record->GetKindCode()))
                    *flag = true;
            }
        }
    }

    // Runs after the whole first pass, as it needs both the leftovers and the lowered counts.
    for (std::size_t tab = 0; tab < m_pages.size() && m_pages[tab].page; ++tab) {
        for (PageObjectDbase* record : remaining[tab]) {
            if (!record->IsDefined() || !record->IsEnabled() || !HasView(record->GetKindCode()))
                continue;
            plan.make.push_back({tab, {record->GetKindCode(), record->GetIndex()}});
            views.Add(record, 1);
            if (bool* flag = FlagOfKind(plan.flags, record->GetKindCode()))
                *flag = true;
            // Unlike the flags above, which each new view raises, this one wants the count to go
            // from 0 to 1. A list moved to another page qualifies, as its removal already brought
            // the count from 1 to 0.
            if (record->GetKindCode() == KIND_SUMMARY_LIST && views.Of(record) == 1)
                plan.flags.channels = true;
        }
    }
    return plan;
}

std::vector<ResourceKey> ResourcesModel::Keys(const std::vector<PageObjectDbase*>& records)
{
    std::vector<ResourceKey> keys;
    keys.reserve(records.size());
    for (const PageObjectDbase* record : records)
        keys.push_back({record->GetKindCode(), record->GetIndex()});
    return keys;
}

