// The auxiliary I/O editor on a document under the recording main frame: the types and default
// names of a new entry, the relay and opto rows a new output and input get, the refusals for an
// entry a radio channel uses and the link kept on a change between A and B, the Debounce edit,
// the Alarm lists of types I and J, a live type change, databases of random records, and the
// view's picture.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_aux_io.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/live_mode.h"
#include "testing/scratch_folder.h"
#include "zorm/dbase/buffer.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/window_messages.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace fview_aux_io_test {

namespace {

// An auxiliary I/O with its first (or second) input on a console's own opto.
void AddInput(Dbase& dbase, int aux, int slot, const std::string& name, int type, int console, int opto = 2, int row = 0)
{
    // The two indexes are separate: aux is the auxiliary entry the input belongs to, slot its
    // place in the input array, and they may differ, as with entry 0 and slot 5 in the live type
    // change test. The row argument says which of the entry's opto rows the input fills.
    DbInput input;
    input.m_bIsDefined = true;
    input.m_wAuxIndex = static_cast<std::uint16_t>(aux);
    input.m_byType = static_cast<std::uint8_t>(type);
    input.m_byOptoSlot = static_cast<std::uint8_t>(row);
    input.m_strName = name;
    input.m_byConsole = static_cast<std::uint8_t>(console);
    // Kind 0 with position 5 is how an opto on the console itself is addressed; the peripheral
    // list shows it as "ZUR". Ports are stored from zero and shown from one, so the default opto 2
    // reads as port "3".
    input.m_nPeriphKind = 0;
    input.m_byPosition = 5;
    input.m_byPort = static_cast<std::uint8_t>(opto);
    // Only the database record is written here. A test that needs the opto to count as taken also
    // has to mark it in the fake resource model.
    dbase.m_InputAr.SetAt(static_cast<std::uint32_t>(slot), input);
}

// An auxiliary I/O whose output has its first relay on a console's own relay.
void AddOutput(Dbase& dbase, int aux, int slot, const std::string& name, int type, int console)
{
    // Only relay 0 gets an address; the other relay rows keep what the DbOutput constructor gives
    // them. The address has the same form the view writes for a new output on a console's own
    // relay: kind 0, position 5, port 0.
    DbOutput output;
    output.m_bIsDefined = true;
    output.m_wAuxIndex = static_cast<std::uint16_t>(aux);
    output.m_byType = static_cast<std::uint8_t>(type);
    output.m_strOutputName = name;
    output.m_byConsole = static_cast<std::uint8_t>(console);
    output.m_AddrAr[0].m_bUsed = 1;
    output.m_AddrAr[0].m_nPeriphKind = 0;
    output.m_AddrAr[0].m_byPosition = 5;
    output.m_AddrAr[0].m_byPort = 0;
    dbase.m_OutputAr.SetAt(static_cast<std::uint32_t>(slot), output);
}

// Leaves no port of the map free, so the view can't offer or pick any of them. It changes only
// ports the map already holds and adds none.
void HoldAll(FakeResourceModel::Ports& ports)
{
    // Binding user by reference makes the assignment reach the map itself.
    for (auto& [number, user] : ports)
        user = kResourceAuxIO;
}

// The using-declaration changes access only, so the tests run the real view with its behaviour
// untouched.
class AuxView : public FViewAuxIO {
public:
    using FViewAuxIO::SendLiveUpdate;
};

// A test first fills a Dbase and the fake model, hands both over with UseConsoles, and only then
// calls OpenView. Edits go through the view's controls. Until OK is pressed the results are read
// from the view's own tables, and after the window has closed from doc.
class AuxIOTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterEditorViews();
    }
    // The flag is a global and outlives the fixture, so a live update left pending by one test
    // would otherwise carry over into the next.
    void TearDown() override { g_bLiveUpdatePending = 0; }
    // The tests add only inputs and outputs; the rebuild derives the auxiliary entries from them,
    // so it has to come before the database goes to the document.
    void UseConsoles(Dbase& dbase)
    {
        dbase.RebuildAuxIOInfo();
        UseDbase(dbase);
        doc.SetResourceInfo(model);
    }
    // Opening again points view and child at the new window, so every helper below then works on
    // the latest view.
    AuxView& OpenView()
    {
        view = new AuxView;
        child = Open(view);
        return *view;
    }
    // Reads the resources through the view, not through model, so checks see the ports as the view
    // holds them during the edit. The console must have been added to the model before, since the
    // result is dereferenced; a resource object of another class makes the reference cast throw.
    FakeResourceModel::Console& ViewNode(int console)
    {
        auto& fake = dynamic_cast<FakeResourceModel&>(view->Resources());
        return *fake.FindFakeConsole(console);
    }
    void Press(int id)
    {
        // Messages and events the click leaves queued are handled by the pump, so the next check
        // sees their effect.
        QTest::mouseClick(FindControl<QPushButton>(*view, id), Qt::LeftButton);
        Pump();
    }
    bool OkEnabled() const { return FindControl<QPushButton>(*view, IDOK)->isEnabled(); }
    // Needs a selected entry: a negative selection would turn into a huge index through the cast.
    const AuxIOInfo& ViewEntry() const { return (*view->Entries())[static_cast<std::uint32_t>(view->SelectedEntry())]; }
    // Goes from the selected entry to its output slot, so the entry must have an output. With
    // entry 0 and m_nOutput 3 it returns the view's output 3, not output 0.
    const DbOutput& ViewOutput() const { return (*view->Outputs())[static_cast<std::uint32_t>(ViewEntry().m_nOutput)]; }
    // Joins the list items in order, so one string comparison checks both which types are offered
    // and their sequence.
    std::string TypeLetters() const
    {
        std::string letters;
        for (const QString& item : Items(view->TypeList()))
            letters += item.toStdString();
        return letters;
    }

    FakeResourceModel model;
    // Both pointers only watch the widgets and turn null once these are destroyed, which lets a
    // test see that the window has closed.
    QPointer<AuxView> view;
    QPointer<CChildFrame> child;
};

