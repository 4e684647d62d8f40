/*
 * Loads a page list from a tagged text file into tabs, single pages and groups, and writes it back
 * in the newest format. Each tab or group tag picks the reader for the lines that follow, and an
 * entry is tied to its page button before it joins the last tab. Entries hold a slot number while
 * the slot table holds the entry's ids, so the binding methods change both sides together and also
 * update the records in SysResDb_G. Reading leaves validity alone; RefreshEntries works it out
 * from the entries and the format tables.
 */
#include "console/paging/page_list_model.h"

#include "console/paging/page_list_validation.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "support/atomicfile.h"
#include "support/stdiofileex.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

constexpr const char* kEndTab = "[END TAB]";
constexpr const char* kEndGroup = "[END GROUP]";
constexpr const char* kMissingLine = "cFile.ReadString (csTemp)";
// A slot number above this one means "no page button" throughout the binding code.
constexpr unsigned kLastSlot = kPageButtonSlots - 1;
// The update kind that makes a page button's view redraw its state.
constexpr int kUpdatePageButtonState = 3;

// The next line, cut of trailing white space; false at the end of the file.
bool NextLine(CStdioFile& file, std::string& line)
{
    if (!file.ReadString(line))
        return false;
    const auto last = line.find_last_not_of(" \t\r\n\v\f");
    // A line of white space alone becomes empty but still counts as read, so callers can tell a
    // blank line from the end of the file.
    line.erase(last == std::string::npos ? 0 : last + 1);
    return true;
}

// Only the start has to match, so an end tag is still recognised with text after it.
bool StartsWith(const std::string& line, const char* prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// A tag line "[WORD - NUMBER]": the word (any, at most 80 characters) and the number.
bool ParseTag(const std::string& line, int& number)
{
    char word[81] = {};
    int value = 0;
    // "%80s" stops at white space, so the word must be a single token: "[AB - 12]" gives 12, while
    // "[END TAB]" stops after "END" for want of a dash and is no tag. The closing bracket does not
    // affect the result, because both values have been converted by then.
    if (std::sscanf(line.c_str(), "[%80s - %i]", word, &value) != 2)
        return false;
    number = value;
    return true;
}

// A number as "%i" reads one (decimal, or 0x hexadecimal, or 0 octal), kept in 32 bits.
bool ScanInt(const std::string& line, std::int32_t& value)
{
    const char* start = line.c_str();
    char* end = nullptr;
    errno = 0;
    const long long read = std::strtoll(start, &end, 0);
    // Nothing was converted, so the caller's value is left untouched.
    if (end == start)
        return false;
    // Numbers past 32 bits keep their low bits: "4294967295" becomes -1.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long long>(read)));
    return true;
}

// Reads decimal digits only. A sign is refused here because strtoull would accept "-1" and wrap it
// to a huge number.
bool ScanUnsigned(const std::string& line, unsigned& value)
{
    const char* start = line.c_str();
    while (*start == ' ' || *start == '\t')
        ++start;
    if (*start < '0' || *start > '9')
        return false;
    value = static_cast<unsigned>(std::strtoull(start, nullptr, 10));
    return true;
}

// The decimal number a field starts with (an optional sign, then digits); 0 without digits.
// Kept in 32 bits, as the narrower fields then keep their low bits.
std::uint32_t LeadingNumber(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    // Unsigned arithmetic wraps on overflow, where a signed value would be undefined. "-5" ends as
    // 4294967291, which a cast to int32 turns back into -5 and a cast to uint8 into 251.
    std::uint32_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = value * 10 + static_cast<std::uint32_t>(text[pos] - '0');
    return negative ? 0u - value : value;
}

// The quoted fields of an entry or member line: the opening quote is dropped, each field is the
// text up to the next quote, and the field's closing quote and the next opening quote follow it.
// Only quotes are passed over: where one is missing the field reads on to the next quote, so a
// character after it (an accented letter is more than one byte here) is neither lost nor cut.
class QuotedFields {
public:
    // A line of one character or none counts as empty, so the first Next already returns false.
    explicit QuotedFields(const std::string& line) : m_rest(line.size() > 1 ? line : std::string())
    {
        SkipQuote();
    }

    // False when the line has ended.
    bool Next(std::string& field)
    {
        if (m_rest.empty())
            return false;
        // For "3""News" in quotes, the first call yields 3 and drops the closing quote and the
        // next opening one, leaving News and its quote for the second call. Two quotes with
        // nothing between them give an empty field, which still returns true.
        const auto quote = m_rest.find('"');
        field = m_rest.substr(0, quote);
        m_rest.erase(0, quote == std::string::npos ? m_rest.size() : quote + 1);
        SkipQuote();
        return true;
    }

private:
    void SkipQuote()
    {
        if (!m_rest.empty() && m_rest.front() == '"')
            m_rest.erase(0, 1);
    }

    std::string m_rest;
};

// Takes the caller's line number, so that the report points at the read that failed and not at
// this helper.
void LogMissingLine(unsigned line)
{
    syserr_detail::check(false, __FILE__, line, "Assertion failure: %s", kMissingLine);
}

// Only exactly 1 switches the safety flag on; 2 or -1 from a file counts as off.
int NormalisedSafety(int safety)
{
    return safety == 1 ? 1 : 0;
}

// Entries without a slot have no button to redraw, so they are passed over.
void RefreshPageButtonView(const CPageData& entry)
{
    if (entry.IsBound())
        ConsoleServices::Shell().UpdatePageObjects(entry.m_wPageButton, KIND_PAGE_BUTTON, kUpdatePageButtonState, -1);
}

}  // namespace

