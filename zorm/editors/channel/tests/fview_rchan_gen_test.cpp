// The radio channel general editor on a document under the recording main frame: adding main
// channels (slot, default name, mode, timeslot), deleting channels and their alternates, the
// regions a Send Update queues, the preparation request of a main/alternate pair and its answer,
// databases of random channel records, the steps a choice on one tab page takes on the others, Tab
// into the pages, the preparation request on a link, and its picture.
#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/editors/channel/radio_channel_views.h"
#include "zorm/editors/channel/rchan_page.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/testing/manual_window_timers.h"
#include "zorm/shell/core/testing/zur_peer.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zur_enable_handlers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>

namespace fview_rchan_gen_test {

namespace {

// One channel of a test database. An interfaceMode of 2 makes it a main/alternate pair with two
// rows in the list; 0 leaves it with its main interface alone.
struct Channel {
    int slot;
    std::string name;
    int interfaceMode = 0;
};

// The channels given, each shareable with a timeslot of its own when `timeslots` holds its slot,
// and exactly those timeslots (kind 4, in the order given).
Dbase ChannelsAndTimeslots(const std::vector<Channel>& channels, const std::vector<int>& owners)
{
    Dbase dbase;
    // The table is sized before the channels are put in, since slots may leave gaps between them.
    dbase.m_ChnsAr.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    for (const Channel& c : channels) {
        DbChannel channel;
        channel.m_bIsDefined = true;
        channel.m_strName = c.name;
        channel.m_eStandbyMode = c.interfaceMode;
        // Both interfaces start with one frequency, so a test that copies or counts frequencies
        // sets its own number first.
        channel.m_MainInterface.m_byNumOfFrequencies = 1;
        channel.m_AltInterface.m_byNumOfFrequencies = 1;
        dbase.m_ChnsAr.SetAt(static_cast<std::uint32_t>(c.slot), channel);
    }
    // Going down to zero first drops entries the database came with; the second call then brings
    // the table to full size for the owners given.
    dbase.m_NetAudioTsAr.SetNumOfObjs(0);
    dbase.m_NetAudioTsAr.SetNumOfObjs(Dbase::kTimeslots);
    // The position in `owners` is the timeslot and the value is the channel slot: {0, 2, 3} gives
    // timeslot 1 to channel 2. Values may repeat or name a slot without a channel.
    for (std::size_t i = 0; i < owners.size(); ++i) {
        DbNetAudioTs entry;
        entry.m_bIsDefined = true;
        entry.m_nOwnerKind = DbNetAudioTs::OWNER_CHANNEL;
        entry.m_byOwnerIndex = static_cast<std::uint8_t>(owners[i]);
        dbase.m_NetAudioTsAr.SetAt(static_cast<std::uint32_t>(i), entry);
    }
    return dbase;
}

// A page that stores nothing and, compared, reports the change its test asks for.
class ProbePage : public RChanPage {
public:
    explicit ProbePage(FViewRChanGen& view) : m_view(view) {}
    QWidget* Widget() override { return &m_widget; }
    // Keeps the last interface the view asked for, which shows a test whether a Main or an Alt row
    // was selected.
    void SelectInterface(bool main) override { mainInterface = main; }
    void Load(const DbChannel& /*channel*/, int channelIndex) override { loaded.push_back(channelIndex); }
    bool Store(DbChannel& /*channel*/) override { return false; }
    bool Compare(const DbChannel& /*working*/, const DbChannel& /*stored*/) override
    {
        // When armed, the comparison marks the interface as changed in the view's shared markers.
        // This is how a real difference would start the preparation request, without building one.
        if (!raiseInterface)
            return false;
        m_view.Markers().interfaceChanged = true;
        return true;
    }
    bool IsValid() const override { return true; }
    void Enable(bool enable, bool /*clear*/) override { enabled = enable; }

    // A test sets this after opening the view and before pressing OK.
    bool raiseInterface = false;
    bool mainInterface = true;
    bool enabled = false;
    std::vector<int> loaded;

private:
    FViewRChanGen& m_view;
    QWidget m_widget;
};

// A page of one role: it answers the choices its test sets, records in the shared list what the
// view asks of it, and holds three edits (the first the Configuration page's name edit, the second
// the entry control the Tab key searches from, the third disabled).
class RolePage : public RChanPage {
public:
    // `calls` is kept by reference and shared by the pages of a view, so its order shows which
    // page was reached first. The list must outlive the page.
    RolePage(std::string name, std::vector<std::string>& calls) : m_name(std::move(name)), m_calls(calls)
    {
        auto* layout = new QVBoxLayout(&m_widget);
        layout->addWidget(new QLabel(QString::fromStdString(m_name), &m_widget));
        for (QLineEdit* edit : {&first, &second, &third}) {
            edit->setParent(&m_widget);
            layout->addWidget(edit);
        }
        // A disabled last edit gives the focus tests something that has to be skipped.
        third.setEnabled(false);
        layout->addStretch();
    }
    QWidget* Widget() override { return &m_widget; }
    void SelectInterface(bool /*main*/) override {}
    void Load(const DbChannel& channel, int /*channelIndex*/) override
    {
        // The Configuration page shows the channel's name, so the test of Add Main can check which
        // text is selected.
        if (m_name == "config")
            first.setText(QString::fromStdString(ChannelName(channel)));
    }
    bool Store(DbChannel& /*channel*/) override
    {
        Record("store");
        return false;
    }
    bool Compare(const DbChannel& /*working*/, const DbChannel& /*stored*/) override { return false; }
    bool IsValid() const override { return true; }
    void Enable(bool /*enable*/, bool /*clear*/) override {}
    int Choice(RChanChoice which) const override
    {
        // A choice that was never set reads as -1, which the view takes as nothing selected.
        const auto found = choices.find(which);
        return found == choices.end() ? -1 : found->second;
    }
    void Select(RChanChoice which, int value) override
    {
        // The value is remembered as well as recorded, so the view reads back its own selection
        // when it next asks for the choice.
        choices[which] = value;
        Record("select " + std::to_string(static_cast<int>(which)) + "=" + std::to_string(value));
    }
    void ApplyModeSteps(const ModeSteps& steps) override
    {
        // Steps are kept whole for tests that look at single fields, while the call list holds
        // just a short word for checking the order.
        mode = steps;
        Record("mode");
    }
    void ApplyModeLocks(const ModeSteps& /*steps*/) override { Record("locks"); }
    void ApplySignalingSteps(const SignalingSteps& steps) override
    {
        signaling = steps;
        // The method number goes into the record, so a test sees which method each page was given.
        Record("signaling " + std::to_string(steps.method));
    }
    void ApplyCallerIdSteps(const CallerIdSteps& steps) override
    {
        callerId = steps;
        Record("caller id");
    }
    void SetModeChoices(const ModeChoices& choices) override
    {
        modeChoices = choices;
        Record("choices");
    }
    void ReapplyIoChoices() override { Record("io"); }
    void CheckAllCallTypes() override
    {
        // Stands for the user's call types being ticked; the commit test looks for this 3
        // afterwards.
        choices[RChanChoice::PelmoCallTypes] = 3;
        Record("check all");
    }
    void Reload() override { Record("reload"); }
    // Just the Configuration page has a name edit; the view gets null from the other five.
    QLineEdit* NameEdit() override { return m_name == "config" ? &first : nullptr; }
    // The entry control is deliberately not the first edit, which leaves one before it for
    // Shift+Tab to reach.
    QWidget* EntryControl() override { return &second; }

