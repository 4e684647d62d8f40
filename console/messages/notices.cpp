/*
 * Decides which open dialog hears of a change and posts the notice to its window; it also ends the
 * session and writes events under this console's name. NotifyTopDialog asks ConcernsDialog first
 * and then hands over to NotifyDialog. The live-update handlers also call NotifyDialog directly
 * for the paging dialogs, which skips the checks on phase and kind.
 */
#include "console/messages/notices.h"

#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"

namespace {

constexpr int kConfigFileLoaded = 3;

}  // namespace

bool ConcernsDialog(int liveUpdateKind, ProgramDialog dialog)
{
    using D = ProgramDialog;
    // The numbers are the LiveUpdateKind values, and 26 besides. A kind that is not listed, such
    // as 29, concerns no dialog.
    switch (liveUpdateKind) {
    case 3:
        return dialog == D::CResourcesManagement || dialog == D::EnableDisableDlg;
    case 4:
    case 5:
    case 9:
    case 10:
    case 19:
    case 26:  // the function-button labels
    case 32:
        return dialog == D::CResourcesManagement;
    case 11:
        return dialog == D::CResourcesManagement || dialog == D::ChannelConfigSheet || dialog == D::EnableDisableDlg ||
               dialog == D::EnterRACDlg || dialog == D::PageListEditEntryDlg;
    case 13:
        return dialog == D::CResourcesManagement || dialog == D::SpdDialEntryDlg;
    case 17:
    case 18:
        return dialog == D::ChannelConfigSheet || dialog == D::PageListEditEntryDlg;
    case 22:
    case 23:
        return dialog == D::PageListEditEntryDlg;
    case 28:
        return dialog == D::SpdDialEntryDlg;
    default:
        return false;
    }
}

void NotifyDialog(platform::MessageTarget* dialog, std::uint32_t message, int liveUpdateKind, platform::LPARAM index)
{
    if (dialog)
        dialog->Post(message, static_cast<platform::WPARAM>(liveUpdateKind), index);
}

void NotifyTopDialog(std::uint32_t message, int liveUpdateKind, platform::LPARAM index)
{
    if (CMiscVariables::m_iConfigPhase != kConfigFileLoaded)
        return;
    ConsoleShellService& shell = ConsoleServices::Shell();
    // Just the topmost dialog is considered; one beneath it is not told, even if it shows the
    // kind.
    const std::optional<ProgramDialog> top = shell.GetTopProgramDialog();
    if (top && ConcernsDialog(liveUpdateKind, *top))
        NotifyDialog(shell.ProgramDialogTarget(*top), message, liveUpdateKind, index);
}

void EndSessionForConsoleChange()
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    shell.EndMenu();
    if (platform::MessageTarget* window = shell.MainWindow())
        window->Post(WM_USER_LOGOUT, 1, 0);
}

void WriteOwnConsoleEvent(unsigned stringId)
{
    if (const PageObjectDbase* own = FindResourceRecord(KIND_INTERCOM, CMiscVariables::m_iConsoleId))
        ConsoleServices::Shell().WriteEvent(StringTable::Program().Get(stringId), own->GetName());
}
