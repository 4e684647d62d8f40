#include "zorm/shell/main_frame.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/end_signals.h"
#include "zorm/shell/about_dlg.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/comm_status_dlg.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/core/alarm_manager.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/status_monitors.h"
#include "zorm/shell/core/upload.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/core/zur_time.h"
#include "zorm/shell/dbase_transfer_dlg.h"
#include "zorm/shell/dbase_upload_dlg.h"
#include "zorm/shell/doc_manager.h"
#include "zorm/shell/docking_logs_wnd.h"
#include "zorm/shell/docking_tree_wnd.h"
#include "zorm/shell/splash_wnd.h"
#include "zorm/shell/setup_dlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScopeGuard>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QToolBar>
#include <QTreeWidget>
#include <QWhatsThis>

namespace {

std::map<int, CommandOpener>& Openers()
{
    static std::map<int, CommandOpener> openers;
    return openers;
}

QColor ColourOf(const PaneColour& colour, const QWidget& widget)
{
    return colour.buttonFace ? widget.palette().color(QPalette::Button)
                             : QColor(colour.red, colour.green, colour.blue);
}

void ApplyPaneLook(QLabel& pane, const PaneLook& look)
{
    pane.setText(QString::fromStdString(look.text));
    QPalette palette = pane.palette();
    palette.setColor(QPalette::WindowText, ColourOf(look.foreground, pane));
    palette.setColor(QPalette::Window, ColourOf(look.background, pane));
    pane.setAutoFillBackground(true);
    pane.setPalette(palette);
}

// The clock pane's text changes each second, mostly to a text of the same shape. The pane is held
// at the size that shape needs (each digit as wide as the font's widest), so that a new time
// repaints the pane alone: a pane free to change its size asks the status bar for a layout at
// every new text, and the bar repaints itself whole at each. A text of another shape (another
// month, AM to PM) sizes the pane anew, once.
void SetTickingPaneText(QLabel& pane, const QString& text)
{
    pane.setText(text);
    const QFontMetrics metrics = pane.fontMetrics();
    QChar widest = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit)
        if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
            widest = QLatin1Char(digit);
    QString shape = text;
    for (QChar& character : shape)
        if (character.isDigit())
            character = widest;
    QSize needed = pane.sizeHint();
    needed.rwidth() += metrics.horizontalAdvance(shape) - metrics.horizontalAdvance(text);
    if (pane.minimumSize() != needed || pane.maximumSize() != needed)
        pane.setFixedSize(needed);
}

// What the help topics need to know of the windows: the active form or dialog.
HelpWindows HelpWindowsOf(int activeHelpId)
{
    return OpenHelpWindows(activeHelpId);
}

// The menu item's text, and for the tool bar its caption alone: no mnemonic, no shortcut.
void SetCommandText(QAction& action, const std::string& text)
{
    const QString menuText = QString::fromStdString(text);
    action.setText(menuText);
    QString caption = menuText.section(QLatin1Char('\t'), 0, 0);
    caption.remove(QLatin1Char('&'));
    if (caption.endsWith(QLatin1String("...")))
        caption.chop(3);
    action.setIconText(caption);
}

}  // namespace