TEST_F(AuxIOTest, ANewOutputTakesTheConsoleRelayFreeInTheSystem)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    model.AddFakeConsole(0);
    UseConsoles(dbase);
    OpenView();
    ASSERT_TRUE(view->AddButton().isEnabled());
    Press(FViewAuxIO::IDC_ADD);

    ASSERT_EQ(view->TypeList().currentText(), QStringLiteral("A"));
    const FViewAuxIO::RelayRow& row = view->Relay(0);
    EXPECT_EQ(row.console->currentText(), QStringLiteral("Csl1"));
    EXPECT_EQ(row.peripheral->currentText(), QStringLiteral("ZUR"));
    // The console's own relay has no position to choose, although position 5 is what gets stored
    // for it.
    EXPECT_FALSE(row.position->isEnabled());
    EXPECT_EQ(row.port->currentText(), QStringLiteral("1"));
    EXPECT_EQ(row.idle->currentText(), QStringLiteral("Open"));
    // The relay is taken in the view's resources as soon as the entry is added, before OK is
    // pressed.
    EXPECT_EQ(ViewNode(0).zurRelays[0], kResourceAuxIO);
    const DbOutputAddr& relay = ViewOutput().m_AddrAr[0];
    EXPECT_EQ(relay.m_bUsed, 1);
    EXPECT_EQ(relay.m_nPeriphKind, 0);
    EXPECT_EQ(relay.m_byPosition, 5);
    // Stored port 0 is the one the list shows as "1".
    EXPECT_EQ(relay.m_byPort, 0);
    EXPECT_EQ(view->OutputMode().currentText(), QStringLiteral("Non Latching"));
    EXPECT_TRUE(view->SafetyButton().isEnabled());
}