    std::map<RChanChoice, int> choices;
    ModeSteps mode;
    SignalingSteps signaling;
    CallerIdSteps callerId;
    ModeChoices modeChoices;

private:
    // Entries read "page call", for example "signal locks"; CallsOf splits them again at the page
    // name.
    void Record(const std::string& call) { m_calls.push_back(m_name + " " + call); }

    std::string m_name;
    std::vector<std::string>& m_calls;
    QWidget m_widget;

public:
    // The edits are declared after m_widget and so are destroyed before it. Each one then leaves
    // its parent in time; in the other order m_widget would try to delete them as its children.
    QLineEdit first;
    QLineEdit second;
    QLineEdit third;
};

// Shared steps of the channel tests. A view opens plain, with one ProbePage, or with six RolePages
// whose calls land in one list.
class RChanGenTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterRadioChannelViews();
    }
    // The document's resources become the fake: console 0 with a VIK whose circuit 1 is a free
    // radio circuit and circuit 2 free audio ports.
    void UseFakeResources(bool freeCircuit = true)
    {
        FakeResourceModel model;
        model.AddFakeConsole(0);
        // Without this device the console offers no free radio circuit, which is what the test of
        // the disabled Add buttons needs.
        if (freeCircuit)
            model.AddFakeVik(0, 1, {3, 1, 255, 255});
        doc.SetResourceInfo(model);
    }
    FViewRChanGen& OpenView(bool withProbe = false)
    {
        view = new FViewRChanGen;
        if (withProbe) {
            auto page = std::make_unique<ProbePage>(*view);
            // The pointer is taken before the page is moved into the view, which owns it from then
            // on. It is valid just as long as the view lives.
            probe = page.get();
            // Pages are added before the view is opened.
            view->AddPage(std::move(page), 253);
        }
        child = Open(view);
        return *view;
    }
    // The view with its six pages.
    FViewRChanGen& OpenWithPages()
    {
        view = new FViewRChanGen;
        // The order here is the tab order, so tab 0 is the Configuration page and tab 2 the TX/RX
        // page. The numbers select the tab titles that the Picture test checks.
        const std::vector<std::pair<std::string, unsigned>> roles{{"config", 253}, {"signal", 254}, {"txrx", 255},
                                                                  {"callerid", 256}, {"pelmo", 324},
                                                                  {"receiver", 445}};
        for (const auto& [name, title] : roles) {
            auto page = std::make_unique<RolePage>(name, calls);
            // These are borrowed pointers. A test that opens several views has to clear the map
            // once the view is gone.
            pages[name] = page.get();
            view->AddPage(std::move(page), title);
        }
        child = Open(view);
        return *view;
    }
    // at() throws for a name that was not added, so a misspelt role does not quietly create a null
    // entry.
    RolePage& P(const std::string& name) { return *pages.at(name); }
    // The calls that reached the page, without its name.
    std::vector<std::string> CallsOf(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls)
            if (call.rfind(name + " ", 0) == 0)
                found.push_back(call.substr(name.size() + 1));
        return found;
    }
    ExCMSFlexGrid& Grid() const { return view->ChannelList(); }
    void SelectRow(int row)
    {
        // Rows are counted with the header as row 0, so row 1 is the first channel. A pair takes
        // two rows, which shifts the channels below it.
        Grid().SelectRow(row);
        view->ShowSelectedChannel();
        Pump();
    }
    void Press(QPushButton& button)
    {
        // Earlier events are handled first, so that the button's state is current. A disabled
        // button ends this helper, not the test that called it.
        Pump();
        ASSERT_TRUE(button.isEnabled()) << button.text().toStdString();
        QTest::mouseClick(&button, Qt::LeftButton);
        Pump();
    }
    void PressOk() { Press(*FindControl<QPushButton>(*view, IDOK)); }
    // The rows as "name/label".
    std::vector<std::string> Rows() const
    {
        // The label after the slash is empty for a single channel and Main or Alt for the rows of
        // a pair.
        std::vector<std::string> rows;
        for (int row = Grid().FixedRows(); row < Grid().Rows(); ++row)
            rows.push_back(Grid().TextMatrix(row, 0).toStdString() + "/" + Grid().TextMatrix(row, 1).toStdString());
        return rows;
    }

    QPointer<FViewRChanGen> view;
    QPointer<CChildFrame> child;
    // Set by OpenView(true) alone; it stays null with the plain view and with the six pages.
    ProbePage* probe = nullptr;
    std::vector<std::string> calls;
    std::map<std::string, RolePage*> pages;
};

