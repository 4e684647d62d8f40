// The console audio box editor reached as a user reaches it: the main frame with the views that
// RegisterEditorViews registers, an administrator logged in, the audio box command on a database
// with three consoles.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "zorm/editors/fview_cons_yem.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/view_registry.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace cons_yem_in_program_test {

namespace {

class ConsYemInProgram : public EditorInProgramTest {
protected:
    void UseThreeConsoles()
    {
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}, {2, "Desk"}});
        for (std::uint32_t c = 0; c < 3; ++c)
            dbase.m_CslsAr[c].m_YEM.m_CallDir.m_bSwitchRadioToSpeaker = 1;
        doc->SetAppDbase(dbase);
    }
    FViewConsYEM* OpenFromCommand()
    {
        frame.RunCommand(kCmdConsoleYem);
        Pump();
        CChildFrame* child = ViewFrame("FViewConsYEM");
        return child ? dynamic_cast<FViewConsYEM*>(child->View()) : nullptr;
    }
    void SelectConsole(FViewConsYEM& view, int console)
    {
        ExCMSFlexGrid& grid = view.ConsoleList();
        const QRect cell = grid.CellRect(grid.FindRowByData(console), 0).translated(-grid.viewport()->geometry().topLeft());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        Pump();
        ASSERT_EQ(view.SelectedConsole(), console);
    }
    static void Click(QCheckBox& box)
    {
        QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box.height() / 2));
        Pump();
    }
};

TEST_F(ConsYemInProgram, ItsCommandOpensTheViewAndOkStoresTheSpeakerSwitch)
{
    UseThreeConsoles();
    FViewConsYEM* view = OpenFromCommand();
    ASSERT_NE(view, nullptr);
    QPointer<CChildFrame> child = ViewFrame("FViewConsYEM");
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Console Configuration - YEM"));
    EXPECT_EQ(view->ConsoleList().Rows(), 4);
    EXPECT_FALSE(view->SelActivityButton().isVisible()) << "installation variant 0";
    SelectConsole(*view, 1);
    ASSERT_TRUE(view->SwitchToSpeaker().isChecked());

    Click(view->SwitchToSpeaker());
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(doc->GetConsole(1)->m_YEM.m_CallDir.m_bSwitchRadioToSpeaker, 0);
    EXPECT_EQ(doc->GetConsole(2)->m_YEM.m_CallDir.m_bSwitchRadioToSpeaker, 1);
}

TEST_F(ConsYemInProgram, AConfirmedLiveRemovalOfTheAudioBoxClosesTheHardwareStatusViews)
{
    for (const char* name : {"FViewNetworkStatus", "FViewHardwareStatus"})
        RegisterView(name, [name] { return new StatusView(name); });
    UseThreeConsoles();
    ASSERT_NE(frame.OpenView("FViewNetworkStatus"), nullptr);
    ASSERT_NE(frame.OpenView("FViewHardwareStatus"), nullptr);
    doc->m_nSysSchema = 9;
    doc->ReallocSysDbase();
    doc->SyncSysDbaseWithAppDbase();
    g_bZurReady = 1;
    g_bLiveUpdateMode = 1;
    FViewConsYEM* view = OpenFromCommand();
    ASSERT_NE(view, nullptr);
    SelectConsole(*view, 2);

    Click(view->NoAudioBox());
    ASSERT_TRUE(view->NoAudioBox().isChecked());
    view->OnOK();
    Pump();
    ASSERT_TRUE(g_bLiveUpdatePending);
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.IsViewOpen("FViewNetworkStatus"));
    EXPECT_FALSE(frame.IsViewOpen("FViewHardwareStatus"));
    EXPECT_TRUE(frame.IsViewOpen("FViewConsYEM"));
    EXPECT_TRUE(doc->GetConsole(2)->m_YEM.m_bWithoutYEM);
    for (const char* name : {"FViewNetworkStatus", "FViewHardwareStatus"})
        RegisterView(name, {});
    g_bZurReady = 0;
    g_bLiveUpdatePending = 0;
}

}  // namespace

}  // namespace cons_yem_in_program_test
