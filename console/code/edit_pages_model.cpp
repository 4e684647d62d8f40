/*
 * Keeps the page names shown in a dialog in step with a list of name pairs, and turns those pairs
 * into page changes on confirmation. Load starts a round by filling both lists from the document;
 * the editing methods then change only the model, each behind the same condition that enables its
 * button. List entry n belongs to the nth pair whose new name is not empty, so both lists have to
 * change together. The pair of a deleted page stays behind to carry its old name until Apply,
 * which resolves pages by old name, removes, and then creates, renames and orders.
 */
#include "console/code/edit_pages_model.h"

#include "console/document/console_doc.h"
#include "console/services/console_strings.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <algorithm>

namespace {

constexpr unsigned kGeneralQuestionStart = 9003;   // "Operation Window'"
constexpr unsigned kQuestionEnd = 9004;            // "' is not empty. ..."
constexpr unsigned kGeneralQuestionCaption = 9005;
constexpr unsigned kConsoleQuestionStart = 9010;   // "Operation Window '"
constexpr unsigned kConsoleQuestionCaption = 9011;

constexpr const char* kBlanks = " \t\r\n\f\v";

// The length of the text's first `units` UTF-16 units, in bytes; a character that would not fit
// whole is left out.
std::size_t PrefixOfUnits(const std::string& text, std::size_t units)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte alone gives the length of a UTF-8 sequence; a stray continuation byte
        // (0x80 to 0xBF) counts as one byte, so the loop moves on.
        const std::size_t bytes = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A four-byte character is a surrogate pair in UTF-16. With one unit left it does not fit,
        // and the cut falls before it.
        const std::size_t needed = bytes == 4 ? 2 : 1;
        if (needed > units)
            break;
        units -= needed;
        // A sequence cut short at the end of the text must not carry the position past its size.
        at = std::min(text.size(), at + bytes);
    }
    return at;
}

// Every pair with an old name finds the document's page of that name, each page found once, in
// the pairs' order; null where none is left.
std::vector<ResourcePageService*> PagesOfPairs(const CMultiplePageDoc& document, const std::vector<PageNamePair>& pairs)
{
    // The pages not yet claimed, in document order. Claimed pages leave this list, so two pairs
    // with the same old name get two different pages.
    std::vector<ResourcePageService*> free;
    CMultiplePageDoc::PagePosition position = 0;
    for (ResourcePageService* page = document.GetFirstPage(position); page; page = document.GetNextPage(position))
        free.push_back(page);

    // Runs parallel to the pairs: slot n is for pair n, and added or unmatched pairs keep null.
    std::vector<ResourcePageService*> pages(pairs.size(), nullptr);
    for (std::size_t at = 0; at < pairs.size(); ++at) {
        if (pairs[at].oldName.empty())
            continue;
        const auto found = std::find_if(free.begin(), free.end(),
                                        [&](const ResourcePageService* page) { return page->GetName() == pairs[at].oldName; });
        if (found == free.end()) {
            SYSERR_PRINT(4, "Editpage: no page '%s' to change", pairs[at].oldName.c_str());
            continue;
        }
        pages[at] = *found;
        free.erase(found);
    }
    return pages;
}

// The first page with exactly this name, case included, unlike FindEntry, which ignores case.
ResourcePageService* FindPageByName(const CMultiplePageDoc& document, const std::string& name)
{
    CMultiplePageDoc::PagePosition position = 0;
    for (ResourcePageService* page = document.GetFirstPage(position); page; page = document.GetNextPage(position))
        if (page->GetName() == name)
            return page;
    return nullptr;
}

}  // namespace

void LoadEditPagesStrings()
{
    StringTable::Program().Set({
        {9003, "Operation Window'"},
        {9004, "' is not empty.\nAre you sure you want to delete it ?"},
        {9005, "Operation Window Deleting - Warning !"},
        {9010, "Operation Window '"},
        {9011, "Operation Window deleting - Warning !"},
        {9012, "Edit Operation Windows"},
        {9013, "Operation Windows"},
    });
}

void EditPagesModel::Load(const CMultiplePageDoc& document)
{
    m_entries.clear();
    m_pairs.clear();
    CMultiplePageDoc::PagePosition position = 0;
    for (const ResourcePageService* page = document.GetFirstPage(position); page; page = document.GetNextPage(position)) {
        const std::string name = page->GetName();
        m_entries.push_back(name);
        m_pairs.push_back({name, name});
    }
    m_selection.reset();
    m_editText.clear();
    m_changed = false;
}

