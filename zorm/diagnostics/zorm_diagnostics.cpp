/*
 * Connects the diagnostics dialogs and views to the program. The two register functions tie
 * commands and view names to their openers, and the ZormDiagnostics methods let the shell query or
 * message what is open. The upload and connection dialogs run modally, registered while exec()
 * runs and unregistered before they are deleted. Uploads, the connection display and the
 * statistics share one source of timers, which SoftwareUploadTimers() picks at the time of the
 * call.
 */
#include "zorm/diagnostics/zorm_diagnostics.h"

#include "zorm/diagnostics/dlg_display_conn.h"
#include "zorm/diagnostics/fview_call_event_logging.h"
#include "zorm/diagnostics/fview_configuration_view.h"
#include "zorm/diagnostics/fview_hardware_status.h"
#include "zorm/diagnostics/fview_network_status.h"
#include "zorm/diagnostics/stat_per_def_view.h"
#include "zorm/diagnostics/statistics_dlg.h"
#include "zorm/diagnostics/swupgrade_dlg.h"
#include "zorm/diagnostics/tools_display_mem_dlg.h"
#include "zorm/diagnostics/upload_qtimers.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/core/frame_commands.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/live_mode.h"
#include "zorm/shell/core/status_monitors.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/main_frame.h"
#include "zorm/shell/view_registry.h"
#include "zorm/shell/zorm_dialogs.h"

namespace {

// Not owned. Null selects the program's own timers, and an installed object has to stay alive
// until it is replaced or null is set.
UploadTimers* g_testTimers = nullptr;

QtUploadTimers& ProgramTimers()
{
    // Made on first use, so it is not created while installed timers are in place.
    static QtUploadTimers timers;
    return timers;
}

void OpenSoftwareUpload()
{
    // Recorded before the dialog exists, so nothing the dialog does to live mode can alter the
    // saved state.
    ZormFrame::State().m_bLiveBeforeSwUpload = g_bLiveUpdateMode != 0;
    auto* dialog = new SWUpgradeDlg(SoftwareUploadTimers(), GetDialogParent());
    pSoftwareUpgradeDlg_G = dialog;
    SetZormDialog(ZormDialog::SoftwareUpload, dialog);
    dialog->exec();
    SetZormDialog(ZormDialog::SoftwareUpload, nullptr);
    pSoftwareUpgradeDlg_G = nullptr;
    delete dialog;
}

void OpenConnectionDisplay()
{
    auto* dialog = new DlgDisplayConn(SoftwareUploadTimers(), GetDialogParent());
    SetZormDialog(ZormDialog::ConnectionDisplay, dialog);
    dialog->exec();
    SetZormDialog(ZormDialog::ConnectionDisplay, nullptr);
    delete dialog;
}

}  // namespace

bool ZormDiagnostics::IsHardwareViewShowing(int console, int boardType)
{
    const FViewHardwareStatus* view = FViewHardwareStatus::Open();
    // The view takes the board type first, the reverse of this method's order.
    return view && view->IsShowing(boardType, console);
}

namespace {

// The document's configuration view, opened or brought forward; null without a main frame.
FViewConfigurationView* OpenConfigurationView()
{
    // The services may be of another class than the main frame. The pointer cast then gives null,
    // and the callers do nothing.
    auto* mainFrame = dynamic_cast<CMainFrame*>(&ZormFrame::Services());
    CChildFrame* frame = mainFrame ? mainFrame->OpenView(FViewConfigurationView::kClassName) : nullptr;
    return frame ? dynamic_cast<FViewConfigurationView*>(frame->View()) : nullptr;
}

}  // namespace

void ZormDiagnostics::ShowConsoleOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources, int console)
{
    if (FViewConfigurationView* view = OpenConfigurationView())
        view->ShowConsoleOf(consoles, resources, console);
}

void ZormDiagnostics::ShowVikOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources, int console,
                                int slot)
{
    if (FViewConfigurationView* view = OpenConfigurationView())
        view->ShowVikOf(consoles, resources, console, slot);
}

bool ZormDiagnostics::PostToLastActivePopup(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    // An open connection display is the sole receiver: its result is returned even when it is
    // false, and the memory dialogs are not tried.
    if (DlgDisplayConn* connections = DlgDisplayConn::Current())
        return connections->Target().Post(message, wparam, lparam);
    return PostToMemoryDialogInFront(message, wparam, lparam);
}

UploadTimers* ZormDiagnostics::StatisticsTimers()
{
    return &SoftwareUploadTimers();
}

bool ZormDiagnostics::IsSoftwareUploadOpen()
{
    return pSoftwareUpgradeDlg_G != nullptr;
}

bool ZormDiagnostics::PostToSoftwareUpload(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    return pSoftwareUpgradeDlg_G && pSoftwareUpgradeDlg_G->Target().Post(message, wparam, lparam);
}

UploadTimers& SoftwareUploadTimers()
{
    // Chosen anew on each call, so SetSoftwareUploadTimers affects only those who ask afterwards.
    // A dialog already open was given its timers when it was made.
    return g_testTimers ? *g_testTimers : ProgramTimers();
}

void SetSoftwareUploadTimers(UploadTimers* timers)
{
    g_testTimers = timers;
}

void RegisterDiagnosticsCommands()
{
    SetCommandOpener(kCmdSoftwareUpload, [] { OpenSoftwareUpload(); });
    SetCommandOpener(kCmdMemoryDisplay, [] { OpenToolsDisplayMemory(); });
    SetCommandOpener(kCmdConnectionDisplay, [] { OpenConnectionDisplay(); });
    // The command number is copied into the opener, because `spec` ends with its pass of the loop
    // and the opener runs later.
    for (const StatsDialogSpec& spec : StatsDialogSpecs())
        SetCommandOpener(spec.command, [command = spec.command] { RunStatisticsDialog(command); });
}

void RegisterDiagnosticsViews()
{
    FViewCallEventLogging::LoadStrings();
    RegisterView("FViewCallEventLogging", [] { return new FViewCallEventLogging; });
    RegisterView(kHardwareStatusView, [] { return new FViewHardwareStatus; });
    // OpenConfigurationView opens the view by this same name, so the registration has to come
    // before the first ShowConsoleOf or ShowVikOf.
    RegisterView(FViewConfigurationView::kClassName, [] { return new FViewConfigurationView; });
    RegisterView(kNetworkStatusView, [] { return new FViewNetworkStatus; });
    RegisterView("FViewStatPerDef", [] { return new FViewStatPerDef; });
}
