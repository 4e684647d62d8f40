/*
 * Brings the console up, runs it and takes it down. RunConsoleProgram sets up the signal watcher
 * and builds the application object. InitInstance loads texts and settings, makes the checks that
 * can refuse the start, and then builds document, main frame and services, each on the one before;
 * ExitInstance takes them apart and may run twice. A caller-ID status goes another way: a worker
 * stores it in the mailbox, an event wakes the user-interface thread, and the sink passes it to
 * the main frame.
 */
#include "console/shell/console_app.h"

#include "console/code/console_setting_parser.h"
#include "console/code/console_settings.h"
#include "console/code/workspace_manager.h"
#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/shell/csle_log.h"
#include "console/shell/frame_services.h"
#include "console/shell/language_library.h"
#include "console/shell/login_dialog.h"
#include "console/shell/main_frame.h"
#include "console/shell/shell_strings.h"
#include "console/shell/shortcut_table.h"
#include "console/shell/splash_wnd.h"
#include "support/access_control.h"
#include "support/data_management_tools.h"
#include "support/registry.h"
#include "support/single_application_instance.h"
#include "support/syserrx.h"
#include "support/user_config_login_manager.h"
#include "support/user_credentials.h"
#include "support/widgets/end_signals.h"
#include "support/widgets/messageboxdlg.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>
#include <QEvent>


namespace {

CConsoleApp* g_application = nullptr;

constexpr const char* kRoleKey = "Software\\VRN\\QVS9700";
constexpr unsigned kNoPermission = 242;
constexpr unsigned kAlreadyRunning = 994;
constexpr unsigned kFolderMissing = 1063;
constexpr unsigned kFolderDenied = 1064;
constexpr unsigned kStartedAsSupervisor = 1058;
constexpr unsigned kStartedAsOperator = 1057;
constexpr const char* kSettingsFileName = "/QVS9700Settings.INI";
constexpr const char* kWorkspaceFileName = "/QVS9700Workspace.INI";
constexpr const char* kWorkspaceMarker = ".V2";
constexpr std::uint32_t kErrorBox = 0x200;
constexpr std::uint32_t kWarningBox = 0x100;
constexpr int kPatchWindows = 11;

// The folders of the data-folder service: configuration, pictures beside the program, backups,
// run-time metafiles, output.
constexpr int kConfigurationFolder = 0;
constexpr int kPictureFolder = 2;
constexpr int kMetafileFolder = 3;
constexpr int kOutputFolder = 6;
constexpr int kBackupFolder = 14;

// Qt hands out a number that no other registered event type has, so the mailbox can tell its own
// wake from the events it leaves to QObject.
const QEvent::Type kCallerIdWake = static_cast<QEvent::Type>(QEvent::registerEventType());

// An empty value counts as missing: both give the fallback, so an emptied registry entry does not
// leave a role with a nameless group.
std::string ReadGroupName(const char* value, const char* fallback)
{
    const auto name = support::Registry::ReadString(support::RegistryRoot::LocalMachine, kRoleKey, value);
    return name && !name->empty() ? *name : fallback;
}

}  // namespace

// --- CConsoleCommandLine

void CConsoleCommandLine::Parse(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // One leading character is taken off: "-simulator" matches, while "--simulator" leaves
        // "-simulator" and is logged. Case counts too, so "/Simulator" is logged.
        const bool flag = argument.startsWith('/') || argument.startsWith('-');
        if (flag && argument.mid(1) == QLatin1String("simulator"))
            m_bSimulator = true;
        else
            SYSERR_PRINT(3, "Command line argument not used: %s", argument.toUtf8().constData());
    }
}

// --- Data folders

std::vector<DataFolderRow> DataFolderRows()
{
    // CheckDataFolders stops at the first failure, so this order decides which folder the box
    // names: if backup and output both fail, the user reads of the backup folder.
    return {{GetConsoleDataFolder(kConfigurationFolder), false},
            {GetConsoleDataFolder(kPictureFolder), false},
            {GetConsoleDataFolder(kBackupFolder), true},
            {GetConsoleDataFolder(kMetafileFolder), true},
            {GetConsoleDataFolder(kOutputFolder), true}};
}

std::optional<DataFolderFailure> CheckDataFolders(const std::vector<DataFolderRow>& rows)
{
    for (const DataFolderRow& row : rows) {
        const int access = check_file_access(row.path, row.write);
        if (access != FileAccessGranted)
            return DataFolderFailure{row.path, access == FileAccessUnknown ? 0 : 1};
    }
    return std::nullopt;
}

// --- CallerIdStatusMailbox

void CallerIdStatusMailbox::Store(bool connected, const std::string& text)
{
    {
        // The lock ends before the wake is posted, so the user-interface thread does not wake to
        // find the slot still held by this call.
        std::lock_guard lock(m_mutex);
        m_connected = connected;
        m_text = text;
        m_pending = true;
    }
    PostHandedOff(this, new QEvent(kCallerIdWake));
}

