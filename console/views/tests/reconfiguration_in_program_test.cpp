// A configuration begun again while pages show views: the begin message rebuilds every record, and
// no view, popup or keypad may reach one of the old records after that. The views are bound to the
// new records of their kind and index, show what the download puts in them, and the messages that
// follow reach them as before. Page and speed-dial buttons, whose records the rebuild does not
// make, leave their pages, as does every view left on a record that the database deletes.
#include "program_views_fixture.h"

#include "console/channel/channel_features_dlg.h"
#include "console/channel/channel_object_view.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/link/csl_strand.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/code/resources_model.h"
#include "console/shell/metafile_button.h"
#include "console/shell/resources_dlg.h"
#include "console/views/summary_list_ctrl.h"
#include "console/views/summary_list_object_view.h"
#include "console/views/telephone_object_view.h"
#include "testing/eventually.h"

#include <QTest>

#include <map>

namespace reconfiguration_in_program_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

Bytes Join(Bytes head, const std::string& text, const Bytes& tail = {})
{
    head.insert(head.end(), text.begin(), text.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

template <bool kSimulator> class ReconfigurationTest : public ProgramViewsTest<kSimulator> {
protected:
    using Base = ProgramViewsTest<kSimulator>;
    using Base::document;
    using Base::frame;
    using Base::shell;
    using Base::LinesFile;

    ReconfigurationTest()
    {
        FireAmpEnabled_G = true;
        CMiscVariables::m_iConsoleId = 0;
    }

    // One frame as the link hands it to the main window: code, length, payload.
    void Frame(std::uint8_t code, const Bytes& payload)
    {
        auto* buffer = new std::uint8_t[payload.size() + 2];
        buffer[0] = code;
        buffer[1] = static_cast<std::uint8_t>(payload.size());
        std::copy(payload.begin(), payload.end(), buffer + 2);
        frame.Link().OnReceivedFrame(static_cast<std::int32_t>(payload.size() + 2), buffer);
    }

    // A configuration of page "North" with these view lines read, as a login loads it.
    ResourcePageService* ReadNorth(const std::vector<std::string>& views, const std::vector<std::string>& bar = {})
    {
        std::vector<std::string> lines;
        if (!bar.empty()) {
            lines.insert(lines.end(), {"[BEGIN_TOOLBAR_0 - 50]", "NAME Bar", "ZOOM 100", "[END HEADER]"});
            lines.insert(lines.end(), bar.begin(), bar.end());
            lines.push_back("[END DOCKABLE PAGE]");
        }
        lines.insert(lines.end(), {"[BEGIN_PAGE_1 - 1]", "PANEID 59466", "North", "ZOOM 100"});
        lines.insert(lines.end(), views.begin(), views.end());
        lines.push_back("[END PAGE]");
        if (!bar.empty() && !shell.DockedPage())
            frame.CreateDockToolBar();
        auto file = LinesFile(lines);
        document.ReadConfiguration(*file);
        CMiscVariables::m_iConfigPhase = 3;
        return document.FindPage(59466);
    }

    // Every view of the page bound to the record the database holds now for its kind and index,
    // and each record counting exactly its views.
    static void ExpectBoundToTheDatabase(const ResourcePageService& page)
    {
        std::map<const PageObjectDbase*, int> views;
        for (PageObjectView* view : page.PageObjects()) {
            auto* shown = dynamic_cast<QuvPageObject*>(view);
            ASSERT_NE(shown, nullptr);
            const PageObjectDbase* record = SysResDb_G.FindRecord(shown->GetDbKind(), shown->GetDbIndex());
            EXPECT_NE(record, nullptr) << shown->GetDbKind() << " " << shown->GetDbIndex();
            EXPECT_EQ(shown->GetDbase(), record) << shown->GetDbKind() << " " << shown->GetDbIndex();
            EXPECT_FALSE(shown->IsReleased());
            ++views[record];
        }
        for (const auto& [record, count] : views)
            EXPECT_EQ(record->GetViewCount(), count) << record->GetKindCode() << " " << record->GetIndex();
    }

    static ChannelObjectDbase& Controllable(int index)
    {
        auto& channel = *static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index));
        channel.m_accessible = 1;
        channel.CurrentInterface().m_interfaceReady = 1;
        channel.CurrentInterface().m_radioLinkState = 1;
        return channel;
    }

    template <typename View> static View* Find(const ResourcePageService& page, int kindCode)
    {
        for (PageObjectView* view : page.PageObjects()) {
            if (view->GetDbKind() == kindCode)
                return dynamic_cast<View*>(view);
        }
        return nullptr;
    }

    // The status messages of every kind of view shown: channel 3's state, line 4's state and
    // dialled digits, intercom 5, alert 0, alarm 2, general I/O point 40, amplifier 5, receiver
    // cell 7 and the call director.
    void StatusForEveryView()
    {
        Frame(25, {2, 3, 1, 0, 1, 0, 0, 0, 0});
        Frame(34, {4, 3, 0, 0, 0});
        Frame(91, {4, '5', '5', '1'});
        Frame(33, {5, 4});
        Frame(2, {0, 1});
        Frame(1, {2, 1});
        Frame(48, {0, 40, 2, 1, 0});
        Frame(85, {1, 5, 1, 1, 1, 1, 1});
        Frame(79, {1, 7, 1});
        Frame(55, {0x01, 0x00, 0x05, 0x04});
    }
};

