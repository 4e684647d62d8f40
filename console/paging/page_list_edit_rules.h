// The decisions of the page list's editors that need no window: which keys the entry editor's
// keypad offers for a format and the code typed so far, which frequencies a channel offers, the
// characters a name may not hold, and which of the group editor's controls are usable.
#pragma once

#include "console/paging/manual_page_rules.h"

#include <string>
#include <vector>

// The keys the entry editor enables: from 0 (1 with `noZero`) to `highest` while more characters
// are allowed, none otherwise.
struct EntryKeypad {
    bool moreAllowed = true;
    bool noZero = false;
    int highest = 0;
    bool operator==(const EntryKeypad&) const = default;
};
// The keypad of a format slot for the code typed so far. Unlike the manual paging dialog's, it
// keeps a Zef code from becoming "0000" and a unit ID from starting with 0.
EntryKeypad DecideEntryKeypad(const PageFormatSlot& slot, const std::string& code);

// The frequency names an entry may be steered to after "Default" (values 1, 2, ...): none when
// the channel's frequency-selection byte is set, it transmits through another channel, it has
// one frequency or fewer, or fewer names than frequencies.
std::vector<std::string> EntryFrequencyNames(int frequencyOption, int transmitterMode, int frequencyCount,
                                             const std::vector<std::string>& names);

// The characters each editor refuses in its name: the file keeps names between quotes and
// separates group members with commas, and "&" would mark a mnemonic in the lists.
inline constexpr char kEntryNameForbidden[] = "&\"";
inline constexpr char kGroupNameForbidden[] = "&,";
inline constexpr char kTabTitleForbidden[] = "&";

// The group editor's controls.
inline constexpr int kMostGroupMembers = 50;
struct GroupEditorInputs {
    bool labelEmpty = true;
    int pages = 0;       // rows of the individual pages
    int members = 0;
    int selectedMember = -1;
    int formatClass = 0;
};
struct GroupEditorControls {
    bool pageList = false, memberList = false, ok = false, add = false, remove = false, up = false, down = false;
    bool operator==(const GroupEditorControls&) const = default;
};
GroupEditorControls DecideGroupEditorControls(const GroupEditorInputs& inputs);
