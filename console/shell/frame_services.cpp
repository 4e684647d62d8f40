/*
 * Connects the lower console code and the support widgets to the main window without their knowing
 * the frame class. Calls go to the frame held by reference, so it must outlive both service
 * objects, or to the document, size info and dialog pointers kept as globals, several of which are
 * tested for null first. Page refreshes pair the current document with the docked page and pass
 * both to free functions of the same names. Ending and finding dialogs both walk the program
 * dialog kinds in enumeration order. Shortcut names come from a table kept in the service, which
 * has to be loaded before names are asked for.
 */
#include "console/shell/frame_services.h"

#include "console/code/caller_id_display.h"
#include "console/code/console_settings.h"
#include "console/code/view_broadcast.h"
#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/resources/page_object_dbase.h"
#include "console/shell/console_help.h"
#include "console/shell/csle_log.h"
#include "console/shell/dock_page.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/login_dialog.h"
#include "console/shell/logout_dialog.h"
#include "console/shell/open_file_dialog.h"
#include "console/shell/out_of_page_dlg.h"
#include "console/shell/resources_dlg.h"
#include "console/shell/multiple_page_view.h"
#include "console/shell/resource_page.h"
#include "console/shell/shortcut_table.h"
#include "console/shell/size_info.h"
#include "console/shell/system_prefsheet.h"
#include "console/shell/main_frame.h"
#include "console/shell/screen_rect_conversion.h"
#include "support/widgets/askusercredential.h"
#include "support/widgets/password_check_wait.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/messageboxstyle.h"
#include "support/widgets/programdialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int kChannelState = 1;

// Built anew for each broadcast, so no pointer to an earlier document or docked page is kept
// between calls. The docked page is null while the frame has no dock tool bar.
BroadcastPages Pages()
{
    return {pDocument_G, ConsoleServices::Shell().DockedPage()};
}

// A plain function, so that it can be handed to the broadcasts as a callback. It comes back
// through the shell service to ArrangeDockedObjects, which does nothing without a bar.
void ArrangeBar()
{
    ConsoleServices::Shell().ArrangeDockedObjects();
}

}  // namespace

// The leading :: in the body is needed here and in the methods below that share a free function's
// name: without it the lookup stops at the member, which takes no pages argument.
void FrameShellService::UpdatePageObjects(int index, int kindCode, int updateKind, int extra)
{
    ::UpdatePageObjects(Pages(), index, kindCode, updateKind, extra);
}

// A channel's change reaches two places: the page objects first, then the activity log's detail if
// there is a log. Channel 3, for example, is broadcast as index 3, KIND_CHANNEL, update kind 1 and
// extra -1.
void FrameShellService::UpdateChannelObjects(int channel)
{
    ::UpdatePageObjects(Pages(), channel, KIND_CHANNEL, kChannelState, -1);
    if (ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog())
        activityLog->RefreshDetail(channel);
}

void FrameShellService::RepaintPageObjects(int index, int kindCode)
{
    ::RepaintPageObjects(Pages(), index, kindCode);
}

void FrameShellService::RemovePageObjects(int index, int kindCode)
{
    ::RemovePageObjects(Pages(), index, kindCode, ArrangeBar);
}

void FrameShellService::RemoveDisabledRecordViews()
{
    ::RemoveDisabledRecordViews(Pages(), ArrangeBar);
}

// The views are told which record is released, but ForgetRecords takes no argument, so the release
// of a single record concerns the resources dialog as a whole.
void FrameShellService::ReleaseRecordViews(const PageObjectDbase* record)
{
    ::ReleaseRecordViews(Pages(), record);
    // The resources dialog's lists hold the records themselves.
    if (pDlg_CResourcesManagement_G != nullptr)
        pDlg_CResourcesManagement_G->ForgetRecords();
}

void FrameShellService::BindRecordViewsAgain()
{
    ::BindRecordViewsAgain(Pages(), ArrangeBar);
}