void SetCommandOpener(int command, CommandOpener opener)
{
    Openers()[command] = std::move(opener);
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    ZormFrame::SetServices(this);
    ZormFrame::SetState(&m_state);
    SetShellServices(&m_widgetServices);
    CommMsg::SetLink(&m_comm);
    setObjectName("ZORMWinMainFrame");
    setWindowTitle(QStringLiteral("ZORM"));
    m_mdi = new QMdiArea(this);
    // A view keeps the size of its form: a form larger than the space left by the bars and panes
    // is scrolled to.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);
    setAcceptDrops(true);
    BuildToolBar();
    BuildStatusBar();
    // The configuration tree, hidden until a login shows it, docked on the left; the logs pane
    // docked at the bottom.
    m_treePane = new DockingTreeWnd(this);
    m_treePane->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_treePane);
    if (auto* tree = FindControl<QTreeWidget>(*m_treePane, DockingTreeWnd::kTreeControlId))
        tree->expandAll();
    m_treePane->hide();
    BuildMenus();
    UpdateBarToggles();
    // The splash's end makes the first connection of the link.
    SplashWnd::SetOnClosed([this] { ConnectLink(); });
    SplashWnd::ShowSplashScreen(this);
    m_logsPane = new DockingLogsWnd(this);
    m_logsPane->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, m_logsPane);
    resizeDocks({m_treePane}, {220}, Qt::Horizontal);
    resizeDocks({m_logsPane}, {150}, Qt::Vertical);
    for (QDockWidget* pane : {static_cast<QDockWidget*>(m_treePane), static_cast<QDockWidget*>(m_logsPane)})
        connect(pane, &QDockWidget::visibilityChanged, this, &CMainFrame::UpdateCommands);
    SetDialogParentFunction([this] { return GetDialogParent(); });
    m_commandUpdate = new QTimer(this);
    m_commandUpdate->setSingleShot(true);
    m_commandUpdate->setInterval(0);
    connect(m_commandUpdate, &QTimer::timeout, this, &CMainFrame::UpdateCommands);
    qApp->installEventFilter(this);
    // The clock pane follows the clock each second.
    SetFrameClockFromPc();
    SetTimer(kClockTimer, kClockTickMs);
    ShowAlarmState(AlarmManager::kAlarmOff);
    ShowLinkState();
    UpdateCommands();
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    SplashWnd::SetOnClosed({});
    SetDialogParentFunction({});
    // The panes and bars hide as the window goes; the frame no longer follows them.
    m_treePane->disconnect(this);
    m_logsPane->disconnect(this);
    for (auto& [id, timer] : m_timers)
        timer->stop();
    if (m_transferDlg)
        m_transferDlg->reject();
    if (m_linkDlg)
        m_linkDlg->reject();
    m_comm.Shutdown();
    CommMsg::SetLink(nullptr);
    if (&ZormFrame::Services() == this)
        ZormFrame::Clear();
    if (GetShellServices() == &m_widgetServices)
        SetShellServices(nullptr);
}

void CMainFrame::ConnectLink()
{
    ConnectLinkWhenDue(m_comm);
}

// Menus, tool bar, status bar -------------------------------------------------------------------

QAction* CMainFrame::MakeAction(int command)
{
    const auto found = m_actions.find(command);
    if (found != m_actions.end())
        return found->second;
    auto* action = new QAction(this);
    action->setObjectName(QString::number(command));
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    m_actions[command] = action;
    return action;
}

QAction* CMainFrame::Action(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::BuildMenus()
{
    // The menus of the previous access level go; the command actions belong to the frame and stay.
    m_recentActions.clear();
    for (QAction* top : menuBar()->actions())
        if (QMenu* menu = top->menu())
            menu->deleteLater();
    menuBar()->clear();
    const int menu = m_state.m_nAccessLevel != 0 ? kLoggedInMenu : kLoggedOutMenu;
    m_shownMenu = menu;
    std::function<void(QMenu&, const std::vector<MenuItem>&)> fill = [&](QMenu& target,
                                                                         const std::vector<MenuItem>& items) {
        for (const MenuItem& item : items) {
            switch (item.kind) {
            case MenuItem::Kind::Separator:
                target.addSeparator();
                break;
            case MenuItem::Kind::Popup:
                fill(*target.addMenu(QString::fromStdString(item.text)), item.items);
                break;
            case MenuItem::Kind::RecentFiles:
                m_recentMarker = target.addSeparator();
                m_recentMarker->setVisible(false);
                connect(&target, &QMenu::aboutToShow, this, &CMainFrame::FillRecentFiles);
                break;
            case MenuItem::Kind::Command: {
                QAction* action = MakeAction(item.id);
                SetCommandText(*action, item.text);
                target.addAction(action);
                break;
            }
            }
        }
    };
    for (const MenuItem& popup : FrameMenu(menu)) {
        QMenu* top = menuBar()->addMenu(QString::fromStdString(popup.text));
        fill(*top, popup.items);
        connect(top, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    }
    for (const Accelerator& accelerator : kAccelerators) {
        QAction* action = MakeAction(accelerator.command);
        action->setShortcut(QKeySequence(QString::fromLatin1(accelerator.keys)));
        addAction(action);
    }
}

void CMainFrame::FillRecentFiles()
{
    if (!m_recentMarker)
        return;
    QMenu* menu = qobject_cast<QMenu*>(m_recentMarker->parent());
    for (QAction* action : m_recentActions)
        delete action;
    m_recentActions.clear();
    CZORMWinDoc* doc = ZormFrame::Doc();
    const std::vector<std::string> paths = doc ? doc->RecentFiles().Paths() : std::vector<std::string>();
    const auto add = [&](const QString& text, int command) {
        auto* action = new QAction(text, menu);
        action->setObjectName(QString::number(command));
        action->setEnabled(!paths.empty() && !g_bLiveUpdateMode);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        menu->insertAction(m_recentMarker, action);
        m_recentActions.push_back(action);
    };
    if (paths.empty())
        add(QStringLiteral("Recent File"), kCmdRecentFile);
    for (std::size_t i = 0; i < paths.size(); ++i)
        add(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(paths[i])),
            kCmdRecentFile + static_cast<int>(i));
}

void CMainFrame::BuildToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("Standard"));
    m_toolBar = bar;
    bar->setObjectName(QString::number(128));
    for (const int command : kToolBarLayout) {
        if (command == kToolBarSeparator)
            bar->addSeparator();
        else
            bar->addAction(MakeAction(command));
    }
}

