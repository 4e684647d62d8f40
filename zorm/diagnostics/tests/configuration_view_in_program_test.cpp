// The configuration view reached as the user reaches it: the main frame's command opens it once per
// document, the console editor's copies select their VIK in it, and Enter in a pane closes it.
#include "status_link_fixture.h"
#include "testing/widgets/form_layout.h"
#include "testing/widgets/screenshot.h"
#include "zorm/diagnostics/fview_configuration_view.h"
#include "zorm/hwres/core/system_resources.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/controls/exctab_ctrl.h"
#include "zorm/shell/view_registry.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

namespace configuration_view_in_program_test {

namespace {

class ConfigurationViewInProgram : public StatusLinkTest {
protected:
    void SetUp() override
    {
        StatusLinkTest::SetUp();
        SetResourceModelFactory(ResourceManagement::SystemResourcesFactory());
        Dbase dbase = DbaseOfConsoles({{0, "Csl1"}});
        DbPeripheral& vik = dbase.m_CslsAr[0].m_PeripheralAr[3];
        vik.m_nType = DbPeripheral::kTypeVik;
        vik.m_bGen2 = 1;
        vik.m_bDual = 1;
        vik.m_nCircuit1 = vik.m_nCircuit2 = vik.m_nCircuit3 = vik.m_nCircuit4 = 1;
        doc->SetAppDbase(dbase);
        frame.LoginAsAdministrator();
    }
    void TearDown() override
    {
        SetResourceModelFactory(nullptr);
        StatusLinkTest::TearDown();
    }

    static int ViewCount()
    {
        int count = 0;
        for (QWidget* widget : QApplication::allWidgets())
            count += dynamic_cast<FViewConfigurationView*>(widget) != nullptr;
        return count;
    }

    FViewConfigurationView* View()
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* view = dynamic_cast<FViewConfigurationView*>(widget))
                return view;
        return nullptr;
    }
};

}  // namespace

TEST_F(ConfigurationViewInProgram, TheCommandOpensOneViewThatTheEditorsCopiesSteerAndAPaneCloses)
{
    frame.RunCommand(kCmdConfigurationView);
    ASSERT_TRUE(frame.IsViewOpen(FViewConfigurationView::kClassName));
    FViewConfigurationView* view = View();
    ASSERT_TRUE(view);
    CChildFrame* child = nullptr;
    for (QWidget* widget = view->parentWidget(); widget && !child; widget = widget->parentWidget())
        child = qobject_cast<CChildFrame*>(widget);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->windowTitle(), "Configuration View");
    EXPECT_EQ(view->Tree()->currentItem(), view->Tree()->topLevelItem(0));

    // The console editor's "View..." on slot 3, as it does it: the command posted to the main
    // window, then its copies handed over at once. The same view shows their VIK 3, and the posted
    // command, handled later, changes nothing.
    const auto consoles = doc->GetConsoles(1);
    const auto resources = doc->GetResourceInfo();
    ASSERT_TRUE(consoles && resources);
    ASSERT_TRUE(ZormFrame::Services().MainWindow());
    ZormFrame::Services().MainWindow()->Post(WM_COMMAND, kCmdConfigurationView, 0);
    Diagnostics().ShowVikOf(*consoles, *resources, 0, 3);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_EQ(ViewCount(), 1) << "one view per document";
    EXPECT_EQ(view->Tree()->currentItem()->text(0), "VIK 3");
    EXPECT_EQ(view->Tabs()->GetCurSel(), FViewConfigurationView::kDualVikPage);

    // A second command brings the same view forward without taking new copies.
    frame.RunCommand(kCmdConfigurationView);
    EXPECT_EQ(ViewCount(), 1);
    EXPECT_EQ(view->Tree()->currentItem()->text(0), "VIK 3");

    // Enter in a pane closes the view.
    QWidget* pane = view->Pane(FViewConfigurationView::kDualVikPage);
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_Return);
    ASSERT_TRUE(Pump([&] { return !frame.IsViewOpen(FViewConfigurationView::kClassName); }));
}

TEST_F(ConfigurationViewInProgram, TheViewOpensAtItsFormsSizeWithItsTreeInSightAndCtrlF4ClosesIt)
{
    frame.resize(1280, 720);
    frame.show();
    frame.RunCommand(kCmdConfigurationView);
    FViewConfigurationView* view = View();
    ASSERT_TRUE(view);
    auto* child = qobject_cast<CChildFrame*>(view->parentWidget());
    ASSERT_TRUE(child);
    QApplication::processEvents();
    // The window shows the whole form, the tree with its items among it.
    EXPECT_GE(view->width(), view->minimumWidth());
    EXPECT_GE(view->height(), view->minimumHeight());
    EXPECT_GE(view->minimumWidth(), 700);
    EXPECT_GE(view->minimumHeight(), 300);
    EXPECT_TRUE(child->rect().contains(view->geometry()));
    EXPECT_EQ(FormLayoutProblems(*view), std::vector<std::string>{});
    EXPECT_TRUE(view->Tree()->isVisible());
    const QRect treeShown = view->Tree()->visibleRegion().boundingRect();
    EXPECT_EQ(treeShown.size(), view->Tree()->size());
    SaveScreenshot(frame, "zorm-configuration-view-in-frame");

    // It moves as the other windows do, and Ctrl+F4 closes it.
    child->move(40, 30);
    EXPECT_EQ(child->pos(), QPoint(40, 30));
    view->Tree()->setFocus();
    QTest::keyClick(view->Tree(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_TRUE(Pump([&] { return !frame.IsViewOpen(FViewConfigurationView::kClassName); }));
}

}  // namespace configuration_view_in_program_test