Dbase ThreeChannels()
{
    // Slot 1 is free between the used ones, and the names RChn1 and RChn2 are taken. Timeslots 0
    // to 3 are occupied, the last by channel 0 again.
    return ChannelsAndTimeslots({{0, "RChn1"}, {2, "RChn2"}, {3, "Fire"}}, {0, 2, 3, 0});
}

TEST_F(RChanGenTest, LiveAddMainTakesTheFirstFreeSlotAndQueuesItsTimeslotThenTheChannel)
{
    Dbase dbase = ThreeChannels();
    // Timeslot 3 now belongs to a console, yet its owner index is still 0. A search for free
    // timeslots must treat it as taken whatever the kind of owner.
    dbase.m_NetAudioTsAr[3].m_nOwnerKind = DbNetAudioTs::OWNER_CONSOLE;
    UseDbase(dbase);
    UseFakeResources();
    EnterLiveMode();
    OpenView();

    Press(view->AddMainButton());
    // The new channel is listed last although it takes slot 1, and its name uses the first number
    // not yet in use, 3.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"RChn1/", "RChn2/", "Fire/", "RChn3/"}));
    EXPECT_EQ(view->SelectedChannel(), 1);
    const DbChannel& added = (*view->Channels())[1];
    // The stored name is padded with blanks, while the list and the log show it without them.
    EXPECT_EQ(added.m_strName.GetCString(), std::string("RChn3           "));
    EXPECT_EQ(added.m_eMode, 0);
    // Access 0 goes with a timeslot being available; the next test gets 1 when none is left.
    EXPECT_EQ(added.m_byAccess, 0);
    PressOk();

    // The timeslot is queued ahead of the channel that depends on it. The second values are the
    // entries: timeslot 4, the first one free after 0 to 3, and channel 1.
    EXPECT_EQ(Queued(), (std::vector<Region>{{30, 4, 2, 449168, 3}, {11, 1, 0, 230175, 786}}));
    EXPECT_TRUE(Logged("Adding the entity [RChn3]"));
    EXPECT_TRUE((*doc.GetChannels(1))[1].m_bIsDefined);
    EXPECT_EQ(doc.FindNetAudioTs(*doc.GetNetAudioTs(1), 1, DbNetAudioTs::OWNER_CHANNEL), 4);
}

TEST_F(RChanGenTest, LiveAddMainWithTheTimeslotTableFullQueuesTheChannelAlone)
{
    Dbase dbase = ThreeChannels();
    // Each remaining entry is given to a line, so no timeslot is free for a new channel.
    for (std::uint32_t i = 4; i < Dbase::kTimeslots; ++i) {
        DbNetAudioTs line;
        line.m_bIsDefined = true;
        line.m_nOwnerKind = DbNetAudioTs::OWNER_LINE;
        dbase.m_NetAudioTsAr.SetAt(i, line);
    }
    UseDbase(dbase);
    UseFakeResources();
    EnterLiveMode();
    OpenView();

    Press(view->AddMainButton());
    EXPECT_EQ((*view->Channels())[1].m_byAccess, 1) << "no timeslot";
    PressOk();
    // Same channel region as in the test before, with no timeslot ahead of it.
    EXPECT_EQ(Queued(), (std::vector<Region>{{11, 1, 0, 230175, 786}}));
}

TEST_F(RChanGenTest, WithoutAFreeRadioCircuitOrAudioPortAddMainIsDisabled)
{
    UseDbase(ThreeChannels());
    // No circuit and no port is free, which must block the alternate as well as the main channel.
    UseFakeResources(false);
    OpenView();
    EXPECT_FALSE(view->AddMainButton().isEnabled());
    EXPECT_FALSE(view->AddAlternateButton().isEnabled());
}

Dbase FirePoliceEms()
{
    // Police has standby mode 2 and so two rows. Timeslots 0, 1 and 3 belong to Fire, Police and
    // EMS, while timeslot 2 names slot 9, where no channel is defined.
    Dbase dbase = ChannelsAndTimeslots({{0, "Fire"}, {2, "Police", 2}, {5, "EMS"}}, {0, 2, 9, 5});
    DbChannel& ems = dbase.m_ChnsAr[5];
    // EMS uses output 12, so deleting it has to free that output too.
    ems.m_bAuxIO1Used = 1;
    ems.m_wAuxIO1Index = 12;
    return dbase;
}

TEST_F(RChanGenTest, LiveDeleteQueuesTheChannelTheFreedTimeslotAndTheOutput)
{
    UseDbase(FirePoliceEms());
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Fire/", "Police/Main", "Police/Alt", "EMS/"}));
    // EMS is the third channel but sits in row 4, because Police takes rows 2 and 3.
    SelectRow(4);

    Press(view->DeleteButton());
    PressOk();
    // Channel 5 goes first, then its timeslot 3, then its output 12; the second value of each
    // region is that index.
    EXPECT_EQ(Queued(), (std::vector<Region>{{11, 5, 2, 233319, 786}, {30, 3, 1, 449165, 3}, {9, 12, 516, 14497, 55}}));
    EXPECT_TRUE(Logged("Deleting the entity [EMS]"));
    EXPECT_FALSE((*doc.GetChannels(1))[5].m_bIsDefined);
}