PageListModel::~PageListModel()
{
    DeleteAllTabs();
}

// ---- Reading ----

PageListModel::ReadResult PageListModel::ReadFile(const std::string& path)
{
    // The old list goes before the file is opened, so a failed open leaves no tabs and no used
    // slots. The paging mode is not reset and keeps its value until a mode section is read.
    DeleteAllTabs();
    ReleaseAllPageButtons();
    ReadResult result;
    CStdioFileEx file;
    if (!file.Open(path, CFile::modeRead | CFile::typeText))
        return result;
    // The list goes back as UTF-16, where a CR ends a line: a name read from an 8-bit file with
    // one inside would be cut in two by the next save, its rest read as a line of its own.
    file.SetDropLineBreaksInLines(true);
    result.opened = true;
    result.olderFormat = ReadSections(file);
    file.Close();
    return result;
}

// Walks the file from tag to tag and skips lines that are no tag or carry an unknown number. The
// result is true as soon as one tab was stored in a format other than the newest.
bool PageListModel::ReadSections(CStdioFile& file)
{
    bool olderFormat = false;
    int tabsRead = 0;
    std::string line;
    while (NextLine(file, line)) {
        int number = 0;
        if (!ParseTag(line, number))
            continue;
        if (number >= kPageListTab2800 && number <= kPageListTab2803) {
            std::string name;
            if (!NextLine(file, name))
                break;
            // The reader consumes everything up to the tab's end tag, so this loop resumes at the
            // next section. The first tab gets position 0.
            ReadTab(file, name, number, tabsRead++);
            olderFormat = olderFormat || number != kPageListTab2803;
        } else if (number == kPageListPagingMode) {
            std::string modeLine;
            unsigned mode = 0;
            // A mode that cannot be read leaves the mode as it was.
            if (!SYSERR_ASSERT(NextLine(file, modeLine) && ScanUnsigned(modeLine, mode)))
                continue;
            m_uPagingMode = mode;
        }
    }
    return olderFormat;
}

void PageListModel::ReadTab(CStdioFile& file, const std::string& name, int tabFormat, int tabsRead)
{
    auto tab = std::make_unique<CPageTabData>();
    tab->m_csPageTabName = name;
    if (tabFormat == kPageListTab2800) {
        // This format stores no id, so the tab's position in the file serves as one.
        tab->m_iTabID = tabsRead;
    } else {
        std::string idLine;
        const bool haveLine = SYSERR_ASSERT(NextLine(file, idLine));
        // When the file ends before the id line, the name is scanned instead: a tab named "12"
        // gets id 12, and a name without a leading number gets 0.
        if (!SYSERR_ASSERT(ScanInt(haveLine ? idLine : name, tab->m_iTabID)))
            tab->m_iTabID = 0;
    }
    // The tab must be in the list before its entries are read, because ParseEntryLine and
    // ReadGroup work on the last tab. ReadFile starts from an empty list, so the insert position
    // is the end.
    m_Tabs.insert(m_Tabs.begin() + std::min<std::size_t>(static_cast<std::size_t>(tabsRead), m_Tabs.size()),
                  std::move(tab));
    std::string line;
    // The end of the file closes the tab as well as its end tag does, and the entries read so far
    // are kept.
    while (NextLine(file, line)) {
        if (StartsWith(line, kEndTab))
            break;
        if (line.empty())
            continue;
        // Groups exist only in the later formats; in the oldest one a line that starts with a
        // bracket is parsed like any other entry.
        if (tabFormat != kPageListTab2800 && line.front() == '[')
            ReadGroup(file, line);
        else
            ParseEntryLine(line, tabFormat);
    }
}

