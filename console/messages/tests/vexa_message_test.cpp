// The trunked radio's status message: the interface configuration, the trunking values with
// their refreshes, private call IDs, status texts, and what is ignored.
#include "console/messages/channel_messages.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"
#include "support/string_table.h"

namespace vexa_message_test {

namespace {

using Texts = std::vector<std::string>;

// Feeds the handler of message 89 through Receive, then checks the stored channel state, the
// ordered log of service calls and the frames sent on the link.
class VexaMessageTest : public MessagesTest {
protected:
    // Builds the layout that Process reads: a zero byte, sub-type, channel, site and result, with
    // the sub-type's own data from byte 5 on.
    static void Vexa(int subType, int channel, int site, const Bytes& data, int result = 0)
    {
        Bytes payload{0, static_cast<std::uint8_t>(subType), static_cast<std::uint8_t>(channel),
                      static_cast<std::uint8_t>(site), static_cast<std::uint8_t>(result)};
        payload.insert(payload.end(), data.begin(), data.end());
        Receive(89, payload);
    }
    // A configured trunked channel whose site 0 is in use and controllable, with the
    // configuration file loaded.
    ChannelObjectDbase& InUse(int index)
    {
        // Refresh drops every update unless the phase is 3, so this has to be set for a test to
        // see any refresh.
        CMiscVariables::m_iConfigPhase = 3;
        // One site, flags 0x01 for enabled, three talkgroups, and a non-zero format byte that
        // gives unit-ID format 6. In single-site mode SiteInUse answers 0.
        Vexa(8, index, 0, {0x01, 0x01, 0x03, 0x01});
        ChannelObjectDbase& channel = Channel(index);
        // Written after the configuration message, because that message resets the site's status.
        // Unforced refreshes need a controllable site.
        channel.m_accessible = 1;
        channel.CurrentInterface().m_interfaceReady = 1;
        channel.CurrentInterface().m_radioLinkState = 1;
        // Drops what the setup itself logged and sent, so a test sees just its own calls.
        services.log.Clear();
        link.Take();
        return channel;
    }
};

TEST_F(VexaMessageTest, TheInterfaceConfigurationMakesATrunkedChannel)
{
    CMiscVariables::m_iConfigPhase = 3;
    // Two sites, enabled, five talkgroups, format 6. More than one site gives per-site mode with
    // the current site not reported, so site 0 does not count as in use.
    Vexa(8, 11, 0, {0x02, 0x01, 0x05, 0x01});
    const ChannelObjectDbase& channel = Channel(11);
    EXPECT_TRUE(channel.IsDefined());
    EXPECT_TRUE(channel.IsEnabled());
    EXPECT_EQ(channel.GetSiteMode(), SITE_MODE_INTERFACE_PER_SITE);
    EXPECT_EQ(channel.GetSiteCount(), 2);
    EXPECT_EQ(channel.m_siteNames, (Texts{"Main Site", "Alternate site"}));
    EXPECT_EQ(channel.GetCurrentSite(), kStateNotReported);
    // Held across the second configuration below. That one keeps the site count at 2, so
    // SetSiteCount does not run again while the reference is in use.
    const auto& data = *channel.GetSiteInterface(0);
    EXPECT_EQ(data.m_interfaceType, INTERFACE_TRUNKED_DIGITAL);
    EXPECT_EQ(data.m_unitIdFormat, 6);
    EXPECT_EQ(data.m_privateCallState, kStateNone);
    EXPECT_EQ(data.m_callMode, kStateNotReported);
    EXPECT_EQ(data.m_callState, kStateNotReported);
    EXPECT_EQ(channel.GetSiteTalkgroupAliases(0),
              (Texts{"Talkgroup 1", "Talkgroup 2", "Talkgroup 3", "Talkgroup 4", "Talkgroup 5"}));
    EXPECT_EQ(data.m_talkgroup, kStateNotReported);
    EXPECT_EQ(data.m_groupCallArea, kStateNotReported);
    EXPECT_EQ(data.m_groupCallModifier, kStateNotReported);
    EXPECT_EQ(data.m_markerToneAvailable, 1);
    EXPECT_EQ(channel.m_aux1State, kStateNone);
    EXPECT_TRUE(Refreshes().empty()) << "no site is in use yet";

    // The same again leaves the sites alone.
    Channel(11).m_siteNames[1] = "Hill";
    // Flags 0x1B are bits 0, 1, 3 and 4: enabled, aux1 present with its kind bit 2 clear, aux2
    // present with its kind bit 4 set. The last byte 0 selects format 7.
    Vexa(8, 11, 0, {0x02, 0x1B, 0x05, 0x00});
    EXPECT_EQ(channel.m_siteNames[1], "Hill");
    EXPECT_EQ(data.m_unitIdFormat, 7);
    EXPECT_EQ(data.m_privateCallState, kStateNotReported);
    EXPECT_EQ(channel.m_aux1State, kStateNotReported);
    EXPECT_EQ(channel.m_aux1Kind, 0);
    EXPECT_EQ(channel.m_aux2State, kStateNotReported);
    EXPECT_EQ(channel.m_aux2Kind, 1);
}

TEST_F(VexaMessageTest, AConfigurationWithoutTalkgroupsEndsAGroupCall)
{
    ChannelObjectDbase& channel = InUse(12);
    // Mode 1 is the group call. The next configuration takes the talkgroups from three to none,
    // which makes the handler ask for mode 2.
    channel.SetSiteCallMode(0, 1);
    Vexa(8, 12, 0, {0x01, 0x01, 0x00, 0x01});
    EXPECT_EQ(link.Take(), (Frames{Frame(75, {0, 2, 12, 0, 0, 2})}));
    EXPECT_EQ(channel.GetSiteTalkgroup(0), kStateNone);
    EXPECT_EQ(channel.GetSiteMarkerTone(0), 0);
    EXPECT_EQ(Refreshes(), (Calls{Refresh(12, 59), Refresh(12, 63), Refresh(12, 58)}))
        << "the site's status, its unit-ID format included, starts afresh";
    Vexa(8, 12, 0, {0x01, 0x01, 0x00, 0x01});
    EXPECT_TRUE(link.Take().empty()) << "no group call any more";
}

TEST_F(VexaMessageTest, TrunkingValuesRefreshTheSiteInUse)
{
    ChannelObjectDbase& channel = InUse(12);
    struct Case {
        int subType;
        Bytes data;
        Calls refreshes;
    };
    // Every case runs on the same channel and the values add up, so the checks after the loop see
    // the state left by all of them. Sub-type 6 stores its value without a refresh.
    const Case cases[] = {
        {0, {2, 1}, {Refresh(12, 61), Refresh(12, 58)}},
        {1, {2}, {Refresh(12, 51)}},
        {2, {1}, {Refresh(12, 52)}},
        {3, {0}, {Refresh(12, 52), Refresh(12, 58)}},
        {4, {0}, {Refresh(12, 53)}},
        {6, {4}, {}},
        {9, {1}, {Refresh(12, 63)}},
        {11, {1}, {Refresh(12, 63)}},
    };
    for (const auto& c : cases) {
        Vexa(c.subType, 12, 0, c.data);
        EXPECT_EQ(Refreshes(), c.refreshes) << c.subType;
    }
    EXPECT_EQ(channel.GetTalkgroup(), 2);
    EXPECT_EQ(channel.GetTalkgroupFlag(), 1);
    EXPECT_EQ(channel.GetDisplayText(), "Talkgroup 2");
    EXPECT_EQ(channel.GetGroupCallArea(), 2);
    EXPECT_EQ(channel.GetSiteCallMode(0), 1);
    EXPECT_EQ(channel.GetSiteCallState(0), 0);
    EXPECT_EQ(channel.GetGroupCallModifier(), 0);
    EXPECT_EQ(channel.GetSitePrivateCallState(0), kStateNone) << "format 6 has no private call value";

    // Another site, a disabled channel or an unloaded configuration: stored, not shown.
    channel.SetCurrentSite(1);
    // SiteInUse disregards the current site in single-site mode, so the channel must be in
    // per-site mode before site 1 can be the one in use.
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    channel.SetCurrentSite(1);
    // Addressed to site 0 while site 1 is in use: the value is stored, and the log checked below
    // holds no refresh 51.
    Vexa(1, 12, 0, {1});
    EXPECT_EQ(channel.GetSiteGroupCallArea(0), 1);
    Vexa(9, 12, 0, {1});
    EXPECT_EQ(Refreshes(), (Calls{Refresh(12, 63)})) << "the radio link refreshes any site";
    channel.SetCurrentSite(0);
    CMiscVariables::m_iConfigPhase = 2;
    // Sub-type 11 forces its refresh past the site check, which leaves the phase and enabled
    // checks of Refresh to stop it. Here the phase stops it.
    Vexa(11, 12, 0, {1});
    // Disabled before the phase goes back to 3, so the next message is held back by the disabled
    // channel alone.
    channel.SetEnabled(false);
    CMiscVariables::m_iConfigPhase = 3;
    Vexa(11, 12, 0, {1});
    EXPECT_TRUE(Refreshes().empty());
}

TEST_F(VexaMessageTest, PrivateCallIdsTakeTheirFormat)
{
    ChannelObjectDbase& channel = InUse(12);
    // Starts from format 7, so that the first message changes the format and causes refresh 59.
    channel.SetSiteUnitIdFormat(0, 7);
    services.callerId.privateIdStructToTextAnswer = 1;
    services.callerId.privateIdStructToTextText = "0042-17";
    Bytes data(13, 0);
    // Any non-zero flag means format 6. The value 3 here and the 1 further down give the same
    // format.
    data[0] = 3;
    data[1] = 0x42;
    Vexa(5, 12, 0, data);
    EXPECT_EQ(channel.GetSiteUnitIdFormat(0), 6);
    EXPECT_EQ(channel.GetSitePrivateCallState(0), kStateNone);
    EXPECT_EQ(channel.GetPrivateCallId(), "0042-17");
    // The format is stored and refreshed before the ID is converted, because the conversion takes
    // the format. The ID byte 0x42 is logged as 66.
    EXPECT_EQ(services.log.Take(),
              (Calls{Refresh(12, 59), "PrivateIdStructToText(6, [66 0 0 0 0 0 0 0 0 0 0 0])", Refresh(12, 60),
                     Refresh(12, 58)}));
    data[0] = 1;
    Vexa(5, 12, 0, data);
    EXPECT_EQ(Refreshes(), (Calls{Refresh(12, 60), Refresh(12, 58)})) << "same format: no 59";

    // A failed conversion must not let its text through: "junk" gives way to the bad-ID text.
    services.callerId.privateIdStructToTextAnswer = 0;
    services.callerId.privateIdStructToTextText = "junk";
    data[0] = 0;
    Vexa(5, 12, 0, data);
    EXPECT_EQ(channel.GetPrivateCallId(), "Bad ID");
    EXPECT_EQ(channel.GetSiteUnitIdFormat(0), 7);
    EXPECT_EQ(channel.GetSitePrivateCallState(0), kStateNotReported);
}

TEST_F(VexaMessageTest, TheWholeTrunkingStateAtOnce)
{
    ChannelObjectDbase& channel = InUse(12);
    services.callerId.privateIdStructToTextAnswer = 1;
    services.callerId.privateIdStructToTextText = "77";
    // In order: talkgroup 3 with flag 0, area 2, call mode 2, call state 1, modifier 1, format
    // flag 0 for format 7, twelve ID bytes, and private call value 5 at offset 19.
    Vexa(10, 12, 0, {3, 0, 2, 2, 1, 1, 0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 5});
    EXPECT_EQ(channel.GetTalkgroup(), 3);
    EXPECT_EQ(channel.GetGroupCallArea(), 2);
    EXPECT_EQ(channel.GetSiteCallMode(0), 2);
    EXPECT_EQ(channel.GetSiteCallState(0), 1);
    EXPECT_EQ(channel.GetGroupCallModifier(), 1);
    EXPECT_EQ(channel.GetSiteUnitIdFormat(0), 7);
    // The change to format 7 first sets this value to not reported; the 5 survives because it is
    // stored afterwards.
    EXPECT_EQ(channel.GetSitePrivateCallState(0), 5);
    EXPECT_EQ(channel.GetPrivateCallId(), "77");
    EXPECT_EQ(channel.GetDisplayText(), "Group Call");
    EXPECT_EQ(Refreshes(), (Calls{Refresh(12, 59), Refresh(12, 60), Refresh(12, 58), Refresh(12, 255)}));

    // A short payload reads zeros beyond its end.
    Vexa(10, 12, 0, {4});
    EXPECT_EQ(channel.GetTalkgroup(), 4);
    EXPECT_EQ(channel.GetSiteCallMode(0), 0);
    EXPECT_EQ(channel.GetSiteCallState(0), 0);
}

TEST_F(VexaMessageTest, StatusTextsShowForTenSeconds)
{
    ChannelObjectDbase& channel = InUse(12);
    // Position 108 is the last one in the table of 109 text IDs.
    Vexa(7, 12, 0, {108});
    EXPECT_EQ(channel.GetMenuDisplayText(), "Internal error");
    EXPECT_EQ(channel.m_temporaryDisplayActive, 1);
    EXPECT_EQ(services.log.Take(), (Calls{"MainWindow()", "KillTimer(9012)", "SetTimer(9012, 10000)", Refresh(12, 58)}));
    Vexa(7, 12, 0, {13});
    EXPECT_EQ(channel.GetMenuDisplayText(), "Alm:Out of svc");
    // Positions 51 and 52 hold different IDs, 838 and 839, whose strings read the same.
    Vexa(7, 12, 0, {51});
    const std::string first = channel.GetMenuDisplayText();
    Vexa(7, 12, 0, {52});
    EXPECT_EQ(channel.GetMenuDisplayText(), first);
    EXPECT_EQ(first, "GC:Mode selected");
    services.log.Clear();
    // One position past the end: the text stays and no timer is started.
    Vexa(7, 12, 0, {109});
    EXPECT_EQ(channel.GetMenuDisplayText(), first);
    EXPECT_TRUE(services.log.Take().empty());

    // Every position has a text.
    for (unsigned id : kVexaStatusTextIds)
        EXPECT_FALSE(StringTable::Program().Get(id).empty()) << id;
}

TEST_F(VexaMessageTest, WhatTheMessageIgnores)
{
    InUse(12);
    // Taken after the setup, so any difference at the end comes from the ignored messages.
    const std::string before = DumpState();
    Vexa(1, 12, 0, {1}, 1);     // a result other than 0
    Vexa(12, 12, 0, {1});       // no such sub-type
    Vexa(1, 13, 0, {1});        // an undefined channel
    Vexa(1, 12, 3, {1});        // a site the channel does not have
    Vexa(7, 12, 1, {5});        // a site that is not in use
    Receive(89, Bytes(29, 0));  // too long for the message
    EXPECT_EQ(DumpState(), before);
    EXPECT_TRUE(Refreshes().empty());
}

}  // namespace

}  // namespace vexa_message_test
