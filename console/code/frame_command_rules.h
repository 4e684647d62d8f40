// Whether a command of the main window's menu may run now and whether its item shows a check,
// from a snapshot of what the rules look at. The menu asks when it opens; a key or a chosen item
// runs a command only while it is enabled.
#pragma once

struct FrameCommandSnapshot {
    bool layoutMode = false;
    // The configuration has a file name; the document may save it (the mode and a name that is
    // not the empty configuration's).
    bool hasConfigurationFile = false;
    bool canSave = false;
    bool supervisor = false;
    // Both paging dialogs exist and neither is paging.
    bool manualPagingExists = false;
    bool pageListExists = false;
    int manualPagingState = 0;
    int pageListPagingState = 0;
    // The caller-ID database exists and can be used.
    bool callerIdUsable = false;
    // The central processor lets this console enable consoles or channels.
    bool enableDisableConsoles = false;
    bool enableDisableChannels = false;
    // The tool bar, activity log and page history panes: shown now, and not closed.
    bool toolBarShown = false;
    bool activityLogShown = false;
    bool pageHistoryShown = false;
    bool toolBarOpen = false;
    bool activityLogOpen = false;
    bool pageHistoryOpen = false;
    bool manualPagingVisible = false;
    bool pageListVisible = false;
    bool speedDialVisible = false;
};

struct FrameCommandState {
    bool enabled = true;
    bool checked = false;
    bool operator==(const FrameCommandState&) const = default;
};

FrameCommandState FrameCommandRule(unsigned command, const FrameCommandSnapshot& state);