void CMainFrame::BuildStatusBar()
{
    const auto pane = [this](int id, const char* text) {
        auto* label = new QLabel(QString::fromLatin1(text), this);
        label->setObjectName(QString::number(id));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        statusBar()->addPermanentWidget(label);
        return label;
    };
    m_clockPane = pane(ID_INDICATOR_DATETIME, kClockPaneInitialText);
    m_alarmPane = pane(ID_INDICATOR_ALARM, kAlarmPaneInitialText);
    m_linkPane = pane(ID_INDICATOR_LINK, kLinkPaneInitialText);
}

void CMainFrame::UpdateCommands()
{
    const FrameCommandState state = CurrentCommandState(m_treePane && !m_treePane->isHidden(),
                                                        m_logsPane && !m_logsPane->isHidden());
    for (auto& [command, action] : m_actions) {
        const std::optional<CommandLook> look = CommandLookOf(command, state);
        if (!look)
            continue;
        action->setEnabled(look->enabled);
        action->setCheckable(look->checked);
        action->setChecked(look->checked);
        if (!look->text.empty())
            SetCommandText(*action, look->text);
    }
    UpdateBarToggles();
}

void CMainFrame::UpdateBarToggles()
{
    const std::pair<int, const QWidget*> toggles[] = {{kCmdToolBar, m_toolBar}, {kCmdStatusBar, statusBar()}};
    for (const auto& [command, bar] : toggles) {
        QAction* action = MakeAction(command);
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(!bar->isHidden());
    }
}

void CMainFrame::ToggleBar(int command)
{
    QWidget* bar = command == kCmdToolBar ? static_cast<QWidget*>(m_toolBar) : statusBar();
    bar->setVisible(bar->isHidden());
    UpdateBarToggles();
}

