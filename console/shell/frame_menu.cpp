// The main window's menu: the menu bar from the menu resource with the menu manager's images, the
// rules that enable and check its items as a popup opens, the page focus popup, and the commands
// that the items and the keyboard shortcuts run.
#include "console/code/layout_mode.h"
#include "console/document/console_doc.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "console/shell/about_dlg.h"
#include "console/shell/console_help.h"
#include "console/shell/dock_page.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/edit_pages_dlg.h"
#include "console/shell/main_frame.h"
#include "console/shell/multiple_page_view.h"
#include "console/shell/out_of_page_dlg.h"
#include "console/shell/pane_tab_icons.h"
#include "console/shell/page_object.h"
#include "console/shell/resource_page.h"
#include "console/shell/resources_dlg.h"
#include "console/shell/resources_views.h"
#include "console/shell/size_info.h"
#include "console/shell/system_prefsheet.h"
#include "console/shell/user_pref_actlog_dlg.h"
#include "console/shell/user_pref_colors_dlg.h"
#include "console/shell/user_pref_workspace_dlg.h"
#include "console/shell/user_pref_zoom_dlg.h"
#include "console/shell/user_prefs_sheet.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/user_credentials.h"
#include "support/widgets/controlid.h"
#include "support/widgets/coolmenu.h"
#include "support/widgets/menuitemsize.h"
#include "support/widgets/menuresource.h"
#include "support/widgets/messageboxstyle.h"
#include "support/widgets/ownerdrawmenu.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QWhatsThis>

#include <algorithm>
#include <map>

namespace {

constexpr unsigned kFirstPatchCommand = 32789;
constexpr unsigned kLastPatchCommand = 32799;
constexpr int kSupervisoryLayoutEvent = 2;

// The menu images follow the user's menu item size.
class ConsoleMenuItemSize : public MenuItemSizeSetting {
public:
    int MenuItemSize() override { return CMiscVariables::m_iMenuItemSize; }
};

ConsoleMenuItemSize g_menuItemSize;

// A click in the program's what's-this mode asks for the help of the window clicked.
class WhatsThisRequests : public QObject {
public:
    explicit WhatsThisRequests(CMainFrame& frame) : QObject(&frame), m_frame(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WhatsThis || !watched->isWidgetType())
            return false;
        m_frame.OnHelpInfo(static_cast<QWidget*>(watched), false);
        event->accept();
        return true;
    }

private:
    CMainFrame& m_frame;
};

}  // namespace

int CMainFrame::PaneOfCommand(unsigned command)
{
    switch (command) {
    case ID_VIEW_TOOLBAR:
    case 32890:
        return kToolBarPaneId;
    case ID_VIEW_ACTIVITY_LOG:
    case 32921:
        return kActivityLogPaneId;
    case ID_VIEW_PAGE_HISTORY:
    case 32923:
        return kPageHistoryPaneId;
    default:
        return 0;
    }
}

void CMainFrame::InstallMenu()
{
    RegisterFrameMenu();
    SetMenuItemSizeSetting(&g_menuItemSize);
    EnsureMenuNotices();
    m_menu = LoadMenuResource(IDR_MAINFRAME_MENU);
    if (!m_menu)
        return;
    SetMenuOwner(*m_menu, this);
    for (QAction* popup : m_menu->actions()) {
        if (popup->menu())
            menuBar()->addMenu(popup->menu());
    }
    // Every popup is brought up to date as it opens; its items' commands come to the window.
    std::vector<QMenu*> menus{m_menu.get()};
    for (std::size_t at = 0; at < menus.size(); ++at) {
        QMenu* menu = menus[at];
        for (QAction* action : menu->actions()) {
            if (action->menu())
                menus.push_back(action->menu());
        }
        if (menu == m_menu.get())
            continue;
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnInitMenuPopup(*menu); });
        connect(menu, &QMenu::triggered, this, [this, menu](QAction* action) {
            if (!action->menu() && action->parent() == menu)
                PostMenuCommand(this, *action);
        });
    }
    qApp->installEventFilter(new WhatsThisRequests(*this));
    m_menuManager = std::make_unique<CoolMenuManager>();
    m_menuManager->Install(this);
    // The menus' pictures are first needed when a menu opens, after the login: they are drawn
    // once the login dialog is up, unless the size of the menus was set before.
    AfterLoginShown([this] {
        if (m_menuManager && m_menuManager->LoadedToolbars().empty())
            m_menuManager->Refresh(true);
    });
}

