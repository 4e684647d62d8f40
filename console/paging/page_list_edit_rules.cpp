/*
 * Decides, from plain values alone, which keypad digits may follow a partly typed page code, which
 * frequency names a channel offers and which group editor controls are usable. DecideEntryKeypad
 * starts from the format type's highest key and code length, then lets a helper for that type
 * narrow the result in place. No state is kept between calls, so a dialog can ask again with fresh
 * values at any time.
 */
#include "console/paging/page_list_edit_rules.h"

#include "console/paging/manual_page_steering.h"
#include "console/paging/page_list_validation.h"

namespace {

constexpr int kLastPlainType = 13;

void ApplyType0(const PageFormatSlot& slot, const std::string& code, EntryKeypad& keypad)
{
    if (code.empty() && ((slot.parameter1 >= 1 && slot.parameter1 <= 9) || slot.parameter1 == 20))
        keypad.noZero = true;
}

void ApplyType2(const PageFormatSlot& slot, const std::string& code, EntryKeypad& keypad)
{
    if (slot.parameter1 > 3) {
        keypad.moreAllowed = false;
    } else if (code.empty()) {
        // Only the first digit is limited: parameter 0 allows up to 8, 2 allows only 0, and 1 or 3
        // allow up to 3. Later digits keep the type's own maximum.
        keypad.highest = slot.parameter1 == 0 ? 8 : slot.parameter1 == 2 ? 0 : 3;
    }
}

void ApplyZef(const PageFormatSlot& slot, const std::string& code, std::size_t length, EntryKeypad& keypad)
{
    if (slot.parameter1 > 9) {
        keypad.moreAllowed = false;
        return;
    }
    const bool plannedRange = slot.parameter1 >= 2;
    if (plannedRange)
        keypad.highest = code.empty() ? 13 : 14;
    if ((!plannedRange || !code.empty()) && code.size() + 1 == length && code == "000")
        keypad.noZero = true;
}

void ApplyPelmo(const PageFormatSlot& slot, const std::string& code, EntryKeypad& keypad)
{
    if (code.empty())
        keypad.noZero = true;
    if (slot.parameter1 > 6) {
        keypad.moreAllowed = false;
        return;
    }
    const bool shortIds = slot.parameter1 == 1 && slot.parameter2 != 0;
    const std::size_t digits = shortIds ? 5 : 8;
    const std::uint64_t most = shortIds ? kPelmoShortUnitIdMost : kPelmoUnitIdMost;
    if (code.size() + 1 < digits)
        return;
    // Only the last digit is limited here, to what still fits under the maximum. With a maximum of
    // 12345, the digits 1234 give 12340 and leave 0 to 5. A product already above it closes the
    // keypad.
    const std::uint64_t product = std::uint64_t{10} * ParseUnsigned(code);
    if (product > most)
        keypad.moreAllowed = false;
    else if (most - product < static_cast<std::uint64_t>(keypad.highest))
        keypad.highest = static_cast<int>(most - product);
}

}  // namespace

EntryKeypad DecideEntryKeypad(const PageFormatSlot& slot, const std::string& code)
{
    EntryKeypad keypad;
    keypad.highest = GetPageFormatMaxKey(slot.type);
    const auto length = static_cast<std::size_t>(GetPageFormatCodeLength(slot.type));
    keypad.moreAllowed = code.size() < length;
    switch (slot.type) {
    case 0:
        ApplyType0(slot, code, keypad);
        break;
    case 2:
        ApplyType2(slot, code, keypad);
        break;
    case kZefUnitFormatType:
        ApplyZef(slot, code, length, keypad);
        break;
    case kPelmoUnitFormatType:
        ApplyPelmo(slot, code, keypad);
        break;
    default:
        if (slot.type < 0 || slot.type > kLastPlainType)
            keypad.moreAllowed = false;
        break;
    }
    return keypad;
}

std::vector<std::string> EntryFrequencyNames(int frequencyOption, int transmitterMode, int frequencyCount,
                                             const std::vector<std::string>& names)
{
    constexpr int kThroughTransmitterChannel = 2;
    if (transmitterMode == kThroughTransmitterChannel)
        return {};
    return OfferedFrequencyNames(frequencyOption, frequencyCount, names);
}

GroupEditorControls DecideGroupEditorControls(const GroupEditorInputs& in)
{
    GroupEditorControls out;
    // A row of -1 or one past the end counts as no selection, which turns off remove, up and down
    // together.
    const bool selected = in.selectedMember >= 0 && in.selectedMember < in.members;
    out.pageList = in.pages > 0;
    out.memberList = in.members > 0;
    out.ok = !in.labelEmpty && in.members > 0 && in.formatClass != kMixedPageClass;
    out.add = in.pages > 0 && in.members < kMostGroupMembers;
    out.remove = selected;
    // With three members, row 0 can only go down, row 2 only up, and row 1 both ways.
    out.up = in.members >= 2 && selected && in.selectedMember > 0;
    out.down = in.members >= 2 && selected && in.selectedMember < in.members - 1;
    return out;
}
