// The Configuration page on the radio channel general editor, with a document and a hardware tree
// made in code: what a channel shows, the questions before a pair loses its alternate, the access
// refused for a channel an external pager steers, the auxiliary lists, a saved move, the change
// log, the six-wire choices, the voice encryption I/O dialog, random locations, and their pictures.
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/channel/dlg_rchan_gen_config.h"
#include "zorm/editors/channel/dlg_rchan_gen_config_add_encrypt.h"
#include "zorm/editors/channel/dlg_rchan_gen_config_add_relay.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace dlg_rchan_gen_config_test {

namespace {

// Fills in the main interface alone; the alternate stays as DbChannel makes it until a caller sets
// it. Console, position and circuit are stored in bytes, so arguments must lie in 0 to 255.
// Circuits count from 0 here while the page shows them from 1: circuit 4 appears as "5".
DbChannel Channel(const char* name, int console, int position, int circuit)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = name;
    channel.m_MainInterface.m_byNumOfFrequencies = 1;
    channel.m_MainInterface.m_byConsole = static_cast<std::uint8_t>(console);
    channel.m_MainInterface.m_byPosition = static_cast<std::uint8_t>(position);
    channel.m_MainInterface.m_byCircuit = static_cast<std::uint8_t>(circuit);
    channel.m_MainInterface.m_eNumOfWires = DbChnInterface::FourWireHalfDuplex;
    return channel;
}

// Consoles 0 to 3; console 1 holds a VIK at position 1 and a dual second-generation VIK at
// position 2 whose second circuit group is of kind 3; console 3's external pager steers channel 0.
// Channels: Fire (0) on console 1, position 2, circuit 4; Police (2), a pair on console 0; EMS (5)
// on console 3 with output 7 as its first auxiliary output. Outputs 3 and 7; tone plan 2 supports
// voice encryption.
Dbase Station()
{
    // The slots chosen here must agree with StationTree(), which marks the same circuits as taken.
    // Change one and the other has to follow, or the page is handed a document and a tree that
    // contradict each other.
    Dbase dbase;
    dbase.m_CslsAr.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    for (int c = 0; c < 4; ++c) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = "Csl" + std::to_string(c);
        console.m_PeripheralAr[1].m_nType = DbPeripheral::kTypeVik;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(c), console);
    }
    // The four group kinds, 3, 3, 1, 1, repeat what StationTree() passes for the same slot. The
    // six-wire test needs both kinds on one VIK.
    DbPeripheral& dual = dbase.m_CslsAr[1].m_PeripheralAr[2];
    dual.m_nType = DbPeripheral::kTypeVik;
    dual.m_bGen2 = 1;
    dual.m_bDual = 1;
    dual.m_nCircuit1 = 3;
    dual.m_nCircuit2 = 3;
    dual.m_nCircuit3 = 1;
    dual.m_nCircuit4 = 1;
    DbExtPager& pager = dbase.m_CslsAr[3].m_ExtPager;
    pager.m_bPresent = pager.m_bChnSteering = true;
    pager.m_byChannel = 0;

    dbase.m_ChnsAr.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    DbChannel fire = Channel("Fire", 1, 2, 4);
    fire.m_MainInterface.m_byTonePlan = 2;
    dbase.m_ChnsAr.SetAt(0, fire);
    DbChannel police = Channel("Police", 0, 1, 0);
    police.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    // Set before the copy below, so that both halves of the pair carry this method; the alternate
    // then differs from the main interface in its circuit alone. The console question test depends
    // on this method.
    police.m_MainInterface.m_eSignalingMethod = DbChnInterface::kSignalingVexa;
    police.m_AltInterface = police.m_MainInterface;
    police.m_AltInterface.m_byCircuit = 3;
    dbase.m_ChnsAr.SetAt(2, police);
    DbChannel ems = Channel("EMS", 3, 1, 0);
    ems.m_bAuxIO1Used = 1;
    ems.m_wAuxIO1Index = 7;
    dbase.m_ChnsAr.SetAt(5, ems);

    // The array is sized before the outputs are put at 3 and 7. Indexes from 16 up lie outside it,
    // which the random test uses.
    dbase.m_OutputAr.SetNumOfObjs(16);
    for (const std::uint32_t i : {3u, 7u}) {
        DbOutput output;
        output.m_bIsDefined = true;
        output.m_byType = 0;
        output.m_strOutputName = "Out" + std::to_string(i);
        dbase.m_OutputAr.SetAt(i, output);
    }
    // Plan 2 is the one Fire's main interface names, so the encryption tests can expect Fire's
    // button to be enabled.
    dbase.m_TonePlanAr[2].m_bIsDefined = 1;
    dbase.m_TonePlanAr[2].m_bEncryptionSupported = 1;
    return dbase;
}

