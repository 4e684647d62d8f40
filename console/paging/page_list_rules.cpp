/*
 * Turns a snapshot of the page list's mode, paging state and stack into control flags, and works
 * out two dialog measures. Nothing is kept between calls, so a result holds until one of its
 * inputs changes. The flags start false and a branch sets just what it allows.
 */
#include "console/paging/page_list_rules.h"

#include "console/paging/page_list_model.h"
#include "console/paging/page_list_validation.h"
#include "console/paging/paging_strings.h"

#include <algorithm>

namespace {

constexpr int kMostTabs = 100;
constexpr int kMostEntryRows = 50000;
constexpr int kStateUsableBusy = 4;
constexpr int kReachableWidth = 30;
constexpr int kReachableHeight = 24;

}  // namespace

bool IsPageListAbortable(int pagingState)
{
    return (pagingState >= 1 && pagingState <= 3) || pagingState == kPageListSending;
}

PageListControls DecidePageListControls(const PageListControlInputs& in)
{
    PageListControls out;
    const bool tab = in.tabCount > 0;
    // Edit mode is tested before the paging state, so Abort and the stack controls stay off in it.
    if (in.editMode) {
        out.tabInsert = in.tabCount < kMostTabs;
        out.tabEdit = tab;
        out.tabDelete = tab && in.entryRows == 0;
        out.insertSingle = out.insertGroup = tab && in.entryRows < kMostEntryRows;
        out.entryEdit = out.entryDelete = in.entryRows > 0;
        out.save = true;
        out.entryList = out.tabs = true;
        out.clearStatus = !in.statusBlank;
    } else if (in.pagingState == kPageListIdle || in.pagingState == kStateUsableBusy) {
        out.entryList = out.tabs = true;
        out.clearStatus = !in.statusBlank;
        if (in.stackItems > 0) {
            out.stackList = out.clearStack = true;
            out.send = !(in.formatClass == kMixedPageClass && in.pagingMode == kPagingWithoutDekey);
            out.stackRemove = in.stackSelection >= 0;
        }
        const bool several = in.stackItems >= 2;
        out.stackUp = several && in.stackSelection > 0;
        // Of three items, row 1 can move both ways, row 2 only up and row 0 only down.
        out.stackDown = several && in.stackSelection >= 0 && in.stackSelection < in.stackItems - 1;
    } else {
        out.abort = IsPageListAbortable(in.pagingState);
    }
    out.editModeText = in.editMode ? paging_strings::kPageModeButton : paging_strings::kEditModeButton;
    out.editModeShown = in.layoutMode;
    out.editModeEnabled = in.layoutMode && !IsPageListAbortable(in.pagingState);
    // This comes last because it overrides the branch above.
    if (in.manualPagingState != 0)
        out.send = false;
    return out;
}

QPoint KeepReachableOverMainWindow(const QPoint& topLeft, const ScreenRect& mainWindow)
{
    // With the right edge at 1920, an x of 1900 becomes 1890, while 500 stays.
    return {std::min(topLeft.x(), mainWindow.right - kReachableWidth),
            std::min(topLeft.y(), mainWindow.bottom - kReachableHeight)};
}

int EditColumnWidth(int tabGroupWidth)
{
    // The cast drops the fraction: a width of 90 gives 103.5, so 103.
    return static_cast<int>(1.15 * tabGroupWidth);
}
