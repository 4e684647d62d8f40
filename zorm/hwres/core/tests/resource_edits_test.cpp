// The tree's shape changes and the checks that refuse them, with their messages as the user reads
// them, on trees built from databases that the document holds.
#include "resources_fixture.h"

#include "zorm/hwres/core/system_resources.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/zorm_strings.h"

#include <gtest/gtest.h>

#include <optional>

namespace resource_edits_test {

namespace {

using namespace ResourceManagement;
using hwres_test::PutIOModule;
using hwres_test::PutVik;
using hwres_test::WithConsoles;

// The numbers of a list of nodes, in list order, with their user kinds.
template <class List>
std::vector<std::pair<int, int>> Numbers(const List& list)
{
    // One comparison of such a list covers which nodes exist, who uses them and where an edit has
    // put new ones. A kind of 0 in the expected lists is a free node.
    std::vector<std::pair<int, int>> numbers;
    for (const auto& node : list)
        numbers.emplace_back(node.m_byNumber, static_cast<int>(node.m_dwUserKind));
    return numbers;
}

using Nodes = std::vector<std::pair<int, int>>;

// Fills in the main interface alone; tests add an alternate interface themselves. The port also
// serves as the radio circuit number, so port 3 means the second circuit.
DbChannel ChannelOn(int console, int position, int port, int wires = DbChnInterface::TwoWire)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_MainInterface.m_byConsole = static_cast<std::uint8_t>(console);
    channel.m_MainInterface.m_byPosition = static_cast<std::uint8_t>(position);
    channel.m_MainInterface.m_byCircuit = static_cast<std::uint8_t>(port);
    channel.m_MainInterface.m_eNumOfWires = wires;
    return channel;
}

// Keeps a document and a tree made from the same database, because the checks consult both: the
// tree tells which nodes are in use, the document tells which channels are configured. The
// recording frame catches the message boxes so that their text can be compared.
class ResourceChecks : public ::testing::Test {
protected:
    // The expected texts come from the program's strings, so these must be loaded before a check
    // can show a box.
    void SetUp() override { LoadZormStrings(); }

    // The database becomes the document's, and the tree its tree.
    void Open(const Dbase& dbase)
    {
        // Document and tree are replaced together, so that they never describe different
        // databases. A VIK reference taken before this call points into the old tree and has to be
        // fetched again.
        doc = std::make_unique<CZORMWinDoc>();
        ASSERT_TRUE(doc->OnNewDocument());
        doc->SetAppDbase(dbase);
        tree = SystemResources(true);
        tree.Build(dbase);
    }
    // The one box shown since the last look, nothing when none was.
    std::optional<std::string> TakeBox()
    {
        // Two boxes since the last look count as a failure. Clearing the list afterwards keeps a
        // box from being taken for the answer to the next call.
        EXPECT_LE(frame.Boxes().size(), 1u);
        if (frame.Boxes().empty())
            return std::nullopt;
        const RecordingFrame::Box box = frame.Boxes().back();
        EXPECT_EQ(box.type, MB_OK);
        EXPECT_EQ(box.caption, "") << "the program's name";
        frame.ClearBoxes();
        return box.text;
    }
    // Returns a reference into the tree, so later edits of the VIK can be seen through it. It
    // lasts until the next Open, or until VIKs of that console are added or removed. A slot
    // without a VIK throws, which ends the running test as failed.
    VIK& Vik(int console, int position)
    {
        for (VIK& vik : tree.FindConsole(console)->m_Viks)
            if (vik.m_byPosition == position)
                return vik;
        throw std::logic_error("no such VIK");
    }
    // Sets the mark straight on the node, past the tree's reserve methods, and leaves the
    // document's database as it is. A number that is not in the list changes nothing.
    template <class List>
    static void Use(List& list, int number, std::uint32_t kind = kResourceRadioChannel)
    {
        for (auto& node : list)
            if (node.m_byNumber == number)
                node.m_dwUserKind = kind;
    }