// Builds one single page from its quoted fields. A missing field up to the frequency drops the
// entire entry, and so does a missing slot field in the two formats that have one. Binding comes
// last, so a dropped entry never takes a slot.
void PageListModel::ParseEntryLine(const std::string& line, int tabFormat)
{
    if (line.size() <= 1 || m_Tabs.empty())
        return;
    auto entry = std::make_unique<CPageData>();
    QuotedFields fields(line);
    std::string field;
    if (tabFormat == kPageListTab2800) {
        // Without a stored id the entry takes its position in the tab: the first gets 0, the
        // second 1.
        entry->m_iPageID = static_cast<std::int32_t>(m_Tabs.back()->m_PageList.size());
    } else {
        if (!fields.Next(field))
            return;
        entry->m_iPageID = static_cast<std::int32_t>(LeadingNumber(field));
    }
    if (!fields.Next(entry->m_csPageName) || !fields.Next(field))
        return;
    entry->m_byFormat = static_cast<std::uint8_t>(LeadingNumber(field));
    if (!fields.Next(entry->m_csPageCode) || !fields.Next(field))
        return;
    entry->m_byChannel = static_cast<std::uint8_t>(LeadingNumber(field));
    if (!fields.Next(field))
        return;
    entry->m_byFrequency = static_cast<std::uint8_t>(LeadingNumber(field));
    // In the older formats 255 is turned into 0; the newest format keeps 255 as it stands.
    if (tabFormat != kPageListTab2803 && entry->m_byFrequency == 255)
        entry->m_byFrequency = 0;

    unsigned slot = CPageData::kNoPageButton;
    int safety = 0;
    if (tabFormat == kPageListTab2802 || tabFormat == kPageListTab2803) {
        // This format has one more field before the slot number; it is read only to step past it.
        if (tabFormat == kPageListTab2802 && !fields.Next(field))
            return;
        if (!fields.Next(field))
            return;
        // Cut to 16 bits before the range check, so "-1" becomes 65535.
        slot = static_cast<std::uint16_t>(LeadingNumber(field));
        // The safety field is read only for a usable slot. If it is absent, the flag stays 0 and
        // the entry is kept.
        if (slot > kLastSlot)
            slot = CPageData::kNoPageButton;
        else if (fields.Next(field))
            safety = static_cast<int>(LeadingNumber(field));
    }
    entry->m_bSinglePage = 1;
    entry->m_bInStack = 0;
    // The entry must count as unbound here, or BindPageButton would first release a slot that it
    // never held.
    entry->m_wPageButton = CPageData::kNoPageButton;
    entry->m_bSafetyButton = 0;
    BindPageButton(*entry, LastTabId(), slot, safety);
    AppendToLastTab(std::move(entry));
}

