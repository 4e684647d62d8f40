/*
 * Turns a page format slot's type and plan parameters into answers for the paging dialog: which
 * channels and frequencies to offer, which IDs to accept, and how an ID becomes code text and
 * back. The functions keep no state and work only from their arguments. ListedAliasId and
 * InboundIdCode hold IDs to the plan limits in ZefIdAllowed and PelmoMost, and both treat 0 as no
 * ID. UnitIdCode and CodeUnitId only convert and do not check those limits.
 */
#include "console/paging/manual_page_steering.h"

#include "support/stdstringx.h"

#include <cstdio>
#include <limits>

namespace {

constexpr int kConventionalDigital = 5;
constexpr int kModeAnalog = 0x01;
constexpr int kModeClear = 0x02;

// The highest unit ID the slot's plan allows for a Pelmo unit.
std::uint32_t PelmoMost(const PageFormatSlot& slot)
{
    return slot.parameter1 == 1 && slot.parameter2 != 0 ? kPelmoShortUnitIdMost : kPelmoUnitIdMost;
}

// With parameter1 at 0 or 1, DEED still passes and DEEE does not; any other value lifts the limit.
bool ZefIdAllowed(const PageFormatSlot& slot, std::uint32_t id)
{
    return (slot.parameter1 != 0 && slot.parameter1 != 1) || id < kZefReservedFirst;
}

}  // namespace

bool IsChannelListedForTab(int formatType, int unitIdFormat, int interfaceType, int modeMask)
{
    const bool conventionalDigital = interfaceType == kConventionalDigital;
    // Unit-ID format 5 suits both unit types. The mode mask counts only on a conventional digital
    // interface, so a missing bit hides no channel elsewhere.
    switch (formatType) {
    case kZefUnitFormatType:
        return (unitIdFormat == 2 || unitIdFormat == 5) && (!conventionalDigital || (modeMask & kModeAnalog));
    case kPelmoUnitFormatType:
        return (unitIdFormat == 4 || unitIdFormat == 5) && (!conventionalDigital || (modeMask & kModeClear));
    default:
        return !conventionalDigital || (modeMask & kModeAnalog);
    }
}

std::vector<std::string> OfferedFrequencyNames(int selectionFlag, int frequencyCount,
                                               const std::vector<std::string>& names)
{
    // The count is compared with 1 first, so a negative one never reaches the cast to size_t,
    // where it would turn huge.
    if (selectionFlag != 0 || frequencyCount <= 1 || names.size() < static_cast<std::size_t>(frequencyCount))
        return {};
    return {names.begin(), names.begin() + frequencyCount};
}

std::uint32_t ListedAliasId(const PageFormatSlot& slot, const std::string& idText)
{
    if (slot.type == kZefUnitFormatType) {
        const std::uint32_t id = HexStringToWord(idText);
        return id != 0 && ZefIdAllowed(slot, id) ? id : 0;
    }
    if (slot.type == kPelmoUnitFormatType) {
        const std::uint32_t id = ParseUnsigned(idText);
        return id != 0 && id <= PelmoMost(slot) ? id : 0;
    }
    return 0;
}

std::string UnitIdCode(const PageFormatSlot& slot, std::uint32_t id)
{
    return slot.type == kZefUnitFormatType ? FormatHexCode(id) : std::to_string(id);
}

std::optional<std::uint32_t> CodeUnitId(const PageFormatSlot& slot, const std::string& code)
{
    if (slot.type == kZefUnitFormatType && code.size() == 4)
        return HexStringToWord(code);
    if (slot.type == kPelmoUnitFormatType && !code.empty())
        return ParseUnsigned(code);
    return std::nullopt;
}

std::optional<std::string> InboundIdCode(const PageFormatSlot& slot, int idKind, std::uint32_t id)
{
    if (id == 0)
        return std::nullopt;
    if (slot.type == kZefUnitFormatType && idKind == 0) {
        // FormatHexCode keeps only 16 bits, so a larger ID must be refused first: 0x11234 would
        // otherwise come out as 1234.
        if (id > 0xFFFF || !ZefIdAllowed(slot, id))
            return std::nullopt;
        return FormatHexCode(id);
    }
    if (slot.type == kPelmoUnitFormatType && idKind == 1) {
        if (id > PelmoMost(slot))
            return std::nullopt;
        return std::to_string(id);
    }
    return std::nullopt;
}

int NextInboundSequence(int sequence)
{
    const int next = sequence + 1;
    return next >= 255 ? 0 : next;
}

std::vector<std::uint8_t> InboundIdRequestPayload(int channel, const PageFormatSlot& slot, int sequence)
{
    const bool zef = slot.type == kZefUnitFormatType;
    // The second byte uses the same numbers as idKind in InboundIdCode: 0 for type 10, else 1.
    return {static_cast<std::uint8_t>(channel), static_cast<std::uint8_t>(zef ? 0 : 1),
            static_cast<std::uint8_t>(zef ? slot.parameter1 & 0xFF : 0), static_cast<std::uint8_t>(sequence)};
}

std::string FormatHexCode(std::uint32_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value & 0xFFFF));
    return text;
}

std::string FormatDecimalId(std::uint32_t value)
{
    return value >= 1 && value <= kPelmoUnitIdMost ? std::to_string(value) : std::string();
}

std::uint32_t ParseUnsigned(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    std::uint64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        // The value is at most 4294967295 before this step, so the product fits in 64 bits and the
        // test below sees the overflow.
        value = value * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        if (value > std::numeric_limits<std::uint32_t>::max())
            return 0;
    }
    return static_cast<std::uint32_t>(value);
}
