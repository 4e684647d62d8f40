// The main frame's views: opening them one window per class, closing them with their questions,
// the program's dialogs before a download, the parent of new dialogs, and the switch between
// classic and live update mode.
#include "zorm/shell/main_frame.h"

#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "support/stdstringx.h"
#include "support/widgets/programdialogs.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/view_forms.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/docking_tree_wnd.h"
#include "zorm/shell/setup_dlg.h"
#include "zorm/shell/view_registry.h"
#include "zorm/shell/zorm_dialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

constexpr const char* kInvalidViewData = "Invalid data found in %s!\nYour current operation has been cancelled.";
constexpr unsigned kDownloadClosesWindowsId = 491;

// The views that are no configuration editors: they show the central processor's state and the
// configuration, and never hold changes.
bool IsStatusView(const std::string& className)
{
    return className == "FViewHardwareStatus" || className == "FViewNetworkStatus" ||
           className == "FViewConfigurationView";
}

// The views that ignore the update mode.
bool IgnoresUpdateMode(const std::string& className)
{
    return IsStatusView(className) || className == "FViewStatPerDef";
}

// The editor that a configuration command opens, null for the ids that open none.
const ViewForm* EditorOfCommand(int command)
{
    for (const ViewForm& form : ViewForms())
        if (form.treeCommand == command)
            return &form;
    return nullptr;
}

}  // namespace

