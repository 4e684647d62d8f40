// The "Signaling" page of the radio channel general editor and its two relay dialogs, on a view
// whose other pages are stand-ins that record what the page hands them: the methods a VIK half
// offers, what a change of method does to the page, the other pages and the stored interface,
// the refusals (external pager, alternate interface, encryption), the repeat disable relay button,
// the change log, the relay port dialog, the main/standby relay dialog, random records, and their
// pictures.
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/channel/channel_page_helpers.h"
#include "zorm/editors/channel/dlg_rchan_gen_config_add_relay.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal.h"
#include "zorm/editors/channel/dlg_rchan_gen_signal_repeat.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/window_messages.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

namespace dlg_rchan_gen_signal_test {

namespace {

// A page of another role: it answers the choices its test sets and keeps what the Signal page
// hands it.
class StandInPage : public RChanPage {
public:
    QWidget* Widget() override { return &m_widget; }
    void SelectInterface(bool /*main*/) override {}
    void Load(const DbChannel& /*channel*/, int /*index*/) override {}
    bool Store(DbChannel& /*channel*/) override { return false; }
    bool Compare(const DbChannel& /*working*/, const DbChannel& /*stored*/) override { return false; }
    bool IsValid() const override { return true; }
    void Enable(bool /*enable*/, bool /*clear*/) override {}
    int Choice(RChanChoice which) const override
    {
        // A choice the test never set reads as -1, so a test can tell a value the Signal page
        // pushed through Select from one nobody supplied.
        const auto found = choices.find(which);
        return found == choices.end() ? -1 : found->second;
    }
    // Select writes into the same map that Choice reads, so a value the Signal page hands over can
    // be read back, such as the frequency count on "txrx".
    void Select(RChanChoice which, int value) override { choices[which] = value; }
    void ApplyMethodChoice(const MethodChoiceEffects& effects) override { choice = effects; }
    void ApplyMethodStore(const MethodStoreSteps& steps, const DbChnInterface& /*face*/) override { store = steps; }
    void CheckAllCallTypes() override { checkedAll = true; }