    // Members are destroyed in reverse order, so the document goes while the frame and the scratch
    // folders still exist.
    ScratchDataFolders folders{"zorm-hwres-checks"};
    RecordingFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
    SystemResources tree{true};
};

// CanDeleteConsole does more than answer: when nothing stands in the way it also removes the
// console from the tree. It must not be called just to ask, and the test has to add console 6
// again before it can use it once more.
TEST_F(ResourceChecks, AConsoleIsDeletedOnlyWhenNothingIsConfiguredOnIt)
{
    Dbase dbase = WithConsoles({4, 6});
    dbase.m_CslsAr[4].m_bDualCOLines = true;
    PutIOModule(dbase, 4, 0, 0x30);
    DbInput input;
    input.m_bIsDefined = true;
    input.m_byConsole = 4;
    input.m_nPeriphKind = DbOutputAddr::kPeriphZUR;
    input.m_byPosition = kZurPosition;
    // Opto 3 is one of the console's own two optos, 2 and 3, so it is reported under ZUR.
    input.m_byPort = 3;
    dbase.m_InputAr.SetAt(0, input);
    Open(dbase);

    EXPECT_FALSE(tree.CanDeleteConsole(4));
    EXPECT_NE(tree.FindConsole(4), nullptr);
    EXPECT_EQ(TakeBox(), "Cannot delete console because:\n- CO Lines are configured\n- IO Modules are configured\n- "
                         "Optos on ZUR are configured");

    // The speaker and the pager are added after the opto, yet both are listed before it: the check
    // fixes the order of the reasons, not the order in which things were configured.
    DbSpeaker speaker = dbase.m_SpeakerAr[1];
    speaker.m_bIsDefined = true;
    speaker.m_UserAr[3].m_bIsDefined = true;
    speaker.m_UserAr[3].m_byConsole = 4;
    speaker.m_UserAr[3].m_byPosition = kZurPosition;
    speaker.m_UserAr[3].m_byPort = 1;
    dbase.m_SpeakerAr.SetAt(1, speaker);
    dbase.m_CslsAr[4].m_ExtPager.m_bPresent = true;
    Open(dbase);
    EXPECT_FALSE(tree.CanDeleteConsole(4));
    EXPECT_EQ(TakeBox(), "Cannot delete console because:\n- CO Lines are configured\n- IO Modules are configured\n- "
                         "An External Pager is configured\n- Monitor Speaker on ZUR are configured\n- Optos on ZUR "
                         "are configured");

    EXPECT_TRUE(tree.CanDeleteConsole(6));
    EXPECT_EQ(TakeBox(), std::nullopt);
    EXPECT_EQ(tree.FindConsole(6), nullptr);
    EXPECT_EQ(tree.Consoles().size(), 1u);

    // Console 6 comes back so that the refusal without a document, further down, concerns a
    // console that could otherwise be deleted.
    ASSERT_TRUE(tree.AddConsole(6));
    EXPECT_FALSE(tree.CanDeleteConsole(36));
    // Cut down to a byte, 260 would become 4, and the box for console 4 would appear. The empty
    // TakeBox below rules that out as well.
    EXPECT_FALSE(tree.CanDeleteConsole(4 + 256)) << "beyond the consoles, although its low byte names one";
    EXPECT_FALSE(tree.CanDeleteConsole(9)) << "no node";
    EXPECT_EQ(TakeBox(), std::nullopt);
    doc.reset();
    EXPECT_FALSE(tree.CanDeleteConsole(6)) << "without a document";
    EXPECT_EQ(TakeBox(), std::nullopt);
    EXPECT_NE(tree.FindConsole(6), nullptr);
}

// kResourceNoYem says that the audio box is absent and is not a user, so it does not keep a
// console. A real user such as kResourceAuxIO on the same kind of node does.
TEST_F(ResourceChecks, OnlyTheYemSettingsHoldTheYemWithoutKeepingTheConsole)
{
    Dbase dbase = WithConsoles({1, 2});
    PutVik(dbase, 1, 2, 0, {1, 1, 0, 0});
    dbase.m_CslsAr[1].m_YEM.m_RelayAr[0].m_nFunction = DbYEMRelay::kFunctionLocalPtt;
    Open(dbase);
    EXPECT_FALSE(tree.CanDeleteConsole(1));
    EXPECT_EQ(TakeBox(), "Cannot delete console because:\n- VIKs are configured\n- Relays on YEM are configured");

    // All four relays and optos of the box are blocked, so a check that took any mark other than
    // free for a user would refuse the deletion that follows.
    for (int number = 0; number < 4; ++number) {
        ASSERT_TRUE(tree.ReserveRelay(2, kLocationYem, 0, number, kResourceNoYem));
        ASSERT_TRUE(tree.ReserveOpto(2, kLocationYem, 0, number, kResourceNoYem));
    }
    EXPECT_TRUE(tree.CanDeleteConsole(2));
    // The console returns with fresh nodes: opto 1 was blocked before the deletion and can now be
    // reserved again.
    ASSERT_TRUE(tree.AddConsole(2));
    ASSERT_TRUE(tree.ReserveOpto(2, kLocationYem, 0, 1, kResourceAuxIO));
    ASSERT_TRUE(tree.ReserveConsoleRelay(2, 0, kResourceAuxIO));
    EXPECT_FALSE(tree.CanDeleteConsole(2));
    EXPECT_EQ(TakeBox(), "Cannot delete console because:\n- Relays on ZUR are configured\n- Optos on YEM are "
                         "configured");
}

// Both deletions work like that of a console: a node in use leads to a refusal with a box, and
// otherwise the VIK or module leaves the tree within the same call.
TEST_F(ResourceChecks, VikAndIOModuleDeletionsListWhatIsInUse)
{
    Open(hwres_test::ConsoleTwo());
    EXPECT_FALSE(tree.CanDeleteVik(2, 1));
    EXPECT_EQ(TakeBox(), "Cannot delete VIK because:\n- Audio Ports are configured\n- Radio Circuits are configured");
    // The VIK in slot 3 has nothing in use at first, so these two marks are the only reasons the
    // box can name.
    Use(Vik(2, 3).m_Relays, 1);
    Use(Vik(2, 3).m_Optos, 10);
    EXPECT_FALSE(tree.CanDeleteVik(2, 3));
    EXPECT_EQ(TakeBox(), "Cannot delete VIK because:\n- Relays on VIK are configured\n- Optos on VIK are configured");
    Use(Vik(2, 3).m_Relays, 1, kResourceFree);
    Use(Vik(2, 3).m_Optos, 10, kResourceFree);
    EXPECT_TRUE(tree.CanDeleteVik(2, 3));
    EXPECT_EQ(TakeBox(), std::nullopt);
    // A VIK that is not in the tree is refused without a box, so a caller cannot tell from silence
    // that the deletion took place; only the return value says so.
    EXPECT_FALSE(tree.CanDeleteVik(2, 3)) << "already gone";
    EXPECT_FALSE(tree.CanDeleteVik(2, 2)) << "the VIK with a circuit kind of 0 was never in the tree";
    EXPECT_EQ(TakeBox(), std::nullopt);
    ASSERT_EQ(tree.FindConsole(2)->m_Viks.size(), 1u);

    // The receiver cell holds relays and optos of module 0x33: only the relays are named.
    EXPECT_FALSE(tree.CanDeleteIOModule(2, 0x33));
    EXPECT_EQ(TakeBox(), "Cannot delete IO Module because:\n- Relays are configured");
    for (const int relay : {0, 4})
        ASSERT_TRUE(tree.ReleaseIOModuleRelay(2, 0x33, relay));
    // The optos were in use all along but become the stated reason only once the relays are
    // released. Someone clearing the module step by step therefore meets two boxes, one after the
    // other.
    EXPECT_FALSE(tree.CanDeleteIOModule(2, 0x33));
    EXPECT_EQ(TakeBox(), "Cannot delete IO Module because:\n- Optos are configured");
    for (const int opto : {1, 2, 11})
        ASSERT_TRUE(tree.ReleaseIOModuleOpto(2, 0x33, opto));
    EXPECT_TRUE(tree.CanDeleteIOModule(2, 0x33));
    EXPECT_TRUE(tree.FindConsole(2)->m_IOModules.empty());
    EXPECT_FALSE(tree.CanDeleteIOModule(2, 0x33));
    EXPECT_EQ(TakeBox(), std::nullopt);
}

// The second half consists of circuits 3 and 4, which own ports 6 to 11, radio circuits 6 and 9,
// and relays and optos 7 and 10. A user on one of these keeps the VIK dual, while users on the
// first half do not matter.
TEST_F(ResourceChecks, ADualVikBecomesSingleOnlyWithAFreeSecondHalf)
{
    Dbase dbase = WithConsoles({3});
    // With kinds {1, 5} the second half has ports 6, 7, 8 and 11, radio circuit 9, and relay and
    // opto 7. One node of each list is marked below, which brings out all four lines of the box.
    PutVik(dbase, 3, 1, 1, {1, 1, 1, 5});
    Open(dbase);
    VIK& vik = Vik(3, 1);
    Use(vik.m_AudioPorts, 8);
    Use(vik.m_RadioCircuits, 9);
    Use(vik.m_Relays, 7);
    Use(vik.m_Optos, 7);
    // The last argument says whether a refusal is shown to the user; the answer is the same either
    // way.
    EXPECT_FALSE(tree.CanMakeVikSingle(3, 1, false));
    EXPECT_EQ(TakeBox(), std::nullopt);
    // The edit makes the same check itself but stays silent. A box from it would be counted with
    // the next one, and TakeBox accepts only one.
    EXPECT_FALSE(tree.MakeVikSingle(3, 1));
    EXPECT_EQ(vik.m_byType, 1);
    EXPECT_FALSE(tree.CanMakeVikSingle(3, 1, true));
    EXPECT_EQ(TakeBox(), "Cannot change Dual VIK to Single VIK because:\n- Audio Ports on second VIK are configured\n- "
                         "Radio Circuits on second VIK are configured\n- Relays on second VIK are configured\n- Optos "
                         "on second VIK are configured");

    Use(vik.m_AudioPorts, 8, kResourceFree);
    Use(vik.m_RadioCircuits, 9, kResourceFree);
    Use(vik.m_Relays, 7, kResourceFree);
    Use(vik.m_Optos, 7, kResourceFree);
    // Port 5 is the last port of the first half, so this tests the exact border between what stays
    // and what goes.
    Use(vik.m_AudioPorts, 5, kResourcePA);
    ASSERT_TRUE(tree.MakeVikSingle(3, 1)) << "only port 5 is in use";
    EXPECT_EQ(TakeBox(), std::nullopt);
    EXPECT_EQ(vik.m_byType, 0);
    // The dropped circuits get 255, the value a VIK built as single also reports for them.
    EXPECT_EQ(vik.m_abyCircuitKind, (std::array<std::uint8_t, 4>{1, 1, 255, 255}));
    EXPECT_EQ(Numbers(vik.m_AudioPorts), (Nodes{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, kResourcePA}}));
    EXPECT_TRUE(vik.m_RadioCircuits.empty());
    EXPECT_EQ(Numbers(vik.m_Relays), (Nodes{{1, 0}, {4, 0}}));
    EXPECT_EQ(Numbers(vik.m_Optos), (Nodes{{1, 0}, {4, 0}}));
    EXPECT_FALSE(tree.MakeVikSingle(3, 1)) << "already single";

