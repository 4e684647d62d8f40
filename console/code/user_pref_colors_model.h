// The decisions of the user preferences' Colors page, apart from its window. The page edits the
// 35 colours of the page objects: it keeps a working copy, and a saved copy of the colours and
// of the configuration-modified state as found when the sheet opened. Writing puts the working
// colours into the settings; when the configuration is then modified, every page, the docked
// bar's page and the main window are repainted in the new colours.
#pragma once

#include "support/colorref.h"

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

class CConsoleDoc;

// Adds the page's texts (the item names and "Fire Amplifier") to the program's string table.
void LoadUserPrefColorsStrings();

// One colour setting as the page lists it: the object type it is chosen under (the index in the
// object type list), the string id of its name in the item list and the setting itself.
struct ColorItem {
    int objectType = 0;
    unsigned nameId = 0;
    COLORREF* setting = nullptr;
};

class UserPrefColorsModel {
public:
    static constexpr std::size_t kColorCount = 35;
    static constexpr std::size_t kPaletteSize = 16;
    // The object types without the fire amplifiers; those come tenth when they are enabled.
    static constexpr int kObjectTypes = 10;
    static constexpr int kFireAmplifierType = 10;
    static constexpr unsigned kFireAmplifierName = 355;  // "Fire Amplifier"

    // Every colour setting, grouped by object type, each type's items in list order.
    static const std::array<ColorItem, kColorCount>& Table();
    // How many object types the page offers.
    static int ObjectTypeCount(bool fireAmplifiersEnabled);
    // The rows of the table listed under the type, in list order; none for an unknown type.
    static std::vector<std::size_t> ItemsOf(int objectType);
    // The row of the type's item; nothing when the type or the item does not exist.
    static std::optional<std::size_t> RowOf(int objectType, int item);
    // The colours the colour list offers, in the order they are added.
    static const std::array<COLORREF, kPaletteSize>& Palette();

    // Takes the current colours as the working and the saved ones, and the document's
    // configuration-modified state (false without a document).
    explicit UserPrefColorsModel(const CConsoleDoc* document);

    COLORREF Working(std::size_t row) const { return m_working.at(row); }
    COLORREF Saved(std::size_t row) const { return m_saved.at(row); }
    void SetWorking(std::size_t row, COLORREF color) { m_working.at(row) = color; }
    bool SavedModified() const { return m_savedModified; }

    // Writes each working colour that differs from its saved value or from the current setting,
    // marking the configuration modified; then, when the document's configuration is modified,
    // gives every page the operation windows' background, the docked bar's page the toolbar's
    // background and repaints the main window, each once. Returns how many colours were written.
    std::size_t WriteColors(CConsoleDoc* document);
    // The colours' defaults into the settings at once; the working colours follow them and the
    // write runs.
    void ResetToDefaults(CConsoleDoc* document);
    // The saved colours come back through the write, then the saved configuration-modified state.
    void Cancel(CConsoleDoc* document);

private:
    static std::array<COLORREF, kColorCount> CurrentColors();

    std::array<COLORREF, kColorCount> m_working{};
    std::array<COLORREF, kColorCount> m_saved{};
    bool m_savedModified = false;
};
