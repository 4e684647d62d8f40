/*
 * Connects the console to the caller-ID directory, the activity log window and the caller-ID
 * dialog, mostly by passing calls on. The directory and the look-up service built on it are made
 * and dropped together, and pCallerIDDB_G gives other code the same directory. The window belongs
 * to the main frame once handed over and is only watched here, while the dialog is reached through
 * its own global pointer.
 */
#include "console/callerid/caller_id_subsystem.h"

#include "console/callerid/act_log_texts.h"
#include "console/callerid/act_log_wnd.h"
#include "console/callerid/caller_id_db.h"
#include "console/callerid/caller_id_dialog.h"
#include "console/callerid/caller_id_directory.h"
#include "console/callerid/callerid_strings.h"
#include "console/callerid/vexa_private_id.h"
#include "console/shell/language_library.h"
#include "console/shell/main_frame.h"
#include "support/syserrx.h"

CallerIdSubsystem::CallerIdSubsystem()
{
    LoadCallerIdStrings();
}

CallerIdSubsystem::~CallerIdSubsystem()
{
    CloseDirectory();
}

// An unknown kind leaves the present directory open. Otherwise the old one is destroyed before the
// new one is made, and the global pointer is set before Open runs, so code reached from Open
// already finds the new directory.
void CallerIdSubsystem::OpenDirectory(int kind)
{
    if (kind != CallerIDDB::Local_DBType && kind != CallerIDDB::Server_DBType)
        return;
    CloseDirectory();
    m_directory = std::make_unique<CallerIDDB>();
    m_directoryService = std::make_unique<CallerIDDBDirectory>(*m_directory);
    pCallerIDDB_G = m_directory.get();
    m_directory->Open();
}

void CallerIdSubsystem::CloseDirectory()
{
    // The service holds a reference to the directory and therefore goes first.
    m_directoryService.reset();
    m_directory.reset();
}

ActivityLogService* CallerIdSubsystem::ActivityLog()
{
    return m_activityLog.data();
}

void CallerIdSubsystem::CreateActivityLogWindow()
{
    if (m_activityLog || !pMainFrame_G)
        return;
    auto window = std::make_unique<ActLogWnd>();
    if (!window->Create()) {
        SYSERR_PRINT(4, "The activity log window could not be created.");
        return;
    }
    // The guarded pointer turns null when the window is destroyed, after which a new window can be
    // made.
    m_activityLog = window.get();
    pMainFrame_G->SetLogWindow(CMainFrame::kActivityLogPaneId, window.release());
}

void CallerIdSubsystem::ShowCallerIdDialog()
{
    if (pCallerIDDialog_G) {
        pCallerIDDialog_G->BringIntoView();
        return;
    }
    auto* dialog = new CallerIDDialog(pMainFrame_G, ChosenLanguage());
    dialog->show();
}

void CallerIdSubsystem::CloseCallerIdDialog()
{
    if (pCallerIDDialog_G)
        pCallerIDDialog_G->Destroy();
}

bool CallerIdSubsystem::IsDirectoryUsable() const
{
    return m_directory && m_directory->IsAvailable();
}

// The pointer holds only until the directory is next opened or closed, so callers should fetch it
// anew.
CallerIdDirectoryService* CallerIdSubsystem::Directory()
{
    return m_directoryService.get();
}

std::string CallerIdSubsystem::FormatPrimaryText(const CallerIdDetectRecord& record)
{
    return BuildCallerIDText(record);
}

std::string CallerIdSubsystem::FormatDetailText(const CallerIdDetectRecord& record)
{
    return BuildCallTypeText(record);
}

std::string CallerIdSubsystem::FormatPrivateCallText(const CallerIdDetectRecord& record)
{
    std::string text;
    BuildUnitStatusText(record, text);
    return text;
}

int CallerIdSubsystem::GetPrivateIdStruct(int idType, const std::string& text, std::array<std::uint8_t, 12>& packed)
{
    // The leading :: reaches the free function; without it the member would call itself.
    return ::GetPrivateIdStruct(idType, text, packed) ? 1 : 0;
}

int CallerIdSubsystem::PrivateIdStructToText(int idType, const std::array<std::uint8_t, 12>& packed, std::string& text)
{
    // The free function takes the text before the packed bytes, the reverse of this method's
    // order.
    return ::PrivateIdStructToText(idType, text, packed) ? 1 : 0;
}

int CallerIdSubsystem::ValidatePrivateIdText(int idType, const std::string& text)
{
    return ::ValidatePrivateIdText(idType, text);
}
