// The "TX/RX" and "Receiver" pages of the radio channel general editor: in the view as the program
// makes it (a TX level and a receiver cell stored by OK, random records, their pictures), and on a
// view whose other pages are stand-ins (a change of mode, the refusals, the marker tone of a Vexa
// interface, the regions a Send Update of levels, of the monitor and of shared receiver cells
// queues, the 64-cell list).
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/channel/dlg_rchan_gen_receiver.h"
#include "zorm/editors/channel/dlg_rchan_gen_txrx.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/channel/signal_rules.h"
#include "zorm/editors/common/testing/combo_choice.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/view_registry.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace dlg_rchan_gen_txrx_test {

namespace {

using TxRx = DlgRChanGenTXRX;

// A page of another role: it answers nothing and records whether the view asked it to apply its
// I/O choices again after a change of mode.
class StandInPage : public RChanPage {
public:
    // The widget is a member, so it lives exactly as long as the page and needs no clean-up of its
    // own.
    QWidget* Widget() override { return &m_widget; }
    void SelectInterface(bool /*main*/) override {}
    void Load(const DbChannel& /*channel*/, int /*index*/) override {}
    bool Store(DbChannel& /*channel*/) override { return false; }
    bool Compare(const DbChannel& /*working*/, const DbChannel& /*stored*/) override { return false; }
    bool IsValid() const override { return true; }
    void Enable(bool /*enable*/, bool /*clear*/) override {}
    void ReapplyIoChoices() override { reapplied = true; }