// A delete that takes the channel's cross-mute pairs with it sends the whole pair table too and
// waits two minutes for the answer: the 10 s of a small update pass without a failure.
TEST_F(RChanGenTest, ADeleteThatClearsCrossMutePairsWaitsTwoMinutesForItsAnswer)
{
    // Created before the view opens, so that the view's timer runs on this clock and moves only
    // with Advance.
    ManualWindowTimers timers;
    Dbase dbase = FirePoliceEms();
    // The pair involves slot 5, the EMS channel, so deleting EMS must empty the entry.
    dbase.m_RadXMute.m_aEntries[0] = {0, 0, 5, 0};
    UseDbase(dbase);
    UseFakeResources();
    EnterLiveMode();
    OpenView();
    SelectRow(4);
    Press(view->DeleteButton());
    PressOk();
    ASSERT_EQ(g_bLiveUpdatePending, 1);
    // 120000 ms are the two minutes; the period is read from the timer itself, before any time
    // passes.
    EXPECT_EQ(view->LiveUpdateTimer().Period(), 120000);
    // One millisecond short of the end: the update must still be pending and not have failed.
    timers.Advance(119999);
    EXPECT_EQ(g_bLiveUpdatePending, 1) << "still waiting";
    // The answer arrives within the time, so the wait ends and no message box appears.
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();
    EXPECT_EQ(g_bLiveUpdatePending, 0);
    EXPECT_TRUE(frame.Boxes().empty());
    EXPECT_TRUE(doc.GetRadXMute(1)->m_aEntries[0].IsEmpty());
}

TEST_F(RChanGenTest, DeletingTheAlternateKeepsTheChannelWithItsMainInterfaceOnly)
{
    UseDbase(FirePoliceEms());
    UseFakeResources();
    OpenView(true);
    SelectRow(2);
    // A pair's main row cannot be deleted while its alternate exists; the alternate has to go
    // first.
    EXPECT_FALSE(view->DeleteButton().isEnabled()) << "the main row of a pair";
    SelectRow(3);
    // Selecting the Alt row told the page to show the alternate interface.
    EXPECT_FALSE(probe->mainInterface);

    Press(view->DeleteButton());
    // One row disappears and the other loses its Main label, since Police is now a single channel.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/", "Police/", "EMS/"}));
    EXPECT_TRUE(view->IsMainInterfaceCurrent());
    const DbChannel& police = (*view->Channels())[2];
    EXPECT_TRUE(police.m_bIsDefined);
    EXPECT_EQ(police.m_eStandbyMode, 0);
    // The selection has moved to the remaining row, which may now be deleted like any single
    // channel.
    EXPECT_TRUE(view->DeleteButton().isEnabled());
}

TEST_F(RChanGenTest, AddAlternateGivesTheChannelASecondRowAndItsInterface)
{
    Dbase dbase = FirePoliceEms();
    // Fire's main interface gets values that differ from those its alternate was built with, so
    // what is copied over shows: frequencies go from 1 to 3 and the method becomes 6.
    dbase.m_ChnsAr[0].m_eMode = 1;
    dbase.m_ChnsAr[0].m_MainInterface.m_eSignalingMethod = 6;
    dbase.m_ChnsAr[0].m_MainInterface.m_byNumOfFrequencies = 3;
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    SelectRow(1);

    Press(view->AddAlternateButton());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/Main", "Fire/Alt", "Police/Main", "Police/Alt", "EMS/"}));
    // The cursor moves to the new alternate row, right below its main row.
    EXPECT_EQ(Grid().Row(), 2);
    const DbChannel& fire = (*view->Channels())[0];
    // The same value that marks Police as a pair in the test database.
    EXPECT_EQ(fire.m_eStandbyMode, 2);
    EXPECT_EQ(fire.m_AltInterface.m_eSignalingMethod, 6);
    EXPECT_EQ(fire.m_AltInterface.m_eNumOfWires, 2);
    EXPECT_EQ(fire.m_AltInterface.m_byNumOfFrequencies, 3);
}

TEST_F(RChanGenTest, APairsInterfaceChangeWaitsForItsOwnAnswerBeforeTheRegionsGo)
{
    UseDbase(FirePoliceEms());
    UseFakeResources();
    EnterLiveMode();
    OpenView(true);
    SelectRow(2);
    probe->raiseInterface = true;
    // Marked as modified by hand, because the probe page edits nothing itself.
    view->MarkModified(true, "Police");

    PressOk();
    EXPECT_TRUE(Queued().empty()) << "the preparation request goes first";
    // The notice carries the channel it answers. Channel 3 is not the one waited for, so the
    // update must stay on hold.
    view->Post(WM_APP_CHANNEL_NOTICE, 3, 0);
    Pump();
    EXPECT_TRUE(Queued().empty()) << "another channel's answer";
    // Channel 2 is Police, and its answer lets the held region go.
    view->Post(WM_APP_CHANNEL_NOTICE, 2, 0);
    Pump();
    const std::vector<Region> queued{{11, 2, 10, 230961, 786}};
    EXPECT_EQ(Queued(), queued);
    // A repeated answer finds nothing waiting, so the region must not be queued twice.
    view->Post(WM_APP_CHANNEL_NOTICE, 2, 0);
    Pump();
    EXPECT_EQ(Queued(), queued) << "the same answer again";
}

// The number under which RolePage records a selection of the signalling method.
constexpr int kMethod = static_cast<int>(RChanChoice::SignalingMethod);

