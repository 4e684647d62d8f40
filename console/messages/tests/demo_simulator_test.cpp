// The demonstration simulator: the messages a presenter's channel calls make, in order, through
// the real handlers; the groups and their members' transmissions; the level meter; the volumes.
#include "messages_fixture.h"

#include "console/messages/demo_simulator.h"
#include "console/resources/list_records.h"
#include "console/services/misc_variables.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

namespace demo_simulator_test {

namespace {

namespace demo = QVSDemoZURSimulator;

// The defaulted comparison lets the tests compare whole vectors of messages, so order, code and
// payload bytes are all checked at once.
struct Delivered {
    std::uint8_t code;
    Bytes payload;
    bool operator==(const Delivered&) const = default;
};

// A player that writes what it is asked among the fakes' calls, under its role.
class RecordingPlayer : public demo::SoundPlayer {
public:
    // The log is held by reference and must outlive the player. The fixture sees to this by
    // destroying the simulator before its services go.
    RecordingPlayer(CallLog& log, std::string role) : m_log(log), m_role(std::move(role)) {}
    bool Load(int sound) override
    {
        // Loading is only recorded and reported as successful, without a call to the base class,
        // so no sound resource is needed. The other three calls do go on to the base class.
        m_log.Record((m_role + ".Load").c_str(), sound);
        return true;
    }
    void Play(std::size_t position, bool looped) override
    {
        m_log.Record((m_role + ".Play").c_str(), position, looped);
        SoundPlayer::Play(position, looped);
    }
    void Stop() override
    {
        m_log.Record((m_role + ".Stop").c_str());
        SoundPlayer::Stop();
    }
    void SetVolume(int volume) override
    {
        m_log.Record((m_role + ".SetVolume").c_str(), volume);
        SoundPlayer::SetVolume(volume);
    }

private:
    CallLog& m_log;
    std::string m_role;
};

// Fixture for the simulator's tests. It gathers each message reported to the observer in
// delivered, and the players' calls in the services' log. Channel records are prepared first, then
// Start builds the simulator, and only what follows is recorded.
class DemoSimulatorTest : public MessagesTest {
protected:
    DemoSimulatorTest()
    {
        // The observer is static and captures this fixture, so it must be taken back before the
        // fixture ends.
        demo::MessageSimulator::SetObserver(
            [this](std::uint8_t code, const Bytes& payload) { delivered.push_back({code, payload}); });
        static_cast<PageObjectDbase&>(Record(KIND_SUMMARY_LIST, 0)).SetDefined(true);
    }
    ~DemoSimulatorTest() override
    {
        // The simulator goes first, while the observer, the log and the fixture's members can
        // still take whatever its destruction causes. Clearing the observer afterwards keeps the
        // static slot from pointing to a dead fixture in the next test.
        simulator.reset();
        demo::MessageSimulator::SetObserver({});
    }

