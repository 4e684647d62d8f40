// The summary list as the program has it: read from the configuration through the program's
// services, refreshed by the central processor's channel status through the main frame and by the
// channels configuration's Summary List page, and its clicks reaching the electronics.
#include "summary_list_fixture.h"
#include "program_views_fixture.h"

#include "console/channel/channel_control_provider.h"
#include "console/channel/channel_features_dlg.h"
#include "console/channel/channel_summary_members.h"
#include "console/document/console_doc.h"
#include "console/link/csl_strand.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/testing/peer_endpoint.h"
#include "console/views/console_object_views.h"
#include "console/views/summary_list_ctrl.h"
#include "console/views/summary_list_object_view.h"
#include "console/views/summary_list_rows.h"
#include "support/stdiofileex.h"
#include "testing/eventually.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace summary_list_in_program_test {

namespace {

using namespace summary_list_test;
using Frames = std::vector<std::vector<std::uint8_t>>;
using Slots = std::array<int, 4>;

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The program's frame, services and views (the frame's link to the simulator's pipe when asked),
// channels 17 and 3 controllable.
template <bool kSimulator> class ProgramSummaryListTest : public ProgramViewsTest<kSimulator> {
protected:
    using Base = ProgramViewsTest<kSimulator>;
    using Base::document;
    using Base::frame;
    using Base::LinesFile;

    ProgramSummaryListTest()
    {
        Controllable(17, "Fire North");
        Controllable(3, "Ambulance");
    }
    ~ProgramSummaryListTest() override
    {
        frame.SetLogoutMark(false);
    }

    // The configuration with the summary list of channels 17 and 3 and its view on page "North";
    // null when the view did not come.
    SummaryListObjectView* ConfiguredList()
    {
        auto file = LinesFile({"[SUMMARY_LIST_CHANNELS_0 - 3150]", "17 3", "", "[BEGIN_PAGE_1 - 1]", "PANEID 59466",
                               "North", "ZOOM 100", "[DB_SUMMARY_LIST_0 - 1025]", "0 20 40 220 160 90 60 120",
                               "[END PAGE]"});
        document.ReadConfiguration(*file);
        ResourcePageService* north = document.FindPage(59466);
        if (!north || north->PageObjects().size() != 1)
            return nullptr;
        return dynamic_cast<SummaryListObjectView*>(north->PageObjects()[0]);
    }
    static void Click(SummaryListObjectView& view, int row, int column)
    {
        SummaryListCustomListCtrl& list = *view.ListCtrl();
        const QRect columnRect = list.ColumnRects()[static_cast<std::size_t>(column)];
        const QRect rowRect = list.visualRect(list.model()->index(row, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(columnRect.center().x(), rowRect.center().y()));
        Pump();
    }
};

using SummaryListInProgramTest = ProgramSummaryListTest<false>;
using SummaryListOnTheSimulatorPipeTest = ProgramSummaryListTest<true>;

TEST_F(SummaryListInProgramTest, TheConfiguredListShowsItsChannelsAndFollowsTheirStatus)
{
    SummaryListObjectView* view = ConfiguredList();
    ASSERT_NE(view, nullptr);
    SummaryListCustomListCtrl& list = *view->ListCtrl();
    EXPECT_EQ(Summary().GetViewCount(), 1);
    EXPECT_EQ(view->geometry(), QRect(80, 160, 200, 120));
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.Text(0, 0), "Ambulance");
    EXPECT_EQ(list.Text(1, 0), "Fire North");
    EXPECT_EQ(list.StatusSlots(1), (Slots{304, 304, 304, 304}));

    // The channel status of channel 17: a call, selected, transmitting, in patch 3, a new emergency.
    Msg(25, std::vector<std::uint8_t>{2, 17, 1, 1, 0, 1, 1, 3, 2}).Dispatch();
    EXPECT_EQ(list.StatusSlots(1), (Slots{1, 289, 268, 304}));
    EXPECT_EQ(list.Text(1, summary_list::kEmergencyColumn), "2");
    EXPECT_EQ(list.Text(1, summary_list::kSelectedColumn), "1");
    EXPECT_EQ(list.CellPaintOf(1, 0).background, RGB(255, 0, 0));

    // A click on the channel's name selects it at the electronics.
    ShowFrame();
    RecordingMsgLink sent;  // in place of the frame's link to the electronics
    Click(*view, 0, 0);
    EXPECT_EQ(sent.Take(), (Frames{{0x2A, 0x02, 0x02, 0x03}}));

    // The Summary List page's OK sends the list's kind 3: the rows follow the members.
    Controllable(5, "Brigade");
    ApplySummaryListMembers({17, 5});
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.Text(0, 0), "Brigade");
    EXPECT_EQ(list.Text(1, 0), "Fire North");

    // The resources dialog's view of the list is bound and counted.
    ResourcePage other(nullptr, pSizeInfo_G, "South");
    std::unique_ptr<PageObjectView> placed = views.CreateRecordView(KIND_SUMMARY_LIST, 0, other);
    ASSERT_NE(dynamic_cast<SummaryListObjectView*>(placed.get()), nullptr);
    EXPECT_EQ(Summary().GetViewCount(), 2);
    placed.reset();
    EXPECT_EQ(Summary().GetViewCount(), 1);
}

TEST_F(SummaryListInProgramTest, TheClosedPopupsComeBackUnlessALogoutRuns)
{
    SummaryListObjectView* view = ConfiguredList();
    ASSERT_NE(view, nullptr);
    ShowFrame();
    Click(*view, 1, 2);
    QPointer<ChannelFeaturesDlg> features = view->FeaturesDialog();
    ASSERT_NE(features, nullptr);
    EXPECT_EQ(features->GetChannelIndex(), 17);

    // The electronics close the channel's popups (kind 59): the window comes back.
    shell.UpdatePageObjects(17, KIND_CHANNEL, 59, -1);
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return features.isNull() && view->FeaturesDialog() != nullptr;
    }));

    features = view->FeaturesDialog();
    frame.SetLogoutMark(true);
    shell.UpdatePageObjects(17, KIND_CHANNEL, 59, -1);
    EXPECT_FALSE(view->ReopenPending());
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return features.isNull();
    }));
    EXPECT_EQ(view->FeaturesDialog(), nullptr) << "no popup comes back while the session ends";
    EXPECT_EQ(view->ListCtrl()->Text(1, summary_list::kPopupColumn), "0");
}

// The electronics on the simulator's pipe: their channel status changes the row's pictures, and
// a click on the row reaches them.
TEST_F(SummaryListOnTheSimulatorPipeTest, AChannelStatusFromTheElectronicsReachesTheRowAndItsClickReachesThem)
{
    SummaryListObjectView* view = ConfiguredList();
    ASSERT_NE(view, nullptr);
    PeerEndpoint peer;
    ASSERT_TRUE(ConnectedTo(peer));

    // Channel 17 receives a call and is patched (patch 1).
    ASSERT_TRUE(peer.Send(25, {2, 17, 1, 0, 0, 0, 1, 1, 0}));
    EXPECT_TRUE(test_util::Eventually([&] {
        Pump();
        return view->ListCtrl()->StatusSlots(1) == Slots{1, 304, 268, 304};
    }));

    Click(*view, 1, 0);
    std::vector<std::uint8_t> frameSent;
    do {
        frameSent = peer.Next(Pump);
    } while (!frameSent.empty() && frameSent[0] != 42);
    EXPECT_EQ(frameSent, (std::vector<std::uint8_t>{0x2A, 0x02, 0x02, 0x11}));
    peer.Disconnect();
}

}  // namespace

}  // namespace summary_list_in_program_test
