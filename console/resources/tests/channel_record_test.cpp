// The channel record: its reset, its sites and interfaces, its receiver tables and its tab alert.
#include "console/services/misc_variables.h"
#include "resources_fixture.h"

namespace channel_record_test {

namespace {

using ChannelRecordTest = ResourcesTest;
using Interface = ChannelObjectDbase::ChannelDbaseInterfaceSpecificData;
using Cells = std::vector<std::int32_t>;

// A new interface has to be told apart from one that has reported zero, so most state starts as
// kStateNone. The exceptions are checked singly further down because they start from other values.
TEST(ChannelInterface, ANewInterfaceKnowsNothingYet)
{
    const Interface data;
    for (std::int32_t value : {data.m_frequency, data.m_privateLine, data.m_encryptionMode, data.m_repeatDisable,
                               data.m_takeover, data.m_wildcard1, data.m_wildcard2, data.m_muteR2,
                               data.m_digitalEncryptionMode, data.m_crossMode, data.m_phonePatchInhibit,
                               data.m_scanControl, data.m_autoKey, data.m_keyIndex, data.m_keySelected, data.m_callState,
                               data.m_callMode, data.m_groupCallArea, data.m_talkgroup, data.m_groupCallModifier,
                               data.m_privateCallState})
        EXPECT_EQ(value, kStateNone);
    EXPECT_EQ(data.m_interfaceType, INTERFACE_NONE);
    EXPECT_EQ(data.m_frequencyCount, 0);
    // Service state 1 is what channel control asks of a trunked digital interface, so a new one is
    // held back by its ready and link states, not by this one.
    EXPECT_EQ(data.m_radioServiceState, 1);
    EXPECT_EQ(data.m_markerToneAvailable, 1);
    EXPECT_EQ(data.m_layoutVariant, 2);
    EXPECT_EQ(data.m_interfaceReady, 0);
    EXPECT_TRUE(data.m_receiverCells.empty());
    // The first two display elements start at the position equal to their own index, 0 and 1. The
    // loop that follows therefore starts at 2, where the elements begin hidden.
    EXPECT_EQ(data.m_elementPositions[0], 0);
    EXPECT_EQ(data.m_elementPositions[1], 1);
    for (std::size_t element = 2; element < data.m_elementPositions.size(); ++element)
        EXPECT_EQ(data.m_elementPositions[element], CHAN_ELEMENT_HIDDEN) << element;
    for (auto state : data.m_digitalIndicatorStates)
        EXPECT_EQ(state, 0);

    const ChannelObjectDbase::ChannelDbaseEmergDB entry;
    EXPECT_EQ(entry.m_callType, 0);
    EXPECT_EQ(entry.m_id2, 0);
    EXPECT_EQ(entry.m_sequence, 0);
}

TEST_F(ChannelRecordTest, AResetChannelIsUndefinedWithOneEmptyInterface)
{
    ChannelObjectDbase& channel = DefineChannel(4);
    // The mode goes first: with one site per channel, a count of 3 would be ignored. The record
    // would then have one interface before Reset, and the interface checks afterwards would prove
    // nothing.
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(3);
    channel.SetCurrentSite(2);
    channel.CurrentInterface().m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    channel.m_volume = 2;
    channel.m_transmitterChannel = 7;
    channel.m_emergency = 1;
    channel.m_patchState = 5;
    channel.m_aux1State = 3;
    channel.m_markerToneState = 0;
    channel.m_displayText = "TG 4";
    channel.m_popupState = 2;
    channel.m_recentUnitIds.add("1201", "Car 12");
    channel.m_emergencyEntries.emplace_back();
    channel.AddView();

    channel.Reset();
    EXPECT_FALSE(channel.IsDefined());
    EXPECT_FALSE(channel.IsEnabled());
    EXPECT_EQ(channel.GetViewCount(), 0);
    EXPECT_EQ(channel.GetInterfaceCount(), 1u);
    EXPECT_EQ(channel.CurrentInterface().m_interfaceType, INTERFACE_NONE);
    // Site 2 was current, and its interface goes away with the reset. The current interface must
    // be pointed back at site 0, or it would refer to an object that no longer exists.
    EXPECT_EQ(&channel.CurrentInterface(), channel.GetSiteInterface(0));
    EXPECT_EQ(channel.GetSiteCount(), 1);
    EXPECT_EQ(channel.GetSiteMode(), SITE_MODE_SINGLE);
    EXPECT_EQ(channel.GetCurrentSite(), kStateNone);
    // Reset is not a zero fill. The volume returns to 8, the transmitter and marker tone channels
    // to 255, the auxiliary state to kStateNone, and the emergency and patch states to 0. A new
    // field needs its own start value chosen in the same way.
    EXPECT_EQ(channel.m_volume, 8);
    EXPECT_EQ(channel.m_transmitterChannel, 255);
    EXPECT_EQ(channel.m_accessible, 0);
    EXPECT_EQ(channel.m_emergency, 0);
    EXPECT_EQ(channel.m_patchState, 0);
    EXPECT_EQ(channel.m_aux1State, kStateNone);
    EXPECT_EQ(channel.m_markerToneState, 255);
    EXPECT_EQ(channel.m_markerToneChannel, 255);
    EXPECT_EQ(channel.m_displayText, "");
    EXPECT_EQ(channel.m_popupState, 0);
    EXPECT_EQ(channel.m_recentUnitIds.size(), 0u);
    EXPECT_TRUE(channel.m_emergencyEntries.empty());
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_CHANNEL), 0);
}

