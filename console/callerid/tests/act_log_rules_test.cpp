// The activity log window's decisions: tabs and columns of the settings, the sort that a hidden
// column gives way to, the header clicks, the rows' colours, the emergency buttons and message.
#include "console/callerid/act_log_rules.h"

#include <gtest/gtest.h>

namespace act_log_rules_test {

namespace {

using namespace act_log;

// In the tab bits, 0x80, 0x40, 0x20 and 0x10 each add a list, in the order all calls, emergency,
// select, unselect. The low four bits show columns 0 to 3 from the top bit down, and 0x100 and
// 0x200 show two more.
TEST(ActLogRulesTest, TheSettingsChooseTabsColumnsWidthsAndOrder)
{
    // 0xCF is 1100 1111, so the first two lists get tabs. 0x0F has an empty upper half and gives
    // no tab at all.
    EXPECT_EQ(TabLists(0xCF), (std::vector<int>{kAllCalls, kEmergency}));
    EXPECT_EQ(TabLists(0x1B), (std::vector<int>{kUnselect}));
    EXPECT_EQ(TabLists(0xA5), (std::vector<int>{kAllCalls, kSelect}));
    EXPECT_TRUE(TabLists(0x0F).empty());

    const std::array<std::uint16_t, kTitledColumns> widths{58, 60, 46, 60, 70, 80};
    // Without bits 8 and 9 the widths 70 and 80 are left out and those columns become 0. The
    // columns after the sixth have no width in the settings and stay 0.
    EXPECT_EQ(ColumnWidths(0xCF, widths), (std::array<int, kColumnCount>{58, 60, 46, 60, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ColumnWidths(0x3FF, widths), (std::array<int, kColumnCount>{58, 60, 46, 60, 70, 80, 0, 0, 0, 0, 0, 0, 0, 0}));
    // 0x1B ends in 1011, so column 1 is hidden. Shown columns come first in rising order, then the
    // hidden ones in falling order, which puts column 1 last.
    EXPECT_EQ(ColumnOrder(0x1B), (std::array<int, kColumnCount>{0, 2, 3, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 1}));
    EXPECT_EQ(ColumnOrder(0xCF), (std::array<int, kColumnCount>{0, 1, 2, 3, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4}));
}

TEST(ActLogRulesTest, AHiddenSortColumnGivesWayAndClicksTurnTheDirection)
{
    EXPECT_EQ(VisibleSort(0xCF, kDefaultSort), kDefaultSort);
    EXPECT_EQ(VisibleSort(0x86, kDefaultSort), (Sort{kCallerIdColumn, true})) << "Time On and Channel hidden";
    // Here the ascending sort asked for is dropped together with its column: the replacement
    // starts out descending.
    EXPECT_EQ(VisibleSort(0x80 | 0x100, Sort{kTypeColumn, false}), (Sort{kTimeOffColumn, true}));
    EXPECT_EQ(VisibleSort(0xCF, Sort{kTypeColumn, false}), (Sort{kTypeColumn, false}));

    // A click on another column starts descending, and a click on the column already sorted by
    // turns the direction.
    const Sort type = ClickedSort(kDefaultSort, kTypeColumn);
    EXPECT_EQ(type, (Sort{kTypeColumn, true}));
    EXPECT_EQ(ClickedSort(type, kTypeColumn), (Sort{kTypeColumn, false}));
    EXPECT_EQ(ClickedSort(kDefaultSort, kTimeOnColumn), (Sort{kTimeOnColumn, false})) << "oldest first";

    // The displayed times carry no date and may be in 12-hour form, so their text does not sort by
    // time. The key columns do, with year first and each part zero-padded, as in 20270304230059.
    EXPECT_EQ(SortKeyColumn(kTimeOnColumn), kTimeOnKeyColumn);
    EXPECT_EQ(SortKeyColumn(kTimeOffColumn), kTimeOffKeyColumn);
    EXPECT_EQ(SortKeyColumn(kCallerIdColumn), kCallerIdColumn);
    EXPECT_EQ(TimeKey(ActivityLogTime{2027, 3, 4, 23, 0, 59}), "20270304230059");
}

TEST(ActLogRulesTest, RowsTakeTheColoursOfTheirCallType)
{
    struct Case {
        int callType;
        bool selected;
        RowColors colors;
    };
    // Colours are text first, then background. Type 12 keeps its red background when selected and
    // changes just its text, while types 4 and 14 take the blue background.
    for (const Case& c : {Case{38, false, {0x000000, 0xFF0000}}, Case{5, false, {0x000000, 0xFF0000}},
                          Case{12, true, {0x0080FF, 0xFF0000}}, Case{11, false, {0xFF0000, 0xFFFFFF}},
                          Case{4, true, {0xFF0000, 0x0080FF}}, Case{1, false, {0x000000, 0xFFFFFF}},
                          Case{14, true, {0xFFFFFF, 0x0080FF}}})
        EXPECT_EQ(ColorsOf(c.callType, c.selected), c.colors) << c.callType << (c.selected ? " selected" : "");
}

TEST(ActLogRulesTest, TheEmergencyButtonsAndTheirMessage)
{
    // The sweep also catches a button that lights up for a type it should not.
    for (int callType = 0; callType <= 41; ++callType) {
        EXPECT_EQ(IsAcoEnabled(callType), callType == 5 || callType == 12 || callType == 38) << callType;
        EXPECT_EQ(IsClrEnabled(callType), callType == 4 || callType == 11) << callType;
    }
    // The bytes are the channel, the emergency number with its high byte first, and 1 for clear or
    // 0 for acknowledge: 17 and 0x0A0B give 11 0A 0B 00.
    EXPECT_EQ(EmergencyPayload(17, 0x0A0B, false), (std::vector<std::uint8_t>{0x11, 0x0A, 0x0B, 0x00}));
    EXPECT_EQ(EmergencyPayload(5, 0x0102, true), (std::vector<std::uint8_t>{5, 1, 2, 1}));
}

TEST(ActLogRulesTest, TheChannelIconFollowsTheTransmitState)
{
    // -1 is an answer of its own and must not be confused with nullopt, which leaves the present
    // icon alone.
    EXPECT_EQ(ChannelIconSlot(0), -1);
    EXPECT_EQ(ChannelIconSlot(3), -1);
    EXPECT_EQ(ChannelIconSlot(1), 289);
    EXPECT_EQ(ChannelIconSlot(6), 289);
    EXPECT_EQ(ChannelIconSlot(4), 285);
    EXPECT_EQ(ChannelIconSlot(5), 321);
    EXPECT_EQ(ChannelIconSlot(11), 326);
    EXPECT_EQ(ChannelIconSlot(12), std::nullopt) << "unchanged";
}

}  // namespace

}  // namespace act_log_rules_test
