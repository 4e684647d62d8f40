// The tone signalling plan editor reached as a user reaches it: the main frame with the views that
// RegisterEditorViews registers, an administrator logged in, its configuration command on a new
// database.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "zorm/editors/channel/fview_rchan_tsignal.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/frame_commands.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace rchan_tsignal_in_program_test {

namespace {

using View = FViewRChanTSignal;

class RChanTSignalInProgram : public EditorInProgramTest {};

TEST_F(RChanTSignalInProgram, ItsCommandShowsDefaultReadOnlyAndAnAddedPlanIsSavedByOk)
{
    frame.RunCommand(kCmdToneSignaling);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewRChanTSignal");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<View*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Radio Channel Configuration - Tone Signaling"));
    EXPECT_EQ(view->SelectedPlan(), 0);
    EXPECT_EQ(view->PlanList().TextMatrix(1, 0), QStringLiteral("Default"));
    for (const int id : {View::IDC_HIGH_GUARD_GAIN, View::IDC_LOW_GUARD_GAIN, View::IDC_FUNCTION_TONE_GAIN,
                         View::IDC_GUARD_TONES, View::IDC_HIGH_GUARD_DURATION, View::IDC_INTER_FUNCTION_DELAY,
                         View::IDC_FUNCTION_TONE_DURATION, View::IDC_REPEATER, View::IDC_REMOTE_ENABLE,
                         View::IDC_MUTE_R2, View::IDC_ENCRYPTION, View::IDC_PELK_STRIP, View::IDC_TX_RX_COUNT,
                         View::IDC_WILDCARD_COUNT, View::IDC_PELK_DRUNE_COUNT, View::IDC_MONITORING_TYPE,
                         View::IDC_MONITOR_DISABLE, View::IDC_TX_RX_SPIN})
        EXPECT_FALSE(FindControl(*view, id)->isEnabled()) << id;
    EXPECT_FALSE(FindControl(*view, View::IDC_DELETE)->isEnabled());

    QTest::mouseClick(FindControl<QPushButton>(*view, View::IDC_ADD), Qt::LeftButton);
    Pump();
    EXPECT_EQ(view->PlanList().TextMatrix(2, 0), QStringLiteral("Tone  1"));
    EXPECT_EQ(view->SelectedPlan(), 1);
    const auto text = [view](int id) { return FindControl<ExCEditNum>(*view, id)->text(); };
    EXPECT_EQ(text(View::IDC_TX_RX_COUNT), "4");
    EXPECT_EQ(text(View::IDC_HIGH_GUARD_GAIN), "10");
    EXPECT_EQ(text(View::IDC_FUNCTION_TONE_GAIN), "0");
    EXPECT_EQ(text(View::IDC_LOW_GUARD_GAIN), "-20");
    EXPECT_TRUE(FindControl(*view, View::IDC_HIGH_GUARD_GAIN)->isEnabled());

    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE((*doc->GetTonePlans(1))[1].m_bIsDefined);
    EXPECT_EQ((*doc->GetTonePlans(1))[1].m_byNumOfTxRxFreqs, 4);
}

}  // namespace

}  // namespace rchan_tsignal_in_program_test
