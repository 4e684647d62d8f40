// The channel commands as they leave for the central processor: message 42 for every interface,
// message 75 for trunked ones, the volume and its sweep, and the selection of an available site.
#include "console/resources/channel_volume_request.h"
#include "resources_fixture.h"

namespace channel_commands_test {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Frames = std::vector<Bytes>;

// Builds the expected bytes of one message: code, payload length, then the payload, so Frame(42,
// {0x01, 0x64}) is 42, 2, 1, 100. The length is cast to one byte, so a payload must stay within
// 255 bytes for the second byte to be right.
Bytes Frame(std::uint8_t code, const Bytes& payload)
{
    Bytes frame{code, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

class ChannelCommandsTest : public ResourcesTest {
protected:
    // Defines the channel and gives its current interface the type, ready flag and radio link that
    // the guarded commands ask for. The fields belong to the interface in use at this moment, so a
    // test that switches to another interface afterwards has to set them again.
    static ChannelObjectDbase& Controllable(int index, int type = INTERFACE_TONE)
    {
        ChannelObjectDbase& channel = DefineChannel(index);
        channel.CurrentInterface().m_interfaceType = type;
        channel.CurrentInterface().m_interfaceReady = 1;
        channel.CurrentInterface().m_radioLinkState = 1;
        return channel;
    }
};

TEST_F(ChannelCommandsTest, ChannelCommandsCarryTheChannelAndTheirArguments)
{
    ChannelObjectDbase& twelve = Controllable(12, INTERFACE_MOBILE);
    twelve.SendTransmit(1);
    // Changing the type on the same channel shows both forms of transmit: a mobile sends command
    // 0x0C with 0x16 and the state, the command that control head keys use too, while a DC
    // interface sends command 0x00 with the state alone.
    twelve.CurrentInterface().m_interfaceType = INTERFACE_DC;
    twelve.SendTransmit(0);
    Controllable(3, INTERFACE_MOBILE).SendControlHeadKey(30, 0);
    ChannelObjectDbase& hundred = Controllable(100);
    hundred.SendFrequencySelect(7);
    hundred.SendKeySelect(15);
    EXPECT_TRUE(hundred.SendEncryptionModeSelect(2));
    hundred.SendMuteToggle();
    // 258 is 0x102 and does not fit the single argument byte; the expected frame carries its low
    // byte, 2.
    hundred.SendPrivateLineSelect(258);
    hundred.SendSiteSelect(3);
    // The frames are compared in call order. In the payload the command comes first and the
    // channel second, for example 0x05, 0x64, 0x03 for site 3 on channel 100.
    EXPECT_EQ(link.Take(), (Frames{Frame(42, {0x0C, 0x0C, 0x16, 0x01}), Frame(42, {0x00, 0x0C, 0x00}),
                                   Frame(42, {0x0C, 0x03, 0x1E, 0x00}), Frame(42, {0x04, 0x64, 0x02, 0x07}),
                                   Frame(42, {0x11, 0x64, 0x0F}), Frame(42, {0x0E, 0x64, 0x02}), Frame(42, {0x01, 0x64}),
                                   Frame(42, {0x06, 0x64, 0x02}), Frame(42, {0x05, 0x64, 0x03})}));
}

TEST_F(ChannelCommandsTest, OnlyTheGuardedCommandsNeedAControllableChannel)
{
    ChannelObjectDbase& channel = Channel(0);  // not defined
    EXPECT_FALSE(channel.SendEncryptionModeSelect(2));
    channel.SendTransmit(1);
    channel.SendMuteToggle();
    channel.SendFrequencySelect(1);
    channel.SendPrivateLineSelect(1);
    channel.SendControlHeadKey(25, 1);
    channel.SendKeySelect(1);
    channel.SetVolume(3);
    channel.SendTalkgroupSelect(1);
    channel.SendExitActiveService();
    // None of the ten calls above may leave a frame behind. These are the commands that check the
    // channel first; the group further down goes out even for this undefined channel.
    EXPECT_TRUE(link.Take().empty());
    // SetVolume(3) has to be refused before it stores anything, so the volume still reads 8.
    EXPECT_EQ(channel.m_volume, 8);

    channel.SendWildcardSelect(2);
    channel.SendAuxIoButton(1, 1);
    channel.SendMarkerToneToggle();
    channel.SendSiteSelect(2);
    channel.SendEncryptionToggle();
    channel.SendRepeatDisableToggle();
    channel.SendTakeoverToggle();
    channel.SendMuteR2Toggle();
    channel.SendPhonePatchInhibitToggle();
    channel.SendScanControlToggle();
    channel.SendAutoKeyToggle();
    channel.SendKeyIndexToggle();
    EXPECT_EQ(link.Take(), (Frames{Frame(42, {0x0A, 0x00, 0x02}), Frame(42, {0x0B, 0x00, 0x01, 0x01}),
                                   Frame(42, {0x15, 0x00}), Frame(42, {0x05, 0x00, 0x02}), Frame(42, {7, 0}),
                                   Frame(42, {8, 0}), Frame(42, {9, 0}), Frame(42, {13, 0}), Frame(42, {15, 0}),
                                   Frame(42, {16, 0}), Frame(42, {18, 0}), Frame(42, {19, 0})}));
}

// The payload of message 75 is 0, the command, the channel, the site, 0 and then the arguments.
// Channel 20 is in multi-site mode and its frames carry site 4, unless the call names a site
// itself.
TEST_F(ChannelCommandsTest, TrunkingCommandsCarryTheSiteInUse)
{
    ChannelObjectDbase& twenty = Controllable(20, INTERFACE_TRUNKED_DIGITAL);
    twenty.SetSiteMode(SITE_MODE_MULTI_SITE);
    twenty.SetSiteCount(5);
    twenty.SetCurrentSite(4);
    twenty.SendCallModeSelect(3);
    // The explicit second argument replaces the site in use: this frame carries site 1 although
    // the current site is 4.
    twenty.SendCallModeSelect(2, 1);
    twenty.SendTalkgroupSelect(12);
    twenty.SendExitActiveService();

    ChannelObjectDbase& one = Controllable(1, INTERFACE_TRUNKED_DIGITAL);
    // Channel 1 is given no site mode, and its expected frames carry 0 in the site byte in spite
    // of this call.
    one.SetCurrentSite(2);
    one.SendStatusSelect(10);
    // The modifier command asks for the opposite of the present state: not reported yet asks for
    // 0, and 0 asks for 1.
    one.CurrentInterface().m_groupCallModifier = kStateNotReported;
    one.SendGroupCallModifierSelect();
    one.CurrentInterface().m_groupCallModifier = 0;
    one.SendGroupCallModifierSelect();
    // The area switches between 1 and 2: area 2 asks for 1, area 1 asks for 2, and an absent state
    // asks for 2 as well.
    for (int area : {2, 1, kStateNone}) {
        one.CurrentInterface().m_groupCallArea = area;
        one.SendGroupCallAreaSelect();
    }
    EXPECT_EQ(link.Take(),
              (Frames{Frame(75, {0, 2, 20, 4, 0, 3}), Frame(75, {0, 2, 20, 1, 0, 2}), Frame(75, {0, 0, 20, 4, 0, 12}),
                      Frame(75, {0, 6, 20, 4, 0}), Frame(75, {0, 5, 1, 0, 0, 10}), Frame(75, {0, 3, 1, 0, 0, 0}),
                      Frame(75, {0, 3, 1, 0, 0, 1}), Frame(75, {0, 1, 1, 0, 0, 1}), Frame(75, {0, 1, 1, 0, 0, 2}),
                      Frame(75, {0, 1, 1, 0, 0, 2})}));
}

TEST_F(ChannelCommandsTest, APrivateCallCarriesThePackedUnitIdOrNothing)
{
    ChannelObjectDbase& channel = Controllable(9, INTERFACE_TRUNKED_DIGITAL);
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    channel.SetCurrentSite(1);
    // The site change above selected another interface, so what Controllable set has to be
    // repeated on the one now in use.
    channel.CurrentInterface().m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    channel.CurrentInterface().m_interfaceReady = 1;
    channel.CurrentInterface().m_radioLinkState = 1;
    channel.CurrentInterface().m_unitIdFormat = 6;
    // Twelve different values, 1 to 12, make a lost or reordered id byte show up in the frame.
    for (std::uint8_t i = 0; i < 12; ++i)
        services.callerId.getPrivateIdStructPacked[i] = static_cast<std::uint8_t>(i + 1);
    services.callerId.getPrivateIdStructAnswer = 1;
    channel.SendPrivateCall("0042-17");
    channel.CurrentInterface().m_unitIdFormat = 7;
    channel.SendPrivateCallTransmit("0042-18");
    EXPECT_EQ(link.Take(), (Frames{Frame(75, {0, 4, 9, 1, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
                                   Frame(75, {0, 7, 9, 1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})}));
    // The unit id text reaches the conversion unchanged, together with the unit id format that the
    // interface holds at the time of the call.
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{R"(GetPrivateIdStruct(6, "0042-17"))",
                                                             R"(GetPrivateIdStruct(7, "0042-18"))"}));

    // An answer of 0 means that the text could not be converted; the call is then dropped instead
    // of going out with the bytes left from before.
    services.callerId.getPrivateIdStructAnswer = 0;
    channel.SendPrivateCall("bad");
    EXPECT_TRUE(link.Take().empty());
}

TEST_F(ChannelCommandsTest, TheVolumeIsStoredSentAndRedrawn)
{
    ChannelObjectDbase& channel = Controllable(40);
    channel.SetVolume(9);
    EXPECT_EQ(channel.m_volume, 9);
    // A single change is command 3, the last channel in the message, 0 for "not a sweep", and one
    // pair of channel and volume: 3, 40, 0, 40, 9.
    EXPECT_EQ(link.Take(), (Frames{Frame(42, {0x03, 0x28, 0x00, 0x28, 0x09})}));
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"UpdatePageObjects(40, 100, 16, -1)"}));

