/*
 * Decides whether a page list entry can be sent and which format class a set of pages has.
 * ValidatePageEntry stores the verdict in the entry; it rests on the length of the name, then the
 * format and code, then the channel and frequency. The format tables come from the manual paging
 * dialog, so without that dialog every entry is invalid. Checking is not purely a read: it can
 * turn the entry's code to upper case. The format class is a running value that callers carry from
 * page to page.
 */
#include "console/paging/page_list_validation.h"

#include "console/paging/manual_page_dlg.h"
#include "console/paging/manual_page_steering.h"
#include "console/paging/page_list_data.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/paging_channels.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr std::size_t kLongestName = 16;
constexpr std::size_t kLongestDialString = 16;
constexpr std::size_t kCustomCodeLength = 3;
constexpr int kLastFormatType = 13;
constexpr int kUnitIdUnitFormatA = 4;  // unit-ID format codes a type-11 page may use
constexpr int kZefUnitFormat = 2;      // ... and a type-10 page
constexpr int kAnyUnitFormat = 5;
constexpr int kAnalogModeBit = 0x01;
constexpr int kClearModeBit = 0x02;
constexpr int kUpdatePageButtonState = 3;

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Counts UTF-8 characters by leaving out continuation bytes, those of the form 10xxxxxx, so a
// two-byte accented letter counts as one.
std::size_t CharacterCount(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool OnlyOf(const std::string& code, std::string_view allowed)
{
    return code.find_first_not_of(allowed) == std::string::npos;
}

void ToUpper(std::string& code)
{
    std::transform(code.begin(), code.end(), code.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
}

// The length rule of each type: exactly `low` characters when `high` is 0, else `low` to `high`.
struct LengthRule {
    std::size_t low;
    std::size_t high;
    std::string_view characters;
};

// Type 11 has no rule here because IsPageCodeValid sends it to IsUnitIdCodeValid first. An unknown
// type returns false and leaves `rule` untouched.
bool LengthRuleFor(int type, LengthRule& rule)
{
    switch (type) {
    case 0: case 7: case 2:
        rule = {3, 0, kDigits};
        return true;
    case 1:
        rule = {4, 0, "0123456789AB"};
        return true;
    case 3: case 4: case 5: case 6:
        rule = {5, 0, kDigits};
        return true;
    case 8: case 13:
        rule = {1, kLongestDialString, "0123456789*#ABCD"};
        return true;
    case 9:
        rule = {1, kLongestDialString, "0123456789ABCD"};
        return true;
    case 10: case 12:
        rule = {4, 0, kHexDigits};
        return true;
    default:
        return false;
    }
}

// The code has already been found to be three digits. With plan 1, "312" passes and "412" does
// not.
bool IsType2CodeValid(int plan, char first)
{
    switch (plan) {
    case 0:
        return first != '9';
    case 1: case 3:
        return first >= '0' && first <= '3';
    case 2:
        return first == '0';
    default:
        return false;
    }
}

bool IsZefCodeValid(int plan, const std::string& code)
{
    if (code == "0000" || plan < 0 || plan > 9)
        return false;
    if (plan <= 1)
        return true;
    // Plans 2 to 9 bar E from the first place only, but F from every place: "1E00" passes, while
    // "E100" and "1F00" fail.
    return code[0] != 'E' && code[0] != 'F' && code.find('F', 1) == std::string::npos;
}

bool IsUnitIdCodeValid(const PageFormatSlot& slot, std::string& code)
{
    ToUpper(code);
    if (!OnlyOf(code, kDigits) || slot.parameter1 > 6)
        return false;
    const bool shortIds = slot.parameter1 == 1 && slot.parameter2 != 0;
    const std::size_t longest = shortIds ? 5 : 8;
    const std::uint32_t most = shortIds ? kPelmoShortUnitIdMost : kPelmoUnitIdMost;
    const std::uint32_t value = ParseUnsigned(code);
    // Length and value are limited separately. Where short IDs apply, "000001" fails for its six
    // characters although its value is 1.
    return code.size() <= longest && value >= 1 && value <= most;
}

// The range test must come before the tables are asked about the format. Null covers missing
// tables, an undefined slot and the custom format alike.
const PageFormatSlot* TypedSlot(const PageFormatTables* tables, int format)
{
    if (!tables || format < 0 || format >= kPageFormatSlots || !tables->IsPageFormatDefined(format))
        return nullptr;
    return tables->Slot(format);
}

bool IsFormatAndCodeValid(CPageData& entry, const PageFormatTables& tables)
{
    if (entry.m_byFormat == CPageData::kCustomFormat) {
        const auto codes = tables.CustomCodes();
        // A custom code is compared exactly as stored, without being turned to upper case.
        return entry.m_csPageCode.size() == kCustomCodeLength &&
               std::find(codes.begin(), codes.end(), entry.m_csPageCode) != codes.end();
    }
    const PageFormatSlot* slot = TypedSlot(&tables, entry.m_byFormat);
    return slot && slot->type >= 0 && slot->type <= kLastFormatType && IsPageCodeValid(*slot, entry.m_csPageCode);
}

bool IsSteeringValid(const CPageData& entry, const PageFormatTables& tables)
{
    // With no fixed channel there is no record to test against, so just the default frequency is
    // accepted and the remaining tests are skipped.
    if (entry.m_byChannel == CPageData::kSelectedChannel)
        return entry.m_byFrequency == 0;
    const auto* channel = dynamic_cast<const ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, entry.m_byChannel));
    if (!channel || !IsChannelUsableForPaging(entry.m_byChannel))
        return false;
    const auto& current = channel->CurrentInterface();
    // 0 stands for the channel's own frequency; others count from 1. With a count of 4, frequency
    // 4 passes and 5 fails.
    if (entry.m_byFrequency != 0 && entry.m_byFrequency > current.m_frequencyCount)
        return false;
    const PageFormatSlot* slot = TypedSlot(&tables, entry.m_byFormat);
    const bool unitIds = slot && slot->type == kPelmoUnitFormatType;
    const bool zef = slot && slot->type == kZefUnitFormatType;
    if (unitIds && current.m_unitIdFormat != kUnitIdUnitFormatA && current.m_unitIdFormat != kAnyUnitFormat)
        return false;
    if (zef && current.m_unitIdFormat != kZefUnitFormat && current.m_unitIdFormat != kAnyUnitFormat)
        return false;
    // On such a channel a type-11 page needs the clear bit and any other page the analog bit. A
    // mask of 0x01 therefore refuses the first and admits the second.
    if (current.m_interfaceType == INTERFACE_CONVENTIONAL_DIGITAL)
        return (current.m_encryptionModeMask & (unitIds ? kClearModeBit : kAnalogModeBit)) != 0;
    return true;
}

}  // namespace

