// The console general editor reached as a user reaches it: the main frame with the views that
// RegisterEditorViews registers, an administrator logged in, the configuration command on a new
// database; and the frame handing the central processor's En/Dis Status report to the open view.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_cons_gen.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/core/zur_tool_handlers.h"
#include "zorm/shell/docking_tree_wnd.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/view_registry.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/download.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace cons_gen_in_program_test {

namespace {

class ConsGenInProgram : public EditorInProgramTest {
protected:
    CChildFrame* ViewFrame() const { return EditorInProgramTest::ViewFrame("FViewConsGen"); }
    FViewConsGen* OpenFromCommand()
    {
        frame.RunCommand(kCmdConsoleGeneral);
        Pump();
        CChildFrame* child = ViewFrame();
        return child ? dynamic_cast<FViewConsGen*>(child->View()) : nullptr;
    }
};

TEST_F(ConsGenInProgram, ItsCommandOpensTheNewDatabasesConsoleAndAddThenOkStoresTheSecond)
{
    FViewConsGen* view = OpenFromCommand();
    ASSERT_NE(view, nullptr);
    QPointer<CChildFrame> child = ViewFrame();
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Console Configuration - General"));
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdConsoleGeneral), 2);
    ExCMSFlexGrid& grid = view->ConsoleList();
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.TextMatrix(1, 0), QStringLiteral("Csl1"));
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("0"));
    EXPECT_FALSE(FindControl<QPushButton>(*view, FViewConsGen::IDC_DELETE)->isEnabled()) << "the master console";

    QTest::mouseClick(FindControl<QPushButton>(*view, FViewConsGen::IDC_ADD), Qt::LeftButton);
    Pump();
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("Csl2"));
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdConsoleGeneral), 1);
    EXPECT_TRUE(doc->IsModified());
    const auto console = doc->GetConsole(1);
    EXPECT_TRUE(console->m_bIsDefined);
    EXPECT_EQ(console->m_strName.GetCString(), std::string("Csl2    "));
    EXPECT_TRUE(console->m_bStatusEnDis);
    EXPECT_EQ(console->m_byAllMuteTimeOut, 30);
    EXPECT_TRUE(console->m_bSilentAllMute) << "audible all mute unchecked";
    const auto timeslots = doc->GetNetAudioTs(1);
    const DbNetAudioTs& timeslot = (*timeslots)[1];
    EXPECT_TRUE(timeslot.m_bIsDefined);
    EXPECT_EQ(timeslot.m_nOwnerKind, 1);
    EXPECT_EQ(timeslot.m_byOwnerIndex, 1);
}

TEST_F(ConsGenInProgram, ALiveAddConfirmedClosesTheStatusViews)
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
    FViewConsGen* view = OpenFromCommand();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(frame.IsViewOpen("FViewNetworkStatus"));

    QTest::mouseClick(FindControl<QPushButton>(*view, FViewConsGen::IDC_ADD), Qt::LeftButton);
    view->OnOK();
    Pump();
    ASSERT_TRUE(g_bLiveUpdatePending);
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 1, 0);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame.IsViewOpen("FViewNetworkStatus"));
    EXPECT_FALSE(frame.IsViewOpen("FViewHardwareStatus"));
    EXPECT_TRUE(frame.IsViewOpen("FViewConsGen"));
    for (const char* name : {"FViewNetworkStatus", "FViewHardwareStatus"})
        RegisterView(name, {});
    g_bZurReady = 0;
    g_bLiveUpdatePending = 0;
}

TEST_F(ConsGenInProgram, TheFramesEnableNoticeReachesTheOpenViewWhichShowsItsTimedNotice)
{
    Dbase dbase;
    DbConsole second;
    second.m_strName = "Dispatch";
    ASSERT_EQ(dbase.m_CslsAr.Add(second), 1);
    doc->SetAppDbase(dbase);
    FViewConsGen* view = OpenFromCommand();
    ASSERT_NE(view, nullptr);
    ExCMSFlexGrid& grid = view->ConsoleList();
    const QRect cell = grid.CellRect(2, 0).translated(-grid.viewport()->geometry().topLeft());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(view->SelectedConsole(), 1);

    QString shown;
    bool timed = false;
    // The notice is modal: it is answered once it shows.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (MessageBoxDlg* box = GetTopMessageBox()) {
            watch.stop();
            shown = box->Message();
            timed = box->TimerId() != -1;
            box->done(IDOK);
        }
    });
    watch.start(1);
    frame.NotifyConsoleEnabled(1, false);
    Pump();
    EXPECT_TRUE(timed);
    EXPECT_EQ(shown, QStringLiteral("The \"En/Dis Status\" configuration setting for this console has been changed "
                                    "live\n\nRefer to the ZORM log for details."));
    EXPECT_FALSE(FindControl<QCheckBox>(*view, FViewConsGen::IDC_EN_DIS_STATUS)->isChecked());
    EXPECT_FALSE(view->IsModified());
}

}  // namespace

}  // namespace cons_gen_in_program_test
