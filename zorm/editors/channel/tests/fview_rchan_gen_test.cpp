// The radio channel general editor on a document under the recording main frame: adding main
// channels (slot, default name, mode, timeslot), deleting channels and their alternates, the
// regions a Send Update queues, the preparation request of a main/alternate pair and its answer,
// databases of random channel records, and its picture.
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
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/zur_enable_handlers.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace {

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
    dbase.m_ChnsAr.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    for (const Channel& c : channels) {
        DbChannel channel;
        channel.m_bIsDefined = true;
        channel.m_strName = c.name;
        channel.m_eStandbyMode = c.interfaceMode;
        channel.m_MainInterface.m_byNumOfFrequencies = 1;
        channel.m_AltInterface.m_byNumOfFrequencies = 1;
        dbase.m_ChnsAr.SetAt(static_cast<std::uint32_t>(c.slot), channel);
    }
    dbase.m_NetAudioTsAr.SetNumOfObjs(0);
    dbase.m_NetAudioTsAr.SetNumOfObjs(Dbase::kTimeslots);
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
    void SelectInterface(bool main) override { mainInterface = main; }
    void Load(const DbChannel& /*channel*/, int channelIndex) override { loaded.push_back(channelIndex); }
    bool Store(DbChannel& /*channel*/) override { return false; }
    bool Compare(const DbChannel& /*working*/, const DbChannel& /*stored*/) override
    {
        if (!raiseInterface)
            return false;
        m_view.Markers().interfaceChanged = true;
        return true;
    }
    bool IsValid() const override { return true; }
    void Enable(bool enable, bool /*clear*/) override { enabled = enable; }

    bool raiseInterface = false;
    bool mainInterface = true;
    bool enabled = false;
    std::vector<int> loaded;

private:
    FViewRChanGen& m_view;
    QWidget m_widget;
};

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
        if (freeCircuit)
            model.AddFakeVik(0, 1, {3, 1, 255, 255});
        doc.SetResourceInfo(model);
    }
    FViewRChanGen& OpenView(bool withProbe = false)
    {
        view = new FViewRChanGen;
        if (withProbe) {
            auto page = std::make_unique<ProbePage>(*view);
            probe = page.get();
            view->AddPage(std::move(page), 253);
        }
        child = Open(view);
        return *view;
    }
    ExCMSFlexGrid& Grid() const { return view->ChannelList(); }
    void SelectRow(int row)
    {
        Grid().SelectRow(row);
        view->ShowSelectedChannel();
        Pump();
    }
    void Press(QPushButton& button)
    {
        Pump();
        ASSERT_TRUE(button.isEnabled()) << button.text().toStdString();
        QTest::mouseClick(&button, Qt::LeftButton);
        Pump();
    }
    void PressOk() { Press(*FindControl<QPushButton>(*view, IDOK)); }
    // The rows as "name/label".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int row = Grid().FixedRows(); row < Grid().Rows(); ++row)
            rows.push_back(Grid().TextMatrix(row, 0).toStdString() + "/" + Grid().TextMatrix(row, 1).toStdString());
        return rows;
    }

    QPointer<FViewRChanGen> view;
    QPointer<CChildFrame> child;
    ProbePage* probe = nullptr;
};

Dbase ThreeChannels()
{
    return ChannelsAndTimeslots({{0, "RChn1"}, {2, "RChn2"}, {3, "Fire"}}, {0, 2, 3, 0});
}

TEST_F(RChanGenTest, LiveAddMainTakesTheFirstFreeSlotAndQueuesItsTimeslotThenTheChannel)
{
    Dbase dbase = ThreeChannels();
    dbase.m_NetAudioTsAr[3].m_nOwnerKind = DbNetAudioTs::OWNER_CONSOLE;
    UseDbase(dbase);
    UseFakeResources();
    EnterLiveMode();
    OpenView();

    Press(view->AddMainButton());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"RChn1/", "RChn2/", "Fire/", "RChn3/"}));
    EXPECT_EQ(view->SelectedChannel(), 1);
    const DbChannel& added = (*view->Channels())[1];
    EXPECT_EQ(added.m_strName.GetCString(), std::string("RChn3           "));
    EXPECT_EQ(added.m_eMode, 0);
    EXPECT_EQ(added.m_byAccess, 0);
    PressOk();

    EXPECT_EQ(Queued(), (std::vector<Region>{{30, 4, 2, 449168, 3}, {11, 1, 0, 230175, 786}}));
    EXPECT_TRUE(Logged("Adding the entity [RChn3]"));
    EXPECT_TRUE((*doc.GetChannels(1))[1].m_bIsDefined);
    EXPECT_EQ(doc.FindNetAudioTs(*doc.GetNetAudioTs(1), 1, DbNetAudioTs::OWNER_CHANNEL), 4);
}

TEST_F(RChanGenTest, LiveAddMainWithTheTimeslotTableFullQueuesTheChannelAlone)
{
    Dbase dbase = ThreeChannels();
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
    EXPECT_EQ(Queued(), (std::vector<Region>{{11, 1, 0, 230175, 786}}));
}

TEST_F(RChanGenTest, WithoutAFreeRadioCircuitOrAudioPortAddMainIsDisabled)
{
    UseDbase(ThreeChannels());
    UseFakeResources(false);
    OpenView();
    EXPECT_FALSE(view->AddMainButton().isEnabled());
    EXPECT_FALSE(view->AddAlternateButton().isEnabled());
}