bool CallerIdStatusMailbox::event(QEvent* event)
{
    if (event->type() != kCallerIdWake)
        return QObject::event(event);
    std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock()) {
        // The worker holds the slot for a moment: look again later rather than wait.
        QCoreApplication::postEvent(this, new QEvent(kCallerIdWake));
        return true;
    }
    // Two stores before the first wake is handled leave two events but one status: the first event
    // delivers the newer text, the second finds nothing pending and ends here.
    if (!m_pending)
        return true;
    m_pending = false;
    const bool connected = m_connected;
    const std::string text = m_text;
    // The sink runs on copies and without the lock, so slow drawing does not hold up the worker. A
    // status stored meanwhile sets the flag again and brings its own wake.
    lock.unlock();
    if (m_sink)
        m_sink(connected, text);
    return true;
}

// --- CConsoleApp

struct CConsoleApp::Services {
    // Both services are built on the frame, so this object can be made only once the frame exists.
    explicit Services(CMainFrame& frame) : shell(frame), widgets(frame) {}
    FrameShellService shell;
    FrameWidgetServices widgets;
};

// Claims the one-instance name at once, though InitInstance asks for the outcome only after its
// role and folder checks. The box shower set here is the default that SetBoxShower replaces.
CConsoleApp::CConsoleApp(const QStringList& arguments) : m_arguments(arguments)
{
    g_application = this;
    single_instance_create(kInstanceName, true);
    CSplashWnd::EnableSplashScreen(true);
    m_showBox = [](const std::string& text, std::uint32_t style) {
        MessageBoxDlgGuard box(CreateMessageBox(QString::fromStdString(text), QString(), style));
        if (box.Get())
            box.Get()->DoModal();
    };
    m_callerIdStatus = std::make_unique<CallerIdStatusMailbox>([](bool connected, const std::string& text) {
        // Looked up at delivery, not at storing: a status that arrives while there is no main
        // frame is dropped, since the mailbox has already cleared its flag.
        if (pMainFrame_G)
            pMainFrame_G->ShowCallerIDStatus(connected, text);
    });
}

CConsoleApp::~CConsoleApp()
{
    // After an earlier ExitInstance, or a start refused by a check, the pointers are empty and
    // this does nothing more. The instance name is given up afterwards, once the frame and
    // document are gone.
    ExitInstance();
    single_instance_release();
    if (g_application == this)
        g_application = nullptr;
}

CConsoleApp* CConsoleApp::Instance()
{
    return g_application;
}

void CConsoleApp::ShowBox(unsigned stringId, std::uint32_t style, const std::string& argument)
{
    std::string text = ConsoleString(stringId);
    // Replaces the first "%1" only; a text without one is shown unchanged, and with no argument
    // given the mark simply disappears.
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, argument);
    m_showBox(text, style);
}

void CConsoleApp::ReadRoleGroups() const
{
    set_supervisor_group_name(ReadGroupName("SupervisorsGroup", "QVS_9700_Supervisors"));
    set_operator_group_name(ReadGroupName("OperatorsGroup", "QVS_9700_Operators"));
}

