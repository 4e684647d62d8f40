#include "zorm/shell/child_frame.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/help_topics.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/view_forms.h"
#include "zorm/shell/core/window_messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>

CChildFrame::CChildFrame(ChildView* view, QWidget* parent)
    : QMdiSubWindow(parent, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint),
      m_view(view)
{
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_view && m_view->Widget()) {
        m_viewWidget = m_view->Widget();
        setWidget(m_viewWidget);
    }
    // The window keeps the size of the view's form: it has no sizing border.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The system menu holds what the window allows: the title bar's help and Close. The window
    // cannot be sized, minimised, maximised or kept on top.
    auto* menu = new QMenu(this);
    m_helpAction = menu->addAction(tr("&Help"), this, &CChildFrame::ShowHelp);
    m_helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    m_helpAction->setShortcutContext(Qt::WidgetShortcut);
    menu->addSeparator();
    menu->addAction(tr("&Close"), this, &QWidget::close);
    setSystemMenu(menu);

    connect(this, &QMdiSubWindow::aboutToActivate, this, &CChildFrame::OnActivate);
}

ChildView* CChildFrame::View() const
{
    return m_viewWidget ? m_view : nullptr;
}

void CChildFrame::OnActivate()
{
    ChildView* view = View();
    if (!view)
        return;
    const ViewForm* form = FindViewForm(view->ClassName());
    if (!form)
        return;
    SetControlId(*m_viewWidget, form->formId);
    if (form->treeCommand != 0)
        ZormFrame::Services().SelectTreeItem(form->treeCommand);
}

void CChildFrame::ShowHelp()
{
    const int topic = View() ? GetFormHelpTopic(ControlId(*m_viewWidget)) : kUnlistedFormHelpTopic;
    platform::MessageTarget* mainWindow = ZormFrame::Services().MainWindow();
    if (!mainWindow || !mainWindow->Post(WM_USER_HELP, static_cast<platform::WPARAM>(topic), 0))
        SYSERR_PRINT(4, "Assertion failure: %s", "AfxGetMainWnd()->PostMessage(WM_USER_HELP,dwTopicID)");
}

bool CChildFrame::MayClose(CloseRequest request)
{
    ChildView* view = View();
    if (!view)
        return true;
    const int id = ControlId(*m_viewWidget);
    if (id == kConfigurationViewId || id == kNetworkStatusId || id == kHardwareStatusId)
        return true;
    FrameServices& frame = ZormFrame::Services();
    if (view->IsGeneric()) {
        if (!view->IsModified())
            return true;
        if (g_bLiveUpdateMode) {
            // Live changes are sent or discarded by the user, never dropped with the window. Changes
            // already sent wait for the answer, which settles them (a failure has its own box).
            if (request == CloseRequest::SystemCommand && !view->IsUpdatePending())
                frame.ShowMessageBox(kSendOrDiscardText, MB_OK | MB_ICONEXCLAMATION, IDOK);
            return false;
        }
    } else if (!view->QueryModified()) {
        return true;
    }
    return frame.ShowMessageBoxFromId(kLoseChangesQuestionId, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, IDYES) ==
           IDYES;
}

bool CChildFrame::DestroyFrame()
{
    m_destroying = true;
    if (close())
        return true;
    m_destroying = false;
    SYSERR_PRINT(4, "Assertion failure: %s", "DestroyWindow()");
    return false;
}

void CChildFrame::OnCloseMessage()
{
    if (MayClose(CloseRequest::Message))
        DestroyFrame();
}

void CChildFrame::closeEvent(QCloseEvent* event)
{
    if (!m_destroying && !MayClose(CloseRequest::SystemCommand)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

bool CChildFrame::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        if (message->Id() == WM_CLOSE) {
            OnCloseMessage();
            return true;
        }
    }
    // Help is the window's own: F1 goes to it before any shortcut of the main window.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QMdiSubWindow::event(event);
}

void CChildFrame::keyPressEvent(QKeyEvent* event)
{
    // The window's keyboard move mode takes its keys first.
    QMdiSubWindow::keyPressEvent(event);
    if (event->isAccepted())
        return;
    // Ctrl+F4 closes the window as its system menu's Close does, when the view has not taken it.
    if (event->key() == Qt::Key_F4 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        event->accept();
        close();
        return;
    }
    if (event->modifiers() != Qt::NoModifier)
        return;
    if (event->key() == Qt::Key_F1) {
        event->accept();
        ShowHelp();
    } else if (event->key() == Qt::Key_Escape) {
        event->accept();
        OnCloseMessage();
    }
}
