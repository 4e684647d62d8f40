// The receiver list as the program has it: read from the configuration through the program's
// services, filled by the electronics' receiver configurations and the channel status that
// selects a channel, a receiver's state change reaching its picture, the user preferences' new
// receivers a row refilling it, and a button press reaching the electronics.
#include "receiver_list_fixture.h"
#include "program_views_fixture.h"

#include "console/code/user_prefs_general.h"
#include "console/link/msg.h"
#include "console/services/misc_variables.h"
#include "console/shell/metafile_button.h"
#include "console/views/receiver_list_ctrl.h"
#include "console/views/receiver_list_object_view.h"
#include "console/views/receiver_list_rows.h"
#include "support/stdiofileex.h"

#include <QTest>

namespace receiver_list_in_program_test {

namespace {

using namespace receiver_list_test;
using namespace receiver_list;
using Frames = std::vector<std::vector<std::uint8_t>>;

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ReceiverListInProgramTest : public ProgramViewsTest<> {
protected:
    ReceiverListInProgramTest() { Channel(12).SetName("Delta"); }
    ~ReceiverListInProgramTest() override { CMiscVariables::m_iReceiverColumn = 1; }

    // The configuration with the receiver list's view on page "North"; null when the view did
    // not come.
    ReceiverListObjectView* ConfiguredList()
    {
        auto file = LinesFile({"[BEGIN_PAGE_1 - 1]", "PANEID 59466", "North", "ZOOM 100", "[DB_RECEIVER_LIST_0 - 1050]",
                               "0 20 40 340 264 100 100 50 0 0 0 0", "[END PAGE]"});
        document.ReadConfiguration(*file);
        ResourcePageService* north = document.FindPage(59466);
        if (!north || north->PageObjects().size() != 1)
            return nullptr;
        return dynamic_cast<ReceiverListObjectView*>(north->PageObjects()[0]);
    }
    // Message 78: the cell's receiver of channel 12 at a position, on the main site, with both
    // permissions.
    static void ConfigureCell(int cell, int position, int state)
    {
        std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(cell >> 8), static_cast<std::uint8_t>(cell & 0xFF)};
        const std::string name = "Rx " + std::to_string(position) + "     ";
        payload.insert(payload.end(), name.begin(), name.begin() + 8);
        payload.insert(payload.end(), {1, 12, static_cast<std::uint8_t>(position), static_cast<std::uint8_t>(state), 3});
        Msg(78, payload).Dispatch();
    }
};

TEST_F(ReceiverListInProgramTest, TheElectronicsFillTheListAndTheSettingsRefillIt)
{
    ReceiverListObjectView* view = ConfiguredList();
    ASSERT_NE(view, nullptr);
    ReceiverListCustomListCtrl& list = *view->ListCtrl();
    EXPECT_EQ(Receivers().GetViewCount(), 1);
    EXPECT_EQ(view->geometry(), QRect(80, 160, 320, 224));
    EXPECT_EQ(list.RowCount(), 0);

    for (int position = 0; position < 4; ++position)
        ConfigureCell(261 + position, position, 4);
    EXPECT_EQ(list.RowCount(), 0) << "channel 12 is not selected here";

    // The channel status of channel 12: selected at this console.
    Msg(25, std::vector<std::uint8_t>{2, 12, 0, 1, 0, 0, 0, 0, 0}).Dispatch();
    Pump();
    ASSERT_EQ(list.RowCount(), 4);
    EXPECT_EQ(list.Text(0, kChannelColumn), "Delta");
    EXPECT_EQ(list.Text(3, kReceiverColumn1), "Rx 3");
    EXPECT_EQ(view->SelectedCell(), 261);
    EXPECT_TRUE(view->ForceVoteButton()->isEnabled());

    // Message 79: the receiver at position 2 is disabled; its picture follows.
    Msg(79, std::vector<std::uint8_t>{1, 7, 1}).Dispatch();
    EXPECT_EQ(list.Text(2, StateColumnOf(0)), "1");
    const QRect cell(0, 0, 50, 18);
    EXPECT_EQ(list.StateImageOf(2, kStatusColumn1, cell)->slot, 283);

    // The user preferences: three receivers a row.
    GeneralSettings edited = GeneralSettings::Current();
    edited.receiverColumns = 3;
    ApplyGeneralSettings(edited);
    Pump();
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.ItemData(1), 0x0003000C);
    EXPECT_EQ(list.Text(0, kReceiverColumn3), "Rx 2");
    EXPECT_EQ(list.columnWidth(kReceiverColumn3), 100);
    EXPECT_EQ(list.horizontalHeaderItem(kStatusColumn3)->text(), "Status");

    // A press of the force vote button reaches the electronics.
    RecordingMsgLink sent;  // in place of the frame's link to the electronics
    QTest::mousePress(view->ForceVoteButton(), Qt::LeftButton);
    Pump();
    EXPECT_EQ(sent.Take(), (Frames{{0x45, 0x04, 0x01, 0x05, 0x00, 0x00}}));
    QTest::mouseRelease(view->ForceVoteButton(), Qt::LeftButton);
    Pump();
    EXPECT_EQ(sent.Take(), (Frames{{0x45, 0x04, 0x01, 0x05, 0x00, 0x01}}));

    // Deselected: its rows go.
    Msg(25, std::vector<std::uint8_t>{2, 12, 0, 0, 0, 0, 0, 0, 0}).Dispatch();
    Pump();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(view->SelectedCell(), -1);

    // The resources dialog's view of the list is bound and counted.
    ResourcePage other(nullptr, pSizeInfo_G, "South");
    std::unique_ptr<PageObjectView> placed = views.CreateRecordView(KIND_RECEIVER_LIST, 0, other);
    ASSERT_NE(dynamic_cast<ReceiverListObjectView*>(placed.get()), nullptr);
    EXPECT_EQ(Receivers().GetViewCount(), 2);
    placed.reset();
    EXPECT_EQ(Receivers().GetViewCount(), 1);
}

}  // namespace

}  // namespace receiver_list_in_program_test
