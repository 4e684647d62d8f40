// The channel record's state: who may control it, its per-site values and their checks, the
// page list refresh when controllability changes, resetting a site, emergency entries and recent
// unit IDs.
#include "resources_fixture.h"

#include <cstring>

namespace channel_state_test {

namespace {

using ChannelStateTest = ResourcesTest;
using Interface = ChannelObjectDbase::Interface;

TEST_F(ChannelStateTest, ControlNeedsADefinedAccessibleChannelWhoseInterfaceWorks)
{
    struct Case {
        int type, ready, link, service;
        bool controllable;
    };
    // The columns are interface type, ready, link, service and the expected answer. Ready is
    // needed in each row that allows control. Tone, DC and no interface ask for nothing more,
    // mobile and conventional digital also need the link, and trunked digital needs link and
    // service. For example, a trunked row of 1, 1, 0 fails on service alone.
    const Case cases[] = {
        {INTERFACE_TONE, 1, 0, 0, true},      {INTERFACE_TONE, 0, 1, 1, false},
        {INTERFACE_DC, 1, 0, 0, true},        {INTERFACE_NONE, 1, 0, 0, true},
        {INTERFACE_MOBILE, 1, 1, 0, true},    {INTERFACE_MOBILE, 1, 0, 1, false},
        {INTERFACE_CONVENTIONAL_DIGITAL, 1, 0, 1, false}, {INTERFACE_CONVENTIONAL_DIGITAL, 1, 1, 0, true},
        {INTERFACE_TRUNKED_DIGITAL, 1, 1, 1, true},       {INTERFACE_TRUNKED_DIGITAL, 1, 1, 0, false},
        {INTERFACE_TRUNKED_DIGITAL, 1, 0, 1, false},      {INTERFACE_TRUNKED_DIGITAL, 0, 1, 1, false},
    };
    ChannelObjectDbase& channel = DefineChannel(2);
    for (const auto& c : cases) {
        Interface& data = channel.CurrentInterface();
        data.m_interfaceType = c.type;
        data.m_interfaceReady = c.ready;
        data.m_radioLinkState = c.link;
        data.m_radioServiceState = c.service;
        EXPECT_EQ(channel.CanControl(), c.controllable) << c.type << c.ready << c.link << c.service;
        // Site 0 is the one in use, so the per-site answer has to agree with the channel's own.
        // Both go through the same type rules.
        EXPECT_EQ(channel.IsSiteControllable(0), c.controllable) << c.type << c.ready << c.link << c.service;
    }
    // A tone interface that is ready removes the interface as a reason for refusal, so the checks
    // that follow depend on access and on the channel being defined.
    channel.CurrentInterface().m_interfaceType = INTERFACE_TONE;
    channel.CurrentInterface().m_interfaceReady = 1;
    channel.m_accessible = 0;
    EXPECT_FALSE(channel.CanControl());
    channel.m_accessible = 2;
    EXPECT_FALSE(channel.CanControl()) << "accessible is 1 exactly";
    channel.m_accessible = 1;
    channel.SetDefined(false);
    EXPECT_FALSE(channel.CanControl());
    EXPECT_FALSE(channel.IsSiteControllable(1));
    EXPECT_FALSE(Channel(3).CanControl()) << "a reset channel";
}

TEST_F(ChannelStateTest, TransmitNeedsAnOwnTransmitterOrAReadyTransmitterChannel)
{
    ChannelObjectDbase& channel = DefineChannel(2);
    channel.CurrentInterface().m_interfaceReady = 1;
    // In the mode a defined channel starts with, its own ready interface is enough and no other
    // channel is looked up.
    EXPECT_TRUE(channel.IsTransmitAvailable());
    // Mode 2 takes the transmitter from the channel named in m_transmitterChannel. That channel
    // must be defined and have a ready interface; the two failures are shown one after the other
    // before the success.
    channel.m_transmitterMode = 2;
    channel.m_transmitterChannel = 7;
    EXPECT_FALSE(channel.IsTransmitAvailable()) << "channel 7 is not defined";
    ChannelObjectDbase& transmitter = DefineChannel(7);
    EXPECT_FALSE(channel.IsTransmitAvailable()) << "its interface is not ready";
    transmitter.CurrentInterface().m_interfaceReady = 1;
    EXPECT_TRUE(channel.IsTransmitAvailable());
    channel.m_transmitterMode = 1;
    EXPECT_FALSE(channel.IsTransmitAvailable());
    // Mode 2 has just been shown to work with channel 7, so going back to it leaves the missing
    // access as the one cause of the refusal.
    channel.m_transmitterMode = 2;
    channel.m_accessible = 0;
    EXPECT_FALSE(channel.IsTransmitAvailable());
}

TEST_F(ChannelStateTest, ASiteOutsideTheInterfacesIsLoggedAndReadsNothing)
{
    ChannelObjectDbase& channel = Channel(2);
    channel.SetSiteFrequency(0, 4);
    channel.SetSiteCallState(0, 2);
    // 256 is cut to its low 8 bits and becomes site 0, so it reads the 4 stored above and is not
    // treated as out of range.
    EXPECT_EQ(channel.GetSiteFrequency(256), 4) << "sites are 8 bits";
    {
        // The inner block ends this capture before the next one begins, so that its message stays
        // out of the count of seven below.
        test_util::LogCapture log;
        EXPECT_EQ(channel.GetSiteFrequency(3), -1);
        EXPECT_TRUE(log.contains("Assertion failure: byIFIndex < m_cAllSitesInterfaces.GetSize()"));
    }
    test_util::LogCapture log;
    EXPECT_EQ(channel.GetSiteMarkerTone(3), 0);
    EXPECT_EQ(channel.GetSiteCallState(3), -1);
    EXPECT_EQ(channel.GetSiteIndicatorPosition(3, 0), -1);
    channel.SetSiteFrequency(3, 9);
    channel.SetSiteCallState(1, 9);
    channel.SetSiteTalkgroup(2, 9, 1);
    channel.SetSitePrivateCallId(3, "x");
    // Three reads and four writes went to sites without an interface, and each logged one message:
    // 3 + 4 = 7. With a single interface, sites 1 and 2 are as much out of range as site 3.
    EXPECT_EQ(log.texts().size(), 7u);
    // A refused write must be dropped, not redirected to the first interface, so site 0 still has
    // its earlier values.
    EXPECT_EQ(channel.GetSiteFrequency(0), 4);
    EXPECT_EQ(channel.GetSiteCallState(0), 2);
    EXPECT_TRUE(channel.GetSiteFrequencyAliases(3).empty());
}

TEST_F(ChannelStateTest, SettersStoreWhatTheirMessagesGive)
{
    ChannelObjectDbase& channel = Channel(2);
    // The mask arrives as two bytes, the high one first: 0x80 and 0x01 make 0x8001, that is bits
    // 15 and 0.
    channel.SetSiteKeyMask(0, 0x80, 0x01);
    EXPECT_EQ(channel.GetSiteKeyMask(0), 0x8001);
    // Values wider than their field lose the upper bits. The mode mask and the talkgroup count
    // keep 8 bits, so 0x105 becomes 5 and 300 becomes 300 - 256 = 44; the caller ID timeout keeps
    // 16, so 0x12345 becomes 0x2345.
    channel.SetSiteEncryptionModeMask(0, 0x105);
    EXPECT_EQ(channel.GetSiteEncryptionModeMask(0), 5);
    channel.SetSiteTalkgroupCount(0, 300);
    EXPECT_EQ(channel.GetSiteTalkgroupCount(0), 44);
    channel.SetSiteCallerIdTimeout(0, 0x12345);
    EXPECT_EQ(channel.CurrentInterface().m_callerIdTimeout, 0x2345);
    channel.SetSiteWildcard(0, 1, 3);
    channel.SetSiteWildcard(0, 2, 4);
    // Number 1 selects the first wildcard and the other numbers used here select the second. The 0
    // therefore overwrites the 4 stored under number 2 and leaves the first wildcard at 3.
    channel.SetSiteWildcard(0, 0, 5);
    EXPECT_EQ(channel.GetSiteWildcard1(0), 3);
    EXPECT_EQ(channel.GetSiteWildcard2(0), 5);
    channel.SetSiteEncryptionMode(0, 1, 7);
    EXPECT_EQ(channel.GetSiteEncryptionMode(0), 1);
    EXPECT_EQ(channel.GetSiteEncryptionModeValue(0), 7);
    channel.SetSiteTalkgroup(0, 6, 1);
    EXPECT_EQ(channel.GetTalkgroup(), 6);
    EXPECT_EQ(channel.GetTalkgroupFlag(), 1);
    // 58 is the last element index accepted. The write to 59 is dropped, and reading it gives -1.
    channel.SetSiteIndicatorPosition(0, 58, 12);
    channel.SetSiteIndicatorPosition(0, 59, 12);
    EXPECT_EQ(channel.GetSiteIndicatorPosition(0, 58), 12);
    EXPECT_EQ(channel.GetSiteIndicatorPosition(0, 59), -1);

    // A private call state is kept only for the unit ID form that has one.
    channel.SetSiteUnitIdFormat(0, 7);
    channel.SetSitePrivateCallValue(0, 9);
    EXPECT_EQ(channel.GetSitePrivateCallState(0), 9);
    // After the change to form 2, the 9 stored under form 7 is gone and the new 9 is not kept, so
    // the state reads kStateNone.
    channel.SetSiteUnitIdFormat(0, 2);
    channel.SetSitePrivateCallValue(0, 9);
    EXPECT_EQ(channel.GetSitePrivateCallState(0), kStateNone);
}

TEST_F(ChannelStateTest, CallModeAndStatusValueAreThoseOfTheCurrentSite)
{
    ChannelObjectDbase& channel = DefineChannel(2);
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    for (int site : {0, 1}) {
        // Form 7 has to be set before the private call value, since the value is not kept for a
        // form without a private call state. GetStatusValue would then have nothing to return.
        channel.SetSiteUnitIdFormat(site, 7);
        channel.SetSiteCallMode(site, site == 0 ? 1 : 3);
        channel.SetSitePrivateCallValue(site, site == 0 ? 4 : 10);
    }
    channel.SetCurrentSite(1);
    EXPECT_EQ(channel.GetCallMode(), 3);
    EXPECT_EQ(channel.GetStatusValue(), 10);
    channel.SetCurrentSite(0);
    EXPECT_EQ(channel.GetCallMode(), 1);
    EXPECT_EQ(channel.GetStatusValue(), 4);
}

TEST_F(ChannelStateTest, APageListOpenIsRefreshedWhenControllabilityChanges)
{
    RecordingPageListDialog pageList{services.log};
    services.paging.pageListAnswer = &pageList;
    ChannelObjectDbase& channel = DefineChannel(2);
    // The fields are written directly, not through their setters, so the channel starts out not
    // controllable for one reason alone, its access. The log is then emptied of what the setup
    // caused.
    channel.m_accessible = 0;
    channel.CurrentInterface().m_interfaceType = INTERFACE_TONE;
    channel.CurrentInterface().m_interfaceReady = 1;
    services.log.Clear();

    channel.SetAccessible(1);
    // A change asks for the page list dialog first and refreshes it if there is one. The same pair
    // appears whether control is gained or lost.
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"PageList()", "RefreshEntries()"}));
    // Setting the same value again doesn't change controllability, so the dialog isn't even asked
    // for. The comparison is of the outcome before and after, not of the field written.
    channel.SetAccessible(1);
    EXPECT_TRUE(services.log.Take().empty());

    channel.SetSiteReady(0, 0);
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"PageList()", "RefreshEntries()"}));
    channel.SetSiteInterfaceType(0, INTERFACE_MOBILE);
    EXPECT_TRUE(services.log.Take().empty()) << "still not ready";
    channel.SetSiteReady(0, 1);
    EXPECT_TRUE(services.log.Take().empty()) << "a mobile radio needs its link";
    // Type, ready and link are set one at a time, and just this last step turns the answer from no
    // to yes. The two before it changed fields but not controllability, so they caused no refresh.
    channel.SetSiteRadioLinkState(0, 1);
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"PageList()", "RefreshEntries()"}));

    // Without an open dialog the change still asks for it, finds none and skips the refresh. The
    // new link state is stored all the same.
    services.paging.pageListAnswer = nullptr;
    channel.SetSiteRadioLinkState(0, 0);
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"PageList()"}));
    EXPECT_EQ(channel.CurrentInterface().m_radioLinkState, 0);
}

