// The radio channel general editor's bookkeeping without a window: change kinds and the
// preparation request, the indirect-transmitter frequencies, the multi-select group cleaning and
// the packed unit numbers, and what a mode, signalling method or caller ID format change does to
// the other pages.
#include "zorm/editors/channel/rchan_gen_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace rchan_gen_rules_test {

namespace {

// Feeds channel records, change markers and plain input structs to the editor's rules and compares
// what comes back. The rules fall into two sorts: some return a value or a struct of steps for the
// pages to carry out, while CleanMultiSelectGroups and ApplyCallerIdDefaults change the records
// passed to them and return whether they did. Channels() and Defined() supply the records, and a
// channel counts only once it has been stored in the table under its number. Frequencies and unit
// numbers count from 1, while arrays and channel numbers count from 0.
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
    // The fields after the markers follow the order of the function's arguments. The mode is the
    // interface mode, where 2 means a main with an alternate.
    struct Case {
        ChannelChangeMarkers markers;
        bool adding;
        bool deleting;
        bool main;
        int mode;
        std::uint16_t kind;
    };
    // On the main interface the two markers together give kind 10, where the interface marker
    // alone gives 4.
    ChannelChangeMarkers interfaceAndRouting;
    interfaceAndRouting.interfaceChanged = interfaceAndRouting.routingChanged = true;
    ChannelChangeMarkers interfaceOnly;
    interfaceOnly.interfaceChanged = true;
    // The pair marker matters only where there is a pair: the same markers give 10 with mode 2 and
    // 4 with mode 0.
    ChannelChangeMarkers interfacePair = interfaceOnly;
    interfacePair.pairChanged = true;
    ChannelChangeMarkers channelMarker;
    channelMarker.channelChanged = true;
    ChannelChangeMarkers levelsOnly;
    // A change of levels comes along with noPageChange and must still be reported, so the expected
    // kind is 9 and not kNoChannelChange.
    levelsOnly.levelsChanged = levelsOnly.noPageChange = true;
    // The absence of changes has to be stated. Default markers, with noPageChange unset, give kind
    // 7 on the alternate interface instead.
    ChannelChangeMarkers nothing;
    nothing.noPageChange = true;
    // This request turns the deletion of a main interface with an alternate into kind 12, where
    // the plain deletion without a pair gives 2.
    ChannelChangeMarkers altDeleteRequested;
    altDeleteRequested.deleteAltRequested = true;
    ChannelChangeMarkers channelAndRouting = channelMarker;
    channelAndRouting.routingChanged = true;
    // Adding and deleting come before noPageChange: the markers that give kNoChannelChange in an
    // edit give 0 or 1 when adding and 2 or 3 when deleting, the lower one for the main. The
    // channel marker raises an addition to 14, and routing on top of it gives 13.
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
    // Without markers, kind 4 on the main asks for 0 and kind 5 on the alternate for 1. With the
    // pair marker it is the other way round: kind 11 on the main asks for 1 and kind 7 on the
    // alternate for 0.
    EXPECT_EQ(PrepareRequestFlag(4, none, true, 2), 0);
    EXPECT_EQ(PrepareRequestFlag(4, none, true, 0), -1) << "no alternate, no preparation";
    EXPECT_EQ(PrepareRequestFlag(5, none, false, 2), 1);
    EXPECT_EQ(PrepareRequestFlag(3, none, false, 2), 1);
    EXPECT_EQ(PrepareRequestFlag(11, pair, true, 2), 1);
    EXPECT_EQ(PrepareRequestFlag(7, pair, false, 2), 0);
    // The result -1 asks for no preparation. The pair marker alone is not enough, as kinds 6 and
    // 10 show, and kind 11 without the marker needs none either.
    EXPECT_EQ(PrepareRequestFlag(6, pair, false, 2), -1);
    EXPECT_EQ(PrepareRequestFlag(11, none, true, 2), -1);
    EXPECT_EQ(PrepareRequestFlag(10, pair, true, 2), -1);
}

