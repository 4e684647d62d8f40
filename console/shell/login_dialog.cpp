/*
 * Shows the state of the link and of the configuration download, and logs the console in without
 * asking for input once its state allows it. UpdateStatus gathers the shared CMiscVariables values
 * into a LoginStatusInputs and lets EvaluateLoginStatus decide between a status line and the
 * progress bar. The first show runs OnInitDialog, which picks up a download already begun or ended
 * and may queue a Login. Login loads a configuration through the document, and LoggedIn then
 * announces the login and ends the dialog as accepted, while reject sends the leave messages
 * first.
 */
#include "console/shell/login_dialog.h"

#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/messages/demo_simulator.h"
#include "console/messages/enable_disable_data.h"
#include "console/messages/link_startup.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/about_dlg.h"
#include "console/shell/dialog_placement.h"
#include "console/shell/help_request.h"
#include "support/data_management_tools.h"
#include "support/syserrx.h"
#include "support/user_config_login_manager.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/programdialogs.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <optional>

LoginDialog* pDlg_LoginDialog_G = nullptr;

namespace {

using Kind = DialogControlKind;

constexpr int kConfigurationFolder = 0;
constexpr unsigned kStatusBusy = 200;
constexpr unsigned kEmptyConfiguration = 334;
constexpr unsigned kErrorText = 382;
constexpr unsigned kNetworkErrorText = 383;
constexpr unsigned kInterfaceErrorText = 384;
constexpr unsigned kAutoLoginEvent = 664;
constexpr int kSupervisoryLogin = 2;

// Built on the first call and shared by later dialogs, so it must hold nothing that belongs to one
// dialog.
const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = LoginDialog::IDD;
        t.size = QSize(250, 76);
        t.caption = QStringLiteral("Welcome to the QVS 9700 Dispatch Console");
        const auto frame = [](QWidget* parent) -> QWidget* {
            auto* box = new QFrame(parent);
            box->setFrameStyle(QFrame::Box | QFrame::Sunken);
            return box;
        };
        const auto progress = [](QWidget* parent) -> QWidget* { return new QProgressBar(parent); };
        // The status text and the progress bar start at the same point, 50,16, so only one may be
        // visible at a time; ShowProgress keeps to that.
        t.controls = {
            {LoginDialog::IDC_LOGIN_GROUP, Kind::GroupBox, QString(), QRect(7, 5, 236, 45)},
            {LoginDialog::IDC_LOGIN_STATUS_LABEL, Kind::LText, QStringLiteral("Status:"), QRect(15, 16, 32, 8)},
            {LoginDialog::IDC_LOGIN_STATUS, Kind::LText, QString(), QRect(50, 16, 186, 18)},
            {LoginDialog::IDC_LOGIN_PROGRESS_FRAME, Kind::LText, QString(), QRect(48, 14, 190, 14), false, true,
             frame},
            {LoginDialog::IDC_LOGIN_PROGRESS, Kind::LText, QString(), QRect(50, 16, 186, 10), false, true,
             progress},
            {LoginDialog::IDC_LOGIN_ERROR, Kind::LText, QString(), QRect(15, 37, 221, 9), false},
            {LoginDialog::IDC_LOGIN_ABOUT, Kind::PushButton, QStringLiteral("&About"), QRect(137, 56, 50, 14)},
            {IDCANCEL, Kind::PushButton, QStringLiteral("&Exit"), QRect(193, 56, 50, 14)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

// Takes a fresh snapshot of the shared state on each call. The values can change between calls, so
// callers ask again instead of keeping an old result.
LoginStatusInputs CurrentLoginStatusInputs(bool loginAllowed)
{
    const int console = CMiscVariables::m_iConsoleId;
    LoginStatusInputs inputs;
    inputs.configPhase = CMiscVariables::m_iConfigPhase;
    inputs.linkState = CMiscVariables::m_iLinkState;
    inputs.linkConnected = CMiscVariables::m_bLinkConnected;
    inputs.consoleDefined = FindResourceRecord(KIND_INTERCOM, console) != nullptr;
    // Without the table every console counts as enabled, as the table itself starts.
    inputs.consoleEnabled = !pEnableDisableData_G || pEnableDisableData_G->IsConsoleEnabled(console) != 0;
    inputs.console = console;
    inputs.loginAllowed = loginAllowed;
    return inputs;
}

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    BuildControls();
}

// Needed besides hideEvent: once QDialog's own destructor runs, the override in this class is no
// longer reached.
LoginDialog::~LoginDialog()
{
    ForgetWhileOpen();
}

void LoginDialog::BuildControls()
{
    // The controls must exist before FindControl can look them up; the pointers kept here are used
    // later without further tests.
    BuildDialog(*this, Template());
    m_status = FindControl<QLabel>(*this, IDC_LOGIN_STATUS);
    m_error = FindControl<QLabel>(*this, IDC_LOGIN_ERROR);
    m_progress = FindControl<QProgressBar>(*this, IDC_LOGIN_PROGRESS);
    m_progressFrame = FindControl<QFrame>(*this, IDC_LOGIN_PROGRESS_FRAME);
    m_exit = FindControl<QPushButton>(*this, IDCANCEL);

    // The plain bar: a flat green fill without the style's decoration or text.
    m_progress->setTextVisible(false);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid rgb(128, 128, 128); "
                                             "background: rgb(255, 255, 255); }"
                                             "QProgressBar::chunk { background-color: rgb(50, 205, 50); }"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_error->setWordWrap(false);

    connect(m_exit, &QPushButton::clicked, this, &LoginDialog::reject);
    connect(FindControl<QPushButton>(*this, IDC_LOGIN_ABOUT), &QPushButton::clicked, this, &LoginDialog::OnAbout);
}

// The dialog registers itself at every show, as hiding removes the entry, but is initialised only
// once. The flag is set before the call, so a further show event during initialisation does not
// start it again.
void LoginDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetProgramDialog(ProgramDialog::LoginDialog, this);
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void LoginDialog::hideEvent(QHideEvent* event)
{
    ForgetWhileOpen();
    QDialog::hideEvent(event);
}

// Clears the entry only while it still points here, so a dialog registered later is not removed by
// an older one closing.
void LoginDialog::ForgetWhileOpen()
{
    if (GetProgramDialog(ProgramDialog::LoginDialog) == this)
        SetProgramDialog(ProgramDialog::LoginDialog, nullptr);
}

void LoginDialog::OnInitDialog()
{
    CentreOnOwner(*this);
    // Errors recorded before the dialog opened are shown at once.
    ShowLinkErrors(CMiscVariables::m_iNetworkErrorCode, CMiscVariables::m_iInterfaceErrorCode);
    // The download may have run, or be running, since before the dialog opened (a box or the end
    // of a session was open meanwhile): the dialog takes up where it stands.
    LinkStartup* startup = LinkStartup::Current();
    const std::optional<LinkStartup::DownloadEnd> ended = startup ? startup->TakeUnseenDownloadEnd() : std::nullopt;
    // This has to come before UpdateStatus, which passes m_loginAllowed on to the evaluation.
    if (ended)
        m_loginAllowed = ended->complete;
    UpdateStatus();
    // The count is set first because SetConfigMessageCount puts the bar back to zero. The applied
    // number is then capped at the maximum, since QProgressBar ignores a value outside its range:
    // with 100 announced and 120 applied the bar shows 100. A negative count means there is
    // nothing to show yet.
    if (startup && CMiscVariables::m_iConfigPhase == 1 && startup->AnnouncedMessages() >= 0) {
        SetConfigMessageCount(startup->AnnouncedMessages());
        m_progress->setValue(std::min(startup->AppliedMessages(), m_progress->maximum()));
    }
    // A download that ended unseen logs in as its end said; otherwise a console whose
    // configuration stayed (a logout while the link stayed up) logs in again at once.
    const auto logsIn = [this](bool autoLogin) {
        // Judges the state at the moment of the call, so it can be asked once now and again when
        // the queued login runs.
        const LoginStatusInputs inputs = CurrentLoginStatusInputs(m_loginAllowed != 0);
        return autoLogin ? LogsInAtOnce(inputs) && m_loginAllowed != 0 : false;
    };
    // An end that was complete and asked for automatic login gives true, any other unseen end
    // gives false. Without an unseen end it is true, and logsIn still demands that m_loginAllowed
    // is set.
    const bool autoLogin = ended ? ended->complete != 0 && ended->autoLogin : true;
    // The login ends the dialog, which only works once the dialog runs: it comes next from the
    // dialog's own event loop, as long as the console still may log in then.
    if (logsIn(autoLogin)) {
        // The lambda captures by value because this function has returned by the time it runs.
        // With the dialog as context object, Qt drops the call if the dialog is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this, logsIn, autoLogin] {
                if (logsIn(autoLogin))
                    Login(true, false);
            },
            Qt::QueuedConnection);
    }
}

