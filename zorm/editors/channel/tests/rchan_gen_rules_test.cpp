// The radio channel general editor's bookkeeping without a window: change kinds and the
// preparation request, the indirect-transmitter frequencies, the multi-select group cleaning and
// the packed unit numbers.
#include "zorm/editors/channel/rchan_gen_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

DbRArray<DbChannel> Channels()
{
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    return channels;
}

DbChannel Defined(int frequencies = 1)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_MainInterface.m_byNumOfFrequencies = static_cast<std::uint8_t>(frequencies);
    return channel;
}

TEST(RChanGenRules, ChangeKindFollowsTheMarkersAndTheCurrentInterface)
{
    struct Case {
        ChannelChangeMarkers markers;
        bool adding;
        bool deleting;
        bool main;
        int mode;
        std::uint16_t kind;
    };
    ChannelChangeMarkers interfaceAndRouting;
    interfaceAndRouting.interfaceChanged = interfaceAndRouting.routingChanged = true;
    ChannelChangeMarkers interfaceOnly;
    interfaceOnly.interfaceChanged = true;
    ChannelChangeMarkers interfacePair = interfaceOnly;
    interfacePair.pairChanged = true;
    ChannelChangeMarkers channelMarker;
    channelMarker.channelChanged = true;
    ChannelChangeMarkers levelsOnly;
    levelsOnly.levelsChanged = levelsOnly.noPageChange = true;
    ChannelChangeMarkers nothing;
    nothing.noPageChange = true;
    ChannelChangeMarkers altDeleteRequested;
    altDeleteRequested.deleteAltRequested = true;
    ChannelChangeMarkers channelAndRouting = channelMarker;
    channelAndRouting.routingChanged = true;
    const std::vector<Case> cases{
        {interfaceAndRouting, false, false, true, 0, 10},
        {interfaceOnly, false, false, false, 2, 5},
        {interfaceOnly, false, false, true, 2, 4},
        {interfacePair, false, false, true, 2, 10},
        {interfacePair, false, false, true, 0, 4},
        {channelMarker, false, false, true, 0, 11},
        {ChannelChangeMarkers{}, false, false, false, 2, 7},
        {levelsOnly, false, false, false, 2, 9},
        {nothing, false, false, true, 0, kNoChannelChange},
        {nothing, true, false, true, 0, 0},
        {nothing, true, false, false, 2, 1},
        {channelMarker, true, false, false, 2, 14},
        {channelAndRouting, true, false, false, 2, 13},
        {nothing, false, true, true, 0, 2},
        {nothing, false, true, false, 2, 3},
        {altDeleteRequested, false, true, true, 2, 12},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(ComputeChangeKind(c.markers, c.adding, c.deleting, c.main, c.mode), c.kind) << "case " << i;
    }
}

TEST(RChanGenRules, APairChangePreparesTheCentralProcessorFirst)
{
    ChannelChangeMarkers none;
    ChannelChangeMarkers pair;
    pair.pairChanged = true;
    EXPECT_EQ(PrepareRequestFlag(4, none, true, 2), 0);
    EXPECT_EQ(PrepareRequestFlag(4, none, true, 0), -1) << "no alternate, no preparation";
    EXPECT_EQ(PrepareRequestFlag(5, none, false, 2), 1);
    EXPECT_EQ(PrepareRequestFlag(3, none, false, 2), 1);
    EXPECT_EQ(PrepareRequestFlag(11, pair, true, 2), 1);
    EXPECT_EQ(PrepareRequestFlag(7, pair, false, 2), 0);
    EXPECT_EQ(PrepareRequestFlag(6, pair, false, 2), -1);
    EXPECT_EQ(PrepareRequestFlag(11, none, true, 2), -1);
    EXPECT_EQ(PrepareRequestFlag(10, pair, true, 2), -1);
}

TEST(RChanGenRules, ToBcdPacksThreeDecimalDigits)
{
    EXPECT_EQ(ToBcd(42), 0x042);
    EXPECT_EQ(ToBcd(1), 0x001);
    EXPECT_EQ(ToBcd(128), 0x128);
    EXPECT_EQ(ToBcd(999), 0x999);
}

