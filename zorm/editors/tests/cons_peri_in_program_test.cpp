// The console peripherals editor reached as a user reaches it: the main frame with the views
// that RegisterEditorViews registers, an administrator logged in, the peripheral command on a new
// database; the program has no hardware resource tree yet, so the tree's stand-in refuses every
// module and VIK placement.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "zorm/editors/dlg_prphrl_vik_circuits.h"
#include "zorm/editors/fview_cons_peri.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/docking_tree_wnd.h"
#include "zorm/shell/main_frame.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace cons_peri_in_program_test {

namespace {

class ConsPeriInProgram : public EditorInProgramTest {
protected:
    FViewConsPeri* OpenFromCommand()
    {
        frame.RunCommand(kCmdConsolePeripheral);
        Pump();
        CChildFrame* child = ViewFrame("FViewConsPeri");
        return child ? dynamic_cast<FViewConsPeri*>(child->View()) : nullptr;
    }
};

TEST_F(ConsPeriInProgram, ItsCommandOpensTheNewDatabasesConsoleAndOkStoresTheDualCoFlag)
{
    FViewConsPeri* view = OpenFromCommand();
    ASSERT_NE(view, nullptr);
    QPointer<CChildFrame> child = ViewFrame("FViewConsPeri");
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Console Configuration - Peripheral"));
    EXPECT_EQ(frame.TreePane()->ItemState(kCmdConsolePeripheral), 2);
    ASSERT_EQ(view->ConsoleList().Rows(), 2);
    EXPECT_EQ(view->ConsoleList().TextMatrix(1, 0), QStringLiteral("Csl1"));
    EXPECT_EQ(view->Shelf().TextMatrix(0, 0), QStringLiteral("Z  U  R"));
    ASSERT_FALSE(doc->GetConsole(0)->m_bDualCOLines);

    auto* box = FindControl<QCheckBox>(*view, FViewConsPeri::IDC_DUAL_CO_LINES);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    Pump();
    // Without a resource tree an I/O module is refused.
    QTest::mouseClick(&view->IoBox(0, kIoBox), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Pump();
    EXPECT_FALSE(view->IoBox(0, kIoBox).isChecked());
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(child.isNull());
    EXPECT_TRUE(doc->GetConsole(0)->m_bDualCOLines);
    EXPECT_EQ(doc->GetConsole(0)->m_OprModuleAr[0].m_bUsed, 0);
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace

}  // namespace cons_peri_in_program_test