TEST_F(RChanGenTest, ChoosingRxResetsTheMethodToToneAndReachesEveryPageInOrder)
{
    Dbase dbase = FirePoliceEms();
    // The channel starts with method 1, so the reset to 0 below is a real change.
    dbase.m_ChnsAr[0].m_MainInterface.m_eSignalingMethod = 1;
    UseDbase(dbase);
    UseFakeResources();
    OpenWithPages();
    SelectRow(1);
    EXPECT_EQ(P("txrx").Choice(RChanChoice::Mode), 0) << "the channel's mode, selected on showing it";
    // The view asks the pages for their choices, so the page must hold the method that is to be
    // replaced.
    P("signal").choices[RChanChoice::SignalingMethod] = 1;
    // With -1 the handler must return before it touches a page, hence the empty list.
    P("txrx").choices[RChanChoice::Mode] = -1;
    calls.clear();
    view->OnTxRxModeChanged();
    EXPECT_TRUE(calls.empty()) << "no mode selected";

    P("txrx").choices[RChanChoice::Mode] = 1;
    view->OnTxRxModeChanged();
    // The order matters: the mode steps come first, then the method is reset, then the steps of
    // that new method follow. The locks come last because the signalling steps would otherwise
    // reopen what the mode closes.
    EXPECT_EQ(CallsOf("signal"), (std::vector<std::string>{"mode", "select " + std::to_string(kMethod) + "=0",
                                                           "signaling 0", "locks"}));
    // This page alone also gets its mode choices renewed, after the locks.
    EXPECT_EQ(CallsOf("txrx"), (std::vector<std::string>{"mode", "signaling 0", "locks", "choices"}));
    const ModeSteps& steps = P("config").mode;
    EXPECT_EQ(steps.mode, 1);
    EXPECT_TRUE(steps.audioPortLabel);
    // One check for three flags: if any of them were set, the whole condition would be true.
    EXPECT_FALSE(steps.plansEnabled || steps.repeaterEnabled || steps.signalingEnabled);
    EXPECT_TRUE(P("signal").signaling.tonePlan) << "the Tone plan the method now has, locked after";
    EXPECT_TRUE(CallsOf("config") == (std::vector<std::string>{"mode", "signaling 0", "locks"}));

    // A change the TX/RX page awaits re-applies the I/O choices and commits.
    view->MarkModified(true, "Fire");
    // The pending mark makes the next mode change end with a commit. It is used up by that, as the
    // second call shows.
    view->SetModeChangePending(true);
    calls.clear();
    view->OnTxRxModeChanged();
    const std::vector<std::string> config = CallsOf("config");
    // Only the last two calls are compared: the I/O choices must be applied again before the pages
    // store them.
    EXPECT_EQ(std::vector<std::string>(config.end() - 2, config.end()), (std::vector<std::string>{"io", "store"}));
    calls.clear();
    view->OnTxRxModeChanged();
    EXPECT_EQ(CallsOf("config"), (std::vector<std::string>{"mode", "signaling 0", "locks"})) << "done once";
}

TEST_F(RChanGenTest, TheTxRxAndRxModesAreOfferedByTheChannelsIndirectUse)
{
    Dbase dbase = FirePoliceEms();
    dbase.m_ChnsAr[0].m_MainInterface.m_byNumOfFrequencies = 3;
    DbChannel& ems = dbase.m_ChnsAr[5];
    ems.m_eMode = 2;
    // EMS transmits through channel 0, and Fire lists EMS at slot 5 as a user below. The link is
    // recorded on both sides, so a test has to set both.
    ems.m_byTxIndirectChn = 0;
    ems.m_byTxIndirectFreq = 2;
    dbase.m_ChnsAr[0].m_abyIndirectTxChn[0] = 5;
    UseDbase(dbase);
    UseFakeResources();
    OpenWithPages();

    SelectRow(1);
    // A channel that carries another must keep transmitting itself, so the two other modes are
    // withdrawn.
    EXPECT_EQ(P("txrx").modeChoices, (ModeChoices{true, false, false})) << "Fire carries EMS";
    EXPECT_EQ(P("txrx").choices[RChanChoice::Mode], 0);
    SelectRow(4);
    // EMS keeps its present mode 2 on offer although it already uses Fire.
    EXPECT_EQ(P("txrx").modeChoices, (ModeChoices{true, true, true}));
    EXPECT_EQ(P("txrx").choices[RChanChoice::Mode], 2);
    SelectRow(2);
    // Police uses no carrier yet and gets all three modes because Fire still has a frequency left.
    EXPECT_EQ(P("txrx").modeChoices, (ModeChoices{true, true, true})) << "Fire's free frequency 3 can carry it";
}

TEST_F(RChanGenTest, VexaSyncsTheCallerIdFormatWhoseFirstUseWritesTheUnitNumbers)
{
    Dbase dbase = FirePoliceEms();
    // A copy of Fire in slot 41, which is listed last, in row 5. The high slot gives a unit number
    // of two digits.
    DbChannel ambulance = dbase.m_ChnsAr[0];
    ambulance.m_strName = "Ambulance";
    dbase.m_ChnsAr.SetAt(41, ambulance);
    UseDbase(dbase);
    UseFakeResources();
    OpenWithPages();
    SelectRow(5);
    ASSERT_EQ(view->SelectedChannel(), 41);
    P("signal").choices[RChanChoice::SignalingMethod] = 1;
    // The page shows format 0 while the channel holds 5, so a synchronisation is visible as a
    // selection of 5.
    P("callerid").choices[RChanChoice::CallerIdFormat] = 0;
    view->CurrentChannel()->m_MainInterface.m_eCallerIdFormat = 5;
    calls.clear();
    view->OnSignalingMethodChanged();
    EXPECT_EQ(CallsOf("callerid"), (std::vector<std::string>{"signaling 1"})) << "DC leaves the format alone";

    P("signal").choices[RChanChoice::SignalingMethod] = 6;
    calls.clear();
    view->OnSignalingMethodChanged();
    // Method 6 resets the repeater and closes the additional relays, which the Configuration page
    // learns through its signalling steps.
    EXPECT_TRUE(P("config").signaling.repeaterReset);
    EXPECT_FALSE(P("config").signaling.addRelaysEnabled);
    EXPECT_EQ(CallsOf("txrx"), (std::vector<std::string>{"signaling 6", "choices", "caller id"}));
    // The format is selected between the two sets of steps, so the caller ID steps are worked out
    // from 5 and not from the 0 the page showed.
    EXPECT_EQ(CallsOf("callerid"),
              (std::vector<std::string>{"signaling 6",
                                        "select " + std::to_string(static_cast<int>(RChanChoice::CallerIdFormat)) +
                                            "=5",
                                        "caller id"}));
    const CallerIdSteps& steps = P("callerid").callerId;
    EXPECT_EQ(steps.innerTab, 0);
    // The delay must be both shown and enabled; either one alone fails the check.
    EXPECT_TRUE(steps.showStopDelay && steps.enableStopDelay);
    EXPECT_TRUE(steps.pelmoKnown);
    EXPECT_FALSE(steps.pelmoEnabled);
    // Slot 41 is unit 42, written with its decimal digits as hex digits: 0x042, where a plain
    // binary 42 would be 0x02A.
    EXPECT_EQ(view->CurrentChannel()->m_awQuorvexUnitId[20], 0x042);
    EXPECT_EQ(view->CurrentChannel()->m_awQuorvexGroupId[20], 1);
}