    // The second half's radio circuits 6 and 9 and its relays and optos 10 go as well.
    for (const std::array<int, 4> kinds : {std::array<int, 4>{1, 1, 3, 1}, std::array<int, 4>{1, 1, 5, 3}}) {
        // Kinds {3, 1} in the second half give radio circuit 6 and ports 9 to 11 with relay and
        // opto 10; {5, 3} give radio circuits 6 and 9 and port 8. Both must end as the same single
        // VIK.
        Dbase other = WithConsoles({3});
        PutVik(other, 3, 1, 1, kinds);
        Open(other);
        ASSERT_TRUE(tree.ReserveAudioPort(3, 1, 5, kResourcePA));
        ASSERT_TRUE(tree.MakeVikSingle(3, 1)) << kinds[2] << kinds[3];
        const VIK& single = Vik(3, 1);
        EXPECT_EQ(Numbers(single.m_AudioPorts), (Nodes{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, kResourcePA}}));
        EXPECT_TRUE(single.m_RadioCircuits.empty());
        EXPECT_EQ(Numbers(single.m_Relays), (Nodes{{1, 0}, {4, 0}}));
        EXPECT_EQ(Numbers(single.m_Optos), (Nodes{{1, 0}, {4, 0}}));
    }

    Dbase single = WithConsoles({3});
    PutVik(single, 3, 1, 0, {1, 1, 0, 0});
    Open(single);
    // The last two arguments are the kinds of circuits 3 and 4. Kind 1 adds ports 6 to 8 with
    // relay and opto 7, and kind 3 adds radio circuit 9 alone.
    ASSERT_TRUE(tree.MakeVikDual(3, 1, 1, 3));
    EXPECT_FALSE(tree.MakeVikDual(3, 1, 1, 3)) << "already dual";
    EXPECT_FALSE(tree.MakeVikDual(3, 2, 1, 3)) << "no VIK in slot 2";
    const VIK& dual = Vik(3, 1);
    EXPECT_EQ(dual.m_byType, 1);
    EXPECT_EQ(dual.m_abyCircuitKind, (std::array<std::uint8_t, 4>{1, 1, 1, 3}));
    EXPECT_EQ(Numbers(dual.m_AudioPorts),
              (Nodes{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}));
    EXPECT_EQ(Numbers(dual.m_RadioCircuits), (Nodes{{9, 0}}));
    EXPECT_EQ(Numbers(dual.m_Relays), (Nodes{{1, 0}, {4, 0}, {7, 0}}));
    EXPECT_EQ(Numbers(dual.m_Optos), (Nodes{{1, 0}, {4, 0}, {7, 0}}));
}