// The tree of the station: console 0's VIK with Police's two radio circuits, console 1's two VIKs
// (Fire on circuit 4 of the second, circuits 0, 3 and 7 free) and an I/O module at 3AH, console
// 2 with audio ports only, console 3 with a free radio circuit besides EMS's.
FakeResourceModel StationTree()
{
    FakeResourceModel model;
    FakeResourceModel::Vik& police = model.AddFakeVik(0, 1, {3, 3, 1, 255});
    // This assignment replaces the whole set of radio circuits AddFakeVik made, so Police's two
    // circuits are the VIK's complete list and console 0 has none free. The VIKs below change
    // single entries and keep the rest.
    police.radioCircuits = {{0, kResourceRadioChannel}, {3, kResourceRadioChannel}};
    model.AddFakeVik(1, 1, {3, 1, 255, 255});
    FakeResourceModel::Vik& dual = model.AddFakeVik(1, 2, {3, 3, 1, 1}, true);
    dual.radioCircuits[4] = kResourceRadioChannel;
    // Circuit 7 is entered as free by hand. The saved move and the six-wire test both choose it,
    // and the page lists it as "8".
    dual.radioCircuits[7] = kResourceFree;
    model.AddFakeIOModule(1, 0x3A);
    model.AddFakeVik(2, 1, {1, 255, 255, 255});
    FakeResourceModel::Vik& ems = model.AddFakeVik(3, 1, {3, 3, 255, 255});
    ems.radioCircuits[0] = kResourceRadioChannel;
    return model;
}

// Keeps the display order, so a comparison with a literal list checks the order of the entries as
// well as their presence.
std::vector<std::string> Texts(const QComboBox& combo)
{
    std::vector<std::string> texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.push_back(combo.itemText(i).toStdString());
    return texts;
}

// The numbers behind the entries, in display order. These are what Choose() takes, not the row or
// the text: console key 3 can sit in the second row.
std::vector<int> Keys(const ExCComboBox& combo)
{
    std::vector<int> keys;
    for (int i = 0; i < combo.count(); ++i)
        keys.push_back(static_cast<int>(combo.Key(i)));
    return keys;
}

// A test calls UseStation, then OpenView, then ShowChannel, because each step needs what the one
// before it set up. The document, the frame that records message boxes, and helpers such as Open
// and Pump come from EditorTest.
class ConfigPageTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterRadioChannelViews();
    }
    // Default arguments are evaluated at each call, so a test that changes the station does not
    // affect another. To pass a changed document, the tree has to be passed as well.
    void UseStation(const FakeResourceModel& model = StationTree(), const Dbase& dbase = Station())
    {
        UseDbase(dbase);
        doc.SetResourceInfo(model);
    }
    // The view with the Configuration page, and the Signaling page after it when asked.
    void OpenView(bool withSignal = false)
    {
        view = new FViewRChanGen;
        auto made = std::make_unique<DlgRChanGenConfig>(*view);
        // The raw pointer is taken before the move hands ownership to the view. It is good only
        // while the view lives.
        page = made.get();
        view->AddPage(std::move(made), 253);
        // Without this request signal stays null, so a test that reads the Signaling page must
        // call OpenView(true).
        if (withSignal) {
            auto signalPage = std::make_unique<DlgRChanGenSignal>(*view);
            signal = signalPage.get();
            view->AddPage(std::move(signalPage), DlgRChanGenSignal::kTitleId);
        }
        child = Open(view);
    }
    // The row of the channel's main interface (or its alternate).
    void ShowChannel(int channel, bool alt = false)
    {
        ExCMSFlexGrid& grid = view->ChannelList();
        for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
            if (grid.RowData(row) == channel) {
                grid.SelectRow(alt ? row + 1 : row);
                // Selecting the grid row is followed by an explicit request to show it, and Pump
                // then handles pending events before the test reads the controls.
                view->ShowSelectedChannel();
                Pump();
                return;
            }
        // FAIL returns from this helper alone. The calling test records the failure but goes on
        // with the channel shown before.
        FAIL() << "no row for channel " << channel;
    }
    // A row of the shelf, not a position: in this station position 2 is row 2 and position 1 is
    // row 3, as the higher position is listed first.
    int ShelfRow() const { return page->Shelf().GetSelectedSlot(); }
    std::string Circuit() const { return page->CircuitList().currentText().toStdString(); }
    // The tree the view works on, where the page's reservations show up. The cast to a reference
    // throws std::bad_cast if the view holds another kind of model.
    const FakeResourceModel& ViewTree() const { return dynamic_cast<const FakeResourceModel&>(*view->Resources()); }
    int ZurOptoUser(int console, int number) const
    {
        // Minus one stays if the query writes nothing, so an opto that does not exist is not
        // mistaken for a free one.
        int kind = -1;
        ViewTree().GetConsoleOptoUsage(console, number, kind);
        return kind;
    }
    // Runs the voice encryption dialog, `inDialog` acting on it.
    void InEncryptionDialog(const std::function<void(DlgRChanGenConfigAddEncrypt&)>& inDialog)
    {
        // The action is queued before the click, so that it can run from the event loop while the
        // dialog is open; placed after the click, it could come too late. It must close the dialog
        // itself, as the last check here expects it gone.
        QTimer::singleShot(0, [inDialog] {
            auto* dialog = dynamic_cast<DlgRChanGenConfigAddEncrypt*>(GetZormDialog(ZormDialog::AddEncryption));
            ASSERT_NE(dialog, nullptr);
            inDialog(*dialog);
        });
        ASSERT_TRUE(page->VoiceEncryptionButton().isEnabled());
        QTest::mouseClick(&page->VoiceEncryptionButton(), Qt::LeftButton);
        Pump();
        EXPECT_EQ(GetZormDialog(ZormDialog::AddEncryption), nullptr);
    }

    // QPointer turns null when the view or its frame is deleted. The two page pointers between
    // them do not, so they must not be used after the view has closed.
    QPointer<FViewRChanGen> view;
    DlgRChanGenConfig* page = nullptr;
    DlgRChanGenSignal* signal = nullptr;
    QPointer<CChildFrame> child;
};

