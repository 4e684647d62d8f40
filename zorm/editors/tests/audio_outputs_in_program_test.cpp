// The PA and monitor speaker editors reached as a user reaches them: the main frame with the views
// that RegisterEditorViews registers, an administrator logged in, their commands on a database
// with one PA and one speaker.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/fview_monitor_speaker.h"
#include "zorm/editors/fview_pa.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/testing/fake_resource_model.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/view_registry.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace audio_outputs_in_program_test {

namespace {

class AudioOutputsInProgram : public EditorInProgramTest {
protected:
    // Console 0 "Csl1" with a single VIK at position 1; PA "Lobby" on its port 2 and speaker
    // "Spkr1" on its ZUR output 0.
    void SetUp() override
    {
        EditorInProgramTest::SetUp();
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
        DbPeripheral& vik = dbase.m_CslsAr[0].m_PeripheralAr[1];
        vik.m_nType = DbPeripheral::kTypeVik;
        vik.m_bDual = 0;
        vik.m_nCircuit1 = 1;
        vik.m_nCircuit2 = 1;
        dbase.m_PAAr.SetAt(0, PaOnVik("Lobby", 0, 1, 2));
        dbase.m_SpeakerAr.SetAt(0, SpeakerOnZur("Spkr1", 0, 0));
        doc->SetAppDbase(dbase);
        FakeResourceModel model;
        model.AddFakeVik(0, 1, {1, 1, 255, 255});
        model.ReserveAudioPort(0, 1, 2, kResourcePA);
        doc->SetResourceInfo(model);
    }
};

TEST_F(AudioOutputsInProgram, ThePaCommandOpensTheViewAndOkStoresTheLevel)
{
    frame.RunCommand(kCmdPa);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewPA");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<FViewPA*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("PA"));
    auto& level = *FindControl<ExCEditNum>(*view, FViewPA::IDC_LEVEL);
    EXPECT_EQ(FindControl<ExCEdit>(*view, FViewPA::IDC_NAME)->text(), QStringLiteral("Lobby"));
    level.selectAll();
    QTest::keyClicks(&level, QStringLiteral("-3"));
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ((*doc->GetPAs(1))[0].m_cOutputLevel, -3);
}

TEST_F(AudioOutputsInProgram, TheMonitorSpeakerCommandShowsTheSpeakersLocation)
{
    frame.RunCommand(kCmdMonitorSpeaker);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewMonitorSpeaker");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<FViewMonitorSpeaker*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Monitor Speaker"));
    const ExCMSFlexGrid& grid = view->Locations();
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("Csl1"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("ZUR"));
    EXPECT_EQ(grid.TextMatrix(1, 2), QStringLiteral(" "));
    EXPECT_EQ(grid.TextMatrix(1, 3), QStringLiteral("1"));
}

TEST_F(AudioOutputsInProgram, AConfirmedLiveDeletionOfASpeakerClosesTheHardwareStatusViews)
{
    for (const char* name : {"FViewNetworkStatus", "FViewHardwareStatus"})
        RegisterView(name, [name] { return new StatusView(name); });
    ASSERT_NE(frame.OpenView("FViewNetworkStatus"), nullptr);
    ASSERT_NE(frame.OpenView("FViewHardwareStatus"), nullptr);
    doc->m_nSysSchema = 9;
    doc->ReallocSysDbase();
    doc->SyncSysDbaseWithAppDbase();
    g_bZurReady = 1;
    g_bLiveUpdateMode = 1;
    frame.RunCommand(kCmdMonitorSpeaker);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewMonitorSpeaker");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<FViewMonitorSpeaker*>(child->View());
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(FindControl<QPushButton>(*view, FViewMonitorSpeaker::IDC_DELETE), Qt::LeftButton);
    view->OnOK();
    Pump();
    EXPECT_EQ(view->ChangeCode(), FViewMonitorSpeaker::kDeleted);
    ASSERT_TRUE(g_bLiveUpdatePending);
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.IsViewOpen("FViewNetworkStatus"));
    EXPECT_FALSE(frame.IsViewOpen("FViewHardwareStatus"));
    EXPECT_FALSE((*doc->GetSpeakers(1))[0].m_bIsDefined);
    for (const char* name : {"FViewNetworkStatus", "FViewHardwareStatus"})
        RegisterView(name, {});
    g_bZurReady = 0;
    g_bLiveUpdateMode = 0;
    g_bLiveUpdatePending = 0;
}

}  // namespace

}  // namespace audio_outputs_in_program_test