void LoginDialog::UpdateStatus()
{
    const LoginStatusDisplay display = EvaluateLoginStatus(CurrentLoginStatusInputs(m_loginAllowed != 0));
    if (display.focusOnExit)
        m_exit->setFocus();
    // A status id takes precedence over the bar. Without one, progressShown decides, and when it
    // is false the label reappears with the text it last had.
    if (display.statusId)
        ShowStatusLine(*display.statusId);
    else
        ShowProgress(display.progressShown);
}

// The frame goes with the bar, and the label is always the opposite of both.
void LoginDialog::ShowProgress(bool shown)
{
    m_progressFrame->setVisible(shown);
    m_progress->setVisible(shown);
    m_status->setVisible(!shown);
}

void LoginDialog::ShowStatusLine(unsigned stringId)
{
    m_status->setText(QString::fromStdString(ConsoleString(stringId)));
    ShowProgress(false);
}

void LoginDialog::SetStatusText(unsigned stringId)
{
    ShowStatusLine(stringId);
}

// Only the low 16 bits of the count are used: 300 stays 300, while 65536 becomes 0 and gives the
// range 0..1. This call starts the bar over, so it belongs before the steps of a download.
void LoginDialog::SetConfigMessageCount(int count)
{
    // A range of 0..0 would make the bar a busy indicator; with no messages it stays empty.
    const int most = static_cast<std::uint16_t>(count);
    m_progress->setRange(0, std::max(most, 1));
    m_progress->setValue(0);
    ShowProgress(true);
}

