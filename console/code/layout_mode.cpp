#include "console/code/layout_mode.h"

#include "console/document/console_doc.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "support/data_management_tools.h"
#include "support/message_box_codes.h"
#include "support/user_credentials.h"

#include <unistd.h>

#include <optional>
#include <string>

namespace {

constexpr int kConfigurationFolder = 0;
constexpr int kCredentialsEntered = 0;
constexpr int kCredentialsCancelled = 1;

constexpr unsigned kErrorCaption = 143;         // "Error!!"
constexpr unsigned kNoRightsToFolder = 156;
constexpr unsigned kSaveChanges = 252;
constexpr unsigned kInvalidSupervisor = 1047;
constexpr unsigned kSupervisorPrompt = 1048;
constexpr unsigned kSupervisorCaption = 1049;
constexpr unsigned kModeOff = 1059;             // "Allow Layout Reconfig deactivated"
constexpr unsigned kModeOn = 1060;              // "Allow Layout Reconfig activated"
constexpr unsigned kSupervisorValidated = 1061;

// The supervisor's credentials for an operator; true when they were a supervisor's.
bool AskForSupervisor(Authenticator& authenticator)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    CredentialBuffer user;
    CredentialBuffer domain;
    CredentialBuffer password;
    const int result =
        shell.AskCredential(user, domain, password, ConsoleString(kSupervisorPrompt), ConsoleString(kSupervisorCaption));
    std::optional<PasswordCheck> answer = PasswordCheck::Refused;
    if (result == kCredentialsEntered)
        answer = shell.WaitForPasswordCheck(logon_check(user, password, supervisor_group_name(), authenticator));
    const bool validated = answer == PasswordCheck::Accepted;
    // Nothing of what was typed outlives the check.
    const std::string name = validated ? std::string(user.data) : std::string();
    clear_credential_buffer(user);
    clear_credential_buffer(domain);
    clear_credential_buffer(password);
    if (validated) {
        shell.WriteEvent(ConsoleString(kSupervisorValidated), name);
    } else if (result != kCredentialsCancelled && answer) {
        // A check that did not get its turn says so: nothing was wrong with what was typed. A
        // wait that was ended (cancelled, the link lost, the program ending) is a Cancel.
        const std::string why = answer == PasswordCheck::Busy ? kPasswordCheckBusyText : ConsoleString(kInvalidSupervisor);
        shell.MessageBox(ConsoleString(kErrorCaption) + "\n" + why, {}, 0);
    }
    return validated;
}

// A changed configuration may be saved before the mode goes; the mark goes only when it was
// saved or the user chose not to.
void OfferToSave(CConsoleDoc& document)
{
    if (!document.IsConfigurationModified())
        return;
    std::string text = ConsoleString(kSaveChanges);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, CMiscVariables::m_csConfigFileName);
    if (ConsoleServices::Shell().MessageBox(text, {}, MBD_YESNO | MBD_ICONQUESTION) == IDYES) {
        if (document.OnSaveConfigurationAs())
            document.SetConfigurationModified(false);
        return;
    }
    document.SetConfigurationModified(false);
}

}  // namespace

bool ToggleLayoutReconfigMode(CConsoleDoc& document, Authenticator& authenticator,
                              const std::function<void(bool layoutMode)>& follow)
{
    if (!LayoutReconfigMode_G && !CMiscVariables::m_bSupervisor && !AskForSupervisor(authenticator))
        return false;
    OfferToSave(document);
    LayoutReconfigMode_G = !LayoutReconfigMode_G;
    ConsoleShellService& shell = ConsoleServices::Shell();
    shell.WriteEvent(ConsoleString(LayoutReconfigMode_G ? kModeOn : kModeOff), CMiscVariables::m_csUserName);
    if (LayoutReconfigMode_G) {
        const std::string folder = GetConsoleDataFolder(kConfigurationFolder);
        if (::access(folder.c_str(), W_OK) != 0)
            shell.MessageBox(ConsoleString(kNoRightsToFolder), {}, MBD_OK | MBD_ICONWARNING);
    }
    if (follow)
        follow(LayoutReconfigMode_G);
    return true;
}