    // Nothing sets this back to false: it tells that the view called at least once since the page
    // was made, not how often or when.
    bool reapplied = false;

private:
    QWidget m_widget;
};

// Console 0 "Desk" with a second-generation VIK in slot 1, the channel and cell tables full size.
Dbase Base()
{
    Dbase dbase;
    dbase.m_CslsAr.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_strName = "Desk";
    // The peripheral is filled through a reference into the local console, so this has to happen
    // before SetAt hands the console to the table.
    DbPeripheral& vik = console.m_PeripheralAr[1];
    vik.m_nType = DbPeripheral::kTypeVik;
    vik.m_bGen2 = 1;
    vik.m_nModel = DbPeripheral::kModelAnalog;
    dbase.m_CslsAr.SetAt(0, console);
    dbase.m_ChnsAr.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    // The table goes to zero first and then to its full size; in the other order it would end up
    // empty.
    dbase.m_NetAudioTsAr.SetNumOfObjs(0);
    dbase.m_NetAudioTsAr.SetNumOfObjs(Dbase::kTimeslots);
    return dbase;
}

// A Tone channel on radio circuit 0 of the VIK, local, one frequency.
DbChannel& AddChannel(Dbase& dbase, int slot, const std::string& name, int method = kMethodTone)
{
    // The channel is built locally, put into its slot and then looked up again. The caller gets a
    // reference into the table and can go on setting fields in place, as in AddChannel(dbase, 0,
    // "Solo").m_MainInterface. Such changes have to be made before the base is handed to an Open
    // helper.
    DbChannel channel;
    channel.m_bIsDefined = true;
    channel.m_strName = name;
    channel.m_byAccess = DbChannel::RCHN_ACCESS_LOCAL;
    // Both interfaces get the same place and method, whether or not the channel has an alternate.
    // Channels made here therefore all name the same circuit, and a test that needs other values
    // sets them on the returned reference.
    for (DbChnInterface* face : {&channel.m_MainInterface, &channel.m_AltInterface}) {
        face->m_byConsole = 0;
        face->m_byPosition = 1;
        face->m_byCircuit = 0;
        face->m_eSignalingMethod = method;
        face->m_byNumOfFrequencies = 1;
    }
    dbase.m_ChnsAr.SetAt(static_cast<std::uint32_t>(slot), channel);
    return dbase.m_ChnsAr[static_cast<std::uint32_t>(slot)];
}

// The defaults describe a cell nobody has: no assignment, with 255 as channel and list position.
// The sharing test finds the same 255 in the channel of a cell that was released. Slot is the
// index in the table, while channel is the slot of the owning channel.
void AddCell(Dbase& dbase, int slot, const std::string& name, int kind = DbReceiverCell::ASSIGNED_NONE,
             int channel = 255, int position = 255)
{
    DbReceiverCell cell;
    cell.m_bIsDefined = true;
    cell.m_strName = name;
    cell.m_byAssignment = static_cast<std::uint8_t>(kind);
    cell.m_byChannel = static_cast<std::uint8_t>(channel);
    cell.m_byListPosition = static_cast<std::uint8_t>(position);
    dbase.m_RCellsAr.SetAt(static_cast<std::uint32_t>(slot), cell);
}

// Tests build a Dbase, open it with one of the two Open helpers, work the pages and then look at
// three levels: the view's working channel, the receiver page's own cell table and what the
// document holds after OK.
class TxRxPageTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // The views have to be registered before OpenProgram can create one by its name.
        RegisterRadioChannelViews();
        // Console 0: radio circuit 0 of the VIK in use, audio ports 1 and 2 free.
        FakeResourceModel::Vik& vik = model.AddFakeVik(0, 1, {255, 255, 255, 255}, true);
        // This only fills the fixture's model. The document gets it in OpenWithStandIns;
        // OpenProgram does not pass it on.
        vik.radioCircuits = {{0, 4}};
        vik.audioPorts = {{1, 0}, {2, 0}};
    }
    // The view as the program makes it, with all its pages.
    void OpenProgram(const Dbase& dbase)
    {
        UseDbase(dbase);
        view = dynamic_cast<FViewRChanGen*>(CreateView("FViewRChanGen"));
        ASSERT_NE(view, nullptr);
        Finish();
    }
    // The TX/RX and Receiver pages among stand-ins, on the fake resources.
    void OpenWithStandIns(const Dbase& dbase, bool live = false)
    {
        // The base, the live mode and the resource model are all in place before the view is made
        // and opened, so that its first load already sees them.
        UseDbase(dbase);
        if (live)
            EnterLiveMode();
        doc.SetResourceInfo(model);
        view = new FViewRChanGen;
        const auto add = [this](const std::string& name, unsigned title) {
            auto page = std::make_unique<StandInPage>();
            // The plain pointer is taken before the page is moved into the view, since the
            // unique_ptr is empty afterwards. The view owns the page and the map only observes it.
            standIns[name] = page.get();
            view->AddPage(std::move(page), title);
        };
        add("config", 253);
        add("signal", 254);
        view->AddPage(std::make_unique<DlgRChanGenTXRX>(*view), TxRx::kTitleId);
        add("callerid", 256);
        add("pelmo", 324);
        view->AddPage(std::make_unique<DlgRChanGenReceiver>(*view), DlgRChanGenReceiver::kTitleId);
        Finish();
    }
    void Finish()
    {
        child = Open(view);
        txrx = dynamic_cast<DlgRChanGenTXRX*>(view->Page(RChanPageRole::TxRx));
        receiver = dynamic_cast<DlgRChanGenReceiver*>(view->Page(RChanPageRole::Receiver));
        ASSERT_NE(txrx, nullptr);
        ASSERT_NE(receiver, nullptr);
    }
    // Rows count the defined channels in slot order from 1, and a channel with an alternate
    // interface takes two rows, main first. With channels in slots 2 and 6, the second of them a
    // pair, row 1 is slot 2, row 2 the main and row 3 the alternate interface of slot 6.
    void SelectRow(int row)
    {
        view->ChannelList().SelectRow(row);
        view->ShowSelectedChannel();
        Pump();
    }
    // The tab is found by its visible title; if no tab has it, the current one stays.
    void ShowTab(const QString& title)
    {
        for (int tab = 0; tab < view->Tabs().TabBar()->count(); ++tab)
            if (view->Tabs().TabBar()->tabText(tab) == title)
                view->Tabs().SelectTab(tab);
        Pump();
    }
    // Selects the whole text of the page's edit and types the keys.
    void Type(int id, const QString& keys)
    {
        // The keys go through the edit's own key handling, so its filters and notifications run as
        // they do for a user. Without selectAll, typing -6 would add to the old text instead of
        // replacing it. Typing alone stores nothing in the document; PressOk does that.
        ExCEditNum& edit = txrx->Edit(id);
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, keys);
        Pump();
    }
    void PressOk()
    {
        // Pending events run first so that the button shows its final state. The check matters
        // because a disabled button would swallow the click and the test would fail later, far
        // from the cause.
        Pump();
        auto* ok = FindControl<QPushButton>(*view, IDOK);
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(ok->isEnabled());
        QTest::mouseClick(ok, Qt::LeftButton);
        Pump();
    }
    // The ids come in the order in which the boxes appeared since the start of the test, so
    // comparing the whole vector also proves that no further box came up.
    std::vector<unsigned> BoxIds() const
    {
        std::vector<unsigned> ids;
        for (const auto& box : frame.Boxes())
            ids.push_back(box.stringId);
        return ids;
    }
    // This is a live reference to the channel being edited, so it shows changes before OK and
    // needs a selected row. Stored returns a copy of the document's record, which changes with OK.
    const DbChannel& Working() const { return *view->CurrentChannel(); }
    DbChannel Stored(int slot) const { return (*doc.GetChannels(1))[static_cast<std::uint32_t>(slot)]; }
    // The receiver page edits a table of its own, where an assignment shows at once while the
    // document still holds the old one.
    const DbReceiverCell& PageCell(int slot) const { return (*receiver->CellTable())[static_cast<std::uint32_t>(slot)]; }

    FakeResourceModel model;
    // These two pointers clear themselves when the frame is deleted. The page pointers below do
    // not; they are valid again once Finish has run for a new view.
    QPointer<FViewRChanGen> view;
    QPointer<CChildFrame> child;
    DlgRChanGenTXRX* txrx = nullptr;
    DlgRChanGenReceiver* receiver = nullptr;
    std::map<std::string, StandInPage*> standIns;
};

