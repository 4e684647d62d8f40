// The main window's menu: its items and their rules as popups open, the page focus popup, the
// layout reconfiguration mode as the window follows it, the commands the items run, and help.
#include "shell_fixture.h"

#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/messages/dispatcher.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/edit_pages_dlg.h"
#include "console/shell/frame_services.h"
#include "console/shell/help_request.h"
#include "console/shell/main_frame.h"
#include "console/shell/page_object.h"
#include "console/shell/shell_strings.h"
#include "console/shell/resources_dlg.h"
#include "console/shell/size_info.h"
#include "console/shell/system_prefsheet.h"
#include "console/shell/system_tests_dlg.h"
#include "console/shell/user_prefs_sheet.h"
#include "support/widgets/controlid.h"
#include "support/widgets/menuitemsize.h"
#include "testing/widgets/screenshot.h"
#include "testing/widgets/shown_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace frame_menu_test {

namespace {

// Drives a real main window, its document and its shell service through numeric command ids, while
// recording services take the calls meant for other subsystems. A test sets the global switches,
// lays out the panes, then reads an item after Opened has signalled its popup's opening, or runs
// it with OnCommand. Commands that run a dialog are answered by a WhenFirstShown handler armed
// beforehand. The class here sits on a page and keeps the last resizable flag it was given. The
// switches belong to the process, so the fixture's destructor puts them back for the next test.
class ResizeWatchingObject : public PageObject {
public:
    ResizeWatchingObject() : PageObject(pSizeInfo_G) {}
    void SetResizable(bool resizable) override { this->resizable = resizable; }
    bool resizable = false;
};

// Members are built before the constructor's body and destroyed after the destructor's body, so
// the shell is alive for as long as it is registered with ConsoleServices.
class FrameMenuTest : public ShellTest {
protected:
    FrameMenuTest()
    {
        LoadShellStrings();
        SysResDb_G.BuildDefaultRecords();
        // The services of the other subsystems record what the menu asks of them; the shell is
        // the frame's own.
        ConsoleServices::SetShell(&shell);
        // Page objects built in the tests pass this pointer on in their constructor, so it has to
        // be set before a test body runs.
        pSizeInfo_G = new SizeInfo(frame);
        CMiscVariables::m_csConfigFileName.clear();
    }
    ~FrameMenuTest() override
    {
        ConsoleServices::SetShell(nullptr);
        SysResDb_G.RemoveAllRecords();
        // These globals outlive the fixture: a mode, permission or file name left by one test
        // would change which items the next one finds enabled.
        LayoutReconfigMode_G = false;
        CMiscVariables::m_bSupervisor = false;
        CMiscVariables::m_csConfigFileName.clear();
        CMiscVariables::m_iMenuItemSize = 2;
    }
    static void Pump()
    {
        // Twenty rounds of about 5 ms at the most: events posted while one round is handled still
        // get later rounds to arrive in, and the wait has an end.
        for (int round = 0; round < 20; ++round)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Compares the whole caption with its ampersand, so "View" finds nothing and "&View" finds the
    // popup. Without a match the result is null, so the caller has to check it.
    QMenu* Popup(const QString& caption)
    {
        for (QAction* action : frame.menuBar()->actions())
            if (action->menu() && action->text() == caption)
                return action->menu();
        return nullptr;
    }
    // The popup's items as its opening leaves them.
    QAction* Opened(unsigned command)
    {
        // Emits the popup's aboutToShow by hand, so the update rules run with no menu on the
        // screen. An unknown command, or an item whose parent is no menu, gets no signal.
        QAction* action = frame.FindMenuCommand(command);
        if (auto* menu = action ? qobject_cast<QMenu*>(action->parent()) : nullptr)
            emit menu->aboutToShow();
        // Looked up a second time, since the first pointer would be stale if the opening had
        // rebuilt the items.
        return frame.FindMenuCommand(command);
    }

    RecordingServices others;
    CConsoleDoc document;
    // The order of declaration matters: the window takes the document and the shell service takes
    // the window, so each is built after, and destroyed before, what it uses.
    CMainFrame frame{document, false};
    FrameShellService shell{frame};
};

TEST_F(FrameMenuTest, TheMenuBarHoldsThePopupsAndTheirCommands)
{
    QStringList captions;
    for (QAction* action : frame.menuBar()->actions())
        captions << action->text();
    // Comparing whole lists checks the order too, and an added or missing popup fails as well.
    EXPECT_EQ(captions, (QStringList{"&Console", "&Edit", "&View", "&Tools", "&Help"}));
    ASSERT_NE(frame.FindMenuCommand(32993), nullptr);
    EXPECT_EQ(frame.FindMenuCommand(32993)->text(), "Resource Window 24");
    EXPECT_EQ(frame.FindMenuCommand(57607)->text(), "Save Configuration &As...");
    // The items name the keys of their commands.
    EXPECT_EQ(frame.FindMenuCommand(57605)->text(), "&Load Configuration...\tCtrl+L");
    // Qt shows what follows the tab as the shortcut column, so the key's name is part of the text
    // compared.
    EXPECT_EQ(frame.FindMenuCommand(32787)->text(), "&Help Topics...\tF1");
    EXPECT_EQ(frame.FindMenuCommand(32799)->text(), "Patch Window #10...");
}

TEST_F(FrameMenuTest, ItemsFollowTheirRulesWhenTheirPopupOpens)
{
    // Item 32968 goes through three states: mode off, mode on without a configuration name, and
    // both given. Only the last enables it. Item 32772 is checked in the last two and agrees.
    shell.LoadPaneLayout({});
    EXPECT_FALSE(Opened(32968)->isEnabled());
    LayoutReconfigMode_G = true;
    EXPECT_FALSE(Opened(32968)->isEnabled());
    EXPECT_FALSE(Opened(32772)->isEnabled());
    CMiscVariables::m_csConfigFileName = "Ops.cfg";
    EXPECT_TRUE(Opened(32968)->isEnabled());
    EXPECT_TRUE(Opened(32772)->isEnabled());
    // The tool bar's item is checked while its pane shows; the item closes and shows it.
    shell.SetPanesUnlocked(true);
    QDockWidget* bar = frame.PaneManager().FindPane(CMainFrame::kToolBarPaneId);
    EXPECT_TRUE(Opened(32776)->isChecked());
    frame.OnCommand(32776);
    Pump();
    EXPECT_TRUE(xdocking::CDockingPaneManager::IsClosed(*bar));
    EXPECT_FALSE(Opened(32776)->isChecked());
    // The command is a toggle: its second run undoes the first, and the pane is back as soon as
    // the call returns.
    frame.OnCommand(32776);
    EXPECT_FALSE(xdocking::CDockingPaneManager::IsClosed(*bar));
    EXPECT_TRUE(Opened(32776)->isChecked());
}

TEST_F(FrameMenuTest, TheFocusPopupListsEachPageOnceAndFocusesItsPane)
{
    // Two of the names differ only in case. The popup keeps one of them, spelled as in the later
    // page, so three pages give two items, sorted by name.
    document.CreatePage("fire", 100);
    document.CreatePage("Alpha", 100);
    document.CreatePage("Fire", 100);
    shell.LoadPaneLayout({});
    QMenu* focus = frame.FocusMenu();
    ASSERT_NE(focus, nullptr);
    emit focus->aboutToShow();
    QStringList items;
    std::vector<int> commands;
    for (QAction* action : focus->actions()) {
        items << action->text();
        commands.push_back(ControlId(*action));
    }
    EXPECT_EQ(items, (QStringList{"Alpha", "Fire"}));
    // The command ids run on from 32970 in the order of the list, not in the order the pages were
    // made.
    EXPECT_EQ(commands, (std::vector<int>{32970, 32971}));

    // Keyboard focus needs a shown window, so the window has to be on the screen before the item
    // is triggered.
    frame.show();
    Pump();
    focus->actions().at(1)->trigger();
    Pump();
    // 59468 is the pane of the third page made, so the item leads to the later of the two pages
    // whose names match.
    QDockWidget* fire = frame.PaneManager().FindPane(59468);
    EXPECT_TRUE(fire->isVisible());
    EXPECT_TRUE(fire->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == fire->widget());
}

TEST_F(FrameMenuTest, TheWindowFollowsTheLayoutMode)
{
    ResourcePageService* page = document.CreatePage("North", 100);
    auto object = std::make_unique<ResizeWatchingObject>();
    // Taken before ownership moves to the page. It serves to read the flag later and must not be
    // deleted here.
    ResizeWatchingObject* watched = object.get();
    page->AddPageObject(std::move(object));
    shell.LoadPaneLayout({});
    CMiscVariables::m_bSupervisor = true;
    // The cast gives null for a missing record and for one of another class, so a single check
    // covers both.
    auto* supervisory = dynamic_cast<FBSupervisoryDbase*>(SysResDb_G.FindRecord(KIND_SUPERVISORY, 0));
    ASSERT_NE(supervisory, nullptr);

    // The first run switches the mode on. The flag, the panes' lock, the page object and the
    // supervisory record's request have to change together, so all four are checked.
    frame.OnCommand(32964);
    Pump();
    // Switching the mode is no change of the layout: nothing is offered for saving when it goes.
    EXPECT_FALSE(shell.IsLayoutChanged());
    EXPECT_TRUE(LayoutReconfigMode_G);
    EXPECT_TRUE(frame.PaneManager().PanesUnlocked());
    EXPECT_TRUE(watched->resizable);
    EXPECT_EQ(supervisory->GetRequestState(), 1);
    EXPECT_TRUE(Opened(32964)->isChecked());

    // The second run switches the mode off again, and the results are read at once, with no events
    // processed in between.
    frame.OnCommand(32964);
    EXPECT_FALSE(LayoutReconfigMode_G);
    EXPECT_FALSE(frame.PaneManager().PanesUnlocked());
    EXPECT_FALSE(watched->resizable);
}

TEST_F(FrameMenuTest, CommandsReachTheirServicesOnlyWhileEnabled)
{
    // A row holds a command, the exact text logged for it, and the layout mode to set first. The
    // patch window's number matches the command's distance from 32789: 32799 gives 10.
    const struct {
        unsigned command;
        const char* call;
        bool layoutMode;
    } cases[] = {
        {32789, "OpenPatchWindow(0)", false},       {32799, "OpenPatchWindow(10)", false},
        {32892, "RunEnterRacDialog()", false},      {32894, "RunChannelConfigSheet()", true},
        {32946, "ShowSpeedDialDialog()", false},
    };
    for (const auto& each : cases) {
        LayoutReconfigMode_G = each.layoutMode;
        // Emptied for each row, so a call left by an earlier command cannot satisfy this one.
        others.log.Clear();
        frame.OnCommand(each.command);
        const std::vector<std::string>& calls = others.log.Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), each.call), calls.end()) << each.call;
    }
    // Disabled: the channels configuration outside the mode, enable/disable without permission.
    LayoutReconfigMode_G = false;
    others.log.Clear();
    // The loop above saw 32894 reach its service with the mode on, so the mode accounts for its
    // silence here. OnCommand itself has to hold a disabled command back; a greyed item is not
    // enough.
    frame.OnCommand(32894);
    frame.OnCommand(32888);
    const std::vector<std::string>& calls = others.log.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "RunChannelConfigSheet()"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "RunEnableDisableDialog()"), 0);
}

