// The program's diagnostics services: the central processor's answers reach the diagnostics
// windows that are open (the software upload dialog, the connection display, the hardware status
// view), and the main frame's commands open those windows. The program installs one ZormDiagnostics with SetDiagnosticsServices before its
// start and registers the commands. User-interface thread only.
#pragma once

#include "zorm/diagnostics/core/statistics_diagnostics.h"
#include "zorm/diagnostics/core/upload_timers.h"

#include <memory>

class CallEventPrinter;

class ZormDiagnostics : public StatisticsDiagnostics {
public:
    ZormDiagnostics();
    ~ZormDiagnostics() override;
    // The statistics period runs on the program's timers.
    UploadTimers* StatisticsTimers() override;
    bool IsSoftwareUploadOpen() override;
    // Posted to the open dialog; false when none is open.
    bool PostToSoftwareUpload(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

    // The call-event printer (pPrintCallEvents_G), with the names of a copy of the document's
    // system database; deleting it joins its thread.
    void RecreateCallEventPrinter() override;
    void DeleteCallEventPrinter() override;
    bool HasCallEventPrinter() override;
    bool QueueCallEvent(const std::uint8_t* frame, int length) override;
    // Where the printer objects made from now on print: the PC's default printer, unless a test
    // gives its own (null puts the default back).
    void SetCallEventPrinter(std::shared_ptr<CallEventPrinter> printer);

    // The memory tool dialog and its dialogs (tools_display_mem_dlg.cpp).
    bool IsMemoryDisplayOpen() override;
    bool PostToMemoryDisplay(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    std::intptr_t SendToMemoryDisplay(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;
    // The connection display dialog while it runs, else the memory dialog in front.
    bool PostToLastActivePopup(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override;

    // The configuration view, opened or brought forward, shows the console editor's copies.
    void ShowConsoleOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources, int console) override;
    void ShowVikOf(const DbRArray<DbConsole>& consoles, const ResourceModel& resources, int console, int slot) override;

    // The open hardware status view answers; false without one.
    bool IsHardwareViewShowing(int console, int boardType) override;

private:
    std::shared_ptr<CallEventPrinter> m_callEventPrinter;
};

// The timers the software uploads and the statistics period run on: the program's QTimers, unless
// a test gave others.
UploadTimers& SoftwareUploadTimers();
// Null puts the program's timers back.
void SetSoftwareUploadTimers(UploadTimers* timers);

// The commands of the diagnostics windows. Software Upload: the live update mode of the moment is
// remembered in the main frame's state, the dialog runs modally over the window in front
// (registered as the program's software upload dialog while it is open) and is deleted after.
// The connection display (a command without a menu item) and the statistics dialogs run the same
// way.
void RegisterDiagnosticsCommands();

// The diagnostics views the main frame opens by name; called once before the program starts.
void RegisterDiagnosticsViews();