void EditPagesModel::SetEditText(const std::string& text)
{
    // Only typed text is cut here. Select and ListFocused copy an entry whole, so a longer name
    // from the document stays complete in the edit text.
    m_editText = text.substr(0, PrefixOfUnits(text, kMaxNameLength));
}

void EditPagesModel::Select(std::optional<std::size_t> index)
{
    if (index && *index >= m_entries.size())
        index.reset();
    m_selection = index;
    if (m_selection)
        m_editText = m_entries[*m_selection];
}

void EditPagesModel::ListFocused()
{
    if (m_selection)
        m_editText = m_entries[*m_selection];
}

std::string EditPagesModel::TypedName() const
{
    const std::size_t first = m_editText.find_first_not_of(kBlanks);
    // Text of blanks alone counts as no name, which keeps both Add and Rename disabled.
    if (first == std::string::npos)
        return {};
    return m_editText.substr(first, m_editText.find_last_not_of(kBlanks) - first + 1);
}

std::optional<std::size_t> EditPagesModel::FindEntry(const std::string& name) const
{
    const std::string wanted = to_lower(name);
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&wanted](const std::string& entry) { return to_lower(entry) == wanted; });
    if (found == m_entries.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - m_entries.begin());
}

EditPagesButtons EditPagesModel::Buttons() const
{
    const std::string name = TypedName();
    // The selected entry is searched too, so "Main" cannot be renamed to "MAIN": the name is found
    // and does not count as new.
    const bool newName = !name.empty() && !FindEntry(name);
    // With 24 entries the console variant still accepts one more; with 25 it does not. The general
    // variant has no limit here.
    const bool roomLeft = m_variant == Variant::General || m_entries.size() < kMaxConsolePages;
    return {
        .add = newName && roomLeft,
        .remove = m_selection.has_value() && m_entries.size() > 1,
        .rename = newName && !m_entries.empty() && m_selection.has_value(),
    };
}

bool EditPagesModel::Add()
{
    if (!Buttons().add)
        return false;
    const std::string name = TypedName();
    m_entries.push_back(name);
    m_selection = m_entries.size() - 1;
    m_editText = name;
    // The empty old name marks a page the document does not have yet. Appending to both lists
    // keeps entries and pairs in the same order.
    m_pairs.push_back({std::string(), name});
    m_changed = true;
    return true;
}

bool EditPagesModel::Rename()
{
    if (!Buttons().rename)
        return false;
    const std::string name = TypedName();
    // Looked up before anything is changed, so a failed check leaves entries and pairs as they
    // were.
    PageNamePair* pair = PairOfEntry(*m_selection);
    if (!SYSERR_CHECK(pair != nullptr))
        return false;
    m_entries[*m_selection] = name;
    // The old name stays, as Apply needs it to find the page. Renaming A to B and then to C leaves
    // the pair (A, C); going back to A leaves an unchanged pair.
    pair->newName = name;
    m_editText = name;
    m_changed = true;
    return true;
}

bool EditPagesModel::Delete(const CMultiplePageDoc& document, const Confirm& confirm)
{
    if (!Buttons().remove)
        return false;
    const std::size_t index = *m_selection;
    const std::string name = m_entries[index];
    PageNamePair* pair = PairOfEntry(index);
    if (!SYSERR_CHECK(pair != nullptr))
        return false;

    // The console's dialog asks about the page the entry stands for; the general one about the
    // page that has the entry's name now.
    const std::string& pageName = m_variant == Variant::Console ? pair->oldName : name;
    // After a rename from A to B the console variant looks for A and the general one for B. A page
    // added in the console variant has no old name, so it is deleted without a question.
    const ResourcePageService* page = pageName.empty() ? nullptr : FindPageByName(document, pageName);
    // Without a confirm function a page that holds objects is not deleted.
    if (page && !page->PageObjects().empty() && !(confirm && confirm(Question(name))))
        return false;

    // The empty new name takes the pair out of PairOfEntry's count, matching the entry erased
    // below.
    pair->newName.clear();
    // A page added in this round has nothing to delete in the document, so its pair goes entirely.
    // The pointer into the vector must not be used after this erase.
    if (pair->oldName.empty())
        m_pairs.erase(m_pairs.begin() + (pair - m_pairs.data()));
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_entries.empty()) {
        m_selection.reset();
        m_editText.clear();
    } else {
        // Deleting index 2 of three entries leaves two, and index 1 is selected; deleting index 0
        // selects the entry that moved up to 0.
        Select(std::min(index, m_entries.size() - 1));
    }
    m_changed = true;
    return true;
}