TEST(RChanGenRules, ToBcdPacksThreeDecimalDigits)
{
    // Each decimal digit takes four bits, so 42 becomes 4 * 16 + 2 = 66, which is 0x042. Three
    // digits hold at most 999.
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
    // The stored frequency counts from 1, so this takes free[3][2] and not free[3][3].
    user.m_byTxIndirectFreq = 3;
    channels.SetAt(8, user);
    DbChannel pelmo = Defined(4);
    // Setting the method on the alternate interface is enough to exclude the whole channel,
    // whatever frequencies its main interface has.
    pelmo.m_AltInterface.m_eSignalingMethod = 5;
    channels.SetAt(9, pelmo);
    DbChannel pair = Defined(4);
    pair.m_eStandbyMode = 2;
    // A pair can be used only on frequencies both interfaces have, so min(4, 2) = 2 limits this
    // channel.
    pair.m_AltInterface.m_byNumOfFrequencies = 2;
    channels.SetAt(10, pair);

    // Without a console table no pager is taken into account, which gives the baseline for the
    // steered case below.
    const IndirectFrequencies free = ComputeIndirectFrequencies(channels, nullptr);
    // The first frequency is not offered even where nobody uses it, so of four frequencies 2 and 4
    // remain once channel 8 has taken 3. A channel with a single frequency, such as 8, offers
    // none.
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
    // The same console is altered and stored a second time. Its m_byFrequency is still 2, which
    // shows that a frequency is ignored while frequency steering is off.
    console.m_ExtPager.m_bFreqSteering = false;
    console.m_ExtPager.m_byChannel = 10;
    consoles.SetAt(2, console);
    const IndirectFrequencies steered = ComputeIndirectFrequencies(channels, &consoles);
    EXPECT_EQ(steered.pagerSteering[3], 2);
    // A pager that steers frequencies takes the whole channel: frequency 4 was free above and is
    // gone too, although the pager uses 2.
    EXPECT_EQ(steered.free[3], (std::array<bool, 4>{}));
    EXPECT_EQ(steered.pagerSteering[10], 0) << "without frequency steering";
    EXPECT_TRUE(steered.free[10][1]);
}

// Builds the full member array, with unused places set to kNoChannel, so that a comparison also
// covers the tail. The caller must not pass more than kMaxChannels members, because the copy does
// not check the length.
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
    // The link is stored on both sides: channel 6 lists 7 among its indirect channels, and channel
    // 7 names 6 as its transmitter. A test that set one side would describe an inconsistent
    // database.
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
    // A group holds its members twice, as an ordered list and as flags indexed by channel. Both
    // are filled here, since the cleaning has to keep them in step.
    const auto setGroup = [&groups](std::uint32_t g, std::initializer_list<std::uint8_t> members) {
        groups[g].m_abyChannels = List(members);
        for (std::uint8_t m : members)
            groups[g].m_abyIsMember[m] = 1;
    };
    // Groups 1 and 2 hold the same two channels in opposite order, because the order decides which
    // one goes: the earlier member gives way to the later one on the same radio.
    setGroup(1, {6, 7});
    setGroup(2, {7, 6});
    setGroup(3, {4, 9});
    setGroup(4, {9});
    setGroup(5, {12});

    EXPECT_TRUE(CleanMultiSelectGroups(groups, channels));
    // Removing 6 moves 7 to the front, so the list keeps no gap, and the flag of 6 is cleared with
    // it.
    EXPECT_EQ(groups[1].m_abyChannels, List({7}));
    EXPECT_EQ(groups[1].m_abyIsMember[6], 0);
    EXPECT_EQ(groups[2].m_abyChannels, List({6})) << "the indirect channel goes when its radio follows";
    EXPECT_EQ(groups[3].m_abyChannels, List({4}));
    EXPECT_EQ(groups[3].m_abyIsMember[9], 0);
    EXPECT_TRUE(groups[3].m_bIsDefined);
    EXPECT_FALSE(groups[4].m_bIsDefined) << "left empty";
    EXPECT_EQ(groups[5].m_abyChannels, List({12}));

    // The second run sees the groups as the first one left them, including the emptied group 4.
    // The false result means that cleaning settles in one pass.
    EXPECT_FALSE(CleanMultiSelectGroups(groups, channels)) << "nothing more to clean";
}