TEST_F(TxRxPageTest, OkStoresTheTxLevelOfFireAndACellMovedToItsAssignedList)
{
    Dbase dbase = Base();
    AddChannel(dbase, 0, "Fire");
    AddCell(dbase, 3, "North");
    // Channel 9 is not defined here, yet naming it is enough to keep the cell out of the list of
    // channel 0.
    AddCell(dbase, 5, "South", DbReceiverCell::ASSIGNED_MAIN, 9, 0);
    OpenProgram(dbase);
    ShowTab(QStringLiteral("TX/RX"));
    // AddChannel sets no TX level, so the test first makes sure what is shown; otherwise -6 might
    // be no change at all.
    EXPECT_EQ(txrx->Edit(TxRx::IDC_TX_LEVEL).text(), QStringLiteral("-10"));
    Type(TxRx::IDC_TX_LEVEL, QStringLiteral("-6"));
    EXPECT_FALSE(SaveScreenshot(*child, "txrx_page").empty());

    ShowTab(QStringLiteral("Receiver"));
    ASSERT_EQ(receiver->Available().count(), 1) << "South is another channel's";
    EXPECT_EQ(receiver->Available().item(0)->text(), QStringLiteral("North"));
    EXPECT_FALSE(receiver->Share().isEnabled()) << "the main interface";
    receiver->Available().setCurrentRow(0);
    QTest::mouseClick(&receiver->AssignButton(), Qt::LeftButton);
    ASSERT_EQ(receiver->Assigned().count(), 1);
    EXPECT_EQ(receiver->Available().count(), 0);
    // With the last free cell taken there is nothing left to assign.
    EXPECT_FALSE(receiver->AssignButton().isEnabled());
    EXPECT_FALSE(SaveScreenshot(*child, "receiver_page").empty());
    PressOk();

    EXPECT_EQ(Stored(0).m_MainInterface.m_cTxLevel, -6);
    // Index 3 is the slot of North, not its place in a list. The cell carries the main interface
    // as its kind because that was the current one, channel slot 0, and position 0 as the first of
    // its list.
    const DbReceiverCell cell = (*doc.GetReceiverCells(1))[3];
    EXPECT_EQ(cell.m_byAssignment, DbReceiverCell::ASSIGNED_MAIN);
    EXPECT_EQ(cell.m_byChannel, 0);
    EXPECT_EQ(cell.m_byListPosition, 0);
}