QAction* CMainFrame::FindMenuCommand(unsigned command) const
{
    if (!m_menu)
        return nullptr;
    for (QAction* action : m_menu->findChildren<QAction*>()) {
        if (ControlId(*action) == static_cast<int>(command))
            return action;
    }
    return nullptr;
}

QMenu* CMainFrame::FocusMenu() const
{
    QAction* first = FindMenuCommand(ID_RESOURCE_WINDOW_FIRST);
    if (first != nullptr)
        return qobject_cast<QMenu*>(first->parent());
    // The popup was rebuilt without any page: find it by its caption.
    for (QMenu* menu : m_menu ? m_menu->findChildren<QMenu*>() : QList<QMenu*>()) {
        if (menu->title() == QString::fromUtf8(kFocusMenuCaption))
            return menu;
    }
    return nullptr;
}

void CMainFrame::ReloadMenuImages()
{
    if (m_menuManager)
        m_menuManager->Refresh(true);
}

FrameCommandSnapshot CMainFrame::CommandSnapshot() const
{
    FrameCommandSnapshot state;
    state.layoutMode = LayoutReconfigMode_G;
    state.hasConfigurationFile = !CMiscVariables::m_csConfigFileName.empty();
    state.canSave = m_document.CanSaveConfiguration();
    state.supervisor = CMiscVariables::m_bSupervisor;
    PagingService& paging = ConsoleServices::Paging();
    if (ManualPageDialogService* manual = paging.ManualPage()) {
        state.manualPagingExists = true;
        state.manualPagingState = manual->GetPagingState();
        state.manualPagingVisible = manual->IsVisible();
    }
    if (PageListDialogService* pageList = paging.PageList()) {
        state.pageListExists = true;
        state.pageListPagingState = pageList->GetPagingState();
        state.pageListVisible = pageList->IsVisible();
    }
    if (SpeedDialDialogService* speedDial = paging.SpeedDial())
        state.speedDialVisible = speedDial->IsVisible();
    state.callerIdUsable = ConsoleServices::CallerId().IsDirectoryUsable();
    state.enableDisableConsoles = CMiscVariables::m_bConsoleEnableAllowed;
    state.enableDisableChannels = CMiscVariables::m_bChannelEnableAllowed;
    const auto paneState = [this](int id, bool& shown, bool& open) {
        const QDockWidget* pane = m_paneManager->FindPane(id);
        open = pane != nullptr && !xdocking::CDockingPaneManager::IsClosed(*pane);
        shown = open;
    };
    paneState(kToolBarPaneId, state.toolBarShown, state.toolBarOpen);
    paneState(kActivityLogPaneId, state.activityLogShown, state.activityLogOpen);
    paneState(kPageHistoryPaneId, state.pageHistoryShown, state.pageHistoryOpen);
    return state;
}

void CMainFrame::OnInitMenuPopup(QMenu& menu)
{
    if (&menu == FocusMenu())
        RebuildFocusMenu(menu);
    const FrameCommandSnapshot state = CommandSnapshot();
    for (QAction* action : menu.actions()) {
        const int command = ControlId(*action);
        if (command <= 0 || action->menu())
            continue;
        const FrameCommandState rule = FrameCommandRule(static_cast<unsigned>(command), state);
        action->setEnabled(rule.enabled);
        action->setCheckable(rule.checked || action->isCheckable());
        action->setChecked(rule.checked);
    }
}

void CMainFrame::RebuildFocusMenu(QMenu& menu)
{
    // One item per page, by its name without regard to case (the later page of names that differ
    // only in case), each giving the focus to the page's place in the map.
    std::map<std::string, std::pair<std::string, unsigned>> items;
    unsigned position = 0;
    for (const auto& [id, page] : m_document.GetPaneMap()) {
        if (page != nullptr) {
            const std::string name = page->GetName();
            items[to_lower(name)] = {name, ID_RESOURCE_WINDOW_FIRST + position};
        }
        ++position;
    }
    menu.clear();
    for (const auto& [key, item] : items)
        AddMenuCommand(menu, static_cast<int>(item.second), QString::fromStdString(item.first));
}