TEST_F(ResourceChecks, ACircuitChangeIsRefusedForWhatTheNewKindTakesAway)
{
    Dbase dbase = WithConsoles({0});
    // The circuits in turn give radio circuit 0, radio circuit 3, ports 6 to 8 with relay and opto
    // 7, and radio circuit 9 with port 11. The three channels lie on the first three circuits.
    PutVik(dbase, 0, 2, 1, {3, 3, 1, 5});
    dbase.m_ChnsAr.SetAt(0, ChannelOn(0, 2, 0, DbChnInterface::SixWireFullDuplex));
    dbase.m_ChnsAr.SetAt(1, ChannelOn(0, 2, 3, DbChnInterface::SixWireHalfDuplex));
    dbase.m_ChnsAr.SetAt(2, ChannelOn(0, 2, 6, DbChnInterface::SixWireHalfDuplex));
    Open(dbase);
    VIK& vik = Vik(0, 2);
    Use(vik.m_AudioPorts, 7);
    Use(vik.m_Optos, 7);
    Use(vik.m_RadioCircuits, 3);

    struct Case {
        int circuit;
        int kind;
        std::optional<std::string> box;
    };
    // Going from kind 1 to 5, circuit 3 loses ports 6 and 7 and relay and opto 7, so the marked
    // port and opto are both named. Going to kind 3 it loses only its ports, so the opto is not. A
    // six wire channel counts when a circuit leaves kind 3: circuits 1 and 2 report theirs, while
    // circuit 3, of kind 1, does not, although a channel lies on it.
    const Case cases[] = {
        {3, 5, "Cannot change the VIK circuit because:\n- Audio Ports are configured on this circuit\n- Optos are "
               "configured on this circuit"},
        {1, 5, "Cannot change the VIK circuit because:a six wire channel is configured"},
        {2, 1, "Cannot change the VIK circuit because:a six wire channel is configured\n- Radio Ports are "
               "configured on this circuit"},
        {3, 3, "Cannot change the VIK circuit because:\n- Audio Ports are configured on this circuit"},
        {3, 1, std::nullopt},  // the same kind, whatever uses the circuit
        {4, 1, std::nullopt},  // radio circuit 9 is free
        {5, 1, std::nullopt},  // no such circuit
    };
    for (const Case& c : cases) {
        // A missing box alone does not mean yes, because circuit 5 is refused in silence; the
        // circuit number has to be looked at too.
        const bool allowed = c.circuit <= 4 && !c.box;
        EXPECT_EQ(tree.CanChangeVikCircuit(0, 2, c.circuit, c.kind, true), allowed) << c.circuit << " " << c.kind;
        EXPECT_EQ(TakeBox(), c.box) << c.circuit << " " << c.kind;
    }
    EXPECT_FALSE(tree.CanChangeVikCircuit(0, 2, 3, 5, false));
    EXPECT_EQ(TakeBox(), std::nullopt);

    doc.reset();
    // Circuit 1 has kind 3, and leaving that kind depends on the channels in the document, so
    // without one the answer is no. Circuit 4 has kind 5 and needs only the tree.
    EXPECT_FALSE(tree.CanChangeVikCircuit(0, 2, 1, 1, true)) << "the channels cannot be read";
    EXPECT_TRUE(tree.CanChangeVikCircuit(0, 2, 4, 1, true)) << "the channels are not needed";
    EXPECT_EQ(TakeBox(), std::nullopt);
}

