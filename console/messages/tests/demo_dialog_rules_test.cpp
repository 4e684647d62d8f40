// The presenter's dialog's decisions: the call kinds and unit-ID edit a channel allows, the
// unit-ID check before a call, the drop-down lists and the telephone list's choice.
#include "messages_fixture.h"

#include "console/messages/demo_dialog_rules.h"
#include "console/messages/demo_simulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demo_dialog_rules_test {

namespace {

namespace demo = QVSDemoZURSimulator;

using Interface = ChannelObjectDbase::Interface;

// Anything a caller leaves out stays 0, so a tone or mobile case needs to name only what its rule
// reads. The talkgroup count is narrowed to one byte, so a case must keep it within 0 to 255.
Interface MakeInterface(int type, int radioModel = 0, int unitIdFormat = 0, int talkgroups = 0)
{
    Interface data;
    data.m_interfaceType = type;
    data.m_radioModel = radioModel;
    data.m_unitIdFormat = unitIdFormat;
    data.m_talkgroupCount = static_cast<std::uint8_t>(talkgroups);
    return data;
}

// Both letter cases are listed because the tables compare the allowed characters as one exact
// string, so the order counts as well.
const std::string kHex = "0123456789abcdefABCDEF";

TEST(DemoDialogRules, TheInterfaceDecidesTheKindsAndTheIdEdit)
{
    // The expected selection is filled in by position, so a field added to or moved in
    // ChannelSelection shifts the values of every row.
    struct Case {
        const char* name;
        Interface data;
        demo::ChannelSelection expected;
    };
    // Neighbouring rows differ in one input to show what it decides. For a trunked interface,
    // going from talkgroups to none clears only the first flag. Going from format 7 to format 6
    // clears the fifth flag, adds the asterisk to the allowed characters and changes the default
    // ID from "1" to "1*1*1". A mobile interface depends on its radio model: 0 and 4 give the full
    // entry, 2 gives nothing.
    const Case cases[] = {
        {"mobile, model 0", MakeInterface(INTERFACE_MOBILE, 0), {true, true, false, false, false, true, kHex, "0001"}},
        {"mobile, model 4", MakeInterface(INTERFACE_MOBILE, 4), {true, true, false, false, false, true, kHex, "0001"}},
        {"mobile, model 2", MakeInterface(INTERFACE_MOBILE, 2), {false, false, false, false, false, false, "", ""}},
        {"trunked, format 7, no talkgroups", MakeInterface(INTERFACE_TRUNKED_DIGITAL, 0, 7, 0),
         {false, true, true, false, true, true, "0123456789", "1"}},
        {"trunked, format 7, talkgroups", MakeInterface(INTERFACE_TRUNKED_DIGITAL, 0, 7, 3),
         {true, true, true, false, true, true, "0123456789", "1"}},
        {"trunked, format 6, talkgroups", MakeInterface(INTERFACE_TRUNKED_DIGITAL, 0, 6, 2),
         {true, true, true, false, false, true, "0123456789*", "1*1*1"}},
        {"trunked, format 6, no talkgroups", MakeInterface(INTERFACE_TRUNKED_DIGITAL, 0, 6, 0),
         {false, true, true, false, false, true, "0123456789*", "1*1*1"}},
        {"tone", MakeInterface(INTERFACE_TONE), {true, true, true, true, true, true, kHex, "0001"}},
        {"conventional digital", MakeInterface(INTERFACE_CONVENTIONAL_DIGITAL, 2),
         {true, true, true, true, true, true, kHex, "0001"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(demo::SelectionForInterface(c.data), c.expected) << c.name;
}

class DemoDialogRulesTest : public MessagesTest {
protected:
    // Marking the record as defined is what gives the channel a selection, so a test must check
    // the undefined case before it calls this for the same index.
    static ChannelObjectDbase& DefinedChannel(int index)
    {
        ChannelObjectDbase& channel = Channel(index);
        channel.SetDefined(true);
        return channel;
    }
};

TEST_F(DemoDialogRulesTest, AChannelWithoutItsRecordHasNoSelectionAndKeepsItsId)
{
    // Channel 5 is not defined yet. Its six-character text comes back untouched here, although the
    // same text is replaced once the record exists.
    EXPECT_EQ(demo::ChannelSelectionFor(5), std::nullopt);
    EXPECT_EQ(demo::CheckedIdText(5, "123456"), "123456");

    ChannelObjectDbase& channel = DefinedChannel(5);
    channel.SetSiteInterfaceType(0, INTERFACE_MOBILE);
    // Model 3 leaves the ID edit disabled, yet the six characters are still replaced by "0001".
    // The length check therefore does not depend on whether the edit is enabled.
    channel.SetSiteRadioModel(0, 3);
    const std::optional<demo::ChannelSelection> selection = demo::ChannelSelectionFor(5);
    ASSERT_TRUE(selection.has_value());
    EXPECT_FALSE(selection->idEnabled);
    EXPECT_EQ(demo::CheckedIdText(5, "123456"), "0001");
}

TEST_F(DemoDialogRulesTest, ConventionalIdsOfFiveOrMoreCharactersBecomeTheDefault)
{
    // The limit lies between four and five: "1234" stays and "12345" is replaced. Empty text is
    // not filled in with the default. The last case holds four two-byte UTF-8 letters, eight bytes
    // in all, and stays, so the length is counted in characters and not in bytes.
    const struct {
        Interface data;
        const char* text;
        const char* expected;
    } cases[] = {
        {MakeInterface(INTERFACE_TONE), "1234", "1234"},
        {MakeInterface(INTERFACE_TONE), "12345", "0001"},
        {MakeInterface(INTERFACE_TONE), "", ""},
        {MakeInterface(INTERFACE_MOBILE, 0), "abcdef", "0001"},
        {MakeInterface(INTERFACE_CONVENTIONAL_DIGITAL), "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(demo::CheckedIdText(c.data, c.text), c.expected) << c.text;
    // The caller-ID service judges trunked IDs only.
    EXPECT_EQ(services.log.Calls(), Calls{});
}

TEST_F(DemoDialogRulesTest, TrunkedIdsTheCallerIdServiceRefusesBecomeTheFormatsDefault)
{
    // A nonzero answer is a refusal and 0, set further down, is acceptance. The rules only pass
    // the text on, so the fake's answer alone decides the outcome.
    services.callerId.validatePrivateIdTextAnswer = 11;
    EXPECT_EQ(demo::CheckedIdText(MakeInterface(INTERFACE_TRUNKED_DIGITAL, 0, 7), "12*3"), "1");
    EXPECT_EQ(demo::CheckedIdText(MakeInterface(INTERFACE_TRUNKED_DIGITAL, 0, 6), "99"), "1*1*1");
    // The service gets the interface's own format together with the unchanged text, once for each
    // check.
    EXPECT_EQ(services.log.Take(), (Calls{"ValidatePrivateIdText(7, \"12*3\")", "ValidatePrivateIdText(6, \"99\")"}));

    // A valid ID stays, however long.
    services.callerId.validatePrivateIdTextAnswer = 0;
    EXPECT_EQ(demo::CheckedIdText(MakeInterface(INTERFACE_TRUNKED_DIGITAL, 0, 6), "123*45*6789"), "123*45*6789");
}

TEST_F(DemoDialogRulesTest, ListsHoldTheSimulatedObjectsWhoseRecordsExist)
{
    // Each kind of object has more entries here than records defined below, so an entry in a list
    // proves that both the setup and the record were consulted. Channel 4, for example, is set up
    // but gets no record and must be missing.
    demo::SimulatorSetup setup;
    setup.channels = {{.index = 2, .name = "Police"}, {.index = 4, .name = "Fire"}, {.index = 7, .name = "SWAT"}};
    setup.lines = {{.index = 0}, {.index = 1}, {.index = 5}};
    setup.intercoms = {{.index = 0}, {.index = 3}};
    setup.ioPoints = {{10, "Gate"}, {11, "Door"}, {12, "Lamp"}};
    for (int channel : {2, 7})
        DefinedChannel(channel);
    for (int line : {0, 5})
        Record(KIND_TELEPHONE, line).SetDefined(true);
    Intercom(3).SetDefined(true);
    // General I/O records are found by a point's position in the setup, not by its number.
    // Positions 0 and 2 are the points numbered 10 and 12.
    for (int position : {0, 2})
        Record(KIND_GENERAL_IO, position).SetDefined(true);
    const demo::Simulator simulator(setup);

    using Items = std::vector<demo::DemoListItem>;
    EXPECT_EQ(demo::PhoneItems(simulator), (Items{{"LINE1", 0}, {"LINE6", 5}, {"ICOM4", 3}}));
    EXPECT_EQ(demo::ChannelItems(simulator), (Items{{"Police", 2}, {"SWAT", 7}}));
    EXPECT_EQ(demo::IoPointItems(simulator), (Items{{"Gate", 0}, {"Lamp", 2}}));

    // The alarm list takes no simulator and is always the full 32 entries, although this setup has
    // no alarms.
    const Items alarms = demo::AlarmItems();
    // A wrong size must end the test here, because the loop below indexes 32 entries without a
    // check.
    ASSERT_EQ(alarms.size(), 32u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(alarms[static_cast<std::size_t>(i)], (demo::DemoListItem{"ALARM" + std::to_string(i + 1), i}));
}

TEST(DemoDialogRules, TheTelephoneEntryNamesAnIntercomPositionOrALine)
{
    EXPECT_EQ(demo::PhoneTargetOf("ICOM12"), demo::PhoneTarget::intercom);
    EXPECT_EQ(demo::PhoneTargetOf("LINE1"), demo::PhoneTarget::line);
    // The prefix must stand at the very start, be complete and be in capitals: "ICO" is too short,
    // " LINE1" starts with a blank and "icom1" has the wrong case.
    for (const char* other : {"", "ICO", "icom1", "Line2", " LINE1", "ALARM1"})
        EXPECT_EQ(demo::PhoneTargetOf(other), demo::PhoneTarget::none) << other;
}

}  // namespace

}  // namespace demo_dialog_rules_test
