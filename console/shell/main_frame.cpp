#include "console/shell/main_frame.h"

#include "console/code/caller_id_display.h"
#include "console/code/clock_text.h"
#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/messages/demo_simulator.h"
#include "console/messages/dispatcher.h"
#include "console/messages/channel_messages.h"
#include "console/messages/line_status_messages.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/console_help.h"
#include "console/shell/console_status_bar.h"
#include "console/shell/csle_log.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/help_request.h"
#include "console/shell/login_dialog.h"
#include "console/shell/multiple_page_view.h"
#include "console/shell/page_object.h"
#include "console/shell/size_info.h"
#include "console/shell/splash_wnd.h"
#include "support/syserrx.h"
#include "support/timeinfo.h"
#include "support/widgets/coolmenu.h"
#include "support/widgets/display_rate_repaints.h"
#include "support/widgets/menuresource.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/programdialogs.h"

#include <QApplication>
#include <QLayout>
#include <QCloseEvent>
#include <QDockWidget>
#include <QMoveEvent>
#include <QShowEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <utility>

int OutOfResources_G = 0;
CMainFrame* pMainFrame_G = nullptr;

namespace {

constexpr unsigned kReadyText = 173;
constexpr unsigned kOutOfResourcesText = 217;
constexpr unsigned kErrorCaption = 143;
constexpr unsigned kReadyForDispatch = 649;
constexpr unsigned kNoPermission = 242;
constexpr unsigned kSaveAtSessionEnd = 215;
constexpr unsigned kEmptyConfiguration = 334;
constexpr unsigned kUpgradePrompt = 1050;
constexpr unsigned kClockTimer = 1;
constexpr unsigned kOutOfResourcesTimer = 10;
constexpr unsigned kOutOfResourcesMs = 300000;
constexpr unsigned kTrailTimerBase = 1000;
constexpr unsigned kCallLedTimerBase = 2000;
constexpr unsigned kCallerIdDisplayTimerBase = 4000;
constexpr unsigned kTxTimeoutTimerBase = 5000;
constexpr unsigned kPatchTimerBase = 6000;
constexpr unsigned kLeadTimerBase = 7000;
constexpr unsigned kTemporaryDisplayTimerBase = 9000;
constexpr unsigned kOutOfResourcesPrompt = 218;
constexpr unsigned kLayoutLocked = 255;
constexpr std::uint32_t kOutOfResourcesStyle = MBD_YESNO | MBD_DEFBUTTON2 | MBD_ICONERROR;
constexpr int kLevelSegmentCount = 15;
constexpr int kLoginOk = 1;
constexpr int kLoginCancel = 2;

std::function<void()>& LoginShownHook()
{
    static std::function<void()> hook;
    return hook;
}

QString Text(unsigned id)
{
    return QString::fromStdString(ConsoleString(id));
}

// Runs its work once, on the turn of the event loop after the watched window first paints (or,
// on a screen that never paints it, a second after it was made): work that can wait for the
// window does not hold it back.
class AfterFirstPaint : public QObject {
public:
    static constexpr int kLatestMs = 1000;

