// The Configuration page's decisions without a window: the console list, the shelf slots and the
// circuits an interface may take, the six-wire choices, the auxiliary output lists, a saved move
// of the interface, the voice encryption button, the external pager steering a channel and the
// relay dialog's control tables.
#include "zorm/editors/channel/rchan_config_rules.h"
#include "zorm/shell/core/testing/fake_resource_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rchan_config_rules_test {

namespace {

// Exercises the page's decision functions by building small console, output and channel tables,
// pairing them with a fake hardware model, and comparing the returned lists and flags with literal
// values. The tables say what is configured and the model says which circuits and ports are in
// use, so a test that needs both must use the same console and position numbers in each.
// RecordingModel also logs reservations, so that a move of an interface can be checked for its
// order of calls as well as for the usage it leaves behind.
DbRArray<DbConsole> Consoles(const std::vector<int>& defined)
{
    DbRArray<DbConsole> consoles;
    // The table gets its size first, so that SetAt can store a console under its own number.
    // Numbers missing from the argument keep their default entries.
    consoles.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    for (const int c : defined) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = "Csl" + std::to_string(c);
        consoles.SetAt(static_cast<std::uint32_t>(c), console);
    }
    return consoles;
}

// Console 0: a VIK with a radio circuit in use; console 1: a free radio circuit; console 2: audio
// ports only, one free.
FakeResourceModel ThreeConsoles()
{
    FakeResourceModel model;
    // The four kinds describe groups of three consecutive numbers: group g covers 3g to 3g + 2. A
    // group of kind 3 brings a radio circuit and one of kind 1 brings audio ports, so this VIK has
    // circuit 0 in its first group and audio ports in its second.
    model.AddFakeVik(0, 1, {3, 1, 255, 255}).radioCircuits[0] = kResourceRadioChannel;
    model.AddFakeVik(1, 1, {3, 1, 255, 255});
    FakeResourceModel::Vik& audio = model.AddFakeVik(2, 1, {1, 255, 255, 255});
    // Assigning the whole map fixes the usage of each port, which leaves port 2 as the one reason
    // to offer this console to a digital channel.
    audio.audioPorts = {{0, kResourceRadioChannel}, {1, kResourceRadioChannel}, {2, kResourceFree}};
    return model;
}