TEST_F(AuxIOTest, FurtherRelayRowsFollowTheFreeRelaysOfTheOutputsConsole)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}, {2, "Desk"}, {3, "Tower"}});
    // Only console 3 has relays: its own and four on its audio box.
    model.AddFakeConsole(3);
    UseConsoles(dbase);
    OpenView();
    Press(FViewAuxIO::IDC_ADD);

    EXPECT_EQ(view->Relay(0).console->currentText(), QStringLiteral("Tower"));
    EXPECT_EQ(view->Relay(0).peripheral->currentText(), QStringLiteral("ZUR"));
    // Five relays exist in all, one on the console and four on its audio box, so five rows can be
    // used. Row 0 already holds the console's relay; rows 1 to 4 stand at "None" until a console
    // is chosen.
    for (int r = 0; r < 5; ++r)
        EXPECT_TRUE(view->Relay(r).console->isEnabled()) << r;
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(Items(*view->Relay(r).console), (std::vector<QString>{"Tower", "None"})) << r;
        EXPECT_EQ(view->Relay(r).console->currentText(), QStringLiteral("None")) << r;
        EXPECT_FALSE(view->Relay(r).peripheral->isEnabled()) << r;
    }
    // There is no sixth relay to give, so the last three rows stay disabled with empty lists.
    for (int r = 5; r < 8; ++r) {
        EXPECT_FALSE(view->Relay(r).console->isEnabled()) << r;
        EXPECT_EQ(view->Relay(r).console->count(), 0) << r;
    }

    // Row 2 takes the console's next relay, on its audio box; back to "None" gives it back.
    Choose(*view->Relay(1).console, 3);
    // Row 0 holds the console's only relay of its own, so the next free one is the first on the
    // audio box.
    EXPECT_EQ(view->Relay(1).peripheral->currentText(), QStringLiteral("YEM"));
    EXPECT_EQ(ViewNode(3).yemRelays[0], kResourceAuxIO);
    // A relay on the audio box is recorded twice, in the resources and as a function in the
    // console's record. Taking it and giving it back must change both.
    EXPECT_EQ((*view->Consoles())[3].m_YEM.m_RelayAr[0].m_nFunction, DbYEMRelay::kFunctionAuxOutput);
    Choose(*view->Relay(1).console, FViewAuxIO::kNoneKey);
    EXPECT_EQ(ViewNode(3).yemRelays[0], kResourceFree);
    EXPECT_EQ((*view->Consoles())[3].m_YEM.m_RelayAr[0].m_nFunction, DbYEMRelay::kFunctionNone);
    EXPECT_EQ(ViewOutput().m_AddrAr[1].m_bUsed, 0);

    // With row 1 given up, row 2 holds the output's last relay; once that goes too, the output
    // has none and its row offers "None" and every console with a free relay.
    Choose(*view->Relay(1).console, 3);
    // The signal stands for the user opening the list, which comes before the choice of "None" in
    // this row.
    emit view->Relay(0).console->dropDown();
    Choose(*view->Relay(0).console, FViewAuxIO::kNoneKey);
    EXPECT_EQ(ViewNode(3).zurRelays[0], kResourceFree);
    EXPECT_EQ(ViewOutput().m_AddrAr[0].m_bUsed, 0);
    Choose(*view->Relay(1).console, FViewAuxIO::kNoneKey);
    EXPECT_EQ(ViewNode(3).yemRelays[0], kResourceFree);
    EXPECT_EQ(Items(*view->Relay(1).console), (std::vector<QString>{"Tower", "None"}));
    EXPECT_TRUE(view->IsModified());
}

// Checks the offer twice: with one opto and five relays free, then with nothing free.
TEST_F(AuxIOTest, TheTypesOfANewEntryFollowTheFreeRelaysAndOptos)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    FakeResourceModel::Console& console = model.AddFakeConsole(0);
    // The console's own optos are 2 and 3. Holding 3 and the whole audio box leaves opto 2 as the
    // only free one.
    console.zurOptos[3] = kResourceAuxIO;
    HoldAll(console.yemOptos);
    UseConsoles(dbase);
    OpenView();
    Press(FViewAuxIO::IDC_ADD);
    EXPECT_EQ(TypeLetters(), "ABCDEFJ");

    // Now the last opto and all five relays are held too, so no type can be built and Add must be
    // disabled.
    console.zurOptos[2] = kResourceAuxIO;
    console.zurRelays[0] = kResourceAuxIO;
    HoldAll(console.yemRelays);
    // The model was changed after it was handed over, so it is handed over again and a new view
    // opened on it.
    doc.SetResourceInfo(model);
    OpenView();
    EXPECT_FALSE(view->AddButton().isEnabled());
}

// Entries 0 to 8 exist, so the new one gets index 9 and the default number 10. If "IO 10" is
// already the name of entry 0, the search moves on to 11.
TEST_F(AuxIOTest, ANewEntryIsNamedWithTheNextFreeDefaultNumberFromItsIndex)
{
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken);
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
        for (int aux = 0; aux < 9; ++aux)
            AddInput(dbase, aux, aux, aux == 0 && taken ? "IO 10" : "E" + std::to_string(aux), 4, 0);
        // A fresh model keeps the console of the first round out of the second.
        model = FakeResourceModel();
        model.AddFakeConsole(0);
        UseConsoles(dbase);
        OpenView();
        Press(FViewAuxIO::IDC_ADD);
        EXPECT_EQ(view->SelectedEntry(), 9);
        EXPECT_EQ(view->NameEdit().text(), taken ? QStringLiteral("IO 11") : QStringLiteral("IO 10"));
    }
}

TEST_F(AuxIOTest, LiveTypeChangeSendsTheNewOutputWithTheFlagAndTheOldInputRemoved)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    // Slot 5 differs from entry index 0, so the regions queued below show which of the two numbers
    // is sent.
    AddInput(dbase, 0, 5, "Door", 4, 0);
    FakeResourceModel::Console& console = model.AddFakeConsole(0);
    // The input's opto is marked as taken, which lets the test see the type change give it back.
    console.zurOptos[2] = kResourceAuxIO;
    UseConsoles(dbase);
    EnterLiveMode();
    OpenView();
    ASSERT_EQ(view->SelectedEntry(), 0);
    ASSERT_EQ(view->TypeList().currentText(), QStringLiteral("E"));

    // Going from E to A drops the input and creates an output, which lands in slot 0, the first
    // free one.
    Choose(view->TypeList(), 0);
    EXPECT_EQ(ViewEntry().m_nOutput, 0);
    EXPECT_EQ(ViewEntry().m_nInput1, AuxIOInfo::kNoInput);
    EXPECT_EQ(ViewNode(0).zurOptos[2], kResourceFree);
    Pump();
    Press(IDOK);

    EXPECT_TRUE(Logged("[Type] has changed to \"A\""));
    // The first region carries output slot 0: the output table begins at byte 13837 with 55 bytes
    // a record, the same layout the link test reads. The second names input slot 5, the record
    // that was removed.
    EXPECT_EQ(Queued(), (std::vector<Region>{{9, 0, 515, 13837, 55}, {10, 5, 2, 142966, 21}}));
}