    // A defined channel record that a view shows.
    static ChannelObjectDbase& ShownChannel(int index)
    {
        ChannelObjectDbase& channel = Channel(index);
        channel.SetDefined(true);
        channel.AddView();
        return channel;
    }
    static ChannelObjectDbase& TrunkedChannel(int index, int format)
    {
        // Interface type and unit-ID format are set on site 0, the site the other tests also
        // configure. Talkgroups, call state and call mode are left to the test.
        ChannelObjectDbase& channel = ShownChannel(index);
        channel.SetSiteInterfaceType(0, INTERFACE_TRUNKED_DIGITAL);
        channel.SetSiteUnitIdFormat(0, format);
        return channel;
    }
    demo::Simulator& Start(demo::SimulatorSetup setup)
    {
        // A second Start in one test builds the new simulator before the assignment destroys the
        // old one. The channel records are not rebuilt and keep their state from one simulator to
        // the next.
        simulator = std::make_unique<demo::Simulator>(
            setup, [this](const std::string& role) { return std::make_unique<RecordingPlayer>(services.log, role); },
            [this] {
                // Levels are used up from the front, so a test that looks at the meter's records
                // fills the queue in the order it expects them.
                const int level = levels.front();
                levels.pop_front();
                return level;
            });
        // Cleared only after construction, so that messages and player calls made while the
        // simulator is set up, or while a former one is destroyed, do not count as results of the
        // test.
        delivered.clear();
        services.log.Clear();
        return *simulator;
    }
    static demo::SimulatorSetup Setup(std::vector<demo::ChannelSetup> channels)
    {
        demo::SimulatorSetup setup;
        setup.channels = std::move(channels);
        return setup;
    }
    static demo::ChannelSetup ChannelNamed(int index, std::array<bool, demo::kGroupCount> groups = {})
    {
        demo::ChannelSetup setup;
        setup.index = index;
        setup.name = "Channel " + std::to_string(index);
        setup.groupFlags = groups;
        return setup;
    }
    // Channels 1 and 3 in active group 4 without an owner (channel 3 with its second transmit flag
    // when asked).
    void StartGroupFour(bool secondTransmit = false)
    {
        // Membership is stated twice, as a flag in each channel's setup and as a list in the
        // group's, and the two must agree.
        std::array<bool, demo::kGroupCount> inFour{};
        inFour[4] = true;
        demo::SimulatorSetup setup = Setup({ChannelNamed(1, inFour), ChannelNamed(3, inFour)});
        // This is the position in the setup, not the channel number: position 1 holds channel 3.
        setup.channels[1].secondTransmit = secondTransmit;
        setup.groups[4].channels = {1, 3};
        setup.groups[4].active = true;
        Start(setup);
    }
    // The messages delivered since the last look, but the channel status messages.
    std::vector<Delivered> OtherThanStatus()
    {
        std::vector<Delivered> kept;
        // The exchange empties the fixture's list before the loop, so status messages are dropped
        // for good. A test that wants to see them must look at delivered before it calls this.
        for (const Delivered& each : std::exchange(delivered, {})) {
            if (each.code != 25)
                kept.push_back(each);
        }
        return kept;
    }
    // The calls to the player of a role, among those given or those recorded since the last look.
    static Calls Among(const Calls& calls, const std::string& role)
    {
        Calls kept;
        for (const std::string& call : calls) {
            if (call.starts_with(role + "."))
                kept.push_back(call.substr(role.size() + 1));
        }
        return kept;
    }
    // Taking the log empties it for all roles. A test that needs two roles, or other calls as
    // well, must take the log once and pass the copy to Among.
    Calls Players(const std::string& role) { return Among(services.log.Take(), role); }

