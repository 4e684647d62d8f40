// The end of an operator's work: the logout with its resets, the exit command with the messages
// that tell the console electronics this position leaves, and the dialogs closed on the way.
#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/messages/dispatcher.h"
#include "console/messages/paging_messages.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "platform/message_target.h"
#include "console/services/console_strings.h"

namespace {

constexpr int kChannelCount = 128;
constexpr unsigned kBlank = 151;
constexpr std::uint8_t kLeaveAudioBox = 193;
constexpr std::uint8_t kLeaveCentralProcessor = 27;
constexpr int kSupervisoryLogout = 2;
// How long the exit waits for the leave notices to get through.
constexpr std::int32_t kLeaveNoticesTimeoutMs = 2000;

void ClearEmergencyRecords()
{
    for (int index = 0; index < kChannelCount; ++index) {
        if (auto* channel = dynamic_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, index)))
            channel->m_emergencyEntries.clear();
    }
}

}  // namespace

const unsigned* CConsoleDoc::StatusTextTable()
{
    return kStatusTextIds;
}

void CConsoleDoc::Logout(bool askToSave, bool fullReset, bool restart)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    if (m_bLoggingOut || !shell.GetMainWindowPlacement())
        return;
    m_bLoggingOut = true;
    shell.SetLogoutMark(true);
    // What the console electronics send meanwhile is for the next session (dispatcher.h).
    HoldReceivedMessages();

    shell.CancelAllMessageBoxes();
    CloseAllDialogs();
    if (askToSave && !shell.IsProgramDialogOpen(ProgramDialog::LogoutDialog) && IsConfigurationModified() &&
        CMiscVariables::m_iConfigPhase == 3)
        shell.RunLogoutDialog(false);

    RemoveAllPages();
    shell.ResetDockingPaneManager();
    if (ActivityLogService* activityLog = ConsoleServices::CallerId().ActivityLog())
        activityLog->Logout(fullReset);
    if (fullReset)
        ClearEmergencyRecords();
    if (PageHistoryService* history = ConsoleServices::Paging().PageHistory())
        history->Clear();

    shell.SetLevelSegments(0);
    shell.ShowStatusMessage(ConsoleString(kBlank), false);
    if (fullReset)
        CMiscVariables::ResetAll();
    else
        CMiscVariables::ResetSession();
    CMiscVariables::DetermineUserRole();

    if (auto* supervisory = dynamic_cast<FBSupervisoryDbase*>(SysResDb_G.FindRecord(KIND_SUPERVISORY, 0)))
        supervisory->HandleEvent(kSupervisoryLogout, 0);
    shell.ClearLogoutState();
    if (ManualPageDialogService* manualPage = ConsoleServices::Paging().ManualPage())
        manualPage->Logout(fullReset);
    shell.SetPanesUnlocked(false);
    if (ResourcePageService* docked = shell.DockedPage())
        docked->SetBackgroundColor(CMiscVariables::m_crToolbar);

    if (fullReset)
        SysResDb_G.RemoveAllRecords();
    else
        SysResDb_G.ResetAllRecords();
    ConsoleServices::ObjectViews().ResetPatches();

    m_configurationPath.clear();
    m_bConfigurationLoaded = false;
    shell.ResetDockingPanes();
    ReleaseReceivedMessages();
    if (restart) {
        if (platform::MessageTarget* window = shell.MainWindow())
            window->Post(WM_USER_STARTUP_DONE, 0, 0);
    }
    shell.SetLogoutMark(false);
    m_bLoggingOut = false;
}

void CConsoleDoc::OnExit()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    if (shell.IsProgramDialogOpen(ProgramDialog::LogoutDialog) || !shell.RunLogoutDialog(true))
        return;
    ExitProgram();
}

void CConsoleDoc::ExitProgram()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    CMiscVariables::m_iConfigPhase = 2;
    shell.HideMainWindow();
    if (platform::MessageTarget* window = shell.MainWindow())
        window->Post(WM_CLOSE, 0, 0);
    SendLeaveMessages();
}

void CConsoleDoc::SendLeaveMessages()
{
    Msg(kLeaveAudioBox, {}).Send();
    Msg(kLeaveCentralProcessor, {}).Send();
    // The link closes right after these: they must be through it first, but a peer that is gone
    // must not hold up the exit (a link that is down took nothing and ends the wait at once).
    Msg::WaitUntilSent(kLeaveNoticesTimeoutMs);
}

void CConsoleDoc::CloseAllDialogs()
{
    // The paging dialogs first: their edit dialogs are among those ended next.
    PagingService& paging = ConsoleServices::Paging();
    if (PageListDialogService* pageList = paging.PageList())
        pageList->Dismiss();
    if (ManualPageDialogService* manualPage = paging.ManualPage())
        manualPage->Dismiss();
    if (SpeedDialDialogService* speedDial = paging.SpeedDial())
        speedDial->Dismiss();
    ConsoleServices::CallerId().CloseCallerIdDialog();
    ConsoleServices::Shell().EndAllDialogs();
}