void EditPagesModel::Cancel()
{
    if (m_variant != Variant::General)
        return;
    // With no pairs left, a later Apply changes nothing. The entries stay, so Load has to run
    // before the list is edited again.
    m_pairs.clear();
    m_changed = false;
}

// Deleted pairs are passed over: with (A, A), (B, ""), (C, C), entry 1 is the pair of C. The
// pointer holds only until the pair list changes.
PageNamePair* EditPagesModel::PairOfEntry(std::size_t entry)
{
    for (PageNamePair& pair : m_pairs) {
        if (pair.newName.empty())
            continue;
        if (entry == 0)
            return &pair;
        --entry;
    }
    return nullptr;
}

// Both variants show the entry's current name, even where the console variant checked the page
// under its old one.
DeletePageQuestion EditPagesModel::Question(const std::string& name) const
{
    if (m_variant == Variant::Console)
        return {ConsoleString(kConsoleQuestionStart) + name + ConsoleString(kQuestionEnd),
                ConsoleString(kConsoleQuestionCaption), MBD_YESNO};
    return {ConsoleString(kGeneralQuestionStart) + name + ConsoleString(kQuestionEnd),
            ConsoleString(kGeneralQuestionCaption), MBD_YESNO | MBD_ICONWARNING};
}

EditPagesOutcome EditPagesModel::Apply(CMultiplePageDoc& document)
{
    EditPagesOutcome outcome;
    std::vector<ResourcePageService*> pages = PagesOfPairs(document, m_pairs);

    // The deleted pages go first, so that every place counted below is a place among the pages
    // that stay.
    for (std::size_t at = m_pairs.size(); at-- > 0;) {
        // Walking backwards lets the erases below leave the indexes still to be visited unchanged.
        if (m_pairs[at].oldName.empty() || !m_pairs[at].newName.empty())
            continue;
        outcome.modified = true;
        if (pages[at] && document.DeletePage(pages[at]))
            ++outcome.pagesRemoved;
        else if (pages[at])
            SYSERR_PRINT(4, "RemovePage() failed");
        // Pairs and pages are erased at the same index, as the next loop reads both by one place.
        m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(at));
        pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(at));
    }

    for (std::size_t place = 0; place < m_pairs.size(); ++place) {
        const PageNamePair& pair = m_pairs[place];
        ResourcePageService* page = pages[place];
        if (pair.oldName.empty()) {
            outcome.modified = true;
            // Add puts new pairs at the end, so the pages that stay are handled before any page is
            // created.
            page = document.CreatePage(pair.newName, kNewPageZoom);
            if (!page)
                SYSERR_PRINT(4, "Editpage: page '%s' not made", pair.newName.c_str());
            else if (m_variant == Variant::General && document.PageIndex(page) != place)
                document.MovePage(page, place);
            continue;
        }
        if (!page)
            continue;  // logged when the pairs found their pages
        if (pair.newName != pair.oldName) {
            outcome.modified = true;
            page->SetName(pair.newName);
        }
        // Asked afresh for each page, since earlier creations, moves and swaps can change indexes.
        // With B deleted from A, B, C, page C is already at place 1 and no swap follows.
        const std::optional<std::size_t> now = document.PageIndex(page);
        if (now && *now != place && document.SwapPages(*now, place))
            outcome.modified = true;
    }
    return outcome;
}

EditPagesOutcome EditPagesModel::ApplyToConsole(CConsoleDoc& document)
{
    const EditPagesOutcome outcome = Apply(document);
    if (outcome.modified)
        document.SetConfigurationModified(true);
    // A rename alone marks the document modified but sends no bit sets; only pages really removed
    // count here.
    if (outcome.pagesRemoved > 0)
        document.SendConfigurationBitsets();
    return outcome;
}