void CMainFrame::OnCommand(unsigned command)
{
    const bool focusCommand = command >= ID_RESOURCE_WINDOW_FIRST && command <= ID_RESOURCE_WINDOW_LAST;
    if (!focusCommand && !FrameCommandRule(command, CommandSnapshot()).enabled)
        return;
    if (command >= kFirstPatchCommand && command <= kLastPatchCommand) {
        ConsoleServices::ObjectViews().OpenPatchWindow(static_cast<int>(command - kFirstPatchCommand));
        return;
    }
    if (focusCommand) {
        OnFocusPage(command - ID_RESOURCE_WINDOW_FIRST);
        return;
    }
    PagingService& paging = ConsoleServices::Paging();
    switch (command) {
    case 57605:
        m_document.OnLoadConfiguration();
        break;
    case 57606:
        m_document.OnSaveConfiguration();
        break;
    case 57607:
        m_document.OnSaveConfigurationAs();
        break;
    case ID_EXIT:
        m_document.OnExit();
        break;
    case 32964:
        OnAllowLayoutReconfiguration();
        break;
    case 32968:
        OnOperationWindows();
        break;
    case 32773:
        OnUserPreferences();
        break;
    case 32772:
        OnResources();
        break;
    case 32887:
        OnSystemSettings();
        break;
    case ID_SHORTCUT_KEYS:
        OnShortcutKeys();
        break;
    case 32894:
        ConsoleServices::ChannelControl().RunChannelConfigSheet();
        break;
    case 32776:
    case 32920:
    case 32922:
        if (QDockWidget* pane = m_paneManager->FindPane(PaneOfCommand(command))) {
            if (xdocking::CDockingPaneManager::IsClosed(*pane))
                m_paneManager->ActivatePane(*pane);
            else
                pane->close();
        }
        break;
    case 32890:
    case 32921:
    case 32923:
        if (QDockWidget* pane = m_paneManager->FindPane(PaneOfCommand(command)))
            m_paneManager->ActivatePane(*pane);
        break;
    case 32884:
        OnNonVisibleResources();
        break;
    case 32779:
        if (ManualPageDialogService* manual = paging.ManualPage())
            manual->IsVisible() ? manual->MoveIntoWorkArea() : manual->ShowDialog();
        break;
    case 32780:
        if (PageListDialogService* pageList = paging.PageList()) {
            if (pageList->IsVisible()) {
                pageList->MoveIntoWorkArea();
            } else {
                pageList->RefreshEntries();
                pageList->ShowDialog();
            }
        }
        break;
    case 32946:
        if (SpeedDialDialogService* speedDial = paging.SpeedDial())
            speedDial->BringIntoView();
        paging.ShowSpeedDialDialog();
        break;
    case 32915:
        ConsoleServices::CallerId().ShowCallerIdDialog();
        break;
    case 32888:
        ConsoleServices::ObjectViews().RunEnableDisableDialog();
        break;
    case 32892:
        ConsoleServices::ObjectViews().RunEnterRacDialog();
        break;
    case 57669:
        QWhatsThis::enterWhatsThisMode();
        break;
    case 32787:
        OnHelpTopics();
        break;
    case 57664: {
        CAboutDlg about(this);
        about.exec();
        break;
    }
    default:
        break;
    }
}

void CMainFrame::OnFocusPage(unsigned position)
{
    const PanePageMap& pages = m_document.GetPaneMap();
    if (position >= pages.size()) {
        SYSERR_PRINT(4, "verify(%s) failure", "nID < pDocument_G->m_resourcePaneWindowMap.size()");
        return;
    }
    const auto entry = std::next(pages.begin(), static_cast<std::ptrdiff_t>(position));
    if (QDockWidget* pane = m_paneManager->FindPane(static_cast<int>(entry->first)))
        m_paneManager->ActivatePane(*pane);
}

bool CMainFrame::OnAllowLayoutReconfiguration()
{
    Authenticator& authenticator = m_authenticator ? *m_authenticator : default_authenticator();
    return ToggleLayoutReconfigMode(m_document, authenticator, [this](bool layoutMode) { FollowLayoutMode(layoutMode); });
}

