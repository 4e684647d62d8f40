/*
 * Checks which resource nodes a SystemResources tree gets from a configuration database and who
 * holds each of them. Tests take a database from the fixture, change consoles, peripherals,
 * channels, inputs or outputs where needed, and build a tree from it. They then reduce the node
 * lists to plain numbers, to see which resources exist, or look up the user kind of single nodes.
 * Later tests turn to the count of free I/O addresses, to copying and rebuilding a tree, and to
 * databases filled with random bytes.
 */
#include "resources_fixture.h"

#include "zorm/hwres/core/system_resources.h"

#include <gtest/gtest.h>

#include <random>

namespace resource_build_test {

namespace {

using namespace ResourceManagement;
using hwres_test::Built;
using hwres_test::ConsoleTwo;
using hwres_test::PutIOModule;
using hwres_test::PutVik;
using hwres_test::WithConsoles;

using Numbers = std::vector<int>;

// Keeps the list order, so a comparison checks the order of the nodes as well as their presence,
// and a node made twice shows up as a repeated number.
template <class List>
Numbers NumbersOf(const List& list)
{
    Numbers numbers;
    for (const auto& node : list)
        numbers.push_back(node.m_byNumber);
    return numbers;
}

// Takes the first node with this number. A missing node fails the running test here, and the -1
// lets the remaining checks go on instead of reading a node that is not there.
template <class List>
int KindOf(const List& list, int number)
{
    for (const auto& node : list)
        if (node.m_byNumber == number)
            return static_cast<int>(node.m_dwUserKind);
    ADD_FAILURE() << "no node " << number;
    return -1;
}

// An input on the audio box opto of the console.
DbInput YemInput(int console, int opto)
{
    DbInput input;
    input.m_bIsDefined = true;
    input.m_byConsole = static_cast<std::uint8_t>(console);
    // The peripheral kind selects the audio box, so the port counts that box's own optos, 0 to 3,
    // and no VIK slot or I/O module is involved.
    input.m_nPeriphKind = DbOutputAddr::kPeriphYEM;
    input.m_byPosition = 0;
    input.m_byPort = static_cast<std::uint8_t>(opto);
    return input;
}

// The VIK list holds only the VIKs that were accepted, so its index is not the slot: after slot 2
// drops out, index 1 is the VIK in slot 3. Code that wants a slot has to compare m_byPosition.
TEST(ResourceBuild, MakesEachVikFromItsCircuitKindsAndLeavesOutAnInvalidOne)
{
    const SystemResources tree = Built(ConsoleTwo());
    ASSERT_EQ(tree.Consoles().size(), 1u);
    const Console& console = tree.Consoles()[0];
    EXPECT_EQ(console.m_byNumber, 2);
    ASSERT_EQ(console.m_Viks.size(), 2u) << "slot 2 with a circuit kind of 0 is left out";

    const VIK& single = console.m_Viks[0];
    EXPECT_EQ(single.m_byPosition, 1);
    // Radio circuit 0 and port 2 come from the first circuit; ports 3 to 5 with relay and opto 4
    // come from the second.
    EXPECT_EQ(NumbersOf(single.m_AudioPorts), (Numbers{2, 3, 4, 5}));
    EXPECT_EQ(NumbersOf(single.m_RadioCircuits), (Numbers{0}));
    EXPECT_EQ(NumbersOf(single.m_Relays), (Numbers{4}));
    EXPECT_EQ(NumbersOf(single.m_Optos), (Numbers{4}));
    // Port 7 would belong to the third circuit, ports 6 to 8, which a single VIK does not have.
    EXPECT_EQ(single.GetCircuitKind(7), 255) << "a single VIK's circuits 3 and 4 are 255";

    const VIK& dual = console.m_Viks[1];
    EXPECT_EQ(dual.m_byPosition, 3);
    // The four circuits in turn give ports 0 to 2 with relay and opto 1, radio circuit 3, radio
    // circuit 6 with port 8, and ports 9 to 11 with relay and opto 10.
    EXPECT_EQ(NumbersOf(dual.m_AudioPorts), (Numbers{0, 1, 2, 8, 9, 10, 11}));
    EXPECT_EQ(NumbersOf(dual.m_RadioCircuits), (Numbers{3, 6}));
    EXPECT_EQ(NumbersOf(dual.m_Relays), (Numbers{1, 10}));
    EXPECT_EQ(NumbersOf(dual.m_Optos), (Numbers{1, 10}));
    // Ports of a dual VIK end at 11, so 12 lies past the last circuit and gets the same 255.
    EXPECT_EQ(dual.GetCircuitKind(12), 255);

    // The console's own optos begin at 2, so a node's number is not its list index: m_ZurOptos[0]
    // is opto 2.
    EXPECT_EQ(NumbersOf(console.m_ZurRelays), (Numbers{0}));
    EXPECT_EQ(NumbersOf(console.m_ZurOptos), (Numbers{2, 3}));
    EXPECT_EQ(NumbersOf(console.m_Yem.m_Relays), (Numbers{0, 1, 2, 3}));
    EXPECT_EQ(NumbersOf(console.m_Yem.m_Optos), (Numbers{0, 1, 2, 3}));
    EXPECT_EQ(console.m_Yem.m_Relays[1].m_dwLocation, static_cast<std::uint32_t>(kLocationYem));
    ASSERT_EQ(console.m_IOModules.size(), 1u);
    // An I/O module is told apart by its address byte, here 0x33, where a VIK is told apart by its
    // slot.
    EXPECT_EQ(console.m_IOModules[0].m_byPosition, 0x33);
    EXPECT_EQ(NumbersOf(console.m_IOModules[0].m_Relays), (Numbers{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(console.m_IOModules[0].m_Optos.size(), 12u);
    EXPECT_EQ(console.m_ZurRelays[0].m_byPosition, kShelfCentralPosition);
}

// Circuit n, counted from 0, owns the numbers 3n to 3n+2. Kind 1 gives three audio ports and a
// relay and an opto 3n+1; kind 3 gives only radio circuit 3n; kind 5 gives radio circuit 3n and
// audio port 3n+2. So {1, 5} makes ports 0, 1, 2 and 5, radio circuit 3, and relay and opto 1.
TEST(ResourceBuild, SlotsAndTypesDecideWhichViksExist)
{
    struct Case {
        const char* name;
        int slot;
        int dual;
        std::array<int, 4> kinds;
        Numbers audioPorts;  // empty: no VIK
        Numbers circuits;
        Numbers relays;
    };
    // Kinds 2 and 7 still make a VIK, with ports but no relays or optos. A kind of 0 removes the
    // whole VIK, but only among the circuits it has: the single VIK {1, 5, 0, 0} is valid, the
    // dual {1, 1, 0, 1} is not. The dual flag has to be 0 or 1.
    const Case cases[] = {
        {"single (1, 5)", 2, 0, {1, 5, 0, 0}, {0, 1, 2, 5}, {3}, {1}},
        {"dual (3, 3, 1, 1)", 1, 1, {3, 3, 1, 1}, {6, 7, 8, 9, 10, 11}, {0, 3}, {7, 10}},
        {"other kinds give plain ports", 1, 0, {2, 7, 0, 0}, {0, 1, 2, 3, 4, 5}, {}, {}},
        {"dual flag 2", 1, 2, {1, 1, 1, 1}, {}, {}, {}},
        {"dual with a kind of 0", 3, 1, {1, 1, 0, 1}, {}, {}, {}},
        {"slot 0 is no VIK slot", 0, 0, {1, 1, 0, 0}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        Dbase dbase = WithConsoles({4});
        PutVik(dbase, 4, c.slot, c.dual, c.kinds);
        const SystemResources tree = Built(dbase);
        ASSERT_EQ(tree.Consoles().size(), 1u) << c.name;
        const Console& console = tree.Consoles()[0];
        EXPECT_EQ(console.m_ZurOptos.size(), 2u) << c.name << ": the rest of the console is built";
        // An empty port list marks a row whose VIK must be absent. The continue is needed because
        // the checks below take element 0 of the VIK list.
        if (c.audioPorts.empty()) {
            EXPECT_TRUE(console.m_Viks.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(console.m_Viks.size(), 1u) << c.name;
        const VIK& vik = console.m_Viks[0];
        EXPECT_EQ(vik.m_byPosition, c.slot) << c.name;
        EXPECT_EQ(NumbersOf(vik.m_AudioPorts), c.audioPorts) << c.name;
        EXPECT_EQ(NumbersOf(vik.m_RadioCircuits), c.circuits) << c.name;
        EXPECT_EQ(NumbersOf(vik.m_Relays), c.relays) << c.name;
        // One column serves both lists, because a circuit that gets a relay gets an opto of the
        // same number.
        EXPECT_EQ(NumbersOf(vik.m_Optos), c.relays) << c.name;
    }
}

// A node has room for a single user kind, so the order in which the build goes through the users
// decides what a shared resource shows. A later user leaves the mark as it is.
TEST(ResourceBuild, EachResourceCarriesTheKindOfItsFirstUser)
{
    const SystemResources tree = Built(ConsoleTwo());
    const Console& console = tree.Consoles()[0];
    const VIK& slot1 = console.m_Viks[0];
    EXPECT_EQ(KindOf(slot1.m_AudioPorts, 4), kResourcePA);
    EXPECT_EQ(KindOf(console.m_ZurRelays, 0), kResourcePA) << "the PA comes before output 9";
    EXPECT_EQ(KindOf(slot1.m_AudioPorts, 5), kResourceMonitorSpeaker);
    EXPECT_EQ(KindOf(slot1.m_AudioPorts, 2), kResourceRadioChannel);
    EXPECT_EQ(KindOf(slot1.m_RadioCircuits, 0), kResourceRadioChannel);
    EXPECT_EQ(KindOf(slot1.m_AudioPorts, 3), kResourceFireAmplifier);
    EXPECT_EQ(KindOf(console.m_Yem.m_Relays, 2), kResourceYemFunction);
    EXPECT_EQ(KindOf(console.m_Yem.m_Relays, 3), kResourceYemFunction) << "a Sel Activity relay as the editor books it";
    const IOModule& module = console.m_IOModules[0];
    // The receiver cell books scattered entries, relays 0 and 4 and optos 1, 2 and 11. The free
    // relay 1 and opto 0 checked below show that the marks follow the port numbers and do not
    // cover a whole range.
    for (const int relay : {0, 4})
        EXPECT_EQ(KindOf(module.m_Relays, relay), kResourceReceiverCell) << relay;
    for (const int opto : {1, 2, 11})
        EXPECT_EQ(KindOf(module.m_Optos, opto), kResourceReceiverCell) << opto;
    EXPECT_EQ(KindOf(module.m_Relays, 1), kResourceFree);
    EXPECT_EQ(KindOf(module.m_Optos, 0), kResourceFree);
    EXPECT_EQ(KindOf(console.m_ZurOptos, 2), kResourceFree);
    EXPECT_EQ(KindOf(console.m_Viks[1].m_RadioCircuits, 3), kResourceFree);
}

// The resources named here have different numbers, so a wrong mark points back to the field it
// came from: the PTT relay is 2, the encrypt relay 3, the main/standby relay 5, the output's relay
// 0 and the call detect opto 1.
TEST(ResourceBuild, ChannelsInputsAndOutputsHoldTheirRelaysAndOptos)
{
    Dbase dbase = WithConsoles({1});
    // Kinds {1, 3} give ports 0 to 2 with relay and opto 1, then radio circuit 3 without ports.
    // The main interface therefore finds no radio circuit at 0, while the alternate one finds
    // circuit 3.
    PutVik(dbase, 1, 1, 0, {1, 3, 0, 0});
    PutIOModule(dbase, 1, 0, 0x30);
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_eMode = DbChannel::kModeAnalog;
    channel.m_MainInterface.m_byConsole = 1;
    channel.m_MainInterface.m_byPosition = 1;
    channel.m_MainInterface.m_byCircuit = 0;  // port 0's number: no radio circuit there
    channel.m_MainInterface.m_byChannelRelay = DbChnInterface::RCHN_PTT_ENABLE;
    channel.m_MainInterface.m_PttRelay = {};
    channel.m_MainInterface.m_PttRelay.m_eKind = DbRadioRelay::kKindIoModule;
    channel.m_MainInterface.m_PttRelay.m_byPosition = 0x30;
    channel.m_MainInterface.m_PttRelay.m_byPort = 2;
    channel.m_MainInterface.m_byCallDetectOpto = 1;
    // The kind decides how the position is read: with kKindConsole it is a VIK slot, so this is
    // opto 1 of the VIK in slot 1, and with kKindIoModule it is the module's address, 0x30.
    channel.m_MainInterface.m_CallDetectOpto.m_eKind = DbRadioRelay::kKindConsole;
    channel.m_MainInterface.m_CallDetectOpto.m_byPosition = 1;
    channel.m_MainInterface.m_CallDetectOpto.m_byPort = 1;
    channel.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    // The copy has to come after the main interface is filled in, because the lines below set only
    // what differs.
    channel.m_AltInterface = channel.m_MainInterface;
    channel.m_AltInterface.m_byCircuit = 3;
    channel.m_AltInterface.m_byChannelRelay = DbChnInterface::RCHN_PTT_DISABLE;
    channel.m_AltInterface.m_bEncryptRelayUsed = 1;
    channel.m_AltInterface.m_EncryptRelay = channel.m_MainInterface.m_PttRelay;
    channel.m_AltInterface.m_EncryptRelay.m_byPort = 3;
    dbase.m_ChnsAr.SetAt(5, channel);

    DbChannel standby;
    standby.m_bIsDefined = true;
    standby.m_eMode = DbChannel::kModeDigital;
    standby.m_eStandbyMode = DbChannel::kStandbyControlRelays;
    // The relay entries give module and port but no console; the host console number supplies that
    // for all of them.
    standby.m_Relays.m_byHostCslId = 1;
    standby.m_Relays.m_aRelays[5].m_eKind = DbRadioRelay::kKindIoModule;
    standby.m_Relays.m_aRelays[5].m_byPosition = 0x30;
    standby.m_Relays.m_aRelays[5].m_byPort = 5;
    dbase.m_ChnsAr.SetAt(6, standby);

    dbase.m_InputAr.SetAt(0, YemInput(1, 3));
    DbOutput output;
    output.m_bIsDefined = true;
    output.m_byConsole = 1;
    output.m_AddrAr[7].m_bUsed = 1;
    output.m_AddrAr[7].m_nPeriphKind = DbOutputAddr::kPeriphIOModule;
    output.m_AddrAr[7].m_byPosition = 0x30;
    output.m_AddrAr[7].m_byPort = 0;
    // Entry 6 is a complete address whose used flag is then cleared. If the build ignored the
    // flag, relay 1 would be marked, so the check for a free relay 1 really tests it.
    output.m_AddrAr[6] = output.m_AddrAr[7];
    output.m_AddrAr[6].m_bUsed = 0;
    output.m_AddrAr[6].m_byPort = 1;
    dbase.m_OutputAr.SetAt(0, output);

    const SystemResources tree = Built(dbase);
    const Console& console = tree.Consoles()[0];
    const VIK& vik = console.m_Viks[0];
    EXPECT_EQ(KindOf(vik.m_AudioPorts, 0), kResourceFree) << "an analog channel marks no audio port";
    EXPECT_EQ(KindOf(vik.m_RadioCircuits, 3), kResourceRadioChannel) << "the alternate interface";
    EXPECT_EQ(KindOf(vik.m_Optos, 1), kResourceRadioChannel);
    const IOModule& module = console.m_IOModules[0];
    EXPECT_EQ(KindOf(module.m_Relays, 0), kResourceAuxIO);
    EXPECT_EQ(KindOf(module.m_Relays, 1), kResourceFree) << "an unused address entry";
    EXPECT_EQ(KindOf(module.m_Relays, 2), kResourceRadioChannel);
    EXPECT_EQ(KindOf(module.m_Relays, 3), kResourceRadioChannel);
    EXPECT_EQ(KindOf(module.m_Relays, 5), kResourceRadioChannel) << "a main/standby relay";
    EXPECT_EQ(KindOf(console.m_Yem.m_Optos, 3), kResourceAuxIO);
}

// kResourceNoYem goes only to nodes that no user in the database has claimed. The input keeps opto
// 3 as kResourceAuxIO, and optos 0 to 2 and the four relays are blocked. Console 2, which has its
// box, shows that the block stays with one console.
TEST(ResourceBuild, AConsoleWithoutItsAudioBoxHoldsTheBoxesRelaysAndOptosOthersLeaveFree)
{
    Dbase dbase = WithConsoles({1, 2});
    dbase.m_CslsAr[1].m_YEM.m_bWithoutYEM = true;
    dbase.m_InputAr.SetAt(0, YemInput(1, 3));

    const SystemResources tree = Built(dbase);
    const Console& without = tree.Consoles()[0];
    for (const int number : {0, 1, 2, 3})
        EXPECT_EQ(KindOf(without.m_Yem.m_Relays, number), kResourceNoYem) << number;
    for (const int number : {0, 1, 2})
        EXPECT_EQ(KindOf(without.m_Yem.m_Optos, number), kResourceNoYem) << number;
    EXPECT_EQ(KindOf(without.m_Yem.m_Optos, 3), kResourceAuxIO) << "a user the database names comes first";
    EXPECT_EQ(KindOf(without.m_ZurRelays, 0), kResourceFree) << "the console's own relay is there";
    const Console& with = tree.Consoles()[1];
    EXPECT_EQ(KindOf(with.m_Yem.m_Relays, 0), kResourceFree);
    EXPECT_EQ(KindOf(with.m_Yem.m_Optos, 0), kResourceFree);
}

// Outputs and inputs use up the indexes 5 and 7: the second 5 adds nothing, and 2048 lies past the
// last address, 2047. Each of the three receiver cells takes one more address, which leaves 2048 -
// 2 - 3 = 2043.
TEST(ResourceBuild, FreeIOAddressesCountEachUsedIndexOnceAndNeverWrap)
{
    Dbase some = WithConsoles({});
    for (const std::uint16_t index : {5, 5, 2048}) {
        DbOutput output;
        output.m_wAuxIndex = index;
        some.m_OutputAr.Add(output);
    }
    DbInput input;
    input.m_wAuxIndex = 7;
    some.m_InputAr.Add(input);
    for (int i = 0; i < 3; ++i)
        some.m_RCellsAr.Add(DbReceiverCell());
    EXPECT_EQ(Built(some).GetFreeIOAddressCount(), 2043);
    // Addresses are counted for the database as a whole, so the count is right even when there is
    // no console.
    EXPECT_TRUE(Built(some).Consoles().empty());

    Dbase full = WithConsoles({});
    // The outputs take all 2048 addresses, and the receiver cell then asks for one more than there
    // are. The count has to stop at 0, since an unsigned value taken below zero turns into a huge
    // one.
    for (std::uint16_t index = 0; index < 2048; ++index) {
        DbOutput output;
        output.m_wAuxIndex = index;
        full.m_OutputAr.Add(output);
    }
    full.m_RCellsAr.Add(DbReceiverCell());
    SystemResources tree = Built(full);
    EXPECT_EQ(tree.GetFreeIOAddressCount(), 0);
    EXPECT_FALSE(tree.HasFreeIOAddress());
}

TEST(ResourceBuild, ACopySharesNothingWithItsSource)
{
    SystemResources tree = Built(ConsoleTwo());
    // The info object hangs on a unique pointer, which cannot be copied with the node, so a copy
    // of the tree has to make an object of its own for the port.
    tree.FindConsole(2)->m_Viks[0].m_AudioPorts[0].m_pInfo = std::make_unique<ResourceManagementInfo>();
    const std::unique_ptr<ResourceModel> copy = tree.Clone();
    // Radio circuit 6 of slot 3 is taken in the copy only; if the two trees shared nodes, the
    // source would lose it too.
    ASSERT_TRUE(copy->ReserveRadioCircuit(2, 3, 6));
    EXPECT_TRUE(tree.IsRadioCircuitFree(2, 3, 6));
    EXPECT_FALSE(copy->IsRadioCircuitFree(2, 3, 6));

    // Clone hands back the general interface, so the nodes are reached by a cast to the concrete
    // tree.
    const auto& copied = static_cast<const SystemResources&>(*copy);
    const AudioPort& source = tree.FindConsole(2)->m_Viks[0].m_AudioPorts[0];
    const AudioPort& port = copied.FindConsole(2)->m_Viks[0].m_AudioPorts[0];
    ASSERT_NE(port.m_pInfo, nullptr);
    EXPECT_NE(port.m_pInfo.get(), source.m_pInfo.get()) << "the copy has an info object of its own";
    EXPECT_EQ(copied.GetFreeIOAddressCount(), tree.GetFreeIOAddressCount());

    // Rebuilding replaces the tree as a whole.
    tree.Build(WithConsoles({7}));
    // Console 2 has to be gone, not kept beside console 7.
    ASSERT_EQ(tree.Consoles().size(), 1u);
    EXPECT_EQ(tree.Consoles()[0].m_byNumber, 7);
    EXPECT_TRUE(tree.Consoles()[0].m_Viks.empty());
}

// Databases of random bytes where peripherals, I/O modules and channel interfaces name places.
TEST(ResourceBuild, RandomPeripheralAndInterfaceBytesMakeOnlyNodesInRange)
{
    // The fixed seed makes a failing round come back on the next run. The values are taken with
    // masks and remainders instead of library distributions, whose results may differ between
    // standard libraries.
    std::mt19937 random(20261216);
    auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
    // Small values most of the time, so that many VIKs are valid, anything at times.
    auto small = [&random, &byte] { return random() % 4 == 0 ? byte() : static_cast<std::uint8_t>(random() % 6); };
    for (int round = 0; round < 12; ++round) {
        Dbase dbase = WithConsoles({});
        for (std::uint32_t number = 0; number < Dbase::kConsoles; ++number) {
            DbConsole& console = dbase.m_CslsAr[number];
            console.m_bIsDefined = random() % 3 != 0;
            for (std::uint32_t slot = 0; slot < DbConsole::kNumPeripherals; ++slot) {
                DbPeripheral& peripheral = console.m_PeripheralAr[slot];
                // About half the entries are VIKs for certain and the rest get any type byte, so
                // both the VIK rules and the skipping of other types are exercised.
                peripheral.m_nType = random() % 2 ? DbPeripheral::kTypeVik : byte();
                peripheral.m_bDual = small();
                peripheral.m_nCircuit1 = small();
                peripheral.m_nCircuit2 = small();
                peripheral.m_nCircuit3 = small();
                peripheral.m_nCircuit4 = small();
            }
            for (std::uint32_t entry = 0; entry < DbConsole::kNumOprModules; ++entry) {
                console.m_OprModuleAr[entry].m_bUsed = small();
                console.m_OprModuleAr[entry].m_byAddress = byte();
            }
            for (std::uint32_t relay = 0; relay < 4; ++relay)
                console.m_YEM.m_RelayAr[relay].m_nFunction = small();
        }
        for (std::uint32_t i = 0; i < Dbase::kChannels; ++i) {
            DbChannel& channel = dbase.m_ChnsAr[i];
            channel.m_bIsDefined = random() % 2;
            channel.m_eMode = small();
            channel.m_eStandbyMode = small();
            for (DbChnInterface* chnInterface : {&channel.m_MainInterface, &channel.m_AltInterface}) {
                chnInterface->m_byConsole = small();
                chnInterface->m_byPosition = small();
                // A whole random byte, so values far beyond the highest radio circuit, 9, occur
                // and must not be used as an index.
                chnInterface->m_byCircuit = byte();
                chnInterface->m_byChannelRelay = small();
                chnInterface->m_PttRelay.m_eKind = small();
                chnInterface->m_PttRelay.m_byPosition = byte();
                chnInterface->m_PttRelay.m_byPort = small();
                chnInterface->m_byCallDetectOpto = small();
                chnInterface->m_CallDetectOpto.m_eKind = small();
                chnInterface->m_CallDetectOpto.m_byPort = byte();
            }
            channel.m_Relays.m_byHostCslId = small();
            channel.m_Relays.m_aRelays[0].m_byPort = byte();
        }
        SystemResources tree(true);
        tree.Build(dbase);
        EXPECT_LE(tree.GetFreeIOAddressCount(), kIOAddresses);
        for (const Console& console : tree.Consoles()) {
            // These checks use ASSERT, so the first node out of range ends the test instead of
            // printing a failure for each one that follows.
            ASSERT_LE(console.m_byNumber, 35);
            for (const VIK& vik : console.m_Viks) {
                ASSERT_GE(vik.m_byPosition, 1);
                ASSERT_LE(vik.m_byPosition, 3);
                for (const AudioPort& port : vik.m_AudioPorts)
                    ASSERT_LE(port.m_byNumber, 11);
                for (const RadioCircuit& circuit : vik.m_RadioCircuits) {
                    ASSERT_LE(circuit.m_byNumber, 9);
                    // A radio circuit carries the first number of its circuit, which leaves 0, 3,
                    // 6 and 9.
                    ASSERT_EQ(circuit.m_byNumber % 3, 0);
                }
                for (const Relay& relay : vik.m_Relays)
                    ASSERT_LE(relay.m_byNumber, 10);
                for (const Opto& opto : vik.m_Optos)
                    ASSERT_LE(opto.m_byNumber, 10);
            }
        }
        const std::unique_ptr<ResourceModel> copy = tree.Clone();
        // No result is compared here; copying and releasing just have to get through whatever
        // nodes and marks the random bytes produced.
        copy->ReleaseUsage(kResourceRadioChannel);
    }
}

}  // namespace

}  // namespace resource_build_test