// Reads a group from its tag to its end tag. With an unknown tag it returns without consuming a
// line, so ReadTab goes on with the very next one. A file that ends before the name line drops the
// group; one that ends among the members keeps those already read.
void PageListModel::ReadGroup(CStdioFile& file, const std::string& tagLine)
{
    int number = 0;
    if (!ParseTag(tagLine, number) || (number != kPageListGroup2825 && number != kPageListGroup2826))
        return;
    auto group = std::make_unique<CPageData>();
    group->m_bSinglePage = 0;
    group->m_bInStack = 0;
    std::string line;
    if (!NextLine(file, line)) {
        LogMissingLine(__LINE__);
        return;
    }
    if (!ScanInt(line, group->m_iPageID))
        group->m_iPageID = 0;
    if (!NextLine(file, line)) {
        LogMissingLine(__LINE__);
        return;
    }
    unsigned slot = CPageData::kNoPageButton;
    int safety = 0;
    if (number == kPageListGroup2825) {
        // The current format ends the name at a comma: a comma of an old name becomes a blank,
        // so that the name, page button and safety flag come back from the next write.
        std::replace(line.begin(), line.end(), ',', ' ');
        group->m_csPageName = line;
    } else {
        // The line is name, slot and safety flag: "News,12,1" has its commas at 4 and 7, which
        // gives "News", 12 and 1. With "News,12" there is no second comma, so substr runs to the
        // end of the line and the flag stays 0. A name without a comma leaves the group unbound.
        const auto nameEnd = line.find(',');
        group->m_csPageName = line.substr(0, nameEnd);
        if (nameEnd != std::string::npos) {
            const auto slotEnd = line.find(',', nameEnd + 1);
            slot = static_cast<std::uint16_t>(LeadingNumber(line.substr(nameEnd + 1, slotEnd - nameEnd - 1)));
            if (slot > kLastSlot)
                slot = CPageData::kNoPageButton;
            if (slotEnd != std::string::npos)
                safety = static_cast<int>(LeadingNumber(line.substr(slotEnd + 1)));
        }
    }
    while (NextLine(file, line) && !StartsWith(line, kEndGroup)) {
        QuotedFields fields(line);
        std::string tabId, pageId;
        // A line without both ids, such as a blank one, is skipped without ending the group.
        if (!fields.Next(tabId) || !fields.Next(pageId))
            continue;
        auto member = std::make_unique<CGroupPageData>();
        // Members refer to their pages by id and not by pointer, so a group may name a page that
        // is read later in the file.
        member->m_iTabID = static_cast<std::int32_t>(LeadingNumber(tabId));
        member->m_iPageID = static_cast<std::int32_t>(LeadingNumber(pageId));
        group->m_GroupMembers.push_back(std::move(member));
    }
    BindPageButton(*group, LastTabId(), slot, safety);
    AppendToLastTab(std::move(group));
}

void PageListModel::AppendToLastTab(std::unique_ptr<CPageData> entry)
{
    if (m_Tabs.empty()) {
        // The entry is destroyed on return, so its slot has to be given back first or the table
        // would go on naming an entry that is gone.
        if (entry->IsBound())
            ReleaseSlot(entry->m_wPageButton);
        return;
    }
    m_Tabs.back()->m_PageList.push_back(std::move(entry));
}

int PageListModel::LastTabId() const
{
    return m_Tabs.empty() ? 0 : m_Tabs.back()->m_iTabID;
}

// ---- Writing ----

std::string PageListModel::FormatFile() const
{
    // Writes only the newest tab and group formats, whatever the list was read from, so saving
    // converts an older file.
    std::string text;
    char buffer[160];
    for (const auto& tab : m_Tabs) {
        std::snprintf(buffer, sizeof buffer, "[PAGE_LIST_BEGIN_TAB_3 - %i]\n", kPageListTab2803);
        text += buffer + tab->m_csPageTabName + "\n" + std::to_string(tab->m_iTabID) + "\n";
        for (const auto& entry : tab->m_PageList) {
            if (entry->m_bSinglePage) {
                // Field order has to match ParseEntryLine: id, name, format, code, channel,
                // frequency, slot, safety. A page with id 3 named News begins with "3""News" and
                // so on, each pair of quotes closing one field and opening the next.
                text += '"' + std::to_string(entry->m_iPageID) + "\"\"" + entry->m_csPageName + "\"\"" +
                        std::to_string(entry->m_byFormat) + "\"\"" + entry->m_csPageCode + "\"\"" +
                        std::to_string(entry->m_byChannel) + "\"\"" + std::to_string(entry->m_byFrequency) + "\"\"" +
                        std::to_string(entry->m_wPageButton) + "\"\"" + std::to_string(entry->m_bSafetyButton) +
                        "\"\n";
                continue;
            }
            std::snprintf(buffer, sizeof buffer, "[PAGE_LIST_BEGIN_GROUP_1 - %i]\n", kPageListGroup2826);
            // The name, slot and safety flag share one line with commas between them, which is how
            // ReadGroup takes them apart for this tag.
            text += buffer + std::to_string(entry->m_iPageID) + "\n" + entry->m_csPageName + "," +
                    std::to_string(entry->m_wPageButton) + "," + std::to_string(entry->m_bSafetyButton) + "\n";
            for (const auto& member : entry->m_GroupMembers)
                text += '"' + std::to_string(member->m_iTabID) + "\"\"" + std::to_string(member->m_iPageID) + "\"\n";
            text += std::string(kEndGroup) + "\n";
        }
        text += std::string(kEndTab) + "\n";
    }
    std::snprintf(buffer, sizeof buffer, "[PAGE_LIST_PAGING_MODE_0 - %i]\n%u\n", kPageListPagingMode, m_uPagingMode);
    text += buffer;
    return text;
}