TEST_F(ConfigPageTest, AChannelShowsItsConsoleSlotAndCircuitAndASavedMoveTakesTheNewCircuit)
{
    UseStation();
    OpenView();
    ShowChannel(0);
    // Console 0 is absent because Police holds both its radio circuits, and console 2 because it
    // has audio ports only. Console 1 is Fire's own, and console 3 has a circuit free beside
    // EMS's.
    EXPECT_EQ(Keys(page->ConsoleList()), (std::vector<int>{1, 3}));
    EXPECT_EQ(page->ConsoleList().GetSelectedItem(true), 1);
    EXPECT_EQ(ShelfRow(), 2);
    EXPECT_EQ(page->Shelf().TextMatrix(2, 0), QStringLiteral("D  U  A  L   V  I  K"));
    EXPECT_EQ(page->Shelf().TextMatrix(3, 0), QStringLiteral("V  I  K"));
    EXPECT_EQ(Circuit(), "5");
    // Fire's own circuit 4 is listed with the free circuits 0, 3 and 7, which gives "1", "4", "5"
    // and "8". Without its own circuit the list could not show the current choice.
    EXPECT_EQ(Texts(page->CircuitList()), (std::vector<std::string>{"1", "4", "5", "8"}));
    EXPECT_EQ(page->CircuitLabel().text(), QStringLiteral("Radio Circuit:"));
    EXPECT_EQ(page->MainStandbyButton().text(), QStringLiteral("Add Main/Standby Relays"));
    EXPECT_TRUE(page->MainStandbyButton().isEnabled()) << "the I/O module's relays are free";

    // EMS goes from console 3 to circuit 8 of console 1's dual VIK.
    ShowChannel(5);
    Choose(page->ConsoleList(), 1);
    EXPECT_EQ(ShelfRow(), 3) << "the first slot with a free circuit";
    int kind = -1;
    ASSERT_TRUE(ViewTree().GetRadioCircuitUsage(3, 1, 0, kind));
    EXPECT_EQ(kind, kResourceFree) << "the old circuit went with the console";
    // The console change stopped at row 3, the VIK at position 1. Row 2 is the dual VIK at
    // position 2, and its circuits must be in the list before circuit 7 can be chosen.
    page->Shelf().SelectSlot(2, true);
    Choose(page->CircuitList(), 7);
    view->CommitPages();
    const DbChannel& ems = (*view->Channels())[5];
    EXPECT_EQ(ems.m_MainInterface.m_byConsole, 1);
    EXPECT_EQ(ems.m_MainInterface.m_byPosition, 2);
    EXPECT_EQ(ems.m_MainInterface.m_byCircuit, 7);
    // The save fills in the circuit's relay and opto too: circuit 7 is stored with PTT relay port
    // 8 and an opto debounce of 10.
    EXPECT_EQ(ems.m_MainInterface.m_PttRelay.m_byPort, 8);
    EXPECT_EQ(ems.m_MainInterface.m_CircuitOpto.m_byDebounce, 10);
    ASSERT_TRUE(ViewTree().GetRadioCircuitUsage(1, 2, 7, kind));
    EXPECT_EQ(kind, kResourceRadioChannel);
}

TEST_F(ConfigPageTest, APairsMainRowAsksBeforeAConsoleThatCannotCarryItsMethod)
{
    UseStation();
    OpenView();
    ShowChannel(2);
    ASSERT_EQ(page->ConsoleList().GetSelectedItem(true), 0);
    ASSERT_EQ(ShelfRow(), 3);
    ASSERT_EQ(Circuit(), "1");
    // IDNO is an answer given by the user; 0 queues no answer, which stands for a box the program
    // closes. Both must leave console, slot and circuit as they were and the alternate unmarked.
    for (const int answer : {IDNO, 0}) {
        SCOPED_TRACE(answer);
        // The boxes of the first pass are dropped, so that the count of one below holds in the
        // second pass as well.
        frame.ClearBoxes();
        if (answer != 0)
            frame.AnswerBoxes({answer});
        Choose(page->ConsoleList(), 3);
        ASSERT_EQ(frame.Boxes().size(), 1u);
        EXPECT_EQ(frame.Boxes()[0].stringId, DlgRChanGenConfig::kConsolePairQuestionId);
        EXPECT_EQ(frame.Boxes()[0].type, static_cast<unsigned>(MB_YESNO));
        EXPECT_EQ(frame.Boxes()[0].autoResult, IDCANCEL) << "a box the program closes counts as No";
        EXPECT_EQ(page->ConsoleList().GetSelectedItem(true), 0);
        EXPECT_EQ(ShelfRow(), 3);
        EXPECT_EQ(Circuit(), "1");
        EXPECT_FALSE(view->Markers().deleteAltRequested);
    }
    frame.AnswerBoxes({IDYES});
    Choose(page->ConsoleList(), 3);
    // Yes moves the main interface and sets a marker requesting the deletion of the alternate.
    EXPECT_TRUE(view->Markers().deleteAltRequested);
    EXPECT_EQ(view->CurrentChannel()->m_MainInterface.m_byConsole, 3);
}