TEST_F(ChannelStateTest, ResettingASiteForgetsWhatItReported)
{
    ChannelObjectDbase& channel = DefineChannel(2);
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    for (int site : {0, 1}) {
        Interface& data = *channel.GetSiteInterface(site);
        data.m_frequency = 3;
        data.m_frequencyCount = 8;
        data.m_keyMask = 0xFF;
        data.m_encryptionModeMask = 3;
        data.m_unitIdFormat = 6;
        data.m_talkgroup = 2;
        data.m_talkgroupFlag = 1;
        data.m_callerIdTimeout = 17;
        data.m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
        data.m_callState = 1;
    }
    channel.m_aux1State = 1;
    channel.m_aux2State = 0;
    // Site 1 has to be reset first. After a reset of site 0 the auxiliary states would already be
    // kStateNone, and the check could not show that site 1 leaves them alone.
    channel.ResetSiteStatus(1);
    EXPECT_EQ(channel.m_aux1State, 1) << "only site 0 resets the auxiliary I/O";
    channel.ResetSiteStatus(0);
    EXPECT_EQ(channel.m_aux1State, kStateNone);
    EXPECT_EQ(channel.m_aux2State, kStateNone);
    for (int site : {0, 1}) {
        const Interface& data = *channel.GetSiteInterface(site);
        EXPECT_EQ(data.m_frequency, kStateNone);
        EXPECT_EQ(data.m_frequencyCount, 0);
        EXPECT_EQ(data.m_keyMask, 0);
        EXPECT_EQ(data.m_keyStatus, kStateNone);
        EXPECT_EQ(data.m_encryptionModeMask, 0);
        EXPECT_EQ(data.m_unitIdFormat, 0);
        EXPECT_EQ(data.m_talkgroup, kStateNone);
        EXPECT_EQ(data.m_talkgroupFlag, 0);
        // The timeout goes back to 0xFFFF, while the counts, masks and the ID form go to 0 and the
        // frequency and talkgroup to kStateNone. The call state below is not part of this reset.
        EXPECT_EQ(data.m_callerIdTimeout, 0xFFFF);
        EXPECT_EQ(data.m_interfaceType, INTERFACE_TRUNKED_DIGITAL) << "the configuration stays";
        EXPECT_EQ(data.m_callState, 1);
    }

    channel.m_markerToneState = 2;
    // The second argument is written to the group call area, the talkgroup and the group call
    // modifier. It also decides the marker tone: available after kStateNotReported, not available
    // after kStateNone. The channel's own marker tone state drops from 2 to 0.
    channel.ResetSiteTrunkingState(1, kStateNotReported);
    const Interface& data = *channel.GetSiteInterface(1);
    EXPECT_EQ(data.m_groupCallArea, kStateNotReported);
    EXPECT_EQ(data.m_talkgroup, kStateNotReported);
    EXPECT_EQ(data.m_groupCallModifier, kStateNotReported);
    EXPECT_EQ(data.m_markerToneAvailable, 1);
    EXPECT_EQ(channel.m_markerToneState, 0);
    channel.ResetSiteTrunkingState(1, kStateNone);
    EXPECT_EQ(data.m_markerToneAvailable, 0);
}

