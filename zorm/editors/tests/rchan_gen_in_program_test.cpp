// The radio channel general editor reached as a user reaches it: the main frame with the views
// that RegisterEditorViews registers, an administrator logged in, its configuration command on a
// database with three channels, one of them with an alternate interface.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/channel/dlg_rchan_gen_config.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace rchan_gen_in_program_test {

namespace {

class RChanGenInProgram : public EditorInProgramTest {
protected:
    FViewRChanGen* OpenFromCommand()
    {
        frame.RunCommand(kCmdChannelGeneral);
        Pump();
        CChildFrame* child = ViewFrame("FViewRChanGen");
        return child ? dynamic_cast<FViewRChanGen*>(child->View()) : nullptr;
    }
};

TEST_F(RChanGenInProgram, ItsCommandListsMainAndAlternateRowsAndDeleteThenOkFreesTheChannel)
{
    Dbase& dbase = *doc->GetDbase(1);
    const auto define = [&dbase](std::uint32_t slot, const char* name, int interfaceMode) {
        DbChannel channel;
        channel.m_bIsDefined = true;
        channel.m_strName = name;
        channel.m_eStandbyMode = interfaceMode;
        dbase.m_ChnsAr.SetAt(slot, channel);
    };
    define(0, "Fire", 0);
    define(2, "Police", 2);
    define(5, "EMS", 0);
    DbEArray<DbNetAudioTs>& timeslots = dbase.m_NetAudioTsAr;
    for (std::uint32_t i = 0; i < timeslots.GetNumOfObjs(); ++i)
        timeslots[i].m_bIsDefined = false;
    ASSERT_EQ(doc->AddNetAudioTs(timeslots, 0, DbNetAudioTs::OWNER_CHANNEL), 0);
    ASSERT_EQ(doc->AddNetAudioTs(timeslots, 2, DbNetAudioTs::OWNER_CHANNEL), 1);

    FViewRChanGen* view = OpenFromCommand();
    ASSERT_NE(view, nullptr);
    QPointer<CChildFrame> child = ViewFrame("FViewRChanGen");
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Radio Channel Configuration - General"));
    ExCMSFlexGrid& grid = view->ChannelList();
    ASSERT_EQ(grid.Rows(), 5);
    const std::vector<std::pair<QString, QString>> texts{
        {"Fire", ""}, {"Police", "Main"}, {"Police", "Alt"}, {"EMS", ""}};
    const std::vector<int> data{0, 2, 2, 5};
    for (int row = 1; row < 5; ++row) {
        EXPECT_EQ(grid.TextMatrix(row, 0), texts[static_cast<std::size_t>(row - 1)].first) << row;
        EXPECT_EQ(grid.TextMatrix(row, 1), texts[static_cast<std::size_t>(row - 1)].second) << row;
        EXPECT_EQ(grid.RowData(row), data[static_cast<std::size_t>(row - 1)]) << row;
    }
    grid.SelectRow(2);
    view->ShowSelectedChannel();
    EXPECT_FALSE(view->DeleteButton().isEnabled());

    grid.SelectRow(1);
    view->ShowSelectedChannel();
    ASSERT_TRUE(view->DeleteButton().isEnabled());
    QTest::mouseClick(&view->DeleteButton(), Qt::LeftButton);
    Pump();
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(child.isNull());
    EXPECT_FALSE((*doc->GetChannels(1))[0].m_bIsDefined);
    EXPECT_TRUE((*doc->GetChannels(1))[2].m_bIsDefined);
    EXPECT_EQ(doc->FindNetAudioTs(*doc->GetNetAudioTs(1), 0, DbNetAudioTs::OWNER_CHANNEL), -1);
    EXPECT_FALSE((*doc->GetNetAudioTs(1))[0].m_bIsDefined);
}

TEST_F(RChanGenInProgram, TheConfigurationTabShowsTheChannelsPlaceAndOkStoresItsNewName)
{
    Dbase& dbase = *doc->GetDbase(1);
    for (const int c : {0, 1}) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = "Csl" + std::to_string(c);
        console.m_PeripheralAr[2].m_nType = DbPeripheral::kTypeVik;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(c), console);
    }
    DbChannel fire;
    fire.m_bIsDefined = true;
    fire.m_strName = "Fire";
    fire.m_MainInterface.m_byConsole = 1;
    fire.m_MainInterface.m_byPosition = 2;
    fire.m_MainInterface.m_byCircuit = 4;
    dbase.m_ChnsAr.SetAt(0, fire);
    // The tree holds Fire's circuit 4 as a radio circuit, which only a tree set up for it does.
    FakeResourceModel tree;
    tree.AddFakeVik(0, 2, {3, 1, 255, 255});
    tree.AddFakeVik(1, 2, {3, 3, 1, 1}).radioCircuits[4] = kResourceRadioChannel;
    doc->SetResourceInfo(tree);

    FViewRChanGen* view = OpenFromCommand();
    ASSERT_NE(view, nullptr);
    auto* page = dynamic_cast<DlgRChanGenConfig*>(view->Page(RChanPageRole::Config));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(view->Tabs().TabBar()->tabText(0), QStringLiteral("Configuration"));
    view->ChannelList().SelectRow(1);
    view->ShowSelectedChannel();
    Pump();
    EXPECT_EQ(page->ConsoleList().GetSelectedItem(true), 1);
    EXPECT_EQ(page->ConsoleList().currentText(), QStringLiteral("Csl1"));
    EXPECT_EQ(page->Shelf().GetSelectedSlot(), 2);
    EXPECT_EQ(page->CircuitList().currentText(), QStringLiteral("5"));

    page->Name().setFocus();
    page->Name().selectAll();
    QTest::keyClicks(&page->Name(), "Fire Main");
    Pump();
    EXPECT_EQ(view->ChannelList().TextMatrix(1, 0), QStringLiteral("Fire Main"));
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    EXPECT_EQ((*doc->GetChannels(1))[0].m_strName.GetCString(), std::string("Fire Main       "));
}

}  // namespace

}  // namespace rchan_gen_in_program_test