    // Has no effect until a test hands its address to the paging service, as the test of refused
    // transmissions does.
    RecordingManualPageDialog manualPage{services.log};
    std::vector<Delivered> delivered;
    std::deque<int> levels;
    std::unique_ptr<demo::Simulator> simulator;
};

TEST(DemoVolume, StepsAndAttenuations)
{
    // One step is 100 units below the loudest step, 15: step 3 gives (3 - 15) * 100 = -1200. Steps
    // outside 0 to 15 give -700, the value of step 8.
    for (const auto& [step, attenuation] : std::vector<std::pair<int, int>>{{15, 0}, {0, -1500}, {3, -1200}, {16, -700}, {-1, -700}})
        EXPECT_EQ(demo::StepToAttenuation(step), attenuation) << step;
    // The way back accepts only exact multiples of 100 from -1500 to 0. Others are not rounded:
    // -250 lies between steps 12 and 13 but gives 8, as do 100 and -1600.
    for (const auto& [attenuation, step] : std::vector<std::pair<int, int>>{{-300, 12}, {0, 15}, {-1500, 0}, {-250, 8}, {-700, 8}, {100, 8}, {-1600, 8}})
        EXPECT_EQ(demo::AttenuationToStep(attenuation), step) << attenuation;
}

TEST(DemoMessageSimulator, CopiesAtMostAMessagesPayload)
{
    // 300 bytes exceed the limit of 255, and cut to a byte the length would be 44. The case of 256
    // bytes matters most, since that length would become 0.
    const std::vector<std::uint8_t> bytes(300, 7);
    EXPECT_EQ(demo::MessageSimulator(9, bytes.data(), 300).GetPayload().size(), 255u);
    EXPECT_EQ(demo::MessageSimulator(9, bytes.data(), 256).GetPayload().size(), 255u) << "never the length modulo 256";
    EXPECT_EQ(demo::MessageSimulator(9, bytes.data(), 3).GetPayload(), (std::vector<std::uint8_t>{7, 7, 7}));
    EXPECT_EQ(demo::MessageSimulator(bytes, 9).GetPayload().size(), 255u);
}

TEST_F(DemoSimulatorTest, MobileCallReceivesThenReportsTheCaller)
{
    ChannelObjectDbase& mobile = ShownChannel(6);
    mobile.SetSiteInterfaceType(0, INTERFACE_MOBILE);
    mobile.SetSiteRadioModel(0, 0);
    Start(Setup({ChannelNamed(6)}));

    // The ID text is read as hexadecimal digits: "1F2E" appears in message 67 as the bytes 0x1F
    // and 0x2E, right before the 0x01.
    simulator->ChannelCall(6, true, 2, "1F2E");
    ASSERT_GE(delivered.size(), 3u);
    EXPECT_EQ(delivered.front().code, 25);
    EXPECT_EQ(OtherThanStatus(), (std::vector<Delivered>{
                                     {66, {0x06, 0x01}},
                                     {67, {0x06, 0x02, 0x00, 0xA0, 0x00, 0x00, 0x1F, 0x2E, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}}}));
    // The player is stopped before the new sound is loaded, and the sound is looped because it has
    // to last as long as the call.
    EXPECT_EQ(Players("received 6"), (Calls{"Stop()", "Load(384)", "Play(0, true)"}));
    EXPECT_EQ(mobile.m_callIndicatorState, 1) << "the handlers applied the status";

    // Neither shown nor in the summary list: nothing.
    mobile.RemoveView();
    // OtherThanStatus emptied the list above, so an empty list now means that this call sent not
    // even a status message.
    simulator->ChannelCall(6, true, 2, "1F2E");
    EXPECT_TRUE(delivered.empty());
    // Listed in the summary list that a view shows, it is shown again.
    auto& list = static_cast<SummaryListObjectDbase&>(Record(KIND_SUMMARY_LIST, 0));
    mobile.SetEnabled(true);
    ASSERT_TRUE(list.AddChannel(6));
    list.AddView();
    simulator->ChannelCall(6, true, 0, "");
    EXPECT_FALSE(delivered.empty());
}

TEST_F(DemoSimulatorTest, EmergencyCallsOnAToneChannel)
{
    ShownChannel(4).SetSiteInterfaceType(0, INTERFACE_TONE);
    // Expected again as the last byte of the volume message, 0x0D.
    CMiscVariables::m_iEmergChanVolume = 13;
    Start(Setup({ChannelNamed(4)}));

    // The same call is made twice without an end in between. Both send the full set of messages
    // and differ only in the serial number, the eleventh byte of message 67.
    for (std::uint8_t serial : {1, 2}) {
        simulator->ChannelCall(4, true, 1, "00A3");
        ASSERT_GE(delivered.size(), 3u);
        EXPECT_EQ(delivered[0].code, 25);
        EXPECT_EQ(delivered[0].payload.front(), 2);
        EXPECT_EQ(delivered[0].payload.back(), 2) << "an emergency call";
        // Message 25 carries several kinds of status, told apart by the first byte. The volume is
        // looked up by its kind, 16, so the test does not depend on its place among them.
        const auto volume = std::find_if(delivered.begin(), delivered.end(),
                                         [](const Delivered& each) { return each.code == 25 && each.payload[0] == 16; });
        ASSERT_NE(volume, delivered.end());
        EXPECT_EQ(volume->payload, (Bytes{0x10, 0x04, 0x0D}));
        EXPECT_EQ(OtherThanStatus(), (std::vector<Delivered>{{67, {0x04, 0x05, 0x00, 0x30, 0x00, 0x00, 0x00, 0xA3, 0x01,
                                                                   0x00, serial, 0, 0, 0, 0, 0, 0}}}));
    }
    // The log is read only after both calls, so a single Load and Play show that the second
    // emergency did not start the sound again.
    EXPECT_EQ(Players("emergency"), (Calls{"Load(402)", "Play(0, true)"})) << "once, looped";
    // Although the sound started once, both calls are kept.
    EXPECT_EQ(simulator->FindChannel(4)->m_calls.size(), 2u);
}

TEST_F(DemoSimulatorTest, EmergencyVolumeAndToneFollowTheSettings)
{
    ShownChannel(4).SetSiteInterfaceType(0, INTERFACE_TONE);
    // 255 is no step between 0 and 15 and leaves the volume as it is. The volume message is still
    // sent, with step 8.
    CMiscVariables::m_iEmergChanVolume = 255;
    demo::ChannelSetup setup = ChannelNamed(4);
    // This silences only the sound; the call's messages are sent as for any other channel.
    setup.selectable = false;
    Start(Setup({setup}));
    simulator->ChannelCall(4, true, 1, "00A3");
    const auto volume = std::find_if(delivered.begin(), delivered.end(),
                                     [](const Delivered& each) { return each.code == 25 && each.payload[0] == 16; });
    ASSERT_NE(volume, delivered.end());
    EXPECT_EQ(volume->payload, (Bytes{0x10, 0x04, 0x08})) << "the channel's own step stays";
    EXPECT_EQ(Players("emergency"), Calls{}) << "a channel that cannot be selected sounds no emergency";
}

TEST_F(DemoSimulatorTest, TrunkedStatusCallIsOneRecordAndATone)
{
    TrunkedChannel(2, 7);
    services.callerId.getPrivateIdStructAnswer = 1;
    // Twelve distinct bytes, so that a shift or a swap in the record would show. They are expected
    // unchanged from the twelfth byte on.
    services.callerId.getPrivateIdStructPacked = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Start(Setup({ChannelNamed(2)}));

    simulator->ChannelCall(2, true, 5, "1");
    // The record has 26 bytes: these 11, the 12 of the packed ID and 3 at the end. The fourth,
    // 0x24, is the call type.
    Bytes expected = {0x00, 0x00, 0x02, 0x24, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    expected.insert(expected.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x01, 0x00, 0x0A});
    EXPECT_EQ(OtherThanStatus(), (std::vector<Delivered>{{90, expected}}));
    EXPECT_EQ(Players("tone"), (Calls{"Load(403)", "Play(0, false)"}));
}

TEST_F(DemoSimulatorTest, TrunkedRegularCallOfATalkgroup)
{
    ChannelObjectDbase& trunked = TrunkedChannel(5, 0);
    // Talkgroup code 2 is what the records must carry in their last byte.
    trunked.SetSiteTalkgroup(0, 2, 0);
    trunked.SetSiteTalkgroupCount(0, 3);
    trunked.SetSiteCallState(0, 0);
    Start(Setup({ChannelNamed(5)}));

    simulator->ChannelCall(5, true, 0, "1");
    const std::vector<Delivered> sent = OtherThanStatus();
    // Only the order of the messages is compared first. The type stands in the fourth byte of
    // message 90 but in the second of message 89, hence the choice in the loop.
    std::vector<std::pair<int, int>> codes;  // (code, call type or sub-type)
    for (const Delivered& each : sent)
        codes.emplace_back(each.code, each.code == 90 ? each.payload[3] : each.payload[1]);
    EXPECT_EQ(codes, (std::vector<std::pair<int, int>>{{90, 0x1C}, {89, 3}, {90, 0x1D}, {90, 0x29}}));
    // The size must be certain before single messages are indexed, as the comparison above lets
    // the test go on when it fails.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1].payload, (Bytes{0x00, 0x03, 0x05, 0x00, 0x00, 0x01}));
    // Message 1 is the one with code 89 and has another layout, so it is left out. Of the three
    // records only the last has the extension 1.
    for (std::size_t i : {0u, 2u, 3u}) {
        const Bytes& record = sent[i].payload;
        EXPECT_EQ(record.size(), 26u);
        EXPECT_EQ(record[23], i == 3 ? 1 : 0) << "extension";
        EXPECT_EQ(record[25], 2) << "the talkgroup as code";
    }
}

// --- Groups.

class DemoGroupTest : public DemoSimulatorTest {
protected:
    // Makes both channels tone channels before the start. Tests that need a trunked member prepare
    // the records themselves and use StartGroupFour.
    void StartGroup(bool secondTransmit = false)
    {
        ShownChannel(1).SetSiteInterfaceType(0, INTERFACE_TONE);
        ShownChannel(3).SetSiteInterfaceType(0, INTERFACE_TONE);
        std::array<bool, demo::kGroupCount> inFour{};
        inFour[4] = true;
        demo::SimulatorSetup setup = Setup({ChannelNamed(1, inFour), ChannelNamed(3, inFour)});
        setup.channels[1].secondTransmit = secondTransmit;
        setup.groups[4].channels = {1, 3};
        setup.groups[4].active = true;
        Start(setup);
    }
};

TEST_F(DemoGroupTest, CallOnAMemberMakesTheOthersTransmitAndReceive)
{
    CMiscVariables::m_iGrantToneVolume = 1;
    StartGroup();
    // The called channel becomes the group's owner, and the other member transmits and shows the
    // call as well.
    simulator->ChannelCall(1, true, 0, "0001");
    EXPECT_EQ(simulator->Groups().GetGroup(4).owner, 1);
    const ChannelObjectDbase& three = Channel(3);
    EXPECT_EQ(three.m_transmitState, 1);
    EXPECT_EQ(three.m_callIndicatorState, 1);
    EXPECT_EQ(three.m_patchState, 2 + 4) << "shown in group 4";
    // Taken once, because both the grant player's calls and the timer calls are checked from the
    // same log.
    const Calls calls = services.log.Take();
    EXPECT_EQ(Among(calls, "grant 3"), (Calls{"Load(381)", "SetVolume(-1000)", "Play(0, false)"}));
    // One transmitting member starts the meter's timer once, and the use count of 1 keeps it going
    // until the call ends.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetTimer(100, 500)"), 1);
    EXPECT_EQ(simulator->GetLevelMeterCount(), 1);

    // A second call in the group: the group carries channel 1's already.
    delivered.clear();
    // While channel 1 owns the group, a call on channel 3 is dropped completely, without even a
    // status message.
    simulator->ChannelCall(3, true, 0, "0002");
    EXPECT_TRUE(delivered.empty());

    // The end of the owner's call undoes everything: the member stops transmitting, the group has
    // no owner (-1) and the meter is released.
    simulator->ChannelCall(1, false, 0, "");
    EXPECT_EQ(Channel(3).m_transmitState, 0);
    EXPECT_EQ(Channel(3).m_callIndicatorState, 0);
    EXPECT_EQ(simulator->Groups().GetGroup(4).owner, -1);
    EXPECT_EQ(simulator->GetLevelMeterCount(), 0);
}

TEST_F(DemoGroupTest, GrantToneAndSecondTransmitFlag)
{
    struct Case {
        int grantTone;
        bool secondTransmit;
        Calls grant;
        int transmitState;
    };
    // Setting 2 plays the grant tone at attenuation 0 and setting 0 plays none; the test before
    // covers setting 1 with -1000. The second transmit flag changes the member's transmit state
    // from 1 to 3.
    for (const Case& c : {Case{2, false, {"Load(381)", "SetVolume(0)", "Play(0, false)"}, 1}, Case{0, true, {}, 3}}) {
        CMiscVariables::m_iGrantToneVolume = c.grantTone;
        StartGroup(c.secondTransmit);
        simulator->ChannelCall(1, true, 0, "0001");
        EXPECT_EQ(Players("grant 3"), c.grant) << c.grantTone;
        EXPECT_EQ(Channel(3).m_transmitState, c.transmitState);
        // Ends the call so that the records, which outlast this simulator, are idle again when the
        // next case starts.
        simulator->ChannelCall(1, false, 0, "");
    }
}

TEST_F(DemoGroupTest, MembersLeavingEmptyTheGroup)
{
    StartGroup();
    demo::GroupManager& groups = simulator->Groups();
    // Channel 3 is still a member, so the group stays active and only status messages go out.
    groups.RemoveMember(4, *simulator->FindChannel(1));
    EXPECT_EQ(OtherThanStatus(), std::vector<Delivered>{});
    // Channel 1, the first that may be selected, is joined to no other any more.
    EXPECT_TRUE(simulator->FindChannel(1)->IsSelected());
    EXPECT_FALSE(simulator->FindChannel(3)->IsSelected());
    // With the last member gone the group is closed: message 65 names group 4 in its second byte,
    // and the group is no longer active.
    groups.RemoveMember(4, *simulator->FindChannel(3));
    EXPECT_EQ(OtherThanStatus(), (std::vector<Delivered>{{65, {0x00, 0x04, 0x00, 0x00}}}));
    EXPECT_FALSE(groups.GetGroup(4).active);
    EXPECT_EQ(Channel(3).m_patchState, 0) << "its status followed";
}

TEST_F(DemoGroupTest, TransmissionsRefused)
{
    services.paging.manualPageAnswer = &manualPage;
    // State 1 blocks the members' transmissions, and with no member transmitting the level meter
    // is not started either.
    manualPage.getPagingStateAnswer = 1;
    StartGroup();
    simulator->ChannelCall(1, true, 0, "0001");
    EXPECT_EQ(Channel(3).m_transmitState, 0) << "a page is being sent";
    EXPECT_EQ(simulator->GetLevelMeterCount(), 0);
}

TEST_F(DemoSimulatorTest, TrunkedMemberInCallAlertModeIsRefused)
{
    ShownChannel(1).SetSiteInterfaceType(0, INTERFACE_TONE);
    // Call mode 3 is what makes the member refuse; the test after this one uses mode 1 and the
    // member transmits.
    TrunkedChannel(3, 0).SetSiteCallMode(0, 3);
    StartGroupFour();
    simulator->ChannelCall(1, true, 0, "0001");
    const std::vector<Delivered> sent = OtherThanStatus();
    // Counted rather than compared as a whole, since channel 1's own call sends messages too. The
    // refusal must be announced exactly once.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Delivered{39, {0x00, 0x2D, 0x00, 0x00}}), 1);
    EXPECT_EQ(Players("tone"), (Calls{"Load(994)", "Play(0, false)"}));
    EXPECT_EQ(Channel(3).m_transmitState, 0);
}

TEST_F(DemoSimulatorTest, TrunkedMemberTransmitsAndEndsAGroupCall)
{
    ShownChannel(1).SetSiteInterfaceType(0, INTERFACE_TONE);
    ChannelObjectDbase& trunked = TrunkedChannel(3, 0);
    // Talkgroup code 9 is expected in the records at the start of the call. The record at its end
    // carries 55 instead.
    trunked.SetSiteTalkgroup(0, 9, 0);
    trunked.SetSiteTalkgroupCount(0, 3);
    trunked.SetSiteCallState(0, 0);
    trunked.SetSiteCallMode(0, 1);
    CMiscVariables::m_iConsoleId = 17;
    StartGroupFour();

    // (code, call type or sub-type, extension or value, code of the record)
    const auto summary = [this] {
        // Each message is cut down to four numbers, and codes other than 89 and 90 keep only their
        // first two bytes. Reading the messages also empties the list, so the second summary shows
        // only the end of the call.
        std::vector<std::array<int, 4>> kept;
        for (const Delivered& each : OtherThanStatus()) {
            if (each.code == 90)
                kept.push_back({90, each.payload[3], each.payload[23], each.payload[25]});
            else if (each.code == 89)
                kept.push_back({89, each.payload[1], each.payload[5], 0});
            else
                kept.push_back({each.code, each.payload[0], each.payload.size() > 1 ? each.payload[1] : 0, 0});
        }
        return kept;
    };
    simulator->ChannelCall(1, true, 0, "0001");
    // The member's trunking messages come before message 66 of the called channel 1. The call
    // state read below was 0 before the call, so the change to 1 comes from these messages.
    EXPECT_EQ(summary(), (std::vector<std::array<int, 4>>{{90, 28, 0, 9}, {90, 29, 2, 9}, {89, 3, 1, 0}, {66, 1, 1, 0}}));
    EXPECT_EQ(trunked.CurrentInterface().m_callState, 1) << "the trunking status applied";

    // At the end the member, channel 3, comes first again and channel 1 is reported last.
    simulator->ChannelCall(1, false, 0, "");
    EXPECT_EQ(summary(), (std::vector<std::array<int, 4>>{{66, 3, 0, 0}, {90, 30, 0, 55}, {89, 3, 0, 0}, {66, 1, 0, 0}}));
}

TEST_F(DemoSimulatorTest, LevelMeterTicks)
{
    Start(Setup({}));
    // A level is sent as its half plus 0x80, and an odd level sets the top bit of the next byte:
    // 13 gives 0x86, 0x80 and 12 gives 0x86, 0x00. Even and odd levels are both present for this
    // reason.
    levels = {12, 13, 7, 14, 9};
    simulator->StartLevelMeter();
    for (int tick = 0; tick < 4; ++tick)
        simulator->LevelMeterTick();
    simulator->ReleaseLevelMeter();
    // One release too many must neither make the count negative nor stop the timer again, which is
    // why a single KillTimer is expected below.
    simulator->ReleaseLevelMeter();
    EXPECT_EQ(simulator->GetLevelMeterCount(), 0) << "never below 0";
    simulator->LevelMeterTick();

    std::vector<Bytes> posted;
    while (const auto message = mainWindow.Take()) {
        ASSERT_EQ(message->id, WM_EXPRESS_DATA);
        // The posted message owns its record, so it is taken over here and freed at the end of
        // each pass. The check of the message's id must come first, as another message's parameter
        // need not be a pointer.
        std::unique_ptr<std::uint8_t[]> record(reinterpret_cast<std::uint8_t*>(message->wparam));
        posted.emplace_back(record.get(), record.get() + 3);
    }
    EXPECT_EQ(posted, (std::vector<Bytes>{{0x86, 0x00, 0x00}, {0x86, 0x80, 0x00}, {0x83, 0x80, 0x00}, {0x87, 0x00, 0x00},
                                          {0x84, 0x80, 0x00}, {0x80, 0x00, 0x00}}));
    Calls timers;
    for (const std::string& call : services.log.Take()) {
        if (call.find("Timer(") != std::string::npos)
            timers.push_back(call);
    }
    EXPECT_EQ(timers, (Calls{"SetTimer(100, 500)", "KillTimer(100)"}));
}

}  // namespace

namespace {

// --- Lines, intercom positions, the call director's hook, alarms and general I/O.

class DemoPhoneTest : public DemoSimulatorTest {
protected:
    DemoPhoneTest()
    {
        demo::SimulatorSetup setup;
        setup.lines = {{0, true, 0, {}}, {1, true, 0, {}}, {2, true, 1, {}}};
        setup.intercoms = {{0, true, 0}, {1, true, 0}};
        for (int alarm = 0; alarm < 8; ++alarm)
            setup.alarms.push_back({alarm, true, alarm == 5 ? 3 : 0});
        // The point at position 6 gets a number unlike its position, so a message shows which of
        // the two was sent.
        for (int point = 0; point < 8; ++point)
            setup.ioPoints.push_back({static_cast<std::uint16_t>(point == 6 ? 0x0123 : point), "Point " + std::to_string(point)});
        Start(setup);
    }
    // Reads the log without emptying it, unlike Players. A test that looks twice must clear the
    // log in between.
    Calls Timers()
    {
        Calls kept;
        for (const std::string& call : services.log.Calls()) {
            if (call.find("Timer(") != std::string::npos)
                kept.push_back(call);
        }
        return kept;
    }
};

TEST_F(DemoPhoneTest, IntercomCallAndHangup)
{
    // Gives the hangup a running meter to release; the count of 0 at the end would prove nothing
    // otherwise.
    simulator->StartLevelMeter();
    simulator->PhoneCall(true, 1);
    EXPECT_EQ(std::exchange(delivered, {}), (std::vector<Delivered>{{33, {0x01, 0x01}}, {33, {0x01, 0x01, 0x00}}}));
    EXPECT_EQ(Players("intercom 1"), (Calls{"Load(385)", "Play(0, true)"}));

    simulator->PhoneHangup(true, 1);
    EXPECT_EQ(std::exchange(delivered, {}), (std::vector<Delivered>{{8, {0x00}}, {9, {0x00}}, {33, {0x01, 0x00}}, {33, {0x01, 0x00, 0x00}}}));
    EXPECT_EQ(Players("intercom 1"), Calls{"Stop()"});
    EXPECT_EQ(simulator->GetLevelMeterCount(), 0);
}

TEST_F(DemoPhoneTest, SecondCallOnAnAnsweredLineOnlyTonesUntilHangup)
{
    // A line already in state 1 still reports its ringing, with a single message.
    simulator->PhoneCall(false, 2);  // ringing already
    EXPECT_EQ(std::exchange(delivered, {}), (std::vector<Delivered>{{34, {0x02, 0x01, 0x00, 0x00, 0x00}}}));
    simulator->FindLine(2)->m_state = 3;  // the console answered it
    simulator->PhoneCall(false, 2);
    // The log covers both calls, so the single Load shows that only one of them made a sound.
    EXPECT_EQ(Players("line 2"), (Calls{"Load(400)", "Play(0, true)"}));
    // The answered line keeps its state 3, as this hangup ends only the tone of the second caller.
    simulator->PhoneHangup(false, 2);
    EXPECT_EQ(Players("line 2"), Calls{"Stop()"});
    EXPECT_EQ(simulator->FindLine(2)->m_state, 3) << "only the answered tone stops";
}

TEST_F(DemoPhoneTest, FullHangupOfARingingLine)
{
    // No call was made in this test: the state from the setup is enough for the full hangup with
    // all its messages.
    simulator->PhoneHangup(false, 2);
    EXPECT_EQ(std::exchange(delivered, {}),
              (std::vector<Delivered>{{10, {0x00}}, {8, {0x00}}, {9, {0x00}}, {34, {0x02, 0x00, 0x00, 0x00, 0x00}},
                                      {34, {0x02, 0x00, 0x00, 0x00, 0x00}}}));
    EXPECT_EQ(Timers(), (Calls{"KillTimer(108)", "KillTimer(103)", "KillTimer(107)"}));

    // A position in state 5 keeps timer 107 going; a line being dialled loses its digits.
    services.log.Clear();
    simulator->FindIntercom(0)->m_state = 5;
    simulator->StoreDialledDigits(1, "555");
    simulator->m_dialledLine = 1;
    // Storing the digits has already sent a message 91, which would otherwise move the positions
    // checked below.
    delivered.clear();
    simulator->PhoneHangup(false, 0);
    EXPECT_EQ(Timers(), (Calls{"KillTimer(108)", "KillTimer(103)"}));
    EXPECT_EQ(delivered[1], (Delivered{91, {0x01, 0x00}}));
    EXPECT_EQ(simulator->m_dialledLine, -1);
}

TEST_F(DemoPhoneTest, DialledDigitsKeepTheLast32)
{
    // 40 digits, 8 more than are kept, so the first 8 are dropped. The message has 34 bytes: the
    // line, the 32 digits and a closing 0.
    const std::string digits = "0123456789012345678901234567890123456789";
    simulator->StoreDialledDigits(3, digits);
    EXPECT_EQ(simulator->GetDialledDigits(3), digits.substr(8));
    Bytes expected = {0x03};
    expected.insert(expected.end(), digits.begin() + 8, digits.end());
    expected.push_back(0);
    EXPECT_EQ(delivered, (std::vector<Delivered>{{91, expected}}));
    simulator->StoreDialledDigits(72, "1");
    EXPECT_EQ(delivered.size(), 1u) << "lines 0 to 71 only";
}

TEST_F(DemoPhoneTest, CallDirectorHook)
{
    demo::CallDirector& director = simulator->GetCallDirector();
    // The two messages differ only in the second byte, 1 for off the hook and 0 for on.
    director.OffHook();
    director.OnHook();
    EXPECT_EQ(delivered, (std::vector<Delivered>{{55, {0x00, 0x01, 0x00, 0x00}}, {55, {0x00, 0x00, 0x00, 0x00}}}));
}

TEST_F(DemoPhoneTest, AlarmsAndTheirPoint)
{
    simulator->ActivateAlarm(5);
    EXPECT_EQ(simulator->FindAlarm(5)->m_state, 2);
    EXPECT_EQ(Players("alarm 5"), (Calls{"Load(401)", "Play(0, true)"}));
    simulator->ActivateAlarm(5);  // active already
    // Sets another state than the 2 of activation, to show that an alarm is switched off from
    // there too and returns to 1.
    simulator->FindAlarm(5)->m_state = 3;
    simulator->DeactivateAlarm(5);
    simulator->DeactivateAlarm(5);  // state 1: nothing
    EXPECT_EQ(std::exchange(delivered, {}), (std::vector<Delivered>{{1, {0x05, 0x02}}, {1, {0x05, 0x01}}}));

    // Besides its own message, alarm 3 switches the point at position 6. The message carries the
    // point's number 0x0123, high byte first, not the position.
    simulator->ActivateAlarm(3);
    EXPECT_EQ(std::exchange(delivered, {}), (std::vector<Delivered>{{1, {0x03, 0x02}}, {48, {0x01, 0x23, 0x00, 0x01, 0x00}}}));
    // The caller gives the position 6 and the message again carries the number. The third byte is
    // the 1 passed here and the fourth is 0 for false.
    simulator->SwitchIoPoint(6, 1, false);
    EXPECT_EQ(std::exchange(delivered, {}), (std::vector<Delivered>{{48, {0x01, 0x23, 0x01, 0x00, 0x00}}}));
}

}  // namespace

}  // namespace demo_simulator_test