using ReconfigurationInProgramTest = ReconfigurationTest<false>;
using ReconfigurationOnTheSimulatorPipeTest = ReconfigurationTest<true>;

TEST_F(ReconfigurationInProgramTest, TheBeginMessageAndALineDigitsMessageLeaveTheLinesViewOnTheNewRecord)
{
    ResourcePageService* north = ReadNorth({"[DB_PHONE_LINE_0 - 175]", "4 10 10"});
    ASSERT_NE(north, nullptr);
    ASSERT_EQ(north->PageObjects().size(), 1u);

    // The two frames as they came: [16 01 00] then [5B 01 04].
    Frame(0x16, {0x00});
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 1);
    Frame(0x5B, {0x04});
    ASSERT_EQ(north->PageObjects().size(), 1u);
    ExpectBoundToTheDatabase(*north);
    EXPECT_FALSE(SysResDb_G.FindRecord(KIND_TELEPHONE, 4)->IsDefined()) << "a default record until configured";
}

// The same two frames from the electronics' end of the simulator's pipe, through the link.
TEST_F(ReconfigurationOnTheSimulatorPipeTest, TheTwoFramesThroughTheLinkLeaveTheViewOnTheNewRecord)
{
    ResourcePageService* north = ReadNorth({"[DB_PHONE_LINE_0 - 175]", "4 10 10"});
    ASSERT_NE(north, nullptr);
    auto* line = dynamic_cast<TelephoneObjectView*>(north->PageObjects().at(0));
    ASSERT_NE(line, nullptr);
    PeerEndpoint peer;
    ASSERT_TRUE(ConnectedTo(peer));
    ASSERT_TRUE(peer.Send(0x16, {0x00}));
    ASSERT_TRUE(peer.Send(0x5B, {0x04, '7'}));
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        const auto* record = static_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, 4));
        return record && record->m_dialledDigits == "7";
    }));
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 1);
    ASSERT_EQ(north->PageObjects().size(), 1u);
    ExpectBoundToTheDatabase(*north);
    peer.Disconnect();
}

