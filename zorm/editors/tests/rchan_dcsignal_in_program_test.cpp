// The DC signalling plan editor reached as a user reaches it: the main frame with the views that
// RegisterEditorViews registers, an administrator logged in, its configuration command on a new
// database.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "zorm/editors/channel/dlg_dc_signaling_pages.h"
#include "zorm/editors/channel/fview_rchan_dcsignal.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/frame_commands.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace rchan_dcsignal_in_program_test {

namespace {

using View = FViewRChanDCSignal;

class RChanDcSignalInProgram : public EditorInProgramTest {};

TEST_F(RChanDcSignalInProgram, ItsCommandListsDefaultReadOnlyAndAnAddedPlanIsSavedByOk)
{
    frame.RunCommand(kCmdDcSignaling);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewRChanDCSignal");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<View*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Radio Channel Configuration - DC Signaling"));
    ASSERT_EQ(view->PlanList().Rows(), 2);
    EXPECT_EQ(view->PlanList().TextMatrix(1, 0), QStringLiteral("Default"));
    for (const int id : {View::IDC_COUNT, View::IDC_COUNT_SPIN, View::kTxCurrentIds[0], View::kTxCurrentIds[3],
                         View::IDC_PELK_STRIP, View::IDC_LATCH, View::IDC_PULSE, View::IDC_DELAY, View::IDC_DELETE})
        EXPECT_FALSE(FindControl(*view, id)->isEnabled()) << id;
    EXPECT_FALSE(view->LatchPage().RepeaterSupported().isEnabled());
    EXPECT_FALSE(view->LatchPage().Current(kLatchRptEnMonDisState, 0).isEnabled());

    QTest::mouseClick(FindControl<QPushButton>(*view, View::IDC_ADD), Qt::LeftButton);
    Pump();
    EXPECT_EQ(view->PlanList().TextMatrix(2, 0), QStringLiteral("DC  1"));
    EXPECT_EQ(view->SelectedPlan(), 1);
    EXPECT_EQ(FindControl<ExCEditNum>(*view, View::IDC_COUNT)->text(), "4");
    EXPECT_TRUE(FindControl(*view, View::kTxCurrentIds[0])->isEnabled());

    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    const auto plan = doc->GetDCPlan(1);
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(plan->m_bIsDefined);
    EXPECT_EQ(plan->m_byNumOfFreqs, 4);
    EXPECT_EQ(plan->m_acTxFreqCurrent, (std::array<std::int8_t, 4>{11, 25, -11, -25}));
}

}  // namespace

}  // namespace rchan_dcsignal_in_program_test
