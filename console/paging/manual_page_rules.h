// The manual paging dialog's decisions, without a window: the page formats and custom pages the
// central processor gives the console, the keypad of each format type, which tabs the dialog
// shows, which of its controls are usable for a code in a paging state, and the page message it
// sends. The page list's editors read the same tables and keypad rules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The tab values that stand for no page format slot.
inline constexpr int kCustomPageTab = 254;
inline constexpr int kNoPageTab = 255;
// The format types the dialog uses for those two tabs.
inline constexpr int kNoTabFormatType = 14;
inline constexpr int kCustomTabFormatType = 15;

inline constexpr int kPageFormatSlots = 32;
inline constexpr int kCustomPageEntries = 255;
inline constexpr int kKeypadKeys = 16;

// Unit-ID format types, whose codes are radio unit IDs.
inline constexpr int kZefUnitFormatType = 10;
inline constexpr int kPelmoUnitFormatType = 11;

// Paging states: idle, sending (from Send until the central processor reports), and the states
// it reports; 4 leaves the dialog usable.
inline constexpr int kPagingIdle = 0;
inline constexpr int kPagingSending = 255;
inline constexpr int kPagingUsableBusy = 4;

struct PageFormatSlot {
    bool defined = false;
    std::string name;  // the eight characters received, shown as the tab text
    int type = 0;
    int parameter1 = 0;  // sub-type or code plan
    int parameter2 = 0;  // type 11: unit IDs limited to 16 bits
    int attribute = 0;   // for the page list
};

struct CustomPage {
    bool defined = false;
    std::string code;  // three characters
    int attribute = 0;
};

// One tab of the dialog: its text and its value (a slot, or kCustomPageTab).
struct PageTab {
    std::string text;
    int value = kNoPageTab;
    bool operator==(const PageTab&) const = default;
};

class PageFormatTables {
public:
    // False, and nothing changes, for a slot outside 0 to 31.
    bool SetPageFormat(int slot, const std::string& name, int type, int parameter1, int parameter2, int attribute);
    // False, and nothing changes, for an index outside 0 to 254. The count grows only for an
    // entry that was not defined.
    bool SetCustomPage(int index, const std::string& code, int attribute);
    bool RemovePageFormat(int slot);
    bool RemoveCustomPage(int index);
    void Clear();

    bool IsPageFormatDefined(int slot) const;
    // The slot, or null outside 0 to 31.
    const PageFormatSlot* Slot(int slot) const;
    // Empty for an index outside 0 to 254 and for an undefined entry.
    std::string GetCustomPageCode(int index) const;
    int CustomPageCount() const { return m_customCount; }
    // The attribute of the first defined custom page whose code is exactly `code`; 0 when none is.
    int CustomPageAttribute(const std::string& code) const;
    // The codes of the defined custom pages, in index order.
    std::vector<std::string> CustomCodes() const;

    // "Custom" first when any custom page is defined (with `customText`), then each defined slot
    // in slot order.
    std::vector<PageTab> Tabs(const std::string& customText) const;
    // The format type whose keypad a tab shows: 14 for no tab, 15 for the Custom tab, else the
    // slot's type (0 for a slot that is not defined).
    int KeypadType(int tab) const;

private:
    std::array<PageFormatSlot, kPageFormatSlots> m_formats{};
    std::array<CustomPage, kCustomPageEntries> m_custom{};
    int m_customCount = 0;
};

// The keypad of a format type. A type above 15 is logged ("Invalid Page Format Index: %d") and
// reads as 0; its keys are blank.
int GetPageFormatMaxKey(int type);
int GetPageFormatCodeLength(int type);
// The captions of keys 0 to 15; an unused key has a single space.
std::array<std::string, kKeypadKeys> PageFormatKeyCaptions(int type);
// The keys enabled when the captions are set, before the control update: those below the
// highest key.
std::uint16_t InitialKeyMask(int type);

// Keys from `lowest` to `highest` when more characters are allowed, else none.
std::uint16_t KeyRangeMask(bool moreAllowed, int lowest, int highest);

// What a format slot allows for the code typed so far.
struct KeypadRange {
    bool moreAllowed = true;
    int lowest = 0;
    int highest = 0;
    bool send = false;
    bool operator==(const KeypadRange&) const = default;
};
KeypadRange DecideKeypadRange(const PageFormatSlot& slot, const std::string& code);

// The digit keys (0 to 9) that lead to a defined custom page from the code typed so far; none
// from three characters on. Keys 10 to 15 are never among them.
std::uint16_t CustomKeyMask(const std::vector<std::string>& customCodes, const std::string& code);
inline constexpr std::uint16_t kDigitKeysMask = 0x03FF;

// What the dialog's state allows of its controls.
struct ManualPageInputs {
    const PageFormatTables* tables = nullptr;
    int selectedTab = kNoPageTab;
    std::string code;
    int pagingState = kPagingIdle;
    std::string statusText;
    int pageListState = kPagingIdle;
};

struct ManualPageControls {
    bool clear = false;
    bool back = false;
    bool clearStatus = false;
    bool abort = false;
    bool tabs = false;
    bool send = false;
    // The keys the update sets (the others keep what they had) and which of them it enables.
    std::uint16_t keysSet = 0;
    std::uint16_t keysEnabled = 0;
    bool operator==(const ManualPageControls&) const = default;
};
ManualPageControls DecideManualPageControls(const ManualPageInputs& inputs);

// States 1, 2, 3 and 255 lock the dialog.
bool IsPagingLocked(int pagingState);

// The payload of the manual page message: channel, frequency, tab (255 for the Custom tab and
// for no tab), the code's length, the code in Windows-1252 padded with spaces to 16 bytes, 0.
std::vector<std::uint8_t> ManualPagePayload(int channel, int frequency, int selectedTab, const std::string& code);
inline constexpr std::uint8_t kManualPageMessage = 51;
inline constexpr std::uint8_t kAbortPageMessage = 52;

// The state of the manual-page function buttons for a paging state: 1 for 1, 2 for 2 and 3,
// else 0; and the status icon (194, 195, or 0 for none).
int ManualPageButtonState(int pagingState);
int PagingStatusIcon(int pagingState);
