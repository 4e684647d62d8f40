// The channel status message: a site's configuration, the channel's state, site, texts and
// indicators, and the one-byte states with their refreshes.
#include "console/messages/channel_messages.h"
#include "console/resources/list_records.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"

namespace channel_message_test {

namespace {

using Texts = std::vector<std::string>;

// Gives the tests two ways in: Ready writes a usable state straight into a channel record, while
// Status sends a message through the receive path. A test sets up the record by hand and then sees
// what one message changes in it.
class ChannelMessageTest : public MessagesTest {
protected:
    // A defined, enabled and controllable channel of the interface type.
    static ChannelObjectDbase& Ready(int index, int type)
    {
        ChannelObjectDbase& channel = Channel(index);
        channel.SetDefined(true);
        channel.SetEnabled(true);
        channel.m_accessible = 1;
        channel.CurrentInterface().m_interfaceType = type;
        channel.CurrentInterface().m_interfaceReady = 1;
        channel.CurrentInterface().m_radioLinkState = 1;
        return channel;
    }
    // Builds message 25 with the short header, one byte of sub-type and one byte of channel, and
    // appends the sub-type's data. Byte positions named in these tests count from the start of
    // that data. Sub-type 29 has a longer channel field, so its test calls Receive directly.
    static void Status(int subType, int channel, const Bytes& data)
    {
        Bytes payload{static_cast<std::uint8_t>(subType), static_cast<std::uint8_t>(channel)};
        payload.insert(payload.end(), data.begin(), data.end());
        Receive(25, payload);
    }
};

// Has the 28 bytes a configuration must have. Byte 0 is the interface type, byte 1 the site being
// configured, byte 2 the site mode, byte 3 the number of sites and byte 11 the number of
// frequencies, here 4.
const Bytes kToneConfiguration = {0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0xFF, 0x01, 0x04, 0x00, 0x00, 0x04, 0x02, 0x01,
                                  0x00, 0x01, 0x02, 0x02, 0x00, 0x12, 0x34, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST_F(ChannelMessageTest, AConfigurationDefinesTheChannelAndAnnouncesItsFeatures)
{
    // In phase 1 a download is running: the record is filled but no refresh goes out. The same
    // bytes are sent again in phase 3 further down, where they cause one refresh with 255.
    CMiscVariables::m_iConfigPhase = 1;
    Status(0, 9, kToneConfiguration);
    const ChannelObjectDbase& channel = Channel(9);
    const auto& data = channel.CurrentInterface();
    EXPECT_TRUE(channel.IsDefined());
    EXPECT_TRUE(channel.IsEnabled());
    EXPECT_EQ(data.m_interfaceType, INTERFACE_TONE);
    // A configuration tells whether a feature exists, not how it stands. A feature that exists
    // becomes kStateNotReported until a status arrives, and one that is missing, such as the
    // repeat disable here, becomes kStateNone. The distinction matters because later status
    // messages leave a kStateNone feature as it is.
    EXPECT_EQ(data.m_frequency, kStateNotReported);
    EXPECT_EQ(data.m_frequencyCount, 4);
    EXPECT_EQ(data.m_privateLine, kStateNotReported);
    EXPECT_EQ(data.m_privateLineCount, 2);
    EXPECT_EQ(data.m_repeatDisable, kStateNone);
    EXPECT_EQ(data.m_takeover, kStateNotReported);
    EXPECT_EQ(data.m_wildcard1, kStateNotReported);
    EXPECT_EQ(data.m_wildcard2, kStateNotReported);
    EXPECT_EQ(data.m_muteR2, kStateNotReported);
    EXPECT_EQ(data.m_encryptionMode, kStateNotReported);
    EXPECT_EQ(data.m_unitIdFormat, 2);
    // Bytes 19 and 20 are read high byte first: 0x12 and 0x34 give 0x1234, which is 4660.
    EXPECT_EQ(data.m_callerIdTimeout, 4660);
    EXPECT_EQ(channel.m_aux1State, kStateNotReported);
    EXPECT_EQ(channel.m_aux1Kind, 4);
    EXPECT_EQ(channel.m_aux2State, kStateNone);
    EXPECT_EQ(channel.GetSiteFrequencyAliases(0), (Texts{"Frequency 1", "Frequency 2", "Frequency 3", "Frequency 4"}));
    // With a single interface there is no site to choose, hence kStateNone. A channel with an
    // interface per site starts at kStateNotReported instead.
    EXPECT_EQ(channel.GetCurrentSite(), kStateNone);
    EXPECT_EQ(channel.m_markerToneChannel, 0xFF);
    EXPECT_TRUE(Refreshes().empty()) << "no refresh during the download";

    CMiscVariables::m_iConfigPhase = 3;
    Status(0, 9, kToneConfiguration);
    EXPECT_EQ(Refreshes(), (Calls{Refresh(9, 255)}));

    // A payload of another length configures nothing and defines nothing.
    Status(0, 10, Bytes(kToneConfiguration.begin(), kToneConfiguration.end() - 1));
    EXPECT_FALSE(Channel(10).IsDefined());
}

TEST_F(ChannelMessageTest, AConventionalDigitalSiteAnnouncesItsKeys)
{
    Bytes config(28, 0);
    config[0] = INTERFACE_CONVENTIONAL_DIGITAL;
    config[3] = 1;
    config[4] = 1;
    // Value 4 leaves no encryption mode to choose, so the mode is kStateNone while the keys apply.
    // Value 3, sent at the end of the test, does the reverse: the mode is open and the key mask is
    // dropped.
    config[22] = 4;
    // Bytes 23 and 24 form a 16-bit key mask, low byte first, in which bit n stands for key n + 1.
    // 0x08 sets bit 3, so the alias at index 3 reads "CKR 4" and the other fifteen stay empty.
    config[23] = 0x08;
    Status(0, 5, config);
    const ChannelObjectDbase& channel = Channel(5);
    // Taken once and read again after the later messages, so the test relies on a repeated
    // configuration updating the same interface object and not replacing it.
    const auto& data = channel.CurrentInterface();
    EXPECT_EQ(data.m_digitalEncryptionMode, kStateNone);
    EXPECT_EQ(data.m_keyStatus, kStateNotReported);
    EXPECT_EQ(data.m_keySelected, kStateNone) << "one key: nothing to select";
    EXPECT_EQ(data.m_keyMask, 0x0008);
    EXPECT_EQ(data.m_autoKey, kStateNotReported);
    EXPECT_EQ(data.m_keyIndex, kStateNotReported);
    EXPECT_EQ(data.m_crossMode, kStateNotReported);
    Texts keys(16);
    keys[3] = "CKR 4";
    EXPECT_EQ(channel.GetSiteKeyAliases(0), keys);

    // Two keys make the selection unknown; analog and clear make the encryption mode unknown.
    config[23] = 0x01;
    // Together with 0x01 in byte 23 the mask is now 0x8001. Bits 0 and 15 make two keys, the
    // second being "CKR 16" at index 15.
    config[24] = 0x80;
    Status(0, 5, config);
    EXPECT_EQ(data.m_keySelected, kStateNotReported);
    EXPECT_EQ(channel.GetSiteKeyAliases(0)[15], "CKR 16");
    config[22] = 3;
    Status(0, 5, config);
    EXPECT_EQ(data.m_digitalEncryptionMode, kStateNotReported);
    EXPECT_EQ(data.m_keyMask, 0) << "no coded mode, no keys";
    EXPECT_EQ(channel.GetSiteKeyAliases(0), Texts(16)) << "coded mode withdrawn";
}

TEST_F(ChannelMessageTest, ANewInterfaceTypeEmptiesTheTextsAndGivesDefaultAliases)
{
    Status(0, 6, kToneConfiguration);
    ChannelObjectDbase& channel = Channel(6);
    // These texts and the renamed aliases are marks set by hand. They must survive the next
    // message, which repeats the same interface type, and must be gone once the type changes.
    channel.m_displayText = "old";
    channel.m_softKeyMenuText = "menu";
    channel.SetSiteFrequencyAliases(0, {"North", "South", "East", "West"});
    Status(0, 6, kToneConfiguration);
    EXPECT_EQ(channel.m_displayText, "old") << "same type";
    EXPECT_EQ(channel.GetSiteFrequencyAliases(0)[0], "North");

    Bytes mobile(28, 0);
    // The step from tone to mobile is what empties the texts. Byte 11 stays 0 in this
    // configuration, so no frequency aliases are created in place of the old four.
    mobile[0] = INTERFACE_MOBILE;
    mobile[3] = 1;
    mobile[4] = 1;
    mobile[18] = 3;
    Status(0, 6, mobile);
    EXPECT_EQ(channel.m_displayText, "");
    EXPECT_EQ(channel.m_softKeyMenuText, "");
    EXPECT_TRUE(channel.GetSiteFrequencyAliases(0).empty());
    EXPECT_EQ(channel.GetSiteButtonAliases(0).size(), 6u);
    // Byte 18 decides which button aliases are given: 3 produced six, 1 produces eleven. The
    // interface type is the same as before, so a change of this byte alone has to renew them.
    mobile[18] = 1;
    Status(0, 6, mobile);
    EXPECT_EQ(channel.GetSiteButtonAliases(0).size(), 11u) << "a new model, new buttons";
}

TEST_F(ChannelMessageTest, SitesOfAMultiInterfaceChannelAreConfiguredOneByOne)
{
    Bytes config(28, 0);
    // In this mode the channel holds one interface for each site. Byte 3 sets how many there are,
    // and byte 1 tells which of them the remaining settings are for.
    config[2] = SITE_MODE_INTERFACE_PER_SITE;
    config[3] = 3;
    config[4] = 1;
    config[11] = 2;
    Status(0, 7, config);
    ChannelObjectDbase& channel = Channel(7);
    EXPECT_EQ(channel.GetInterfaceCount(), 3u);
    EXPECT_EQ(channel.GetCurrentSite(), kStateNotReported);
    EXPECT_EQ(channel.m_siteNames, (Texts{"Main Site", "Alternate site", "Alternate site"}));
    channel.m_siteNames[1] = "Hill";
    // Index 2 is the last of the three sites. Its frequency count becomes 5 while site 0 keeps the
    // 2 from the first message, so one site's configuration does not spill into another's.
    config[1] = 2;
    config[11] = 5;
    Status(0, 7, config);
    EXPECT_EQ(channel.GetSiteFrequencyCount(2), 5);
    EXPECT_EQ(channel.GetSiteFrequencyCount(0), 2);
    EXPECT_EQ(channel.m_siteNames[1], "Hill") << "same mode and count";
    // Going from three sites to four keeps the names already there, with "Hill" still at index 1,
    // and gives the added site the default name.
    config[3] = 4;
    Status(0, 7, config);
    EXPECT_EQ(channel.m_siteNames, (Texts{"Main Site", "Hill", "Alternate site", "Alternate site"}));
    // Four interfaces have the indices 0 to 3, so index 5 matches none. Comparing a dump of the
    // state before and after shows that nothing at all was stored, not even the settings that
    // belong to the whole channel.
    config[1] = 5;
    const std::string before = DumpState();
    Status(0, 7, config);
    EXPECT_EQ(DumpState(), before) << "a site beyond the interfaces";
}

TEST_F(ChannelMessageTest, TheChannelStateLightsTheIndicatorsAndTheReceiverList)
{
    ChannelObjectDbase& channel = Ready(9, INTERFACE_DC);
    // Drops whatever the setup logged, so the exact call list below holds the calls of the status
    // message alone.
    services.log.Clear();
    // The fifth and sixth bytes give the patch state. A 1 followed by a number stores that number
    // plus 2: 0x0A gives 12 here and 3 gives 5 further down. A 1 followed by 0x0B is out of range
    // and gives 0, and a 2 gives 1.
    Status(2, 9, {0x01, 0x01, 0x00, 0x01, 0x01, 0x0A, 0x01});
    EXPECT_EQ(channel.m_callIndicatorState, 1);
    EXPECT_EQ(channel.m_selected, 1);
    EXPECT_EQ(channel.m_transmitState, 1);
    EXPECT_EQ(channel.m_patchState, 12);
    EXPECT_EQ(channel.m_emergency, 1);
    EXPECT_TRUE(static_cast<ReceiverListObjectDbase&>(Record(KIND_RECEIVER_LIST, 0)).ContainsChannel(9));
    EXPECT_EQ(services.log.Take(),
              (Calls{"MainWindow()", "KillTimer(2009)", "UpdatePageObjects(0, 135, 3, -1)", "UpdatePaneTabIcons()",
                     Refresh(9, 0), Refresh(9, 58), Refresh(9, 55), Refresh(9, 15), "UpdateChannelObjects(9)"}));

    // The indicator stays lit for the call-LED delay.
    CMiscVariables::m_iCallLedDelay = 2;
    services.shell.setTimerAnswer = true;
    Status(2, 9, {0x00, 0x01, 0x01, 0x00, 0x02, 0x00, 0x01});
    // The message says the call is over, yet the indicator is still lit. A delay of 2 started
    // timer 2009 with 2000 milliseconds, and the light goes out when OnCallLedTimer runs for
    // channel 9.
    EXPECT_EQ(channel.m_callIndicatorState, 1);
    EXPECT_EQ(channel.m_patchState, 1);
    EXPECT_EQ(channel.m_muteState, 1);
    EXPECT_EQ(services.log.Take(), (Calls{"MainWindow()", "SetTimer(2009, 2000)", Refresh(9, 0), Refresh(9, 58),
                                          Refresh(9, 55), Refresh(9, 15), "UpdateChannelObjects(9)"}))
        << "no change of the list or the emergency";
    OnCallLedTimer(9);
    EXPECT_EQ(channel.m_callIndicatorState, 0);
    EXPECT_EQ(services.log.Take(), (Calls{"KillTimer(2009)", Refresh(9, 0)}));

    // Lit again by hand because the timer has just put it out. The delay is still 2, so the next
    // message tries to start the timer and is refused.
    channel.m_callIndicatorState = 1;
    services.shell.setTimerAnswer = false;
    Status(2, 9, {0x00, 0x00, 0x00, 0x00, 0x01, 0x0B, 0x00});
    EXPECT_EQ(channel.m_callIndicatorState, 0) << "no timer: out at once";
    EXPECT_EQ(channel.m_patchState, 0);
    EXPECT_FALSE(static_cast<ReceiverListObjectDbase&>(Record(KIND_RECEIVER_LIST, 0)).ContainsChannel(9));

    // The same transmit byte of 1 that stored 1 on the DC interface stores 4 on a mobile one.
    channel.CurrentInterface().m_interfaceType = INTERFACE_MOBILE;
    Status(2, 9, {0x00, 0x00, 0x00, 0x01, 0x01, 0x03, 0x00});
    EXPECT_EQ(channel.m_transmitState, 4);
    EXPECT_EQ(channel.m_patchState, 5);

    services.shell.mainWindowAnswer = nullptr;
    services.log.Clear();
    Status(2, 9, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    EXPECT_TRUE(Refreshes().empty()) << "no main window";
}

TEST_F(ChannelMessageTest, TheSiteChangesOnlyToAnotherSiteTheChannelHas)
{
    ChannelObjectDbase& channel = Ready(4, INTERFACE_TONE);
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(3);
    channel.SetCurrentSite(0);
    // The paging service is given the address of this local object, so it has to stay in scope for
    // as long as messages are received.
    RecordingPageListDialog pageList{services.log};
    services.paging.pageListAnswer = &pageList;
    services.log.Clear();
    Status(4, 4, {2});
    EXPECT_EQ(channel.GetCurrentSite(), 2);
    // Switching the site also switches which interface CurrentInterface returns, so code that kept
    // a reference from before would still be looking at the old site.
    EXPECT_EQ(&channel.CurrentInterface(), channel.GetSiteInterface(2));
    EXPECT_EQ(services.log.Take(), (Calls{Refresh(4, 5), "ActivityLog()", Refresh(4, 58), "PageList()", "RefreshEntries()"}));
    // With three sites the indices end at 2, so 3 does not exist, and 2 is already the current
    // site. Neither may log a call.
    for (int site : {3, 2}) {
        Status(4, 4, {static_cast<std::uint8_t>(site)});
        EXPECT_TRUE(services.log.Take().empty()) << site;
    }
    // kStateNone marks a channel without a selectable site. Even a valid index such as 1 must not
    // give it one.
    channel.SetCurrentSite(kStateNone);
    Status(4, 4, {1});
    EXPECT_EQ(channel.GetCurrentSite(), kStateNone);
}

TEST_F(ChannelMessageTest, TextsGoToTheirLinesOrNameTheChannel)
{
    ChannelObjectDbase& channel = Ready(3, INTERFACE_MOBILE);
    channel.CurrentInterface().m_radioModel = 1;
    Status(1, 3, {0x02, 0x41, 0x42, 0x7F, 0x43, 0x20, 0x20});
    EXPECT_EQ(channel.GetMenuDisplayText(), "AB<--C");
    Status(1, 3, {0x00, 'U', 'n', 'i', 't'});
    EXPECT_EQ(channel.m_radioDisplay1, "Unit");
    channel.m_talkgroupFlagShown = 1;
    Status(1, 3, {0x01, 'T', 'G', ' ', '4'});
    EXPECT_EQ(channel.GetDisplayText(), "TG 4");
    EXPECT_EQ(channel.m_talkgroupFlagShown, 0);
    channel.CurrentInterface().m_radioModel = 4;
    services.log.Clear();
    Status(1, 3, {0xFF, 'F', 'i', 'r', 'e', 0x85});
    EXPECT_EQ(channel.GetName(), "Fire\u2026");
    EXPECT_EQ(services.log.Take(), (Calls{"RepaintPageObjects(3, 100)", Refresh(3, 58)}));
    {
        // The inner block limits the capture to this one message.
        test_util::LogCapture log;
        Status(1, 3, {0x09, 'x'});
        EXPECT_TRUE(log.contains("Received text for an unsupported line Value=9"));
    }

    channel.CurrentInterface().m_interfaceType = INTERFACE_TONE;
    channel.m_displayText = "shown";
    channel.m_radioDisplay4 = "four";
    // A tone interface has no display line of its own for this text: it becomes the channel name,
    // without the trailing blank, and the old display texts are emptied. The conventional digital
    // case below leaves the display text standing.
    Status(1, 3, {0x00, 'E', 'n', 'g', 'i', 'n', 'e', ' ', '7', ' '});
    EXPECT_EQ(channel.GetName(), "Engine 7");
    EXPECT_EQ(channel.GetDisplayText(), "");
    EXPECT_EQ(channel.m_radioDisplay4, "");
    channel.CurrentInterface().m_interfaceType = INTERFACE_CONVENTIONAL_DIGITAL;
    channel.m_displayText = "shown";
    Status(1, 3, {0x00, 'E', '8'});
    EXPECT_EQ(channel.GetDisplayText(), "shown");

    services.log.Clear();
    Status(1, 3, {});
    Status(1, 77, {0x00, 'x'});
    EXPECT_EQ(services.log.Take(), (Calls{Refresh(77, 58)})) << "no line byte: ignored; no record: still refreshed";
}

TEST_F(ChannelMessageTest, DigitalIndicatorsFollowTheirRules)
{
    ChannelObjectDbase& channel = Ready(2, INTERFACE_CONVENTIONAL_DIGITAL);
    // Indicator numbers start at 17, so indicator 17 sits in slot 0 and indicator 43 in slot 26.
    // The current interface is looked up on each call.
    const auto indicator = [&channel](int number) {
        return channel.CurrentInterface().m_digitalIndicatorStates[static_cast<std::size_t>(number - 17)];
    };
    services.log.Clear();
    // The first byte is the number of pairs, and each pair is an id and a value. Id 0x1A is 26,
    // and its value 2 puts indicator 17 at 3.
    Status(11, 2, {0x01, 0x1A, 0x02});
    EXPECT_EQ(indicator(17), 3);
    Status(11, 2, {0x01, 0x21, 0x00});
    EXPECT_EQ(indicator(17), 1);
    // Two pairs in one message: id 32 sets indicator 43 and id 34 sets indicator 22. Several
    // changes are announced by one refresh with 255, whereas a single pair refreshes just its own
    // indicator.
    Status(11, 2, {0x02, 0x20, 0x04, 0x22, 0x01});
    EXPECT_EQ(indicator(43), 4);
    EXPECT_EQ(indicator(22), 1);
    EXPECT_EQ(Refreshes(), (Calls{Refresh(2, 17), Refresh(2, 17), Refresh(2, 255)}));

    // Several ids share indicator 17, so the result depends on the state before. Id 21 works from
    // states 1 and 2, where zero gives 1 and another value gives 2, and leaves 0 and 3 alone. Ids
    // 26 and 27 with value 0 take back a 3 to 0 but keep the other states.
    struct Case {
        int before, id, value, after;
    };
    const Case cases[] = {
        {0, 20, 2, 2},  {1, 21, 5, 2}, {1, 21, 0, 1}, {2, 21, 0, 1}, {2, 21, 3, 2}, {0, 21, 1, 0}, {3, 21, 1, 0},
        {0, 26, 1, 2},  {1, 26, 0, 1}, {3, 26, 0, 0}, {0, 27, 1, 1}, {2, 27, 0, 2}, {3, 27, 0, 0}, {0, 33, 1, 3},
        {0, 33, 2, 2},  {1, 33, 0, 1}, {3, 33, 0, 1},
    };
    for (const auto& c : cases) {
        // Writes the starting state straight into slot 0, which makes the rows independent of
        // their order.
        channel.CurrentInterface().m_digitalIndicatorStates[0] = c.before;
        Status(11, 2, {0x01, static_cast<std::uint8_t>(c.id), static_cast<std::uint8_t>(c.value)});
        EXPECT_EQ(indicator(17), c.after) << c.before << " " << c.id << " " << c.value;
    }
    // id, indicator, value sent, value stored
    const std::tuple<int, int, int, int> others[] = {{2, 25, 7, 7},  {19, 42, 1, 1}, {22, 18, 1, 1}, {23, 19, 1, 1},
                                                      {24, 20, 1, 1}, {30, 23, 1, 1}, {31, 24, 1, 1}, {28, 22, 1, 1},
                                                      {29, 22, 2, 1}, {29, 22, 1, 2}, {28, 22, 0, 2}, {29, 22, 0, 0}};
    // Unlike the cases above, these rows build on each other. Id 28 with value 0 arrives while
    // indicator 22 holds 2 and must leave it there; id 29 with value 0 then brings it to 0.
    for (const auto& [id, number, value, stored] : others) {
        Status(11, 2, {0x01, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(value)});
        EXPECT_EQ(indicator(number), stored) << id << " " << value;
    }
    services.log.Clear();
    const std::string before = DumpState();
    Status(11, 2, {0x00});
    Status(11, 2, {0x01, 0x01, 0x05});
    // Announces two pairs but carries one. The message is dropped whole, so the pair that did
    // arrive is not applied either.
    Status(11, 2, {0x02, 0x14, 0x01});
    EXPECT_EQ(DumpState(), before);
    EXPECT_TRUE(Refreshes().empty());
}

TEST_F(ChannelMessageTest, OneByteStatesChangeOnlyTheFeaturesTheInterfaceHas)
{
    ChannelObjectDbase& channel = Ready(8, INTERFACE_TONE);
    auto& data = channel.CurrentInterface();
    // Setting a feature to kStateNotReported is what makes it exist for the messages below. Those
    // not set here, such as the private line, stay kStateNone and must not take a value.
    data.m_frequency = kStateNotReported;
    data.m_frequencyCount = 4;
    data.m_wildcardCount = 1;
    data.m_wildcard1 = kStateNotReported;
    data.m_keySelected = kStateNotReported;
    data.m_keyStatus = kStateNotReported;
    data.m_keyAliases = Texts(16);
    data.m_keyAliases[2] = "Tac 3";
    services.log.Clear();

    struct Case {
        int subType;
        Bytes data;
        Calls refreshes;
    };
    // The rows run in order on one record and the stored values are checked after the loop, so a
    // later row can overwrite an earlier one. Sub-type 22 sets the menu text first, then sub-type
    // 25 replaces it with 0x012C, high byte first, which shows as "300".
    const Case cases[] = {
        {3, {3}, {Refresh(8, 2), Refresh(8, 58)}},
        {3, {5}, {Refresh(8, 2), Refresh(8, 58)}},  // above the count: not stored, still refreshed
        {3, {1, 2}, {}},
        {5, {1}, {Refresh(8, 6)}},
        {7, {1}, {Refresh(8, 8)}},
        {9, {1, 1}, {Refresh(8, 10)}},
        {9, {2, 1}, {Refresh(8, 11)}},
        {10, {1, 1, 9}, {Refresh(8, 13)}},
        {14, {}, {Refresh(8, 63)}},
        {16, {15}, {Refresh(8, 16)}},
        {16, {16}, {}},
        {17, {2}, {Refresh(8, 44), Refresh(8, 58)}},
        {17, {3}, {}},
        {20, {2}, {Refresh(8, 48), Refresh(8, 58)}},
        {22, {2}, {Refresh(8, 58)}},
        {24, {4}, {}},
        {25, {0x01, 0x2C}, {Refresh(8, 58)}},
        {30, {0, 0}, {}},
        {40, {1}, {}},
    };
    for (const auto& c : cases) {
        Status(c.subType, 8, c.data);
        // Refreshes() also empties the log, so a row is compared with its own refreshes alone.
        EXPECT_EQ(Refreshes(), c.refreshes) << c.subType;
    }
    EXPECT_EQ(data.m_frequency, 3);
    EXPECT_EQ(data.m_privateLine, kStateNone) << "no private line on this interface";
    EXPECT_EQ(data.m_repeatDisable, kStateNone);
    EXPECT_EQ(data.m_wildcard1, 1);
    EXPECT_EQ(data.m_wildcard2, kStateNone) << "beyond the wildcard count";
    EXPECT_EQ(channel.m_aux2State, kStateNone);
    EXPECT_EQ(channel.m_aux2Value, 9) << "the value is kept in any case";
    EXPECT_EQ(channel.m_volume, 15);
    EXPECT_EQ(data.m_digitalEncryptionMode, kStateNone);
    EXPECT_EQ(data.m_keySelected, 2);
    EXPECT_EQ(data.m_keyStatus, 2);
    EXPECT_EQ(channel.GetMenuDisplayText(), "300");
    Status(22, 8, {2});
    EXPECT_EQ(channel.GetMenuDisplayText(), "Tac 3");
    // The key aliases have indices 0 to 15. Index 16 is just past them and shows as "NONE", while
    // index 2 above found "Tac 3".
    Status(22, 8, {16});
    EXPECT_EQ(channel.GetMenuDisplayText(), "NONE");

    services.log.Clear();
    Status(16, 99, {3});
    EXPECT_EQ(Refreshes(), (Calls{Refresh(99, 16)})) << "refreshed without a record";
}

TEST_F(ChannelMessageTest, SiteReadinessAvailabilityAndTheMarkerTone)
{
    ChannelObjectDbase& channel = Ready(6, INTERFACE_MOBILE);
    RecordingPageListDialog pageList{services.log};
    services.paging.pageListAnswer = &pageList;
    // Stands in for the open configuration sheet and queues what is posted to it, so the test can
    // take the message out and look at its record.
    platform::QueueMessageTarget sheet;
    services.channelControl.channelConfigSheetAnswer = &sheet;
    channel.CurrentInterface().m_interfaceReady = 0;
    services.log.Clear();
    Status(13, 6, {0, 1});
    EXPECT_EQ(channel.CurrentInterface().m_interfaceReady, 1);
    EXPECT_EQ(services.log.Take(), (Calls{"PageList()", "RefreshEntries()", Refresh(6, 63), "ActivityLog()"}));
    Status(15, 6, {0, 0});
    EXPECT_EQ(channel.CurrentInterface().m_radioLinkState, 0);
    const auto posted = sheet.Take();
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->id, WM_CHANNEL_SITE_LINK);
    // The posted message carries a heap array in its wparam, and whoever takes the message owns
    // it. The unique_ptr frees it; a receiver that did not would leak one array for each post.
    // Elements 1 and 2 are the site and the link state that were sent.
    const std::unique_ptr<std::int32_t[]> record(reinterpret_cast<std::int32_t*>(posted->wparam));
    EXPECT_EQ(record[1], 0);
    EXPECT_EQ(record[2], 0);
    Status(26, 6, {0, 1});
    EXPECT_EQ(channel.CurrentInterface().m_radioLinkState, 0) << "not a conventional digital site";
    services.log.Clear();
    Status(13, 6, {1, 0});
    EXPECT_TRUE(services.log.Take().empty()) << "no such site";

    channel.SetSiteMode(SITE_MODE_MULTI_SITE);
    channel.SetSiteCount(3);
    channel.SetCurrentSite(1);
    // Discards frames sent so far, so the next check sees just the answer to the availability
    // message.
    link.Take();
    // Site 2 becomes available while the current site 1 is not, so the console answers with a
    // frame whose last two bytes are channel 6 and site 2.
    Status(27, 6, {2, 1});
    EXPECT_EQ(link.Take(), (Frames{Frame(42, {5, 6, 2})})) << "the current site is not available";
    Status(27, 6, {6, 1});
    // Eight values arrive but the interface keeps six. The surplus must be ignored, just as site 6
    // was in the line before.
    Status(28, 6, {1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(channel.CurrentInterface().m_siteAvailable, (std::array<std::int32_t, 6>{1, 1, 1, 1, 1, 1}));

    // Sub-type 29 takes its channel as two bytes, high byte first: 0x00 and 6 are channel 6,
    // followed by the tone state 2 and the tone channel 7.
    Receive(25, {29, 0x00, 6, 2, 7});
    EXPECT_EQ(channel.m_markerToneState, 2);
    EXPECT_EQ(channel.m_markerToneChannel, 7);
    Receive(25, {29, 6});
    EXPECT_EQ(channel.m_markerToneState, 2) << "too short for the long header";
}

}  // namespace

}  // namespace channel_message_test
