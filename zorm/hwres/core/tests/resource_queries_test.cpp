/*
 * Checks the resource tree by building it from a small database, reserving and releasing ports,
 * relays, optos and circuits, and comparing the answers of its queries with worked-out values. The
 * steps in a test build on each other: a reservation changes what the next query finds, so their
 * order matters. Questions about signaling modes and fire amplifiers also read the console table
 * of the open document, so their fixture loads the same database into both the document and the
 * tree. The last test adds nodes straight to a built tree instead of going through the database.
 */
#include "resources_fixture.h"

#include "zorm/hwres/core/system_resources.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include <gtest/gtest.h>

namespace resource_queries_test {

namespace {

using namespace ResourceManagement;
using hwres_test::Built;
using hwres_test::ConsoleTwo;
using hwres_test::PutIOModule;
using hwres_test::PutVik;
using hwres_test::WithConsoles;

// Chooses the query by location; position matters only for an I/O module. The query's own result
// is dropped, so a caller sees -1 when kind was left unwritten.
int RelayKind(const SystemResources& tree, int console, int location, int position, int number)
{
    int kind = -1;
    if (location == kLocationShelf)
        tree.GetConsoleRelayUsage(console, number, kind);
    else if (location == kLocationYem)
        tree.GetYemRelayUsage(console, number, kind);
    else
        tree.GetIOModuleRelayUsage(console, position, number, kind);
    return kind;
}

TEST(ResourceQueries, AReservationTakesOnlyAFreeResource)
{
    SystemResources tree = Built(ConsoleTwo());
    // Reserving needs a free port, while availability also accepts a port already held by the same
    // kind. That is why the same port and kind give false here and true on the next line.
    EXPECT_FALSE(tree.ReserveAudioPort(2, 1, 4, kResourcePA)) << "the PA's port already carries kind 1";
    EXPECT_TRUE(tree.IsAudioPortAvailable(2, 1, 4, kResourcePA));
    EXPECT_FALSE(tree.IsAudioPortAvailable(2, 1, 4, kResourceMonitorSpeaker));
    EXPECT_FALSE(tree.IsAudioPortAvailable(2, 1, 0, kResourceFree)) << "port 0 of slot 1 does not exist";

    // Saved before the attempt, so the check after it shows that a refused reservation leaves the
    // stored kind unchanged.
    const std::uint32_t vikRelayBefore = tree.FindConsole(2)->m_Viks[1].m_Relays[0].m_dwUserKind;
    EXPECT_FALSE(tree.ReserveRelay(2, kLocationShelf, 1, 1, kResourceAuxIO)) << "a VIK relay has no reservation";
    EXPECT_EQ(tree.FindConsole(2)->m_Viks[1].m_Relays[0].m_dwUserKind, vikRelayBefore);
    EXPECT_EQ(RelayKind(tree, 2, kLocationShelf, 5, 0), kResourcePA);

    SystemResources fresh = Built(WithConsoles({2}));
    EXPECT_TRUE(fresh.ReserveRelay(2, kLocationShelf, kShelfCentralPosition, 0, kResourceAuxIO));
    EXPECT_EQ(RelayKind(fresh, 2, kLocationShelf, 5, 0), kResourceAuxIO);
    EXPECT_TRUE(fresh.IsConsoleRelayAvailable(2, 0, kResourceAuxIO));
    EXPECT_FALSE(fresh.IsConsoleRelayAvailable(2, 0, kResourcePA));
    // The relay already carries this very kind, and a second reservation still fails, although the
    // availability query above says true for it.
    EXPECT_FALSE(fresh.ReserveConsoleRelay(2, 0, kResourceAuxIO));
    EXPECT_TRUE(fresh.ReleaseRelay(2, kLocationShelf, kShelfCentralPosition, 0));
    EXPECT_TRUE(fresh.ReleaseRelay(2, kLocationShelf, kShelfCentralPosition, 0)) << "releasing a free relay";
    EXPECT_EQ(RelayKind(fresh, 2, kLocationShelf, 5, 0), kResourceFree);

    // Position 9 is passed, yet opto 3 of the console's YEM is the one that becomes taken.
    EXPECT_TRUE(fresh.ReserveOpto(2, kLocationYem, 9, 3, kResourceNoYem)) << "the YEM ignores the position";
    EXPECT_FALSE(fresh.IsYemOptoFree(2, 3));
    EXPECT_FALSE(fresh.ReserveOpto(2, 3, 0, 0, kResourceAuxIO)) << "no such location";
    EXPECT_FALSE(fresh.ReleaseOpto(2, kLocationShelf, 4, 2));
    EXPECT_FALSE(fresh.ReleaseAudioPort(5, 1, 0)) << "a console without a node";
    EXPECT_FALSE(fresh.ReserveConsoleOpto(2, 1, kResourceAuxIO)) << "the ZUR has optos 2 and 3 only";
    // 2 + 256 is 258, which is 2 as a byte, so the next check, asked with plain 2, finds the opto
    // taken.
    EXPECT_TRUE(fresh.ReserveConsoleOpto(2 + 256, 2, kResourceAuxIO)) << "console numbers are compared as bytes";
    EXPECT_FALSE(fresh.IsConsoleOptoFree(2, 2));
}

// A missing place gives an ordinary answer: false for a question, -1 for a first free number, 0
// for a count.
TEST(ResourceQueries, AnswersForPlacesThatAreNotInTheTree)
{
    const SystemResources tree = Built(ConsoleTwo());
    int kind = 0;
    // True here means that no radio circuit was found. It does not show that console 9 exists.
    EXPECT_TRUE(tree.HasNoRadioCircuits(9));
    EXPECT_FALSE(tree.HasNoRadioCircuits(2));
    // Slot 2 has a VIK record with kinds (1, 0), and the tree still offers no audio port there.
    EXPECT_FALSE(tree.HasFreeAudioPortOnVik(2, 2));
    EXPECT_FALSE(tree.GetRadioCircuitUsage(2, 1, 3, kind));
    EXPECT_EQ(tree.FirstFreeRelayOnIOModule(2, 0x34), -1);
    EXPECT_EQ(tree.FirstFreeConsoleOpto(9), -1);
    EXPECT_EQ(tree.CountFreeRelays(9), 0);
    EXPECT_FALSE(tree.IOModuleFitsReceiverCell(2, 0x34));
}

TEST(ResourceQueries, TheFirstFreeRelayIsOnTheZurThenTheYemThenTheIOModules)
{
    Dbase dbase = WithConsoles({3, 4});
    PutIOModule(dbase, 4, 0, 0x30);
    PutIOModule(dbase, 4, 1, 0x31);
    SystemResources tree = Built(dbase);
    // Taking the single ZUR relay and YEM relays 0 and 1 moves the first free one to YEM relay 2.
    // The tuple (2, 2, 0) is number, location, position.
    ASSERT_TRUE(tree.ReserveConsoleRelay(4, 0, kResourceAuxIO));
    ASSERT_TRUE(tree.ReserveRelay(4, kLocationYem, 0, 0, kResourceYemFunction));
    ASSERT_TRUE(tree.ReserveRelay(4, kLocationYem, 0, 1, kResourceYemFunction));
    int number = -1;
    int location = -1;
    int position = -1;
    ASSERT_TRUE(tree.FirstFreeRelay(4, number, location, position));
    EXPECT_EQ(std::tie(number, location, position), std::make_tuple(2, 2, 0));

    // Uses up the YEM, all six relays of module 0x30 and relays 0 to 2 of module 0x31. Relays 3, 4
    // and 5 of 0x31 remain, so the first free number is 3 and the count is 3.
    for (int relay : {2, 3})
        ASSERT_TRUE(tree.ReserveRelay(4, kLocationYem, 0, relay, kResourceNoYem));
    for (int relay = 0; relay < 6; ++relay)
        ASSERT_TRUE(tree.ReserveIOModuleRelay(4, 0x30, relay, kResourceReceiverCell));
    for (int relay = 0; relay < 3; ++relay)
        ASSERT_TRUE(tree.ReserveIOModuleRelay(4, 0x31, relay, kResourceAuxIO));
    ASSERT_TRUE(tree.FirstFreeRelay(4, number, location, position));
    EXPECT_EQ(std::tie(number, location, position), std::make_tuple(3, 1, 0x31));
    EXPECT_EQ(tree.FirstFreeRelayOnIOModule(4, 0x31), 3);
    EXPECT_EQ(tree.FirstFreeYemRelay(4), -1);
    EXPECT_EQ(tree.CountFreeRelays(4), 3);

    int module = -1;
    ASSERT_TRUE(tree.FirstFreeIOModuleRelay(4, module, number));
    EXPECT_EQ(std::tie(module, number), std::make_tuple(0x31, 3));
    int console = -1;
    // The search over the system starts at console 3, where nothing is reserved, so it returns the
    // ZUR relay there and not the module relay on console 4.
    ASSERT_TRUE(tree.FirstFreeRelayInSystem(console, location, position, number));
    EXPECT_EQ(std::tie(console, location, position, number), std::make_tuple(3, 0, 5, 0));
    // Relay reservations do not touch optos. The ZUR is still asked first, and its lowest opto is
    // number 2.
    ASSERT_TRUE(tree.FirstFreeOpto(4, number, location, position));
    EXPECT_EQ(std::tie(number, location, position), std::make_tuple(2, 0, 5));
}

TEST(ResourceQueries, FreeIOModuleRelaysAreCountedPerConsole)
{
    Dbase dbase = WithConsoles({1, 2});
    PutIOModule(dbase, 1, 0, 0x30);
    PutIOModule(dbase, 2, 3, 0x3A);
    SystemResources tree = Built(dbase);
    // Each module has six relays, so four reservations leave 2 on each console. The total of 4
    // would satisfy a request for 3, but the free relays must be on one console; releasing one on
    // console 2 gives it 3.
    for (int relay = 0; relay < 4; ++relay) {
        ASSERT_TRUE(tree.ReserveIOModuleRelay(1, 0x30, relay, kResourceAuxIO));
        ASSERT_TRUE(tree.ReserveIOModuleRelay(2, 0x3A, relay, kResourceAuxIO));
    }
    EXPECT_FALSE(tree.HasFreeIORelays(3)) << "2 and 2 free relays on two consoles";
    EXPECT_TRUE(tree.HasFreeIORelays(2));
    ASSERT_TRUE(tree.ReleaseIOModuleRelay(2, 0x3A, 0));
    EXPECT_TRUE(tree.HasFreeIORelays(3));
    EXPECT_EQ(tree.CountFreeIOModuleRelays(2), 3);
}

// The three queries (one module, any module, first module) must agree on the same limits.
TEST(ResourceQueries, AnIOModuleFitsAReceiverCellWithTwoFreeRelaysAndThreeFreeOptos)
{
    struct Case {
        int freeRelays;
        int freeOptos;
        bool fits;
    };
    // The first case meets both limits exactly. The second is one relay short with all optos free,
    // and the third is one opto short with enough relays.
    for (const Case c : {Case{2, 3, true}, Case{1, 12, false}, Case{2, 2, false}}) {
        Dbase dbase = WithConsoles({6});
        PutIOModule(dbase, 6, 2, 0x35);
        SystemResources tree = Built(dbase);
        // Reserves from the wanted free count upwards: with 2 free relays it takes 2 to 5 and
        // leaves 0 and 1. The opto loop works the same way up to 11.
        for (int relay = c.freeRelays; relay < 6; ++relay)
            ASSERT_TRUE(tree.ReserveIOModuleRelay(6, 0x35, relay, kResourceReceiverCell));
        for (int opto = c.freeOptos; opto < 12; ++opto)
            ASSERT_TRUE(tree.ReserveIOModuleOpto(6, 0x35, opto, kResourceReceiverCell));
        const std::string name = std::to_string(c.freeRelays) + " and " + std::to_string(c.freeOptos);
        EXPECT_EQ(tree.IOModuleFitsReceiverCell(6, 0x35), c.fits) << name;
        EXPECT_EQ(tree.AnyIOModuleFitsReceiverCell(), c.fits) << name;
        int console = -1;
        int module = -1;
        EXPECT_EQ(tree.FirstIOModuleForReceiverCell(console, module), c.fits) << name;
        if (c.fits)
            EXPECT_EQ(std::tie(console, module), std::make_tuple(6, 0x35));
    }
}

TEST(ResourceQueries, FreeIOAddressesStayBetweenNoneAndAll)
{
    // A tree that was never built has no free addresses, so using one must leave the count at 0
    // and not go below it. FreeIOAddress returns the new count, here 1.
    SystemResources empty(true);
    empty.UseIOAddress();
    EXPECT_EQ(empty.GetFreeIOAddressCount(), 0);
    EXPECT_FALSE(empty.HasFreeIOAddress());
    EXPECT_EQ(empty.FreeIOAddress(), 1);

    // Building fills the count to 2048 even without consoles, and freeing one more must not raise
    // it.
    SystemResources all = Built(WithConsoles({}));
    EXPECT_EQ(all.FreeIOAddress(), 2048);
    all.UseIOAddress();
    EXPECT_EQ(all.GetFreeIOAddressCount(), 2047);
}

TEST(ResourceQueries, ReleasingAUserKindFreesItEverywhere)
{
    SystemResources tree = Built(ConsoleTwo());
    // PA 0 holds both an audio port and the ZUR relay, and one call frees the two. Output 9 names
    // the same relay but does not take it over: the relay becomes free.
    tree.ReleaseUsage(kResourcePA);
    EXPECT_TRUE(tree.IsAudioPortAvailable(2, 1, 4, kResourceFree));
    EXPECT_EQ(RelayKind(tree, 2, kLocationShelf, 5, 0), kResourceFree);
    EXPECT_FALSE(tree.IsAudioPortAvailable(2, 1, 5, kResourceFree)) << "the speaker keeps its port";
    int console = -1;
    int position = -1;
    int port = -1;
    ASSERT_TRUE(tree.FirstFreeAudioPort(console, position, port));
    EXPECT_EQ(std::tie(console, position, port), std::make_tuple(2, 1, 4));
}

// The questions that read the document's console table.
class DocumentQueries : public ::testing::Test {
protected:
    // Document and tree get the same database, because the tree's answers combine its own usage
    // with the document's console table.
    void Open(const Dbase& dbase)
    {
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->SetAppDbase(dbase);
        tree.Build(dbase);
    }

