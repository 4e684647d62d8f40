// The lists, status texts and messages of the system settings' Tests and T3 Links pages.
#include "console/code/system_diagnostics.h"

#include "support/string_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace system_diagnostics_test {

namespace {

using Items = std::vector<DiagnosticItem>;
using Texts = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// Item and status texts are read from the program-wide string table, so it is filled before each
// test.
class SystemDiagnosticsTest : public ::testing::Test {
protected:
    SystemDiagnosticsTest() { LoadSystemDiagnosticsStrings(); }
};

TEST_F(SystemDiagnosticsTest, TestListsCarryTheAudioBoxValues)
{
    EXPECT_EQ(TonePathItems(), (Items{{"Headset Radio Audio", 0},
                                      {"Headset Telephone Audio", 1},
                                      {"Select Speaker Audio", 2},
                                      {"Unselect Speaker Audio", 3},
                                      {"Monitor 1 Audio", 4},
                                      {"Monitor 2 Audio", 5},
                                      {"Call Director Audio", 6}}));
    // The microphone values go on from 7 where the tone paths end at 6, so a value is not a row:
    // the first microphone is in row 0 but has value 7.
    EXPECT_EQ(MicrophoneItems(), (Items{{"Operator Microphone", 7},
                                        {"Supervisor Microphone", 8},
                                        {"Desktop Microphone", 9},
                                        {"Gooseneck Microphone", 10}}));
    EXPECT_EQ(LinkItems(), (Items{{"East Link", 0}, {"West Link", 1}}));
}

TEST_F(SystemDiagnosticsTest, ListTextsFollowTheStringTable)
{
    // The lists read the table when they are called, so a replaced text appears at once. The
    // second text is a format for the frame number: index 4 counts as 5, and %02i pads it to 05.
    StringTable::Program().Set(577, "Col de cygne");
    StringTable::Program().Set(499, "Trame %02i");
    EXPECT_EQ(MicrophoneItems().back(), (DiagnosticItem{"Col de cygne", 10}));
    EXPECT_EQ(FrameItemText(kEastLink, 4), "(East Link) Trame 05");
    // Loads the texts again because the table outlives this test.
    LoadSystemDiagnosticsStrings();
}

TEST_F(SystemDiagnosticsTest, FramesAreNamedAfterTheirLinkAndNumberedFromOne)
{
    // The flag sets the number of frames: true gives 16, false gives 8. Values stay zero-based
    // while the texts count from one, so Frame 16 has value 15.
    const Items west = FrameItems(kWestLink, true);
    ASSERT_EQ(west.size(), 16u);
    EXPECT_EQ(west.front(), (DiagnosticItem{"(West Link) Frame 1", 0}));
    EXPECT_EQ(west.back(), (DiagnosticItem{"(West Link) Frame 16", 15}));
    const Items east = FrameItems(kEastLink, false);
    ASSERT_EQ(east.size(), 8u);
    EXPECT_EQ(east.back(), (DiagnosticItem{"(East Link) Frame 8", 7}));
    // An index that is neither link still gives a text, with a mark in place of the link's name.
    EXPECT_EQ(FrameItemText(-1, 0), "(?] Frame 1");
    EXPECT_EQ(FrameItemText(2, 2), "(?] Frame 3");
}

TEST_F(SystemDiagnosticsTest, StatusFieldsShowTheAlarmAndDecimalCounters)
{
    const LinkStatusReading frame{true, 3, {0, 1, 2, 3, 4, 5, 6, 7, 65535}};
    // The alarm text comes first, so nine counters give ten texts.
    EXPECT_EQ(StatusFieldTexts(frame, true, kFrameCounters),
              (Texts{"CONDITION", "0", "1", "2", "3", "4", "5", "6", "7", "65535"}));

    // All fields, the alarm's included, become X when either the reading's own flag or the second
    // argument is false. Hence one X more than there are counters.
    const Texts allX(kLinkCounters + 1, "X");
    const LinkStatusReading nothing{false, 0, {}};
    EXPECT_EQ(StatusFieldTexts(nothing, true, kLinkCounters), allX);
    const LinkStatusReading link{true, 0, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}};
    EXPECT_EQ(StatusFieldTexts(link, false, kLinkCounters), allX);
    EXPECT_EQ(StatusFieldTexts(link, true, kLinkCounters)[10], "19");
    // A status short of counters shows what it has.
    const LinkStatusReading shorter{true, 1, {42}};
    EXPECT_EQ(StatusFieldTexts(shorter, true, 3), (Texts{"YELLOW", "42", "X", "X"}));
}

TEST_F(SystemDiagnosticsTest, AlarmTextsAndValidSelections)
{
    const Texts alarms = {AlarmText(0), AlarmText(1), AlarmText(2), AlarmText(3), AlarmText(4), AlarmText(5), AlarmText(-1)};
    // Codes 0 to 4 have a text, while codes outside them, such as 5 and -1, show as their number.
    EXPECT_EQ(alarms, (Texts{"RED", "YELLOW", "AIS", "CONDITION", "OPERATION", "5", "-1"}));
    // Frames are valid from 0 to 15 and links from 0 to 1, so 16 and 2 are the first values past
    // each end.
    for (const auto& [index, frameValid, linkValid] :
         {std::tuple{-1, false, false}, {0, true, true}, {1, true, true}, {2, true, false}, {15, true, false}, {16, false, false}}) {
        EXPECT_EQ(IsValidFrameIndex(index), frameValid) << index;
        EXPECT_EQ(IsValidLinkIndex(index), linkValid) << index;
    }
}

TEST_F(SystemDiagnosticsTest, MessagesCarryTheirPayloadByteByByte)
{
    // The tone number takes two bytes, low byte first: 0x0102 goes out as 2, 1. The microphone
    // number takes a single byte.
    const struct {
        Msg message;
        std::uint8_t code;
        Bytes payload;
    } cases[] = {
        {TestsPageActiveMsg(true), 194, {1}},
        {TestsPageActiveMsg(false), 194, {0}},
        {TestModeMsg(true), 18, {1}},
        {ToneTestMsg(true, 5), 195, {1, 5, 0}},
        {ToneTestMsg(false, 0x0102), 195, {0, 2, 1}},
        {MicrophoneTestMsg(true, 10), 196, {1, 10}},
        {ToneToInterfaceMsg(true), 197, {1}},
        {ToneToInterfaceMsg(false), 197, {0}},
        {LinkStatusRequestMsg(kWestLink), 65, {1}},
        {FrameStatusRequestMsg(kWestLink, 15), 30, {1, 15}},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(each.message.GetCode(), each.code);
        // The code is a std::uint8_t, which a stream would print as a character, so it is widened
        // to int.
        EXPECT_EQ(each.message.GetPayload(), each.payload) << int{each.code};
    }
}

}  // namespace

}  // namespace system_diagnostics_test
