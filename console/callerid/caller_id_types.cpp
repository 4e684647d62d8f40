/*
 * Ties each caller-ID type to its code, fixed text, display text and ID rules through one constant
 * table, kTypes. The conversions find a row by code or by fixed text and return another of its
 * columns; display texts come from the program's string table at each call, so LoadCallerIdStrings
 * has to run first. Validation finds the row by its text, then either hands the ID to the
 * private-ID checks or tests its length, characters and value, in that order. Apart from the
 * string table, the code shares no changing state.
 */
#include "console/callerid/caller_id_types.h"

#include "console/callerid/vexa_private_id.h"
#include "support/string_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// What the value of an ID must be, beyond its characters and length.
enum class ValueRule {
    None,
    ZefUnit,     // hexadecimal, 1 to 0xDEEE
    Byte,        // decimal, at most 255
    PelmoUnit,   // decimal, at most 9999999
    VexaXqnr,    // the private-ID checks decide alone
    VexaVkts,
    VexaStatus,
};

struct CallerIdType {
    int code;
    std::string_view text;
    // The number of the display text in the string table; LoadCallerIdStrings must set a text
    // under it, or the type can't be found by its display text.
    unsigned displayId;
    // The only characters an ID may hold. It is empty for the three Vexa types, whose IDs never
    // reach the character test.
    std::string_view characters;
    int longest;
    ValueRule rule;
};

constexpr std::string_view kDecimal = "0123456789";

// Codes 10 and 11 have no row. That gap lets kCallerIdTypeUnknown (11) pass through the look-ups
// by code and come out as an empty text or a length of 0.
constexpr std::array<CallerIdType, 12> kTypes{{
    {1, "Mobile", 1218, kDecimal, 4, ValueRule::None},
    {2, "Portable", 1217, kDecimal, 4, ValueRule::None},
    {3, "Zef Unit", 1219, "0123456789abcdeABCDE", 4, ValueRule::ZefUnit},
    {4, "Status", 1221, kDecimal, 3, ValueRule::Byte},
    {5, "Message", 1220, kDecimal, 3, ValueRule::Byte},
    {6, "DTMF", 1222, "0123456789abcdABCD*#", 8, ValueRule::None},
    {7, "Pelmo Unit", 1251, kDecimal, 8, ValueRule::PelmoUnit},
    {8, "Pelmo Status", 1252, kDecimal, 3, ValueRule::Byte},
    {9, "Pelmo Message", 1253, kDecimal, 3, ValueRule::Byte},
    {12, "Vexa XQNR", 457, {}, 23, ValueRule::VexaXqnr},
    {13, "Vexa VKTS", 458, {}, 13, ValueRule::VexaVkts},
    {14, "Vexa Status", 368, {}, 3, ValueRule::VexaStatus},
}};

// The order in which a display text is matched.
constexpr std::array<int, 12> kDisplayOrder{2, 1, 3, 5, 4, 6, 7, 8, 9, 12, 13, 14};

// The pointer leads into the constant table, so it stays valid for the whole run; null means that
// no row has the code.
const CallerIdType* TypeOfCode(int code)
{
    const auto found = std::find_if(kTypes.begin(), kTypes.end(), [code](const CallerIdType& type) { return type.code == code; });
    return found != kTypes.end() ? &*found : nullptr;
}

// The comparison is exact: "mobile" or "Mobile " finds nothing. Callers whose text may carry
// blanks trim it first.
const CallerIdType* TypeOfText(std::string_view text)
{
    const auto found = std::find_if(kTypes.begin(), kTypes.end(), [text](const CallerIdType& type) { return type.text == text; });
    return found != kTypes.end() ? &*found : nullptr;
}

std::string_view TrimBlanks(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // A non-blank character is known to exist here, so find_last_not_of can't fail. For " DTMF "
    // the first is at 1 and the last at 4, giving 4 characters. The result is a view into the
    // caller's text.
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The value of an ID already limited to the type's characters and length, so it fits.
std::uint32_t ValueOf(std::string_view id, int radix)
{
    std::uint32_t value = 0;
    for (const char c : id) {
        // Setting bit 0x20 turns a capital letter into its small one, so "D" and "d" both give 13.
        // In radix 16, "1A" becomes 1 * 16 + 10 = 26.
        const int digit = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit);
    }
    return value;
}