TEST_F(AuxIOTest, AnEntryAChannelUsesIsNeitherDeletedNorGivenATypeOtherThanAOrB)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    AddOutput(dbase, 0, 3, "Gate", 0, 0);
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_bAuxIO1Used = 1;
    // A channel refers to the output's slot, not to the auxiliary entry: here slot 3, while the
    // entry is number 0. The typed flag is 0 for type A and 1 for type B.
    channel.m_wAuxIO1Index = 3;
    channel.m_bAuxIO1Typed = 0;
    dbase.m_ChnsAr.SetAt(4, channel);
    model.AddFakeConsole(0).zurRelays[0] = kResourceAuxIO;
    UseConsoles(dbase);
    OpenView();
    ASSERT_EQ(view->ChannelUser(), 4);

    Press(FViewAuxIO::IDC_DELETE);
    ASSERT_FALSE(frame.Boxes().empty());
    EXPECT_EQ(frame.Boxes().back().stringId, FViewAuxIO::kOnChannelDeleteId);
    EXPECT_EQ(frame.Boxes().back().type, 2u);
    EXPECT_TRUE(ViewEntry().m_bIsDefined);
    EXPECT_FALSE(view->IsDeleting());

    // Without clearing, the delete refusal would still be the last box and the next check could
    // not tell whether the type change raised one.
    frame.ClearBoxes();
    // Item 2 is type C, which a channel can't use. The refusal must put the list back to A and
    // leave the output and its relay as they were.
    Choose(view->TypeList(), 2);
    ASSERT_FALSE(frame.Boxes().empty());
    EXPECT_EQ(frame.Boxes().back().stringId, FViewAuxIO::kOnChannelTypeId);
    EXPECT_EQ(view->TypeList().currentText(), QStringLiteral("A"));
    EXPECT_EQ(ViewEntry().m_nOutput, 3);
    EXPECT_EQ(ViewNode(0).zurRelays[0], kResourceAuxIO);

    // B is allowed, but the change moves the output from slot 3 to slot 0. The channel's index
    // must follow, or the channel would point at a slot that no longer holds this output.
    Choose(view->TypeList(), 1);
    const DbChannel& user = (*view->Channels())[4];
    EXPECT_EQ(user.m_bAuxIO1Typed, 1);
    EXPECT_EQ(ViewEntry().m_nOutput, 0) << "the output moved to the first free slot";
    EXPECT_EQ(user.m_wAuxIO1Index, 0);
    EXPECT_EQ(ViewOutput().m_byType, 1);
}

TEST_F(AuxIOTest, DebounceIsValidInStepsOfFiveAndStoredInThoseUnits)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    AddInput(dbase, 0, 0, "Door", 4, 0);
    model.AddFakeConsole(0).zurOptos[2] = kResourceAuxIO;
    UseConsoles(dbase);
    OpenView();
    ExCEditNum& debounce = *view->Opto(0).debounce;
    ASSERT_TRUE(debounce.isEnabled());
    // The edit shows the stored value times five: 25 stands for 5, and 35 is stored as 7. A text
    // such as 33 is no multiple of five, so OK is disabled.
    EXPECT_EQ(debounce.text(), QStringLiteral("25"));

    debounce.setText(QStringLiteral("33"));
    EXPECT_FALSE(OkEnabled());
    debounce.setText(QStringLiteral("35"));
    EXPECT_TRUE(OkEnabled());
    Press(IDOK);
    // The debounce reference belongs to the view and must not be used once the window has gone, so
    // the result is read from the document.
    ASSERT_TRUE(Gone(child));
    EXPECT_EQ(doc.GetInput(0)->m_byDebounce, 7);
}