Dbase FirePoliceEms()
{
    Dbase dbase = ChannelsAndTimeslots({{0, "Fire"}, {2, "Police", 2}, {5, "EMS"}}, {0, 2, 9, 5});
    DbChannel& ems = dbase.m_ChnsAr[5];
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
    SelectRow(4);

    Press(view->DeleteButton());
    PressOk();
    EXPECT_EQ(Queued(), (std::vector<Region>{{11, 5, 2, 233319, 786}, {30, 3, 1, 449165, 3}, {9, 12, 516, 14497, 55}}));
    EXPECT_TRUE(Logged("Deleting the entity [EMS]"));
    EXPECT_FALSE((*doc.GetChannels(1))[5].m_bIsDefined);
}

TEST_F(RChanGenTest, DeletingTheAlternateKeepsTheChannelWithItsMainInterfaceOnly)
{
    UseDbase(FirePoliceEms());
    UseFakeResources();
    OpenView(true);
    SelectRow(2);
    EXPECT_FALSE(view->DeleteButton().isEnabled()) << "the main row of a pair";
    SelectRow(3);
    EXPECT_FALSE(probe->mainInterface);

    Press(view->DeleteButton());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/", "Police/", "EMS/"}));
    EXPECT_TRUE(view->IsMainInterfaceCurrent());
    const DbChannel& police = (*view->Channels())[2];
    EXPECT_TRUE(police.m_bIsDefined);
    EXPECT_EQ(police.m_eStandbyMode, 0);
    EXPECT_TRUE(view->DeleteButton().isEnabled());
}

TEST_F(RChanGenTest, AddAlternateGivesTheChannelASecondRowAndItsInterface)
{
    Dbase dbase = FirePoliceEms();
    dbase.m_ChnsAr[0].m_eMode = 1;
    dbase.m_ChnsAr[0].m_MainInterface.m_eSignalingMethod = 6;
    dbase.m_ChnsAr[0].m_MainInterface.m_byNumOfFrequencies = 3;
    UseDbase(dbase);
    UseFakeResources();
    OpenView();
    SelectRow(1);

    Press(view->AddAlternateButton());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/Main", "Fire/Alt", "Police/Main", "Police/Alt", "EMS/"}));
    EXPECT_EQ(Grid().Row(), 2);
    const DbChannel& fire = (*view->Channels())[0];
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
    view->MarkModified(true, "Police");

    PressOk();
    EXPECT_TRUE(Queued().empty()) << "the preparation request goes first";
    view->Post(WM_APP_CHANNEL_NOTICE, 3, 0);
    Pump();
    EXPECT_TRUE(Queued().empty()) << "another channel's answer";
    view->Post(WM_APP_CHANNEL_NOTICE, 2, 0);
    Pump();
    const std::vector<Region> queued{{11, 2, 10, 230961, 786}};
    EXPECT_EQ(Queued(), queued);
    view->Post(WM_APP_CHANNEL_NOTICE, 2, 0);
    Pump();
    EXPECT_EQ(Queued(), queued) << "the same answer again";
}

TEST_F(RChanGenTest, RandomChannelRecordsAndAnswersRunCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x7c4a9e1));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        Dbase dbase = ChannelsAndTimeslots({}, {});
        for (std::uint32_t slot = 0; slot < DbChannel::MAX_NUM_CHANNELS; ++slot) {
            if (byte(random) % 3 == 0)
                continue;
            DbChannel channel;
            channel.m_bIsDefined = true;
            channel.m_strName = "C" + std::to_string(slot);
            channel.m_eMode = byte(random) % 4;
            channel.m_byAccess = static_cast<std::uint8_t>(byte(random) % 3);
            channel.m_byTxIndirectChn = static_cast<std::uint8_t>(byte(random) % 2 ? 200 : byte(random));
            channel.m_byTxIndirectFreq = static_cast<std::uint8_t>(byte(random) % 2 ? 9 : byte(random) % 5);
            for (std::uint8_t& user : channel.m_abyIndirectTxChn)
                user = static_cast<std::uint8_t>(byte(random));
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
            channel.m_wAuxIO1Index = static_cast<std::uint16_t>(byte(random) * 37);
            dbase.m_ChnsAr.SetAt(slot, channel);
        }
        for (std::uint32_t g = 0; g < DbRadMSel::kNumGroups; ++g)
            for (std::uint8_t& entry : dbase.m_RadMSelAr[g].m_abyChannels)
                entry = static_cast<std::uint8_t>(byte(random));
        UseDbase(dbase);
        UseFakeResources(byte(random) % 2 == 0);
        if (round % 2)
            EnterLiveMode();
        OpenView();
        for (int step = 0; step < 6; ++step) {
            const int rows = Grid().Rows() - Grid().FixedRows();
            if (rows > 0)
                SelectRow(1 + byte(random) % rows);
            for (QPushButton* button : {&view->AddMainButton(), &view->AddAlternateButton(), &view->DeleteButton()})
                if (byte(random) % 3 == 0 && button->isEnabled())
                    Press(*button);
            view->Post(WM_APP_CHANNEL_NOTICE, static_cast<std::uintptr_t>(byte(random)), byte(random) - 128);
            Pump();
        }
        view->OnCancel();
        Pump();
        if (!Gone(child))
            delete child.data();
        ASSERT_TRUE(Gone(child));
    }
}

TEST_F(RChanGenTest, Picture)
{
    UseDbase(FirePoliceEms());
    UseFakeResources();
    OpenView();
    SelectRow(3);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fire/", "Police/Main", "Police/Alt", "EMS/"}));
    EXPECT_FALSE(SaveScreenshot(*child, "fview_rchan_gen").empty());
}

}  // namespace
