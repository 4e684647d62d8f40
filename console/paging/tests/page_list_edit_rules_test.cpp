// The editors' decisions without a window: the entry keypad of each format for the code typed so
// far, the frequencies offered and the group editor's controls.
#include "console/paging/page_list_edit_rules.h"
#include "console/paging/page_list_validation.h"

#include "paging_test_records.h"

#include <gtest/gtest.h>

namespace page_list_edit_rules_test {

namespace {

// One row of the table. The slot and the code go into DecideEntryKeypad, the result is compared as
// a whole with the expected keypad, and the text only names the row when the comparison fails.
struct KeypadCase {
    const char* what;
    PageFormatSlot slot;
    std::string code;
    // Reads as whether another key is taken, whether zero is refused, and the highest key. The
    // highest key counts even when no key is taken, so a full type 1 code still expects 11.
    EntryKeypad expected;
};

TEST(PageListEditRules, TheEntryKeypadFollowsTheFormatAndTheCode)
{
    // The rows after a few digits show how the highest key keeps a number within its range. With
    // short IDs the limit is 65535: after 6553 only 0 to 5 fit, after 6540 even 65409 fits, and
    // after 7000 nothing does. Without them it is 16777215, so 1677721 takes up to 5 and 1677722
    // takes no further digit. For type 10 the zero is refused only after 000, not after 00.
    const KeypadCase cases[] = {
        {"type 1, empty", Slot(1), "", {true, false, 11}},
        {"type 1, four characters", Slot(1), "12AB", {false, false, 11}},
        {"type 0, plan 0", Slot(0, 0), "", {true, false, 9}},
        {"type 0, plan 5: no leading zero", Slot(0, 5), "", {true, true, 9}},
        {"type 0, plan 20: no leading zero", Slot(0, 20), "", {true, true, 9}},
        {"type 0, plan 5 after a digit", Slot(0, 5), "1", {true, false, 9}},
        {"type 0, three characters", Slot(0, 0), "123", {false, false, 9}},
        {"type 2, plan 3", Slot(2, 3), "", {true, false, 3}},
        {"type 2, plan 1", Slot(2, 1), "", {true, false, 3}},
        {"type 2, plan 0", Slot(2, 0), "", {true, false, 8}},
        {"type 2, plan 2", Slot(2, 2), "", {true, false, 0}},
        {"type 2, plan 3 after a digit", Slot(2, 3), "1", {true, false, 9}},
        {"type 2, plan 4", Slot(2, 4), "", {false, false, 9}},
        {"type 10, plan 4, empty", Slot(10, 4), "", {true, false, 13}},
        {"type 10, plan 4, after A", Slot(10, 4), "A", {true, false, 14}},
        {"type 10, plan 4, after 000", Slot(10, 4), "000", {true, true, 14}},
        {"type 10, plan 0, after 000", Slot(10, 0), "000", {true, true, 15}},
        {"type 10, plan 0, after 00", Slot(10, 0), "00", {true, false, 15}},
        {"type 10, plan 10", Slot(10, 10), "", {false, false, 15}},
        {"type 11, short IDs, empty", Slot(11, 1, 1), "", {true, true, 9}},
        {"type 11, short IDs, after 6540", Slot(11, 1, 1), "6540", {true, false, 9}},
        {"type 11, short IDs, after 6553", Slot(11, 1, 1), "6553", {true, false, 5}},
        {"type 11, short IDs, after 7000", Slot(11, 1, 1), "7000", {false, false, 9}},
        {"type 11, after 1677721", Slot(11, 0), "1677721", {true, false, 5}},
        {"type 11, after 1677722", Slot(11, 0), "1677722", {false, false, 9}},
        {"type 11, after 167772", Slot(11, 0), "167772", {true, false, 9}},
        {"type 11, plan 7", Slot(11, 7), "", {false, true, 9}},
        {"type 14", Slot(14), "", {false, false, GetPageFormatMaxKey(14)}},
    };
    // EXPECT_EQ does not stop the loop, so one run reports each row that fails.
    for (const KeypadCase& c : cases)
        EXPECT_EQ(DecideEntryKeypad(c.slot, c.code), c.expected) << c.what;
}

TEST(PageListEditRules, FrequenciesAreOfferedOnlyOnAChannelWithItsOwnTransmitter)
{
    // Three names against counts of 3, 2, 1 and 4: two frequencies cut the list to the first two
    // names, a single one leaves nothing to choose, and four give an empty list instead of a
    // partly named one.
    const std::vector<std::string> names{"F1", "F2", "F3"};
    EXPECT_EQ(EntryFrequencyNames(0, 0, 3, names), names);
    EXPECT_EQ(EntryFrequencyNames(0, 0, 2, names), (std::vector<std::string>{"F1", "F2"}));
    EXPECT_TRUE(EntryFrequencyNames(0, 2, 3, names).empty()) << "through another channel's transmitter";
    EXPECT_TRUE(EntryFrequencyNames(1, 0, 3, names).empty()) << "the frequency-selection byte is set";
    EXPECT_TRUE(EntryFrequencyNames(0, 0, 1, names).empty());
    EXPECT_TRUE(EntryFrequencyNames(0, 0, 4, names).empty()) << "fewer names than frequencies";
}

TEST(PageListEditRules, TheGroupEditorsControlsFollowLabelMembersAndClass)
{
    // The starting point has each control enabled: a label, pages to add, one format class and the
    // middle of three members selected. Each case below copies it and changes only what it tests,
    // so a control that goes off has one cause.
    GroupEditorInputs in;
    in.labelEmpty = false;
    in.pages = 2;
    in.members = 3;
    in.selectedMember = 1;
    in.formatClass = kOtherPageClass;
    EXPECT_EQ(DecideGroupEditorControls(in), (GroupEditorControls{true, true, true, true, true, true, true}));

    // Members count from 0, so of three members row 0 cannot go up and row 2 cannot go down.
    GroupEditorInputs first = in;
    first.selectedMember = 0;
    GroupEditorControls out = DecideGroupEditorControls(first);
    EXPECT_FALSE(out.up);
    EXPECT_TRUE(out.down);
    GroupEditorInputs last = in;
    last.selectedMember = 2;
    out = DecideGroupEditorControls(last);
    EXPECT_TRUE(out.up);
    EXPECT_FALSE(out.down);

    GroupEditorInputs noLabel = in;
    noLabel.labelEmpty = true;
    EXPECT_FALSE(DecideGroupEditorControls(noLabel).ok);
    GroupEditorInputs mixed = in;
    mixed.formatClass = kMixedPageClass;
    EXPECT_FALSE(DecideGroupEditorControls(mixed).ok);
    // Without members the selection is -1, the value for no row.
    GroupEditorInputs empty = in;
    empty.members = 0;
    empty.selectedMember = -1;
    EXPECT_EQ(DecideGroupEditorControls(empty), (GroupEditorControls{true, false, false, true, false, false, false}));
    // The limit itself already counts as full: Add goes off at kMostGroupMembers, not one above
    // it.
    GroupEditorInputs full = in;
    full.members = kMostGroupMembers;
    EXPECT_FALSE(DecideGroupEditorControls(full).add);
    GroupEditorInputs noPages = in;
    noPages.pages = 0;
    out = DecideGroupEditorControls(noPages);
    EXPECT_FALSE(out.pageList || out.add);
}

}  // namespace

}  // namespace page_list_edit_rules_test
