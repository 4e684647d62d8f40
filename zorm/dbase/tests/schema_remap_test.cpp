// Putting an older image's lists back into their numbered slots: plans and the channels' plan
// references, consoles and labels, the refusals of lists that cannot be put back, and the mixed-
// mode channels' indirect transmitters.
#include "dbase_fixture.h"
#include "test_records.h"

#include "zorm/dbase/schema_remap.h"

#include <gtest/gtest.h>

namespace schema_remap_test {

namespace {

TEST(SchemaRemap, PlansGoToTheirNumbersAndChannelsFollowThem)
{
    ConversionState maps;
    DbRArray<DbTonePlan> tonePlans;
    tonePlans.SetNumOfObjs(2);
    DbTonePlan nine;
    nine.m_byNumOfTxRxFreqs = 3;
    tonePlans.SetAt(0, DefinedCopy(DbTonePlan()));
    tonePlans.SetAt(1, DefinedCopy(nine));
    maps.SetTonePlanNumber(0, 0);
    maps.SetTonePlanNumber(9, 1);
    DbRArray<DbDCPlan> dcPlans;
    dcPlans.SetNumOfObjs(1);
    dcPlans.SetAt(0, DefinedCopy(DbDCPlan()));
    maps.SetDCPlanNumber(4, 0);
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(2);
    DbChannel channel = DefinedChannel(2);
    channel.m_MainInterface.m_byTonePlan = 1;  // list positions
    channel.m_MainInterface.m_byDCPlan = 0;
    channel.m_AltInterface.m_byTonePlan = 7;   // a position no plan had
    channels.SetAt(1, channel);

    SupportPrevDb converter(maps);
    EXPECT_EQ(UpgradeSignallingPlans(dcPlans, channels, converter, tonePlans, maps), 0);
    ASSERT_EQ(tonePlans.GetNumOfObjs(), 32u);
    EXPECT_EQ(tonePlans.GetNumDefined(), 2u);
    EXPECT_EQ(tonePlans[9].m_byNumOfTxRxFreqs, 3);
    EXPECT_TRUE(dcPlans[4].m_bIsDefined);
    EXPECT_EQ(channels[1].m_MainInterface.m_byTonePlan, 9);
    EXPECT_EQ(channels[1].m_MainInterface.m_byDCPlan, 4);
    EXPECT_EQ(channels[1].m_AltInterface.m_byTonePlan, 255);
}

TEST(SchemaRemap, ListsThatCannotBePutBackAreRefusedAsRead)
{
    struct Case {
        const char* what;
        std::vector<int> numbers;  // the number noted for each listed console
    };
    const Case cases[] = {
        {"a number out of range", {7, 40}},
        {"a number twice", {7, 7}},
        {"no number noted", {7, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConversionState maps;
        DbRArray<DbConsole> consoles;
        consoles.SetNumOfObjs(static_cast<std::uint32_t>(c.numbers.size()));
        for (std::uint32_t position = 0; position < c.numbers.size(); ++position) {
            consoles.SetAt(position, DefinedCopy(DbConsole()));
            if (c.numbers[position] >= 0)
                maps.SetConsoleNumber(c.numbers[position], static_cast<int>(position));
        }
        const DbRArray<DbConsole> asRead = consoles;
        EXPECT_EQ(TypeThrown([&] { RemapConsoles(consoles, maps); }), DbaseException::INVALID_DBASE_SIZE);
        EXPECT_EQ(consoles, asRead);
    }
    // More labels than slots.
    ConversionState maps;
    DbRArray<DbCustomLabel> labels;
    labels.SetNumOfObjs(126);
    EXPECT_EQ(TypeThrown([&] { RemapCustomLabels(labels, maps); }), DbaseException::INVALID_DBASE_SIZE);
    EXPECT_EQ(labels.GetNumOfObjs(), 126u);
}

TEST(SchemaRemap, MixedModeChannelsBecomeTheIndirectTransmitters)
{
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(4);
    channels.SetAt(0, DefinedChannel(0));
    DbChannel mixed = DefinedChannel(0);
    mixed.m_eMode = DbChannel::kModeMixed;
    mixed.m_byTxIndirectChn = 0;
    mixed.m_byTxIndirectFreq = 3;
    channels.SetAt(2, mixed);
    EXPECT_EQ(LinkStandbyChannels(channels), 0);
    EXPECT_EQ(channels[0].m_abyIndirectTxChn[1], 2);

    // One whose transmitter is not defined: the answer says so, the others are still linked.
    mixed.m_byTxIndirectChn = 1;
    channels.SetAt(3, mixed);
    channels[0].m_abyIndirectTxChn.fill(DbChannel::kNoChannel);
    EXPECT_EQ(LinkStandbyChannels(channels), 2);
    EXPECT_EQ(channels[0].m_abyIndirectTxChn[1], 2);
}

}  // namespace

}  // namespace schema_remap_test