TEST_F(TxRxPageTest, RxFreesTheRadioCircuitAtOnceAndAPairAsksBeforeAnything)
{
    Dbase dbase = Base();
    // Three frequencies make it visible that RX cuts the count to one.
    AddChannel(dbase, 0, "Solo").m_MainInterface.m_byNumOfFrequencies = 3;
    DbChannel& pair = AddChannel(dbase, 1, "Pair");
    pair.m_eStandbyMode = DbChannel::kStandbyAltInterface;
    pair.m_AltInterface.m_byNumOfFrequencies = 2;
    pair.m_MainInterface.m_cTxLevel = -3;
    OpenWithStandIns(dbase);
    SelectRow(1);
    // The circuit has to be in use at the start, or finding it free after the change would prove
    // nothing.
    ASSERT_FALSE(view->Resources()->IsRadioCircuitFree(0, 1, 0));
    Choose(txrx->Mode(), kChannelModeRx);
    EXPECT_EQ(Working().m_eMode, kChannelModeRx);
    EXPECT_EQ(Working().m_MainInterface.m_byNumOfFrequencies, 1);
    // The circuit is free although OK was never pressed: the release belongs to the change of
    // mode, not to storing.
    EXPECT_TRUE(view->Resources()->IsRadioCircuitFree(0, 1, 0));
    EXPECT_TRUE(standIns["config"]->reapplied) << "the change was pending until the pages took it";
    EXPECT_TRUE(frame.Boxes().empty());
    EXPECT_FALSE(txrx->Edit(TxRx::IDC_TX_LEVEL).isEnabled());

    // The pair: No to 596 keeps the mode, the alternate's count and the edits.
    SelectRow(2);
    ASSERT_EQ(txrx->Edit(TxRx::IDC_TX_LEVEL).text(), QStringLiteral("-3"));
    // The answer is queued before the choice, because the box opens and is answered while Choose
    // is still running.
    frame.AnswerBoxes({IDNO});
    Choose(txrx->Mode(), kChannelModeRx);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{TxRx::kDeleteAlternateId});
    EXPECT_EQ(txrx->Mode().GetSelectedItem(true), kChannelModeTxRx);
    EXPECT_EQ(Working().m_eMode, kChannelModeTxRx);
    EXPECT_EQ(Working().m_AltInterface.m_byNumOfFrequencies, 2);
    EXPECT_EQ(txrx->Edit(TxRx::IDC_TX_LEVEL).text(), QStringLiteral("-3"));
    EXPECT_TRUE(txrx->Edit(TxRx::IDC_TX_LEVEL).isEnabled());
    // A refused change must leave no trace that a later OK could act on, neither the request to
    // delete the alternate nor the changed mark.
    EXPECT_FALSE(view->Markers().deleteAltRequested);
    EXPECT_FALSE(txrx->IsModeChanged());
}

