// What the core asks of the diagnostics, statistics and software upload tools that stand above
// it: the statistics object and the call-event printer, the tool windows that receive the central
// processor's answers. The program fills the holder; unset, every call does nothing and answers
// "nothing there". User-interface thread only.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/core/statistics_records.h"

#include <cstdint>
#include <optional>

// The messages the tool windows receive from the central processor's answers.
// The software upload dialog: the answers to its start, status, loaded, group and error requests
// (wParam the answer << 16, for the error also its code; lParam the module's low nibble << 20 plus
// its type), and the presence of boards and targets and the master console.
inline constexpr std::uint32_t WM_APP_SWU_START_REPLY = 0x8004;
inline constexpr std::uint32_t WM_APP_SWU_LOADED_REPLY = 0x8005;
inline constexpr std::uint32_t WM_APP_SWU_STATUS_REPLY = 0x8006;
inline constexpr std::uint32_t WM_APP_SWU_GROUP_REPLY = 0x8007;
inline constexpr std::uint32_t WM_APP_SWU_ERROR_REPLY = 0x8009;
inline constexpr std::uint32_t WM_APP_BOARD_PRESENCE = 0x800A;
inline constexpr std::uint32_t WM_APP_TARGET_PRESENCE = 0x800B;
inline constexpr std::uint32_t WM_APP_MASTER_CONSOLE = 0x800C;
// The memory tools: a chunk arrived (display: wParam the offset, lParam the chunk's address; dump:
// wParam the address), the next chunk is due (wParam the address), the reading is complete.
inline constexpr std::uint32_t WM_APP_MEM_DATA = 0x8015;
inline constexpr std::uint32_t WM_APP_MEM_END = 0x8016;
inline constexpr std::uint32_t WM_APP_MEM_NEXT = 0x8017;
// The connections tool: wParam 0 with one connection in lParam, 1 after a list that ended in a
// part of a connection, 2 for an empty list.
inline constexpr std::uint32_t WM_APP_CONNECTION = 0x801C;
// Sent to the memory display dialog, wParam a VIK slot 1 to 3: 0 when that VIK is of the first
// generation, 1 of the second, -1 for another slot.
inline constexpr std::uint32_t WM_APP_GET_VIK_GENERATION = 0x8022;

class DiagnosticsServices {
public:
    virtual ~DiagnosticsServices() = default;
    // The statistics object exists from the first new document on.
    virtual void CreateStatistics() {}
    // Fresh copies of the system database's consoles, lines or channels for the statistics, which
    // rebuild their tables when asked.
    virtual void RefreshStatisticsConsoles(const DbRArray<DbConsole>& /*consoles*/, bool /*rebuild*/) {}
    virtual void RefreshStatisticsLines(const DbRArray<DbLine>& /*lines*/, bool /*rebuild*/) {}
    virtual void RefreshStatisticsChannels(const DbRArray<DbChannel>& /*channels*/, bool /*rebuild*/) {}
    // The statistics period timer starts when it does not run.
    virtual void StartStatisticsPeriodTimer() {}
    // The call-event printer made anew (this PC is the logging host), or deleted.
    virtual void RecreateCallEventPrinter() {}
    virtual void DeleteCallEventPrinter() {}

    // The statistics object and its live tables.
    virtual bool HasStatistics() { return false; }
    // The entry of channel (0 to 127), line (0 to 71) or console (0 to 35) `index` of the
    // statistics' copies of the system database, found by the resource's name and appended when
    // missing; -1 when the resource is not defined there.
    virtual int FindChannelStats(int /*index*/) { return -1; }
    virtual int FindLineStats(int /*index*/) { return -1; }
    virtual int FindDispatcherStats(int /*index*/) { return -1; }
    // A copy of an entry; nothing for an entry past the table.
    virtual std::optional<ChannelStats> GetChannelStats(int /*entry*/) { return std::nullopt; }
    virtual std::optional<LineStats> GetLineStats(int /*entry*/) { return std::nullopt; }
    virtual std::optional<DispatcherStats> GetDispatcherStats(int /*entry*/) { return std::nullopt; }
    // Overwrites the counters of an entry, which keeps its name; false for an entry past the table.
    virtual bool SetChannelStats(int /*entry*/, const ChannelStats& /*stats*/) { return false; }
    virtual bool SetLineStats(int /*entry*/, const LineStats& /*stats*/) { return false; }
    virtual bool SetDispatcherStats(int /*entry*/, const DispatcherStats& /*stats*/) { return false; }
    // Empties the live tables and gives every defined channel, line and console of the copies a
    // zeroed entry.
    virtual void RebuildStatisticsTables() {}

    // The call-event printer, while this PC prints the call events: queues a copy of a call event
    // frame; false when it could not.
    virtual bool HasCallEventPrinter() { return false; }
    virtual bool QueueCallEvent(const std::uint8_t* /*frame*/, int /*length*/) { return false; }

    // The software upload dialog while it is open; a post answers whether it was queued.
    virtual bool IsSoftwareUploadOpen() { return false; }
    virtual bool PostToSoftwareUpload(std::uint32_t /*message*/, std::uintptr_t /*wparam*/, std::intptr_t /*lparam*/)
    {
        return false;
    }
    // The memory display tool while it is open: posted messages, and questions sent to it and
    // answered at once (0 when it is not open).
    virtual bool IsMemoryDisplayOpen() { return false; }
    virtual bool PostToMemoryDisplay(std::uint32_t /*message*/, std::uintptr_t /*wparam*/, std::intptr_t /*lparam*/)
    {
        return false;
    }
    virtual std::intptr_t SendToMemoryDisplay(std::uint32_t /*message*/, std::uintptr_t /*wparam*/,
                                              std::intptr_t /*lparam*/)
    {
        return 0;
    }
    // Whether the hardware status view is open and shows that board (type 0 the audio box, 1 to 3
    // a VIK slot, 5 the central processor) of that console.
    virtual bool IsHardwareViewShowing(int /*console*/, int /*boardType*/) { return false; }
    // The main window's last active popup window: the memory tool or the connections tool while
    // one of them runs.
    virtual bool PostToLastActivePopup(std::uint32_t /*message*/, std::uintptr_t /*wparam*/, std::intptr_t /*lparam*/)
    {
        return false;
    }

    // The configuration view, once the main frame has opened it: it takes copies of the console
    // table and the resource tree and shows the console, or that console's VIK in slot 1 to 3.
    virtual void ShowConsoleOf(const DbRArray<DbConsole>& /*consoles*/, const ResourceModel& /*resources*/,
                               int /*console*/)
    {
    }
    virtual void ShowVikOf(const DbRArray<DbConsole>& /*consoles*/, const ResourceModel& /*resources*/, int /*console*/,
                           int /*slot*/)
    {
    }
};
DiagnosticsServices& Diagnostics();
void SetDiagnosticsServices(DiagnosticsServices* services);
