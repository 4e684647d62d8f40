// The manual paging dialog's rules without a window: the tables, the tabs, the keypad of each
// format type, which keys and buttons a typed code leaves usable, and the page message.
#include "console/paging/manual_page_rules.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace manual_page_rules_test {

namespace {

// Sets one bit per listed key number, bit 0 for key 0, so Keys({2, 3}) is 0x000C and an empty list
// gives 0. Key numbers must lie in 0 to 15: the shift is done in unsigned int, and the cast back
// to 16 bits drops any higher bit.
std::uint16_t Keys(std::initializer_list<int> keys)
{
    std::uint16_t mask = 0;
    for (const int key : keys)
        mask = static_cast<std::uint16_t>(mask | 1u << key);
    return mask;
}

// Both ends count: KeyRange(0, 9) sets ten bits, 0x03FF. The mask comes from the rules' own
// KeyRangeMask, while Keys builds its masks independently of it.
std::uint16_t KeyRange(int lowest, int highest)
{
    return KeyRangeMask(true, lowest, highest);
}

// Runs the rules on one tab and typed code with everything else at rest: both states default to 0
// and the status is blank. A result then depends on just the arguments a test passes.
ManualPageControls Decide(const PageFormatTables& tables, int tab, const std::string& code, int state = 0,
                          int pageListState = 0)
{
    ManualPageInputs inputs;
    // The inputs hold a pointer, not a copy, so the tables must live until the decision is made;
    // here the caller's object does.
    inputs.tables = &tables;
    inputs.selectedTab = tab;
    inputs.code = code;
    inputs.pagingState = state;
    // A status of nothing but blanks counts as empty, so clearStatus stays off for each decision
    // made through this helper.
    inputs.statusText = std::string(32, ' ');
    inputs.pageListState = pageListState;
    return DecideManualPageControls(inputs);
}

// One row of the table below: a slot's format type and its two parameters, the code typed so far,
// and what the rules must then allow.
struct RangeCase {
    int type;
    int parameter1;
    int parameter2;
    const char* code;
    // Expected enabled keys, one bit per key. A 0 means that no further character may be typed,
    // either because the code is complete or because nothing valid can follow.
    std::uint16_t keys;
    bool send;
};

class KeypadRangeTest : public ::testing::TestWithParam<RangeCase> {};

// Each row becomes a test of its own, so a failing row does not hide the others. The messages
// repeat the type and code because the generated test names carry just an index.
TEST_P(KeypadRangeTest, TheTypedCodeLeavesTheseKeysAndSend)
{
    const RangeCase& c = GetParam();
    PageFormatTables tables;
    // The slot index and the tab passed to Decide must be the same number, since a tab is
    // identified by its slot.
    tables.SetPageFormat(3, "FORMAT  ", c.type, c.parameter1, c.parameter2, 0);
    const ManualPageControls controls = Decide(tables, 3, c.code);
    // On a format tab the decision covers all sixteen keys: those missing from keysEnabled are
    // disabled, not left as they were.
    EXPECT_EQ(controls.keysSet, 0xFFFF);
    EXPECT_EQ(controls.keysEnabled, c.keys) << "type " << c.type << " code \"" << c.code << '"';
    EXPECT_EQ(controls.send, c.send) << "type " << c.type << " code \"" << c.code << '"';
}

// The type 11 rows check each next digit against the limit. After "1677721" the digits 0 to 5 give
// at most 16777215, so 6 to 9 are off. "1677722" is itself a valid ID and can be sent, but any
// further digit would make at least 16777220. With both parameters at 1 the limit is 65535: "6553"
// still takes 0 to 5, while "7000" takes nothing, because 70000 is too large. With the second
// parameter at 0 the same "7000" takes all ten digits.
INSTANTIATE_TEST_SUITE_P(
    FormatTypes, KeypadRangeTest,
    ::testing::Values(
        // Type 0: a sub-type of 1 to 9 or 20 keeps the code from starting with 0.
        RangeCase{0, 5, 0, "", KeyRange(1, 9), false}, RangeCase{0, 5, 0, "1", KeyRange(0, 9), false},
        RangeCase{0, 20, 0, "", KeyRange(1, 9), false}, RangeCase{0, 10, 0, "", KeyRange(0, 9), false},
        RangeCase{0, 5, 0, "123", 0, true},
        RangeCase{1, 0, 0, "", KeyRange(0, 11), false}, RangeCase{1, 0, 0, "AB1B", 0, true},
        // Type 2: the first key is limited by the sub-type; above 3 nothing can be paged.
        RangeCase{2, 0, 0, "", KeyRange(0, 8), false}, RangeCase{2, 1, 0, "", KeyRange(0, 3), false},
        RangeCase{2, 1, 0, "3", KeyRange(0, 9), false}, RangeCase{2, 2, 0, "", Keys({0}), false},
        RangeCase{2, 3, 0, "", KeyRange(0, 3), false}, RangeCase{2, 5, 0, "", 0, false},
        RangeCase{3, 0, 0, "1234", KeyRange(0, 9), false}, RangeCase{3, 0, 0, "12345", 0, true},
        // Types 8, 9 and 13 send any code of one character or more.
        RangeCase{8, 0, 0, "", KeyRange(0, 15), false}, RangeCase{8, 0, 0, "*", KeyRange(0, 15), true},
        RangeCase{9, 0, 0, "5", KeyRange(0, 9), true}, RangeCase{13, 0, 0, "#", KeyRange(0, 15), true},
        RangeCase{8, 0, 0, "0123456789ABCD*#", 0, true},
        // Type 10: "000" cannot be followed by 0; sub-types 2 to 9 limit the keys.
        RangeCase{10, 3, 0, "", KeyRange(0, 13), false}, RangeCase{10, 3, 0, "D", KeyRange(0, 14), false},
        RangeCase{10, 3, 0, "000", KeyRange(1, 14), false}, RangeCase{10, 3, 0, "0001", 0, true},
        RangeCase{10, 0, 0, "", KeyRange(0, 15), false}, RangeCase{10, 0, 0, "000", KeyRange(1, 15), false},
        RangeCase{10, 10, 0, "", 0, false},
        // Type 11: a decimal unit ID up to 16777215, or 65535 with the 16-bit flag.
        RangeCase{11, 0, 0, "", KeyRange(1, 9), false}, RangeCase{11, 0, 0, "1", KeyRange(0, 9), true},
        RangeCase{11, 0, 0, "1677720", KeyRange(0, 9), true}, RangeCase{11, 0, 0, "1677721", KeyRange(0, 5), true},
        RangeCase{11, 0, 0, "1677722", 0, true}, RangeCase{11, 0, 0, "16777215", 0, true},
        RangeCase{11, 1, 1, "6552", KeyRange(0, 9), true}, RangeCase{11, 1, 1, "6553", KeyRange(0, 5), true},
        RangeCase{11, 1, 1, "6554", 0, true}, RangeCase{11, 1, 1, "7000", 0, true},
        RangeCase{11, 1, 0, "7000", KeyRange(0, 9), true}, RangeCase{11, 7, 0, "1", 0, false},
        RangeCase{12, 0, 0, "FFF", KeyRange(0, 15), false}, RangeCase{12, 0, 0, "FFFF", 0, true}));

TEST(ManualPageKeypadTest, CaptionsHighestKeysAndCodeLengthsFollowTheFormatType)
{
    // Joins the captions of all keys into one string, where an unused key adds a blank. A
    // character's position is therefore its key number: in type 8, '*' is key 14 and '#' key 15,
    // where type 10 has E and F.
    const auto captions = [](int type) {
        std::string text;
        for (const std::string& caption : PageFormatKeyCaptions(type))
            text += caption;
        return text;
    };
    EXPECT_EQ(captions(1), "0123456789AB    ");
    EXPECT_EQ(captions(8), "0123456789ABCD*#");
    EXPECT_EQ(captions(10), "0123456789ABCDEF");
    EXPECT_EQ(captions(11), "0123456789      ");
    // Types 14 and 15 are not paging formats of a slot here: the tables report 14 when no tab is
    // chosen and 15 for the Custom tab.
    EXPECT_EQ(captions(14), std::string(16, ' '));
    EXPECT_EQ(captions(15), "0123456789      ");
    // Key 11 carries the caption B, the last one of type 1 that is not blank.
    EXPECT_EQ(GetPageFormatMaxKey(1), 11);
    // Eight characters are just enough for the largest decimal unit ID, 16777215.
    EXPECT_EQ(GetPageFormatCodeLength(11), 8);
    EXPECT_EQ(GetPageFormatCodeLength(15), 9);
    EXPECT_EQ(InitialKeyMask(14), 0) << "no tab: every key disabled";
    EXPECT_EQ(InitialKeyMask(0), KeyRange(0, 8)) << "keys below the highest";
}

TEST(ManualPageKeypadTest, AFormatTypeAbove15IsLoggedAndReadsAs0)
{
    // The capture has to exist before the first lookup, or the message for type 16 would go by
    // unrecorded.
    test_util::LogCapture log;
    EXPECT_EQ(GetPageFormatMaxKey(16), 0);
    EXPECT_TRUE(log.contains("Invalid Page Format Index: 16"));
    EXPECT_EQ(GetPageFormatCodeLength(40), 0);
    EXPECT_TRUE(log.contains("Invalid Page Format Index: 40"));
    EXPECT_EQ(PageFormatKeyCaptions(16)[0], " ");

    // A slot of such a type takes no code and cannot be sent.
    PageFormatTables tables;
    tables.SetPageFormat(0, "ODD     ", 16, 0, 0, 0);
    // Type 16 reads as a code length of 0, so by length alone the empty code would already be
    // complete. Send must stay off all the same.
    const ManualPageControls controls = Decide(tables, 0, "");
    EXPECT_EQ(controls.keysEnabled, 0);
    EXPECT_FALSE(controls.send);
}

// The keys offered on the Custom tab are the next digits of those custom codes that begin with
// what has been typed. Send needs an exact match with one of them.
TEST(ManualPageControlsTest, TheCustomTabOffersTheDigitsThatLeadToACustomPage)
{
    PageFormatTables tables;
    // Naming std::pair in the first element fixes the type for the other braced ones. Index 254 is
    // the highest the table takes, so its code shows that the search reaches the end.
    for (const auto& [index, code] : {std::pair{0, "201"}, {7, "250"}, {254, "310"}})
        tables.SetCustomPage(index, code, 0);
    struct Step {
        const char* code;
        std::uint16_t keys;
        bool send;
    };
    // With 201, 250 and 310 stored, an empty code offers 2 and 3; "2" leads on to 201 or 250, so 0
    // and 5; "25" leaves 0. "250" is whole and can be sent, whereas "9" begins no code and offers
    // neither keys nor Send.
    for (const Step& step : {Step{"", Keys({2, 3}), false}, Step{"2", Keys({0, 5}), false},
                             Step{"25", Keys({0}), false}, Step{"250", 0, true}, Step{"9", 0, false}}) {
        const ManualPageControls controls = Decide(tables, kCustomPageTab, step.code);
        EXPECT_EQ(controls.keysEnabled, step.keys) << step.code;
        EXPECT_EQ(controls.send, step.send) << step.code;
    }
    // keysSet names the keys whose state the decision changes. For an unfinished code these are
    // the digits alone, unlike a format tab, which sets all sixteen.
    EXPECT_EQ(Decide(tables, kCustomPageTab, "2").keysSet, kDigitKeysMask) << "keys 10 to 15 are left alone";
    EXPECT_EQ(Decide(tables, kCustomPageTab, "250").keysSet, 0xFFFF) << "a whole code disables every key";
    // "123" and "145" both begin with "1", and their second digits 2 and 4 are the keys left.
    EXPECT_EQ(CustomKeyMask({"123", "145"}, "1"), Keys({2, 4}));
}

TEST(ManualPageControlsTest, ASendingOrReportedStateLocksTheDialogButAbort)
{
    PageFormatTables tables;
    // Type 8 can send any code of one character or more, so "12" would be sendable here and a
    // refusal can come from the state alone.
    tables.SetPageFormat(5, "SLOT 5  ", 8, 0, 0, 0);
    for (const int state : {1, 2, 3, 255}) {
        // Built from the defaults and compared as a whole, so any other control that a locked
        // state turned on would fail the test. All bits in keysSet with none in keysEnabled
        // disables every key.
        ManualPageControls locked;
        locked.abort = true;
        locked.keysSet = 0xFFFF;
        EXPECT_EQ(Decide(tables, 5, "12", state), locked) << state;
    }
    // State 4 leaves the dialog as usable as state 0, so a page that ended this way can be
    // followed by another at once.
    for (const int state : {0, 4}) {
        const ManualPageControls usable = Decide(tables, 5, "12", state);
        EXPECT_TRUE(usable.send && usable.clear && usable.back && usable.tabs) << state;
        EXPECT_FALSE(usable.abort) << state;
        EXPECT_FALSE(usable.clearStatus) << "a blank status has nothing to clear";
    }
    // The page list's state counts as well: with the dialog's own state at 0, a 255 there is
    // enough to refuse Send.
    EXPECT_FALSE(Decide(tables, 5, "12", 0, 255).send) << "the page list is sending";

    // Filled by hand because Decide fixes the status to blanks. The trailing blanks of "Paging   "
    // do not make it count as empty.
    ManualPageInputs inputs;
    inputs.tables = &tables;
    inputs.selectedTab = 5;
    inputs.statusText = "Paging   ";
    EXPECT_TRUE(DecideManualPageControls(inputs).clearStatus);
}

TEST(ManualPageControlsTest, WithoutATabNothingCanBeSentAndTheKeysStayAsLabelled)
{
    const PageFormatTables none;
    // With no tab, keysSet is 0, so whoever applies the decision must not touch the keys;
    // keysEnabled has no meaning then.
    const ManualPageControls controls = Decide(none, kNoPageTab, "");
    EXPECT_FALSE(controls.send);
    EXPECT_EQ(controls.keysSet, 0);
    EXPECT_FALSE(controls.clear);
}

TEST(PageFormatTablesTest, TabsListCustomFirstThenTheDefinedSlotsInOrder)
{
    PageFormatTables tables;
    // No Custom tab is listed until at least one custom page exists.
    EXPECT_TRUE(tables.Tabs("Custom").empty());
    // Slot 7 is defined before slot 3, so the expected order proves that tabs follow the slot
    // index and not the order of definition.
    tables.SetPageFormat(7, "SEVEN   ", 0, 0, 0, 0);
    tables.SetPageFormat(3, "ALERT 1 ", 0, 5, 0, 0);
    EXPECT_EQ(tables.Tabs("Custom"), (std::vector<PageTab>{{"ALERT 1 ", 3}, {"SEVEN   ", 7}}));
    tables.SetCustomPage(12, "201", 0);
    EXPECT_EQ(tables.Tabs("Custom").front(), (PageTab{"Custom", kCustomPageTab}));
    EXPECT_EQ(tables.KeypadType(kCustomPageTab), 15);
    EXPECT_EQ(tables.KeypadType(kNoPageTab), 14);
    EXPECT_EQ(tables.KeypadType(3), 0);

    // Index 32 is outside the table: the call reports false and leaves nothing defined.
    EXPECT_FALSE(tables.SetPageFormat(32, "OUT     ", 0, 0, 0, 0));
    EXPECT_FALSE(tables.IsPageFormatDefined(32));
    EXPECT_TRUE(tables.RemovePageFormat(3));
    // The Custom tab and slot 7 remain.
    EXPECT_EQ(tables.Tabs("Custom").size(), 2u);
}

TEST(PageFormatTablesTest, TheCustomPageCountGrowsOnlyForNewEntries)
{
    PageFormatTables tables;
    // Index 255 is refused like 300, while 254 is accepted further down, which makes 254 the last
    // entry. A refused entry must not change the count.
    EXPECT_FALSE(tables.SetCustomPage(300, "999", 0)) << "beyond the table";
    EXPECT_FALSE(tables.SetCustomPage(255, "999", 0));
    EXPECT_EQ(tables.CustomPageCount(), 0);
    tables.SetCustomPage(4, "123", 0);
    tables.SetCustomPage(4, "124", 1);
    EXPECT_EQ(tables.CustomPageCount(), 1) << "a repeated index replaces its entry";
    EXPECT_EQ(tables.GetCustomPageCode(4), "124");
    tables.SetCustomPage(254, "310", 0);
    EXPECT_EQ(tables.CustomPageCount(), 2);
    tables.RemoveCustomPage(4);
    // The second removal finds the entry already empty; counting down again would give 0 instead
    // of the 1 left for index 254.
    tables.RemoveCustomPage(4);
    EXPECT_EQ(tables.CustomPageCount(), 1) << "removing an empty entry counts nothing";
    EXPECT_EQ(tables.GetCustomPageCode(4), "");
    // An index beyond the table reads as an empty code, the same as an unused entry.
    EXPECT_EQ(tables.GetCustomPageCode(400), "");
    tables.Clear();
    EXPECT_EQ(tables.CustomPageCount(), 0);
}

// The message is 21 bytes: channel, frequency, tab, code length, sixteen code characters and a
// closing 0.
TEST(ManualPagePayloadTest, CarriesChannelFrequencyTabLengthAndTheCodePaddedTo16)
{
    // Channel 255, frequency 0, tab 5, length 2, then '1' and '2'. Fourteen blanks fill the code
    // field up to sixteen, so the length byte is what separates the code from its padding.
    std::vector<std::uint8_t> expected{0xFF, 0x00, 0x05, 0x02, 0x31, 0x32};
    expected.insert(expected.end(), 14, 0x20);
    expected.push_back(0);
    EXPECT_EQ(ManualPagePayload(255, 0, 5, "12"), expected);

    const std::vector<std::uint8_t> custom = ManualPagePayload(17, 2, kCustomPageTab, "250");
    ASSERT_EQ(custom.size(), 21u);
    EXPECT_EQ(custom[2], 255) << "the Custom tab goes as 255";
    EXPECT_EQ(custom[3], 3);
    EXPECT_EQ(std::string(custom.begin() + 4, custom.begin() + 20), "250" + std::string(13, ' '));
    // No tab is sent as 255 too, so this byte alone does not tell it from the Custom tab.
    EXPECT_EQ(ManualPagePayload(0, 0, kNoPageTab, "")[2], 255);
}

TEST(ManualPageIndicatorsTest, ReportedStatesPickTheIconAndTheButtonState)
{
    // The three arrays run in parallel and must keep the same length and order. State 255 shows no
    // icon and button state 0, like 0 and 4, although it locks the dialog's controls.
    const int states[] = {0, 1, 2, 3, 4, 255};
    const int icons[] = {0, 194, 195, 195, 0, 0};
    const int buttons[] = {0, 1, 2, 2, 0, 0};
    for (std::size_t i = 0; i < std::size(states); ++i) {
        EXPECT_EQ(PagingStatusIcon(states[i]), icons[i]) << states[i];
        EXPECT_EQ(ManualPageButtonState(states[i]), buttons[i]) << states[i];
    }
}

}  // namespace

}  // namespace manual_page_rules_test