void FrameShellService::RefreshAllPageObjects()
{
    ::RefreshAllPageObjects(Pages());
}

void FrameShellService::ShowCallOnChannel(int channel, const std::string& text, const std::string& secondText, bool keep)
{
    CallDetectStart(channel, text, secondText, keep);
}

void FrameShellService::ClearCallOnChannel(int channel)
{
    CallDetectEnd(channel);
}

// The :: matters more here than for the broadcasts with pages: the member has the same parameter,
// so an unqualified call would compile and call itself without end.
void FrameShellService::ShowChannelCallerID(const CallerIdDetectRecord& record)
{
    ::ShowChannelCallerID(record);
}

// Gives null when the frame has no page view, so callers must test the result. A page that is
// created belongs to the caller.
std::unique_ptr<ResourcePageService> FrameShellService::CreatePage()
{
    CMultiplePageView* view = m_frame.PageView();
    return view ? view->CreatePage({}, pSizeInfo_G) : nullptr;
}

void FrameShellService::LoadPaneLayout(const std::string& path)
{
    m_frame.LoadPaneLayout(path);
}

void FrameShellService::SavePaneLayout(const std::string& path)
{
    m_frame.SavePaneLayout(path);
}

bool FrameShellService::IsLayoutChanged() const
{
    return m_frame.IsLayoutChanged();
}

void FrameShellService::SetPanesUnlocked(bool unlocked)
{
    m_frame.SetPanesUnlocked(unlocked);
}

void FrameShellService::UpdatePaneTabIcons()
{
    m_frame.UpdatePaneTabIcons();
}

// This closes the panes, while ResetDockingPaneManager removes them from the frame's management;
// despite the similar names the two cannot stand in for each other.
void FrameShellService::ResetDockingPanes()
{
    m_frame.CloseAllPanes();
}

void FrameShellService::SyncPanesWithPages()
{
    m_frame.SyncPanesWithPages();
}

void FrameShellService::ResetDockingPaneManager()
{
    m_frame.RemoveAllPanes();
}

// The page stays the bar's own; the caller gets a plain pointer, null when there is no bar.
ResourcePageService* FrameShellService::DockedPage()
{
    CDockPageObjToolBar* bar = m_frame.DockToolBar();
    return bar ? bar->GetPage() : nullptr;
}

// False means either that there is no bar or that the bar could not read its header. Without a bar
// nothing is read, so the file's position does not move.
bool FrameShellService::ReadDockPageHeader(CStdioFileEx& file)
{
    CDockPageObjToolBar* bar = m_frame.DockToolBar();
    return bar && bar->ReadPageHeader(file);
}

void FrameShellService::WriteDockPageHeader(CStdioFileEx& file, const std::string& header)
{
    if (CDockPageObjToolBar* bar = m_frame.DockToolBar())
        bar->WritePageHeader(file, *bar->GetPage(), header);
}

void FrameShellService::RepaintDockedObjects()
{
    if (CDockPageObjToolBar* bar = m_frame.DockToolBar())
        bar->OnObjectsChanged();
}

void FrameShellService::RecalcDockedBarSize()
{
    if (CDockPageObjToolBar* bar = m_frame.DockToolBar())
        bar->RecalcSize();
}

void FrameShellService::ArrangeDockedObjects()
{
    if (CDockPageObjToolBar* bar = m_frame.DockToolBar())
        bar->ArrangeObjects();
}

// A step set while there is no size info is dropped, not remembered: GetGridStep goes on returning
// kDefaultGridStep until the size info exists.
void FrameShellService::SetGridStep(int step)
{
    if (pSizeInfo_G)
        pSizeInfo_G->SetGridStep(step);
}

int FrameShellService::GetGridStep() const
{
    return pSizeInfo_G ? pSizeInfo_G->GetGridStep() : SizeInfo::kDefaultGridStep;
}