TEST_F(ResourceChecks, ACircuitChangeReshapesOnlyItsCircuit)
{
    Dbase dbase = WithConsoles({0});
    PutVik(dbase, 0, 2, 1, {1, 1, 1, 5});
    Open(dbase);
    VIK& vik = Vik(0, 2);
    // Kinds 5 and 1 both have port 11, so the change must keep this node and its user instead of
    // making a new one.
    Use(vik.m_AudioPorts, 11, kResourceFireAmplifier);

    ASSERT_TRUE(tree.ChangeVikCircuit(0, 2, 4, 1));
    EXPECT_EQ(vik.m_abyCircuitKind[3], 1);
    // Ports 9 and 10 are appended after 11, so the list is no longer sorted by number. Code that
    // looks for a port has to search for its number and cannot rely on the position.
    EXPECT_EQ(Numbers(vik.m_AudioPorts), (Nodes{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0},
                                                 {11, kResourceFireAmplifier}, {9, 0}, {10, 0}}));
    EXPECT_TRUE(vik.m_RadioCircuits.empty());
    EXPECT_EQ(Numbers(vik.m_Relays), (Nodes{{1, 0}, {4, 0}, {7, 0}, {10, 0}}));
    EXPECT_EQ(Numbers(vik.m_Optos), (Nodes{{1, 0}, {4, 0}, {7, 0}, {10, 0}}));

    // From kind 1 to 3 with the opto in use: the ports go, the relay and opto stay.
    Use(vik.m_Optos, 4);
    ASSERT_TRUE(tree.ChangeVikCircuit(0, 2, 2, 3));
    EXPECT_EQ(Numbers(vik.m_AudioPorts), (Nodes{{0, 0}, {1, 0}, {2, 0}, {6, 0}, {7, 0}, {8, 0},
                                                 {11, kResourceFireAmplifier}, {9, 0}, {10, 0}}));
    // Radio circuit 3 replaces ports 3 to 5. Relay and opto 4 remain with their marks, although a
    // circuit that is built with kind 3 starts without them.
    EXPECT_EQ(Numbers(vik.m_RadioCircuits), (Nodes{{3, 0}}));
    EXPECT_EQ(Numbers(vik.m_Relays), (Nodes{{1, 0}, {4, 0}, {7, 0}, {10, 0}}));
    EXPECT_EQ(Numbers(vik.m_Optos), (Nodes{{1, 0}, {4, kResourceRadioChannel}, {7, 0}, {10, 0}}));

    Use(vik.m_Relays, 1);
    // The opto in use did not stop the same change on circuit 2, but a relay in use does. The edit
    // refuses without a box and leaves the circuit kind as it was.
    EXPECT_FALSE(tree.ChangeVikCircuit(0, 2, 1, 3)) << "its relay is in use";
    EXPECT_EQ(TakeBox(), std::nullopt);
    EXPECT_EQ(vik.m_abyCircuitKind[0], 1);
    EXPECT_FALSE(tree.ChangeVikCircuit(0, 3, 1, 3)) << "no VIK";

    ASSERT_TRUE(tree.ChangeVikCircuit(0, 2, 3, 5));
    // From kind 1 to 5, port 8 stays while ports 6 and 7 and relay and opto 7 go, and radio
    // circuit 6 is added. The marks on relay 1 and opto 4 belong to other circuits and survive.
    EXPECT_EQ(Numbers(vik.m_AudioPorts), (Nodes{{0, 0}, {1, 0}, {2, 0}, {8, 0}, {11, kResourceFireAmplifier}, {9, 0},
                                                 {10, 0}}));
    EXPECT_EQ(Numbers(vik.m_RadioCircuits), (Nodes{{3, 0}, {6, 0}}));
    EXPECT_EQ(Numbers(vik.m_Relays), (Nodes{{1, kResourceRadioChannel}, {4, 0}, {10, 0}}));
    EXPECT_EQ(Numbers(vik.m_Optos), (Nodes{{1, 0}, {4, kResourceRadioChannel}, {10, 0}}));
}

