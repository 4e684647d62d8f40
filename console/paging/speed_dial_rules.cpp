/*
 * Packs a speed-dial row's button and circuit into one number, encodes its telephone number for
 * the central processor, and answers whether and under what name its circuit exists. The circuit
 * type steers those answers: 1 looks up a telephone line, 2 a line pool, and 0 needs no selection
 * of its own. Line lookups go through TelephoneLine, whose null covers both a line out of range
 * and a missing record. Nothing is cached, so circuit answers follow the resource records at each
 * call.
 */
#include "console/paging/speed_dial_rules.h"

#include "console/paging/paging_strings.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "support/string_table.h"

namespace {

int digit_code(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    switch (c) {
    case '*':
        return 10;
    case '#':
        return 11;
    case ',':
        return 12;
    default:
        return -1;
    }
}

}  // namespace

std::uint32_t PackSpeedDialItemData(int button, int circuitType, int circuitSelection)
{
    // Button 5, type 1, selection 7 gives 0x00050107. The masks keep a negative or large type or
    // selection out of the fields above it.
    return (static_cast<std::uint32_t>(button) << 16) | ((static_cast<std::uint32_t>(circuitType) & 0xFF) << 8) |
           (static_cast<std::uint32_t>(circuitSelection) & 0xFF);
}

SpeedDialItemData UnpackSpeedDialItemData(std::uint32_t itemData)
{
    SpeedDialItemData data;
    data.circuitSelection = static_cast<int>(itemData & 0xFF);
    const int type = static_cast<int>((itemData >> 8) & 0xFF);
    data.circuitType = type < 3 ? type : 0;
    // Buttons 0 to 512 come back as packed. 513 and up read as -1, as does a stored -1, whose data
    // starts at 0xFFFF0000.
    data.button = itemData < 513u * 65536u ? static_cast<int>(itemData >> 16) : -1;
    return data;
}

std::vector<std::uint8_t> SpeedDialMessageBody(int circuitType, int circuitSelection, const std::string& number)
{
    // Checked before the length is narrowed to one byte, where 256 would become 0.
    if (number.size() > 255)
        return {};
    std::vector<std::uint8_t> body{static_cast<std::uint8_t>(circuitType), static_cast<std::uint8_t>(circuitSelection),
                                   static_cast<std::uint8_t>(number.size())};
    for (std::size_t i = 0; i < number.size(); i += 2) {
        const int high = digit_code(number[i]);
        // "12#" gives 0x12 0xBF: the last character has no partner, and 15 is no character's code.
        const int low = i + 1 < number.size() ? digit_code(number[i + 1]) : 15;
        if (high < 0 || low < 0)
            return {};
        body.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return body;
}

std::string ProposeSpeedDialAlias(const std::string& name)
{
    // Twelve characters, not bytes, of the UTF-8 name.
    std::size_t end = 0;
    for (int count = 0; end < name.size() && count < 12; ++count) {
        // Takes a character's first byte, then its continuation bytes (10xxxxxx), so the cut can't
        // fall inside a character.
        ++end;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            ++end;
    }
    std::string alias = name.substr(0, end);
    // For a name of blanks alone, npos + 1 wraps to 0 and the whole alias is erased.
    alias.erase(alias.find_last_not_of(' ') + 1);
    return alias;
}

namespace {

constexpr int kTelephoneLines = 72;
constexpr int kLineActiveHere = 3;

const TelephoneObjectDbase* TelephoneLine(int line)
{
    if (line < 0 || line >= kTelephoneLines)
        return nullptr;
    return dynamic_cast<const TelephoneObjectDbase*>(FindResourceRecord(KIND_TELEPHONE, line));
}

}  // namespace

bool IsTelephoneLineShown(int line)
{
    const TelephoneObjectDbase* record = TelephoneLine(line);
    return record && record->GetViewCount() > 0;
}

bool IsAnyTelephoneLineShown()
{
    for (int line = 0; line < kTelephoneLines; ++line)
        if (IsTelephoneLineShown(line))
            return true;
    return false;
}

bool IsLinePoolDefined(int pool)
{
    return pool >= 0 && pool < Sysresdb::kLinePools && SysResDb_G.GetLinePoolValue(pool) != 0;
}

bool IsSpeedDialCircuitAvailable(int circuitType, int circuitSelection)
{
    switch (circuitType) {
    case 0:
        return IsAnyTelephoneLineShown();
    case 1:
        return IsTelephoneLineShown(circuitSelection);
    case 2:
        return IsLinePoolDefined(circuitSelection);
    default:
        return false;
    }
}

std::string SpeedDialCircuitText(int circuitType, int circuitSelection)
{
    switch (circuitType) {
    case 0:
        return StringTable::Program().Get(paging_strings::kCircuitSelected);
    case 1:
        // The record is enough for a name: a line shown on no page is still named here, though
        // IsSpeedDialCircuitAvailable refuses it.
        if (const TelephoneObjectDbase* line = TelephoneLine(circuitSelection))
            return line->GetName();
        break;
    case 2:
        if (IsLinePoolDefined(circuitSelection))
            return SysResDb_G.GetLinePoolName(circuitSelection);
        break;
    default:
        break;
    }
    return StringTable::Program().Get(paging_strings::kNotInDb);
}

int UsableKeypadLine(int remembered)
{
    const auto usable = [](int line) {
        const TelephoneObjectDbase* record = TelephoneLine(line);
        return record && record->GetViewCount() > 0 && record->m_lineState == kLineActiveHere;
    };
    if (usable(remembered))
        return remembered;
    for (int line = 0; line < kTelephoneLines; ++line)
        if (usable(line))
            return line;
    return -1;
}

bool SpeedDialEntryComplete(const std::string& name, const std::string& number, bool buttonBox,
                            const std::string& alias, int circuitType, bool selectionChosen)
{
    if (name.empty() || number.empty() || (buttonBox && alias.empty()))
        return false;
    return circuitType == 0 || selectionChosen;
}
