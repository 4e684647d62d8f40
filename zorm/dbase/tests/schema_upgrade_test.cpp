// The repairs made to a database read from an older image: reserved custom labels, Vexa wiring,
// the date and time setting under an external clock and the main/standby relays.
#include "zorm/dbase/schema_upgrade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace schema_upgrade_test {

namespace {

// --- custom labels ---

DbCustomLabel Label(std::uint8_t used, const std::string& text)
{
    DbCustomLabel label;
    label.m_bUsed = used;
    label.m_strLabel = text;
    return label;
}

// Labels 47, 49, 50 and 52 sit right beside the two reserved ones, and 0 and 124 are far from
// them, so a reset that hits a wrong index shows up as a difference from the expected table.
TEST(ResetReservedCustomLabels, FreesUsedLabels48And51AndKeepsTheOthers)
{
    DbRArray<DbCustomLabel> labels;
    labels.SetNumOfObjs(MAX_NUM_CUSTOM_LABELS);
    for (const std::uint32_t n : {0U, 47U, 48U, 49U, 50U, 51U, 52U, 124U})
        labels[n] = Label(1, "Lbl" + std::to_string(n));

    // Taken before the call, so the comparison of whole tables at the end also catches a change in
    // a slot the test never filled.
    DbRArray<DbCustomLabel> expected = labels;
    expected[48] = DbCustomLabel();
    expected[51] = DbCustomLabel();

    ResetReservedCustomLabels(labels);

    EXPECT_EQ(labels[48].m_bUsed, 0);
    EXPECT_EQ(labels[51].m_bUsed, 0);
    EXPECT_EQ(labels[48], DbCustomLabel());
    EXPECT_EQ(labels[51], DbCustomLabel());
    EXPECT_EQ(labels, expected);
}

// The used flag decides, not the text: label 48 is reserved but has the flag at 0, so its text
// survives, while label 51 has it at 1 and goes back to a default label.
TEST(ResetReservedCustomLabels, LeavesAnUnusedReservedLabelAsItIs)
{
    DbRArray<DbCustomLabel> labels;
    labels.SetNumOfObjs(MAX_NUM_CUSTOM_LABELS);
    labels[48] = Label(0, "Kept");
    labels[51] = Label(1, "Freed");

    ResetReservedCustomLabels(labels);

    EXPECT_EQ(labels[48], Label(0, "Kept"));
    EXPECT_EQ(labels[51], DbCustomLabel());
}

TEST(ResetReservedCustomLabels, StaysWithinAShortTable)
{
    // 50 slots hold label 48 but not 51; 30 slots hold neither.
    for (const std::uint32_t slots : {0U, 30U, 50U}) {
        SCOPED_TRACE(slots);
        DbRArray<DbCustomLabel> labels;
        labels.SetNumOfObjs(slots);
        for (std::uint32_t n = 0; n < slots; ++n)
            labels[n] = Label(1, "L");

        ResetReservedCustomLabels(labels);

        // An assertion that stops the test, because the loop below indexes up to this count.
        ASSERT_EQ(labels.GetNumOfObjs(), slots);
        for (std::uint32_t n = 0; n < slots; ++n)
            EXPECT_EQ(labels[n].m_bUsed, n == 48 ? 0 : 1) << n;
    }
}

// --- channels ---

DbChannel Defined(int mainMethod, int standbyMode)
{
    // Both interfaces start at half duplex and the base station flag at 0, so an upgrade of either
    // one is visible. The alternate is Vexa in every channel built here; whether it is upgraded
    // then depends on the main method and the standby mode alone.
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_MainInterface.m_eSignalingMethod = mainMethod;
    channel.m_MainInterface.m_eNumOfWires = DbChnInterface::FourWireHalfDuplex;
    channel.m_eStandbyMode = standbyMode;
    channel.m_AltInterface.m_eSignalingMethod = DbChnInterface::kSignalingVexa;
    channel.m_AltInterface.m_eNumOfWires = DbChnInterface::FourWireHalfDuplex;
    channel.m_bDiffBaseStation = 0;
    return channel;
}

DbRArray<DbChannel> ChannelTable(std::uint32_t slots)
{
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(slots);
    return channels;
}

// The channel is the input; the last three fields are the values expected after the upgrade.
struct VexaCase {
    const char* name;
    DbChannel channel;
    int mainWires;
    int altWires;
    std::uint8_t diffBaseStation;
};

// A defined channel with a Vexa main interface gets full duplex there. Its alternate interface
// follows, and the base station flag becomes 1, when the standby mode is the alternate interface.
// A Vexa alternate behind a tone main stays at half duplex.
TEST(UpgradeSchema7Channels, GivesVexaInterfacesFourWireFullDuplex)
{
    constexpr int half = DbChnInterface::FourWireHalfDuplex;
    constexpr int full = DbChnInterface::FourWireFullDuplex;
    // Apart from the cleared flag this equals the "alternate interface" case, which changes all
    // three fields, so the flag is what keeps this channel as it was.
    DbChannel undefinedVexa = Defined(DbChnInterface::kSignalingVexa, DbChannel::kStandbyAltInterface);
    undefinedVexa.m_bIsDefined = false;
    const std::vector<VexaCase> cases = {
        {"Vexa, no standby", Defined(DbChnInterface::kSignalingVexa, DbChannel::kStandbyNone), full, half, 0},
        {"Vexa, alternate interface", Defined(DbChnInterface::kSignalingVexa, DbChannel::kStandbyAltInterface),
         full, full, 1},
        {"Vexa, relays", Defined(DbChnInterface::kSignalingVexa, DbChannel::kStandbyAudioRelays), full, half, 0},
        {"tone main, Vexa alternate", Defined(DbChnInterface::kSignalingTone, DbChannel::kStandbyAltInterface),
         half, half, 0},
        {"mobile", Defined(DbChnInterface::kSignalingMobile, DbChannel::kStandbyNone), half, half, 0},
        {"undefined Vexa", undefinedVexa, half, half, 0},
    };

    DbRArray<DbChannel> channels = ChannelTable(DbChannel::MAX_NUM_CHANNELS);
    // The last slot too, so the walk is seen to reach the end of the table.
    const std::uint32_t lastSlot = DbChannel::MAX_NUM_CHANNELS - 1;
    for (std::uint32_t k = 0; k < cases.size(); ++k)
        channels[k == 0 ? lastSlot : k] = cases[k].channel;

    UpgradeSchema7Channels(channels);

    for (std::uint32_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        // Must pick the slot the same way as the loop that filled the table: case 0 is in the last
        // slot, case k in slot k, and slot 0 holds no case.
        const DbChannel& channel = channels[k == 0 ? lastSlot : k];
        EXPECT_EQ(channel.m_MainInterface.m_eNumOfWires, cases[k].mainWires);
        EXPECT_EQ(channel.m_AltInterface.m_eNumOfWires, cases[k].altWires);
        EXPECT_EQ(channel.m_bDiffBaseStation, cases[k].diffBaseStation);
        // Nothing else changes.
        DbChannel expected = cases[k].channel;
        expected.m_MainInterface.m_eNumOfWires = cases[k].mainWires;
        expected.m_AltInterface.m_eNumOfWires = cases[k].altWires;
        expected.m_bDiffBaseStation = cases[k].diffBaseStation;
        EXPECT_EQ(channel, expected);
    }
}

// The channel in slot 0 would be upgraded in a table of the permitted size. With one slot too many
// it stays as it was, so the whole table is passed over, not just the slot beyond the limit.
TEST(UpgradeSchema7Channels, LeavesAnOversizedTableAlone)
{
    DbRArray<DbChannel> channels = ChannelTable(DbChannel::MAX_NUM_CHANNELS + 1);
    channels[0] = Defined(DbChnInterface::kSignalingVexa, DbChannel::kStandbyAltInterface);
    const DbRArray<DbChannel> before = channels;

    UpgradeSchema7Channels(channels);

    EXPECT_EQ(channels, before);
}

// --- clock source ---

DbRArray<DbConsole> Consoles(std::uint32_t slots)
{
    DbRArray<DbConsole> consoles;
    consoles.SetNumOfObjs(slots);
    for (std::uint32_t n = 0; n < slots; ++n) {
        // Leaves slots 1, 4, 7 and so on undefined. Every slot has the date and time flag set, so
        // a cleared one stands out.
        consoles[n].m_bIsDefined = n % 3 != 1;
        consoles[n].m_bDateTimeSetup = true;
    }
    return consoles;
}

// Clock source 2 is the one that clears the flag; 0 and 1 leave it set. Undefined consoles keep it
// even under source 2, and the 10-slot case shows that a shorter table is handled within its own
// size.
TEST(ApplyExternalClockSource, ClearsDateTimeSetupOfDefinedConsolesOnlyUnderAnExternalClock)
{
    struct Case {
        std::int32_t clockSource;
        std::uint32_t slots;
    };
    for (const Case c : {Case{2, 36}, Case{2, 10}, Case{0, 36}, Case{1, 36}}) {
        SCOPED_TRACE(testing::Message() << "clock " << c.clockSource << ", " << c.slots << " slots");
        DbSysFeature system;
        system.m_nClockSource = c.clockSource;
        DbRArray<DbConsole> consoles = Consoles(c.slots);

        ApplyExternalClockSource(system, consoles);

        ASSERT_EQ(consoles.GetNumOfObjs(), c.slots);
        for (std::uint32_t n = 0; n < c.slots; ++n) {
            const bool cleared = c.clockSource == 2 && consoles[n].m_bIsDefined;
            EXPECT_EQ(consoles[n].m_bDateTimeSetup, !cleared) << n;
        }
    }
}

// --- main/standby relays ---

DbChannel WithRelays(int standbyMode, std::uint8_t hostConsole, std::uint8_t numOfRelays,
                     std::vector<std::uint8_t> positions = {})
{
    // Positions fill the relays from the first one on; the rest keep their default, which does not
    // count as placed.
    DbChannel channel = Defined(DbChnInterface::kSignalingTone, standbyMode);
    channel.m_Relays.m_byHostCslId = hostConsole;
    channel.m_Relays.m_byNumOfRelays = numOfRelays;
    for (std::uint32_t k = 0; k < positions.size(); ++k)
        channel.m_Relays.m_aRelays[k].m_byPosition = positions[k];
    return channel;
}

// The standby mode and relay number are those expected after the check, not those the channel
// starts with.
struct RelayCase {
    const char* name;
    DbChannel channel;
    int standbyMode;
    std::uint8_t numOfRelays;
};

// None of these is reset. With audio (1) or control (3) relays and a stored number of 0, the
// positions other than 255 are counted: 0x10, 0x11 and 0x12 give 3. A number already set stays, so
// 2 remains 2 with four positions placed. Modes 0 and 2 are neither counted nor held to the
// console range, so consoles 40 and 255 pass there.
std::vector<RelayCase> SoundRelayCases()
{
    return {
        {"audio relays, console 35, counted", WithRelays(1, 35, 0, {0x10, 255, 0x11, 255, 255, 0x12}), 1, 3},
        {"control relays, console 0, all placed", WithRelays(3, 0, 0, {1, 2, 3, 4, 5, 6}), 3, 6},
        {"audio relays, none placed", WithRelays(1, 4, 0), 1, 0},
        {"number already set", WithRelays(1, 4, 2, {1, 2, 3, 4}), 1, 2},
        {"alternate interface, console none", WithRelays(2, 255, 0, {1}), 2, 0},
        {"no standby, console 40", WithRelays(0, 40, 0, {1}), 0, 0},
    };
}

// Puts the cases into a channel table, each at slot `first` + its index.
void Place(DbRArray<DbChannel>& channels, const std::vector<RelayCase>& cases, std::uint32_t first)
{
    for (std::uint32_t k = 0; k < cases.size(); ++k)
        channels[first + k] = cases[k].channel;
}

void ExpectRelays(const DbRArray<DbChannel>& channels, const std::vector<RelayCase>& cases, std::uint32_t first)
{
    for (std::uint32_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        // Starts from the input channel, so the last comparison fails if anything but the mode and
        // the relay number changed.
        DbChannel expected = cases[k].channel;
        expected.m_eStandbyMode = cases[k].standbyMode;
        expected.m_Relays.m_byNumOfRelays = cases[k].numOfRelays;
        EXPECT_EQ(channels[first + k].m_eStandbyMode, cases[k].standbyMode);
        EXPECT_EQ(channels[first + k].m_Relays.m_byNumOfRelays, cases[k].numOfRelays);
        EXPECT_EQ(channels[first + k], expected);
    }
}

// The answer reports resets, not changes: relay numbers are filled in here and it is still false.
// Consoles 0 and 35 are the two ends of the accepted range.
TEST(CheckMainStandbyRelays, CountsRelaysAndAnswersFalseWhenNothingIsReset)
{
    const std::vector<RelayCase> cases = SoundRelayCases();
    DbRArray<DbChannel> channels = ChannelTable(DbChannel::MAX_NUM_CHANNELS);
    Place(channels, cases, 0);
    // A free slot is not looked at, whatever it holds.
    channels[100] = WithRelays(1, 40, 0, {1});
    // If defined, this channel would be reset, since it has audio relays on console 40.
    channels[100].m_bIsDefined = false;

    EXPECT_FALSE(CheckMainStandbyRelays(channels));

    ExpectRelays(channels, cases, 0);
    EXPECT_EQ(channels[100].m_eStandbyMode, 1);
}

// Console 36 is the first one out of range, and 255, no console, is refused too when the mode
// needs relays. A reset changes the mode alone: the relay number stays at 2 where it was set, and
// at 0 for console 40 although two positions are placed.
TEST(CheckMainStandbyRelays, ResetsTheStandbyModeOfRelaysOnAConsoleOutOfRange)
{
    std::vector<RelayCase> cases = SoundRelayCases();
    cases.push_back({"audio relays, console 40", WithRelays(1, 40, 0, {1, 2}), 0, 0});
    cases.push_back({"control relays, console 36", WithRelays(3, 36, 2, {1, 2}), 0, 2});
    cases.push_back({"audio relays, console none", WithRelays(1, 255, 0), 0, 0});
    DbRArray<DbChannel> channels = ChannelTable(DbChannel::MAX_NUM_CHANNELS);
    // Up to the last slot of the table.
    const std::uint32_t first = DbChannel::MAX_NUM_CHANNELS - static_cast<std::uint32_t>(cases.size());
    Place(channels, cases, first);

    // One reset channel is enough for true, and the sound channels in the same table are still
    // counted. A reset leaves mode 0, for which the console is not checked, so the second pass
    // answers false.
    EXPECT_TRUE(CheckMainStandbyRelays(channels));

    ExpectRelays(channels, cases, first);
    // A second pass finds nothing left to reset.
    EXPECT_FALSE(CheckMainStandbyRelays(channels));
}

TEST(CheckMainStandbyRelays, WalksAShortTableAndLeavesAnOversizedOneAlone)
{
    DbRArray<DbChannel> few = ChannelTable(3);
    // The last of the three slots, so the walk has to reach the end of a short table.
    few[2] = WithRelays(1, 40, 0);
    EXPECT_TRUE(CheckMainStandbyRelays(few));
    EXPECT_EQ(few[2].m_eStandbyMode, 0);

    DbRArray<DbChannel> empty;
    EXPECT_FALSE(CheckMainStandbyRelays(empty));

    DbRArray<DbChannel> oversized = ChannelTable(DbChannel::MAX_NUM_CHANNELS + 1);
    // In a table of the permitted size, slot 0 would be reset and slot 1 would get a relay number
    // of 1. Both stay as they were, so an oversized table is neither repaired nor counted, and
    // false here does not mean that its relays are in order.
    oversized[0] = WithRelays(1, 40, 0);
    oversized[1] = WithRelays(1, 3, 0, {1});
    const DbRArray<DbChannel> before = oversized;
    EXPECT_FALSE(CheckMainStandbyRelays(oversized));
    EXPECT_EQ(oversized, before);
}

} // namespace

}  // namespace schema_upgrade_test