TEST(RChanGenRules, DefaultNamesFillTheFirstGap)
{
    // The number tried starts at 1 and the first unused one wins, so a gap is filled before the
    // row is extended. Names without the prefix, such as Fire, take no number.
    EXPECT_EQ(MakeDefaultChannelName({"RChn1", "RChn3"}, "RChn"), "RChn2");
    EXPECT_EQ(MakeDefaultChannelName({"RChn1", "RChn2", "Fire"}, "RChn"), "RChn3");
    EXPECT_EQ(MakeDefaultChannelName({}, "RChn"), "RChn1");
}

TEST(RChanGenRules, ModeChoicesFollowTheFreeHardwareTheMethodAndTheIndirectUse)
{
    struct Case {
        const char* what;
        int mode;
        int method;
        bool freeCircuit;
        bool freeAudio;
        bool unused;
        bool candidate;
        ModeChoices choices;
    };
    // The three choices stand for modes 0, 1 and 2 in that order. A current mode generally keeps
    // its own choice when the hardware or the use by another channel would deny it, as the rows
    // for modes 0, 1 and 2 show. Methods 4, 5 and 6 override this: they rule out modes 1 and 2
    // even for a channel that is in one of them, which can leave no choice at all, as in the Conv.
    // Pelmo row.
    const std::vector<Case> cases{
        {"all free, no candidate", 0, 0, true, true, true, false, {true, true, false}},
        {"a candidate", 0, 0, true, true, true, true, {true, true, true}},
        {"no free circuit, mode 0 keeps TX/RX", 0, 0, false, true, true, false, {true, true, false}},
        {"no free circuit, mode 1 loses TX/RX", 1, 0, false, true, true, false, {false, true, false}},
        {"a transmitter for another channel", 0, 0, true, true, false, false, {true, false, false}},
        {"a transmitter that is already RX", 1, 0, true, true, false, false, {true, true, false}},
        {"mode 2 keeps both", 2, 1, true, false, false, false, {true, true, true}},
        {"no free audio port", 0, 0, true, false, true, true, {true, false, false}},
        {"Mobile", 0, 4, true, true, true, true, {true, false, false}},
        {"Conv. Pelmo", 1, 5, false, true, true, true, {false, false, false}},
        {"Vexa", 2, 6, true, true, true, true, {true, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideModeChoices(c.mode, c.method, c.freeCircuit, c.freeAudio, c.unused, c.candidate), c.choices)
            << c.what;
}

TEST(RChanGenRules, RxLocksTheSignalingChoicesAndTxRxFollowsTheMethod)
{
    ModeInputs rx;
    rx.mode = 1;
    rx.method = 1;
    const ModeSteps locked = DecideModeSteps(rx);
    EXPECT_TRUE(locked.audioPortLabel);
    EXPECT_FALSE(locked.parallelUnitEnabled || locked.channelRelayEnabled || locked.wiresEnabled);
    // The value -1 carries no wiring choice, unlike the 1 and 2 expected further down.
    EXPECT_EQ(locked.wiresSelection, -1);
    EXPECT_FALSE(locked.signalingEnabled || locked.plansEnabled || locked.repeaterEnabled || locked.muteEnabled);
    EXPECT_TRUE(locked.repeaterReset);
    EXPECT_FALSE(locked.fillIndirectList);
    // Mode 2 is the one that transmits through another channel, so it alone of the two needs the
    // indirect list filled.
    rx.mode = 2;
    EXPECT_TRUE(DecideModeSteps(rx).fillIndirectList);

    ModeInputs vexa;
    vexa.method = 6;
    vexa.mainCurrent = false;
    vexa.wires = 1;
    ModeSteps steps = DecideModeSteps(vexa);
    EXPECT_FALSE(steps.parallelUnitEnabled || steps.wiresEnabled || steps.signalingEnabled || steps.repeaterEnabled);
    EXPECT_TRUE(steps.parallelUnitReset && steps.repeaterReset);
    EXPECT_EQ(steps.wiresSelection, 1) << "the interface's own wiring while the mode was not changed";
    // The mode change is what replaces the wiring: the stored 1 is kept until then and becomes 2
    // for method 6. For method 4 below, the stored 0 becomes 1.
    vexa.modeChanged = true;
    EXPECT_EQ(DecideModeSteps(vexa).wiresSelection, 2);

    ModeInputs mobile;
    mobile.method = 4;
    mobile.wires = 0;
    mobile.modeChanged = true;
    steps = DecideModeSteps(mobile);
    EXPECT_TRUE(steps.parallelUnitEnabled) << "connection 0";
    EXPECT_EQ(steps.wiresSelection, 1);
    // For method 4 the parallel unit depends on the connection, and any reset of it to 0 enables
    // the control again.
    mobile.connection = 1;
    EXPECT_FALSE(DecideModeSteps(mobile).parallelUnitEnabled);

    struct Mute {
        bool main;
        bool target;
        int repeater;
        int value;
        bool enabled;
        bool checked;
    };
    // The box can be changed only on the main interface of a transmit target with repeater type 0.
    // The check mark is decided apart from that: a repeater type of 1 locks the box but still
    // shows the stored value, whereas a channel that is no target shows it unchecked although the
    // value is 1.
    for (const Mute& m : std::vector<Mute>{{true, true, 0, 1, true, true},
                                           {true, true, 1, 1, false, true},
                                           {false, true, 0, 0, false, false},
                                           {true, false, 0, 1, false, false}}) {
        ModeInputs in;
        in.mainCurrent = m.main;
        in.txTarget = m.target;
        in.repeaterType = m.repeater;
        in.muteValue = m.value;
        steps = DecideModeSteps(in);
        EXPECT_EQ(steps.muteEnabled, m.enabled) << m.main << m.target << m.repeater;
        EXPECT_EQ(steps.muteChecked, m.checked) << m.main << m.target << m.repeater;
    }
}

TEST(RChanGenRules, SignalingMethodsDecideThePlansRepeaterMobileAndCallerIdSync)
{
    struct Case {
        int method;
        bool tone, dc, repeater, reset, mobile, connection, repeatDisable, modes, sync;
    };
    // Methods 0, 1 and 3 differ only in their plans: tone, DC or both. Methods 4, 5 and 6 also
    // refresh the modes, because they restrict them. The unlisted method 9 gets the same steps as
    // method 0.
    const std::vector<Case> cases{
        {0, true, false, true, false, false, false, false, false, false},
        {1, false, true, true, false, false, false, false, false, false},
        {2, false, false, true, false, false, false, false, false, false},
        {3, true, true, true, false, false, false, false, false, false},
        {4, false, false, false, true, true, true, true, true, false},
        {5, true, false, true, false, false, false, false, true, true},
        {6, false, false, false, true, false, false, false, true, true},
        {9, true, false, true, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const SignalingSteps s = DecideSignalingSteps(c.method, 0, true);
        // Both vectors must name the steps in the same order as the fields of Case, since a
        // mismatch is reported by position.
        EXPECT_EQ((std::vector<bool>{s.tonePlan, s.dcPlan, s.repeater, s.repeaterReset, s.mobileType, s.connection,
                                     s.updateRepeatDisable, s.refreshModes, s.callerIdSync}),
                  (std::vector<bool>{c.tone, c.dc, c.repeater, c.reset, c.mobile, c.connection, c.repeatDisable,
                                     c.modes, c.sync}))
            << c.method;
    }
    // Comparing the whole struct shows that nothing else is switched on when no method is
    // selected.
    EXPECT_EQ(DecideSignalingSteps(-1, 0, true), (SignalingSteps{.method = -1, .addRelaysEnabled = true}))
        << "no method: only the relay button";

    struct Relays {
        int method;
        int interfaceMode;
        bool freeRelays;
        bool enabled;
    };
    // Interface mode 0 needs free relays, while modes 1 and 3 enable the button without them. Mode
    // 2 refuses it even when relays are free, and so do methods 4, 5 and 6.
    for (const Relays& r : std::vector<Relays>{{0, 0, true, true},
                                               {0, 0, false, false},
                                               {1, 1, false, true},
                                               {3, 3, false, true},
                                               {0, 2, true, false},
                                               {4, 0, true, false},
                                               {5, 0, true, false},
                                               {6, 1, true, false}})
        EXPECT_EQ(DecideSignalingSteps(r.method, r.interfaceMode, r.freeRelays).addRelaysEnabled, r.enabled)
            << r.method << " " << r.interfaceMode << " " << r.freeRelays;
}

TEST(RChanGenRules, CallerIdFormatsChooseTheInnerPageAndTheStopDelay)
{
    struct Case {
        int format;
        CallerIdSteps steps;
    };
    // Formats 2 and 5 share the first inner page and both show the stop delay, but only 5 lets it
    // be edited. Format 3 has a page of its own, 6 and 7 share the last one, and -1 asks for the
    // first format to be selected. Fields not named here must keep their defaults.
    const std::vector<Case> cases{
        {-1, {.selectFirst = true}},
        {0, {}},
        {1, {}},
        {2, {.innerTab = 0, .showStopDelay = true}},
        {5, {.innerTab = 0, .showStopDelay = true, .enableStopDelay = true}},
        {3, {.innerTab = 1}},
        {6, {.innerTab = 2}},
        {7, {.innerTab = 2}},
        {4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideCallerIdSteps(c.format, false, 5), c.steps) << c.format;
    // With the flag set, 5 enables the Pelmo choice and 6 disables it. In both cases a decision
    // was made, and pelmoKnown tells the disabled result from one where the question did not
    // arise.
    EXPECT_TRUE(DecideCallerIdSteps(0, true, 5).pelmoEnabled);
    EXPECT_FALSE(DecideCallerIdSteps(0, true, 6).pelmoEnabled);
    EXPECT_TRUE(DecideCallerIdSteps(0, true, 6).pelmoKnown);
}

TEST(RChanGenRules, CallerIdDefaultsAreWrittenOnlyOnEnteringTheFormatGroup)
{
    DbChannel stored = Defined();
    DbChannel working = stored;
    // The stored channel tells which format group was in use before. The argument 41 counts from
    // 0, so the unit number is 42, packed as 0x042 in the entries checked.
    ASSERT_TRUE(ApplyCallerIdDefaults(working, stored, 41, 5));
    EXPECT_EQ(working.m_awQuorvexUnitId[0], 0x042);
    EXPECT_EQ(working.m_awQuorvexUnitId[35], 0x042);
    EXPECT_EQ(working.m_awQuorvexGroupId[17], 1);

    // Formats 2 and 5 belong to one group, so going from 2 to 5 is no entry into it. The 7 filled
    // in below stands for IDs the user has typed, which must survive.
    stored.m_MainInterface.m_eCallerIdFormat = 2;
    working = stored;
    working.m_awQuorvexUnitId.fill(7);
    EXPECT_FALSE(ApplyCallerIdDefaults(working, stored, 41, 5)) << "the main already had format 2";
    EXPECT_EQ(working.m_awQuorvexUnitId[0], 7);

    stored.m_MainInterface.m_eCallerIdFormat = 0;
    stored.m_AltInterface.m_eCallerIdFormat = 3;
    working = stored;
    // The 9s differ from the defaults, so the checks below can tell that the values were written:
    // digit count 4, unit ID 0 + 1 = 1, at most 6 digits and a wait of 200.
    working.m_abyDtmfUnitIdDigits.fill(9);
    working.m_MainInterface.m_byMaxDigits = 9;
    EXPECT_TRUE(ApplyCallerIdDefaults(working, stored, 0, 3)) << "an alternate counts only with interface mode 2";
    EXPECT_EQ(working.m_abyDtmfUnitIdDigits[5], 4);
    EXPECT_EQ(working.m_adwDtmfUnitId[5], 1U);
    EXPECT_EQ(working.m_MainInterface.m_byMaxDigits, 6);
    EXPECT_EQ(working.m_MainInterface.m_wLastDigitWait, 200);
    // The same stored alternate format now counts, because the channel is a pair. Format 3 is
    // therefore already in use and nothing is written.
    stored.m_eStandbyMode = kInterfaceMainAlt;
    EXPECT_FALSE(ApplyCallerIdDefaults(working, stored, 0, 3));
    EXPECT_FALSE(ApplyCallerIdDefaults(working, stored, 0, 6)) << "no defaults for other formats";
}

}  // namespace

}  // namespace rchan_gen_rules_test