    std::map<RChanChoice, int> choices;
    // Both optionals stay empty until the matching Apply call arrives. That is why a test asserts
    // has_value() before it looks inside, and each later call replaces the earlier one.
    std::optional<MethodChoiceEffects> choice;
    std::optional<MethodStoreSteps> store;
    bool checkedAll = false;

private:
    QWidget m_widget;
};

// Console 0 "Desk" with a Gen II dual VIK in slot 1 (first half Digital, second half Vexa), tone
// plans 3 (no encryption) and 4 (encryption), and the channels given in slots 0, 1, ...
Dbase SignalDbase(const std::vector<DbChannel>& channels)
{
    Dbase dbase;
    dbase.m_CslsAr.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_strName = "Desk";
    // Slot 1 has to agree with m_byPosition = 1 in Channel() and with the VikPosition choice of
    // the first test; otherwise the interfaces would point at an empty slot.
    DbPeripheral& vik = console.m_PeripheralAr[1];
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bGen2 = 1;
    vik.m_bDual = 1;
    vik.m_nModel = DbPeripheral::kModelDigital;
    vik.m_nDualModel = DbPeripheral::kModelVexa;
    dbase.m_CslsAr.SetAt(0, console);
    DbTonePlan plain;
    plain.m_bIsDefined = true;
    plain.m_bEncryptionSupported = 0;
    dbase.m_TonePlanAr.SetAt(3, plain);
    // The second plan starts as a copy of the first, so encryption support is the one difference
    // between plans 3 and 4, and a refusal can be put down to that flag.
    DbTonePlan coded = plain;
    coded.m_bEncryptionSupported = 1;
    dbase.m_TonePlanAr.SetAt(4, coded);
    dbase.m_ChnsAr.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    for (std::size_t i = 0; i < channels.size(); ++i)
        dbase.m_ChnsAr.SetAt(static_cast<std::uint32_t>(i), channels[i]);
    return dbase;
}

// A defined channel on circuit 7 of the VIK, four-wire full duplex, "Tone".
DbChannel Channel(const std::string& name, int method = kMethodTone)
{
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = name;
    // Both interfaces get the same values, although the alternate matters just to tests that set
    // the standby mode to kStandbyAltInterface.
    for (DbChnInterface* face : {&channel.m_MainInterface, &channel.m_AltInterface}) {
        face->m_byConsole = 0;
        face->m_byPosition = 1;
        // Circuits are stored from zero, so 6 here is the circuit 7 named above.
        face->m_byCircuit = 6;
        face->m_eNumOfWires = kWiresFourFull;
        face->m_eSignalingMethod = method;
        face->m_byNumOfFrequencies = 1;
    }
    return channel;
}

class SignalPageTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The views are registered after the base fixture is up and before any test opens one.
        RegisterRadioChannelViews();
    }
    // Console 0 of the resources: its ZUR relay (free unless told) and I/O modules with relays
    // taken as given.
    FakeResourceModel& Resources(bool zurFree = true)
    {
        model.AddFakeConsole(0);
        if (!zurFree)
            model.FindFakeConsole(0)->zurRelays[0] = 4;
        return model;
    }
    FakeResourceModel::IOModule& Module(int position, std::map<int, int> taken = {})
    {
        // The module goes onto console 0, so Resources() has to run first. Relay numbers in the
        // map count from zero: {0, 4} takes the relay that the dialogs show as port 1.
        FakeResourceModel::IOModule& module = model.AddFakeIOModule(0, position);
        for (const auto& [number, kind] : taken)
            module.relays[number] = kind;
        return module;
    }
    // Builds the whole view for one test. Database and resources are in place before the view is
    // created, and the row is selected last, once the six pages exist to receive the channel.
    void Open(const Dbase& dbase, int row = 1)
    {
        UseDbase(dbase);
        // A test that prepared its own consoles keeps them; otherwise it gets console 0 with a
        // free ZUR relay and no I/O module.
        if (model.consoles.empty())
            Resources();
        doc.SetResourceInfo(model);
        view = new FViewRChanGen;
        const auto add = [this](const std::string& name, unsigned title) {
            auto page = std::make_unique<StandInPage>();
            // The raw pointer is taken before the move, because the view owns the page afterwards.
            // The map and the member "page" merely observe.
            pages[name] = page.get();
            view->AddPage(std::move(page), title);
        };
        add("config", 253);
        auto signal = std::make_unique<DlgRChanGenSignal>(*view);
        page = signal.get();
        // Pages become tabs in the order they are added, so the Signal page is tab 1 counted from
        // zero, which is the number the keyboard and picture tests select.
        view->AddPage(std::move(signal), DlgRChanGenSignal::kTitleId);
        add("txrx", 255);
        add("callerid", 256);
        add("pelmo", 324);
        add("receiver", 445);
        // The qualified name is needed because this class's own Open hides the one of the base
        // fixture.
        child = EditorTest::Open(view);
        SelectRow(row);
    }
    void SelectRow(int row)
    {
        // Rows stand for interfaces, not channels: a channel with an alternate interface takes
        // two. Selecting the row is followed by an explicit ShowSelectedChannel so that the pages
        // show it before the test goes on.
        view->ChannelList().SelectRow(row);
        view->ShowSelectedChannel();
        Pump();
    }
    void Close()
    {
        // Deleting the frame clears the QPointer by itself, but view, page and the entries of
        // pages keep their old addresses. They must not be used again until the next Open sets
        // them.
        delete child.data();
        Pump();
    }
    // "Fire" with a remote repeater disabled by relay only, no relay yet; console 0's ZUR relay
    // free and module 3BH with relays 0 and 1 taken.
    void OpenRemoteRelayOnly()
    {
        DbChannel fire = Channel("Fire");
        fire.m_MainInterface.m_eRepeaterType = kRepeaterRemote;
        fire.m_MainInterface.m_eRemoteRepeatDisable = kRepeatDisableRelayOnly;
        Resources();
        // With relays 0 and 1 taken, the first free one on the module is number 2, shown as port
        // "3". The relay port dialog test counts on that.
        Module(0x3B, {{0, 4}, {1, 4}});
        Open(SignalDbase({fire}));
    }
    StandInPage& P(const std::string& name) { return *pages.at(name); }
    // This is a reference into the view's current channel, so it shows what a dialog has just
    // written. A test that needs the state from before must copy it.
    DbChnInterface& Main() { return view->CurrentChannel()->m_MainInterface; }
    std::vector<unsigned> BoxIds() const
    {
        std::vector<unsigned> ids;
        // The ids keep the order in which the boxes were shown, so comparing the whole vector also
        // proves that no further box appeared.
        for (const auto& box : frame.Boxes())
            ids.push_back(box.stringId);
        return ids;
    }

    FakeResourceModel model;
    FViewRChanGen* view = nullptr;
    DlgRChanGenSignal* page = nullptr;
    // A QPointer turns null when the window is destroyed, which lets the keyboard test see that
    // Ctrl+F4 really removed it.
    QPointer<CChildFrame> child;
    std::map<std::string, StandInPage*> pages;
};