bool ObeysValueRule(const CallerIdType& type, std::string_view id)
{
    switch (type.rule) {
    case ValueRule::ZefUnit: {
        const std::uint32_t value = ValueOf(id, 16);
        // "0000" is refused as 0, "DEEE" is the highest ID accepted, and "E000" is refused
        // although its characters and length are allowed.
        return value >= 1 && value <= 0xDEEE;
    }
    case ValueRule::Byte:
        return ValueOf(id, 10) <= 255;
    case ValueRule::PelmoUnit:
        // The type allows 8 characters, so this test matters for the eighth: "09999999" passes and
        // "10000000" does not.
        return ValueOf(id, 10) <= 9999999;
    default:
        return true;
    }
}

}  // namespace

bool ValidateCallerIDRecord(const CallerIDRecord& record)
{
    return ValidateCallerIDRecord(record.type, record.id);
}

bool ValidateCallerIDRecord(std::string_view typeText, std::string_view id)
{
    const CallerIdType* type = TypeOfText(TrimBlanks(typeText));
    if (!type)
        return false;
    // The private-ID types must leave here: with their empty character set, the general test below
    // would refuse every ID that isn't empty.
    switch (type->rule) {
    case ValueRule::VexaXqnr:
        return ValidateXQNRText(id, false) == kIdGood;
    case ValueRule::VexaVkts:
        return ValidateVKTSText(id, false) == kIdGood;
    case ValueRule::VexaStatus:
        return ValidateVexaStatusText(id, false) == kIdGood;
    default:
        break;
    }
    if (id.empty() || id.size() > static_cast<std::size_t>(type->longest) ||
        id.find_first_not_of(type->characters) != std::string_view::npos)
        return false;
    // Comes last because ValueOf relies on the characters and length tested above; they keep the
    // value within 32 bits.
    return ObeysValueRule(*type, id);
}

std::string CallerIDTypeCodeToText(int code)
{
    const CallerIdType* type = TypeOfCode(code);
    return type ? std::string(type->text) : std::string();
}

std::string CallerIDTypeCodeToDisplayText(int code)
{
    const CallerIdType* type = TypeOfCode(code);
    return type ? StringTable::Program().Get(type->displayId) : std::string();
}

int CallerIDTypeTextToCode(std::string_view text)
{
    const CallerIdType* type = TypeOfText(text);
    return type ? type->code : kCallerIdTypeUnknown;
}

std::string CallerIDTypeFromDisplayText(std::string_view displayText)
{
    // A type without a display text in the table matches nothing.
    if (displayText.empty())
        return {};
    // The first match wins, so if two types shared a display text, the earlier code in
    // kDisplayOrder would be returned.
    for (const int code : kDisplayOrder) {
        if (CallerIDTypeCodeToDisplayText(code) == displayText)
            return CallerIDTypeCodeToText(code);
    }
    return {};
}

std::string CallerIDTypeToDisplayText(std::string_view text)
{
    return CallerIDTypeCodeToDisplayText(CallerIDTypeTextToCode(text));
}

int CallerIDMaxIdLengthOfCode(int code)
{
    const CallerIdType* type = TypeOfCode(code);
    return type ? type->longest : 0;
}

int CallerIDMaxIdLength(std::string_view text)
{
    return CallerIDMaxIdLengthOfCode(CallerIDTypeTextToCode(text));
}

// Works in place and keeps the length. It doesn't look at the type, so call it for DTMF IDs only:
// "12E" becomes the valid "12*", but the Zef Unit ID "DEEE" would become "D***", which validation
// refuses.
void ConvertDtmfHexDigits(std::string& text)
{
    for (char& c : text) {
        if (c == 'E' || c == 'e')
            c = '*';
        else if (c == 'F' || c == 'f')
            c = '#';
    }
}