TEST_F(TxRxPageTest, RefusalsVexaMarkerToneAndAChannelOthersTransmitThrough)
{
    Dbase dbase = Base();
    AddChannel(dbase, 0, "Steered");
    // The pager steers channel slot 0, and this alone makes the page refuse RX for "Steered".
    DbExtPager& pager = dbase.m_CslsAr[0].m_ExtPager;
    pager.m_bPresent = true;
    pager.m_bChnSteering = true;
    pager.m_byChannel = 0;
    AddChannel(dbase, 1, "Carrier").m_MainInterface.m_byNumOfFrequencies = 3;
    DbChannel& rider = AddChannel(dbase, 2, "Rider");
    rider.m_eMode = kChannelModeIndirectTx;
    // The link is kept at both ends: Rider names slot 1 and a frequency there, and the Carrier
    // record lists slot 2 in m_abyIndirectTxChn. The frequency 2 fits because Carrier was given
    // three.
    rider.m_byTxIndirectChn = 1;
    rider.m_byTxIndirectFreq = 2;
    dbase.m_ChnsAr[1].m_abyIndirectTxChn[0] = 2;
    DbChannel& vexa = AddChannel(dbase, 3, "Talk", kMethodVexa);
    vexa.m_MainInterface.m_byTalkgroup = 0;
    OpenWithStandIns(dbase);

    SelectRow(1);
    ASSERT_EQ(Items(txrx->Mode()), (std::vector<QString>{"TX/RX", "RX", "RX Indirect TX"}));
    frame.AnswerBoxes({IDOK});
    Choose(txrx->Mode(), kChannelModeRx);
    EXPECT_EQ(BoxIds(), std::vector<unsigned>{TxRx::kPagerConflictId});
    EXPECT_EQ(txrx->Mode().GetSelectedItem(true), kChannelModeTxRx);
    EXPECT_EQ(Working().m_eMode, kChannelModeTxRx);
    EXPECT_FALSE(view->Resources()->IsRadioCircuitFree(0, 1, 0)) << "nothing released";

    SelectRow(2);
    // The other modes are not offered at all here, so no box is needed, unlike the pager case,
    // where the choice is offered and then taken back.
    EXPECT_EQ(Items(txrx->Mode()), std::vector<QString>{"TX/RX"}) << "Rider transmits through it";

    SelectRow(4);
    ExCEditNum& marker = txrx->Edit(TxRx::IDC_MARKER_TONE);
    EXPECT_EQ(txrx->Edit(TxRx::IDC_TALKGROUP).text(), QStringLiteral("0"));
    EXPECT_TRUE(marker.text().isEmpty());
    EXPECT_FALSE(marker.isEnabled());
    EXPECT_FALSE(txrx->Edit(TxRx::IDC_FREQUENCIES).isEnabled());
    // Talkgroup 0 leaves the marker tone blank and disabled. Any edit to a nonzero group has to
    // bring it to life at once, with a number in it instead of an empty text.
    Type(TxRx::IDC_TALKGROUP, QStringLiteral("3"));
    EXPECT_TRUE(marker.isEnabled());
    EXPECT_EQ(marker.text(), QStringLiteral("0"));
}

// Live update against a central processor of schema 9: the levels of an alternate interface and
// the monitor of a main one each go out as the channel's region alone.
class TxRxLiveTest : public TxRxPageTest {
protected:
    void OpenLive()
    {
        Dbase dbase = Base();
        // Method, radio type and de-emphasis are set for the monitor test, which asserts that the
        // list is enabled before it uses it. Mobile takes row 1, the pair rows 2 and 3.
        DbChannel& mobile = AddChannel(dbase, 2, "Mobile", kMethodMobile);
        mobile.m_MainInterface.m_eMobileRadioType = kMonitorRadioType;
        mobile.m_MainInterface.m_bPagingDeEmphasis = 0;
        AddChannel(dbase, 6, "Pair").m_eStandbyMode = DbChannel::kStandbyAltInterface;
        OpenWithStandIns(dbase, true);
    }
};