TEST_F(SignalPageTest, TheMethodsFollowTheWiringAndTheVikHalfOfTheRadioCircuit)
{
    Open(SignalDbase({Channel("Fire")}));
    const std::vector<QString> basic{"Tone", "DC", "None", "Tone & DC"};
    const std::vector<QString> pelmo{"Tone", "DC", "None", "Tone & DC", "Mobile", "Conv. Pelmo"};
    std::vector<QString> vexa = pelmo;
    vexa.push_back("Vexa");
    // The cases vary one thing at a time. Circuit 6 on four wires gets the full list, circuit 3
    // loses "Vexa" and circuit 1 also loses the two Pelmo-side entries. Staying on circuit 6, wire
    // value 4 leaves just "Tone", and two-wire falls back to the four basic methods.
    const struct {
        int circuit;
        int wires;
        std::vector<QString> offered;
    } cases[] = {
        {6, kWiresFourFull, vexa},
        {3, kWiresFourFull, pelmo},
        {1, kWiresFourFull, basic},
        {6, 4, {"Tone"}},
        {6, kWiresTwo, basic},
    };
    StandInPage& config = P("config");
    config.choices = {{RChanChoice::Console, 0}, {RChanChoice::VikPosition, 1}};
    for (const auto& c : cases) {
        config.choices[RChanChoice::RadioCircuit] = c.circuit;
        config.choices[RChanChoice::Wires] = c.wires;
        page->FillSignalingMethods();
        EXPECT_EQ(Items(page->Methods()), c.offered) << c.circuit << "/" << c.wires;
    }
}

TEST_F(SignalPageTest, ChangingToMobileResetsTheChoicesAndTheSaveClearsWhatMobileCannotKeep)
{
    DbChannel fire = Channel("Fire");
    DbChnInterface& face = fire.m_MainInterface;
    face.m_byTonePlan = 4;
    face.m_byNumOfFrequencies = 3;
    face.m_eRepeaterType = kRepeaterRemote;
    face.m_eRemoteRepeatDisable = kRepeatDisableSignalOnly;
    face.m_byCallDetectOpto = 1;
    face.m_eCallerIdFormat = 2;
    face.m_bVoiceEncryption = 1;
    // The encryption relay is console 0's ZUR relay, port 0. Resources(false) marks the same relay
    // as taken, so its release by the save can be observed.
    face.m_EncryptRelay.m_eKind = DbRadioRelay::kKindConsole;
    face.m_EncryptRelay.m_byPort = 0;
    fire.m_eStandbyMode = DbChannel::kStandbyAudioRelays;
    fire.m_Relays.m_byHostCslId = 0;
    fire.m_Relays.m_byNumOfRelays = 2;
    // The two steering relays are ports 0 and 1 at position 30H, matching the taken relays of the
    // module added below. Without that match, the availability checks at the end would pass even
    // if nothing had been released.
    for (std::uint32_t r = 0; r < 2; ++r) {
        fire.m_Relays.m_aRelays[r].m_eKind = DbRadioRelay::kKindIoModule;
        fire.m_Relays.m_aRelays[r].m_byPosition = 0x30;
        fire.m_Relays.m_aRelays[r].m_byPort = static_cast<std::uint8_t>(r);
    }
    Resources(false);
    Module(0x30, {{0, 4}, {1, 4}});
    Open(SignalDbase({fire}));
    ASSERT_EQ(page->Methods().currentText(), QStringLiteral("Tone"));
    EXPECT_EQ(page->TonePlans().currentText(), QStringLiteral("Tone 4"));

    Choose(page->Methods(), kMethodMobile);
    // The page's own lists change as soon as the method is chosen; the stored channel is examined
    // after CommitPages further down.
    EXPECT_EQ(page->TonePlans().GetSelectedItem(true), 0);
    EXPECT_EQ(page->DcPlans().GetSelectedItem(true), 0);
    EXPECT_EQ(page->Repeaters().GetSelectedItem(true), kRepeaterNone);
    EXPECT_FALSE(page->Repeaters().isEnabled());
    EXPECT_TRUE(page->MobileTypes().isEnabled());
    EXPECT_EQ(P("txrx").Choice(RChanChoice::FrequencyCount), 1);
    ASSERT_TRUE(P("config").choice.has_value());
    EXPECT_FALSE(P("config").choice->twoWireOffered);
    EXPECT_TRUE(view->IsModified());

    // Committing is the step that clears what Mobile cannot keep: call detection, caller id,
    // encryption, the tone plan and the standby relays.
    view->CommitPages();
    const DbChannel& saved = *view->CurrentChannel();
    EXPECT_EQ(saved.m_MainInterface.m_eSignalingMethod, kMethodMobile);
    EXPECT_EQ(saved.m_MainInterface.m_byCallDetectOpto, 0);
    EXPECT_EQ(saved.m_MainInterface.m_eCallerIdFormat, 0);
    EXPECT_EQ(saved.m_MainInterface.m_byTonePlan, 0);
    EXPECT_EQ(saved.m_eStandbyMode, DbChannel::kStandbyNone);
    EXPECT_EQ(saved.m_MainInterface.m_bVoiceEncryption, 0);
    // Port 255 means that no relay is assigned; 0 would be a real relay.
    EXPECT_EQ(saved.m_MainInterface.m_EncryptRelay.m_byPort, 255);
    // Clearing the channel is not enough: the relays it held must also return to the resource
    // table, or no other channel could book them.
    EXPECT_TRUE(view->Resources()->IsIOModuleRelayAvailable(0, 0x30, 0, 0));
    EXPECT_TRUE(view->Resources()->IsIOModuleRelayAvailable(0, 0x30, 1, 0));
    EXPECT_TRUE(view->Resources()->IsConsoleRelayAvailable(0, 0, 0));
    ASSERT_TRUE(P("receiver").store.has_value());
    EXPECT_TRUE(P("receiver").store->releaseMainStandby);
}

