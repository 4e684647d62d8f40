/*
 * Keeps the tables of page formats and custom pages, and works out from them and the code typed so
 * far what the operator may do next. DecideManualPageControls is the centre: it takes the paging
 * state, chosen tab and code, then asks DecideKeypadRange for a format tab or CustomKeyMask for
 * the custom tab, and returns button flags and key masks. Bit n of a mask stands for key n. The
 * deciding functions keep no state, so they must be asked again after each change of code, tab or
 * paging state. ManualPagePayload packs the finished code for sending.
 */
#include "console/paging/manual_page_rules.h"

#include "support/codepage.h"
#include "support/syserrx.h"

#include <algorithm>

namespace {

// Both the table size and the range check in Row depend on this, so a new type needs a new row and
// a higher value here.
constexpr int kLastFormatType = 15;
constexpr int kCodeBytes = 16;

// The position in captions is the key number, so each string must hold 16 characters;
// PageFormatKeyCaptions reads them all.
struct KeypadRow {
    const char* captions;  // one character per key; ' ' unused
    int maxKey;
    // Once the code has this many characters, no further key is accepted and the code may be sent,
    // unless ApplyTypeRules decides otherwise.
    int codeLength;
};

// By format type; types 14 (no tab) and 15 (the Custom tab) are the dialog's own.
constexpr KeypadRow kKeypad[kLastFormatType + 1] = {
    {"0123456789      ", 9, 3},  {"0123456789AB    ", 11, 4}, {"0123456789      ", 9, 3},
    {"0123456789      ", 9, 5},  {"0123456789      ", 9, 5},  {"0123456789      ", 9, 5},
    {"0123456789      ", 9, 5},  {"0123456789      ", 9, 3},  {"0123456789ABCD*#", 15, 16},
    {"0123456789      ", 9, 16}, {"0123456789ABCDEF", 15, 4}, {"0123456789      ", 9, 8},
    {"0123456789ABCDEF", 15, 4}, {"0123456789ABCD*#", 15, 16}, {"                ", 0, 0},
    {"0123456789      ", 9, 9},
};

const KeypadRow* Row(int type)
{
    if (type < 0 || type > kLastFormatType) {
        SYSERR_PRINT(4, "Invalid Page Format Index: %d", type);
        return nullptr;
    }
    return &kKeypad[type];
}

// Reading stops at the first character that is not a digit; an empty code gives 0.
std::uint64_t DecimalValue(const std::string& code)
{
    std::uint64_t value = 0;
    for (const char c : code) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// Adjusts a range that already holds the type's highest key and the length check, so what is set
// here wins. Types without a case keep the range as it came.
void ApplyTypeRules(const PageFormatSlot& slot, const std::string& code, KeypadRange& range)
{
    const std::size_t n = code.size();
    const int p1 = slot.parameter1;
    switch (slot.type) {
    case 0:
        // With these parameters the code cannot start with 0.
        if (n == 0 && ((p1 >= 1 && p1 <= 9) || p1 == 20))
            range.lowest = 1;
        break;
    case 2:
        if (p1 > 3) {
            range.moreAllowed = false;
            range.send = false;
        } else if (n == 0) {
            // Limits just the first key: parameter 0 allows up to 8, parameter 2 stops at 0, and 1
            // or 3 allow up to 3.
            range.highest = p1 == 0 ? 8 : p1 == 2 ? 0 : 3;
        }
        break;
    case 8:
    case 9:
    case 13:
        // These types have room for 16 characters but take shorter codes, so one character is
        // enough to send.
        if (n > 0)
            range.send = true;
        break;
    case kZefUnitFormatType:
        if (p1 > 9) {
            range.moreAllowed = false;
            range.send = false;
            break;
        }
        if (p1 >= 2)
            range.highest = n == 0 ? 13 : 14;
        // After three zeros the next key cannot be 0, which keeps out a code of four zeros.
        if (code == "000")
            range.lowest = 1;
        break;
    case kPelmoUnitFormatType: {
        // Barring a leading zero also makes the length arithmetic below work: a full-length code
        // times ten then always exceeds the limit.
        if (n == 0) {
            range.lowest = 1;
            break;
        }
        if (p1 > 6) {
            range.moreAllowed = false;
            range.send = false;
            break;
        }
        const bool sixteenBit = p1 == 1 && slot.parameter2 != 0;
        const std::uint64_t limit = sixteenBit ? 65535 : 16777215;
        const std::size_t digits = sixteenBit ? 5 : 8;
        // Only the last digit can pass the limit, so earlier ones are left alone. With the 16-bit
        // limit, "6553" gives 65530 and leaves keys up to 5, while "6554" gives 65540 and takes no
        // more.
        if (n + 1 >= digits) {
            const std::uint64_t next = DecimalValue(code) * 10;
            if (next > limit)
                range.moreAllowed = false;
            else if (limit - next < static_cast<std::uint64_t>(range.highest))
                range.highest = static_cast<int>(limit - next);
        }
        // The ID has no fixed length, so it can be sent from its first digit on, also when no
        // further digit fits.
        range.send = true;
        break;
    }
    default:
        break;
    }
}

}  // namespace

bool PageFormatTables::SetPageFormat(int slot, const std::string& name, int type, int parameter1, int parameter2,
                                     int attribute)
{
    if (slot < 0 || slot >= kPageFormatSlots)
        return false;
    m_formats[static_cast<std::size_t>(slot)] = {true, name, type, parameter1, parameter2, attribute};
    return true;
}

bool PageFormatTables::SetCustomPage(int index, const std::string& code, int attribute)
{
    if (index < 0 || index >= kCustomPageEntries)
        return false;
    CustomPage& entry = m_custom[static_cast<std::size_t>(index)];
    // Must be read before the entry is overwritten: redefining an entry must not count it twice,
    // since the count decides whether the custom tab appears.
    if (!entry.defined)
        ++m_customCount;
    entry = {true, code, attribute};
    return true;
}

bool PageFormatTables::RemovePageFormat(int slot)
{
    if (slot < 0 || slot >= kPageFormatSlots)
        return false;
    m_formats[static_cast<std::size_t>(slot)] = {};
    return true;
}

// Removing an entry that is not defined succeeds and leaves the count alone; false means the index
// is out of range.
bool PageFormatTables::RemoveCustomPage(int index)
{
    if (index < 0 || index >= kCustomPageEntries)
        return false;
    CustomPage& entry = m_custom[static_cast<std::size_t>(index)];
    if (entry.defined)
        --m_customCount;
    entry = {};
    return true;
}

void PageFormatTables::Clear()
{
    m_formats.fill({});
    m_custom.fill({});
    m_customCount = 0;
}

bool PageFormatTables::IsPageFormatDefined(int slot) const
{
    const PageFormatSlot* format = Slot(slot);
    return format && format->defined;
}

// Null only when out of range. A slot that is not defined still gives a pointer, and it points
// into the table, so later changes show through it.
const PageFormatSlot* PageFormatTables::Slot(int slot) const
{
    return slot >= 0 && slot < kPageFormatSlots ? &m_formats[static_cast<std::size_t>(slot)] : nullptr;
}

std::string PageFormatTables::GetCustomPageCode(int index) const
{
    if (index < 0 || index >= kCustomPageEntries)
        return {};
    const CustomPage& entry = m_custom[static_cast<std::size_t>(index)];
    return entry.defined ? entry.code : std::string();
}

// If entries share a code, the lowest index wins. An unknown code gives 0, the same as a stored 0.
int PageFormatTables::CustomPageAttribute(const std::string& code) const
{
    for (const CustomPage& entry : m_custom) {
        if (entry.defined && entry.code == code)
            return entry.attribute;
    }
    return 0;
}

std::vector<std::string> PageFormatTables::CustomCodes() const
{
    std::vector<std::string> codes;
    for (const CustomPage& entry : m_custom) {
        if (entry.defined)
            codes.push_back(entry.code);
    }
    return codes;
}

// The custom tab comes first, then the formats in slot order. Each tab carries its slot number,
// not its position: formats in slots 0 and 3 give values 0 and 3.
std::vector<PageTab> PageFormatTables::Tabs(const std::string& customText) const
{
    std::vector<PageTab> tabs;
    if (m_customCount > 0)
        tabs.push_back({customText, kCustomPageTab});
    for (int slot = 0; slot < kPageFormatSlots; ++slot) {
        const PageFormatSlot& format = m_formats[static_cast<std::size_t>(slot)];
        if (format.defined)
            tabs.push_back({format.name, slot});
    }
    return tabs;
}

int PageFormatTables::KeypadType(int tab) const
{
    if (tab == kNoPageTab)
        return kNoTabFormatType;
    if (tab == kCustomPageTab)
        return kCustomTabFormatType;
    const PageFormatSlot* format = Slot(tab);
    return format && format->defined ? format->type : 0;
}

int GetPageFormatMaxKey(int type)
{
    const KeypadRow* row = Row(type);
    return row ? row->maxKey : 0;
}

int GetPageFormatCodeLength(int type)
{
    const KeypadRow* row = Row(type);
    return row ? row->codeLength : 0;
}

std::array<std::string, kKeypadKeys> PageFormatKeyCaptions(int type)
{
    std::array<std::string, kKeypadKeys> captions;
    captions.fill(" ");
    if (const KeypadRow* row = Row(type)) {
        for (int key = 0; key < kKeypadKeys; ++key)
            captions[static_cast<std::size_t>(key)] = std::string(1, row->captions[key]);
    }
    return captions;
}

std::uint16_t InitialKeyMask(int type)
{
    const int maxKey = GetPageFormatMaxKey(type);
    return static_cast<std::uint16_t>((1u << maxKey) - 1u);
}

// Both ends are included: 1 to 3 gives 0x000E. A lowest key above the highest gives an empty mask.
std::uint16_t KeyRangeMask(bool moreAllowed, int lowest, int highest)
{
    std::uint16_t mask = 0;
    if (!moreAllowed)
        return mask;
    for (int key = std::max(lowest, 0); key <= std::min(highest, kKeypadKeys - 1); ++key)
        mask = static_cast<std::uint16_t>(mask | 1u << key);
    return mask;
}

KeypadRange DecideKeypadRange(const PageFormatSlot& slot, const std::string& code)
{
    KeypadRange range;
    if (slot.type < 0 || slot.type > kLastFormatType) {
        // A format this console does not know takes no code.
        Row(slot.type);
        range.moreAllowed = false;
        return range;
    }
    range.highest = GetPageFormatMaxKey(slot.type);
    if (code.size() >= static_cast<std::size_t>(GetPageFormatCodeLength(slot.type))) {
        range.moreAllowed = false;
        range.send = true;
    }
    // Runs after the length check so that a type rule can still withdraw sending from a code of
    // full length.
    ApplyTypeRules(slot, code, range);
    return range;
}

// Offers the digits that continue the code towards a defined custom page. With pages 105, 120 and
// 27 and the code "1", keys 0 and 2 are enabled, giving 0x0005. An empty code matches every page.
std::uint16_t CustomKeyMask(const std::vector<std::string>& customCodes, const std::string& code)
{
    std::uint16_t mask = 0;
    if (code.size() >= 3)
        return mask;
    for (const std::string& custom : customCodes) {
        if (custom.size() > code.size() && custom.compare(0, code.size(), code) == 0) {
            const char next = custom[code.size()];
            if (next >= '0' && next <= '9')
                mask = static_cast<std::uint16_t>(mask | 1u << (next - '0'));
        }
    }
    return mask;
}

bool IsPagingLocked(int pagingState)
{
    return (pagingState >= 1 && pagingState <= 3) || pagingState == kPagingSending;
}

ManualPageControls DecideManualPageControls(const ManualPageInputs& inputs)
{
    ManualPageControls controls;
    // While a page is under way, Abort is the one button switched on, and the early return skips
    // everything that depends on the code.
    if (IsPagingLocked(inputs.pagingState)) {
        controls.abort = true;
        controls.keysSet = 0xFFFF;
        return controls;
    }
    // A status text of nothing but spaces counts as empty.
    const std::size_t statusEnd = inputs.statusText.find_last_not_of(' ');
    controls.clear = controls.back = !inputs.code.empty();
    controls.clearStatus = statusEnd != std::string::npos;
    controls.tabs = true;
    if (inputs.selectedTab == kCustomPageTab) {
        controls.send = inputs.code.size() == 3;
        const std::vector<std::string> codes = inputs.tables ? inputs.tables->CustomCodes() : std::vector<std::string>{};
        controls.keysSet = inputs.code.size() >= 3 ? 0xFFFF : kDigitKeysMask;
        controls.keysEnabled = CustomKeyMask(codes, inputs.code);
    } else if (const PageFormatSlot* slot = inputs.tables ? inputs.tables->Slot(inputs.selectedTab) : nullptr) {
        const KeypadRange range = DecideKeypadRange(*slot, inputs.code);
        controls.send = range.send;
        controls.keysSet = 0xFFFF;
        controls.keysEnabled = KeyRangeMask(range.moreAllowed, range.lowest, range.highest);
    }
    // Comes last so that a busy page list blocks sending whichever tab is chosen.
    if (inputs.pageListState != kPagingIdle)
        controls.send = false;
    return controls;
}

std::vector<std::uint8_t> ManualPagePayload(int channel, int frequency, int selectedTab, const std::string& code)
{
    std::string bytes;
    utf8_to_cp1252(code, bytes);
    // Cut after the conversion, where each character is one byte, so the length byte below matches
    // what is sent. "123" gives length 3, three digits, 13 spaces and the zero, 21 bytes in all.
    if (bytes.size() > kCodeBytes)
        bytes.resize(kCodeBytes);
    const int tab = selectedTab >= 0 && selectedTab < kPageFormatSlots ? selectedTab : kNoPageTab;
    // Four bytes of head, the code padded with spaces to its field, and a closing zero.
    std::vector<std::uint8_t> payload(4 + kCodeBytes + 1, ' ');
    payload[0] = static_cast<std::uint8_t>(channel);
    payload[1] = static_cast<std::uint8_t>(frequency);
    payload[2] = static_cast<std::uint8_t>(tab);
    payload[3] = static_cast<std::uint8_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), payload.begin() + 4);
    payload.back() = 0;
    return payload;
}

// kPagingSending gives 0 like idle, although IsPagingLocked treats it as locked.
int ManualPageButtonState(int pagingState)
{
    if (pagingState == 1)
        return 1;
    return pagingState == 2 || pagingState == 3 ? 2 : 0;
}

int PagingStatusIcon(int pagingState)
{
    if (pagingState == 1)
        return 194;
    return pagingState == 2 || pagingState == 3 ? 195 : 0;
}
