// The console cross-mute editor reached as a user reaches it: the main frame with the views that
// RegisterEditorViews registers, an administrator logged in, the configuration command; and the
// frame closing an editor dialog of the open view before a system database download.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "zorm/editors/common/testing/relay_dialog.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_cons_xmute.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/docking_tree_wnd.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace cons_xmute_in_program_test {

namespace {

class ConsXMuteInProgram : public EditorInProgramTest {
protected:
    void SetUp() override
    {
        EditorInProgramTest::SetUp();
        doc->SetAppDbase(DbaseWithConsoles({{0, "Csl1"}, {2, "Ops"}, {5, "Sup"}}));
    }
    CChildFrame* ViewFrame() const { return EditorInProgramTest::ViewFrame("FViewConsXMute"); }
};

TEST_F(ConsXMuteInProgram, ItsCommandOpensTheViewAndOkStoresTheMarkAtTheLowerConsolesRow)
{
    frame.RunCommand(kCmdConsoleCrossMuting);
    Pump();
    QPointer<CChildFrame> child = ViewFrame();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Console Configuration - Cross-Muting"));
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdConsoleCrossMuting), 2);
    auto* view = dynamic_cast<FViewConsXMute*>(child->View());
    ASSERT_NE(view, nullptr);
    ExDualGridCtrl& grid = *view->Grid();
    EXPECT_EQ(grid.RowLabels(), (QStringList{QStringLiteral("Csl1        "), QStringLiteral("Ops         "),
                                             QStringLiteral("Sup         ")}));
    int cells = 0;
    for (int row = 0; row < grid.Cells().Rows(); ++row)
        for (int column = 0; column < grid.Cells().Columns(); ++column)
            cells += grid.Cells().IsUsable(column, row) ? 1 : 0;
    EXPECT_EQ(cells, 3);

    ClickCell(grid, 0, 2);  // Csl1 and Sup
    EXPECT_TRUE(IsMarked(grid, 0, 2));
    EXPECT_FALSE(doc->IsModified());
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdConsoleCrossMuting), 1);
    const auto matrix = doc->GetCslXMute(1);
    EXPECT_EQ(matrix->m_abyXMute[0][5], 1);
    EXPECT_EQ(matrix->m_abyXMute[5][0], 0);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ConsXMuteInProgram, BeforeADownloadTheFrameAsksAboutTheChangesOfAnOpenEditorDialog)
{
    frame.RunCommand(kCmdConsoleCrossMuting);
    Pump();
    auto* view = dynamic_cast<FViewConsXMute*>(ViewFrame()->View());
    ASSERT_NE(view, nullptr);
    TestRelay relay;
    TestRelayDialog dialog(view, relay);
    const std::string question = "Closing the Local PTT Relay window. Save changes made in this window?";
    std::vector<std::string> asked;
    bool timed = false;
    bool openAfterTimeOut = false;

    // Each download first warns (answered OK), then asks the dialog's question.
    const auto download = [&](const std::function<void(MessageBoxDlg&)>& answer) {
        QTimer::singleShot(0, [&, answer] {
            MessageBoxDlg* warning = GetTopMessageBox();
            ASSERT_NE(warning, nullptr);
            QTimer::singleShot(0, [&, answer] {
                MessageBoxDlg* box = GetTopMessageBox();
                ASSERT_NE(box, nullptr);
                asked.push_back(box->Message().toStdString());
                answer(*box);
            });
            warning->done(IDOK);
        });
        frame.CloseWindowsForDownload();
    };
    const int result = RunModal(dialog, [&] {
        dialog.copy.Copy().port = 9;
        // The box's timer runs; its expiry ends the box as AutoClose does.
        download([&](MessageBoxDlg& box) {
            timed = box.TimerId() != -1;
            static_cast<ZormMessageBoxDlg&>(box).AutoClose();
        });
        openAfterTimeOut = dialog.isVisible() && GetZormDialog(TestRelayDialog::kRow) == &dialog;
        download([](MessageBoxDlg& box) { box.done(IDYES); });
    });
    EXPECT_TRUE(timed);
    EXPECT_TRUE(openAfterTimeOut);
    EXPECT_EQ(asked, (std::vector<std::string>{question, question}));
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(relay.port, 9);
}

}  // namespace

}  // namespace cons_xmute_in_program_test