// With the default mode a console qualifies through a free radio circuit. Console 0 has its
// circuit in use and console 2 has none, so console 1 is left and stays selected as the current
// one.
TEST(RChanConfigRules, TheConsoleListOffersOnlyConsolesWithAFreeRadioCircuitToAnAnalogMain)
{
    const FakeResourceModel model = ThreeConsoles();
    const DbRArray<DbConsole> consoles = Consoles({0, 1, 2});
    ConsoleListInputs in;
    in.currentConsole = 1;
    in.mainConsole = 1;
    ConsoleListResult result = BuildConsoleList(in, consoles, model);
    EXPECT_EQ(result.consoles, (std::vector<int>{1}));
    EXPECT_EQ(result.selected, 1);
    EXPECT_FALSE(result.switchToDigital);

    // Two audio-only consoles next to each other both go.
    FakeResourceModel more = ThreeConsoles();
    // Console 3 directly follows console 2, so a loop that removed an entry and then stepped on
    // would jump over it and leave it in the list.
    more.AddFakeVik(3, 1, {1, 255, 255, 255});
    result = BuildConsoleList(in, Consoles({0, 1, 2, 3}), more);
    EXPECT_EQ(result.consoles, (std::vector<int>{1}));

    // Digital: the consoles with a free audio port, the first of them chosen.
    in.mode = DbChannel::kModeDigital;
    // No console has the number 255, so the selection falls to the first one offered. Console 0
    // qualifies here although its radio circuit is taken, because the digital mode looks at audio
    // ports.
    in.currentConsole = 255;
    result = BuildConsoleList(in, consoles, model);
    EXPECT_EQ(result.consoles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(result.selected, 0);
}

TEST(RChanConfigRules, AnAnalogChannelWithoutAnyFreeRadioCircuitGoesDigitalOnAnAudioConsole)
{
    FakeResourceModel model = ThreeConsoles();
    // Takes the last free radio circuit, so the analog search ends empty and the fallback starts.
    // The fallback list is narrower than the digital one above: consoles 0 and 1, which also have
    // radio circuits, are left out and console 2 remains.
    model.FindFakeConsole(1)->viks.front().radioCircuits[0] = kResourceRadioChannel;
    ConsoleListInputs in;
    in.currentConsole = 255;
    const ConsoleListResult result = BuildConsoleList(in, Consoles({0, 1, 2}), model);
    EXPECT_EQ(result.consoles, (std::vector<int>{2}));
    EXPECT_EQ(result.selected, 2);
    EXPECT_TRUE(result.switchToDigital);

    // A local mixed-mode channel is not placed on the first audio console.
    ConsoleListInputs mixed = in;
    mixed.mode = DbChannel::kModeMixed;
    mixed.channelLocal = true;
    EXPECT_TRUE(BuildConsoleList(mixed, Consoles({2}), model).consoles.empty());
}

TEST(RChanConfigRules, TheShelfOffersTheVikSlotsThatFitTheEditedInterface)
{
    FakeResourceModel model;
    model.AddFakeVik(1, 1, {3, 1, 255, 255}).radioCircuits[0] = kResourceRadioChannel;
    model.AddFakeVik(1, 2, {3, 3, 3, 3});
    // The peripheral table tells which positions hold a VIK and whether it is dual, while the
    // model tells whether a circuit is free there. Both must describe the same shelf.
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_PeripheralAr[1].m_nType = DbPeripheral::kTypeVik;
    console.m_PeripheralAr[2].m_nType = DbPeripheral::kTypeVik;
    console.m_PeripheralAr[2].m_bDual = 1;
    console.m_PeripheralAr[3].m_nType = 4;
    ShelfInputs in;
    in.console = 1;
    ShelfDecision shelf = DecideShelf(in, console, model);
    // Slots count from 0 and shelf positions from 1, so vikSlots[0] is position 1. Its VIK is
    // recognised but not usable, because its radio circuit is taken.
    EXPECT_TRUE(shelf.vikSlots[0].vik && !shelf.vikSlots[0].dual && !shelf.vikSlots[0].usable);
    EXPECT_TRUE(shelf.vikSlots[1].vik && shelf.vikSlots[1].dual && shelf.vikSlots[1].usable);
    EXPECT_FALSE(shelf.vikSlots[2].vik || shelf.vikSlots[2].usable) << "not a VIK";
    EXPECT_EQ(shelf.defaultPosition, 2);

    // Position 1 becomes usable although nothing changed in the model, so an interface can stay
    // where it is.
    in.interfacePosition = 1;
    EXPECT_TRUE(DecideShelf(in, console, model).vikSlots[0].usable) << "the interface's own slot";

    // A pair's main row whose method no free circuit fits gets no default slot.
    in.interfacePosition = 255;
    in.standbyMode = DbChannel::kStandbyAltInterface;
    in.mainMethod = DbChnInterface::kSignalingVexa;
    // Positions start at 1, which lets 0 mean that there is no default.
    EXPECT_EQ(DecideShelf(in, console, model).defaultPosition, 0);
    // Once the deletion of the alternate is confirmed, the pair's restriction no longer applies
    // and position 2 is the default again, with the method unchanged.
    in.altDeletionConfirmed = true;
    EXPECT_EQ(DecideShelf(in, console, model).defaultPosition, 2);
}

TEST(RChanConfigRules, TheCircuitListKeepsTheInterfacesOwnCircuit)
{
    FakeResourceModel model;
    FakeResourceModel::Vik& vik = model.AddFakeVik(1, 2, {3, 3, 3, 1});
    // Circuit 4 lies in the second group, 4 / 3 = 1, and is in use, so the first list goes from 3
    // straight to 6.
    vik.radioCircuits[4] = kResourceRadioChannel;
    CircuitInputs in;
    in.console = 1;
    in.position = 2;
    CircuitChoices choices = DecideCircuits(in, model);
    EXPECT_EQ(choices.numbers, (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(choices.selected, 0);

    // These three fields name circuit 4 of this VIK as the interface's own place. It returns to
    // the list in numeric order although the model still reports it in use, and it is selected.
    in.interfaceConsole = 1;
    in.interfacePosition = 2;
    in.interfaceCircuit = 4;
    choices = DecideCircuits(in, model);
    EXPECT_EQ(choices.numbers, (std::vector<int>{0, 3, 4, 6}));
    EXPECT_EQ(choices.selected, 4);

    // Number 7 is inside the third group, which covers 6 to 8, but that group offers circuit 6
    // alone. The selection therefore returns to the first entry.
    in.interfaceCircuit = 7;
    EXPECT_EQ(DecideCircuits(in, model).selected, 0) << "circuit 7 does not exist";

    // A digital interface takes audio ports instead, and those come from the kind 1 group in
    // fourth place: 3 * 3 = 9, so 9, 10 and 11.
    in.mode = DbChannel::kModeDigital;
    in.interfaceCircuit = 255;
    EXPECT_EQ(DecideCircuits(in, model).numbers, (std::vector<int>{9, 10, 11}));
}

TEST(RChanConfigRules, SixWireChoicesNeedASecondGenerationGroupOfKindThree)
{
    DbPeripheral vik;
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bGen2 = 1;
    vik.m_nCircuit1 = 1;
    vik.m_nCircuit2 = 3;
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    DbChannel channel;
    struct Case {
        int circuit;
        bool gen2;
        bool six;
    };
    // Dividing the circuit by 3 picks the group. 3, 4 and 5 give 1 and meet the kind 3 in
    // m_nCircuit2, 0 meets the kind 1 in m_nCircuit1, and 7 falls in a third group that was not
    // set. The last row repeats circuit 4 without the second generation mark.
    for (const Case& c : std::vector<Case>{{4, true, true}, {3, true, true}, {5, true, true}, {7, true, false},
                                          {0, true, false}, {4, false, false}}) {
        SCOPED_TRACE(c.circuit);
        vik.m_bGen2 = c.gen2 ? 1 : 0;
        EXPECT_EQ(OffersSixWire(vik, c.circuit, channel, &channels), c.six);
    }
    vik.m_bGen2 = 1;
    // Four groups of three end at 11, so 12 is the first number past them. The optional last
    // argument lets a caller tell such a number from a known circuit that merely lacks the choice.
    bool unhandled = false;
    EXPECT_FALSE(OffersSixWire(vik, 12, channel, &channels, &unhandled));
    EXPECT_TRUE(unhandled);
    EXPECT_FALSE(OffersSixWire(vik, -1, channel, &channels, &unhandled));
    EXPECT_TRUE(unhandled);

    // A channel that transmits for one with audio-steering main/standby relays.
    channels[9].m_eStandbyMode = DbChannel::kStandbyAudioRelays;
    // Channel 9 stands in the middle, so the search has to get past 200 to find it. Circuit 4 was
    // offered above on the same VIK, which makes channel 9 the cause of the refusal.
    channel.m_abyIndirectTxChn = {200, 9, 255};
    EXPECT_FALSE(OffersSixWire(vik, 4, channel, &channels));
}

TEST(RChanConfigRules, AnOutputAnotherChannelUsesIsOfferedToNeitherList)
{
    DbRArray<DbOutput> outputs;
    outputs.SetNumOfObjs(16);
    for (const std::uint32_t i : {3u, 7u, 9u, 11u}) {
        outputs[i].m_bIsDefined = true;
        // Outputs 3 and 7 get type 0. Output 11 gets type 2, which neither list takes.
        outputs[i].m_byType = i == 11 ? 2 : 0;
    }
    outputs[9].m_byType = 1;
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    channels[5].m_bIsDefined = true;
    channels[5].m_bAuxIO1Used = 1;
    channels[5].m_wAuxIO1Index = 7;
    channels[0].m_bIsDefined = true;
    channels[0].m_bAuxIO2Used = 1;
    channels[0].m_wAuxIO2Index = 9;

    // Seen from channel 0, output 7 is gone because channel 5 uses it, while output 9 stays in the
    // second list because the channel's own use does not block it there.
    AuxOutputLists lists = BuildAuxOutputLists(outputs, channels, channels[0]);
    EXPECT_EQ(lists.first, (std::vector<int>{3}));
    EXPECT_EQ(lists.second, (std::vector<int>{3, 9})) << "its own second output; type C never";
    // Seen from channel 5 the ownership is reversed. Output 7 returns to the first list but not to
    // the second, where it would be assigned twice, and output 9 is now the foreign one.
    lists = BuildAuxOutputLists(outputs, channels, channels[5]);
    EXPECT_EQ(lists.first, (std::vector<int>{3, 7}));
    EXPECT_EQ(lists.second, (std::vector<int>{3}));
}

// Each override logs the call before handing it to the fake, so a refused call is recorded too and
// the fake's usage table still changes as usual.
class RecordingModel : public FakeResourceModel {
public:
    bool ReserveRadioCircuit(int c, int p, int n) override
    {
        Note("ReserveRadioCircuit", c, p, n);
        return FakeResourceModel::ReserveRadioCircuit(c, p, n);
    }
    bool ReleaseRadioCircuit(int c, int p, int n) override
    {
        Note("ReleaseRadioCircuit", c, p, n);
        return FakeResourceModel::ReleaseRadioCircuit(c, p, n);
    }
    bool ReserveAudioPort(int c, int p, int n, int kind) override
    {
        Note("ReserveAudioPort", c, p, n);
        return FakeResourceModel::ReserveAudioPort(c, p, n, kind);
    }
    bool ReleaseAudioPort(int c, int p, int n) override
    {
        Note("ReleaseAudioPort", c, p, n);
        return FakeResourceModel::ReleaseAudioPort(c, p, n);
    }
    std::vector<std::string> log;

private:
    // Writes one line such as "ReserveRadioCircuit 1 2 4" for console, position and number. The
    // resource kind of an audio port is not part of the line.
    void Note(const char* what, int c, int p, int n)
    {
        log.push_back(std::string(what) + " " + std::to_string(c) + " " + std::to_string(p) + " " + std::to_string(n));
    }
};

TEST(RChanConfigRules, ASavedMoveReleasesTheOldCircuitReservesTheNewAndRepointsTheIoPoints)
{
    RecordingModel model;
    model.AddFakeVik(0, 1, {3, 1, 255, 255}).radioCircuits[0] = kResourceRadioChannel;
    // The kind 1 groups bring audio ports, so radio circuit 4 is added by hand. The same VIK can
    // then serve both the analog move and the digital one.
    model.AddFakeVik(1, 2, {1, 1, 1, 1}).radioCircuits[4] = kResourceFree;
    DbChnInterface face;
    face.m_byConsole = 1;
    face.m_byPosition = 2;
    face.m_byCircuit = 4;
    // The interface already holds its new place, 1/2/4, and the old one, 0/1/0, is passed beside
    // it. The flag chooses radio circuits here and audio ports when it is false.
    MoveInterfaceLocation(face, 0, 1, 0, true, &model);
    // The exact comparison fixes the order too. If the old and new place were the same circuit,
    // reserving before releasing would leave it marked free.
    EXPECT_EQ(model.log, (std::vector<std::string>{"ReleaseRadioCircuit 0 1 0", "ReserveRadioCircuit 1 2 4"}));
    int kind = -1;
    ASSERT_TRUE(model.GetRadioCircuitUsage(1, 2, 4, kind));
    EXPECT_EQ(kind, kResourceRadioChannel);
    // Flattening a record into a vector checks its fields in one comparison, in the order kind,
    // position, port and idle state.
    const auto relay = [](const DbRadioRelay& r) {
        return std::vector<int>{r.m_eKind, r.m_byPosition, r.m_byPort, r.m_eIdleState};
    };
    const auto opto = [](const DbRadioOpto& o) {
        return std::vector<int>{o.m_eKind, o.m_byPosition, o.m_byPort, o.m_eDetectState, o.m_byDebounce};
    };
    // The I/O points follow the interface to position 2. With circuit 4 the PTT relay and the call
    // detect opto land on port 5, the circuit relay and the circuit opto on port 4.
    EXPECT_EQ(relay(face.m_PttRelay), (std::vector<int>{0, 2, 5, 0}));
    EXPECT_EQ(opto(face.m_CallDetectOpto), (std::vector<int>{0, 2, 5, 1, 0}));
    EXPECT_EQ(relay(face.m_CircuitRelay), (std::vector<int>{0, 2, 4, 0}));
    EXPECT_EQ(opto(face.m_CircuitOpto), (std::vector<int>{0, 2, 4, 1, 10}));
    EXPECT_EQ(face.m_bCircuitOptoUsed, 1);

    // A digital interface moves audio ports; an old place that never was complete is not released.
    model.log.clear();
    // The old console number is a valid one, so it is the 255 in position and circuit that marks
    // the old place as incomplete.
    MoveInterfaceLocation(face, 1, 255, 255, false, &model);
    EXPECT_EQ(model.log, (std::vector<std::string>{"ReserveAudioPort 1 2 4"}));
}

TEST(RChanConfigRules, TheVoiceEncryptionButtonNeedsAnEncryptionPlanToneSignallingAndFreeIo)
{
    DbRArray<DbTonePlan> plans;
    plans.SetNumOfObjs(DbTonePlan::MAX_NUM_TONE_PLANS);
    plans[2].m_bIsDefined = 1;
    plans[2].m_bEncryptionSupported = 1;
    plans[3].m_bIsDefined = 1;
    FakeResourceModel model;
    model.AddFakeConsole(1);
    DbChnInterface face;
    face.m_byTonePlan = 2;
    struct Case {
        int mode;
        int method;
        int plan;
        bool freeOpto;
        bool available;
    };
    // The first two rows are accepted, with methods 0 and 3. Each later row changes one input of
    // the first: the method, the mode, the plan, and last the free optos.
    for (const Case& c : std::vector<Case>{{0, 0, 2, true, true},
                                          {0, 3, 2, true, true},
                                          {0, 1, 2, true, false},
                                          {1, 0, 2, true, false},
                                          {0, 0, 3, true, false},
                                          {0, 0, 2, false, false}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.method) + "/" + std::to_string(c.plan));
        face.m_byTonePlan = static_cast<std::uint8_t>(c.plan);
        FakeResourceModel::Console& node = *model.FindFakeConsole(1);
        node.zurOptos = c.freeOpto ? FakeResourceModel::Ports{{2, 0}, {3, 0}}
                                   : FakeResourceModel::Ports{{2, kResourceAuxIO}, {3, kResourceAuxIO}};
        const EncryptButton button = DecideEncryptButton(c.mode, c.method, &face, &plans, 1, &model);
        EXPECT_EQ(button.available, c.available);
        EXPECT_FALSE(button.edit);
    }
    face.m_byTonePlan = 2;
    // The last row of the table left both optos taken, so the button can be available here only
    // because of the I/O already configured.
    face.m_bEncryptOptoUsed = face.m_bEncryptRelayUsed = 1;
    const EncryptButton edit = DecideEncryptButton(0, 0, &face, &plans, 1, &model);
    EXPECT_TRUE(edit.available && edit.edit) << "configured I/O is edited whatever is free";
    // No plan 200 is defined here, and configured I/O does not make up for a missing encryption
    // plan.
    face.m_byTonePlan = 200;
    EXPECT_FALSE(DecideEncryptButton(0, 0, &face, &plans, 1, &model).available);
}

TEST(RChanConfigRules, PagerSteeringAndTheRelayDialogsControlTables)
{
    DbRArray<DbConsole> consoles = Consoles({1, 3});
    DbExtPager& pager = consoles[3].m_ExtPager;
    pager.m_bPresent = true;
    pager.m_bChnSteering = true;
    pager.m_byChannel = 4;
    // The second argument is the channel and the third the chosen console, whose own pager does
    // not count as a conflict.
    EXPECT_EQ(SteeringPagerConsole(consoles, 4, 1), 3);
    EXPECT_EQ(SteeringPagerConsole(consoles, 4, 3), -1) << "the chosen console's own pager";
    EXPECT_EQ(SteeringPagerConsole(consoles, 5, 1), -1);

    // A control ID is looked up within one table, so 1686 has row 2 in the Console table but gives
    // 255, no row, in the Port table.
    EXPECT_EQ(RelayControlRow(static_cast<int>(RelayControlTable::Console), 1686), 2);
    EXPECT_EQ(RelayControlRow(static_cast<int>(RelayControlTable::Label), 1442), 4);
    EXPECT_EQ(RelayControlRow(static_cast<int>(RelayControlTable::Port), 1686), 255);
    EXPECT_EQ(RelayControlRow(6, 1686), 255);
    EXPECT_EQ(RelayControlId(static_cast<int>(RelayControlTable::IdleState), 0), 1689);
    EXPECT_EQ(RelayControlId(static_cast<int>(RelayControlTable::Position), 4), 1698);
    // Rows run from 0 to 4. A row or table outside the range gives -1, which is no control ID.
    EXPECT_EQ(RelayControlId(1, 5), -1);
    EXPECT_EQ(RelayControlId(-1, 0), -1);
    // The round trip over the whole grid shows that the two lookups are inverses and that no ID
    // occurs twice within a table.
    for (int table = 0; table < kRelayTables; ++table)
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(RelayControlRow(table, RelayControlId(table, row)), row);
}

}  // namespace

}  // namespace rchan_config_rules_test
