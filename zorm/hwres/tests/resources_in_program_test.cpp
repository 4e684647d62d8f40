// The tree's refusals reached as a user reaches them: the main frame with the program's editors
// and its resource tree, an administrator logged in, Delete in the console general view.
#include "program_fixture.h"

#include "support/widgets/controlid.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/fview_cons_gen.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/main_frame.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace resources_in_program_test {

namespace {

class ResourcesInProgram : public ResourcesProgramTest {
protected:
    FViewConsGen* OpenConsoleGeneral()
    {
        frame.RunCommand(kCmdConsoleGeneral);
        Pump();
        for (CChildFrame* child : frame.ViewFrames())
            if (child->View()->ClassName() == "FViewConsGen")
                return dynamic_cast<FViewConsGen*>(child->View());
        return nullptr;
    }
};

TEST_F(ResourcesInProgram, DeletingAConsoleThatHoldsAVikIsRefusedAndTheConsoleStays)
{
    Dbase dbase;
    DbConsole second;
    second.m_strName = "Dispatch";
    ASSERT_EQ(dbase.m_CslsAr.Add(second), 1);
    DbPeripheral& slot = dbase.m_CslsAr[1].m_PeripheralAr[2];
    slot.m_nType = DbPeripheral::kTypeVik;
    slot.m_bDual = 0;
    slot.m_nCircuit1 = 1;
    slot.m_nCircuit2 = 5;
    doc->SetAppDbase(dbase);
    ASSERT_FALSE(doc->GetResourceInfo()->HasNoRadioCircuits(1)) << "the program's tree holds the VIK";

    FViewConsGen* view = OpenConsoleGeneral();
    ASSERT_NE(view, nullptr);
    ExCMSFlexGrid& grid = view->ConsoleList();
    ASSERT_EQ(grid.Rows(), 3);
    const QRect cell = grid.CellRect(2, 0).translated(-grid.viewport()->geometry().topLeft());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(view->SelectedConsole(), 1);

    QString shown;
    QString caption;
    // The refusal is modal: it is read, pictured and answered once it shows.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (MessageBoxDlg* box = GetTopMessageBox()) {
            watch.stop();
            shown = box->Message();
            caption = box->windowTitle();
            SaveScreenshot(*box, "console_delete_refused");
            box->done(IDOK);
        }
    });
    watch.start(1);
    QTest::mouseClick(FindControl<QPushButton>(*view, FViewConsGen::IDC_DELETE), Qt::LeftButton);
    Pump();

    EXPECT_EQ(shown, QStringLiteral("Cannot delete console because:\n- VIKs are configured"));
    EXPECT_EQ(caption, QStringLiteral("ZORM")) << "the program's name";
    EXPECT_EQ(grid.Rows(), 3) << "the console stays in the list";
    EXPECT_EQ(grid.TextMatrix(2, 0), QStringLiteral("Dispatch"));
    EXPECT_FALSE(view->IsModified());
    EXPECT_FALSE(doc->GetResourceInfo()->HasNoRadioCircuits(1)) << "the document's tree keeps the console";
}

}  // namespace

}  // namespace resources_in_program_test