// An empty area, one with no width or no height, is turned into no value, so a caller never gets a
// work area that it cannot place a window in.
std::optional<ScreenRect> FrameShellService::GetWorkAreaNearest(const ScreenRect& rect) const
{
    const QRect area = WorkAreaHoldingMost(ToQRect(rect));
    if (area.isEmpty())
        return std::nullopt;
    return ToScreenRect(area);
}

platform::MessageTarget* FrameShellService::MainWindow()
{
    return &m_frame.Target();
}

bool FrameShellService::HasDocument() const
{
    return pDocument_G != nullptr;
}

bool FrameShellService::IsSimulator() const
{
    return m_frame.IsSimulator();
}

bool FrameShellService::SetTimer(unsigned id, unsigned milliseconds)
{
    return m_frame.SetTimer(id, milliseconds);
}

void FrameShellService::KillTimer(unsigned id)
{
    m_frame.KillTimer(id);
}

// A static call: it is not tied to this service's own frame.
void FrameShellService::EndMenu()
{
    CMainFrame::CloseOpenMenus();
}

bool FrameShellService::UpdateDateAndTimeBios() const
{
    return sConsoleSettings.GetUpdateDateAndTimeBios();
}

void FrameShellService::ShowStatusMessage(const std::string& text, bool beep)
{
    m_frame.ShowStatusMessage(QString::fromStdString(text), beep);
}

void FrameShellService::SetMessageText(const std::string& text)
{
    m_frame.SetMessageText(QString::fromStdString(text));
}

void FrameShellService::SetLevelSegments(int count)
{
    m_frame.SetLevelSegments(count);
}

void FrameShellService::ShowLinkErrors(std::int32_t network, std::int32_t interfaceError)
{
    m_frame.ShowErrorIndicator(network, interfaceError);
}

void FrameShellService::SetLogoutMark(bool running)
{
    m_frame.SetLogoutMark(running);
}

LoginDialogService* FrameShellService::LoginDialog()
{
    return pDlg_LoginDialog_G;
}

// Here too the :: keeps the method from calling itself, since neither function takes arguments.
void FrameShellService::CancelAllMessageBoxes()
{
    ::CancelAllMessageBoxes();
}

// When no box could be created the answer is IDCANCEL, the same as a user's cancel. Callers
// therefore have to handle IDCANCEL even for a style that offers no Cancel button.
int FrameShellService::MessageBox(const std::string& text, const std::string& caption, std::uint32_t style)
{
    MessageBoxDlgGuard box(CreateMessageBox(QString::fromStdString(text), QString::fromStdString(caption), style));
    return box.Get() ? box.Get()->DoModal() : IDCANCEL;
}

int FrameShellService::AskCredential(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password,
                                     const std::string& message, const std::string& caption)
{
    return ask_user_credential(user, domain, password, message.c_str(), caption.c_str(), &m_frame);
}

std::optional<PasswordCheck> FrameShellService::WaitForPasswordCheck(std::function<PasswordCheck()> check)
{
    return wait_for_password_check(std::move(check), &m_frame);
}

// Qt keeps override cursors on a stack, so each call needs its own EndWaitCursor. After two begins
// and one end the wait cursor is still shown.
void FrameShellService::BeginWaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void FrameShellService::EndWaitCursor()
{
    QApplication::restoreOverrideCursor();
}

// Unlike the wait cursor this is a switch, not a count: one call with false ends the freeze
// however many calls with true came before, and Qt then schedules a repaint of the window.
void FrameShellService::FreezeMainWindow(bool frozen)
{
    m_frame.setUpdatesEnabled(!frozen);
}

void FrameShellService::WriteEvent(const std::string& event, const std::string& detail)
{
    CsleLog_G.WriteEvent(event, detail);
}

void FrameShellService::SetTitle(const std::string& title)
{
    m_frame.setWindowTitle(QString::fromStdString(title));
}

void FrameShellService::HideMainWindow()
{
    m_frame.hide();
}