TEST_F(ConfigPageTest, LocalAccessIsRefusedForAChannelAnotherConsolesPagerSteers)
{
    UseStation();
    OpenView();
    ShowChannel(0);
    ASSERT_EQ(page->ConsoleList().GetSelectedItem(true), 1);
    // Fire sits on console 1 but is channel 0, the one console 3's pager steers. The refusal puts
    // the list back to "Shareable".
    Choose(page->AccessList(), DbChannel::RCHN_ACCESS_LOCAL);
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].stringId, DlgRChanGenConfig::kPagerSteeringRefusalId);
    EXPECT_EQ(frame.Boxes()[0].type, static_cast<unsigned>(MB_OK));
    EXPECT_EQ(page->AccessList().currentText(), QStringLiteral("Shareable"));

    // EMS is steered by nobody: Local frees its timeslot on save, Shareable takes one again.
    ShowChannel(5);
    // The refusal for Fire is still recorded and would make the check for no boxes fail.
    frame.ClearBoxes();
    Choose(page->AccessList(), DbChannel::RCHN_ACCESS_LOCAL);
    EXPECT_TRUE(frame.Boxes().empty());
    // Serves as the message of the last expectation. Any slot from 0 up is accepted there, so the
    // channel need not get its former timeslot back; -1 means that none was found.
    const int before = doc.FindNetAudioTs(*view->Timeslots(), 5, DbNetAudioTs::OWNER_CHANNEL);
    view->CommitPages();
    EXPECT_EQ((*view->Channels())[5].m_byAccess, DbChannel::RCHN_ACCESS_LOCAL);
    EXPECT_EQ(doc.FindNetAudioTs(*view->Timeslots(), 5, DbNetAudioTs::OWNER_CHANNEL), -1);
    Choose(page->AccessList(), DbChannel::RCHN_ACCESS_SHARE);
    view->CommitPages();
    EXPECT_GE(doc.FindNetAudioTs(*view->Timeslots(), 5, DbNetAudioTs::OWNER_CHANNEL), 0) << before;
}

TEST_F(ConfigPageTest, AnOutputChosenInOneAuxiliaryListLeavesTheOther)
{
    UseStation();
    OpenView();
    ShowChannel(0);
    EXPECT_EQ(Texts(page->Aux1List()), (std::vector<std::string>{"None", "Out3"})) << "EMS has output 7";
    EXPECT_EQ(Texts(page->Aux2List()), (std::vector<std::string>{"None", "Out3"}));
    // The keys are output indexes plus one, as 0 stands for "None". Key 4 is therefore output 3,
    // "Out3".
    Choose(page->Aux1List(), 4);
    EXPECT_EQ(Texts(page->Aux2List()), (std::vector<std::string>{"None"}));
    Choose(page->Aux1List(), 0);
    EXPECT_EQ(Texts(page->Aux2List()), (std::vector<std::string>{"None", "Out3"}));

    ShowChannel(5);
    EXPECT_EQ(page->Aux1List().currentText(), QStringLiteral("Out7"));
    // EMS keeps its own output 7 in the first list, and for that reason the second list does not
    // offer it.
    EXPECT_EQ(Texts(page->Aux2List()), (std::vector<std::string>{"None", "Out3"}));
}