bool PageListModel::WriteFile(const std::string& path) const
{
    AtomicReplacement replacement(path, AtomicReplacement::ReadOnlyTarget::refuse);
    if (!replacement.IsReady())
        return false;
    CStdioFileEx file;
    // Written through the temporary file's own handle: the folder is shared, and its name could
    // be taken by a link meanwhile.
    if (!file.OpenDescriptor(replacement.Descriptor(), replacement.TemporaryPath(),
                             CFile::modeWrite | CFile::typeText | CStdioFileEx::modeWriteUnicode))
        return false;
    const bool written = file.WriteString(FormatFile());
    // The file is closed even after a failed write, and the replacement is committed only when
    // both the write and the close succeeded. The close must come first, because it can still
    // report an error.
    return file.CloseAfterWriting() && written && replacement.Commit();
}

// ---- Page buttons ----

void PageListModel::ReleaseSlot(unsigned slot)
{
    // Clears the slot's side only. The caller has to reset the entry's own slot number, and must
    // pass a slot no higher than kLastSlot.
    CPageButtonData& button = m_PageButtons[slot];
    button.m_bUsed = 0;
    button.m_csPageName.clear();
    button.m_iPageID = CPageButtonData::kFree;
    button.m_iTabID = CPageButtonData::kFree;
    button.m_bSafetyButton = 0;
    SysResDb_G.RemovePageButtonRecord(static_cast<int>(slot));
}

// The safety flag comes from the entry, so callers set it there first. The slot stores the name
// and ids as they are now; a later rename shows up only after another call.
void PageListModel::FillSlot(unsigned slot, const CPageData& entry, int tabId)
{
    CPageButtonData& button = m_PageButtons[slot];
    button.m_bUsed = 1;
    button.m_csPageName = entry.m_csPageName;
    button.m_iPageID = entry.m_iPageID;
    button.m_iTabID = tabId;
    button.m_bSafetyButton = entry.m_bSafetyButton;
    SysResDb_G.SetPageButtonRecord(static_cast<int>(slot), entry.m_csPageName, entry.m_bSafetyButton != 0);
}

// The exception lets a caller look for another holder of a slot without finding the entry it is
// about to bind.
CPageData* PageListModel::EntryOnSlot(unsigned slot, const CPageData* except) const
{
    for (const auto& tab : m_Tabs) {
        for (const auto& entry : tab->m_PageList) {
            if (entry.get() != except && entry->m_wPageButton == slot)
                return entry.get();
        }
    }
    return nullptr;
}

// Moves an entry to a given slot, or unbinds it when the slot is out of range. While a list is
// read, the entry is not yet in a tab, so its tab id is passed in.
void PageListModel::BindPageButton(CPageData& entry, int tabId, unsigned slot, int safety)
{
    safety = NormalisedSafety(safety);
    // The old slot is released even when it equals the new one; FillSlot then sets it up again.
    if (entry.IsBound())
        ReleaseSlot(entry.m_wPageButton);
    if (slot > kLastSlot) {
        entry.m_wPageButton = CPageData::kNoPageButton;
        entry.m_bSafetyButton = 0;
        return;
    }
    // Every slot names one entry: the entry bound last keeps it.
    if (CPageData* holder = EntryOnSlot(slot, &entry)) {
        // The former holder only loses its slot number. The slot itself is not released, since
        // FillSlot overwrites it below. If two entries in a file both name slot 5, the second one
        // ends up with it.
        holder->m_wPageButton = CPageData::kNoPageButton;
        holder->m_bSafetyButton = 0;
    }
    entry.m_wPageButton = static_cast<std::uint16_t>(slot);
    entry.m_bSafetyButton = safety;
    FillSlot(slot, entry, tabId);
}