TEST_F(FrameMenuTest, OperationWindowsGiveNewPagesTheirPanes)
{
    // North exists before the layout is loaded and East is added after it, so East's pane has to
    // come from the command itself.
    document.CreatePage("North", 100);
    shell.LoadPaneLayout({});
    LayoutReconfigMode_G = true;
    CMiscVariables::m_csConfigFileName = "Ops.cfg";
    // Armed before the command, because the dialog runs inside OnCommand. The checks after the
    // call rely on the dialog having ended.
    WhenFirstShown<EditMultipleTabDlg>(frame, [](EditMultipleTabDlg& dialog) {
        FindControl<QLineEdit>(dialog, EditMultipleTabDlg::IDC_PAGE_NAME)->setText("East");
        FindControl<QPushButton>(dialog, EditMultipleTabDlg::IDC_ADD_PAGE)->click();
        dialog.accept();
    });
    frame.OnCommand(32968);
    ASSERT_EQ(document.GetPageCount(), 2u);
    // North has the first id, so the new page gets 59467, and its pane is found under the same
    // number.
    ASSERT_NE(document.FindPage(59467), nullptr);
    EXPECT_EQ(document.FindPage(59467)->GetName(), "East");
    ASSERT_NE(frame.PaneManager().FindPane(59467), nullptr);
    EXPECT_EQ(frame.PaneManager().FindPane(59467)->windowTitle(), "East");
}