TEST_F(ConfigPageTest, ARenameIsLoggedAndANameIsADuplicateOnlyAsTyped)
{
    UseStation();
    OpenView();
    ShowChannel(0);
    // A copy taken before the edit, because CurrentChannel() hands out the record that SaveData()
    // changes.
    DbChannel saved = *view->CurrentChannel();
    page->Name().setText(QStringLiteral("Fire Main"));
    // Called directly because setText, unlike typing, does not emit textEdited.
    page->OnNameChanged();
    EXPECT_EQ(view->ChannelList().TextMatrix(view->ChannelList().Row(), 0), QStringLiteral("Fire Main"));
    ASSERT_TRUE(page->SaveData());
    const DbChannel edited = *view->CurrentChannel();
    // The saved name is padded with blanks to 16 characters: nine of text and seven blanks.
    EXPECT_EQ(edited.m_strName.GetCString(), std::string("Fire Main       "));
    // SaveData() may have set markers already. Clearing them shows that LogChanges() raises the
    // flag by itself.
    view->Markers() = {};
    // The new record goes first and the old one second, and the result is the number of changes
    // logged: one for the name, none when a record is compared with itself.
    EXPECT_EQ(page->LogChanges(edited, saved), 1);
    EXPECT_TRUE(Logged("[Name] has changed to \"Fire Main\""));
    EXPECT_TRUE(view->Markers().channelChanged) << "the record flag";
    EXPECT_EQ(page->LogChanges(edited, edited), 0);

    ShowChannel(5);
    // A trailing blank still makes a duplicate, but a difference in case does not: "Police "
    // clashes with Police while "police" is accepted.
    EXPECT_TRUE(view->IsNameDuplicate("Police "));
    EXPECT_FALSE(view->IsNameDuplicate("police"));
    page->Name().setText(QStringLiteral("Police"));
    EXPECT_FALSE(page->IsValid());
    page->Name().setText(QStringLiteral("Police2"));
    EXPECT_TRUE(page->IsValid());
}

TEST_F(ConfigPageTest, APairShowsItsButtonsDisabledAndATwoWireInterfaceItsWiringAfterAClear)
{
    Dbase dbase = Station();
    dbase.m_ChnsAr[5].m_MainInterface.m_eNumOfWires = DbChnInterface::TwoWire;
    UseStation(StationTree(), dbase);
    OpenView();
    ShowChannel(2);
    EXPECT_FALSE(page->MainStandbyButton().isEnabled());
    ShowChannel(2, true);
    EXPECT_FALSE(page->Name().isEnabled()) << "channel-wide settings on the main row only";
    EXPECT_FALSE(page->AccessList().isEnabled());

    // Clears the details, after which the wiring list holds the two four-wire entries. EMS was
    // made two-wire above, so showing it next proves that the list is filled again before its
    // wiring is selected.
    page->EnableDetails(false, true);
    EXPECT_EQ(Texts(page->WiresList()), (std::vector<std::string>{"4W Half Duplex", "4W Full Duplex"}));
    ShowChannel(5);
    EXPECT_EQ(page->WiresList().currentText(), QStringLiteral("2W Half Duplex"));
}

TEST_F(ConfigPageTest, SixWireChoicesFollowTheGroupOfTheChosenCircuit)
{
    UseStation();
    OpenView();
    ShowChannel(0);
    const std::vector<std::string> six{"2W Half Duplex", "4W Half Duplex", "4W Full Duplex", "6 Wire Half Duplex",
                                       "6 Wire Full Duplex"};
    EXPECT_EQ(Texts(page->WiresList()), six);
    EXPECT_EQ(page->WiresList().currentText(), QStringLiteral("4W Half Duplex"));
    // Circuit 7 belongs to a group without six-wire support, so the last two of the five entries
    // go. Circuit 3 brings them back, which shows that the list follows the circuit and not the
    // slot.
    Choose(page->CircuitList(), 7);
    EXPECT_EQ(Texts(page->WiresList()), (std::vector<std::string>{six.begin(), six.begin() + 3}));
    Choose(page->CircuitList(), 3);
    EXPECT_EQ(Texts(page->WiresList()), six);
}