TEST_F(AuxIOTest, AnOptoMovedToTheAudioBoxIsMarkedInItsConsoleAndTheOldOneGivenBack)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    AddInput(dbase, 0, 0, "Door", 4, 0);
    model.AddFakeConsole(0).zurOptos[2] = kResourceAuxIO;
    UseConsoles(dbase);
    OpenView();
    // The list is opened first, as a user would, and then the audio box is chosen from it.
    emit view->Opto(0).peripheral->dropDown();
    Choose(*view->Opto(0).peripheral, DbOutputAddr::kPeriphYEM);
    EXPECT_EQ(view->Opto(0).port->currentText(), QStringLiteral("1"));
    EXPECT_EQ(ViewNode(0).zurOptos[2], kResourceFree);
    EXPECT_EQ(ViewNode(0).yemOptos[0], kResourceAuxIO);
    // As with relays, use of an audio box opto is noted in the console's record as well as in the
    // resources, and both must be stored with the input.
    EXPECT_EQ((*view->Consoles())[0].m_YEM.m_OptoAr[0].m_nUsage, 1);
    Pump();
    Press(IDOK);
    ASSERT_TRUE(Gone(child));
    const auto input = doc.GetInput(0);
    EXPECT_EQ(input->m_nPeriphKind, DbOutputAddr::kPeriphYEM);
    // An audio box opto is stored with position 0, unlike the 5 of the console's own optos.
    EXPECT_EQ(input->m_byPosition, 0);
    EXPECT_EQ(input->m_byPort, 0);
    EXPECT_EQ(doc.GetConsole(0)->m_YEM.m_OptoAr[0].m_nUsage, 1);
}

// The lists are opened while ports are still free and the ports are taken afterwards, so each
// choice meets a place with nothing left. The view must put the old choice back and change no
// record.
TEST_F(AuxIOTest, AMoveToAPlaceWithNothingFreeLeftKeepsTheOptoWhereItWas)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}});
    AddInput(dbase, 0, 0, "Door", 4, 0);
    model.AddFakeConsole(0).zurOptos[2] = kResourceAuxIO;
    model.AddFakeConsole(1);
    UseConsoles(dbase);
    OpenView();
    emit view->Opto(0).peripheral->dropDown();
    emit view->Opto(0).console->dropDown();
    // What the lists offered has gone meanwhile.
    HoldAll(ViewNode(0).yemOptos);
    HoldAll(ViewNode(1).zurOptos);
    HoldAll(ViewNode(1).yemOptos);

    Choose(*view->Opto(0).peripheral, DbOutputAddr::kPeriphYEM);
    Choose(*view->Opto(0).console, 1);
    EXPECT_EQ(view->Opto(0).peripheral->currentText(), QStringLiteral("ZUR"));
    EXPECT_EQ(view->Opto(0).console->currentText(), QStringLiteral("Csl1"));
    EXPECT_EQ(ViewNode(0).zurOptos[2], kResourceAuxIO);
    const DbInput& input = (*view->Inputs())[0];
    EXPECT_EQ(input.m_byConsole, 0);
    EXPECT_EQ(input.m_nPeriphKind, 0);
    EXPECT_EQ(input.m_byPort, 2);
    // A refused move counts as no edit at all.
    EXPECT_FALSE(view->IsModified());
}

TEST_F(AuxIOTest, AConsoleOptoIsOfferedAsPortThreeOrFour)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    FakeResourceModel::Console& console = model.AddFakeConsole(0);
    // With every relay and the audio box optos held, only the console's own two optos are left.
    // That rules out the types with an output, so E is the first type offered.
    console.zurRelays[0] = kResourceAuxIO;
    HoldAll(console.yemRelays);
    HoldAll(console.yemOptos);
    UseConsoles(dbase);
    OpenView();
    Press(FViewAuxIO::IDC_ADD);
    ASSERT_EQ(view->TypeList().currentText(), QStringLiteral("E"));
    emit view->Opto(0).port->dropDown();
    // These are the stored ports 2 and 3, shown from one.
    EXPECT_EQ(Items(*view->Opto(0).port), (std::vector<QString>{"3", "4"}));
    EXPECT_EQ(view->Opto(0).port->currentText(), QStringLiteral("3"));
    EXPECT_EQ(view->Opto(0).detect->currentText(), QStringLiteral("Current"));
    EXPECT_TRUE(view->Opto(0).alarm->isEnabled());
    EXPECT_EQ(view->Opto(0).alarm->currentText(), QStringLiteral("None"));
    // Type E has no output, so the relay row and the output mode have nothing to edit.
    EXPECT_FALSE(view->Relay(0).console->isEnabled());
    EXPECT_FALSE(view->OutputMode().isEnabled());
}

