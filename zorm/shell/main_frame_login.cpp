// The main frame's login and logout and the access rights they apply to its menu and tree.
#include "zorm/shell/main_frame.h"

#include "support/message_box_codes.h"
#include "support/syserrx.h"
#include "zorm/shell/core/access_rights.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/zorm_strings.h"
#include "zorm/shell/docking_tree_wnd.h"
#include "zorm/shell/login.h"
#include "zorm/shell/wait_cursor.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>

#include <optional>

namespace {

constexpr const char* kLoginPrompt = "Enter the user name and password of a ZORM supervisor or administrator.";
constexpr const char* kLoginCaption = "ZORM Login";
constexpr const char* kLogoutQuestion =
    "This action will logout the current user from the ZORM system.\nAll affected configuration windows will be "
    "closed.\nDo you wish to continue?";
constexpr const char* kLogoutCaption = "Logout Confirmation";

// The three credential texts, wiped on every way out.
struct Credentials {
    CredentialBuffer user;
    CredentialBuffer domain;
    CredentialBuffer password;
    void Clear()
    {
        clear_credential_buffer(user);
        clear_credential_buffer(domain);
        clear_credential_buffer(password);
    }
};

}  // namespace

void CMainFrame::OnLoginLogout()
{
    if (m_state.m_nAccessLevel == kLoggedOut)
        Login();
    else
        OnLogout();
}

bool CMainFrame::Login()
{
    LoginServices& services = GetLoginServices();
    Credentials credentials;
    bool loggedIn = false;
    while (!loggedIn) {
        credentials.Clear();
        // Asked to end, the program asks no more: neither after a refusal nor after an error.
        if (m_endingWithoutQuestions)
            return false;
        const int answer = services.AskCredential(credentials.user, credentials.domain, credentials.password,
                                                  kLoginPrompt, kLoginCaption, this);
        if (answer != 0) {
            if (answer == 2)
                ShowMessageBoxFromId(kLoginErrorId, MB_ICONERROR, IDCANCEL, 0);
            else if (answer != 1)
                SYSERR_PRINT(4, "Unexpected return value from askUserCredentials");
            credentials.Clear();
            return false;
        }
        // A name typed with its domain reaches the same account as the name alone: accounts here
        // have no logon domain.
        split_user_name(credentials.user, credentials.domain);
        const std::string user = credentials.user.data;
        PasswordCheck check = PasswordCheck::Refused;
        int level = kLoggedOut;
        {
            // The check runs on a thread of its own with copies of what was typed, which it may
            // outlive: the wait may be ended (cancelled, the program asked to end) before it answers.
            const std::optional<PasswordCheck> answer = services.WaitForPasswordCheck(
                password_check_job(credentials.user, credentials.password,
                                   [&services](const CredentialBuffer& name, CredentialBuffer& typed) {
                                       const PasswordCheck checked = services.Authenticate(name.data, typed.data);
                                       clear_credential_buffer(typed);
                                       return checked;
                                   }),
                this);
            if (!answer) {
                // As the prompt's Cancel.
                credentials.Clear();
                return false;
            }
            check = *answer;
            const WaitCursor wait;
            const bool known = check == PasswordCheck::Accepted;
            if (known && services.IsGroupMember(kAdministratorsGroup, user))
                level = kAdministrator;
            else if (known && services.IsGroupMember(kSupervisorsGroup, user))
                level = kSupervisor;
        }
        if (check == PasswordCheck::Busy) {
            // Nothing was wrong with what was typed: the check did not get its turn.
            ShowMessageBox(kPasswordCheckBusyText, MB_ICONEXCLAMATION, IDCANCEL, nullptr, 0);
        } else if (check != PasswordCheck::Accepted) {
            SYSERR_PRINT(3, "Log-in refused for the user [%s]: the user name or the password is wrong", user.c_str());
            ShowMessageBoxFromId(kWrongCredentialsId, MB_ICONEXCLAMATION, IDCANCEL, 0);
        } else if (level == kLoggedOut) {
            SYSERR_PRINT(3, "Log-in refused for the user [%s]: member of neither %s nor %s", user.c_str(),
                         kAdministratorsGroup, kSupervisorsGroup);
            ShowMessageBoxFromId(kNoPermissionId, MB_ICONEXCLAMATION, IDCANCEL, 0);
        } else if (CheckUserFolderAccess()) {
            m_loggedOnUser = user;
            if (level == kAdministrator)
                LoginAsAdministrator();
            else
                LoginAsSupervisor();
            loggedIn = true;
        }
        credentials.Clear();
    }

    OnLoggedIn();
    CZORMWinDoc* doc = m_state.m_pDoc;
    if (!SYSERR_VERIFY(doc))
        return true;
    if (!m_mdi->subWindowList().isEmpty()) {
        if (m_state.m_nAccessLevel == kSupervisor)
            ApplySupervisorRestrictions();
        ApplyAccessRights();
    }
    // The program tries to enter live update mode by itself.
    if (m_state.m_bLiveUpdateAllowed && !g_bLiveUpdateMode && doc->m_nRequestPurpose != kPurposeSynchronise) {
        doc->m_nRequestPurpose = kPurposeLiveEntry;
        RequestLiveModeCheck();
    }
    return true;
}