std::optional<MainWindowPlacement> FrameShellService::GetMainWindowPlacement() const
{
    MainWindowPlacement placement;
    // The normal geometry is the rectangle the window returns to from maximized, so a maximized
    // window still reports its restored size. While Qt has no valid one, the current geometry
    // stands in.
    placement.restored = ToScreenRect(m_frame.normalGeometry().isValid() ? m_frame.normalGeometry() : m_frame.geometry());
    placement.maximized = m_frame.isMaximized();
    return placement;
}

void FrameShellService::SetMainWindowPlacement(const MainWindowPlacement& placement)
{
    m_frame.ApplyPlacement(ToQRect(placement.restored), placement.maximized);
}

MainWindowFrameLimits FrameShellService::GetMainWindowFrameLimits() const
{
    MainWindowFrameLimits limits;
    // The window system's frame is known once the window has been shown; before, none is counted.
    const QRect inner = m_frame.geometry();
    const QRect outer = m_frame.frameGeometry();
    // Each margin is the distance between the client rectangle and the outer one. With inner left
    // 108, inner top 131 and outer left and top 100, the left margin is 8 and the top 31. QRect's
    // right and bottom lie one less than left plus width and top plus height, but on both
    // rectangles, so the difference is still exact. The lower bound of 0 keeps a margin from going
    // negative.
    limits.margins = {std::max(0, inner.left() - outer.left()), std::max(0, inner.top() - outer.top()),
                      std::max(0, outer.right() - inner.right()), std::max(0, outer.bottom() - inner.bottom())};
    // The larger value is taken for width and height separately: a hint of 640 by 300 and a set
    // minimum of 500 by 400 give 640 by 400. A widget without a hint reports -1, which the set
    // minimum then replaces.
    const QSize minimum = m_frame.minimumSizeHint().expandedTo(m_frame.minimumSize());
    limits.minimumWidth = minimum.width();
    limits.minimumHeight = minimum.height();
    return limits;
}

void FrameShellService::MoveMainWindow(const ScreenRect& rect)
{
    // A maximized window is on its screen already; the placement that follows decides.
    if (m_frame.isMaximized() || m_frame.isFullScreen())
        return;
    // Qt's setGeometry places the client area without the window frame, so a caller that wants the
    // whole window inside an area has to allow for the margins from GetMainWindowFrameLimits.
    m_frame.setGeometry(ToQRect(rect));
}

std::optional<ScreenRect> FrameShellService::GetDesktopWorkArea() const
{
    // The primary screen, whichever screen the main window is on; GetWorkAreaNearest is the one
    // that goes by a rectangle. The available geometry leaves out space reserved by the system,
    // such as a task bar.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return ToScreenRect(screen->availableGeometry());
}

// The support widgets need the window itself as a widget, where FrameShellService::MainWindow
// gives its message target.
QWidget* FrameWidgetServices::MainWindow()
{
    return &m_frame;
}

QRect FrameWidgetServices::LastNormalRect()
{
    return m_frame.LastNormalRect();
}

void FrameWidgetServices::RepaintAfterMessageBox()
{
    // Only schedules the repaint; the painting happens once control is back in the event loop.
    m_frame.update();
}

namespace {

// The pane whose window a view command shows.
QDockWidget* CommandPane(CMainFrame& frame, unsigned command)
{
    // PaneOfCommand is asked only about these three commands. Any other command gives null, so
    // both caption methods test the pane before using it. A new command with a pane must be added
    // here to have its caption read or set.
    const bool viewCommand = command == ID_VIEW_TOOLBAR || command == ID_VIEW_ACTIVITY_LOG || command == ID_VIEW_PAGE_HISTORY;
    return viewCommand ? frame.PaneManager().FindPane(CMainFrame::PaneOfCommand(command)) : nullptr;
}

}  // namespace