// Assigns or removes a button without the caller choosing a slot. An entry that already has one
// keeps it and just gets its flag and record renewed; otherwise the lowest free slot is taken.
// When none is free it returns false and the entry is unchanged.
bool PageListModel::SetPageButtonData(bool assign, int safety, CPageData& entry, int tabId)
{
    safety = NormalisedSafety(safety);
    if (!assign) {
        if (entry.IsBound())
            ReleaseSlot(entry.m_wPageButton);
        entry.m_wPageButton = CPageData::kNoPageButton;
        entry.m_bSafetyButton = 0;
        return true;
    }
    unsigned slot = entry.m_wPageButton;
    if (!entry.IsBound()) {
        slot = FindFreePageButton();
        if (slot > kLastSlot)
            return false;
    }
    entry.m_wPageButton = static_cast<std::uint16_t>(slot);
    entry.m_bSafetyButton = safety;
    FillSlot(slot, entry, tabId);
    return true;
}

unsigned PageListModel::FindFreePageButton() const
{
    for (unsigned slot = 0; slot < kPageButtonSlots; ++slot) {
        if (!m_PageButtons[slot].m_bUsed)
            return slot;
    }
    return CPageData::kNoPageButton;
}

// Goes through unused slots too, so that their records in SysResDb_G are removed as well.
void PageListModel::ReleaseAllPageButtons()
{
    for (unsigned slot = 0; slot < kPageButtonSlots; ++slot)
        ReleaseSlot(slot);
}

// ---- Tabs and entries ----

CPageData* PageListModel::EntryOfStackItem(const CPageStackData& item) const
{
    // Stack items hold positions, not ids, so an item may point past the end after the list has
    // shrunk; such an item gives null.
    if (item.m_iTabIndex < 0 || item.m_iTabIndex >= static_cast<int>(m_Tabs.size()))
        return nullptr;
    const auto& entries = m_Tabs[static_cast<std::size_t>(item.m_iTabIndex)]->m_PageList;
    if (item.m_iPageIndex < 0 || item.m_iPageIndex >= static_cast<int>(entries.size()))
        return nullptr;
    return entries[static_cast<std::size_t>(item.m_iPageIndex)].get();
}

// Searches the tabs from the last one back, so when two share an id the later one wins. If the
// page is not in that tab the search ends there, without trying an earlier tab with the same id.
CPageData* PageListModel::FindEntry(int tabId, int pageId) const
{
    for (auto tab = m_Tabs.rbegin(); tab != m_Tabs.rend(); ++tab) {
        if ((*tab)->m_iTabID != tabId)
            continue;
        for (const auto& entry : (*tab)->m_PageList) {
            if (entry->m_iPageID == pageId)
                return entry.get();
        }
        return nullptr;
    }
    return nullptr;
}

// Does not touch the slot table, which is why ReadFile calls ReleaseAllPageButtons right after it.
void PageListModel::DeleteAllTabs()
{
    while (!m_Tabs.empty()) {
        auto& entries = m_Tabs.back()->m_PageList;
        while (!entries.empty())
            entries.pop_back();
        m_Tabs.pop_back();
    }
}

void PageListModel::RemoveFromGroups(int tabId, int pageId)
{
    for (const auto& tab : m_Tabs) {
        for (const auto& entry : tab->m_PageList) {
            auto& members = entry->m_GroupMembers;
            const auto removed = std::erase_if(members, [&](const std::unique_ptr<CGroupPageData>& member) {
                return member->m_iTabID == tabId && member->m_iPageID == pageId;
            });
            // Only groups that lost a member are judged again. A group that lost its last one
            // becomes invalid, as ValidateGroup accepts no empty group.
            if (removed > 0 && !entry->m_bSinglePage)
                ValidateGroup(*entry);
        }
    }
}

// ---- Ids ----

namespace {

template <typename Range, typename IdOf>
int MaxId(const Range& range, IdOf idOf)
{
    // Starting at -1 makes the first id of an empty list 0, since callers add one.
    int largest = -1;
    for (const auto& item : range)
        largest = std::max(largest, static_cast<int>(idOf(*item)));
    return largest;
}

// Returns the lowest unused id from 0 up to kLargestPlainNextId + 1, or -1 when all of these are
// taken. Ids 0, 1 and 3 give 2.
template <typename Range, typename IdOf>
int FreeId(const Range& range, IdOf idOf)
{
    std::set<int> used;
    for (const auto& item : range)
        used.insert(idOf(*item));
    for (int id = 0; id <= kLargestPlainNextId + 1; ++id) {
        if (!used.contains(id))
            return id;
    }
    return -1;
}

}  // namespace