TEST_F(SignalPageTest, RefusalsPutThePreviousChoiceBack)
{
    DbChannel pair = Channel("Pair");
    pair.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    DbChannel coded = Channel("Coded");
    coded.m_MainInterface.m_bVoiceEncryption = 1;
    coded.m_MainInterface.m_byTonePlan = 4;
    // "Pair" has an alternate interface and so fills rows 1 and 2. That puts "Coded" in row 3 and
    // "Paged" in row 4, the rows selected below.
    Open(SignalDbase({pair, coded, Channel("Paged")}));

    // Vexa on the main interface of a pair would delete the alternate: No keeps "Tone".
    frame.AnswerBoxes({IDNO});
    Choose(page->Methods(), kMethodVexa);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{DlgRChanGenSignal::kDeleteAlternateId});
    EXPECT_EQ(page->Methods().GetSelectedItem(true), kMethodTone);
    // The answer No must leave no trace: besides the restored method, no deletion of the alternate
    // may stay pending in the view's markers.
    EXPECT_FALSE(view->Markers().deleteAltRequested);

    // A tone plan without encryption on an interface with voice encryption I/O.
    frame.ClearBoxes();
    // The row is chosen after the boxes are cleared, so a box raised by merely loading the channel
    // would be counted below too.
    SelectRow(3);
    Choose(page->TonePlans(), 3);
    ASSERT_EQ(frame.Boxes().size(), 1U);
    EXPECT_NE(frame.Boxes()[0].text.find("does not support voice encryption"), std::string::npos);
    EXPECT_EQ(page->TonePlans().GetSelectedItem(true), 4);

    // "None" on a channel an external pager steers, without an alternate.
    frame.ClearBoxes();
    SelectRow(4);
    // The steering table goes by channel slot, not by list row: "Paged" is slot 2 although it is
    // shown in row 4.
    view->MutableIndirect().pagerSteering[2] = 2;
    Choose(page->Methods(), kMethodNone);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{DlgRChanGenSignal::kPagerConflictId});
    EXPECT_EQ(page->Methods().GetSelectedItem(true), kMethodTone);
}

TEST_F(SignalPageTest, TheRepeatDisableRelayButtonNeedsARelayToOffer)
{
    DbChannel fire = Channel("Fire");
    fire.m_MainInterface.m_eRepeaterType = kRepeaterRemote;
    fire.m_MainInterface.m_eRemoteRepeatDisable = kRepeatDisableRelayOnly;
    // No resources were prepared, so Open supplies console 0 with its ZUR relay free. That single
    // relay is enough to enable the button.
    Open(SignalDbase({fire}));
    EXPECT_TRUE(page->RelayButton().isEnabled());
    EXPECT_EQ(page->RelayButton().text(), QStringLiteral("Add Repeat Disable Relay"));
    EXPECT_TRUE(page->RemoteDisable().isEnabled());
    EXPECT_EQ(page->RemoteDisable().currentText(), QStringLiteral("Relay Only"));
    // "Relay Only" without a relay is incomplete input, so the page refuses it until one has been
    // added.
    EXPECT_FALSE(page->IsInputValid());
    Close();
    // The old window is closed before the model is replaced, and the fresh model forgets the free
    // ZUR relay. With ZUR and the module's six relays taken, nothing is left to offer.
    model = FakeResourceModel();
    Resources(false);
    Module(0x30, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}});
    Open(SignalDbase({fire}));
    EXPECT_FALSE(page->RelayButton().isEnabled());
    // With no relay to offer, the stored "Relay Only" cannot be met. The page falls back to
    // "Signal Only" and locks the list, which also makes the input valid again.
    EXPECT_EQ(page->RemoteDisable().currentText(), QStringLiteral("Signal Only"));
    EXPECT_FALSE(page->RemoteDisable().isEnabled());
    EXPECT_TRUE(page->IsInputValid());
}