void CMainFrame::RequestCommandUpdate()
{
    if (!m_commandUpdate->isActive())
        m_commandUpdate->start();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // What the user does anywhere in the program (a key, a click, a shortcut), what reaches a
    // window as a posted message, and the bars and panes of the frame shown or hidden may change
    // what the commands follow: they are looked at again once the event is handled. The bar
    // toggles follow their bars at once, however the bars go (the tool bar's own menu, a
    // workspace opened): the check marks follow the bars, not the commands.
    const bool bar = watched == m_toolBar || qobject_cast<QStatusBar*>(watched);
    if (bar && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        UpdateBarToggles();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Close:
        RequestCommandUpdate();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        if (watched->parent() == this)
            RequestCommandUpdate();
        break;
    default:
        if (PostedMessageEvent::From(event))
            RequestCommandUpdate();
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::RefreshTitleAndMenus()
{
    // The menu bar is the logged-in menu while a user is logged in, else the logged-out one.
    if ((m_state.m_nAccessLevel != 0 ? kLoggedInMenu : kLoggedOutMenu) != m_shownMenu)
        BuildMenus();
    if (CZORMWinDoc* doc = ZormFrame::Doc()) {
        const std::string& root = doc->GetTreeRoot();
        if (m_treePane)
            m_treePane->SetRootText(root);
        setWindowTitle(root.empty() ? QStringLiteral("ZORM") : QStringLiteral("ZORM - ") + QString::fromStdString(root));
    }
    UpdateCommands();
}

void CMainFrame::ShowAlarmState(int state)
{
    if (const std::optional<PaneLook> look = AlarmPaneLook(state))
        ApplyPaneLook(*m_alarmPane, *look);
}

void CMainFrame::SetMessageText(const std::string& text)
{
    statusBar()->showMessage(QString::fromStdString(text));
}

void CMainFrame::ShowLinkState()
{
    ApplyPaneLook(*m_linkPane, LinkPaneLook(m_state.m_bLinkUp));
}

// Timers ----------------------------------------------------------------------------------------

void CMainFrame::SetTimer(int id, int periodMs)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(periodMs);
}

void CMainFrame::KillTimer(int id)
{
    const auto found = m_timers.find(id);
    if (found != m_timers.end())
        found->second->stop();
}

void CMainFrame::OnTimer(int id)
{
    const auto refresh = qScopeGuard([this] { UpdateCommands(); });
    switch (id) {
    case kClockTimer:
        OnClockTick();
        break;
    case kDownloadWatchdogTimer:
        OnDownloadWatchdogTimer();
        break;
    case kUploadRoundTimer:
        if (CZORMWinDoc* doc = ZormFrame::Doc())
            doc->OnUploadRoundTimeout();
        break;
    case kLinkRetryTimer:
        OnLinkRetryTimer(m_comm);
        break;
    case NetworkStatus::kRequestTimer:
        NetworkStatus::OnRequestTimer();
        break;
    default:
        break;
    }
}

void CMainFrame::OnClockTick()
{
    if (const std::optional<std::string> text = ::OnClockTick()) {
        SetTickingPaneText(*m_clockPane, QString::fromStdString(*text));
        // The date and time dialog's shown time runs with the clock.
        if (DlgSetup* setup = DlgSetup::Current())
            setup->OnTick();
    }
    TickZurUploadCountdown();
}

// The link --------------------------------------------------------------------------------------

bool CMainFrame::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        // The link's news, commands and boxes change what the commands follow.
        const auto refresh = qScopeGuard([this] { UpdateCommands(); });
        switch (message->Id()) {
        case WM_APP_COMM_CONNECT:
            OnCommConnect();
            return true;
        case WM_APP_COMM_DISCONNECT:
            OnCommDisconnect();
            return true;
        case WM_APP_COMM_DATA:
            OnCommData(message->WParam(), message->LParam());
            return true;
        case WM_COMMAND:
            RunCommand(static_cast<int>(message->WParam()));
            return true;
        case WM_USER_HELP:
            m_help.ShowTopic(static_cast<int>(message->WParam()));
            return true;
        case kHelpByResourceIdMessage:
            m_help.ShowTopic(GetHelpTopic(static_cast<int>(message->WParam()), HelpWindowsOf(GetActiveHelpId(m_mdi))));
            return true;
        case WM_APP_SHOW_MESSAGE:
            ShowMessageBoxFromId(static_cast<unsigned>(message->WParam()), MB_ICONERROR, IDCANCEL, 0);
            return true;
        default:
            break;
        }
    }
    return QMainWindow::event(event);
}

void CMainFrame::OnCommConnect()
{
    m_state.m_bLinkUp = true;
    ShowLinkStatus();
    const std::uint8_t moduleRequest = 2;
    SendZurFrame(112, 1, &moduleRequest);
}

void CMainFrame::OnCommDisconnect()
{
    CZORMWinDoc* doc = ZormFrame::Doc();
    if (!SYSERR_VERIFY(doc))
        return;
    // One record for each loss of a link that was up; the frames refused until it is back are
    // not recorded one by one.
    if (m_state.m_bLinkUp)
        SYSERR_PRINT(3, "%s", kLinkLostText);
    m_state.m_bLinkUp = false;
    doc->EndTransfer();
    doc->ReallocSysDbase();
    if (Diagnostics().IsSoftwareUploadOpen())
        Diagnostics().PostToSoftwareUpload(WM_APP_COMM_DISCONNECT, 0, 0);
    ConnectLinkWhenDue(m_comm);
    ShowLinkStatus();
    // The status views show what the central processor reports: they go with the link.
    CloseStatusViews(true);
}

void CMainFrame::ShowLinkStatus()
{
    UpdateCommands();
    // The editors' Send Update follows the link.
    if (g_bLiveUpdateMode)
        PostToViews(WM_APP_REFRESH_BUTTONS, 0, 0);
    if (m_linkDlg) {
        m_linkDlg->Update(m_state.m_bLinkUp);
        ShowLinkState();
        return;
    }
    auto* dialog = new CommStatusDlg(GetDialogParent());
    m_linkDlg = dialog;
    ShowLinkState();
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        ShowLinkState();
        dialog->deleteLater();
    });
    dialog->open();
}

// Transfers -------------------------------------------------------------------------------------