TEST_F(ReconfigurationInProgramTest, EveryKindOfViewAndItsPopupsOutliveTheRecordsTheyWereMadeFor)
{
    Controllable(3);
    auto& summary = *static_cast<SummaryListObjectDbase*>(SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
    summary.AddChannelRecord(&Controllable(6));
    ResourcePageService* north = ReadNorth(
        {"[DB_CHANNEL_0 - 150]", "3 10 10", "[DB_PHONE_LINE_0 - 175]", "4 60 10", "[DB_ICOM_LINE_0 - 200]", "5 90 10",
         "[DB_ALERT_0 - 275]", "0 120 10", "[DB_ALARM_0 - 250]", "2 150 10", "[DB_CALL_DIRECTOR_0 - 875]", "0 180 10",
         "[DB_GENERAL_IO_0 - 900]", "40 210 10", "[DB_FIRE_AMP_0 - 1100]", "5 240 10", "[DB_FIRE_AMP_MSEL_0 - 1125]",
         "1 270 10", "[DB_SUMMARY_LIST_0 - 1025]", "0 10 80 220 160 90 60 120", "[DB_RECEIVER_LIST_0 - 1050]",
         "0 240 80 340 264 100 100 50 0 0 0 0"},
        {"[DB_ALARM_0 - 250]", "3 7 0"});
    ASSERT_NE(north, nullptr);
    ASSERT_EQ(north->PageObjects().size(), 11u);
    ResourcePageService* bar = shell.DockedPage();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->PageObjects().size(), 1u);
    ShowFrame();

    // Line 4's keypad, the channel control's features window and the summary list's one for
    // channel 6 are open.
    auto* line = Find<TelephoneObjectView>(*north, KIND_TELEPHONE);
    ASSERT_NE(line, nullptr);
    static_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, 4))->m_lineOption = 0;
    QTest::mouseClick(line->MainButton(), Qt::LeftButton, {}, line->MainButton()->rect().center());
    Pump();
    Frame(34, {4, 3, 0, 0, 0});
    ASSERT_TRUE(test_util::Eventually([&] {
        Pump();
        return line->Keypad() != nullptr;
    }));
    QPointer<CustomKeypadDialogLine> keypad = line->Keypad();
    auto* control = Find<ChannelObjectView>(*north, KIND_CHANNEL);
    ASSERT_NE(control, nullptr);
    QTest::keyClick(control, Qt::Key_F10, Qt::ShiftModifier);
    Pump();
    QPointer<ChannelFeaturesDlg> features = control->FeaturesWindow();
    ASSERT_NE(features, nullptr);
    auto* list = Find<SummaryListObjectView>(*north, KIND_SUMMARY_LIST);
    ASSERT_NE(list, nullptr);
    list->OnListAction(SummaryListCustomListCtrl::kPopupAction, 6);
    Pump();
    QPointer<ChannelFeaturesDlg> listFeatures = list->FeaturesDialog();
    ASSERT_NE(listFeatures, nullptr);

    // The central processor begins its configuration again and describes channel 3, line 4,
    // intercom 5, the alert button and point 40 anew before it ends; the popups' closes are still
    // on their way while the first messages arrive.
    Frame(22, {});
    ExpectBoundToTheDatabase(*north);
    ExpectBoundToTheDatabase(*bar);
    StatusForEveryView();
    Frame(25, {0, 3, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0xFF, 0x01, 0x04, 0x00, 0x00, 0x04, 0x02, 0x01, 0x00, 0x01, 0x02,
               0x02, 0x00, 0x12, 0x34, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    Frame(25, Join({1, 3, 0}, "North gate"));
    Frame(42, Join({4}, "DISPATCH", {0x01, 0x07, 0x09}));
    Frame(41, Join({5, 0}, "ICOM 5  "));
    Frame(73, Join({0x7D}, "FIRE ALERT  "));
    Frame(49, Join({0, 0x01, 0x23, 0, 40, 0}, "Gate    ", {2, 0, 0, 0}));
    Frame(24, {0, 0, 0});
    EXPECT_EQ(CMiscVariables::m_iConfigPhase, 2);
    ASSERT_EQ(north->PageObjects().size(), 11u);
    ExpectBoundToTheDatabase(*north);
    ExpectBoundToTheDatabase(*bar);

    // The views show the new records.
    const auto label = [&](int kindCode) {
        auto* view = Find<QuvPageObject>(*north, kindCode);
        return view ? view->Labels()[0].toStdString() : std::string("(no view)");
    };
    EXPECT_EQ(label(KIND_CHANNEL), "North gate");
    EXPECT_EQ(label(KIND_TELEPHONE), "DISPATCH");
    EXPECT_EQ(label(KIND_INTERCOM), "ICOM 5");
    EXPECT_EQ(label(KIND_ALERT), "FIRE ALERT");
    EXPECT_EQ(label(KIND_GENERAL_IO), "Gate");

    // Every status after the download reaches views bound to live records; the popups closed and
    // nothing opened them again.
    StatusForEveryView();
    test_util::Eventually([&] {
        Pump();
        return !features && !listFeatures && !keypad;
    });
    EXPECT_FALSE(features);
    EXPECT_FALSE(listFeatures);
    EXPECT_FALSE(keypad);
    EXPECT_EQ(control->FeaturesWindow(), nullptr);
    EXPECT_EQ(list->FeaturesDialog(), nullptr);
    EXPECT_EQ(line->Keypad(), nullptr);
    ExpectBoundToTheDatabase(*north);
}

TEST_F(ReconfigurationInProgramTest, TheResourcesDialogClosesBeforeTheRecordsItListsGo)
{
    ResourcePageService* north = ReadNorth({"[DB_ALERT_0 - 275]", "0 10 10"});
    ASSERT_NE(north, nullptr);
    LayoutReconfigMode_G = true;
    CResourcesManagement resources(&frame);
    bool applied = false;
    resources.onApply = [&applied](const ResourcesModel&) { applied = true; };
    resources.show();
    ASSERT_GT(resources.Model().CategoryTabCount(), 0u);
    ASSERT_TRUE(resources.Model().CanApply());

    Frame(22, {});
    EXPECT_FALSE(resources.isVisible());
    EXPECT_EQ(resources.result(), QDialog::Rejected);
    EXPECT_EQ(resources.Model().CategoryTabCount(), 0u) << "nothing of the old records is kept";
    resources.accept();
    EXPECT_FALSE(applied);
    LayoutReconfigMode_G = false;
}

TEST_F(ReconfigurationInProgramTest, ViewsWhoseRecordsAreDeletedLeaveTheirPages)
{
    SysResDb_G.SetPageButtonRecord(7, "Page 7", true);
    SysResDb_G.SetSpeedDialRecord(12, "Fire dept");
    SysResDb_G.SetSpeedDialRecord(13, "Police");
    // Two views of speed-dial button 12 on one page: the removal the page list and speed-dial
    // readers ask for takes only the first view of each page.
    ResourcePageService* north =
        ReadNorth({"[DB_PAGE_BTN_0 - 975]", "7 10 10", "[DB_SPD_BUTTON_0 - 1000]", "12 40 10", "[DB_SPD_BUTTON_0 - 1000]",
                   "12 70 10", "[DB_SPD_BUTTON_0 - 1000]", "13 100 10", "[DB_ALERT_0 - 275]", "0 130 10"});
    ASSERT_NE(north, nullptr);
    ASSERT_EQ(north->PageObjects().size(), 5u);

    SysResDb_G.RemoveSpeedDialRecord(12);
    ASSERT_EQ(north->PageObjects().size(), 3u) << "both views of button 12";
    ExpectBoundToTheDatabase(*north);

    // The rebuild makes no page or speed-dial button: their views go, the others stay.
    Frame(22, {});
    ASSERT_EQ(north->PageObjects().size(), 1u);
    EXPECT_EQ(north->PageObjects()[0]->GetDbKind(), KIND_ALERT);
    ExpectBoundToTheDatabase(*north);

    // Deleting every record leaves no view behind.
    SysResDb_G.RemoveAllRecords();
    EXPECT_TRUE(north->PageObjects().empty());
}

}  // namespace

}  // namespace reconfiguration_in_program_test