TEST_F(SignalPageTest, LogChangesNamesTheMethodAndTheAddedRelay)
{
    DbChannel pair = Channel("Pair");
    pair.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    // Row 2 is the alternate interface of "Pair", so the comparison below has to look at
    // m_AltInterface, where the differences are placed.
    Open(SignalDbase({pair}), 2);
    ASSERT_FALSE(view->IsMainInterfaceCurrent());
    Choose(page->Methods(), kMethodDc);
    DbChannel working = pair;
    working.m_AltInterface.m_eSignalingMethod = kMethodDc;
    // Position 5 and port 0 describe a relay the stored channel does not have, hence "added" in
    // the log. Port 0 counts as a real relay.
    working.m_AltInterface.m_RepeatDisableRelay.m_byPort = 0;
    working.m_AltInterface.m_RepeatDisableRelay.m_byPosition = 5;
    EXPECT_TRUE(page->LogChanges(&working, &pair));
    EXPECT_TRUE(Logged("[Signaling Method] has changed to \"DC\""));
    EXPECT_TRUE(Logged("[Repeat Disable Relay] added."));
    EXPECT_TRUE(view->Markers().interfaceChanged);
    // Comparing a channel with itself must report no change; a true here would mean a log entry
    // for every save.
    EXPECT_FALSE(page->LogChanges(&pair, &pair));
}

TEST_F(SignalPageTest, TheRelayPortDialogOffersFreeRelaysAndBooksTheChosenOne)
{
    OpenRemoteRelayOnly();
    {
        DlgRChanGenSignalRepeat dialog(*page);
        EXPECT_EQ(Items(dialog.Consoles()), std::vector<QString>{"Desk"});
        EXPECT_FALSE(dialog.Consoles().isEnabled());
        EXPECT_EQ(Items(dialog.Peripherals()), (std::vector<QString>{"ZUR", "I/O Module"}));
        EXPECT_EQ(dialog.Peripherals().currentText(), QStringLiteral("ZUR"));
        EXPECT_EQ(Items(dialog.Ports()), std::vector<QString>{"1"});
        Choose(dialog.Peripherals(), DlgRChanGenSignalRepeat::kIoModule);
        EXPECT_EQ(Items(dialog.Positions()), std::vector<QString>{"3bH"});
        // The list shows the port number plus one and leaves out taken relays: 0 and 1 are gone,
        // so 2 to 5 appear as "3" to "6".
        EXPECT_EQ(Items(dialog.Ports()), (std::vector<QString>{"3", "4", "5", "6"}));
        // Choose goes by the item's stored value, not its label, so 2 picks the entry shown as
        // "3".
        Choose(dialog.Ports(), 2);
        // Cancel with changes asks first; No keeps the dialog.
        frame.AnswerBoxes({IDNO});
        dialog.reject();
        EXPECT_EQ(BoxIds(), std::vector<unsigned>{458});
        // Accept still works here because the answer No kept the dialog open with its choices, and
        // this is what books port 2.
        dialog.accept();
    }
    const DbRadioRelay& relay = Main().m_RepeatDisableRelay;
    EXPECT_EQ(relay.m_eKind, DbRadioRelay::kKindIoModule);
    EXPECT_EQ(relay.m_byPosition, 0x3B);
    EXPECT_EQ(relay.m_byPort, 2);
    int kind = -1;
    ASSERT_TRUE(view->Resources()->GetIOModuleRelayUsage(0, 0x3B, 2, kind));
    EXPECT_EQ(kind, 4);
    // The dialog was created directly rather than through the button, so the button's caption has
    // to be refreshed by hand.
    page->UpdateRepeatDisableButton();
    EXPECT_EQ(page->RelayButton().text(), QStringLiteral("Edit Repeat Disable Relay"));

    // Editing shows the relay in use; another port gives the old one back.
    DlgRChanGenSignalRepeat edit(*page);
    EXPECT_TRUE(edit.Editing());
    EXPECT_EQ(edit.Peripherals().currentText(), QStringLiteral("I/O Module"));
    EXPECT_EQ(edit.Ports().currentText(), QStringLiteral("3"));
    Choose(edit.Ports(), 4);
    edit.accept();
    // Moving from port 2 to port 4 has to release the first and book the second; a missed release
    // would leave a relay taken that no channel uses.
    EXPECT_TRUE(view->Resources()->IsIOModuleRelayAvailable(0, 0x3B, 2, 0));
    EXPECT_FALSE(view->Resources()->IsIOModuleRelayAvailable(0, 0x3B, 4, 0));
    EXPECT_EQ(Main().m_RepeatDisableRelay.m_byPort, 4);
}