TEST_F(RChanGenTest, ARequestedAlternateDeletionTakesTheAltRowOnce)
{
    // The same request is run offline and live. Offline the row goes at once; live it goes when
    // the update is answered.
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live);
        UseDbase(FirePoliceEms());
        UseFakeResources();
        if (live)
            EnterLiveMode();
        OpenWithPages();
        SelectRow(1);
        // A page leaves this request in the shared markers. For a channel without an alternate it
        // is dropped and nothing changes in the list.
        view->Markers().deleteAltRequested = true;
        view->DeleteAlternateIfRequested();
        EXPECT_FALSE(view->Markers().deleteAltRequested) << "Fire has no alternate";
        EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/", "Police/Main", "Police/Alt", "EMS/"}));

        SelectRow(2);
        // The mode and method need real values, since the handler returns early when no mode is
        // selected.
        P("txrx").choices[RChanChoice::Mode] = 0;
        P("signal").choices[RChanChoice::SignalingMethod] = 0;
        view->Markers().deleteAltRequested = true;
        // The mode handler carries out the waiting request itself; DeleteAlternateIfRequested is
        // not called here.
        view->OnTxRxModeChanged();
        EXPECT_EQ(view->SelectedChannel(), 2);
        EXPECT_TRUE(view->IsMainInterfaceCurrent());
        EXPECT_EQ((*view->Channels())[2].m_eStandbyMode, 0);
        // Live, the request stays marked until the answer comes, because the Alt row must be
        // removed then.
        EXPECT_EQ(view->Markers().deleteAltRequested, live);
        if (!live) {
            EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/", "Police/", "EMS/"}));
        } else {
            EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/", "Police/Main", "Police/Alt", "EMS/"}))
                << "until the central processor took it";
            // The first region must be that of Police, channel 2, before the answer is posted.
            PressOk();
            ASSERT_FALSE(Queued().empty());
            EXPECT_EQ(Queued().front(), (Region{11, 2, 12, 230961, 786}));
            // A successful result is what finally removes the row.
            view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
            Pump();
            EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/", "Police/", "EMS/"}));
        }
        // Each pass starts with a new view, so this one is closed first, and deleted outright if
        // cancelling left it open.
        view->OnCancel();
        Pump();
        if (!Gone(child))
            delete child.data();
        // The pages went with their view, so the stored pointers must not be used in the next
        // pass.
        pages.clear();
    }
}

TEST_F(RChanGenTest, CommitChecksThePelmoCallTypesAndAsksOnlyThePagesTheMethodKeeps)
{
    UseDbase(FirePoliceEms());
    UseFakeResources();
    OpenWithPages();
    SelectRow(3);
    ASSERT_FALSE(view->IsMainInterfaceCurrent());
    // The stored main interface says 5 while the Signaling page answers 6. The commit must follow
    // the page, which is why the two differ.
    view->CurrentChannel()->m_MainInterface.m_eSignalingMethod = 5;
    view->MarkModified(true, "Police");
    P("signal").choices[RChanChoice::SignalingMethod] = 6;
    // No call type is ticked, the state that a commit with method 5 corrects.
    P("pelmo").choices[RChanChoice::PelmoCallTypes] = 0;
    calls.clear();
    view->CommitPages();
    // With method 6 the Pelmo and Receiver pages are not asked to store, and the call types are
    // not touched.
    EXPECT_EQ(calls, (std::vector<std::string>{"config store", "signal store", "txrx store", "callerid store"}));

    P("signal").choices[RChanChoice::SignalingMethod] = 5;
    calls.clear();
    // The signal is sent by hand to stand for a click on another tab. That also stores the pages,
    // but must leave the user's call types as they are.
    emit view->Tabs().TabBar()->tabBarClicked(1);
    Pump();
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "pelmo check all") == calls.end()) << "not on a tab click";
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "pelmo store") != calls.end());
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), "receiver store") != calls.end());
    calls.clear();
    view->CommitPages();
    ASSERT_FALSE(calls.empty());
    // The call types are ticked before the first page stores, so that the corrected value is the
    // one committed.
    EXPECT_EQ(calls.front(), "pelmo check all");
    EXPECT_EQ(P("pelmo").Choice(RChanChoice::PelmoCallTypes), 3);
}

TEST_F(RChanGenTest, TheRelayDialogReadsAndWritesTheWorkingChannelsRelays)
{
    UseDbase(FirePoliceEms());
    UseFakeResources();
    OpenView();
    SelectRow(4);
    // The caller gets an object of its own; changing it has no effect until it is handed back with
    // SetChannelRelays.
    std::unique_ptr<DbChnRelay> relays = view->GetChannelRelays();
    ASSERT_NE(relays, nullptr);
    relays->m_byHostCslId = 4;
    view->SetChannelRelays(*relays);
    EXPECT_EQ(view->CurrentChannel()->m_Relays.m_byHostCslId, 4);
    EXPECT_EQ(view->GetChannelRelays()->m_byHostCslId, 4);
    // The change sits in the current channel alone, so cancelling the view can still drop it.
    EXPECT_NE((*view->Channels())[5].m_Relays.m_byHostCslId, 4) << "the table takes it on commit";
}