void CMainFrame::ShowTransferDialog(int mode, int size)
{
    CloseTransferDialog();
    auto* dialog = new DbaseTransferDlg(mode == 2 ? DbaseTransferDlg::kUpload : DbaseTransferDlg::kDownload, size,
                                        GetDialogParent());
    m_transferDlg = dialog;
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

void CMainFrame::UpdateTransferProgress(int bytesDone)
{
    if (m_transferDlg)
        m_transferDlg->SetProgress(bytesDone);
}

void CMainFrame::CloseTransferDialog()
{
    if (m_transferDlg)
        m_transferDlg->reject();
}

int CMainFrame::ShowMessageBox(const std::string& text, unsigned type, int autoResult, const char* caption,
                               int timeoutSeconds)
{
    return ::ShowMessageBox(QString::fromStdString(text), type, autoResult,
                            caption ? QString::fromUtf8(caption) : QString(), nullptr, timeoutSeconds);
}

int CMainFrame::ShowMessageBoxFromId(unsigned stringId, unsigned type, int autoResult, int timeoutSeconds)
{
    return ::ShowMessageBoxFromId(stringId, type, autoResult, timeoutSeconds);
}

// Commands --------------------------------------------------------------------------------------

void CMainFrame::RunCommand(int command)
{
    // Whatever the command changed (the mode, the document, a pane) shows at once.
    const auto refresh = qScopeGuard([this] { UpdateCommands(); });
    CZORMWinDoc* doc = ZormFrame::Doc();
    const std::optional<CommandLook> look = CommandLookOf(
        command, CurrentCommandState(!m_treePane->isHidden(), !m_logsPane->isHidden()));
    if (look && !look->enabled)
        return;
    switch (command) {
    case kCmdDownloadDatabase:
        if (!SYSERR_VERIFY(doc))
            return;
        if (doc->m_nRequestPurpose != kPurposeSynchronise)
            doc->m_nRequestPurpose = kPurposeUserDownload;
        RequestDownload();
        return;
    case kCmdUploadDatabase:
        OnUploadCommand();
        return;
    case kCmdToggleLiveUpdateMode:
        OnToggleLiveUpdateMode();
        return;
    case kCmdAckAlarm:
        if (SYSERR_VERIFY(doc))
            doc->GetAlarmManager().Acknowledge();
        return;
    case kCmdExit:
        close();
        return;
    case kCmdDateAndTime:
        DlgSetup::OpenOnce(GetDialogParent());
        return;
    case kCmdAbout:
        CAboutDlg::Run(GetDialogParent());
        return;
    case kCmdLogin:
        OnLoginLogout();
        return;
    case kCmdSaveWorkspace:
        OnSaveWorkspace();
        return;
    case kCmdConfigurationTree:
        m_bTreeVisible = m_treePane->isHidden();
        ShowTreePane(m_bTreeVisible);
        return;
    case kCmdLogsWindow:
        m_logsPane->setVisible(m_logsPane->isHidden());
        UpdateCommands();
        return;
    case kCmdCallEventLogging:
        if (CloseAllViews(false, "FViewCallEventLogging"))
            OpenView("FViewCallEventLogging");
        return;
    case kCmdNetworkStatus:
        OpenView("FViewNetworkStatus");
        return;
    case kCmdHardwareStatus:
        OpenView("FViewHardwareStatus");
        return;
    case kCmdPeriodDefinition:
        OpenView("FViewStatPerDef");
        return;
    case kCmdConfigurationView:
        OpenView("FViewConfigurationView");
        return;
    case kCmdToolBar:
    case kCmdStatusBar:
        ToggleBar(command);
        return;
    case kCmdWhatsThis:
        QWhatsThis::enterWhatsThisMode();
        return;
    case kCmdHelpTopics: {
        const int id = GetActiveHelpId(m_mdi);
        m_help.WinHelp(id, HelpWindowsOf(id));
        return;
    }
    default:
        break;
    }
    // The configuration editors (the ids of their ranges without an editor open nothing).
    if ((command >= kFirstConfigCommand && command <= kLastConfigCommand) ||
        (command >= kFirstMoreConfigCommand && command <= kLastMoreConfigCommand && command != kCmdToggleLiveUpdateMode)) {
        OnOpenConfigView(command);
        return;
    }
    // The recent files are not opened in live update mode.
    if (command >= kCmdRecentFile && command < kCmdRecentFile + kRecentFileCommands && g_bLiveUpdateMode)
        return;
    const auto opener = Openers().find(command);
    if (opener != Openers().end() && opener->second) {
        opener->second();
        return;
    }
    SYSERR_PRINT_VALUE(3, command, "The command opens no window.");
}

void CMainFrame::OnUploadCommand()
{
    auto* dialog = new DbaseUploadDlg(GetDialogParent());
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->open();
}

std::optional<std::string> CMainFrame::PromptSaveFileName(const std::string& proposed)
{
    std::string path = proposed;
    if (!CDocManagerEx::DoPromptFileName(path, kSaveFileTitleId, false))
        return std::nullopt;
    return path;
}

void CMainFrame::ActivateFirstView()
{
    const QList<QMdiSubWindow*> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (!windows.isEmpty())
        m_mdi->setActiveSubWindow(windows.front());
    activateWindow();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    activateWindow();
    for (const QUrl& url : urls)
        if (url.isLocalFile() && m_dropOpener)
            m_dropOpener(url.toLocalFile().toStdString());
}

void CMainFrame::EndWithoutQuestions()
{
    m_endingWithoutQuestions = true;
    CloseAllMessageBoxes();
    RejectModalDialogs();
    close();
}

void CMainFrame::EndAtRequest()
{
    // First the loops: a modal window that a closing box or dialog opens returns at once, so no
    // question stands in the way.
    QCoreApplication::exit(0);
    EndWithoutQuestions();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_endingWithoutQuestions) {
        if (CZORMWinDoc* doc = ZormFrame::Doc())
            doc->OnCloseDocument();
        m_closed = true;
        event->accept();
        return;
    }
    if (ShowMessageBoxFromId(kExitQuestionId, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDCLOSE, 0) != IDYES) {
        event->ignore();
        return;
    }
    if (m_state.m_nAccessLevel != 0 && !AskToSaveWorkspace()) {
        event->ignore();
        return;
    }
    CZORMWinDoc* doc = ZormFrame::Doc();
    // A view whose changes are neither sent nor discarded keeps the program open, and its edit
    // with it: nothing was discarded, so nothing is written to the change log.
    if (!CloseAllViews()) {
        event->ignore();
        return;
    }
    if (doc && !doc->SaveModified()) {
        event->ignore();
        return;
    }
    if (doc)
        doc->OnCloseDocument();
    m_closed = true;
    event->accept();
}

