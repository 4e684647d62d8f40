// The decisions of the page editing dialog, apart from its window. The dialog lists the pages
// and collects the supervisor's changes as pairs of names (old, new): old = new is a page kept
// as it is, both set and different a renamed page, an empty new name a deleted page and an empty
// old name a page added here. Nothing reaches the document until OK applies the pairs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CConsoleDoc;
class CMultiplePageDoc;

// Adds the dialog's texts to the program's string table.
void LoadEditPagesStrings();

struct PageNamePair {
    std::string oldName;
    std::string newName;
    bool operator==(const PageNamePair&) const = default;
};

// Which of the dialog's buttons may be pressed.
struct EditPagesButtons {
    bool add = false;
    bool remove = false;
    bool rename = false;
    bool operator==(const EditPagesButtons&) const = default;
};

// The question asked before a page that holds objects is deleted.
struct DeletePageQuestion {
    std::string text;
    std::string caption;
    std::uint32_t style = 0;
};

// What OK did to the document.
struct EditPagesOutcome {
    bool modified = false;
    std::size_t pagesRemoved = 0;
};

class EditPagesModel {
public:
    // The general dialog, or the console's own: at most 25 pages, a deletion checked against the
    // page under its old name, and the console's message box texts.
    enum class Variant { General, Console };
    // Answers the question; true deletes the page.
    using Confirm = std::function<bool(const DeletePageQuestion&)>;

    static constexpr std::size_t kMaxNameLength = 16;
    static constexpr std::size_t kMaxConsolePages = 25;
    static constexpr int kNewPageZoom = 100;

    explicit EditPagesModel(Variant variant) : m_variant(variant) {}

    // Lists every page of the document in order, each as an unchanged pair; nothing selected,
    // nothing typed, nothing changed.
    void Load(const CMultiplePageDoc& document);

    const std::vector<std::string>& Entries() const { return m_entries; }
    const std::vector<PageNamePair>& Pairs() const { return m_pairs; }
    std::optional<std::size_t> Selection() const { return m_selection; }
    const std::string& EditText() const { return m_editText; }
    bool Changed() const { return m_changed; }

    // What is typed, cut to its first 16 characters (UTF-16 units, as the edit field counts).
    void SetEditText(const std::string& text);
    // The list's selection changed: the entry's text becomes the typed text. Nothing, or an
    // index past the end, selects nothing and leaves the text.
    void Select(std::optional<std::size_t> index);
    // The list got the focus: the selected entry's text becomes the typed text.
    void ListFocused();
    // The typed text without the blanks at its ends.
    std::string TypedName() const;
    // The first entry equal to the name, ignoring the case of A to Z.
    std::optional<std::size_t> FindEntry(const std::string& name) const;
    EditPagesButtons Buttons() const;

    // Each does nothing and answers false while its button is disabled.
    //
    // The typed name joins the list, selected, and is the typed text.
    bool Add();
    // The selected entry takes the typed name.
    bool Rename();
    // The selected entry goes, after `confirm` agreed when its page holds objects; the entry at
    // the same place (the last one when it was last) is selected next.
    bool Delete(const CMultiplePageDoc& document, const Confirm& confirm);
    // The general dialog forgets its pairs at once; the console's keeps them.
    void Cancel();

    // OK: the deleted pages are removed first, then the pages added are created (the general
    // dialog inserts each at its place, the console's appends it), the renamed ones take their
    // names and each page is put at its place in the list. Every pair finds its page by its old
    // name before anything changes, so names passed round between pages reach the right ones. A
    // pair whose page is missing is logged and skipped.
    EditPagesOutcome Apply(CMultiplePageDoc& document);
    // The same on the console document, which is marked modified when anything changed and
    // sends its placement bit sets again when a page was removed.
    EditPagesOutcome ApplyToConsole(CConsoleDoc& document);

private:
    // The pair of the list entry: entries and the pairs not deleted go in the same order.
    PageNamePair* PairOfEntry(std::size_t entry);
    DeletePageQuestion Question(const std::string& name) const;

    Variant m_variant;
    std::vector<std::string> m_entries;
    std::vector<PageNamePair> m_pairs;
    std::optional<std::size_t> m_selection;
    std::string m_editText;
    bool m_changed = false;
};