TEST_F(SignalPageTest, WithoutFreeRelaysTheRelayPortDialogOffersNothingAndOkChangesNothing)
{
    Resources(false);
    Open(SignalDbase({Channel("Fire")}));
    // A copy, since Main() returns a reference and comparing that with itself could never fail.
    const DbChnInterface before = Main();
    DlgRChanGenSignalRepeat dialog(*page);
    EXPECT_EQ(dialog.Peripherals().count(), 0);
    dialog.accept();
    EXPECT_TRUE(Main() == before);
}

class AddRelayTest : public SignalPageTest {
protected:
    void OpenWith(DbChannel channel)
    {
        Resources();
        Module(0x30);
        Module(0x31);
        Open(SignalDbase({channel}));
    }
    std::vector<QString> Labels(const DlgRChanGenConfigAddRelay& dialog)
    {
        std::vector<QString> labels;
        for (int r = 0; r < DlgRChanGenConfigAddRelay::kRows; ++r)
            if (!dialog.RowLabel(r).isHidden())
                labels.push_back(dialog.RowLabel(r).text());
        return labels;
    }
};

TEST_F(AddRelayTest, AudioSteeringGivesEachPairRowTheHostsNextFreeRelay)
{
    OpenWith(Channel("Fire"));
    DlgRChanGenConfigAddRelay dialog(*view);
    EXPECT_EQ(dialog.Mode(), DlgRChanGenConfigAddRelay::kModeAudio);
    EXPECT_EQ(Labels(dialog), (std::vector<QString>{"RX +", "RX -", "TX +", "TX -"}));
    EXPECT_EQ(dialog.HostConsole(), 0);
    // Four free relays are found on the first module, so rows 0 to 3 get ports 0 to 3, shown as 1
    // to 4, and the module at 31H is not touched.
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(dialog.RowPosition(r).currentText(), QStringLiteral("30H")) << r;
        EXPECT_EQ(dialog.RowPort(r).currentText(), QString::number(r + 1)) << r;
        EXPECT_EQ(dialog.RowIdle(r).currentText(), QStringLiteral("Open")) << r;
    }

    // The wiring is changed in the view's channel and a second dialog built, which reads it anew.
    // On two wires receive and transmit share a pair, so two rows remain.
    view->CurrentChannel()->m_MainInterface.m_eNumOfWires = kWiresTwo;
    DlgRChanGenConfigAddRelay pairs(*view);
    EXPECT_EQ(Labels(pairs), (std::vector<QString>{"RX+/TX+", "RX-/TX-"}));
}