TEST_F(AuxIOTest, TypesIAndJNeverHaveAnAlarm)
{
    for (const int type : {8, 9}) {
        SCOPED_TRACE(type);
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
        dbase.m_CustomLabelAr[0].m_strLabel = std::string("Fire");
        model = FakeResourceModel();
        model.AddFakeConsole(0);
        UseConsoles(dbase);
        OpenView();
        Press(FViewAuxIO::IDC_ADD);
        // Item 0 is "None", so custom label 0 appears as item 1.
        EXPECT_EQ(view->Opto(0).alarm->itemText(1), QStringLiteral("Fire"));
        Choose(view->TypeList(), type);
        // Only as many opto rows are checked as the type uses; their other controls work while the
        // alarm list stays disabled.
        for (int r = 0; r < AuxTypeOptoCount(type); ++r) {
            EXPECT_TRUE(view->Opto(r).console->isEnabled()) << r;
            EXPECT_FALSE(view->Opto(r).alarm->isEnabled()) << r;
        }
        Press(IDOK);
        ASSERT_TRUE(Gone(child));
        const auto stored = doc.GetAuxIOInfo(0);
        ASSERT_TRUE(stored && stored->m_bIsDefined);
        for (const int slot : {stored->m_nInput1, stored->m_nInput2}) {
            // A slot number at or past the size of the input array means that the entry has no
            // input in that row, so there is no record to read.
            if (slot >= static_cast<int>(MAX_NUM_AUX_INPUTS))
                continue;
            const auto input = doc.GetInput(slot);
            EXPECT_EQ(input->m_bAlarm, 0) << slot;
            // An input without an alarm is stored with the flag at 0 and the alarm number at 255.
            EXPECT_EQ(input->m_byAlarm, 255) << slot;
            EXPECT_EQ(input->m_byType, type) << slot;
        }
    }
}

// Each round fills the tables with random records, selects every entry in the list, opens some of
// its drop-down lists, then renames the last one and stores it. The view must get through values
// it would never write itself and neither lose nor add an entry.
TEST_F(AuxIOTest, RandomOutputsAndInputsOpenShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0xa0c10));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}});
        // Record 0 of each round has fixed values far from those in the other tests: type 14,
        // console 99, kind 7, position 9, port 200. Such a record is thus tried whatever the seed.
        for (int k = 0; k < 6; ++k) {
            DbOutput output;
            output.m_bIsDefined = true;
            // Six records share eight entry indexes, so several may claim the same entry; a
            // repeated slot number overwrites the earlier record.
            output.m_wAuxIndex = static_cast<std::uint16_t>(byte(random) % 8);
            output.m_byType = static_cast<std::uint8_t>(k == 0 ? 14 : byte(random) % 12);
            output.m_strOutputName = "O" + std::to_string(k);
            output.m_byConsole = static_cast<std::uint8_t>(k == 0 ? 99 : byte(random));
            for (std::uint32_t r = 0; r < DbOutput::kNumRelays; ++r) {
                DbOutputAddr& relay = output.m_AddrAr[r];
                relay.m_bUsed = static_cast<std::uint8_t>(byte(random) % 3);
                relay.m_nPeriphKind = k == 0 ? 7 : byte(random) % 4;
                relay.m_byPosition = static_cast<std::uint8_t>(k == 0 ? 9 : byte(random));
                relay.m_byPort = static_cast<std::uint8_t>(k == 0 ? 200 : byte(random));
                relay.m_nIdleState = byte(random) % 3;
            }
            output.m_nOutputMode = byte(random) % 3;
            output.m_bSafetyButton = static_cast<std::uint8_t>(byte(random));
            dbase.m_OutputAr.SetAt(static_cast<std::uint32_t>(byte(random) % 40), output);

            DbInput input;
            input.m_bIsDefined = true;
            input.m_wAuxIndex = static_cast<std::uint16_t>(byte(random) % 8);
            input.m_byType = static_cast<std::uint8_t>(k == 0 ? 14 : byte(random) % 12);
            input.m_byOptoSlot = static_cast<std::uint8_t>(byte(random) % 3);
            input.m_strName = "I" + std::to_string(k);
            input.m_byConsole = static_cast<std::uint8_t>(k == 0 ? 99 : byte(random));
            input.m_nPeriphKind = k == 0 ? 7 : byte(random) % 4;
            input.m_byPosition = static_cast<std::uint8_t>(k == 0 ? 9 : byte(random));
            input.m_byPort = static_cast<std::uint8_t>(k == 0 ? 200 : byte(random));
            input.m_byDebounce = static_cast<std::uint8_t>(byte(random));
            input.m_nDetectState = byte(random) % 3;
            input.m_bAlarm = static_cast<std::uint8_t>(byte(random) % 2);
            input.m_byAlarm = static_cast<std::uint8_t>(byte(random));
            dbase.m_InputAr.SetAt(static_cast<std::uint32_t>(byte(random) % 40), input);
        }
        model = FakeResourceModel();
        model.AddFakeConsole(0);
        model.AddFakeIOModule(1, 0x30);
        UseConsoles(dbase);
        OpenView();
        ExCMSFlexGrid& grid = view->List();
        // The header rows are left out, so this is the number of entries, compared below with the
        // number defined after the store.
        const int rows = grid.Rows() - grid.FixedRows();
        ASSERT_GT(rows, 0);
        for (int row = grid.FixedRows(); row < grid.Rows(); ++row) {
            grid.SelectRow(row);
            view->ShowSelectedEntry();
            // Rows the entry doesn't use are opened as well, so filling a list must cope with a
            // row that has no input.
            for (int r = 0; r < FViewAuxIO::kOptoRows; ++r)
                emit view->Opto(r).port->dropDown();
            emit view->Relay(1).console->dropDown();
        }
        // Both values are read before OK, since the view closes with it.
        const int entry = view->SelectedEntry();
        // An entry whose stored type is no letter keeps its name: nothing is stored without a type.
        const bool typed = view->TypeList().currentIndex() >= 0;
        view->NameEdit().setText(QStringLiteral("Fz%1").arg(round));
        Press(IDOK);
        ASSERT_TRUE(Gone(child));
        EXPECT_EQ(doc.GetAuxIOInfos(1)->GetNumDefined(), static_cast<std::uint32_t>(rows));
        if (typed)
            EXPECT_EQ(doc.GetAuxIOInfo(entry)->m_strName, "Fz" + std::to_string(round));
    }
}