void CMainFrame::FollowLayoutMode(bool layoutMode)
{
    SetPanesUnlocked(layoutMode);
    std::vector<ResourcePageService*> pages;
    CMultiplePageDoc::PagePosition position = 0;
    for (ResourcePageService* page = m_document.GetFirstPage(position); page; page = m_document.GetNextPage(position))
        pages.push_back(page);
    if (m_pDockToolBar && m_pDockToolBar->GetPage())
        pages.push_back(m_pDockToolBar->GetPage());
    for (ResourcePageService* page : pages) {
        for (PageObjectView* view : page->PageObjects()) {
            if (auto* object = dynamic_cast<PageObject*>(view))
                object->SetResizable(layoutMode);
        }
    }
    PagingService& paging = ConsoleServices::Paging();
    if (PageListDialogService* pageList = paging.PageList())
        pageList->AdjustForLayoutMode(layoutMode);
    if (SpeedDialDialogService* speedDial = paging.SpeedDial())
        speedDial->AdjustForLayoutMode();
    if (pDlg_OutOfPageDlg_G)
        pDlg_OutOfPageDlg_G->EnableMakeVisible();
    if (auto* supervisory = dynamic_cast<FBSupervisoryDbase*>(SysResDb_G.FindRecord(KIND_SUPERVISORY, 0)))
        supervisory->HandleEvent(kSupervisoryLayoutEvent, CMiscVariables::m_bSupervisor || layoutMode ? 1 : 0);
    SetPanesUnlocked(layoutMode);
    if (layoutMode)
        ClearLockedNotice();
}

void CMainFrame::OnOperationWindows()
{
    EditMultipleTabDlg dialog(&m_document, pSizeInfo_G, 0, this);
    if (dialog.DoModal() != IDOK || !dialog.Changed())
        return;
    SyncPanesWithPages();
    setUpdatesEnabled(false);
    CMultiplePageDoc::PagePosition position = 0;
    for (ResourcePageService* page = m_document.GetFirstPage(position); page; page = m_document.GetNextPage(position)) {
        page->Refresh();
        page->SetBackgroundColor(CMiscVariables::m_crMultipleTabWindow);
    }
    setUpdatesEnabled(true);
    update();
}

void CMainFrame::OnUserPreferences()
{
    UserPrefsSheet sheet(this, this);
    sheet.AddPage(new UserPrefWorkspaceDlg(sheet));
    sheet.AddPage(new UserPrefZoomDlg(sheet));
    sheet.AddPage(new UserPrefColorsDlg(sheet));
    sheet.AddPage(new UserPrefActLogSettingDlg(sheet));
    sheet.DoModal();
}

void CMainFrame::OnSystemSettings()
{
    SystemPrefsheet sheet(SystemPrefsheet::kCaption, this, 0);
    pDlg_SystemPrefsheet_G = &sheet;
    sheet.DoModal();
    pDlg_SystemPrefsheet_G = nullptr;
}

void CMainFrame::OnResources()
{
    CResourcesManagement dialog(this);
    dialog.onApply = [](const ResourcesModel& model) { ApplyResourcesChanges(model); };
    if (dialog.DoModal() == IDOK)
        UpdatePaneTabIcons();
}

void CMainFrame::OnNonVisibleResources()
{
    if (pDlg_OutOfPageDlg_G == nullptr) {
        auto* dialog = new OutOfPageDlg(*this, this);
        dialog->show();
        return;
    }
    pDlg_OutOfPageDlg_G->Refresh();
    // Back into the work area of its screen, and in front.
    const QRect frame = pDlg_OutOfPageDlg_G->frameGeometry();
    pDlg_OutOfPageDlg_G->move(CentreInside(frame.size(), frame, WorkAreaNear(frame.center())));
    pDlg_OutOfPageDlg_G->show();
    pDlg_OutOfPageDlg_G->raise();
    pDlg_OutOfPageDlg_G->activateWindow();
}

void CMainFrame::OnHelpTopics()
{
    ShowHelpTopics(QApplication::focusWidget());
}

void CMainFrame::OnHelpInfo(const QWidget* window, bool shiftHeld)
{
    ShowHelpInfo(window, shiftHeld);
}

void CMainFrame::WinHelp(std::uint32_t data, unsigned command, FloatingHelpWindow floating)
{
    ShowHelpTopic(WinHelpTopic(data, command, floating));
}