// Stops at the maximum, so extra steps leave the bar full. Until SetConfigMessageCount has set a
// range it is 0..1, and a single step fills it.
void LoginDialog::StepProgress()
{
    m_progress->setValue(std::min(m_progress->value() + 1, m_progress->maximum()));
}

// Puts the shared phase back to 0 for the whole console, not just for the display. The bar is
// emptied but keeps its old range until SetConfigMessageCount gives the next count.
void LoginDialog::RestartConfiguration()
{
    CMiscVariables::m_iConfigPhase = 0;
    m_progress->setValue(0);
    ShowStatusLine(kStatusBusy);
}

// Stores the result before refreshing, as the evaluation reads it. This only changes what is
// shown; it does not start a login.
void LoginDialog::SetConfigurationComplete(int complete)
{
    m_loginAllowed = complete;
    UpdateStatus();
}

void LoginDialog::ShowLinkErrors(std::int32_t network, std::int32_t interfaceError)
{
    // Zero means no error. The text is built anew on each call, so earlier codes do not pile up:
    // network 5 with interface 0 gives text 382, text 383 and "5", and nothing for the interface.
    if (network == 0 && interfaceError == 0) {
        m_error->hide();
        return;
    }
    std::string text = ConsoleString(kErrorText);
    if (network != 0)
        text += ConsoleString(kNetworkErrorText) + std::to_string(network);
    if (interfaceError != 0)
        text += ConsoleString(kInterfaceErrorText) + std::to_string(interfaceError);
    m_error->setText(QString::fromStdString(text));
    m_error->show();
}