TEST_F(TxRxLiveTest, RxLevelAndHangoverOfAnAlternateGoOutWithSub9)
{
    OpenLive();
    SelectRow(3);
    ASSERT_FALSE(view->IsMainInterfaceCurrent());
    Type(TxRx::IDC_RX_LEVEL, QStringLiteral("4"));
    Type(TxRx::IDC_HANGOVER, QStringLiteral("900"));
    PressOk();
    // Two edits give one region. The second value is the channel slot and the third the sub; the
    // fourth grows by the last one, 786, per slot: 229389 + 6 * 786 = 234105, and slot 2 in the
    // next test gives 229389 + 2 * 786 = 230961.
    EXPECT_EQ(Queued(), (std::vector<Region>{{11, 6, 9, 234105, 786}}));
    EXPECT_EQ(Stored(6).m_AltInterface.m_cRxLevel, 4);
    EXPECT_EQ(Stored(6).m_AltInterface.m_wHangoverDelay, 900);
    EXPECT_TRUE(Logged("[RX Level] has changed to \"4\""));
}

TEST_F(TxRxLiveTest, TheMonitorOfAKelsaMobileGoesOutWithSub4)
{
    OpenLive();
    SelectRow(1);
    ASSERT_TRUE(txrx->Monitor().isEnabled());
    // The list is chosen by value, and the same 2 is expected in the stored record.
    Choose(txrx->Monitor(), 2);
    PressOk();
    EXPECT_EQ(Queued(), (std::vector<Region>{{11, 2, 4, 230961, 786}}));
    EXPECT_EQ(Stored(2).m_MainInterface.m_nMonitor, 2);
}

TEST_F(TxRxLiveTest, SharingCellsOnAPairSendsTheSharedCellsFirst)
{
    Dbase dbase = Base();
    AddChannel(dbase, 4, "Pair").m_eStandbyMode = DbChannel::kStandbyAltInterface;
    // The main interface holds C2 and C6 at positions 0 and 1, the alternate only C7. Sharing is
    // switched on from the alternate's row, so the one assigned cell counted below is C7.
    AddCell(dbase, 2, "C2", DbReceiverCell::ASSIGNED_MAIN, 4, 0);
    AddCell(dbase, 6, "C6", DbReceiverCell::ASSIGNED_MAIN, 4, 1);
    AddCell(dbase, 7, "C7", DbReceiverCell::ASSIGNED_ALTERNATE, 4, 0);
    OpenWithStandIns(dbase, true);
    SelectRow(2);
    ASSERT_EQ(receiver->Assigned().count(), 1);
    ASSERT_TRUE(receiver->Share().isEnabled());
    QTest::mouseClick(&receiver->Share(), Qt::LeftButton);
    // The main interface's cells now serve both interfaces, while the alternate's own cell is
    // released. The alternate has no list of its own any more, so its Assigned list is empty and
    // disabled.
    EXPECT_EQ(PageCell(2).m_byAssignment, DbReceiverCell::ASSIGNED_BOTH);
    EXPECT_EQ(PageCell(6).m_byAssignment, DbReceiverCell::ASSIGNED_BOTH);
    EXPECT_EQ(PageCell(7).m_byAssignment, DbReceiverCell::ASSIGNED_NONE);
    EXPECT_EQ(receiver->Assigned().count(), 0);
    EXPECT_FALSE(receiver->Assigned().isEnabled());
    // The document still holds the table as loaded, which makes it the earlier state to compare
    // with. The subs found here, 5 for a cell now shared and 4 for the released one, come back as
    // the third value of the queued regions.
    const auto before = doc.GetReceiverCells(1);
    EXPECT_EQ(DlgRChanGenReceiver::GetCellChangeSub(2, *before, *receiver->CellTable()), 5);
    EXPECT_EQ(DlgRChanGenReceiver::GetCellChangeSub(7, *before, *receiver->CellTable()), 4);
    EXPECT_TRUE(receiver->HasCellChanges());
    PressOk();
    // The channel's region goes first, then the shared cells 2 and 6, then the released cell 7.
    // Cell regions step by 29 per slot: 434308 + 2 * 29 = 434366 and 434308 + 7 * 29 = 434511.
    EXPECT_EQ(Queued(), (std::vector<Region>{{11, 4, 11, 232533, 786},
                                             {29, 2, 5, 434366, 29},
                                             {29, 6, 5, 434482, 29},
                                             {29, 7, 4, 434511, 29}}));
    EXPECT_TRUE(Logged("[Receiver Cell Assignments] modified."));
    EXPECT_EQ(Stored(4).m_bShareReceiverCell, 1);
    EXPECT_EQ((*doc.GetReceiverCells(1))[7].m_byChannel, 255);
}

