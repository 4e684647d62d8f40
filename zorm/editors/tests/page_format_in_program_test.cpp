// The page format editor reached as a user reaches it: the main frame with the views that
// RegisterEditorViews registers, an administrator logged in, the configuration command on a new
// database.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/editors/dlg_page_format_pages.h"
#include "zorm/editors/fview_page_format.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace page_format_in_program_test {

namespace {

class PageFormatInProgram : public EditorInProgramTest {
protected:
    void SetUp() override
    {
        EditorInProgramTest::SetUp();
        doc->SetAppDbase(DbaseWithConsoles({{0, "Csl1"}}));
    }
};

TEST_F(PageFormatInProgram, OnANewDatabaseTheCommandOpensAnEmptyListAndAddAndOkDefineOneFormat)
{
    frame.RunCommand(kCmdPageFormat);
    Pump();
    QPointer<CChildFrame> child = ViewFrame("FViewPageFormat");
    ASSERT_TRUE(child);
    EXPECT_EQ(child->windowTitle(), QStringLiteral("Paging - Page Format"));
    auto* view = dynamic_cast<FViewPageFormat*>(child->View());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(HasEntryRows(view->List()));
    EXPECT_FALSE(view->Name().isEnabled());
    EXPECT_FALSE(view->TypeList().isEnabled());
    EXPECT_FALSE(view->InhibitDelay().isEnabled());
    EXPECT_TRUE(view->Name().text().isEmpty());
    auto* add = FindControl<QPushButton>(*view, FViewPageFormat::IDC_ADD);
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(FindControl<QPushButton>(*view, FViewPageFormat::IDC_DELETE)->isEnabled());

    QTest::mouseClick(add, Qt::LeftButton);
    Pump();
    EXPECT_EQ(view->Name().text(), QStringLiteral("PFrmt1"));
    EXPECT_EQ(view->TypeList().currentText(), QStringLiteral("Tavrix II"));
    EXPECT_EQ(view->InhibitDelay().text(), QStringLiteral("1200"));
    EXPECT_EQ(view->VoiceAnnotation().text(), QStringLiteral("0"));
    DlgPageFormatGen& page = view->GeneralPage();
    EXPECT_EQ(page.Get<ExCEditNum>(DlgPageFormatGen::IDC_FIRST_TONE).text(), QStringLiteral("1000"));
    EXPECT_EQ(page.Get<ExCEditNum>(DlgPageFormatGen::IDC_SECOND_TONE).text(), QStringLiteral("3000"));
    EXPECT_EQ(page.Get<ExCEditNum>(DlgPageFormatGen::IDC_INTERTONE).text(), QStringLiteral("0"));
    EXPECT_EQ(page.Get<ExCEditNum>(DlgPageFormatGen::IDC_GROUP_CALL).text(), QStringLiteral("8000"));
    QTest::mouseClick(FindControl<QPushButton>(*view, IDOK), Qt::LeftButton);
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(child.isNull());
    const auto formats = doc->GetPageFormats(1);
    ASSERT_EQ(formats->GetNumDefined(), 1u);
    const DbPageFormat& added = (*formats)[0];
    EXPECT_EQ(TrimmedName(added.m_strName.GetCString()), "PFrmt1");
    EXPECT_EQ(added.m_nType, DbPageFormat::kTypeTwoToneSequential);
    EXPECT_EQ(added.m_wInhibitDelay, 1200);
    EXPECT_EQ(added.GetParamWord(6), 8000);
    EXPECT_TRUE(doc->IsModified());
}

}  // namespace

}  // namespace page_format_in_program_test