// Without autoLogin this only refreshes the status and returns false. Otherwise it tries the
// user's configuration and, if that fails, calls itself with noFile set; that second call cannot
// recurse further. True means LoggedIn has already ended the dialog.
bool LoginDialog::Login(bool autoLogin, bool noFile)
{
    UpdateStatus();
    if (!autoLogin)
        return false;

    std::string name;
    // With noFile the name stays empty, which makes the path below empty and so selects the
    // default configuration.
    if (!noFile)
        UserConfigLoginManager().LoadConfigFile(name, false);
    const std::string folder = GetConsoleDataFolder(kConfigurationFolder);
    // No name, or no folder to find it in: the default configuration.
    const std::string path = name.empty() || folder.empty() ? std::string() : folder + "/" + name;
    if (pDocument_G && pDocument_G->LoadConfigurationFile(path)) {
        // The name just used is remembered and saved, unless the current name is the text for the
        // empty configuration, which is then left standing. After a fallback the name passed on is
        // empty.
        if (CMiscVariables::m_csConfigFileName != ConsoleString(kEmptyConfiguration)) {
            CMiscVariables::m_csConfigFileName = name;
            UserConfigLoginManager().SaveConfigFile(name, false);
        }
        LoggedIn();
        return true;
    }
    // The default configuration in place of the user's file, once; when even that does not load
    // the console waits here rather than trying again and again.
    if (!noFile)
        return Login(true, true);
    SYSERR_PRINT(4, "The default configuration could not be loaded; the login waits.");
    return false;
}

// Expects the configuration to be loaded and its name stored, as the event written first contains
// that name. Ending the dialog comes last, after the others have been told.
void LoginDialog::LoggedIn()
{
    const std::string& name = CMiscVariables::m_csConfigFileName;
    ConsoleServices::Shell().WriteEvent(ConsoleString(kAutoLoginEvent),
                                        name.empty() ? ConsoleString(kEmptyConfiguration) : name);
    // The cast gives null when there is no such record or it is of another type, and the step is
    // then skipped.
    if (auto* supervisory = dynamic_cast<FBSupervisoryDbase*>(SysResDb_G.FindRecord(KIND_SUPERVISORY, 0)))
        supervisory->HandleEvent(kSupervisoryLogin, CMiscVariables::m_bSupervisor ? 1 : 0);
    // An open About box runs an event loop of its own inside OnAbout; ending it lets control
    // return to this dialog's loop, which can then finish.
    if (pDlg_CAboutDlg_G)
        pDlg_CAboutDlg_G->done(QDialog::Accepted);
    Msg(kLoginNameMessage, LoginNamePayload(CMiscVariables::m_csUserName)).Send();
    done(QDialog::Accepted);
}

// Reached by the Exit button and, through QDialog, by Escape or closing the window. The leave
// messages go out before the dialog ends.
void LoginDialog::reject()
{
    if (pDocument_G)
        pDocument_G->SendLeaveMessages();
    // Deleting a null pointer does nothing, so no test is needed; clearing it afterwards keeps
    // later code from using the deleted simulator.
    delete CMiscVariables::m_pDemoSimulator;
    CMiscVariables::m_pDemoSimulator = nullptr;
    QDialog::reject();
}

void LoginDialog::OnAbout()
{
    // The box lives on the stack, which works because exec returns only after it has closed.
    CAboutDlg about(this);
    about.exec();
}

void LoginDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        PostHelpTopic(kHelpTopic);
        return;
    }
    // Other keys must go on to QDialog, which gives Escape and Enter their usual effect.
    QDialog::keyPressEvent(event);
}