TEST_F(TxRxPageTest, TheAssignedListStopsAt64AndAVexaInterfaceHasNone)
{
    Dbase dbase = Base();
    AddChannel(dbase, 0, "Fire");
    AddChannel(dbase, 1, "Talk", kMethodVexa);
    // One cell more than a list can hold. Counting from 100 keeps three digits in each name, so
    // the order by name and the order by slot are the same, and cell 63 can be expected at
    // position 63.
    for (int cell = 0; cell < 65; ++cell)
        AddCell(dbase, cell, "Cell" + std::to_string(100 + cell));
    AddCell(dbase, 70, "Own", DbReceiverCell::ASSIGNED_MAIN, 1, 0);
    OpenWithStandIns(dbase);
    SelectRow(1);
    // The row is set only once; the page itself has to keep a cell selected after each click for
    // the loop to go on.
    receiver->Available().setCurrentRow(0);
    for (int i = 0; i < 64; ++i)
        QTest::mouseClick(&receiver->AssignButton(), Qt::LeftButton);
    EXPECT_EQ(receiver->Assigned().count(), 64);
    EXPECT_EQ(receiver->Available().count(), 1);
    EXPECT_FALSE(receiver->AssignButton().isEnabled()) << "the 65th cell";
    EXPECT_EQ(PageCell(63).m_byListPosition, 63);
    // Row 63 is the last one, so the cell can move up but not down.
    receiver->Assigned().setCurrentRow(63);
    EXPECT_TRUE(receiver->UpButton().isEnabled());
    EXPECT_FALSE(receiver->DownButton().isEnabled());
    // Taking one cell out makes room again, which shows that the limit follows the current count.
    QTest::mouseClick(&receiver->UnassignButton(), Qt::LeftButton);
    EXPECT_TRUE(receiver->AssignButton().isEnabled());

    SelectRow(2);
    EXPECT_EQ(receiver->Available().count(), 0);
    EXPECT_EQ(receiver->Assigned().count(), 0) << "Own stays out of a Vexa interface's list";
    EXPECT_FALSE(receiver->Available().isEnabled());
    EXPECT_FALSE(receiver->Assigned().isEnabled());
    EXPECT_FALSE(receiver->Share().isEnabled());
}

