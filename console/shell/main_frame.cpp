#include "console/shell/main_frame.h"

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
#include "console/shell/csle_log.h"
#include "console/shell/login_dialog.h"
#include "console/shell/multiple_page_view.h"
#include "console/shell/size_info.h"
#include "console/shell/splash_wnd.h"
#include "support/syserrx.h"
#include "support/widgets/messageboxdlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>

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
constexpr unsigned kOutOfResourcesTimer = 10;
constexpr unsigned kCallLedTimerBase = 2000;
constexpr unsigned kTxTimeoutTimerBase = 5000;
constexpr unsigned kChannelCount = 128;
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
    m_statusText = new QLabel(this);
    m_callerIdPane = new QLabel(this);
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addPermanentWidget(m_callerIdPane);
    setMinimumSize(600, 612);
    m_pageView = new CMultiplePageView(this);
    setCentralWidget(m_pageView);
    m_link.SetMainWindow(&m_target);
    SetMsgLink(&m_link);
    InstallMessageDispatcher();
    // The end of the desktop session: the offer to save, then the orderly close.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { OnQueryEndSession(false); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { OnEndSession(); });
}

CMainFrame::~CMainFrame()
{
    // The pages are the document's, but windows of this one: they go before it does.
    m_document.RemoveAllPages();
    for (auto& [id, timer] : m_timers)
        timer->stop();
    pEnableDisableData_G = nullptr;
    p_cCrossBusyInfo_G = nullptr;
    SetMsgLink(nullptr);
    SetMsgDispatcher(nullptr);
    delete pSizeInfo_G;
    pSizeInfo_G = nullptr;
    if (pMainFrame_G == this)
        pMainFrame_G = nullptr;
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
    m_enableDisable = std::make_unique<EnableDisableData>();
    m_crossBusy = std::make_unique<CrossBusyInfo>();
    pEnableDisableData_G = m_enableDisable.get();
    p_cCrossBusyInfo_G = m_crossBusy.get();
    SetTimer(LinkStartup::kKeepAliveTimer, LinkStartup::kKeepAliveMs);
    m_link.AppConnect();
}

bool CMainFrame::SetTimer(unsigned id, unsigned milliseconds)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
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

void CMainFrame::OnTimer(unsigned id)
{
    if (id == LinkStartup::kKeepAliveTimer) {
        m_startup.OnKeepAliveTimer();
    } else if (id == LinkStartup::kHandshakeTimer) {
        m_startup.OnHandshakeTimer();
    } else if (id == QVSDemoZURSimulator::kLevelMeterTimer) {
        QVSDemoZURSimulator::OnLevelMeterTimer();
    } else if (id >= kCallLedTimerBase && id < kCallLedTimerBase + kChannelCount) {
        KillTimer(id);
        OnCallLedTimer(static_cast<int>(id - kCallLedTimerBase));
    } else if (id >= kTxTimeoutTimerBase && id < kTxTimeoutTimerBase + kChannelCount) {
        KillTimer(id);
        OnTxTimeoutTimer(static_cast<int>(id - kTxTimeoutTimerBase));
    }
}

void CMainFrame::ShowStatusMessage(const QString& text, bool beep)
{
    if (beep)
        QApplication::beep();
    m_statusText->setText(text);
}

void CMainFrame::SetMessageText(const QString& text)
{
    statusBar()->showMessage(text);
}

QString CMainFrame::MessageText() const
{
    return statusBar()->currentMessage();
}

QString CMainFrame::StatusText() const
{
    return m_statusText->text();
}

void CMainFrame::ShowCallerIDStatus(bool connected, const std::string& text)
{
    m_callerIdText = text;
    m_callerIdPane->setEnabled(connected);
    m_callerIdPane->setToolTip(QString::fromStdString(text));
}

void CMainFrame::SetLevelSegments(int count)
{
    if (count >= 0 && count <= kLevelSegmentCount)
        m_levelSegments = count;
}

void CMainFrame::SetLoginShownHook(std::function<void()> hook)
{
    LoginShownHook() = std::move(hook);
}

bool CMainFrame::event(QEvent* event)
{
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
    m_target.Post(WM_CLOSE, 0, 0);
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
        m_link.OnReceivedFrame(static_cast<std::int32_t>(wparam), reinterpret_cast<std::uint8_t*>(lparam));
        break;
    case WM_USER_DISCONNECT:
        m_startup.OnLinkDisconnect();
        break;
    case WM_USER_CONNECT:
        m_startup.OnLinkConnect();
        break;
    case WM_USER_LOGOUT:
        m_document.Logout(wparam != 0, lparam != 0, true);
        break;
    case WM_EXPRESS_DATA: {
        std::unique_ptr<std::uint8_t[]> record(reinterpret_cast<std::uint8_t*>(wparam));
        if (record)
            OnExpressData(record.get());
        break;
    }
    case WM_APP_CONFIG_UGRADE_NEEDS_SUPER:
        OnUpgradeNeedsSupervisor();
        break;
    case WM_SETMESSAGESTRING:
        SetMessageText(Text(static_cast<unsigned>(wparam)));
        break;
    case WM_CLOSE:
        OnClose();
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
        show();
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