TEST_F(ChannelStateTest, ClearingSite0ResetsTheChannelAndSite1LeavesOneSite)
{
    ChannelObjectDbase& channel = DefineChannel(2);
    channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
    channel.SetSiteCount(2);
    // Making site 1 current lets the test show that removing its interface doesn't leave the
    // channel pointing at it.
    channel.SetCurrentSite(1);
    EXPECT_EQ(channel.ClearSiteInterface(1), 1);
    EXPECT_EQ(channel.GetSiteMode(), SITE_MODE_SINGLE);
    EXPECT_EQ(channel.GetSiteCount(), 1);
    EXPECT_EQ(channel.GetCurrentSite(), kStateNone);
    EXPECT_EQ(&channel.CurrentInterface(), channel.GetSiteInterface(0)) << "a single site uses the first interface";
    EXPECT_TRUE(channel.IsDefined());

    // Clearing site 0 is a reset of the whole channel, so it is no longer defined, whereas
    // clearing site 1 above kept it defined. The answer is 0 here and also for the missing site 4
    // below, so 0 alone doesn't say that a reset took place.
    EXPECT_EQ(channel.ClearSiteInterface(0), 0);
    EXPECT_FALSE(channel.IsDefined());
    EXPECT_EQ(channel.GetInterfaceCount(), 1u);

    test_util::LogCapture log;
    EXPECT_EQ(channel.ClearSiteInterface(4), 0);
    EXPECT_TRUE(log.contains("verify(SiteInterfaceExists(byIFIndex)) failure"));
}