// The file's table is a local that ends with this call; its entries replace those of the previous
// load. GetShortcutName reads only this stored copy, so a changed shortcut file shows up in names
// after the next load.
void FrameShellService::LoadShortcutTable()
{
    SECShortcutTableEx table;
    table.Load();
    m_shortcuts = table.Entries();
}

std::string FrameShellService::GetShortcutName(unsigned command) const
{
    // The table's commands are 16 bits wide, and the cast keeps only the low 16 bits: command
    // 0x10005 would be looked up as 0x0005.
    return ShortcutNames(m_shortcuts, static_cast<std::uint16_t>(command));
}

// No value means that the command is not in the menu or that it has no pane. An empty string is
// different: the pane exists and its title is empty.
std::optional<std::string> FrameShellService::GetCommandWindowCaption(unsigned command) const
{
    if (m_frame.FindMenuCommand(command) == nullptr)
        return std::nullopt;
    if (const QDockWidget* pane = CommandPane(m_frame, command))
        return pane->windowTitle().toStdString();
    return std::nullopt;
}

// Setting does not depend on the menu as reading does: a pane that exists gets the caption even if
// its command is not in the menu. Commands without a pane are ignored.
void FrameShellService::SetCommandWindowCaption(unsigned command, const std::string& caption)
{
    if (QDockWidget* pane = CommandPane(m_frame, command))
        pane->setWindowTitle(QString::fromStdString(caption));
}

namespace {

// The login dialog's result when something else ended it: the login does nothing on it.
constexpr int kLoginEndedFromOutside = 12021;

}  // namespace

bool FrameShellService::IsProgramDialogOpen(ProgramDialog which) const
{
    return GetProgramDialog(which) != nullptr;
}

SystemPreferencesService* FrameShellService::SystemPreferences()
{
    return pDlg_SystemPrefsheet_G;
}

void FrameShellService::RefreshNonVisibleResources()
{
    if (pDlg_OutOfPageDlg_G != nullptr)
        pDlg_OutOfPageDlg_G->Refresh();
}

void FrameShellService::EndAllDialogs()
{
    // The modeless non-visible resources dialog goes with its window.
    if (pDlg_OutOfPageDlg_G != nullptr)
        pDlg_OutOfPageDlg_G->close();
    // The range takes in the kinds from OpenFileDialog to LoadingConfig, as in
    // GetTopProgramDialog. A kind added outside these two ends would be missed by both loops.
    for (int kind = static_cast<int>(ProgramDialog::OpenFileDialog); kind <= static_cast<int>(ProgramDialog::LoadingConfig);
         ++kind) {
        const auto which = static_cast<ProgramDialog>(kind);
        // The cast gives null both for a dialog that is not open and for a window that is not a
        // QDialog, so the single test below skips either.
        auto* dialog = qobject_cast<QDialog*>(GetProgramDialog(which));
        if (dialog == nullptr)
            continue;
        if (which == ProgramDialog::CAboutDlg) {
            dialog->done(QDialog::Accepted);
        } else if (which == ProgramDialog::UserPrefsSheet || which == ProgramDialog::SystemPrefsheet ||
                   which == ProgramDialog::ChannelConfigSheet) {
            // The sheets leave the screen first, then end as cancelled.
            dialog->hide();
            dialog->reject();
        } else if (which == ProgramDialog::LoginDialog) {
            // A plain reject would give 0, the same result as a user's own cancel; the separate
            // value lets the login's caller tell the two apart.
            dialog->done(kLoginEndedFromOutside);
        } else {
            dialog->reject();
        }
    }
    // Any other modal dialog over the main window (a credential prompt, a command's question)
    // belongs to the session that ends: nothing typed in it may act on the next one.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        // The login dialog is passed over because rejecting it would replace its special result
        // with 0. Hidden and modeless dialogs are left as they are.
        if (dialog == nullptr || dialog == pDlg_LoginDialog_G || !dialog->isVisible() || !dialog->isModal())
            continue;
        // The walk goes up through all owners, so a question asked over a prompt over the main
        // window is found as well as the prompt itself. A dialog whose chain of parents does not
        // reach this frame stays open.
        for (const QWidget* owner = dialog->parentWidget(); owner != nullptr; owner = owner->parentWidget()) {
            if (owner == &m_frame) {
                dialog->reject();
                break;
            }
        }
    }
}