    // Members are destroyed in reverse order, so the document goes before the frame and the data
    // folders declared ahead of it.
    ScratchDataFolders folders{"zorm-hwres-core"};
    RecordingFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
    SystemResources tree{true};
};

TEST_F(DocumentQueries, AVexaInterfaceNeedsACircuitOnAVexaHalf)
{
    Dbase dbase = WithConsoles({8});
    // A dual VIK with four circuits of kind 3, numbered 0, 3, 6 and 9. The Vexa model covers the
    // first half, circuits 0 and 3; the second half has the digital model.
    PutVik(dbase, 8, 2, 1, {3, 3, 3, 3}, DbPeripheral::kModelVexa, DbPeripheral::kModelDigital, 1);
    // The tree alone is built here. Its circuits are free, but without an open document no circuit
    // counts as usable for a mode.
    tree.Build(dbase);
    EXPECT_FALSE(tree.IsCircuitUsableForMode(8, 2, 0, DbChnInterface::kSignalingConventionalPelmo))
        << "without a document";
    EXPECT_FALSE(tree.AnyCircuitForMode(DbChnInterface::kSignalingTone));

    Open(dbase);
    for (const int circuit : {0, 3, 6, 9}) {
        EXPECT_EQ(tree.IsCircuitUsableForMode(8, 2, circuit, DbChnInterface::kSignalingVexa), circuit < 6) << circuit;
        EXPECT_TRUE(tree.IsCircuitUsableForMode(8, 2, circuit, DbChnInterface::kSignalingConventionalPelmo))
            << circuit;
    }
    ASSERT_TRUE(tree.ReserveRadioCircuit(8, 2, 0));
    EXPECT_FALSE(tree.IsCircuitUsableForMode(8, 2, 0, DbChnInterface::kSignalingConventionalPelmo));
    EXPECT_TRUE(tree.HasCircuitForModeOnVik(8, 2, DbChnInterface::kSignalingVexa));
    // With 0 and 3 both taken the Vexa half is full. Circuits 6 and 9 are still free, which is why
    // the other mode asked for below still finds one.
    ASSERT_TRUE(tree.ReserveRadioCircuit(8, 2, 3));
    EXPECT_FALSE(tree.HasCircuitForMode(8, DbChnInterface::kSignalingVexa));
    EXPECT_FALSE(tree.AnyCircuitForMode(DbChnInterface::kSignalingVexa));
    EXPECT_TRUE(tree.AnyCircuitForMode(DbChnInterface::kSignalingVexa - 1));
}

TEST_F(DocumentQueries, AFireAmplifierNeedsAFreePortOfAKindOneCircuitOnAGenTwoVik)
{
    Dbase dbase = WithConsoles({1, 2});
    PutVik(dbase, 1, 1, 0, {1, 1, 0, 0});               // first generation
    PutVik(dbase, 2, 3, 0, {5, 1, 0, 0}, 0, 3, 1);      // Gen II: kind 1 on ports 3 to 5
    Open(dbase);
    EXPECT_FALSE(tree.HasFreeFireAmpPort(1));
    EXPECT_FALSE(tree.IsFireAmpPortAvailable(2, 3, 2)) << "a port of a kind-5 circuit";
    EXPECT_TRUE(tree.IsFireAmpPortAvailable(2, 3, 4));
    int console = -1;
    int position = -1;
    int port = -1;
    ASSERT_TRUE(tree.FirstFreeFireAmpPort(console, position, port));
    EXPECT_EQ(std::tie(console, position, port), std::make_tuple(2, 3, 3));
    EXPECT_TRUE(tree.AnyConsoleHasFireAmpPort());
    // Takes the whole kind-1 circuit, ports 3 to 5. A general audio port question then still
    // succeeds through port 2, while the fire amplifier questions fail.
    for (int taken = 3; taken <= 5; ++taken)
        ASSERT_TRUE(tree.ReserveAudioPort(2, 3, taken, kResourceFireAmplifier));
    EXPECT_FALSE(tree.HasFreeFireAmpPortOnVik(2, 3));
    EXPECT_FALSE(tree.AnyConsoleHasFireAmpPort());
    EXPECT_TRUE(tree.HasFreeAudioPort(2)) << "port 2 is free, but not for a fire amplifier";

    // Port 4 is released in the tree after the document is gone, so a busy port cannot be the
    // reason for the false answer.
    doc.reset();
    ASSERT_TRUE(tree.ReleaseAudioPort(2, 3, 4));
    EXPECT_FALSE(tree.IsFireAmpPortAvailable(2, 3, 4)) << "without a document";
}

}  // namespace

namespace {

// Adding fails when the place is occupied, its parent is absent or the values are not accepted.
TEST(ResourceEdits, NewNodesStartFreeAndComeOnlyOnce)
{
    SystemResources tree = Built(ConsoleTwo());
    EXPECT_FALSE(tree.AddConsole(2));
    EXPECT_FALSE(tree.AddConsole(36));
    ASSERT_TRUE(tree.AddConsole(7));
    EXPECT_TRUE(tree.HasNoRadioCircuits(7));
    EXPECT_EQ(tree.CountFreeRelays(7), 5) << "the ZUR relay and four YEM relays";
    // Two optos are the ZUR's numbers 2 and 3; with no I/O module fitted, the other four are the
    // YEM's.
    EXPECT_EQ(tree.CountFreeOptos(7), 6);

    EXPECT_FALSE(tree.AddVik(2, 1, 0, 1, 1, 0, 0)) << "slot 1 has a VIK";
    EXPECT_FALSE(tree.AddVik(7, 4, 0, 1, 1, 0, 0));
    EXPECT_FALSE(tree.AddVik(7, 1, 1, 1, 1, 1, 0)) << "a circuit kind of 0";
    // A dual VIK with kinds (5, 3, 1, 1). Port 3 belongs to the kind-3 circuit and is no audio
    // port, while port 11 lies in the last kind-1 circuit and is free.
    ASSERT_TRUE(tree.AddVik(7, 2, 1, 5, 3, 1, 1));
    EXPECT_TRUE(tree.IsRadioCircuitFree(7, 2, 0));
    EXPECT_TRUE(tree.IsRadioCircuitFree(7, 2, 3));
    EXPECT_FALSE(tree.IsAudioPortAvailable(7, 2, 3, kResourceFree));
    EXPECT_TRUE(tree.IsAudioPortAvailable(7, 2, 11, kResourceFree));

    EXPECT_FALSE(tree.AddIOModule(2, 0x33));
    EXPECT_FALSE(tree.AddIOModule(9, 0x30)) << "no console 9";
    ASSERT_TRUE(tree.AddIOModule(7, 0x3F));
    EXPECT_EQ(tree.CountFreeIOModuleRelays(7), 6);
    EXPECT_EQ(tree.CountFreeIOModuleOptos(7), 12);
    // Succeeds because nothing was reserved on the VIK since it was added.
    EXPECT_TRUE(tree.MakeVikSingle(7, 2)) << "nothing uses its second half";
}

}  // namespace

}  // namespace resource_queries_test