TEST_F(ConfigPageTest, TheVoiceEncryptionDialogReservesOnOkOnlyAndDeleteIoReleases)
{
    UseStation();
    OpenView();
    ShowChannel(0);
    EXPECT_EQ(page->VoiceEncryptionButton().text(), QStringLiteral("Add Voice Encryption I/O"));
    EXPECT_TRUE(page->VoiceEncryptionButton().isEnabled());
    // The method is set in the record as well as passed in the call, so both sources agree. It
    // goes back to tone afterwards because the dialog helper requires an enabled button.
    view->CurrentChannel()->m_MainInterface.m_eSignalingMethod = DbChnInterface::kSignalingDc;
    page->UpdateVoiceEncryptionButton(DbChnInterface::kSignalingDc, 1, true);
    EXPECT_FALSE(page->VoiceEncryptionButton().isEnabled()) << "DC signalling";
    view->CurrentChannel()->m_MainInterface.m_eSignalingMethod = DbChnInterface::kSignalingTone;
    page->UpdateVoiceEncryptionButton(DbChnInterface::kSignalingTone, 1, true);

    using Dlg = DlgRChanGenConfigAddEncrypt;
    InEncryptionDialog([](Dlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Voice Encryption I/O Selection"));
        // The sole console offered is Fire's own, though other consoles are defined.
        EXPECT_EQ(Texts(dialog.List(Dlg::IDC_OPTO_CONSOLE)), (std::vector<std::string>{"Csl1"}));
        EXPECT_EQ(Texts(dialog.List(Dlg::IDC_OPTO_PERIPHERAL)), (std::vector<std::string>{"ZUR", "I/O Module"}));
        EXPECT_EQ(Texts(dialog.List(Dlg::IDC_OPTO_PORT)), (std::vector<std::string>{"3", "4"}));
        EXPECT_FALSE(dialog.List(Dlg::IDC_OPTO_POSITION).isEnabled());
        // Key 1 is the I/O module. Its address 0x3A is shown as "3AH", and it offers 12 ports
        // where the ZUR offered two. Going back to key 0 has to restore the ZUR's lists for the
        // checks that follow.
        Choose(dialog.List(Dlg::IDC_OPTO_PERIPHERAL), 1);
        EXPECT_EQ(Texts(dialog.List(Dlg::IDC_OPTO_POSITION)), (std::vector<std::string>{"3AH"}));
        EXPECT_EQ(dialog.List(Dlg::IDC_OPTO_PORT).count(), 12);
        Choose(dialog.List(Dlg::IDC_OPTO_PERIPHERAL), 0);
        EXPECT_EQ(Texts(dialog.List(Dlg::IDC_RELAY_PORT)), (std::vector<std::string>{"1"}));
        EXPECT_EQ(dialog.Debounce().text(), QStringLiteral("25"));
        // The record keeps the debounce in steps of five, so 40 is stored as 8, as checked below.
        dialog.Debounce().setText(QStringLiteral("40"));
        QTest::mouseClick(FindControl<QPushButton>(dialog, IDOK), Qt::LeftButton);
    });
    const DbChnInterface& face = view->CurrentChannel()->m_MainInterface;
    EXPECT_EQ(face.m_bEncryptOptoUsed, 1);
    EXPECT_EQ(face.m_bEncryptRelayUsed, 1);
    EXPECT_EQ(face.m_EncryptOpto.m_eKind, DbRadioRelay::kKindConsole);
    // An opto on the console itself is stored with position 5. Its port counts from 0, so the "3"
    // in the list becomes 2.
    EXPECT_EQ(face.m_EncryptOpto.m_byPosition, 5);
    EXPECT_EQ(face.m_EncryptOpto.m_byPort, 2);
    EXPECT_EQ(face.m_EncryptOpto.m_byDebounce, 8);
    EXPECT_EQ(ZurOptoUser(1, 2), kResourceRadioChannel);
    EXPECT_EQ(page->VoiceEncryptionButton().text(), QStringLiteral("Edit Voice Encryption I/O"));
    // The dialog sets the two I/O flags; the voice encryption flag is checked after the page's
    // save.
    ASSERT_TRUE(page->SaveData());
    EXPECT_EQ(view->CurrentChannel()->m_MainInterface.m_bVoiceEncryption, 1);

    // Cancel after another peripheral: the view's tree keeps the ZUR opto.
    frame.AnswerBoxes({IDYES});
    InEncryptionDialog([](Dlg& dialog) {
        Choose(dialog.List(Dlg::IDC_OPTO_PERIPHERAL), 1);
        EXPECT_TRUE(dialog.Differs());
        dialog.reject();
    });
    EXPECT_EQ(ZurOptoUser(1, 2), kResourceRadioChannel);
    EXPECT_EQ(view->CurrentChannel()->m_MainInterface.m_EncryptOpto.m_byPort, 2);

    // Delete I/O and OK free both and clear both flags; the page's save then clears the voice
    // encryption.
    InEncryptionDialog([](Dlg& dialog) {
        QTest::mouseClick(FindControl<QPushButton>(dialog, Dlg::IDC_DELETE_IO), Qt::LeftButton);
        QPushButton* ok = FindControl<QPushButton>(dialog, IDOK);
        EXPECT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    const DbChnInterface& cleared = view->CurrentChannel()->m_MainInterface;
    EXPECT_EQ(cleared.m_bEncryptOptoUsed, 0);
    EXPECT_EQ(cleared.m_bEncryptRelayUsed, 0);
    // 255 in the port means that no port is assigned.
    EXPECT_EQ(cleared.m_EncryptOpto.m_byPort, 255);
    EXPECT_EQ(ZurOptoUser(1, 2), kResourceFree);
    int relayUser = -1;
    // Relay port 0 is the "1" the dialog offered. It must be freed together with the opto, or it
    // would stay reserved with no channel using it.
    ViewTree().GetConsoleRelayUsage(1, 0, relayUser);
    EXPECT_EQ(relayUser, kResourceFree);
    page->SaveData();
    EXPECT_EQ(view->CurrentChannel()->m_MainInterface.m_bVoiceEncryption, 0);
}

TEST_F(ConfigPageTest, ADownloadClosesTheDialogAndAsksOnlyAboutChanges)
{
    UseStation();
    OpenView();
    ShowChannel(0);
    using Dlg = DlgRChanGenConfigAddEncrypt;
    // Unchanged choices of configured I/O: closed without a question.
    DbChnInterface& face = view->CurrentChannel()->m_MainInterface;
    // Written straight into the record, as if the I/O had been configured earlier: opto port 2 and
    // relay port 0, both at position 5, which are the ZUR's. The dialog must find these in its
    // lists to report no difference.
    face.m_bEncryptOptoUsed = face.m_bEncryptRelayUsed = 1;
    face.m_EncryptOpto.m_byPort = 2;
    face.m_EncryptOpto.m_byPosition = 5;
    face.m_EncryptRelay.m_byPort = 0;
    face.m_EncryptRelay.m_byPosition = 5;
    // The record changed behind the page's back, so the button is brought up to date before the
    // helper clicks it.
    page->UpdateVoiceEncryptionButton(0, 1, true);
    InEncryptionDialog([](Dlg& dialog) {
        EXPECT_FALSE(dialog.Differs());
        EXPECT_TRUE(CloseZormDialogForDownload(ZormDialog::AddEncryption));
    });
    EXPECT_TRUE(frame.Boxes().empty());

    // A changed debounce: Yes saves it.
    frame.AnswerBoxes({IDYES});
    InEncryptionDialog([](Dlg& dialog) {
        // 100 in steps of five is the 20 expected in the record. The single box counted below is
        // the question about saving.
        dialog.Debounce().setText(QStringLiteral("100"));
        EXPECT_TRUE(CloseZormDialogForDownload(ZormDialog::AddEncryption));
    });
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(view->CurrentChannel()->m_MainInterface.m_EncryptOpto.m_byDebounce, 20);
}

TEST_F(ConfigPageTest, TheSignalingPageFollowsThePlaceAndWiringShownHere)
{
    // Fire has a remote repeater disabled by its console's central processor relay.
    Dbase dbase = Station();
    DbChnInterface& fire = dbase.m_ChnsAr[0].m_MainInterface;
    fire.m_eRepeaterType = kRepeaterRemote;
    fire.m_eRemoteRepeatDisable = kRepeatDisableRelayOnly;
    fire.m_RepeatDisableRelay.m_eKind = DbRadioRelay::kKindConsole;
    fire.m_RepeatDisableRelay.m_byPort = 0;
    FakeResourceModel tree = StationTree();
    // The document says that Fire uses relay 0 of console 1, so the tree must show it as taken.
    // The later check that the move freed it would prove nothing had it been free from the start.
    tree.AddFakeConsole(1).zurRelays[0] = 4;
    UseStation(tree, dbase);
    OpenView(true);
    ShowChannel(0);
    const std::vector<std::string> basic{"Tone", "DC", "None", "Tone & DC"};
    EXPECT_EQ(Texts(signal->Methods()), basic);
    EXPECT_EQ(signal->RelayButton().text(), QStringLiteral("Edit Repeat Disable Relay"));

    // Six wires offer "Tone" only, four wires the others again.
    Choose(page->WiresList(), DbChnInterface::SixWireHalfDuplex);
    EXPECT_EQ(Texts(signal->Methods()), (std::vector<std::string>{"Tone"}));
    Choose(page->WiresList(), DbChnInterface::FourWireFullDuplex);
    EXPECT_EQ(Texts(signal->Methods()), basic);

    // A move to console 3 frees the relay on console 1; the button offers to add one.
    Choose(page->ConsoleList(), 3);
    int kind = -1;
    ASSERT_TRUE(ViewTree().GetConsoleRelayUsage(1, 0, kind));
    EXPECT_EQ(kind, kResourceFree);
    // The record gives up its port along with the tree's reservation, which is why the button
    // changes from "Edit" to "Add".
    EXPECT_EQ(view->CurrentChannel()->m_MainInterface.m_RepeatDisableRelay.m_byPort, 255);
    EXPECT_EQ(signal->RelayButton().text(), QStringLiteral("Add Repeat Disable Relay"));
}

TEST_F(ConfigPageTest, MainStandbyRelaysAreEditedFromTheirButton)
{
    UseStation();
    OpenView(true);
    ShowChannel(0);
    ASSERT_TRUE(page->MainStandbyButton().isEnabled());
    // Queued ahead of the click for the same reason as in InEncryptionDialog. OK must be pressed
    // here, since nothing after the click would close the dialog.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<DlgRChanGenConfigAddRelay*>(GetZormDialog(ZormDialog::AddRelay));
        ASSERT_NE(dialog, nullptr);
        dialog->AudioButton().click();
        FindControl<QPushButton>(*dialog, IDOK)->click();
    });
    QTest::mouseClick(&page->MainStandbyButton(), Qt::LeftButton);
    Pump();
    EXPECT_EQ(GetZormDialog(ZormDialog::AddRelay), nullptr);
    EXPECT_EQ(view->CurrentChannel()->m_eStandbyMode, DbChannel::kStandbyAudioRelays);
    EXPECT_EQ(page->MainStandbyButton().text(), QStringLiteral("Edit Main/Standby Relays"));
    EXPECT_TRUE(view->IsModified());
}