TEST(RChanGenRules, IndirectFrequenciesTakeUsersAndExternalPagersOut)
{
    DbRArray<DbChannel> channels = Channels();
    channels.SetAt(3, Defined(4));
    DbChannel user = Defined();
    user.m_eMode = 2;
    user.m_byTxIndirectChn = 3;
    user.m_byTxIndirectFreq = 3;
    channels.SetAt(8, user);
    DbChannel pelmo = Defined(4);
    pelmo.m_AltInterface.m_eSignalingMethod = 5;
    channels.SetAt(9, pelmo);
    DbChannel pair = Defined(4);
    pair.m_eStandbyMode = 2;
    pair.m_AltInterface.m_byNumOfFrequencies = 2;
    channels.SetAt(10, pair);

    const IndirectFrequencies free = ComputeIndirectFrequencies(channels, nullptr);
    EXPECT_EQ(free.free[3], (std::array<bool, 4>{false, true, false, true}));
    EXPECT_EQ(free.free[9], (std::array<bool, 4>{})) << "a Pelmo interface is no indirect target";
    EXPECT_EQ(free.free[10], (std::array<bool, 4>{false, true, false, false})) << "the smaller count of a pair";
    EXPECT_EQ(free.free[8], (std::array<bool, 4>{}));

    DbRArray<DbConsole> consoles;
    consoles.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_ExtPager.m_bPresent = true;
    console.m_ExtPager.m_bChnSteering = true;
    console.m_ExtPager.m_bFreqSteering = true;
    console.m_ExtPager.m_byChannel = 3;
    console.m_ExtPager.m_byFrequency = 2;
    consoles.SetAt(1, console);
    console.m_ExtPager.m_bFreqSteering = false;
    console.m_ExtPager.m_byChannel = 10;
    consoles.SetAt(2, console);
    const IndirectFrequencies steered = ComputeIndirectFrequencies(channels, &consoles);
    EXPECT_EQ(steered.pagerSteering[3], 2);
    EXPECT_EQ(steered.free[3], (std::array<bool, 4>{}));
    EXPECT_EQ(steered.pagerSteering[10], 0) << "without frequency steering";
    EXPECT_TRUE(steered.free[10][1]);
}

std::array<std::uint8_t, DbRadMSel::kMaxChannels> List(std::initializer_list<std::uint8_t> members)
{
    std::array<std::uint8_t, DbRadMSel::kMaxChannels> list{};
    list.fill(DbRadMSel::kNoChannel);
    std::copy(members.begin(), members.end(), list.begin());
    return list;
}

TEST(RChanGenRules, MultiSelectGroupsLoseUndefinedAndSameRadioMembers)
{
    DbRArray<DbChannel> channels = Channels();
    channels.SetAt(4, Defined());
    DbChannel radio = Defined(2);
    radio.m_abyIndirectTxChn = {7, 255, 255};
    channels.SetAt(6, radio);
    DbChannel indirect = Defined();
    indirect.m_eMode = 2;
    indirect.m_byTxIndirectChn = 6;
    indirect.m_byTxIndirectFreq = 2;
    channels.SetAt(7, indirect);
    channels.SetAt(12, Defined());

    DbEArray<DbRadMSel> groups;
    groups.SetNumOfObjs(DbRadMSel::kNumGroups);
    const auto setGroup = [&groups](std::uint32_t g, std::initializer_list<std::uint8_t> members) {
        groups[g].m_abyChannels = List(members);
        for (std::uint8_t m : members)
            groups[g].m_abyIsMember[m] = 1;
    };
    setGroup(1, {6, 7});
    setGroup(2, {7, 6});
    setGroup(3, {4, 9});
    setGroup(4, {9});
    setGroup(5, {12});

    EXPECT_TRUE(CleanMultiSelectGroups(groups, channels));
    EXPECT_EQ(groups[1].m_abyChannels, List({7}));
    EXPECT_EQ(groups[1].m_abyIsMember[6], 0);
    EXPECT_EQ(groups[2].m_abyChannels, List({6})) << "the indirect channel goes when its radio follows";
    EXPECT_EQ(groups[3].m_abyChannels, List({4}));
    EXPECT_EQ(groups[3].m_abyIsMember[9], 0);
    EXPECT_TRUE(groups[3].m_bIsDefined);
    EXPECT_FALSE(groups[4].m_bIsDefined) << "left empty";
    EXPECT_EQ(groups[5].m_abyChannels, List({12}));

    EXPECT_FALSE(CleanMultiSelectGroups(groups, channels)) << "nothing more to clean";
}

TEST(RChanGenRules, DefaultNamesFillTheFirstGap)
{
    EXPECT_EQ(MakeDefaultChannelName({"RChn1", "RChn3"}, "RChn"), "RChn2");
    EXPECT_EQ(MakeDefaultChannelName({"RChn1", "RChn2", "Fire"}, "RChn"), "RChn3");
    EXPECT_EQ(MakeDefaultChannelName({}, "RChn"), "RChn1");
}

}  // namespace
