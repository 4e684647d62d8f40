// The phone line editor reached as a user reaches it: the main frame with the views that
// RegisterEditorViews registers, an administrator logged in, its configuration command on a
// database with two lines on a console with the Dual CO Lines Module.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/fview_line_pool.h"
#include "zorm/editors/fview_pline_gen.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace pline_gen_in_program_test {

namespace {

class PLineGenInProgram : public EditorInProgramTest {};

TEST_F(PLineGenInProgram, ItsCommandListsTheLinesAndARenameIsSavedByOk)
{
    Dbase& dbase = *doc->GetDbase(1);
    DbConsole& console = dbase.m_CslsAr[0];
    console.m_bIsDefined = true;
    console.m_bDualCOLines = true;
    const auto define = [&dbase](std::uint32_t slot, const char* name, int circuit) {
        DbLine line;
        line.m_bIsDefined = true;
        line.m_strName = name;
        line.m_byConsole = 0;
        line.m_byCircuit = static_cast<std::uint8_t>(circuit);
        dbase.m_PhoneLineAr.SetAt(slot, line);
    };
    define(0, "Line2", 0);
    define(1, "Trunk", 1);

    frame.RunCommand(kCmdPhoneLineGeneral);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewPLineGen");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<FViewPLineGen*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Phone Line Configuration - General"));
    ASSERT_EQ(view->LineList().Rows(), 3);
    EXPECT_EQ(view->LineList().TextMatrix(1, 0), "Line2");
    EXPECT_EQ(view->LineList().TextMatrix(2, 0), "Trunk");

    view->LineList().SelectRow(2);
    view->ShowSelectedLine();
    FindControl<ExCEdit>(*view, FViewPLineGen::IDC_NAME)->setText("Trunk9");
    Pump();
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(std::string((*doc->GetLines(1))[1].m_strName.GetCString()), "Trunk9  ");
}

TEST_F(PLineGenInProgram, TheLinePoolCommandOpensThePoolsOfTheLinesThatAllowThem)
{
    Dbase& dbase = *doc->GetDbase(1);
    DbLine line;
    line.m_bIsDefined = true;
    line.m_strName = "Trunk";
    line.m_bAllowLinePool = 1;
    dbase.m_PhoneLineAr.SetAt(0, line);

    frame.RunCommand(kCmdLinePool);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewLinePool");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<FViewLinePool*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Phone Line Configuration - Line Pool"));
    QTest::mouseClick(FindControl<QPushButton>(*view, FViewLinePool::IDC_ADD), Qt::LeftButton);
    Pump();
    QTest::mouseClick(FindControl<QPushButton>(*view, FViewLinePool::IDC_TO_POOL), Qt::LeftButton);
    Pump();
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    const auto pools = doc->GetLinePools(1);
    EXPECT_TRUE((*pools)[0].m_bIsDefined);
    EXPECT_EQ((*pools)[0].m_abyMembers[0], 0);
}

}  // namespace

}  // namespace pline_gen_in_program_test