// The auxiliary I/O view over the link to a central processor of schema 9 that holds the
// application database and takes live updates into an image of its own.
class AuxIOLinkTest : public AuxIOTest {
protected:
    // Needs the database already handed to the document, because the image is built from it. The
    // version report comes first, as the schema it brings applies to the steps after it. The peer
    // then gets an image of the same database, so both sides start out equal and any later
    // difference comes from the live update.
    void Connect()
    {
        ASSERT_TRUE(link.Connect());
        // Cleared so that the wait below ends on the report sent here and not on an earlier one.
        doc.m_versioning.m_bReported = 0;
        peer.SendVersionReport(9, true, true);
        ASSERT_TRUE(link.PumpUntil([&] { return doc.m_versioning.m_bReported != 0; }));
        ASSERT_EQ(doc.m_nSysSchema, 9);
        doc.ReallocSysDbase();
        doc.SyncSysDbaseWithAppDbase();
        Buffer buffer;
        buffer.SetDbSchema(9);
        Dbase app = *doc.GetAppDbase();
        buffer.StoreDbase(app);
        peer.ReceiveImage(buffer.Image());
        ASSERT_TRUE(link.Settle());
        // Live updates need both the frame's permission and the global mode.
        frame.State().m_bLiveUpdateAllowed = true;
        g_bLiveUpdateMode = 1;
    }
    // The database file the document saves, read back.
    Dbase Saved()
    {
        const std::string path = scratch / "saved.db";
        // These checks are EXPECTs because the function returns a value, and a gtest ASSERT can
        // only be used in a function returning void.
        EXPECT_TRUE(doc.OnSaveDocument(path));
        Dbase dbase;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        Buffer buffer;
        EXPECT_TRUE(buffer.ReadDbFile(fd));
        ::close(fd);
        buffer.LoadDbase(dbase);
        return dbase;
    }

    test_util::ScratchFolder scratch{"zorm-aux-io-saved"};
    ZurPeer peer;
    // Declared after peer because it is built from it; members are initialised in the order they
    // are declared.
    ZurLink link{peer, frame.Window()};
};