int PageListModel::GetMaxTabId() const
{
    return MaxId(m_Tabs, [](const CPageTabData& tab) { return tab.m_iTabID; });
}

int PageListModel::GetMaxPageId(const CPageTabData& tab) const
{
    return MaxId(tab.m_PageList, [](const CPageData& entry) { return entry.m_iPageID; });
}

int PageListModel::FindFreeTabId() const
{
    return FreeId(m_Tabs, [](const CPageTabData& tab) { return tab.m_iTabID; });
}

int PageListModel::FindFreePageId(const CPageTabData& tab) const
{
    return FreeId(tab.m_PageList, [](const CPageData& entry) { return entry.m_iPageID; });
}

// Normally goes one past the largest id, so gaps are not refilled: 0, 1 and 5 give 6. Gaps are
// used only once the largest id exceeds kLargestPlainNextId, which keeps the addition from running
// on without limit.
int PageListModel::NewTabId() const
{
    const int largest = GetMaxTabId();
    return largest > kLargestPlainNextId ? FindFreeTabId() : largest + 1;
}

// Follows the same rule as NewTabId, but page ids need to differ only within their own tab.
int PageListModel::NewPageId(const CPageTabData& tab) const
{
    const int largest = GetMaxPageId(tab);
    return largest > kLargestPlainNextId ? FindFreePageId(tab) : largest + 1;
}

// ---- Validity ----

void PageListModel::ValidateGroup(CPageData& group) const
{
    // A group is valid if it has members, each is found and valid itself, and their formats do not
    // combine to the mixed class. The class is carried from member to member, so one page that
    // does not fit settles the result. Members' validity is read and not computed, so it must be
    // up to date before the call.
    const PageFormatTables* tables = CurrentPageFormatTables();
    bool valid = !group.m_GroupMembers.empty();
    int formatClass = kNoPageClass;
    for (const auto& member : group.m_GroupMembers) {
        if (!valid)
            break;
        const CPageData* page = FindEntry(member->m_iTabID, member->m_iPageID);
        if (!page || !page->m_bValid) {
            valid = false;
            break;
        }
        formatClass = CombinePageFormatClass(tables, page->m_byFormat, formatClass);
        valid = formatClass != kMixedPageClass;
    }
    group.m_bValid = valid ? 1 : 0;
    RefreshPageButtonView(group);
}

// Needs two passes: ValidateGroup reads the validity of its pages, which may sit in any tab, so
// all single pages must be settled before the first group is judged.
void PageListModel::RefreshEntries()
{
    for (auto tab = m_Tabs.rbegin(); tab != m_Tabs.rend(); ++tab) {
        for (auto entry = (*tab)->m_PageList.rbegin(); entry != (*tab)->m_PageList.rend(); ++entry) {
            if ((*entry)->m_bSinglePage)
                ValidatePageEntry(**entry);
        }
    }
    for (auto tab = m_Tabs.rbegin(); tab != m_Tabs.rend(); ++tab) {
        for (auto entry = (*tab)->m_PageList.rbegin(); entry != (*tab)->m_PageList.rend(); ++entry) {
            if (!(*entry)->m_bSinglePage)
                ValidateGroup(**entry);
        }
    }
}

bool PageListModel::IsPageButtonEntryValid(int slot) const
{
    // The range is tested before the slot is used as an index, as a negative number would turn
    // into a huge one in the cast.
    if (slot < 0 || slot >= kPageButtonSlots || !m_PageButtons[static_cast<std::size_t>(slot)].m_bUsed)
        return false;
    const CPageButtonData& button = m_PageButtons[static_cast<std::size_t>(slot)];
    // The slot knows its entry only by ids, so it is looked up afresh each time; a slot whose
    // entry is no longer in the list counts as invalid.
    const CPageData* entry = FindEntry(button.m_iTabID, button.m_iPageID);
    return entry && entry->m_bValid;
}