    AfterFirstPaint(QWidget* window, std::function<void()> work) : QObject(window), m_work(std::move(work))
    {
        window->installEventFilter(this);
        QTimer::singleShot(kLatestMs, this, [this] { Run(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_work) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

private:
    void Run()
    {
        if (std::function<void()> work = std::exchange(m_work, {}))
            work();
    }

    std::function<void()> m_work;
};

// The name of this console: its intercom-position record's, when the record exists.
std::string OwnName()
{
    const PageObjectDbase* own = FindResourceRecord(KIND_INTERCOM, CMiscVariables::m_iConsoleId);
    return own ? own->GetName() : std::string();
}

void WriteOwnEvent(unsigned id)
{
    if (FindResourceRecord(KIND_INTERCOM, CMiscVariables::m_iConsoleId))
        ConsoleServices::Shell().WriteEvent(ConsoleString(id), OwnName());
}

}  // namespace

CMainFrame::CMainFrame(CConsoleDoc& document, bool simulator) : m_document(document), m_simulator(simulator)
{
    pMainFrame_G = this;
    setWindowTitle(Text(57344));
    m_statusBar = new ConsoleStatusBar(this);
    m_statusBar->Install();
    setMinimumSize(600, 612);
    m_paneManager = std::make_unique<xdocking::CDockingPaneManager>(*this);
    // A flood of messages changes the activity log and the views with every message; they are
    // painted together a few times a second, not once a message.
    m_repaints = std::make_unique<DisplayRateRepaints>([this](const QWidget& window) {
        return &window == this || (qobject_cast<const QDockWidget*>(&window) && window.parentWidget() == this);
    });
    InstallPaneKeys();
    InstallMenu();
    SetAccelerators(BuiltInAccelerators());
    m_paneManager->SetActionHandler([this](xdocking::PaneActionRecord& record) { OnPaneAction(record); });
    m_pageView = new CMultiplePageView(this);
    setCentralWidget(m_pageView);
    // The pages' panes are the client area: the client view between them takes no width, so that
    // whatever width the window gains or loses, at any size, from any layout, goes to the pages.
    // It keeps its height, so that the row of the pages takes the window's growth downwards.
    m_pageView->setMaximumWidth(0);
    m_link.SetMainWindow(&m_target);
    SetMsgLink(&m_link);
    InstallMessageDispatcher();
    // The end of the desktop session: the offer to save, then the orderly close.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { OnQueryEndSession(false); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { OnEndSession(); });
    ConsoleServices::ChannelControl().LoadImageStore();
}

CMainFrame::~CMainFrame()
{
    OnDestroy();
    // The pages are the document's, but windows of this one: they go before it does.
    m_document.RemoveAllPages();
    pEnableDisableData_G = nullptr;
    p_cCrossBusyInfo_G = nullptr;
    SetMsgLink(nullptr);
    SetMsgDispatcher(nullptr);
    // The log windows go while the frame can still take their workers' last notices.
    for (auto& [id, window] : m_logWindows)
        delete window.data();
    m_logWindows.clear();
    // The bar's page keeps the page geometry: it goes first; then the panes.
    DestroyDockToolBar();
    m_paneManager.reset();
    delete pSizeInfo_G;
    pSizeInfo_G = nullptr;
    if (pMainFrame_G == this)
        pMainFrame_G = nullptr;
    ConsoleServices::ChannelControl().FreeImageStore();
}

void CMainFrame::Create()
{
    CSplashWnd::ShowSplashScreen(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = frameGeometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
    delete pSizeInfo_G;
    pSizeInfo_G = new SizeInfo(*this);
    CreateDockToolBar();
    m_enableDisable = std::make_unique<EnableDisableData>();
    m_crossBusy = std::make_unique<CrossBusyInfo>();
    pEnableDisableData_G = m_enableDisable.get();
    p_cCrossBusyInfo_G = m_crossBusy.get();
    // The clock shows seconds: it looks again just after each second turns, not more often.
    SetTimer(kClockTimer, static_cast<unsigned>(MsToNextClockSecond(m_localNow().milliseconds)));
    SetTimer(LinkStartup::kKeepAliveTimer, LinkStartup::kKeepAliveMs);
    m_link.AppConnect();
}

bool CMainFrame::SetTimer(unsigned id, unsigned milliseconds)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        // The clock must wake just after the second turns, not up to a twentieth of it early.
        if (id == kClockTimer)
            timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(static_cast<int>(milliseconds));
    return true;
}

void CMainFrame::KillTimer(unsigned id)
{
    const auto found = m_timers.find(id);
    if (found != m_timers.end())
        found->second->stop();
}

bool CMainFrame::IsTimerRunning(unsigned id) const
{
    const auto found = m_timers.find(id);
    return found != m_timers.end() && found->second->isActive();
}

int CMainFrame::TimerPeriodMs(unsigned id) const
{
    return IsTimerRunning(id) ? m_timers.at(id)->interval() : -1;
}

void CMainFrame::OnTimer(unsigned id)
{
    const auto in = [id](unsigned base, unsigned count) { return id >= base && id < base + count; };
    const auto index = [id](unsigned base) { return static_cast<int>(id - base); };
    // The per-channel and per-patch timers are one-shot: each expiry stops its timer first.
    if (in(kCallLedTimerBase, 1000)) {
        KillTimer(id);
        OnCallLedTimer(index(kCallLedTimerBase));
    } else if (in(kCallerIdDisplayTimerBase, 1000)) {
        KillTimer(id);
        EndCallerIdDisplay(index(kCallerIdDisplayTimerBase));
    } else if (in(kTrailTimerBase, 1000)) {
        KillTimer(id);
        if (ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog())
            activityLog->OnTrailTimeout(index(kTrailTimerBase));
    } else if (in(kLeadTimerBase, 1000)) {
        KillTimer(id);
        if (ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog())
            activityLog->OnLeadTimeout(index(kLeadTimerBase));
    } else if (in(kTxTimeoutTimerBase, 1000)) {
        KillTimer(id);
        OnTxTimeoutTimer(index(kTxTimeoutTimerBase));
    } else if (in(kPatchTimerBase, 1000)) {
        KillTimer(id);
        if (PatchWindowService* patch = ConsoleServices::ObjectViews().FindPatch(index(kPatchTimerBase)))
            patch->ClearMessageText();
    } else if (in(kTemporaryDisplayTimerBase, 500)) {
        KillTimer(id);
        EndTemporaryDisplay(index(kTemporaryDisplayTimerBase));
    } else if (id == kClockTimer) {
        OnClockTimer();
    } else if (id == LinkStartup::kKeepAliveTimer) {
        m_startup.OnKeepAliveTimer();
    } else if (id == kOutOfResourcesTimer) {
        AskToExitForResources();
    } else if (id == LinkStartup::kHandshakeTimer) {
        m_startup.OnHandshakeTimer();
    } else if (id == QVSDemoZURSimulator::kLevelMeterTimer) {
        QVSDemoZURSimulator::OnLevelMeterTimer();
    }
}

void CMainFrame::OnDestroy()
{
    for (auto& [id, timer] : m_timers)
        timer->stop();
}

void CMainFrame::OnClockTimer()
{
    const SystemTime now = m_localNow();
    m_statusBar->SetClockText(QString::fromStdString(ClockText(now.hour, now.minute, now.second, CMiscVariables::m_iTimeFormat != 0)));
    SetTimer(kClockTimer, static_cast<unsigned>(MsToNextClockSecond(now.milliseconds)));
}

void CMainFrame::ShowStatusMessage(const QString& text, bool beep)
{
    m_statusBar->ShowMessage(text, beep);
}

void CMainFrame::SetMessageText(const QString& text)
{
    m_statusBar->SetMessageText(text);
}

QString CMainFrame::MessageText() const
{
    const QLabel* pane = m_statusBar->Pane(ConsoleStatusBar::kMessagePane);
    return pane ? pane->text() : QString();
}

void CMainFrame::ClearLockedNotice()
{
    if (MessageText() == Text(kLayoutLocked))
        SetMessageText(Text(kReadyText));
}

QString CMainFrame::StatusText() const
{
    return MessageText();
}

void CMainFrame::ShowCallerIDStatus(bool connected, const std::string& text)
{
    m_callerIdText = text;
    m_statusBar->SetCallerIDStatus(connected, QString::fromStdString(text));
}

void CMainFrame::SetLevelSegments(int count)
{
    if (count < 0 || count > kLevelSegmentCount)
        return;
    m_levelSegments = count;
    for (int segment = 0; segment < kLevelSegmentCount; ++segment)
        m_statusBar->SetLevelSegment(segment, segment < count);
}

void CMainFrame::ShowErrorIndicator(std::int32_t network, std::int32_t interfaceError)
{
    m_statusBar->SetErrorText(LinkErrorText(network, interfaceError));
}

void CMainFrame::SetLoginShownHook(std::function<void()> hook)
{
    LoginShownHook() = std::move(hook);
}

void CMainFrame::AfterLoginShown(std::function<void()> work)
{
    m_startupWork.push_back(std::move(work));
}

void CMainFrame::RunStartupWork()
{
    for (std::function<void()>& work : std::exchange(m_startupWork, {}))
        work();
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == MenuCommandEvent::EventType()) {
        OnCommand(static_cast<unsigned>(static_cast<MenuCommandEvent*>(event)->CommandId()));
        return true;
    }
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        try {
            OnMessage(message->Id(), message->WParam(), message->LParam());
        } catch (...) {
            SYSERR_PRINT(4, "Exception caught handling the window message 0x%X", message->Id());
        }
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The window closes only at the end of the orderly close; any other close asks for it.
    if (m_closed) {
        event->accept();
        return;
    }
    event->ignore();
    // The window system's close is the "Exit" command, with its confirmation.
    if (!m_target.Post(WM_COMMAND, ID_EXIT, 0))
        SYSERR_PRINT(4, "Assertion failure: %s", "PostMessage(WM_COMMAND, ID_EXIT)");
}

void CMainFrame::OnMessage(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam)
{
    switch (id) {
    case WM_USER_MESSAGEBOX:
        ShowPostedMessageBox(wparam, lparam);
        break;
    case WM_USER_STARTUP_DONE:
        OnStartupDone();
        break;
    case WM_USER_RECEIVE_DATA:
        RunStartupWork();  // what the link brings may need every window of the start-up
        m_link.OnReceivedFrame(static_cast<std::int32_t>(wparam), reinterpret_cast<std::uint8_t*>(lparam));
        break;
    case WM_USER_DISCONNECT:
        RunStartupWork();
        m_startup.OnLinkDisconnect();
        break;
    case WM_USER_CONNECT:
        RunStartupWork();
        m_startup.OnLinkConnect();
        break;
    case WM_USER_LOGOUT:
        m_document.Logout(wparam != 0, lparam != 0, true);
        break;
    case WM_EXPRESS_DATA: {
        RunStartupWork();
        std::unique_ptr<std::uint8_t[]> record(reinterpret_cast<std::uint8_t*>(wparam));
        if (record)
            OnExpressData(record.get());
        break;
    }
    case WM_USER_OUT_OF_RESOURCES:
        OnOutOfResources();
        break;
    case WM_USER_DRAG_PAGE_OBJECT:
        OnDragPageObject(wparam, lparam);
        break;
    case WM_USER_UPDATE_PANE_TABS:
        UpdatePaneTabIcons();
        break;
    case WM_USER_DOCKING_WINDOW_SIZEDORMOVED:
        OnDockingWindowSizedOrMoved();
        break;
    case WM_APP_CONFIG_UGRADE_NEEDS_SUPER:
        OnUpgradeNeedsSupervisor();
        break;
    case WM_SETMESSAGESTRING:
        SetMessageText(Text(static_cast<unsigned>(wparam)));
        break;
    case WM_CLOSE:
        OnClose();
        break;
    case WM_COMMAND:
        OnCommand(static_cast<unsigned>(wparam));
        break;
    case WM_USER_SHOW_HELP:
        ShowHelpTopic(static_cast<unsigned>(wparam));
        break;
    case WM_USER_CLOSE_FRAME:
        m_closed = true;
        close();
        QCoreApplication::quit();
        break;
    default:
        break;
    }
}

void CMainFrame::ShowPostedMessageBox(platform::WPARAM wparam, platform::LPARAM lparam)
{
    QString text;
    if (wparam == 0) {
        text = Text(static_cast<unsigned>(lparam));
    } else {
        std::unique_ptr<char[]> heap(reinterpret_cast<char*>(lparam));
        text = QString::fromUtf8(heap.get());
    }
    MessageBoxDlgGuard box(CreateMessageBox(text, QString(), MBD_OK));
    if (box.Get())
        box.Get()->DoModal();
}

void CMainFrame::OnOutOfResources()
{
    if (OutOfResources_G)
        return;
    OutOfResources_G = 1;
    MessageBoxDlgGuard box(CreateMessageBox(Text(kOutOfResourcesPrompt), Text(kErrorCaption), kOutOfResourcesStyle));
    if (box.Get() && box.Get()->DoModal() == IDYES && !GetProgramDialog(ProgramDialog::LogoutDialog))
        m_target.Post(WM_COMMAND, ID_EXIT, 0);
    SetTimer(kOutOfResourcesTimer, kOutOfResourcesMs);
}

void CMainFrame::AskToExitForResources()
{
    // While the exit dialog is open the reminder waits for its next expiry.
    if (GetProgramDialog(ProgramDialog::LogoutDialog))
        return;
    KillTimer(kOutOfResourcesTimer);
    MessageBoxDlgGuard box(CreateMessageBox(Text(kOutOfResourcesPrompt), Text(kErrorCaption), kOutOfResourcesStyle));
    if (box.Get() && box.Get()->DoModal() == IDYES)
        m_target.Post(WM_COMMAND, ID_EXIT, 0);
    SetTimer(kOutOfResourcesTimer, kOutOfResourcesMs);
}

bool CMainFrame::IsLayoutLocked() const
{
    return !LayoutReconfigMode_G && !m_document.IsLoading() && CMiscVariables::m_iConfigPhase == 3;
}

void CMainFrame::KeepLockedGeometry()
{
    if (m_restoringGeometry || !isVisible())
        return;
    if (!IsLayoutLocked() || !m_lockedGeometry.isValid()) {
        m_lockedGeometry = geometry();
        m_lockedState = windowState();
        return;
    }
    if (geometry() == m_lockedGeometry && windowState() == m_lockedState)
        return;
    // A maximized window takes whatever rectangle the window system gives its screen.
    if ((m_lockedState & Qt::WindowMaximized) && isMaximized()) {
        m_lockedGeometry = geometry();
        return;
    }
    // The window system moved, sized or maximized the window while the layout is locked: put
    // it back.
    m_restoringGeometry = true;
    setWindowState(m_lockedState);
    if (!(m_lockedState & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setGeometry(m_lockedGeometry);
    m_restoringGeometry = false;
    SetMessageText(Text(kLayoutLocked));
}

void CMainFrame::CloseOpenMenus()
{
    // A menu and its open submenus are popups, each on top of the one it came from.
    for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open)
        QApplication::activePopupWidget()->close();
}

void CMainFrame::ApplyPlacement(const QRect& restored, bool maximized)
{
    m_placedWithoutFrame = frameGeometry() == geometry();
    m_restoringGeometry = true;
    // The restored rectangle is the window's while it is normal: a maximized window leaves that
    // state for a moment, so that the rectangle is the one it comes back to.
    const Qt::WindowStates others = windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
    if (windowState() != others)
        setWindowState(others);
    setGeometry(restored);
    if (maximized)
        setWindowState(others | Qt::WindowMaximized);
    m_restoringGeometry = false;
    m_lockedGeometry = geometry();
    m_lockedState = windowState();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_lockedGeometry = geometry();
    m_lockedState = windowState();
    KeepFloatingPanesOwned();
    if (!event->spontaneous())
        ShowFloatingPanesAgainOverTheWindow();
    QueueLayoutAtWholeSize();
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    KeepLockedGeometry();
    if (isVisible())
        KeepTitleBarOnScreen();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    KeepLockedGeometry();
    QueueLayoutAtWholeSize();
    QueueDefaultPaneFit();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The window system activates the window once it has framed it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        KeepTitleBarOnScreen();
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        // The message boxes centre on the normal rectangle while the window is iconic.
        m_normalRect = normalGeometry();
        CloseOpenMenus();
        return;
    }
    KeepLockedGeometry();
}

void CMainFrame::OnUpgradeNeedsSupervisor()
{
    MessageBoxDlgGuard box(CreateMessageBox(Text(kUpgradePrompt), QString(), MBD_YESNO | MBD_ICONWARNING));
    if (box.Get() && box.Get()->DoModal() == IDYES)
        m_document.UpgradeAsSupervisor();
}

void CMainFrame::OnQueryEndSession(bool critical)
{
    if (critical || !m_document.IsConfigurationModified())
        return;
    const std::string& name = CMiscVariables::m_csConfigFileName;
    QString text = Text(kSaveAtSessionEnd);
    text.replace(QLatin1String("%1"), QString::fromStdString(name.empty() ? ConsoleString(kEmptyConfiguration) : name));
    MessageBoxDlgGuard box(CreateMessageBox(text, QString(), MBD_YESNO | MBD_ICONWARNING));
    if (!box.Get() || box.Get()->DoModal() != IDYES)
        return;
    if (!m_document.CanSaveConfiguration() || !m_document.SaveConfiguration())
        m_document.OnSaveConfigurationAs();
}

void CMainFrame::OnEndSession()
{
    OnClose();
}

void CMainFrame::OnExpressData(const std::uint8_t* record)
{
    if (record[0] & 0x80)
        SetLevelSegments(((record[0] & 7) << 1) | (record[1] >> 7));
}

void CMainFrame::OnStartupDone()
{
    m_document.UpdateTitle({});
    // A login dialog that runs already (a logout while it waits) goes on with the next status;
    // its splash window stays, as the dialog sits on it.
    if (pDlg_LoginDialog_G) {
        m_startup.OnStartupDone();
        return;
    }
    // The user's groups may have changed since the program started: a user who lost both roles
    // by the time of a logout is not let in again.
    if (!CMiscVariables::DetermineUserRole()) {
        hide();
        MessageBoxDlgGuard box(CreateMessageBox(Text(kNoPermission), QString(), MBD_OK | MBD_ICONERROR));
        if (box.Get())
            box.Get()->DoModal();
        m_target.Post(WM_CLOSE, 0, 0);
        return;
    }
    CSplashWnd::ShowSplashScreen(this);
    hide();
    m_startup.OnStartupDone();

    const int result = OutOfResources_G ? -1 : RunLoginDialog();
    if (result == kLoginOk) {
        RunStartupWork();  // logged in before the dialog ever painted: the windows are due now
        show();
        // The log windows and the tool bar fill after the layout is loaded, and the window takes
        // its size as it shows: what that makes of the panes is the layout as loaded. Only what
        // is arranged from here on is a change to save.
        if (QLayout* frameLayout = layout())
            frameLayout->activate();
        m_paneManager->TakeLayoutSnapshot();

        m_target.Post(WM_SETMESSAGESTRING, kReadyText, 0);
    } else if (result == kLoginCancel) {
        hide();
        m_target.Post(WM_CLOSE, 0, 0);
    } else if (result == -1) {
        OnOutOfResourcesAtLogin();
    }
    CancelAllMessageBoxes();
    CSplashWnd::HideSplashScreen();
    if (result == kLoginOk)
        WriteOwnEvent(kReadyForDispatch);
}

int CMainFrame::RunLoginDialog()
{
    QWidget* parent = CSplashWnd::SplashWindow();
    auto* dialog = new LoginDialog(parent ? parent : this);
    pDlg_LoginDialog_G = dialog;
    // While the user logs in, the windows the start-up left for later are made, and the pictures
    // the pages will show.
    new AfterFirstPaint(dialog, [this] {
        RunStartupWork();
        ConsoleServices::ChannelControl().PrepareImages();
    });
    if (std::function<void()> hook = std::exchange(LoginShownHook(), {}))
        QTimer::singleShot(0, dialog, hook);
    const int result = dialog->exec();
    pDlg_LoginDialog_G = nullptr;
    delete dialog;
    return result == QDialog::Accepted ? kLoginOk : result == QDialog::Rejected ? kLoginCancel : result;
}

void CMainFrame::OnOutOfResourcesAtLogin()
{
    KillTimer(kOutOfResourcesTimer);
    MessageBoxDlgGuard box(CreateMessageBox(Text(kOutOfResourcesText), Text(kErrorCaption), MBD_OK | MBD_ICONERROR));
    if (box.Get())
        box.Get()->DoModal();
    hide();
    m_target.Post(WM_CLOSE, 0, 0);
}

void CMainFrame::OnClose()
{
    if (m_closing)
        return;
    m_closing = true;
    CsleLog_G.LogApplicationClosed();
    m_document.Logout(false, true, false);
    ConsoleServices::Paging().DestroyToolDialogs();
    ConsoleServices::ObjectViews().RemoveAllPatches();
    m_link.Disconnect();
    CMiscVariables::m_iLinkState = 0;
    CMiscVariables::m_bLinkConnected = false;
    m_target.Post(WM_USER_CLOSE_FRAME, 0, 0);
}