TEST_F(ConfigPageTest, ThePairsAlternateRowTakesTheNameAsTypedWhenTheEditIsLeft)
{
    UseStation();
    OpenView();
    ShowChannel(2);
    ExCMSFlexGrid& grid = view->ChannelList();
    const int row = grid.Row();
    page->Name().setFocus();
    // The typed text has to replace the old name; without the selection it would be added to
    // "Police".
    page->Name().selectAll();
    QTest::keyClicks(&page->Name(), "Police 2  ");
    // While typing goes on, both rows show the name without its trailing blanks. Once the edit is
    // left, the alternate row alone takes them over.
    EXPECT_EQ(grid.TextMatrix(row, 0), QStringLiteral("Police 2"));
    EXPECT_EQ(grid.TextMatrix(row + 1, 0), QStringLiteral("Police 2"));
    emit page->Name().editingFinished();
    EXPECT_EQ(grid.TextMatrix(row, 0), QStringLiteral("Police 2"));
    EXPECT_EQ(grid.TextMatrix(row + 1, 0), QStringLiteral("Police 2  "));
}

TEST_F(ConfigPageTest, RandomLocationsAndOutputIndexesShowAndSaveCleanly)
{
    // All values come from one generator in sequence, so adding or removing a draw changes every
    // value after it. The round in the trace tells which pass failed.
    std::mt19937_64 random(test_util::FuzzSeed(0x3c0f1a7));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        Dbase dbase = Station();
        for (const std::uint32_t slot : {0u, 2u, 5u}) {
            DbChannel& channel = dbase.m_ChnsAr[slot];
            channel.m_eMode = byte(random) % 4;
            for (DbChnInterface* face : {&channel.m_MainInterface, &channel.m_AltInterface}) {
                // The first round uses fixed places that do not exist in the station, such as
                // console 99 where four are defined. Later rounds draw any byte, so valid places
                // can turn up too.
                face->m_byConsole = static_cast<std::uint8_t>(round == 0 ? 99 : byte(random));
                face->m_byPosition = static_cast<std::uint8_t>(round == 0 ? 7 : byte(random));
                face->m_byCircuit = static_cast<std::uint8_t>(round == 0 ? 40 : byte(random));
                // Gives -1 to 5, and the line below -1 to 3, so that a negative value is tried as
                // well as the ordinary ones.
                face->m_eNumOfWires = byte(random) % 7 - 1;
                face->m_eParallelUnit = byte(random) % 5 - 1;
                face->m_eSignalingMethod = byte(random) % 9;
                face->m_byTonePlan = static_cast<std::uint8_t>(byte(random));
            }
            channel.m_bAuxIO1Used = static_cast<std::uint8_t>(byte(random) % 2);
            // The product can exceed 16 bits and wraps: 255 times 300 is 76500, stored as 10964.
            // Any draw but 0 gives an index far beyond the 16 outputs.
            channel.m_wAuxIO1Index = static_cast<std::uint16_t>(byte(random) * 300);
            channel.m_bAuxIO2Used = static_cast<std::uint8_t>(byte(random) % 2);
            // Gives 0 to 19, a mix of the two defined outputs, undefined ones and, from 16 up,
            // indexes just past the array.
            channel.m_wAuxIO2Index = static_cast<std::uint16_t>(byte(random) % 20);
        }
        UseStation(StationTree(), dbase);
        OpenView();
        for (const int channel : {0, 2, 5}) {
            ShowChannel(channel);
            // The console comes first and the circuit last, as a new console or wiring may refill
            // the lists after it. An empty list is skipped, since the remainder by a count of zero
            // is undefined.
            for (ExCComboBox* list : {&page->ConsoleList(), &page->Aux1List(), &page->Aux2List(),
                                      &page->WiresList(), &page->CircuitList()})
                if (list->count() > 0)
                    Choose(*list, static_cast<int>(list->Key(byte(random) % list->count())));
            page->Shelf().SelectSlot(1 + byte(random) % 3, true);
            view->CommitPages();
            // A copy of the record just committed, compared with the current one. The result is
            // not checked: the round passes if showing, saving and logging get through such
            // values.
            DbChannel saved = (*view->Channels())[static_cast<std::uint32_t>(channel)];
            page->LogChanges(*view->CurrentChannel(), saved);
        }
        view->OnCancel();
        Pump();
        // A frame that outlived the cancel is deleted here, because the next OpenView() overwrites
        // the pointer and the old frame would stay open behind the new one.
        if (!Gone(child))
            delete child.data();
        frame.ClearBoxes();
    }
}

TEST_F(ConfigPageTest, Pictures)
{
    UseStation();
    OpenView();
    ShowChannel(0);
    EXPECT_FALSE(SaveScreenshot(*child, "dlg_rchan_gen_config").empty());
    using Dlg = DlgRChanGenConfigAddEncrypt;
    // Answers a question that rejecting the dialog may raise, so the test does not depend on
    // whether the dialog sees its first choices as a change.
    frame.AnswerBoxes({IDYES});
    InEncryptionDialog([](Dlg& dialog) {
        // Shown and given its events first, so that layout and painting are done before the
        // picture is taken.
        dialog.show();
        Pump();
        EXPECT_FALSE(SaveScreenshot(dialog, "dlg_rchan_gen_config_add_encrypt").empty());
        dialog.reject();
    });
}

}  // namespace

}  // namespace dlg_rchan_gen_config_test