    // An inaccessible channel stops the change before all three effects: nothing is stored, sent
    // or redrawn.
    channel.m_accessible = 0;
    channel.SetVolume(4);
    EXPECT_EQ(channel.m_volume, 9);
    EXPECT_TRUE(link.Take().empty());
    EXPECT_TRUE(services.log.Take().empty());
}

TEST_F(ChannelCommandsTest, AVolumeSweepFillsEachMessageUpToTheFrameLimit)
{
    for (int i = 0; i < 128; ++i)
        DefineChannel(i).m_volume = static_cast<std::uint8_t>(i % 16);
    link.sizes.SetYem(191);

    struct Case {
        int limit;
        std::vector<std::pair<std::size_t, int>> messages;  // payload length, last channel
    };
    // A frame takes 2 bytes of header, 3 of fixed payload and 2 for each channel. With limit 100,
    // 47 channels make 99 bytes and a 48th would make 101, so the messages end at channels 46, 93
    // and 127. With limit 48, 21 channels make 47 bytes; six such messages reach channel 125 and
    // the seventh holds the last two.
    const Case cases[] = {
        {100, {{97, 46}, {97, 93}, {71, 127}}},
        {48, {{45, 20}, {45, 41}, {45, 62}, {45, 83}, {45, 104}, {45, 125}, {7, 127}}},
    };
    for (const auto& c : cases) {
        link.sizes.SetZur(c.limit);
        PcZurChannelVolumeRequestMsg(PcZurChannelVolumeRequestMsg::kSweep, 0).Send();
        const Frames frames = link.Take();
        ASSERT_EQ(frames.size(), c.messages.size()) << c.limit;
        // The counter runs on across the messages of one sweep, so a channel skipped or repeated
        // at a message border fails the comparison.
        int channel = 0;
        for (std::size_t m = 0; m < frames.size(); ++m) {
            const Bytes& frame = frames[m];
            ASSERT_EQ(frame[1], c.messages[m].first) << c.limit << "/" << m;
            EXPECT_EQ(frame[2], 3);
            EXPECT_EQ(frame[3], c.messages[m].second) << c.limit << "/" << m;
            EXPECT_EQ(frame[4], 1);
            for (std::size_t pair = 5; pair < frame.size(); pair += 2, ++channel) {
                EXPECT_EQ(frame[pair], channel);
                EXPECT_EQ(frame[pair + 1], channel % 16);
            }
        }
        EXPECT_EQ(channel, 128) << "every channel once";
    }

    // With limit 8 one pair gives 7 bytes and a second would give 9, so each of the 128 channels
    // gets a message of its own.
    link.sizes.SetZur(8);
    PcZurChannelVolumeRequestMsg(PcZurChannelVolumeRequestMsg::kSweep, 0).Send();
    const Frames single = link.Take();
    ASSERT_EQ(single.size(), 128u);
    EXPECT_EQ(single[5], Frame(42, {3, 5, 1, 5, 5}));
    for (const Bytes& frame : single)
        EXPECT_LE(frame.size(), 8u);

    // Only the defined channels are requested.
    for (int i = 10; i < 128; ++i)
        Channel(i).SetDefined(false);
    link.sizes.SetZur(48);
    PcZurChannelVolumeRequestMsg(PcZurChannelVolumeRequestMsg::kSweep, 0).Send();
    const Frames tail = link.Take();
    ASSERT_EQ(tail.size(), 1u);
    // Ten channels, 0 to 9, need 3 + 20 = 23 payload bytes behind the 2 header bytes, which fits
    // one message under the limit of 48.
    EXPECT_EQ(tail[0].size(), 2u + 23u);
    EXPECT_EQ(tail[0][3], 9);
}