// Panes and workspace ---------------------------------------------------------------------------

void CMainFrame::AddLogRow(const std::string& date, const std::string& time, const std::string& origin,
                           const std::string& text)
{
    m_logsPane->AddLogRow(date, time, origin, text);
}

void CMainFrame::SelectTreeItem(int command)
{
    m_treePane->SelectItem(command);
}

void CMainFrame::ShowTreePane(bool show)
{
    m_treePane->setVisible(show);
    UpdateCommands();
}

void CMainFrame::AfterDocumentOpened()
{
    if (m_state.m_nAccessLevel == 0 && !m_treePane->isHidden()) {
        RefreshTitleAndMenus();
        ShowTreePane(false);
        m_bTreeVisible = false;
    }
}

WorkspaceWindows CMainFrame::Workspace()
{
    return {this, m_mdi, m_treePane, m_logsPane, m_toolBar,
            [this](const std::string& className) { return OpenView(className); }};
}

void CMainFrame::TakeWorkspaceSnapshot()
{
    m_snapshot = ::TakeWorkspaceSnapshot(Workspace());
}

bool CMainFrame::IsWorkspaceChanged()
{
    return ::IsWorkspaceChanged(m_snapshot, ::TakeWorkspaceSnapshot(Workspace()), m_state.m_nAccessLevel != 0);
}

bool CMainFrame::AskToSaveWorkspace()
{
    if (!IsWorkspaceChanged())
        return true;
    const int answer =
        ShowMessageBoxFromId(kSaveWorkspaceQuestionId, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDCLOSE, 0);
    if (answer == IDYES) {
        // A failed save has shown and logged its own reason.
        SaveZORMWorkspace(Workspace());
        TakeWorkspaceSnapshot();
        return true;
    }
    return answer == IDNO;
}

void CMainFrame::OnSaveWorkspace()
{
    if (!SaveZORMWorkspace(Workspace()))
        return;
    TakeWorkspaceSnapshot();
    ShowMessageBoxFromId(kWorkspaceSavedId, MB_ICONINFORMATION, IDCANCEL, 0);
}

void CMainFrame::OnLoggedIn()
{
    // Without a saved workspace the windows stay as they are: that is an administrator's first
    // log-in, not a fault. A workspace file that is refused has its box and record already.
    if (HasSavedZORMWorkspace())
        OpenZORMWorkspace(Workspace());
    TakeWorkspaceSnapshot();
}
