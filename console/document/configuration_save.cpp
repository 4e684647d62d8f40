// Saving a configuration, under its name or a new one; the rewrite of a file of an older format
// with a backup copy of it and, for an operator, a supervisor's logon; the modified mark and the
// main window's title.
#include "console/document/console_doc.h"
#include "console/document/main_window_notice.h"
#include "console/link/msg.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "platform/message_target.h"
#include "support/atomicfile.h"
#include "support/data_management_tools.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "support/user_config_login_manager.h"
#include "support/user_credentials.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kConfigurationFolder = 0;
constexpr int kBackupFolder = 14;
constexpr int kBackupNames = 1000;
constexpr std::size_t kMostPages = 25;

constexpr unsigned kErrorCaption = 143;
constexpr unsigned kSaveRefused = 147;
constexpr unsigned kBackupMade = 185;
constexpr unsigned kBackupFailed = 186;
constexpr unsigned kNoBackupName = 187;
constexpr unsigned kEmptyConfiguration = 334;
constexpr unsigned kFileSaved = 676;
constexpr unsigned kTooManyTabs = 1045;
constexpr unsigned kInvalidSupervisor = 1047;
constexpr unsigned kSupervisorPrompt = 1048;
constexpr unsigned kSupervisorCaption = 1049;
constexpr unsigned kSaveEvent = 1055;
constexpr unsigned kLogonError = 1062;
constexpr unsigned kApplicationName = 57344;

constexpr int kCredentialsEntered = 0;
constexpr int kCredentialsCancelled = 1;
constexpr int kCredentialsError = 2;

constexpr std::uint8_t kAllMuteMessage = 3;
constexpr std::uint8_t kRingMessage = 5;
constexpr std::uint8_t kSupervisoryMessage = 12;

void ShowSaveRefused()
{
    ConsoleServices::Shell().MessageBox(ConsoleString(kSaveRefused), ConsoleString(kErrorCaption), MBD_OK | MBD_ICONERROR);
}

// The name without its folder (either separator).
std::string FileNameOf(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The backup names of a file: "console.cfg" gives console.000.bak to console.999.bak in the
// backup folder.
std::string BackupName(const std::string& folder, const std::string& stem, int number)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, ".%03d.bak", number);
    return folder + "/" + stem + digits;
}

// Copies the file into the backup folder; the message that tells the user what became of it.
std::string BackUp(const std::string& path)
{
    const std::string folder = GetConsoleDataFolder(kBackupFolder);
    std::string stem;
    std::string extension;
    split_extension(FileNameOf(path), stem, extension);
    int error = ENOENT;
    if (!folder.empty()) {
        std::error_code created;
        std::filesystem::create_directories(folder, created);
        const std::optional<std::string> copy =
            copy_to_free_name(path, kBackupNames, [&](int number) { return BackupName(folder, stem, number); });
        if (copy)
            return FormatWithArguments(ConsoleString(kBackupMade), {path, *copy});
        error = errno;
    }
    if (error == EEXIST)
        return FormatWithText(ConsoleString(kNoBackupName), path);
    return FormatWithArguments(ConsoleString(kBackupFailed), {path, system_error_text(error)});
}

// The default configurations that come with the program stay as they are: without a write bit.
bool IsDefaultConfigurationName(const std::string& path)
{
    const std::string name = to_lower(FileNameOf(path));
    return name == "default.cfg" || name == "default.dmo";
}

void MakeReadOnly(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || ::chmod(path.c_str(), status.st_mode & 07555) != 0)
        SYSERR_PRINT(4, "Failed to set default config file to read-only");
}

void ClearCredentials(CredentialBuffer& user, CredentialBuffer& domain, CredentialBuffer& password)
{
    clear_credential_buffer(user);
    clear_credential_buffer(domain);
    clear_credential_buffer(password);
}

}  // namespace

bool CConsoleDoc::CanSaveConfiguration() const
{
    const std::string& name = CMiscVariables::m_csConfigFileName;
    return LayoutReconfigMode_G && !name.empty() && name != ConsoleString(kEmptyConfiguration);
}

bool CConsoleDoc::WriteConfigurationCaught(const std::string& path)
{
    try {
        return WriteConfiguration(path);
    } catch (...) {
        SYSERR_PRINT(4, "Exception caught trying to save configuration");
        return false;
    }
}

bool CConsoleDoc::WriteCurrentConfiguration()
{
    return WriteConfigurationCaught(m_configurationPath);
}

void CConsoleDoc::ConfigurationSaved(const std::string& path)
{
    m_bModified = false;
    ConfigNeedsUpgrade_G = false;
    m_bConfigurationLoaded = true;
    UpdateTitle(path);
    ConsoleServices::Shell().ShowStatusMessage(CMiscVariables::m_csConfigFileName + ConsoleString(kFileSaved), false);
}

bool CConsoleDoc::SaveConfiguration()
{
    if (!WriteCurrentConfiguration()) {
        ShowSaveRefused();
        return false;
    }
    ConfigurationSaved(m_configurationPath);
    return true;
}

bool CConsoleDoc::OnSaveConfigurationAs()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    const std::optional<FileDialogChoice> choice = shell.RunFileDialog(
        GetConsoleDataFolder(kConfigurationFolder), "CFG", CMiscVariables::m_csConfigFileName, false);
    if (!choice)
        return false;
    if (!WriteConfigurationCaught(choice->filePath)) {
        ShowSaveRefused();
        return false;
    }
    m_configurationPath = choice->filePath;
    CMiscVariables::m_csConfigFileName = choice->fileName;
    UserConfigLoginManager().SaveConfigFile(choice->fileName, false);
    ConfigurationSaved(m_configurationPath);
    shell.WriteEvent(ConsoleString(kSaveEvent), choice->fileName);
    return true;
}