TEST_F(ChannelRecordTest, ClearingTheRunTimeStateKeepsTheConfiguration)
{
    ChannelObjectDbase& channel = DefineChannel(4);
    channel.m_recentUnitIds.add("1201", "Car 12");
    channel.m_radioDisplayActive = 1;
    channel.m_unitIdDisplayActive = 1;
    channel.m_popupState = 2;
    channel.m_volume = 3;
    channel.m_emergency = 1;
    // This is the smaller sibling of Reset: it empties the recent unit IDs and the display and
    // popup states, while the volume, the emergency and the enabled state stay as they were.
    channel.ClearRuntimeState();
    EXPECT_EQ(channel.m_recentUnitIds.size(), 0u);
    EXPECT_EQ(channel.m_radioDisplayActive, 0);
    EXPECT_EQ(channel.m_unitIdDisplayActive, 0);
    EXPECT_EQ(channel.m_popupState, 0);
    EXPECT_EQ(channel.m_volume, 3);
    EXPECT_EQ(channel.m_emergency, 1);
    EXPECT_TRUE(channel.IsEnabled());
}

TEST_F(ChannelRecordTest, SiteCountsAddAndRemoveInterfacesOnlyWithAnInterfacePerSite)
{
    ChannelObjectDbase& channel = Channel(4);
    // The address is kept to show that interface 0 stays in place while others are added and
    // removed. Code that holds a pointer to it relies on this, so the storage must not move its
    // elements.
    Interface* first = &channel.CurrentInterface();
    channel.SetSiteCount(3);
    EXPECT_EQ(channel.GetSiteCount(), 1) << "site mode 0 has one site";
    channel.SetSiteMode(SITE_MODE_MAIN_STANDBY);
    channel.SetSiteCount(2);
    EXPECT_EQ(channel.GetSiteCount(), 2);
    EXPECT_EQ(channel.GetInterfaceCount(), 1u) << "main and standby share the interface";

    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(3);
    EXPECT_EQ(channel.GetSiteCount(), 3);
    ASSERT_EQ(channel.GetInterfaceCount(), 3u);
    EXPECT_EQ(channel.GetSiteInterface(0), first);
    EXPECT_TRUE(channel.SiteInterfaceExists(2));
    // 258 is cut to its low 8 bits, which gives 2, an existing site. Site 3 is the first one past
    // the three interfaces.
    EXPECT_TRUE(channel.SiteInterfaceExists(256 + 2)) << "sites are 8 bits";
    EXPECT_FALSE(channel.SiteInterfaceExists(3));

    channel.SetCurrentSite(2);
    EXPECT_EQ(&channel.CurrentInterface(), channel.GetSiteInterface(2));
    // Site 5 has no interface, so the first one is used, but the number 5 is still kept. The
    // current site number and the current interface can thus disagree, and neither may be derived
    // from the other.
    channel.SetCurrentSite(5);
    EXPECT_EQ(&channel.CurrentInterface(), first);
    EXPECT_EQ(channel.GetCurrentSite(), 5);
    channel.SetCurrentSite(1);
    EXPECT_EQ(&channel.CurrentInterface(), channel.GetSiteInterface(1));

    channel.SetSiteCount(1);
    EXPECT_EQ(channel.GetInterfaceCount(), 1u);
    EXPECT_EQ(channel.GetSiteInterface(0), first);
    EXPECT_EQ(&channel.CurrentInterface(), first) << "the current interface went with its site";

    channel.SetSiteCount(0);
    EXPECT_EQ(channel.GetSiteCount(), 1) << "a channel keeps one interface";
    EXPECT_EQ(channel.GetInterfaceCount(), 1u);
    EXPECT_EQ(&channel.CurrentInterface(), first);

    channel.SetSiteCount(2);
    channel.SetCurrentSite(1);
    // Site 1 was current with an interface of its own. Leaving the per-site mode has to bring the
    // current interface back to the first, without waiting for the next SetCurrentSite.
    channel.SetSiteMode(SITE_MODE_MULTI_SITE);
    EXPECT_EQ(&channel.CurrentInterface(), first);
    channel.SetCurrentSite(1);
    EXPECT_EQ(&channel.CurrentInterface(), first) << "only an interface per site switches interfaces";
    EXPECT_EQ(channel.GetCurrentSite(), 1);
    channel.SetCurrentSite(kStateNotReported);
    EXPECT_EQ(channel.GetCurrentSite(), kStateNotReported);
}