TEST_F(RChanGenTest, AddMainSelectsTheDefaultNameAndTabEntersTheCurrentPage)
{
    UseDbase(ThreeChannels());
    UseFakeResources();
    OpenWithPages();
    // The window is made active first because the checks below depend on keyboard focus.
    area.activateWindow();
    Pump();
    EXPECT_EQ(view->window()->focusWidget(), &P("config").first) << "the name edit on opening";

    // Leaves the first tab on purpose, so the return to tab 0 by Add Main can be seen.
    view->Tabs().SelectTab(2);
    calls.clear();
    Press(view->AddMainButton());
    EXPECT_EQ(view->Tabs().GetCurSel(), 0);
    EXPECT_EQ(view->window()->focusWidget(), &P("config").first);
    // The whole default name is selected, so the first key typed replaces it.
    EXPECT_EQ(P("config").first.selectedText(), QStringLiteral("RChn3"));
    // The reload must be the last call to these pages, so they end up showing the new channel.
    EXPECT_EQ(CallsOf("signal").back(), "reload");
    EXPECT_EQ(CallsOf("callerid").back(), "reload");

    view->Tabs().SelectTab(2);
    view->Tabs().TabBar()->setFocus();
    QTest::keyClick(view->Tabs().TabBar(), Qt::Key_Tab);
    // Tab enters at the control the page names, not at its first edit.
    EXPECT_EQ(view->window()->focusWidget(), &P("txrx").second) << "the page's entry control";

    // Shift+Tab from the control after the tab control: the page's control before its entry
    // control (the disabled one skipped), the page's last when the entry control is its first.
    QWidget* after = nullptr;
    // Follows the circular focus chain to the first control of the view outside the tab control
    // that Tab can reach. The walk ends at the tab control itself if there is none, and the check
    // below then fails.
    for (QWidget* w = view->Tabs().nextInFocusChain(); w && w != &view->Tabs(); w = w->nextInFocusChain())
        if (!view->Tabs().isAncestorOf(w) && view->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) &&
            w->isEnabled() && w->isVisible()) {
            after = w;
            break;
        }
    ASSERT_NE(after, nullptr);
    after->setFocus();
    // Going backwards lands on the edit before the entry control, neither on the entry control nor
    // on the disabled last edit.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(view->window()->focusWidget(), &P("txrx").first);
}

TEST_F(RChanGenTest, ThePreparationRequestCrossesTheLinkWithItsPayload)
{
    // The peer is declared before the link that uses it, so it is destroyed after the link.
    ZurPeer peer;
    ZurLink link(peer, frame.Window());
    ASSERT_TRUE(link.Connect());
    // The peer answers request 56 with frame 61 and echoes the second and third bytes of the
    // request. A request that is too short makes at() throw.
    peer.Answer(56, [](const ZurPeer::Frame& request) {
        return std::vector<ZurPeer::Frame>{{61, {0, request.payload.at(1), request.payload.at(2)}}};
    });
    UseDbase(FirePoliceEms());
    UseFakeResources();
    EnterLiveMode();
    OpenView(true);
    frame.OpenView("FViewRChanGen");
    SelectRow(2);
    probe->raiseInterface = true;
    view->MarkModified(true, "Police");

    PressOk();
    // Events are pumped while waiting, since the view sends the request from its own event
    // handling.
    const std::optional<ZurPeer::Frame> request = peer.WaitFor(56, [] { Pump(); });
    ASSERT_TRUE(request);
    // The second byte is the channel, 2 for Police, and the peer sends it back unchanged.
    EXPECT_EQ(request->payload, (ZurPeer::Bytes{0, 2, 0}));
    const std::string answer = "first FViewRChanGen 0x8027 2 0";
    // The answer arrives asynchronously, so the calls recorded by the frame are searched
    // repeatedly until the notice for channel 2 appears among them.
    ASSERT_TRUE(link.PumpUntil([&] {
        const auto& made = frame.Calls();
        return std::find(made.begin(), made.end(), answer) != made.end();
    }));
}

TEST_F(RChanGenTest, OkWritesTheCleanedMultiSelectGroups)
{
    Dbase dbase = FirePoliceEms();
    DbRadMSel& group = dbase.m_RadMSelAr[3];
    group.m_bIsDefined = true;
    // 255 marks an unused place in the group, so it holds just Fire (0) and EMS (5).
    group.m_abyChannels.fill(255);
    group.m_abyChannels[0] = 0;
    group.m_abyChannels[1] = 5;
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    SelectRow(4);
    Press(view->DeleteButton());
    PressOk();
    // Read from the document after OK, which shows that the cleaned groups were written and not
    // just changed in the view.
    const std::unique_ptr<DbEArray<DbRadMSel>> groups = doc.GetRadMSel(1);
    const DbRadMSel& stored = (*groups)[3];
    // The group stays defined with Fire as its one remaining member.
    EXPECT_TRUE(stored.m_bIsDefined);
    EXPECT_EQ(stored.m_abyChannels[0], 0);
    EXPECT_EQ(stored.m_abyChannels[1], 255) << "EMS left the group";
}