// No database is opened here: the text of the box follows from the three numbers alone, and
// whether such a channel really exists is for the caller to find out first.
TEST_F(ResourceChecks, AModelChangeNamesTheChannelKindsItExcludes)
{
    struct Case {
        int newModel;
        int oldModel;
        int genII;
        std::optional<std::string> box;
    };
    // As the texts show, model 0 is Analog, 1 Digital, 2 Mobile, 3 None and 4 Vexa. The third
    // number matters from Digital to Analog, where 1 adds Mobile Channel to the list. An old model
    // of 7 has no name, and then both names in the sentence stay empty. The last four rows name no
    // channel kind, so no box appears.
    const Case cases[] = {
        {2, 4, 0, "Cannot change Vexa to Mobile because:\n- Vexa Channel or Pelmo Channel is configured"},
        {0, 1, 0, "Cannot change Digital to Analog because:\n- Pelmo Channel is configured"},
        {0, 1, 1, "Cannot change Digital to Analog because:\n- Pelmo Channel or Mobile Channel is configured"},
        {0, 4, 1, "Cannot change Vexa to Analog because:\n- Vexa Channel or Pelmo Channel or Mobile Channel is "
                  "configured"},
        {0, 2, 0, "Cannot change Mobile to Analog because:\n- Mobile Channel is configured"},
        {1, 3, 0, "Cannot change None to Digital because:\n- Vexa Channel is configured"},
        {1, 7, 0, "Cannot change  to  because:\n- Vexa Channel is configured"},
        {2, 1, 1, "Cannot change Digital to Mobile because:\n- Pelmo Channel is configured"},
        {0, 3, 0, std::nullopt},
        {2, 0, 1, std::nullopt},
        {4, 1, 1, std::nullopt},
        {5, 1, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        ShowVikModelConflict(c.newModel, c.oldModel, c.genII);
        EXPECT_EQ(TakeBox(), c.box) << c.newModel << " " << c.oldModel << " " << c.genII;
    }
}

TEST_F(ResourceChecks, TheChannelsOnAHalfDecideWhetherItsModelMayChange)
{
    Dbase dbase = WithConsoles({5});
    // Kind 3 throughout gives radio circuits 0 and 3 on the first half and 6 and 9 on the second.
    // The Pelmo channel goes on 3 and the Vexa interface on 9, so each half has one channel of its
    // own.
    PutVik(dbase, 5, 1, 1, {3, 3, 3, 3});
    DbChannel pelmo = ChannelOn(5, 1, 3);
    pelmo.m_MainInterface.m_eSignalingMethod = DbChnInterface::kSignalingConventionalPelmo;
    dbase.m_ChnsAr.SetAt(0, pelmo);
    // A Vexa interface on the second half, as the alternate interface of a channel elsewhere.
    DbChannel vexa = ChannelOn(6, 1, 0);
    vexa.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    vexa.m_AltInterface = vexa.m_MainInterface;
    // The main interface stays on console 6, so the alternate one is all that ties this channel to
    // the VIK. A check that read main interfaces alone would miss it.
    vexa.m_AltInterface.m_byConsole = 5;
    vexa.m_AltInterface.m_byCircuit = 9;
    vexa.m_AltInterface.m_eSignalingMethod = DbChnInterface::kSignalingVexa;
    dbase.m_ChnsAr.SetAt(1, vexa);
    Open(dbase);

    // After console and slot come the new model, the old model, the Gen II flag and the half, 0
    // for the first. Only channels on the chosen half count: the box names Pelmo and not the Vexa
    // interface on the other half.
    EXPECT_FALSE(tree.ChannelsAllowCircuitKind(5, 1, 2, 1, 1, 0));
    EXPECT_EQ(TakeBox(), "Cannot change Digital to Mobile because:\n- Pelmo Channel is configured");
    // A change to model 3, None, passes on both halves, whichever channel lies there.
    EXPECT_TRUE(tree.ChannelsAllowCircuitKind(5, 1, 3, 1, 1, 0));
    EXPECT_TRUE(tree.ChannelsAllowCircuitKind(5, 1, 3, 4, 0, 1));
    EXPECT_TRUE(tree.ChannelsAllowCircuitKind(5, 1, 1, 0, 0, 0)) << "Digital takes a Pelmo channel";
    EXPECT_TRUE(tree.ChannelsAllowCircuitKind(5, 2, 2, 1, 1, 0)) << "another VIK";
    EXPECT_EQ(TakeBox(), std::nullopt);
    EXPECT_FALSE(tree.ChannelsAllowCircuitKind(5, 1, 1, 4, 1, 1)) << "the alternate Vexa interface";
    EXPECT_EQ(TakeBox(), "Cannot change Vexa to Digital because:\n- Vexa Channel is configured");
    EXPECT_TRUE(tree.ChannelsAllowCircuitKind(5, 1, 4, 1, 1, 1));
    // This refusal comes without a box, so the return value has to be checked even when the user
    // has seen nothing.
    EXPECT_FALSE(tree.ChannelsAllowCircuitKind(5, 1, 4, 1, 0, 1)) << "Vexa needs a Gen II VIK";
    EXPECT_EQ(TakeBox(), std::nullopt) << "from Digital to Vexa no kind is named";

    doc.reset();
    // The same question was answered with yes above. Without a document the channels cannot be
    // read, and the answer falls back to no.
    EXPECT_FALSE(tree.ChannelsAllowCircuitKind(5, 1, 3, 1, 1, 0)) << "without a document";
    EXPECT_EQ(TakeBox(), std::nullopt);
}

}  // namespace

}  // namespace resource_edits_test
