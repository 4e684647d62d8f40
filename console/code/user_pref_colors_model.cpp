/*
 * Lets the user interface colours be edited as a working copy and then written to the live
 * settings in CMiscVariables or taken back. One table ties each row to an object type, a label and
 * the setting it edits, and the working and saved colours are arrays indexed by the same rows. The
 * constructor takes both copies from the live settings; WriteColors compares them, stores what
 * differs, marks the document and repaints. Resetting and cancelling first fill the working copy
 * and then go through WriteColors, so they repaint in the same way.
 */
#include "console/code/user_pref_colors_model.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"

namespace {

using M = CMiscVariables;

// These ids link the table's rows to the texts loaded below. Several object types share them:
// kBackground labels nine rows, so changing its text changes it for all of them.
enum : unsigned {
    kOperationWndBackground = 857,
    kToolbarBackground = 859,
    kTitleBar = 860,
    kText = 861,
    kBackground = 862,
    kTitleBarUnselected = 863,
    kTitleBarSelected = 864,
    kTextUnselected = 865,
    kTextSelected = 866,
    kAckedEmergency = 867,
    kNewEmergency = 868,
};

}  // namespace

void LoadUserPrefColorsStrings()
{
    StringTable::Program().Set({
        {kOperationWndBackground, "Operation Wnd Background"},
        {kToolbarBackground, "Toolbar Background"},
        {kTitleBar, "Title Bar"},
        {kText, "Text"},
        {kBackground, "Background"},
        {kTitleBarUnselected, "Title Bar (Unselected)"},
        {kTitleBarSelected, "Title Bar (Selected)"},
        {kTextUnselected, "Text (Unselected)"},
        {kTextSelected, "Text (Selected)"},
        {kAckedEmergency, "Acked Emerg. Indication"},
        {kNewEmergency, "New Emerg. Indication"},
        {UserPrefColorsModel::kFireAmplifierName, "Fire Amplifier"},
    });
}

const std::array<ColorItem, UserPrefColorsModel::kColorCount>& UserPrefColorsModel::Table()
{
    // The order here defines the row numbers used by the colour arrays and the order of items
    // within a type. The number of entries must match kColorCount: a shorter list still compiles
    // but leaves rows without a setting, which CurrentColors would dereference.
    static const std::array<ColorItem, kColorCount> table = {{
        {0, kOperationWndBackground, &M::m_crMultipleTabWindow},
        {1, kToolbarBackground, &M::m_crToolbar},
        {2, kTitleBarUnselected, &M::m_crChanTitleUnsel},
        {2, kTitleBarSelected, &M::m_crChanTitleSel},
        {2, kTextUnselected, &M::m_crChanTextUnsel},
        {2, kTextSelected, &M::m_crChanTextSel},
        {2, kAckedEmergency, &M::m_crChanAckedEmergency},
        {2, kNewEmergency, &M::m_crChanNewEmergency},
        {2, kBackground, &M::m_crChanBackground},
        {3, kTitleBar, &M::m_crLineTitle},
        {3, kText, &M::m_crLineText},
        {3, kBackground, &M::m_crLineBackground},
        {4, kTitleBar, &M::m_crButtonTitle},
        {4, kText, &M::m_crButtonText},
        {4, kBackground, &M::m_crButtonBackground},
        {5, kTitleBar, &M::m_crGenioTitle},
        {5, kText, &M::m_crGenioText},
        {5, kBackground, &M::m_crGenioBackground},
        {6, kTitleBar, &M::m_crPageBtnTitle},
        {6, kText, &M::m_crPageBtnText},
        {6, kBackground, &M::m_crPageBtnBackground},
        {7, kTitleBar, &M::m_crSpdBtnTitle},
        {7, kText, &M::m_crSpdBtnText},
        {7, kBackground, &M::m_crSpdBtnBackground},
        {8, kTitleBar, &M::m_crReceiverListTitle},
        {8, kText, &M::m_crReceiverListText},
        {8, kBackground, &M::m_crReceiverListBackground},
        {9, kTitleBar, &M::m_crSummaryListTitle},
        {9, kText, &M::m_crSummaryListText},
        {9, kBackground, &M::m_crSummaryListBackground},
        {kFireAmplifierType, kTitleBarUnselected, &M::m_crFireAmpTitleUnsel},
        {kFireAmplifierType, kTitleBarSelected, &M::m_crFireAmpTitleSel},
        {kFireAmplifierType, kTextUnselected, &M::m_crFireAmpTextUnsel},
        {kFireAmplifierType, kTextSelected, &M::m_crFireAmpTextSel},
        {kFireAmplifierType, kBackground, &M::m_crFireAmpBackground},
    }};
    return table;
}