TEST_F(AuxIOLinkTest, ARenameWithoutACompleteRelayRowReachesTheRegionTheCentralProcessorAndTheFile)
{
    // Gate's output kept no relay (its only relay was set to "None" and stored).
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    AddOutput(dbase, 0, 3, "Gate", 0, 0);
    // The output stays defined but has no relay in use, so the rename is the only thing the update
    // has to carry.
    dbase.m_OutputAr[3].m_AddrAr[0].m_bUsed = 0;
    model.AddFakeConsole(0);
    UseConsoles(dbase);
    Connect();
    OpenView();
    ASSERT_EQ(view->NameEdit().text(), QStringLiteral("Gate"));
    ASSERT_FALSE(view->OutputMode().isEnabled()) << "no relay row is complete";

    view->NameEdit().selectAll();
    QTest::keyClicks(&view->NameEdit(), QStringLiteral("Gate2"));
    Pump();
    Press(IDOK);
    // Sending and checking run over the link, so the test pumps until the frame has logged this
    // call.
    ASSERT_TRUE(link.PumpUntil([&] { return std::find(frame.Calls().begin(), frame.Calls().end(),
                                                      "views 0x8024 1 0") != frame.Calls().end(); }))
        << "the central processor's image matches the check value sent";

    const auto regions = peer.Received({55});
    ASSERT_EQ(regions.size(), 2u) << "the output and the end";
    const ZurPeer::Bytes& output = regions[0].payload;
    // Number 9 is the one the output region starts with in the queue check of the live type change
    // test.
    ASSERT_EQ(output.at(1), 9);
    const std::string sent(output.begin() + 10, output.end());
    // The record holds the name padded with spaces to eight characters, hence three after "Gate2".
    EXPECT_NE(sent.find("Gate2   "), std::string::npos) << "the region carries the new name";
    const ZurPeer::Bytes image = peer.UploadedImage();
    // Output slot 3 takes the bytes from 13837 + 3 * 55 = 14002 up to 14057 of the peer's image.
    const std::string held(image.begin() + 13837 + 3 * 55, image.begin() + 13837 + 4 * 55);
    EXPECT_NE(held.find("Gate2   "), std::string::npos);

    // The test hands the result message to the view itself, with 1 for success; only then does the
    // view log the outcome.
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();
    EXPECT_TRUE(Logged("The Send Update operation has succeeded."));
    EXPECT_EQ(view->List().TextMatrix(1, 0), QStringLiteral("Gate2"));
    SaveScreenshot(*child, "aux_io_renamed_live");
    const Dbase saved = Saved();
    EXPECT_EQ(saved.m_OutputAr[3].m_strOutputName.GetCString(), std::string("Gate2   "));
    // The entry rebuilt from the file has the name without the padding that the output record
    // keeps.
    EXPECT_EQ(saved.m_AuxIOAr[0].m_strName, "Gate2");
}

TEST_F(AuxIOTest, AChangeWithNoRecordToCarryItFailsAtOnce)
{
    // An entry that holds neither an output nor an input: nothing of it is ever stored.
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    // The entry is written straight into the table with no output or input behind it. That is why
    // UseConsoles, which derives the entries from those records, isn't called here.
    AuxIOInfo bare;
    bare.m_bIsDefined = true;
    bare.m_byType = 0;
    bare.m_strName = "Gate";
    dbase.m_AuxIOAr.SetAt(0, bare);
    model.AddFakeConsole(0);
    UseDbase(dbase);
    doc.SetResourceInfo(model);
    EnterLiveMode();
    OpenView();
    ASSERT_EQ(view->NameEdit().text(), QStringLiteral("Gate"));

    view->NameEdit().selectAll();
    QTest::keyClicks(&view->NameEdit(), QStringLiteral("Gate2"));
    Pump();
    Press(IDOK);

    EXPECT_TRUE(Logged("The Send Update operation has failed."));
    EXPECT_FALSE(Logged("The Send Update operation has succeeded."));
    // With no region to send there is no reply to wait for, so the view must not stay in the
    // pending state.
    EXPECT_EQ(g_bLiveUpdatePending, 0);
    EXPECT_TRUE(Queued().empty());
    ASSERT_FALSE(frame.Boxes().empty());
    EXPECT_EQ(frame.Boxes().back().stringId, 501u);
    EXPECT_EQ(doc.GetAuxIOInfo(0)->m_strName, "Gate") << "the database as it was";
    EXPECT_TRUE(view->IsModified()) << "the edit stays to be discarded";
}

TEST_F(AuxIOTest, Picture)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    // The I/O module is entered both in the console's record and in the fake model, under the same
    // address 0x30.
    dbase.m_CslsAr[0].m_OprModuleAr[0].m_bUsed = 1;
    dbase.m_CslsAr[0].m_OprModuleAr[0].m_byAddress = 0x30;
    model.AddFakeConsole(0);
    model.AddFakeIOModule(0, 0x30);
    UseConsoles(dbase);
    OpenView();
    Press(FViewAuxIO::IDC_ADD);
    // Item 7 is type H, which has an output and two optos, so the picture shows relay and opto
    // rows filled together.
    Choose(view->TypeList(), 7);
    Choose(*view->Relay(1).console, 0);
    // Row 1 first gets a relay by choosing the console and is then moved to the I/O module, whose
    // address 0x30 the position list shows as "30H".
    Choose(*view->Relay(1).peripheral, DbOutputAddr::kPeriphIOModule);
    ASSERT_EQ(view->TypeList().currentText(), QStringLiteral("H"));
    EXPECT_EQ(view->Relay(1).position->currentText(), QStringLiteral("30H"));
    EXPECT_TRUE(view->Opto(0).console->isEnabled());
    EXPECT_TRUE(view->Opto(1).console->isEnabled());
    EXPECT_EQ(ViewOutput().m_AddrAr[1].m_bUsed, 1);
    EXPECT_FALSE(SaveScreenshot(*child, "fview_aux_io").empty());
}

}  // namespace

}  // namespace fview_aux_io_test