TEST_F(TxRxPageTest, RandomInterfacesAndCellTablesLoadShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x5d1c3a7));
    // Bytes are cut down with % where a field has few values and used whole where out-of-range
    // records are wanted.
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Dbase dbase = Base();
        for (int slot = 0; slot < 12; ++slot) {
            DbChannel& channel = AddChannel(dbase, slot, "R" + std::to_string(slot), byte(random) % 8);
            channel.m_eMode = byte(random) % 4;
            channel.m_eStandbyMode = byte(random) % 4;
            // The value lies above 210 on purpose: no control can produce it, so finding it again
            // later proves that the page did not overwrite it.
            channel.m_byUnselectSpeaker = 250;
            channel.m_bShareReceiverCell = static_cast<std::uint8_t>(byte(random) % 3);
            channel.m_byTxIndirectChn = static_cast<std::uint8_t>(byte(random));
            channel.m_byTxIndirectFreq = static_cast<std::uint8_t>(byte(random) % 6);
            for (DbChnInterface* face : {&channel.m_MainInterface, &channel.m_AltInterface}) {
                face->m_byNumOfFrequencies = static_cast<std::uint8_t>(byte(random));
                // Like the recorder level below, 100 is outside the range -60 to 11 that the check
                // accepts for a new value, so an untouched level can be told from a stored one.
                face->m_cTxLevel = 100;
                face->m_cRxLevel = static_cast<std::int8_t>(byte(random));
                face->m_cRecorderLevel = 100;
                face->m_byTxTimeout = 5;
                face->m_cDetectThreshold = 0;
                face->m_byTalkgroup = static_cast<std::uint8_t>(byte(random));
                // Multiplying by 257 spreads a byte over the full 16 bits: 0 stays 0, 1 gives 257
                // and 255 gives 65535.
                face->m_wMarkerToneDelay = static_cast<std::uint16_t>(byte(random) * 257);
                face->m_wHangoverDelay = static_cast<std::uint16_t>(byte(random) * 257);
                face->m_nMonitor = byte(random) % 5;
                face->m_byImpedance = static_cast<std::uint8_t>(byte(random));
                face->m_eMobileRadioType = byte(random) % 6;
                face->m_byCallDetectOpto = static_cast<std::uint8_t>(byte(random));
            }
        }
        // Doubling the byte gives even slots from 0 to 510. A slot drawn twice keeps the later
        // cell, so there may be fewer than 40. About half the cells get the kind 9 or the position
        // 200, and channels 12 and 13 are not defined.
        for (int cell = 0; cell < 40; ++cell)
            AddCell(dbase, byte(random) * 2, "X" + std::to_string(cell), byte(random) % 2 ? 9 : byte(random) % 4,
                    byte(random) % 14, byte(random) % 2 ? 200 : byte(random));
        UseDbase(dbase);
        if (round % 2)
            OpenProgram(dbase);
        else
            OpenWithStandIns(dbase);
        frame.AnswerBoxes({IDNO, IDYES, IDOK, IDNO});
        // Random records may leave no row to show. The loop then does not run, which also avoids a
        // division by zero in choosing the row.
        const int rows = view->ChannelList().Rows() - view->ChannelList().FixedRows();
        for (int step = 0; step < 8 && rows > 0; ++step) {
            SelectRow(1 + byte(random) % rows);
            ShowTab(QStringLiteral("TX/RX"));
            if (txrx->Mode().count() > 0) {
                const int index = byte(random) % txrx->Mode().count();
                // Setting the index from code does not emit activated, which Qt sends only for a
                // user's choice, so the signal is sent by hand.
                txrx->Mode().setCurrentIndex(index);
                emit txrx->Mode().activated(index);
            }
            // The remainder runs from 0 to 69, so the level typed lies between -60 and 9.
            Type(TxRx::IDC_RX_LEVEL, QString::number(byte(random) % 70 - 60));
            ShowTab(QStringLiteral("Receiver"));
            if (receiver->AssignButton().isEnabled())
                QTest::mouseClick(&receiver->AssignButton(), Qt::LeftButton);
            if (receiver->Share().isEnabled())
                QTest::mouseClick(&receiver->Share(), Qt::LeftButton);
            // The pages are committed without OK, so the checks below read the working channel and
            // not the document.
            view->CommitPages();
            // Only valid values are stored: a level out of range and an unselect speaker beyond
            // 210 stay as they were.
            EXPECT_EQ(Working().m_byUnselectSpeaker, 250);
            for (const DbChnInterface* face : {&Working().m_MainInterface, &Working().m_AltInterface})
                for (const int level : {face->m_cTxLevel, face->m_cRecorderLevel})
                    EXPECT_TRUE(level == 100 || (level >= -60 && level <= 11)) << level;
        }
        // The frame goes before the next round opens another one, and the events it leaves behind
        // are run at once.
        delete child.data();
        Pump();
    }
}

}  // namespace

}  // namespace dlg_rchan_gen_txrx_test