TEST_F(RChanGenTest, RandomChannelRecordsAndAnswersRunCleanly)
{
    // A single generator drives the records, the choices and the buttons, so a given seed replays
    // the same run.
    std::mt19937_64 random(test_util::FuzzSeed(0x7c4a9e1));
    std::uniform_int_distribution<int> byte(0, 255);
    // Odd rounds are live, and rounds 2, 3, 6 and 7 have the six pages, so each of the four
    // combinations runs twice.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Dbase dbase = ChannelsAndTimeslots({}, {});
        for (std::uint32_t slot = 0; slot < DbChannel::MAX_NUM_CHANNELS; ++slot) {
            // About a third of the slots stay empty, so Add Main has gaps to fill.
            if (byte(random) % 3 == 0)
                continue;
            DbChannel channel;
            channel.m_bIsDefined = true;
            channel.m_strName = "C" + std::to_string(slot);
            channel.m_eMode = byte(random) % 4;
            channel.m_byAccess = static_cast<std::uint8_t>(byte(random) % 3);
            // The links to a carrier are random and usually not matched by the other side, unlike
            // in the test of the offered modes.
            channel.m_byTxIndirectChn = static_cast<std::uint8_t>(byte(random) % 2 ? 200 : byte(random));
            channel.m_byTxIndirectFreq = static_cast<std::uint8_t>(byte(random) % 2 ? 9 : byte(random) % 5);
            for (std::uint8_t& user : channel.m_abyIndirectTxChn)
                user = static_cast<std::uint8_t>(byte(random));
            // Half of the channels get 7, the rest 0 to 3, so pairs, single channels and unknown
            // values are mixed.
            channel.m_eStandbyMode = byte(random) % 2 ? 7 : byte(random) % 4;
            for (DbChnInterface* face : {&channel.m_MainInterface, &channel.m_AltInterface}) {
                face->m_byConsole = static_cast<std::uint8_t>(byte(random));
                face->m_byPosition = static_cast<std::uint8_t>(byte(random));
                face->m_byCircuit = static_cast<std::uint8_t>(byte(random));
                face->m_eSignalingMethod = byte(random) % 9;
                face->m_eCallerIdFormat = byte(random) % 9;
                face->m_byNumOfFrequencies = static_cast<std::uint8_t>(byte(random));
                face->m_EncryptRelay.m_eKind = byte(random) % 3;
                face->m_EncryptRelay.m_byPosition = static_cast<std::uint8_t>(byte(random));
                face->m_EncryptRelay.m_byPort = static_cast<std::uint8_t>(byte(random));
            }
            channel.m_bAuxIO1Used = static_cast<std::uint8_t>(byte(random) % 2);
            // Reaches from 0 to 9435, in steps of 37.
            channel.m_wAuxIO1Index = static_cast<std::uint16_t>(byte(random) * 37);
            dbase.m_ChnsAr.SetAt(slot, channel);
        }
        // Groups get random members, including slots without a channel, for the cleaning on
        // deletion to work through.
        for (std::uint32_t g = 0; g < DbRadMSel::kNumGroups; ++g)
            for (std::uint8_t& entry : dbase.m_RadMSelAr[g].m_abyChannels)
                entry = static_cast<std::uint8_t>(byte(random));
        UseDbase(dbase);
        UseFakeResources(byte(random) % 2 == 0);
        if (round % 2)
            EnterLiveMode();
        if (round % 4 < 2)
            OpenView();
        else
            OpenWithPages();
        for (int step = 0; step < 6; ++step) {
            const int rows = Grid().Rows() - Grid().FixedRows();
            // An empty list is possible, and the remainder by zero rows must not be taken.
            // Otherwise the result is a row from 1 to the last one.
            if (rows > 0)
                SelectRow(1 + byte(random) % rows);
            if (!pages.empty()) {
                // Any choice the pages may show, and a page asking for the alternate to go.
                for (auto& [name, page] : pages)
                    for (RChanChoice which : {RChanChoice::Mode, RChanChoice::ModeChanged, RChanChoice::SignalingMethod,
                                              RChanChoice::RepeaterType, RChanChoice::CallerIdFormat,
                                              RChanChoice::PelmoCallTypes})
                        page->choices[which] = byte(random) % 10 - 1;
                // The request to drop the alternate is set before the handlers run, since the mode
                // handler acts on it as well.
                view->Markers().deleteAltRequested = byte(random) % 4 == 0;
                view->SetModeChangePending(byte(random) % 2 == 0);
                view->OnTxRxModeChanged();
                view->OnSignalingMethodChanged();
                view->OnCallerIdFormatChanged();
                view->RefreshModeChoices();
                view->DeleteAlternateIfRequested();
            }
            for (QPushButton* button : {&view->AddMainButton(), &view->AddAlternateButton(), &view->DeleteButton()})
                if (byte(random) % 3 == 0 && button->isEnabled())
                    Press(*button);
            // An answer for a random channel that nobody asked for; the second value runs from
            // -128 to 127.
            view->Post(WM_APP_CHANNEL_NOTICE, static_cast<std::uintptr_t>(byte(random)), byte(random) - 128);
            Pump();
        }
        view->OnCancel();
        Pump();
        // If cancelling left the window open, it is deleted directly, so no view is carried into
        // the next round.
        if (!Gone(child))
            delete child.data();
        // Stops the test here, because a window still alive would belong to a database the next
        // round replaces.
        ASSERT_TRUE(Gone(child));
        // Besides dropping pointers to deleted pages, the empty map tells the next round that its
        // plain view has no pages to set.
        pages.clear();
    }
}

TEST_F(RChanGenTest, Picture)
{
    UseDbase(FirePoliceEms());
    UseFakeResources();
    OpenWithPages();
    // The Alt row of Police is selected, so the picture shows a pair with its alternate current.
    SelectRow(3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/", "Police/Main", "Police/Alt", "EMS/"}));
    QStringList titles;
    for (int tab = 0; tab < view->Tabs().TabBar()->count(); ++tab)
        titles << view->Tabs().TabBar()->tabText(tab);
    // Checks the title numbers given in OpenWithPages against the texts they produce, in tab
    // order.
    EXPECT_EQ(titles,
              (QStringList{"Configuration", "Signaling", "TX/RX", "Caller ID", "Conventional Pelmo", "Receiver"}));
    EXPECT_FALSE(SaveScreenshot(*child, "fview_rchan_gen").empty());
}

}  // namespace

}  // namespace fview_rchan_gen_test
