// The decisions of the page list dialog that need no window: which of its controls are usable in
// page and edit mode for each paging state, and how far it may be moved over the main window.
#pragma once

#include "console/services/shell_service.h"

#include <QPoint>

#include <string>

// Paging states of the page list: idle, the central processor's states 1 to 4, a stack being
// sent.
inline constexpr int kPageListIdle = 0;
inline constexpr int kPageListSending = 255;
// The stack holds at most this many items.
inline constexpr int kMostStackItems = 50;

struct PageListControlInputs {
    bool editMode = false;
    bool layoutMode = false;
    int pagingState = kPageListIdle;
    int manualPagingState = 0;
    unsigned pagingMode = 0;  // 0 "Without De-Key", 1 "Sequential"
    int formatClass = 0;      // of the stack
    int tabCount = 0;
    int entryRows = 0;
    int stackItems = 0;
    int stackSelection = -1;  // the selected stack row, -1 none
    bool statusBlank = true;  // the status line still holds its 32 initial blanks
};

struct PageListControls {
    // Edit mode.
    bool tabInsert = false, tabEdit = false, tabDelete = false;
    bool insertSingle = false, insertGroup = false, entryEdit = false, entryDelete = false;
    bool save = false;
    // The stack and sending.
    bool stackRemove = false, stackUp = false, stackDown = false, stackList = false;
    bool send = false, abort = false, clearStack = false;
    bool entryList = false, tabs = false, clearStatus = false;
    // The mode button: its text, whether it is shown and usable.
    unsigned editModeText = 0;
    bool editModeShown = false, editModeEnabled = false;
};

PageListControls DecidePageListControls(const PageListControlInputs& inputs);

// The central processor's states in which the page list is locked and Abort can stop the page.
bool IsPageListAbortable(int pagingState);

// Where a dialog whose top left corner is asked to go to `topLeft` may go: at most 30 pixels left
// of the main window's right edge and 24 above its bottom edge, so that a corner of it always
// stays within reach over the main window.
QPoint KeepReachableOverMainWindow(const QPoint& topLeft, const ScreenRect& mainWindow);

// How much narrower page mode makes the dialog than edit mode: the whole part of 1.15 times the
// width of the "Tab" group.
int EditColumnWidth(int tabGroupWidth);