std::vector<QPointer<CChildFrame>> CMainFrame::ViewFrames() const
{
    std::vector<QPointer<CChildFrame>> frames;
    for (QMdiSubWindow* window : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (auto* frame = qobject_cast<CChildFrame*>(window); frame && frame->View())
            frames.push_back(frame);
    return frames;
}

CChildFrame* CMainFrame::OpenView(const std::string& className)
{
    if (!SYSERR_VERIFY(m_state.m_pDoc))
        return nullptr;
    for (const QPointer<CChildFrame>& frame : ViewFrames()) {
        // A question of an earlier view runs the event loop, in which a window may go.
        if (!frame || !frame->View())
            continue;
        if (frame->View()->ClassName() == className) {
            m_mdi->setActiveSubWindow(frame);
            return frame;
        }
    }
    ChildView* view = CreateView(className);
    if (!view) {
        SYSERR_PRINT(3, "No view of class %s can be opened.", className.c_str());
        return nullptr;
    }
    auto* frame = new CChildFrame(view);
    m_mdi->addSubWindow(frame);
    // An editor's tree leaf is marked closed when its window goes.
    if (const ViewForm* form = FindViewForm(className); form && form->treeCommand != 0) {
        const int command = form->treeCommand;
        connect(frame, &QObject::destroyed, m_treePane, [tree = m_treePane, command] { tree->SetItemOpen(command, false); });
    }
    frame->show();
    m_mdi->setActiveSubWindow(frame);
    view->OnInitialUpdate();
    return frame;
}

void CMainFrame::OnOpenConfigView(int command)
{
    const ViewForm* form = EditorOfCommand(command);
    if (!form)
        return;
    const std::string className = form->className;
    if (CloseAllViews(false, className)) {
        OpenView(className);
        m_treePane->SetItemOpen(command, true);
    } else {
        m_treePane->SetItemOpen(command, false);
    }
}

bool CMainFrame::CloseAllViews(bool /*logout*/, const std::string& keptClass)
{
    if (!SYSERR_VERIFY(m_state.m_pDoc))
        return false;
    CloseAllMessageBoxes();
    bool allClosed = true;
    // Every view asks its own question, also after one refused.
    for (const QPointer<CChildFrame>& frame : ViewFrames()) {
        // A question of an earlier view runs the event loop, in which a window may go.
        if (!frame || !frame->View())
            continue;
        const std::string className = frame->View()->ClassName();
        if (className == keptClass || IsStatusView(className))
            continue;
        if (!CloseView(frame))
            allClosed = false;
    }
    return allClosed;
}

bool CMainFrame::CloseView(CChildFrame* frame)
{
    ChildView* view = frame ? frame->View() : nullptr;
    if (!view)
        return false;
    const std::string title = frame->windowTitle().toStdString();
    const bool modified = view->IsGeneric() ? view->IsModified() : view->QueryModified();
    if (!modified)
        return SYSERR_ASSERT(frame->DestroyFrame());
    if (view->IsGeneric() && g_bLiveUpdateMode) {
        ShowMessageBox(CChildFrame::kSendOrDiscardText, MB_OK | MB_ICONEXCLAMATION, IDOK, nullptr, 0);
        return false;
    }
    if (view->IsEditable()) {
        switch (ShowMessageBox(FormatWithText(kCloseWindowSaveQuestion, title), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
                               IDCLOSE, nullptr, 0)) {
        case IDYES:
            return view->Commit() != 0;
        case IDNO:
            return SYSERR_ASSERT(frame->DestroyFrame());
        default:
            view->Widget()->setFocus();
            return false;
        }
    }
    ShowMessageBox(FormatWithText(kInvalidViewData, title), MB_OK | MB_ICONEXCLAMATION, IDCANCEL, nullptr, 0);
    view->Widget()->setFocus();
    return false;
}

void CMainFrame::CloseStatusViews(bool alsoNetwork)
{
    for (const QPointer<CChildFrame>& frame : ViewFrames()) {
        // A question of an earlier view runs the event loop, in which a window may go.
        if (!frame || !frame->View())
            continue;
        const std::string className = frame->View()->ClassName();
        if (className == "FViewHardwareStatus" || (alsoNetwork && className == "FViewNetworkStatus"))
            SYSERR_ASSERT(CloseView(frame));
    }
}

bool CMainFrame::CloseWindowsForDownload()
{
    CloseAllMessageBoxes();
    const auto warn = [this] {
        ShowMessageBoxFromId(kDownloadClosesWindowsId, MB_OK | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDCANCEL, 0);
    };
    // Only the first of them that is open goes.
    if (auto* shelf = qobject_cast<QDialog*>(GetZormDialog(ZormDialog::ElectronicShelf))) {
        warn();
        shelf->reject();
        return true;
    }
    for (int row = static_cast<int>(ZormDialog::YemRelay); row <= static_cast<int>(ZormDialog::SelectAudioPort); ++row) {
        if (GetZormDialog(static_cast<ZormDialog>(row))) {
            warn();
            CloseZormDialogForDownload(static_cast<ZormDialog>(row));
            return true;
        }
    }
    if (DlgSetup* setup = DlgSetup::Current()) {
        warn();
        setup->OnCloseRequest();
    }
    return true;
}

QWidget* CMainFrame::GetTopProgramDialog() const
{
    if (MessageBoxDlg* box = GetTopMessageBox())
        return box;
    return ::GetTopProgramDialog();
}

QWidget* CMainFrame::GetDialogParent()
{
    if (QWidget* dialog = GetTopProgramDialog())
        return dialog;
    if (auto* frame = qobject_cast<CChildFrame*>(m_mdi->activeSubWindow()); frame && frame->View())
        return frame->View()->Widget();
    return this;
}

void CMainFrame::NotifyUpdateModeChanged(bool includeModified)
{
    for (const QPointer<CChildFrame>& frame : ViewFrames()) {
        // A question of an earlier view runs the event loop, in which a window may go.
        if (!frame || !frame->View())
            continue;
        ChildView* view = frame->View();
        if (IgnoresUpdateMode(view->ClassName()) || (!includeModified && view->IsModified()))
            continue;
        view->Post(WM_APP_UPDATE_MODE_CHANGED, 0, 0);
    }
}

void CMainFrame::PostToViews(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    for (const QPointer<CChildFrame>& frame : ViewFrames())
        frame->View()->Post(message, wparam, lparam);
}

bool CMainFrame::PostToFirstView(const std::string& className, std::uint32_t message, std::uintptr_t wparam,
                                 std::intptr_t lparam)
{
    for (const QPointer<CChildFrame>& frame : ViewFrames())
        if (frame->View()->ClassName() == className)
            return frame->View()->Post(message, wparam, lparam);
    return false;
}

void CMainFrame::NotifyConsoleEnabled(int console, bool enabled)
{
    PostToFirstView("FViewConsGen", WM_APP_CONSOLE_ENABLE_STATUS, static_cast<std::uintptr_t>(console), enabled ? 1 : 0);
}

bool CMainFrame::IsViewOpen(const std::string& className)
{
    for (const QPointer<CChildFrame>& frame : ViewFrames())
        if (frame->View()->ClassName() == className)
            return true;
    return false;
}

bool CMainFrame::IsHardwareViewShowing(int console, int boardType)
{
    return Diagnostics().IsHardwareViewShowing(console, boardType);
}

void CMainFrame::OnToggleLiveUpdateMode()
{
    CZORMWinDoc* doc = m_state.m_pDoc;
    if (!doc)
        return;
    if (g_bLiveUpdateMode) {
        LeaveLiveUpdateMode();
        return;
    }
    // Editors with changes close first: live update mode starts from what the database holds.
    for (const QPointer<CChildFrame>& frame : ViewFrames()) {
        // A question of an earlier view runs the event loop, in which a window may go.
        if (!frame || !frame->View())
            continue;
        ChildView* view = frame->View();
        if (IgnoresUpdateMode(view->ClassName()) || !view->IsModified())
            continue;
        if (!CloseAllViews(false, {}))
            return;
        break;
    }
    if (doc->m_nRequestPurpose != kPurposeSynchronise && doc->m_nRequestPurpose != kPurposeUserDownload) {
        doc->m_nRequestPurpose = kPurposeLiveEntry;
        RequestLiveModeCheck();
    }
}