// The order matters. The texts come first because the boxes need them, and the settings next
// because the log and the language depend on them. The three refusals stand before the document
// and frame are made, so a refused start has no window or service to undo.
bool CConsoleApp::InitInstance()
{
    LoadShellStrings();
    read_console_settings(GetConsoleDataFolder(kConfigurationFolder) + kSettingsFileName, sConsoleSettings);
    if (sConsoleSettings.GetConsoleEventLog())
        CsleLog_G.OpenLogFile(true);
    LoadLanguageResources(static_cast<std::uint16_t>(sConsoleSettings.GetLanguageLocale()), MachineLanguageEnvironment());
    ReadRoleGroups();
    if (!CMiscVariables::DetermineUserRole()) {
        ShowBox(kNoPermission, kErrorBox);
        return false;
    }
    // A user in both groups is logged as supervisor, because that group is asked first; a user in
    // neither gets no entry here.
    if (is_group_member(supervisor_group_name()))
        CsleLog_G.WriteEvent(ConsoleString(kStartedAsSupervisor), CMiscVariables::m_csUserName);
    else if (is_group_member(operator_group_name()))
        CsleLog_G.WriteEvent(ConsoleString(kStartedAsOperator), CMiscVariables::m_csUserName);
    if (const std::optional<DataFolderFailure> failure = CheckDataFolders(DataFolderRows())) {
        ShowBox(failure->result == 0 ? kFolderMissing : kFolderDenied, kErrorBox, failure->path);
        return false;
    }
    // Asked after role and folders, so a second start by a user without a role reports the missing
    // permission, not the running program.
    if (!single_instance_is_first()) {
        ShowBox(kAlreadyRunning, kWarningBox);
        return false;
    }
    // The bar layouts of earlier versions take this version's section names before anything reads them.
    UpgradeWorkspaceFile(GetConsoleDataFolder(kConfigurationFolder) + kWorkspaceFileName, kWorkspaceMarker);
    m_loginManager = std::make_unique<UserConfigLoginManager>();

    CConsoleCommandLine commandLine;
    commandLine.Parse(m_arguments);
    m_simulator = commandLine.m_bSimulator;
    m_document = std::make_unique<CConsoleDoc>();
    m_frame = std::make_unique<CMainFrame>(*m_document, m_simulator);
    m_services = std::make_unique<Services>(*m_frame);
    // The services must be reachable before Create and show, so that code run while the frame
    // builds its windows can already call them.
    ConsoleServices::SetShell(&m_services->shell);
    SetShellServices(&m_services->widgets);
    m_frame->Create();
    m_frame->show();
    // The windows nobody needs before the login dialog is up come after it shows: the activity
    // log, the hidden tool dialogs and the patch windows.
    m_frame->AfterLoginShown([] {
        ConsoleServices::CallerId().CreateActivityLogWindow();
        ConsoleServices::Paging().CreateToolDialogs();
        for (int patch = 0; patch < kPatchWindows; ++patch)
            ConsoleServices::ObjectViews().GetOrCreatePatch(patch);
    });
    // The operator's own shortcut keys, when the file holds a usable set.
    SECShortcutTableEx shortcuts;
    // A set that does not load is passed over silently; one that loads but cannot be applied is
    // logged, and start-up goes on either way.
    if (shortcuts.Load() && !shortcuts.Apply())
        SYSERR_PRINT(4, "Assertion failure: %s", "shortcuts.Apply()");
    // Any other kind in the settings means that no directory is opened.
    const std::int32_t directoryKind = sConsoleSettings.GetCallerIdDatabaseType();
    if (directoryKind == ConsoleSettings::kCallerIdDatabaseLocal || directoryKind == ConsoleSettings::kCallerIdDatabaseServer)
        ConsoleServices::CallerId().OpenDirectory(directoryKind);

    // Posted, so the frame takes it up from the event loop and not in the middle of this method.
    m_frame->Target().Post(WM_USER_STARTUP_DONE, 0, 0);
    return true;
}

// Can be called again: each pointer is emptied here, and the steps that need the frame or the
// services are skipped when those are gone.
void CConsoleApp::ExitInstance()
{
    m_loginManager.reset();
    if (m_frame)
        ConsoleServices::CallerId().CloseDirectory();
    if (m_services) {
        // Both global pointers are cleared before the objects behind them are destroyed, so later
        // calls cannot reach a dead service. The frame then goes before the document, which it was
        // given by reference.
        ConsoleServices::SetShell(nullptr);
        SetShellServices(nullptr);
    }
    m_frame.reset();
    m_services.reset();
    m_document.reset();
}

void CConsoleApp::SetCallerIDStatus(bool connected, const std::string& text)
{
    m_callerIdStatus->Store(connected, text);
}

// An id without a text is reported by the check and stores nothing, so the last status stays as it
// was.
void CConsoleApp::SetCallerIDStatusId(bool connected, unsigned stringId)
{
    const std::string text = ConsoleString(stringId);
    if (!syserr_detail::check(!text.empty(), __FILE__, __LINE__, "Check failed [%s].", "msg.LoadString(iMessageResourceID)"))
        return;
    SetCallerIDStatus(connected, text);
}

// --- Ending at a signal

void EndProgramAtSignal()
{
    if (pMainFrame_G && pMainFrame_G->IsClosing())
        return;
    // Must be read before the dialogs are rejected: that ends the login dialog, and the choice
    // below could then no longer tell that it had been open.
    const bool loginOpen = pDlg_LoginDialog_G != nullptr;
    CancelAllMessageBoxes();
    // Every open modal dialog ends as if cancelled; the login dialog's end closes the program and
    // tells the electronics that this position leaves.
    RejectModalDialogs();
    if (!pMainFrame_G || !pDocument_G) {
        // Not the toolkit's quit, which would come back here as the session's.
        QCoreApplication::exit(0);
        return;
    }
    if (loginOpen)
        pMainFrame_G->Target().Post(WM_CLOSE, 0, 0);
    else
        pDocument_G->ExitProgram();
}

bool IsConsoleClosingByItself()
{
    return pMainFrame_G && pMainFrame_G->IsClosing();
}

int RunConsoleProgram(QApplication& application)
{
    // Declared before the program object, so it already watches during start-up and is destroyed
    // after it.
    EndSignalWatcher endSignals(EndProgramAtSignal, IsConsoleClosingByItself);
    CConsoleApp program(application.arguments());
    // A refused start gives exit code 1 without entering the event loop; the destructor still
    // releases the instance name.
    if (!program.InitInstance())
        return 1;
    const int code = application.exec();
    program.ExitInstance();
    return code;
}