void CConsoleDoc::UpgradeConfigurationFile(const std::string& path)
{
    if (path.empty())
        return;
    if (is_group_member(supervisor_group_name())) {
        BackupAndRewriteConfiguration(path);
        return;
    }
    platform::MessageTarget* window = ConsoleServices::Shell().MainWindow();
    syserr_detail::check(window && window->Post(WM_APP_CONFIG_UGRADE_NEEDS_SUPER, 0, 0), __FILE__, __LINE__,
                         "Check failed [%s].", "AfxGetMainWnd()->PostMessage(WM_APP_CONFIG_UGRADE_NEEDS_SUPER)");
}

bool CConsoleDoc::BackupAndRewriteConfiguration(const std::string& path)
{
    // The copy is made before anything else touches the file, and the user hears of it only once
    // the file was rewritten: a failed rewrite leaves the file and its copy as they were and
    // shows only why the save failed.
    std::string message = BackUp(path);
    const bool tooManyTabs = GetPageCount() > kMostPages;
    if (tooManyTabs)
        message += ConsoleString(kTooManyTabs);
    if (!SaveConfiguration())
        return false;
    m_bTabNoticeGiven = tooManyTabs;
    syserr_detail::check(PostMessageBox(message), __FILE__, __LINE__, "Check failed [%s].",
                         "AfxGetMainWnd()->PostMessage(WM_USER_MESSAGEBOX,1,(LONG)pcsStr)");
    if (IsDefaultConfigurationName(path))
        MakeReadOnly(path);
    return true;
}

bool CConsoleDoc::UpgradeAsSupervisor()
{
    return PromptSupervisorLogon() && BackupAndRewriteConfiguration(m_configurationPath);
}

bool CConsoleDoc::PromptSupervisorLogon()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    Authenticator& authenticator = m_authenticator ? *m_authenticator : default_authenticator();
    CredentialBuffer user;
    CredentialBuffer domain;
    CredentialBuffer password;
    for (;;) {
        const int result = shell.AskCredential(user, domain, password, ConsoleString(kSupervisorPrompt), ConsoleString(kSupervisorCaption));
        if (result != kCredentialsEntered) {
            ClearCredentials(user, domain, password);
            if (result == kCredentialsError)
                shell.MessageBox(ConsoleString(kLogonError), {}, MBD_OK | MBD_ICONERROR);
            else if (result != kCredentialsCancelled)
                SYSERR_PRINT(4, "Unexpected return value from askUserCredentials");
            return false;
        }
        const std::optional<PasswordCheck> answer =
            shell.WaitForPasswordCheck(logon_check(user, password, supervisor_group_name(), authenticator));
        ClearCredentials(user, domain, password);
        // A wait that was ended (cancelled, the link lost, the program ending) is a Cancel.
        if (!answer)
            return false;
        if (answer == PasswordCheck::Accepted)
            return true;
        // A check that did not get its turn says so: nothing was wrong with what was typed.
        if (answer == PasswordCheck::Busy)
            shell.MessageBox(kPasswordCheckBusyText, {}, MBD_OK | MBD_ICONWARNING);
        else
            shell.MessageBox(ConsoleString(kInvalidSupervisor), {}, MBD_OK | MBD_ICONERROR);
    }
}

bool CConsoleDoc::SaveCallerIdFileAsSupervisor(CallerIdDirectoryService& directory, const std::string& path)
{
    return PromptSupervisorLogon() && directory.SaveAs(path);
}

void CConsoleDoc::SetConfigurationModified(bool modified)
{
    if (!modified)
        m_bModified = false;
    else if (!m_bLoading && !m_bReading && LayoutReconfigMode_G)
        m_bModified = true;
}

bool CConsoleDoc::IsConfigurationModified() const
{
    if (!LayoutReconfigMode_G)
        return false;
    const ConsoleShellService& shell = ConsoleServices::Shell();
    if (!syserr_detail::check(shell.GetMainWindowPlacement().has_value(), __FILE__, __LINE__, "verify(%s) failure",
                              "pMainFrame"))
        return true;
    return m_bModified || shell.IsLayoutChanged();
}

void CConsoleDoc::UpdateTitle(const std::string& name) const
{
    std::string title = ConsoleString(kApplicationName);
    if (!name.empty())
        title.append(" - [").append(FileNameOf(name)).append("]");
    ConsoleServices::Shell().SetTitle(title);
}

void CConsoleDoc::ResendLatchedButtonStates() const
{
    // A latched function that no view shows any more cannot be released by the operator.
    const auto unseen = [](int kindCode) -> const PageObjectDbase* {
        const PageObjectDbase* record = SysResDb_G.FindRecord(kindCode, 0);
        return record && record->GetViewCount() == 0 ? record : nullptr;
    };
    if (const PageObjectDbase* allMute = unseen(KIND_ALL_MUTE); allMute && allMute->GetState() != 0)
        Msg(kAllMuteMessage, {}).Send();
    const auto* supervisory = dynamic_cast<const FBSupervisoryDbase*>(unseen(KIND_SUPERVISORY));
    if (supervisory && supervisory->GetDisplayValue() == 1)
        Msg(kSupervisoryMessage, {}).Send();
    if (const PageObjectDbase* ring = unseen(KIND_RING); ring && ring->GetState() != 0)
        Msg(kRingMessage, {}).Send();
}