TEST_F(ChannelCommandsTest, AMultiSiteChannelMovesToTheFirstAvailableSite)
{
    ChannelObjectDbase& channel = Channel(6);
    channel.SetSiteMode(SITE_MODE_MULTI_SITE);
    channel.SetSiteCount(3);
    channel.SetCurrentSite(1);
    // Sites 0 and 2 are available but the current site 1 is not, so site 0 is requested. The call
    // only sends the request: the current site is still 1 in the steps below.
    channel.CurrentInterface().m_siteAvailable = {1, 0, 1, 0, 0, 0};
    channel.SelectAvailableSite();
    EXPECT_EQ(link.Take(), (Frames{Frame(42, {5, 6, 0})}));

    channel.CurrentInterface().m_siteAvailable = {0, 0, 0, 1, 0, 0};
    channel.SelectAvailableSite();
    EXPECT_TRUE(link.Take().empty()) << "site 3 is beyond the site count";
    channel.CurrentInterface().m_siteAvailable = {0, 1, 1, 0, 0, 0};
    channel.SelectAvailableSite();
    EXPECT_TRUE(link.Take().empty()) << "the current site is available";
    channel.CurrentInterface().m_siteAvailable = {1, 0, 1, 0, 0, 0};
    // Neither an unknown current site nor the mode with an interface per site may cause a request,
    // although site 0 is available in both steps; the one check at the end covers both.
    channel.SetCurrentSite(kStateNone);
    channel.SelectAvailableSite();
    channel.SetCurrentSite(1);
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SelectAvailableSite();
    EXPECT_TRUE(link.Take().empty());
}

}  // namespace

}  // namespace channel_commands_test
