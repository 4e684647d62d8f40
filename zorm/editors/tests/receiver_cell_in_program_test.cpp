// The receiver cell editor reached as a user reaches it: the main frame with the views that
// RegisterEditorViews registers, an administrator logged in, its configuration command on a
// database with one cell, and the fire amplifier editor reached from its configuration command.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/fview_fire_amplifier.h"
#include "zorm/editors/fview_receiver_cell.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace receiver_cell_in_program_test {

namespace {

class ReceiverCellInProgram : public EditorInProgramTest {};

TEST_F(ReceiverCellInProgram, ItsCommandListsTheCellAndARenameIsSavedByOk)
{
    Dbase& dbase = *doc->GetDbase(1);
    DbReceiverCell cell;
    cell.m_bIsDefined = true;
    cell.m_strName = "Rcvr1";
    dbase.m_RCellsAr.SetAt(0, cell);

    frame.RunCommand(kCmdReceiverCell);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewReceiverCell");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<FViewReceiverCell*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Receiver Cell"));
    ASSERT_EQ(view->CellList().Rows(), 2);
    EXPECT_EQ(view->CellList().TextMatrix(1, 0), "Rcvr1");
    FindControl<ExCEdit>(*view, FViewReceiverCell::IDC_NAME)->setText("North");
    Pump();
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(std::string((*doc->GetReceiverCells(1))[0].m_strName.GetCString()), "North   ");
}

TEST_F(ReceiverCellInProgram, TheFireAmplifierCommandOpensTheAmplifiers)
{
    Dbase& dbase = *doc->GetDbase(1);
    DbFireAmp amp;
    amp.m_bIsDefined = true;
    amp.m_strName = "FireAmp1";
    dbase.m_FireAmpsAr.SetAt(0, amp);

    frame.RunCommand(FViewFireAmplifier::kCommand);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewFireAmplifier");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<FViewFireAmplifier*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Fire Amplifier - General"));
    EXPECT_EQ(view->List().TextMatrix(1, 0), "FireAmp1");
}

}  // namespace

}  // namespace receiver_cell_in_program_test