TEST_F(ChannelRecordTest, ReceiverTablesGrowToAPositionAndCloseTheirGaps)
{
    ChannelObjectDbase& channel = Channel(4);
    // Writing position 10 of an empty table first fills positions 0 to 9 with -1, so the table
    // ends up with 11 entries.
    channel.SetSiteReceiverCell(0, 10, 7);
    Cells expected(10, -1);
    expected.push_back(7);
    EXPECT_EQ(channel.GetSiteReceiverCells(0), expected);
    // Three writes that must change nothing: a position past the range, a negative position, and a
    // site without an interface in the single-site mode.
    channel.SetSiteReceiverCell(0, 64, 8);
    channel.SetSiteReceiverCell(0, -1, 8);
    channel.SetSiteReceiverCell(1, 0, 8);
    EXPECT_EQ(channel.GetSiteReceiverCells(0), expected);
    EXPECT_EQ(channel.GetReceiverCount(), 11);
    EXPECT_EQ(channel.GetReceiverCell(10), 7);
    // Reading past either end gives -1, the same answer as an empty position, so callers can't
    // tell the two apart.
    EXPECT_EQ(channel.GetReceiverCell(11), -1);
    EXPECT_EQ(channel.GetReceiverCell(-1), -1);

    channel.SetSiteReceiverCell(0, 3, 2);
    // Removing erases the entry instead of blanking it. The 7 moves from position 10 to 9, and the
    // empty entry behind position 3 takes its place, which is why that position reads -1.
    channel.RemoveSiteReceiverCell(0, 3);
    EXPECT_EQ(channel.GetReceiverCell(3), -1);
    EXPECT_EQ(channel.GetReceiverCell(9), 7) << "the positions behind move down";
    channel.RemoveSiteReceiverCell(0, 40);
    EXPECT_EQ(channel.GetSiteReceiverCells(0).size(), 10u);
    EXPECT_EQ(channel.GetReceiverCount(), 10);

    // Main and standby share one interface: the standby site has no table of its own.
    channel.SetSiteMode(SITE_MODE_MAIN_STANDBY);
    channel.SetSiteCount(2);
    channel.SetSiteReceiverCell(1, 0, 9);
    EXPECT_EQ(channel.GetReceiverCell(0), -1);

    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    // The count of 2 given under main and standby added no interface, so it is given again now
    // that the mode has one for each site.
    channel.SetSiteCount(2);
    channel.SetSiteReceiverCell(1, 1, 9);
    EXPECT_EQ(channel.GetSiteReceiverCells(1), (Cells{-1, 9}));
    channel.ClearReceiverTables();
    EXPECT_TRUE(channel.GetSiteReceiverCells(0).empty());
    EXPECT_TRUE(channel.GetSiteReceiverCells(1).empty());
}

TEST_F(ChannelRecordTest, AnAccessibleChannelInEmergencyAlertsItsTab)
{
    ChannelObjectDbase& channel = DefineChannel(9);
    channel.m_emergency = 1;
    channel.m_accessible = 0;
    // The option is a static member shared by the whole process, so the test sets it itself before
    // each group of checks. Level 2 needs the option, the emergency and the access together;
    // taking away one of them gives 0.
    CMiscVariables::m_bChannelEmergOnTab = true;
    EXPECT_EQ(channel.GetTabAlertLevel({}), 0);
    channel.m_accessible = 1;
    EXPECT_EQ(channel.GetTabAlertLevel({}), 2);
    EXPECT_EQ(channel.GetTabAlertLevel({{KIND_CHANNEL, {9}}}), 2) << "the page skips what is visible, not the record";
    channel.m_emergency = 0;
    EXPECT_EQ(channel.GetTabAlertLevel({}), 0);
    channel.m_emergency = 1;
    CMiscVariables::m_bChannelEmergOnTab = false;
    EXPECT_EQ(channel.GetTabAlertLevel({}), 0);
}

}  // namespace

}  // namespace channel_record_test