TEST_F(ChannelStateTest, EmergencyEntriesAreNewestFirstAndMatchByUnitId)
{
    ChannelObjectDbase& channel = Channel(2);
    CallerIdDetectRecord record;
    record.callType = 5;
    record.unitIdType = 3;
    const std::int32_t words[3] = {1201, 7, 8};
    // The three words fill the 12 bytes of the unit ID and come back out as m_id2, m_id3 and
    // m_id4, while the ID type becomes m_id1 and the extension m_id5.
    std::memcpy(record.unitId.data(), words, sizeof words);
    record.unitIdExtension = 1;
    record.secondCode = 2;
    record.number = 300;
    channel.AddEmergencyEntry(record, {1, 2, 3, 4});
    record.callType = 12;
    const std::int32_t second = 1300;
    // This replaces the first word alone, so the second entry has unit ID 1300 with the same two
    // words behind it.
    std::memcpy(record.unitId.data(), &second, sizeof second);
    channel.AddEmergencyEntry(record, {5, 6, 7, 8});

    ASSERT_EQ(channel.m_emergencyEntries.size(), 2u);
    // New entries go in at the front, so the first one added has moved to index 1.
    const auto& older = channel.m_emergencyEntries[1];
    EXPECT_EQ(channel.m_emergencyEntries[0].m_callType, 12);
    EXPECT_EQ(older.m_callType, 5);
    EXPECT_EQ(older.m_id1, 3);
    EXPECT_EQ(older.m_id2, 1201);
    EXPECT_EQ(older.m_id3, 7);
    EXPECT_EQ(older.m_id4, 8);
    EXPECT_EQ(older.m_id5, 1);
    EXPECT_EQ(older.m_status, 2);
    EXPECT_EQ(older.m_sequence, 300);
    EXPECT_EQ(older.m_timeStamp, (std::array<std::uint32_t, 4>{1, 2, 3, 4}));

    // The first argument is an index into the list. Entry 0 has ID 1300 and doesn't match 1201,
    // and index 2 is past the two entries, which gives false.
    EXPECT_TRUE(channel.EmergencyEntryMatches(1, 1201));
    EXPECT_FALSE(channel.EmergencyEntryMatches(0, 1201));
    EXPECT_FALSE(channel.EmergencyEntryMatches(2, 1201));
    // With a trunked digital interface, entry 0 matches 1201 although its first word is 1300, so
    // that word doesn't decide the match for this type.
    channel.CurrentInterface().m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    EXPECT_TRUE(channel.EmergencyEntryMatches(0, 1201));
}

