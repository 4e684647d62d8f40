// The general I/O, page button and speed-dial button views as the program has them: a general I/O
// view read from a configured page, set by the electronics' messages over the simulator's pipe and
// pressing its output there; page and speed-dial buttons placed by the resources dialog and
// refreshed through the main frame.
#include "program_views_fixture.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/code/resources_model.h"
#include "console/link/csl_strand.h"
#include "console/link/msg.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/shell/metafile_button.h"
#include "console/shell/resources_views.h"
#include "console/testing/peer_endpoint.h"
#include "console/testing/recording_services.h"
#include "console/views/general_io_object_view.h"
#include "console/views/page_button_object_view.h"
#include "console/views/speed_dial_button_view.h"
#include "support/stdiofileex.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"

#include <QTest>

namespace io_and_paging_views_in_program_test {

namespace {

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The program's frame, services and views, with fakes of the page list and speed-dial dialogs;
// the frame's link goes to the simulator's pipe when asked.
template <bool kSimulator> class ProgramIOAndPagingViewsTest : public ProgramViewsTest<kSimulator> {
protected:
    using Base = ProgramViewsTest<kSimulator>;
    using Base::document;
    using Base::LinesFile;

    ProgramIOAndPagingViewsTest()
    {
        ConsoleServices::SetPaging(&paging);
        paging.pageListAnswer = &pageList;
        paging.speedDialAnswer = &speedDial;
        gen_cbutton::SetPressClock(&clock);
    }
    ~ProgramIOAndPagingViewsTest() override { gen_cbutton::SetPressClock(nullptr); }

    // The views of page "North" read from the configuration's lines; null when the page did not
    // come.
    ResourcePageService* ReadNorth(const std::vector<std::string>& views)
    {
        std::vector<std::string> lines{"[BEGIN_PAGE_1 - 1]", "PANEID 59466", "North", "ZOOM 100"};
        lines.insert(lines.end(), views.begin(), views.end());
        lines.push_back("[END PAGE]");
        auto file = LinesFile(lines);
        document.ReadConfiguration(*file);
        return document.FindPage(59466);
    }

    CallLog log;
    RecordingPaging paging{log};
    RecordingPageListDialog pageList{log};
    RecordingSpeedDialDialog speedDial{log};
    test_util::ManualClock clock;
};

using IOAndPagingViewsInProgramTest = ProgramIOAndPagingViewsTest<false>;
using GeneralIOOnTheSimulatorPipeTest = ProgramIOAndPagingViewsTest<true>;

TEST_F(GeneralIOOnTheSimulatorPipeTest, TheElectronicsSetAConfiguredPointAndItsOutputButtonReachesThem)
{
    ResourcePageService* north = ReadNorth({"[DB_GENERAL_IO_0 - 900]", "40 10 10"});
    ASSERT_NE(north, nullptr);
    ASSERT_EQ(north->PageObjects().size(), 1u);
    auto* view = dynamic_cast<GeneralIOObjectView*>(north->PageObjects()[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->OutputButton()->Metafile(), StoredPicture(508)) << "failed until configured";
    PeerEndpoint peer;
    ASSERT_TRUE(ConnectedTo(peer));

    // The configuration of point 40: an auxiliary output, id 0x0123, named "Gate", output off and
    // working; then its status: the output on.
    ASSERT_TRUE(peer.Send(49, {0, 0x01, 0x23, 0, 40, 0, 'G', 'a', 't', 'e', ' ', ' ', ' ', ' ', 2, 0, 0, 0}));
    EXPECT_TRUE(test_util::Eventually([&] {
        Pump();
        return view->OutputButton()->Metafile() == StoredPicture(493);
    }));
    EXPECT_EQ(view->Labels()[0], "Gate");
    ASSERT_TRUE(peer.Send(48, {0, 40, 2, 1, 0}));
    EXPECT_TRUE(test_util::Eventually([&] {
        Pump();
        return view->OutputButton()->Metafile() == StoredPicture(494);
    }));

    const auto nextOutputFrame = [&] {
        std::vector<std::uint8_t> sent;
        do {
            sent = peer.Next(Pump);
        } while (!sent.empty() && sent[0] != 40);
        return sent;
    };
    QTest::mousePress(view->OutputButton(), Qt::LeftButton, {}, view->OutputButton()->rect().center());
    EXPECT_EQ(nextOutputFrame(), (std::vector<std::uint8_t>{0x28, 0x03, 0x01, 0x23, 0x00}));
    QTest::mouseRelease(view->OutputButton(), Qt::LeftButton, {}, view->OutputButton()->rect().center());
    EXPECT_EQ(nextOutputFrame(), (std::vector<std::uint8_t>{0x28, 0x03, 0x01, 0x23, 0x01}));
    peer.Disconnect();
}

TEST_F(IOAndPagingViewsInProgramTest, ALiveUpdateOfAPointsTypeLaysItsViewOutAgain)
{
    ResourcePageService* north = ReadNorth({"[DB_GENERAL_IO_0 - 900]", "40 10 10"});
    ASSERT_NE(north, nullptr);
    ASSERT_EQ(north->PageObjects().size(), 1u);
    auto* view = dynamic_cast<GeneralIOObjectView*>(north->PageObjects()[0]);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->size(), QSize(96, 64));
    EXPECT_FALSE(view->OutputButton()->isHidden());

    // The live update's general I/O region: point 40 changed to type 6, two inputs.
    Msg(86, std::vector<std::uint8_t>{9, 0, 40, 2, 6}).Dispatch();
    EXPECT_TRUE(view->OutputButton()->isHidden());
    EXPECT_FALSE(view->Indicator(1)->isHidden()) << "the second input, failed until configured";
    EXPECT_EQ(view->Rects()[GeneralIOObjectView::kSecondInput], Edges(48, 22, 89, 57));
}

TEST_F(IOAndPagingViewsInProgramTest, TheResourcesDialogPlacesPageAndSpeedDialButtons)
{
    ResourcePageService* north = ReadNorth({});
    ASSERT_NE(north, nullptr);
    SysResDb_G.SetPageButtonRecord(7, "Zone A", false);
    SysResDb_G.SetSpeedDialRecord(12, "Home");
    pageList.validPageButtons = {7};
    ResourcesModel model;
    model.Load(document, shell.DockedPage(), 0);
    model.SelectPage(0);
    model.Copy({{KIND_PAGE_BUTTON, 7}, {KIND_SPEED_DIAL, 12}});
    model.Paste();
    ApplyResourcesChanges(model);
    ASSERT_EQ(north->PageObjects().size(), 2u);
    auto* pageButton = dynamic_cast<PageButtonObjectView*>(north->PageObjects()[0]);
    auto* speedDialButton = dynamic_cast<FBSpeedDialView*>(north->PageObjects()[1]);
    ASSERT_NE(pageButton, nullptr);
    ASSERT_NE(speedDialButton, nullptr);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_PAGE_BUTTON, 7)->GetViewCount(), 1);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_SPEED_DIAL, 12)->GetViewCount(), 1);
    EXPECT_EQ(pageButton->Button()->Metafile(), StoredPicture(526));
    EXPECT_EQ(speedDialButton->Button()->Metafile(), StoredPicture(517));

    // The page list marks the button's entry as a safety page: the main frame refreshes it.
    SysResDb_G.SetPageButtonRecord(7, "Zone A", true);
    EXPECT_EQ(pageButton->Button()->Metafile(), StoredPicture(528));

    log.Clear();
    speedDial.findEntryRow = 3;
    speedDial.findEntryTab = 1;
    QTest::mouseClick(speedDialButton->Button(), Qt::LeftButton);
    Pump();
    EXPECT_NE(std::find(log.Calls().begin(), log.Calls().end(), "DialEntry(3, 1)"), log.Calls().end());
}

}  // namespace

}  // namespace io_and_paging_views_in_program_test