const PageFormatTables* CurrentPageFormatTables()
{
    return pDlg_CManualPageDlg_G ? &pDlg_CManualPageDlg_G->Tables() : nullptr;
}

bool IsPageCodeValid(const PageFormatSlot& slot, std::string& code)
{
    if (slot.type == kPelmoUnitFormatType)
        return IsUnitIdCodeValid(slot, code);
    LengthRule rule{};
    if (!LengthRuleFor(slot.type, rule))
        return false;
    // This has to precede the type checks below, which read `code[0]` and rely on the code not
    // being empty.
    const bool lengthHolds =
        rule.high == 0 ? code.size() == rule.low : code.size() >= rule.low && code.size() <= rule.high;
    if (!lengthHolds)
        return false;
    ToUpper(code);
    if (!OnlyOf(code, rule.characters))
        return false;
    if (slot.type == 2)
        return IsType2CodeValid(slot.parameter1, code[0]);
    if (slot.type == kZefUnitFormatType)
        return IsZefCodeValid(slot.parameter1, code);
    return true;
}

bool IsPageEntryValid(CPageData& entry, const PageFormatTables* tables)
{
    const std::size_t nameLength = CharacterCount(entry.m_csPageName);
    if (!tables || nameLength < 1 || nameLength > kLongestName)
        return false;
    return IsFormatAndCodeValid(entry, *tables) && IsSteeringValid(entry, *tables);
}

void ValidatePageEntry(CPageData& entry)
{
    entry.m_bValid = IsPageEntryValid(entry, CurrentPageFormatTables()) ? 1 : 0;
    // A bound button is updated on every call, even if the validity stayed the same.
    if (entry.IsBound())
        ConsoleServices::Shell().UpdatePageObjects(entry.m_wPageButton, KIND_PAGE_BUTTON, kUpdatePageButtonState, -1);
}

// A format without a defined slot counts as "other", not as an error. Once mixed, a set stays
// mixed whatever is added, so callers can fold pages in any order.
int CombinePageFormatClass(const PageFormatTables* tables, int format, int formatClass)
{
    const PageFormatSlot* slot = TypedSlot(tables, format);
    const bool unitIds = slot && slot->type == kPelmoUnitFormatType;
    switch (formatClass) {
    case kNoPageClass:
        return unitIds ? kUnitIdPageClass : kOtherPageClass;
    case kUnitIdPageClass:
        return unitIds ? kUnitIdPageClass : kMixedPageClass;
    case kOtherPageClass:
        return unitIds ? kMixedPageClass : kOtherPageClass;
    default:
        return kMixedPageClass;
    }
}

int CombinePageFormatClass(int format, int formatClass)
{
    return CombinePageFormatClass(CurrentPageFormatTables(), format, formatClass);
}
