// The auxiliary I/O editor reached as a user reaches it: the main frame with the views that
// RegisterEditorViews registers, an administrator logged in, its command on a database with one
// auxiliary input.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/fview_aux_io.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/main_frame.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace aux_io_in_program_test {

namespace {

class AuxIOInProgram : public EditorInProgramTest {};

TEST_F(AuxIOInProgram, ItsCommandOpensTheViewAndOkStoresTheNewName)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
    dbase.m_InputAr.Add(AuxInputOnConsole("Door", 0));
    dbase.RebuildAuxIOInfo();
    doc->SetAppDbase(dbase);

    frame.RunCommand(kCmdAuxIoGeneral);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewAuxIO");
    ASSERT_FALSE(child.isNull());
    auto* view = dynamic_cast<FViewAuxIO*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Auxiliary I/O - General"));
    ASSERT_EQ(view->NameEdit().text(), QStringLiteral("Door"));
    EXPECT_EQ(view->TypeList().currentText(), QStringLiteral("E"));

    view->NameEdit().selectAll();
    QTest::keyClicks(&view->NameEdit(), QStringLiteral("Gate"));
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(child.isNull());
    EXPECT_EQ(doc->GetAuxIOInfo(0)->m_strName, "Gate");
    // The record's name is stored at its text width.
    EXPECT_EQ(doc->GetInput(0)->m_strName.GetCString(), "Gate    ");
}

}  // namespace

}  // namespace aux_io_in_program_test