void CMainFrame::LoginAsAdministrator()
{
    m_state.m_nAccessLevel = kAdministrator;
    RefreshTitleAndMenus();
    ShowTreePane(true);
    ApplyAccessRights();
    LogToChangeLog("SUPERUSER LOGIN");
}

void CMainFrame::LoginAsSupervisor()
{
    m_state.m_nAccessLevel = kSupervisor;
    ApplySupervisorRestrictions();
    ShowTreePane(false);
    ApplyAccessRights();
    LogToChangeLog("SUPERVISOR LOGIN");
}

void CMainFrame::OnLogout()
{
    if (ShowMessageBox(kLogoutQuestion, MB_YESNO | MB_ICONEXCLAMATION, IDCANCEL, kLogoutCaption, 0) != IDYES)
        return;
    if (!CloseAllViews())
        return;
    if (!AskToSaveWorkspace())
        return;
    if (!Logout())
        return;
    m_loggedOnUser.clear();
    if (g_bLiveUpdateMode)
        LeaveLiveUpdateMode();
}

bool CMainFrame::Logout()
{
    // Changes whose saving failed or was cancelled keep the user logged in. Either is the user's
    // own doing or already reported by the save: nothing more to log.
    if (CZORMWinDoc* doc = m_state.m_pDoc; doc && !doc->SaveModified())
        return false;
    LogToChangeLog(m_state.m_nAccessLevel == kAdministrator ? "SUPERUSER LOGOUT" : "SUPERVISOR LOGOUT");
    m_state.m_nAccessLevel = kLoggedOut;
    RefreshTitleAndMenus();
    ShowTreePane(false);
    return true;
}

void CMainFrame::ApplySupervisorRestrictions()
{
    RefreshTitleAndMenus();
    ApplyAccessSteps(::SupervisorRestrictions(), m_accessTarget);
}

void CMainFrame::ApplyAccessRights()
{
    ApplyAccessSteps(::AccessRights(m_state.m_nAccessLevel), m_accessTarget);
    // The commands with rules of their own follow them again at once.
    UpdateCommands();
}

void CMainFrame::SetConfigCommandState(bool disabled, int id)
{
    ApplyAccessSteps({{AccessStep::Kind::ConfigCommand, disabled, id}}, m_accessTarget);
}

void CMainFrame::EnableMenuCommand(int id, bool disabled)
{
    // Only the items of the menu shown have actions to set.
    if (QAction* action = Action(id))
        action->setEnabled(!disabled);
}

void CMainFrame::FrameAccessTarget::EnableMenuItem(int id, bool enabled)
{
    m_frame.EnableMenuCommand(id, !enabled);
}

void CMainFrame::FrameAccessTarget::HideTreeItem(int id, bool hide)
{
    m_frame.m_treePane->HideItem(id, hide);
}

void CMainFrame::FrameAccessTarget::DisableTreeItem(int id, bool disable)
{
    m_frame.m_treePane->DisableItem(disable, id);
}