TEST_F(AddRelayTest, ControlSteeringAddsAndDropsStandbyRowsThenOkHandsEverythingToTheView)
{
    OpenWith(Channel("Fire"));
    {
        DlgRChanGenConfigAddRelay dialog(*view);
        dialog.ControlButton().click();
        EXPECT_EQ(dialog.Mode(), DlgRChanGenConfigAddRelay::kModeControl);
        EXPECT_EQ(dialog.RowLabel(0).text(), QStringLiteral("Main"));
        EXPECT_EQ(dialog.RowLabel(1).text(), QStringLiteral("Standby1"));
        EXPECT_EQ(dialog.Relays().m_byNumOfRelays, 2);
        EXPECT_EQ(Items(dialog.RowConsole(2)), (std::vector<QString>{"Desk", "None"}));
        EXPECT_EQ(dialog.RowConsole(2).currentText(), QStringLiteral("None"));

        // Choosing a console in the first "None" row adds a relay: ports 0 and 1 belong to Main
        // and Standby1, so the new row gets port 2, shown as "3". The row after it becomes the
        // next one to fill.
        Choose(dialog.RowConsole(2), 0);
        EXPECT_EQ(dialog.Relays().m_byNumOfRelays, 3);
        EXPECT_EQ(dialog.RowPort(2).currentText(), QStringLiteral("3"));
        EXPECT_EQ(dialog.RowConsole(3).currentText(), QStringLiteral("None"));
        // The value 255 is the "None" entry. It drops the row and gives port 2 back in the
        // dialog's own resources.
        Choose(dialog.RowConsole(2), 255);
        EXPECT_EQ(dialog.Relays().m_byNumOfRelays, 2);
        EXPECT_TRUE(dialog.Resources().IsIOModuleRelayAvailable(0, 0x30, 2, 0));
        // The view's resources stay as they were until OK.
        EXPECT_TRUE(view->Resources()->IsIOModuleRelayAvailable(0, 0x30, 0, 0));
        dialog.accept();
    }
    const DbChannel& channel = *view->CurrentChannel();
    EXPECT_EQ(channel.m_eStandbyMode, DlgRChanGenConfigAddRelay::kModeControl);
    EXPECT_EQ(channel.m_Relays.m_byHostCslId, 0);
    EXPECT_EQ(channel.m_Relays.m_byNumOfRelays, 2);
    EXPECT_EQ(channel.m_Relays.m_aRelays[1].m_byPort, 1);
    int kind = -1;
    ASSERT_TRUE(view->Resources()->GetIOModuleRelayUsage(0, 0x30, 1, kind));
    EXPECT_EQ(kind, 4);

    // Cancel answered Yes changes neither the channel nor the resources.
    {
        DlgRChanGenConfigAddRelay dialog(*view);
        EXPECT_EQ(dialog.Mode(), DlgRChanGenConfigAddRelay::kModeControl);
        // Switching to audio steering makes a change to lose, so reject asks for confirmation. Yes
        // discards the switch together with the dialog's resource bookings.
        dialog.AudioButton().click();
        frame.AnswerBoxes({IDYES});
        dialog.reject();
    }
    EXPECT_EQ(view->CurrentChannel()->m_eStandbyMode, DlgRChanGenConfigAddRelay::kModeControl);
    EXPECT_FALSE(view->Resources()->IsIOModuleRelayAvailable(0, 0x30, 1, 0));

    // "Delete All Settings" then OK: no relays, interface mode 0, the relays free.
    {
        DlgRChanGenConfigAddRelay dialog(*view);
        FindControl<QPushButton>(dialog, DlgRChanGenConfigAddRelay::IDC_DELETE_ALL)->click();
        EXPECT_FALSE(dialog.AudioButton().isChecked());
        EXPECT_FALSE(dialog.ControlButton().isEnabled());
        dialog.accept();
    }
    EXPECT_EQ(view->CurrentChannel()->m_eStandbyMode, DlgRChanGenConfigAddRelay::kModeNone);
    // Relay 1 was still booked after the cancelled dialog, so finding it free here shows that OK
    // on an emptied table releases what the channel held.
    EXPECT_TRUE(view->Resources()->IsIOModuleRelayAvailable(0, 0x30, 1, 0));
}

TEST_F(SignalPageTest, RandomInterfacesAndRelayTablesRunCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(120));
    std::uniform_int_distribution<int> byte(0, 255);
    // Round 0 uses chosen out-of-range values: method 9, tone plan 77, relay position 3 and host
    // console 99. Later rounds draw most fields at random. Beyond the round 0 checks nothing is
    // compared, so the test's point is that each round runs to its end.
    for (int round = 0; round < 6; ++round) {
        DbChannel channel = Channel("Fuzz");
        for (DbChnInterface* face : {&channel.m_MainInterface, &channel.m_AltInterface}) {
            face->m_eSignalingMethod = round == 0 ? 9 : byte(random) % 8;
            face->m_byTonePlan = round == 0 ? 77 : static_cast<std::uint8_t>(byte(random));
            face->m_byDCPlan = static_cast<std::uint8_t>(byte(random));
            face->m_eRepeaterType = byte(random) % 5;
            face->m_eRemoteRepeatDisable = byte(random) % 4;
            face->m_eNumOfWires = byte(random) % 6;
            face->m_RepeatDisableRelay.m_eKind = byte(random) % 3;
            face->m_RepeatDisableRelay.m_byPosition = round == 0 ? 3 : static_cast<std::uint8_t>(byte(random));
            face->m_RepeatDisableRelay.m_byPort = static_cast<std::uint8_t>(byte(random) % 8);
            face->m_byNumOfFrequencies = static_cast<std::uint8_t>(byte(random) % 20);
        }
        channel.m_eMode = round == 0 ? 0 : byte(random) % 3;
        if (round == 0)
            channel.m_MainInterface.m_eNumOfWires = kWiresFourFull;
        channel.m_eStandbyMode = round == 0 ? 1 : byte(random) % 4;
        channel.m_Relays.m_byHostCslId = round == 0 ? 99 : static_cast<std::uint8_t>(byte(random));
        channel.m_Relays.m_byNumOfRelays = static_cast<std::uint8_t>(byte(random) % 8);
        for (std::uint32_t r = 0; r < DbChnRelay::kNumRelays; ++r) {
            channel.m_Relays.m_aRelays[r].m_byPosition = static_cast<std::uint8_t>(byte(random));
            channel.m_Relays.m_aRelays[r].m_byPort = static_cast<std::uint8_t>(byte(random) % 8);
        }
        model = FakeResourceModel();
        Resources(round % 2 == 0);
        Module(0x30 + round);
        // The alternate row is opened in odd rounds whose standby mode is 2; otherwise row 1 is
        // used. The && binds tighter than the ?:, so both conditions guard the choice of row 2.
        Open(SignalDbase({channel}), channel.m_eStandbyMode == 2 && round % 2 ? 2 : 1);
        for (int method = 0; method < 7; ++method)
            if (page->Methods().FindItemData(static_cast<std::uint32_t>(method)) >= 0) {
                // Yes is queued before each change, so a question about deleting the alternate
                // does not stop the run through the offered methods.
                frame.AnswerBoxes({IDYES});
                Choose(page->Methods(), method);
            }
        {
            DlgRChanGenSignalRepeat dialog(*page);
            dialog.accept();
        }
        {
            // The capture has to exist before the dialog, because the failed check on the host
            // console is logged while the dialog is being constructed.
            const test_util::LogCapture log;
            DlgRChanGenConfigAddRelay dialog(*view);
            if (round == 0) {
                // Host console 99 is logged and the dialog takes the default mode.
                EXPECT_TRUE(log.contains("Check failed [m_pRelayDb->m_byHostCslId < MAX_NUM_CONSOLES]."));
                EXPECT_EQ(dialog.Mode(), DlgRChanGenConfigAddRelay::kModeAudio);
            }
            dialog.ControlButton().click();
            dialog.accept();
        }
        view->CommitPages();
        // The window goes before the next round replaces the model it was opened on.
        Close();
    }
}