std::optional<FileDialogChoice> FrameShellService::RunFileDialog(const std::string& folder, const std::string& extension,
                                                                 const std::string& fileName, bool load)
{
    // Over the exit dialog while that asks whether to save.
    QWidget* owner = pDlg_LogoutDialog_G != nullptr ? static_cast<QWidget*>(pDlg_LogoutDialog_G) : &m_frame;
    OpenFileDialog dialog(folder, extension, OpenFileDialog::kConfigurationFileIcon, fileName, load, owner);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    // The name and path are taken out while the dialog still exists, as it is a local of this
    // method.
    return FileDialogChoice{dialog.GetFileName(), dialog.GetFilePath()};
}

bool FrameShellService::RunLogoutDialog(bool confirm)
{
    // The flag chooses only the dialog's mode; in both modes nothing but IDOK counts as agreement.
    LogoutDialog dialog(&m_frame, confirm ? LogoutDialog::kConfirmMode : LogoutDialog::kResetMode);
    return dialog.DoModal() == IDOK;
}

void FrameShellService::ReloadMenuImages()
{
    m_frame.ReloadMenuImages();
}

void FrameShellService::ClearLogoutState()
{
    // Each help warning shows once until the next logout.
    ResetHelpWarnings();
}

void FrameShellService::RepaintMainWindow()
{
    m_frame.update();
}

// The order is that of the enumeration, not of the windows on the screen: if the open file dialog
// and another one are both open, the open file dialog is reported, since its kind starts the
// range.
std::optional<ProgramDialog> FrameShellService::GetTopProgramDialog() const
{
    for (int kind = static_cast<int>(ProgramDialog::OpenFileDialog); kind <= static_cast<int>(ProgramDialog::LoadingConfig);
         ++kind) {
        if (GetProgramDialog(static_cast<ProgramDialog>(kind)) != nullptr)
            return static_cast<ProgramDialog>(kind);
    }
    return std::nullopt;
}

// Null covers two cases: the kind takes no live updates, or its dialog is not there at the moment.
// A caller that got the kind from GetTopProgramDialog must still test the result.
platform::MessageTarget* FrameShellService::ProgramDialogTarget(ProgramDialog which)
{
    // The dialogs that take live updates.
    if (which == ProgramDialog::CResourcesManagement && pDlg_CResourcesManagement_G != nullptr)
        return &pDlg_CResourcesManagement_G->Target();
    if (which == ProgramDialog::ChannelConfigSheet)
        return ConsoleServices::ChannelControl().ChannelConfigSheet();
    if (which == ProgramDialog::EnableDisableDlg) {
        EnableDisableDialogService* dialog = ConsoleServices::ObjectViews().EnableDisableDialog();
        return dialog ? dialog->Target() : nullptr;
    }
    if (which == ProgramDialog::EnterRACDlg)
        return ConsoleServices::ObjectViews().EnterRacDialogTarget();
    // The entry dialog is reached through the list dialog that it belongs to, so without the list
    // there is no target. The speed dial entry below works the same way.
    if (which == ProgramDialog::PageListEditEntryDlg) {
        PageListDialogService* pageList = ConsoleServices::Paging().PageList();
        return pageList ? pageList->EditEntryDialogTarget() : nullptr;
    }
    if (which == ProgramDialog::SpdDialEntryDlg) {
        SpeedDialDialogService* speedDial = ConsoleServices::Paging().SpeedDial();
        return speedDial ? speedDial->EditEntryDialogTarget() : nullptr;
    }
    return nullptr;
}