TEST_F(FrameMenuTest, UserPreferencesOpenTheirFourPagesAndEndWhenAllDialogsClose)
{
    shell.LoadPaneLayout({});
    EXPECT_FALSE(Opened(32773)->isEnabled());
    EXPECT_EQ(Opened(32773)->statusTip(), "Set the preferences.");
    LayoutReconfigMode_G = true;
    QStringList captions;
    WhenFirstShown<UserPrefsSheet>(frame, [&](UserPrefsSheet& sheet) {
        EXPECT_EQ(&sheet, pUserPrefsSheet_G);
        for (int page = 0; page < sheet.PageCount(); ++page)
            captions << sheet.Page(page)->Caption();
        // Closing all dialogs from inside the handler is what ends the sheet and lets OnCommand
        // return.
        document.CloseAllDialogs();
    });
    frame.OnCommand(32773);
    EXPECT_EQ(captions, (QStringList{"General Settings", "Zoom", "Colors", "Activity Log Setting"}));
    // The global pointer is valid just while the sheet runs; left set, it would lead to a sheet
    // that is gone.
    EXPECT_EQ(pUserPrefsSheet_G, nullptr);
}

TEST_F(FrameMenuTest, SystemSettingsRunTheSheetThatReportsReachUntilAllDialogsClose)
{
    shell.LoadPaneLayout({});
    LayoutReconfigMode_G = true;
    // Not while either paging dialog is missing or paging.
    EXPECT_FALSE(Opened(32887)->isEnabled());
    // The services are handed the addresses of these two locals, so both are declared in the test
    // body and outlast the command that uses them.
    RecordingManualPageDialog manualPage{others.log};
    RecordingPageListDialog pageList{others.log};
    others.paging.manualPageAnswer = &manualPage;
    others.paging.pageListAnswer = &pageList;
    // Both dialogs are now present, but one reports state 1, which still bars the item; with 0 it
    // is enabled.
    pageList.getPagingStateAnswer = 1;
    EXPECT_FALSE(Opened(32887)->isEnabled());
    pageList.getPagingStateAnswer = 0;
    EXPECT_TRUE(Opened(32887)->isEnabled());
    EXPECT_EQ(shell.SystemPreferences(), nullptr);
    // Sent while no sheet exists, which the handling has to allow for. The same message is sent
    // again once the sheet is open.
    DispatchMessage(Msg(195, std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    // Starts false, so a handler that never ran fails the test too.
    bool reached = false;
    WhenFirstShown<SystemPrefsheet>(frame, [&](SystemPrefsheet& sheet) {
        EXPECT_EQ(&sheet, pDlg_SystemPrefsheet_G);
        // The audio box's sense state reaches the tests page through the shell service.
        reached = shell.SystemPreferences() == pDlg_SystemPrefsheet_G && shell.IsProgramDialogOpen(ProgramDialog::SystemPrefsheet);
        pDlg_SystemPrefsheet_G->SetActivePage(1);  // Volume, then Tests
        DispatchMessage(Msg(195, std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
        reached = reached && FindControl<QAbstractButton>(*pDlg_SystemPrefsheet_G->TestsPage(), 1210)->isChecked();
        document.CloseAllDialogs();
    });
    frame.OnCommand(32887);
    EXPECT_TRUE(reached);
    EXPECT_EQ(pDlg_SystemPrefsheet_G, nullptr);
    EXPECT_EQ(shell.SystemPreferences(), nullptr);
}

TEST_F(FrameMenuTest, TheResourcesCommandRunsItsDialogUntilAllDialogsClose)
{
    document.CreatePage("North", 100);
    shell.LoadPaneLayout({});
    LayoutReconfigMode_G = true;
    // The two conditions item 32772 needs: without the mode or the name the command would be held
    // back and no dialog shown.
    CMiscVariables::m_csConfigFileName = "Ops.cfg";
    bool shown = false;
    WhenFirstShown<CResourcesManagement>(frame, [&](CResourcesManagement& dialog) {
        EXPECT_EQ(&dialog, pDlg_CResourcesManagement_G);
        // The live updates of the system database reach it as the top program dialog.
        shown = shell.GetTopProgramDialog() == ProgramDialog::CResourcesManagement &&
                shell.ProgramDialogTarget(ProgramDialog::CResourcesManagement) == &pDlg_CResourcesManagement_G->Target();
        document.CloseAllDialogs();
    });
    frame.OnCommand(32772);
    EXPECT_TRUE(shown);
    EXPECT_EQ(pDlg_CResourcesManagement_G, nullptr);
}

TEST_F(FrameMenuTest, HelpWarningsShowOnceUntilTheLogout)
{
    // The test's program folder holds no help: the warning shows once, then again after a logout.
    // The warnings' state is the program's: it starts as a logout leaves it, whatever ran before.
    shell.ClearLogoutState();
    // Answers the boxes with OK and keeps their texts, so the test does not wait for a user.
    BoxAnswerer answerer(IDOK);
    // Both requests are queued before events run, so Pump handles them in turn and only the first
    // may bring up a box.
    frame.Target().Post(WM_USER_SHOW_HELP, 47, 0);
    frame.Target().Post(WM_USER_SHOW_HELP, 47, 0);
    Pump();
    ASSERT_EQ(answerer.texts.size(), 1u);
    EXPECT_NE(answerer.texts[0].find("Error opening help file"), std::string::npos);
    shell.ClearLogoutState();
    frame.Target().Post(WM_USER_SHOW_HELP, 47, 0);
    Pump();
    // The list is not emptied in between: one text from before the logout and one from after it
    // make 2.
    EXPECT_EQ(answerer.texts.size(), 2u);
}

TEST_F(FrameMenuTest, Screenshots)
{
    shell.LoadPaneLayout({});
    LayoutReconfigMode_G = true;
    CMiscVariables::m_iMenuItemSize = 2;
    frame.ReloadMenuImages();
    frame.show();
    Pump();
    // The first pair is written out so that the list's type can be deduced; the braces of the
    // second then take the same type.
    for (const auto& [caption, name] : {std::pair{QString("&Console"), "menu_console_large"}, {QString("&View"), "menu_view"}}) {
        QMenu* menu = Popup(caption);
        ASSERT_NE(menu, nullptr);
        // Unlike exec, popup returns at once, so the loop itself can process the painting, save
        // the picture and hide the menu.
        menu->popup(frame.mapToGlobal(QPoint(10, 30)));
        Pump();
        SaveScreenshot(*menu, name);
        menu->hide();
        Pump();
    }
}

}  // namespace

}  // namespace frame_menu_test