TEST_F(SignalPageTest, KeysLeaveThePageThroughTheViewsNeighboursAndAskForHelpAndCancel)
{
    OpenRemoteRelayOnly();
    // Keyboard focus is followed through the window's focusWidget(), so the window is activated
    // and the Signal tab brought to the front before any key is sent.
    child->activateWindow();
    view->Tabs().SelectTab(1);
    Pump();
    const auto focus = [this] { return view->window()->focusWidget(); };
    QWidget* after = ControlAfterTabs(*view);
    ASSERT_NE(after, nullptr);

    page->Methods().setFocus();
    QTest::keyClick(&page->Methods(), Qt::Key_Backtab, Qt::ShiftModifier);
    // Focus may land on the tab control itself or on a widget inside it, so both count as having
    // reached it.
    EXPECT_TRUE(focus() == &view->Tabs() || view->Tabs().isAncestorOf(focus())) << "the view's tab control";

    // Tab on the page's last enabled control (the relay button here: the talk permit edits are
    // disabled) reaches the view's control after the tab control.
    QPushButton* relay = FindControl<QPushButton>(*page, DlgRChanGenSignal::IDC_RELAY_BUTTON);
    ASSERT_TRUE(relay->isEnabled());
    relay->setFocus();
    QTest::keyClick(relay, Qt::Key_Tab);
    EXPECT_EQ(focus(), after);

    // Messages left over from opening and moving focus are drained first, so the next one taken is
    // the help request that F1 causes.
    while (frame.Window().Take()) {
    }
    QTest::keyClick(&page->Methods(), Qt::Key_F1);
    Pump();
    const auto help = frame.Window().Take();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->id, WM_USER_HELP);
    EXPECT_EQ(help->wparam, static_cast<platform::WPARAM>(DlgRChanGenSignal::kHelpTopic));

    // Ctrl+F4 on the drop-down list (which takes F4 for itself) cancels the view: unchanged, its
    // window goes.
    page->Methods().setFocus();
    QTest::keyClick(&page->Methods(), Qt::Key_F4, Qt::ControlModifier);
    // The window is checked after the event loop has run, which gives the cancel request time to
    // be carried out.
    Pump();
    EXPECT_TRUE(child.isNull());
}

TEST_F(SignalPageTest, Pictures)
{
    OpenRemoteRelayOnly();
    view->Tabs().SelectTab(1);
    Pump();
    EXPECT_FALSE(SaveScreenshot(*child, "signal_page").empty());
    DlgRChanGenSignalRepeat repeat(*page);
    // I/O Module is chosen so that the picture shows the position list and several ports instead
    // of the single ZUR relay.
    Choose(repeat.Peripherals(), DlgRChanGenSignalRepeat::kIoModule);
    // show() returns at once, unlike exec(), which would wait for somebody to close the dialog.
    repeat.show();
    Pump();
    EXPECT_FALSE(SaveScreenshot(repeat, "relay_port_dialog").empty());
    DlgRChanGenConfigAddRelay relays(*view);
    relays.show();
    Pump();
    EXPECT_FALSE(SaveScreenshot(relays, "main_standby_relay_dialog").empty());
}

}  // namespace

}  // namespace dlg_rchan_gen_signal_test