// ItemsOf and WriteColors do not look at this option, so it is the caller that keeps the extra
// type out of reach by staying below this count.
int UserPrefColorsModel::ObjectTypeCount(bool fireAmplifiersEnabled)
{
    return fireAmplifiersEnabled ? kObjectTypes + 1 : kObjectTypes;
}

std::vector<std::size_t> UserPrefColorsModel::ItemsOf(int objectType)
{
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < kColorCount; ++row)
        if (Table()[row].objectType == objectType)
            rows.push_back(row);
    return rows;
}

// Turns an item's position within its type into a table row. Type 3 owns rows 9 to 11, so its item
// 1 is row 10, the line text. An unknown type has no rows, so every item of it gives nullopt.
std::optional<std::size_t> UserPrefColorsModel::RowOf(int objectType, int item)
{
    const std::vector<std::size_t> rows = ItemsOf(objectType);
    if (item < 0 || static_cast<std::size_t>(item) >= rows.size())
        return std::nullopt;
    return rows[static_cast<std::size_t>(item)];
}

const std::array<COLORREF, UserPrefColorsModel::kPaletteSize>& UserPrefColorsModel::Palette()
{
    static constexpr std::array<COLORREF, kPaletteSize> palette = {
        RGB(0, 0, 0),       RGB(0, 0, 255),   RGB(0, 255, 0),   RGB(0, 255, 255),
        RGB(255, 0, 0),     RGB(255, 0, 255), RGB(255, 255, 0), RGB(255, 255, 255),
        RGB(192, 192, 192), RGB(0, 0, 128),   RGB(0, 128, 0),   RGB(0, 128, 128),
        RGB(128, 0, 0),     RGB(128, 0, 128), RGB(128, 128, 0), RGB(128, 128, 128),
    };
    return palette;
}

std::array<COLORREF, UserPrefColorsModel::kColorCount> UserPrefColorsModel::CurrentColors()
{
    std::array<COLORREF, kColorCount> colors{};
    for (std::size_t row = 0; row < kColorCount; ++row)
        colors[row] = *Table()[row].setting;
    return colors;
}

// m_saved copies m_working, and members are initialised in the order the class declares them, so
// m_working must be declared first. Without a document the saved mark is false.
UserPrefColorsModel::UserPrefColorsModel(const CConsoleDoc* document)
    : m_working(CurrentColors()), m_saved(m_working),
      m_savedModified(document != nullptr && document->IsConfigurationModified())
{
}

std::size_t UserPrefColorsModel::WriteColors(CConsoleDoc* document)
{
    std::size_t written = 0;
    for (std::size_t row = 0; row < kColorCount; ++row) {
        COLORREF& setting = *Table()[row].setting;
        // A row is skipped only if all three colours agree. Comparing with the saved colour alone
        // would break Cancel: there the working colour equals the saved one, and only the setting
        // still holds the applied colour that must be overwritten. m_saved is not updated here, so
        // Cancel goes back to the colours from construction even after several writes.
        if (m_working[row] == m_saved[row] && m_working[row] == setting)
            continue;
        setting = m_working[row];
        ++written;
        if (document)
            document->SetConfigurationModified(true);
    }
    // The mark decides on the repaint, not the count: a configuration that was already modified is
    // repainted even when no row was written. Without a document the colours are stored but
    // nothing is repainted.
    if (!document || !document->IsConfigurationModified())
        return written;

    // GetFirstPage sets the position and GetNextPage moves it on, so the same variable must be
    // passed to both.
    CConsoleDoc::PagePosition position = 0;
    for (ResourcePageService* page = document->GetFirstPage(position); page; page = document->GetNextPage(position))
        page->SetBackgroundColor(M::m_crMultipleTabWindow);
    ConsoleShellService& shell = ConsoleServices::Shell();
    // The docked page takes the toolbar's colour instead of the pages' one, and there may be no
    // such page.
    if (ResourcePageService* docked = shell.DockedPage())
        docked->SetBackgroundColor(M::m_crToolbar);
    shell.RepaintMainWindow();
    return written;
}

void UserPrefColorsModel::ResetToDefaults(CConsoleDoc* document)
{
    // This changes the live settings directly, so they must be read back into the working copy
    // before writing. Afterwards the two agree, and only rows whose default differs from the saved
    // colour are counted and mark the document. The saved copy is untouched, so a reset can still
    // be cancelled.
    M::ResetColors();
    m_working = CurrentColors();
    WriteColors(document);
}

void UserPrefColorsModel::Cancel(CConsoleDoc* document)
{
    m_working = m_saved;
    WriteColors(document);
    // The mark goes back last: WriteColors sets it for each row it restores and needs it set to
    // repaint, so an earlier restore would be overwritten.
    if (document)
        document->SetConfigurationModified(m_savedModified);
}