TEST_F(ChannelStateTest, RecentUnitIdsAreTheNumberOrTheTrunkedRadiosIdText)
{
    ChannelObjectDbase& channel = Channel(2);
    std::array<std::uint8_t, 12> unitId{};
    const std::int32_t number = 4021;
    std::memcpy(unitId.data(), &number, sizeof number);
    // The channel isn't trunked, so the first four bytes are read as a number and written out as
    // "4021". The caller ID service isn't called, as the empty log shows.
    channel.AddUnitIdAlias("Car 40", unitId);
    EXPECT_EQ(channel.m_recentUnitIds.at(0), (unit_id_list::entry{"4021", "Car 40"}));
    EXPECT_TRUE(services.log.Take().empty());

    channel.CurrentInterface().m_interfaceType = INTERFACE_TRUNKED_DIGITAL;
    channel.CurrentInterface().m_unitIdFormat = 7;
    services.callerId.privateIdStructToTextAnswer = 1;
    services.callerId.privateIdStructToTextText = "0042-17";
    channel.AddUnitIdAlias("Unit 17", unitId);
    EXPECT_EQ(channel.m_recentUnitIds.at(0), (unit_id_list::entry{"0042-17", "Unit 17"}));
    // The service receives the ID form and the raw bytes. In little-endian order 181 and 15 are 15
    // * 256 + 181 = 4021, so the bytes arrive unchanged while the text comes from the service's
    // answer.
    EXPECT_EQ(services.log.Take(),
              (std::vector<std::string>{"PrivateIdStructToText(7, [181 15 0 0 0 0 0 0 0 0 0 0])"}));
}

}  // namespace

}  // namespace channel_state_test
