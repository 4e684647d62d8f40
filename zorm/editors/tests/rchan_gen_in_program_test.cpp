// The radio channel general editor reached as a user reaches it: the main frame with the views
// that RegisterEditorViews registers, an administrator logged in, its configuration command on a
// database with three channels, one of them with an alternate interface.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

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

}  // namespace
