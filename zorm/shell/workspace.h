// The workspace of the database manager: the layout of the main frame, its panes, its tool bar and
// its editor windows, saved to "ZORMWinWorkspace.wsp" in the Config folder and opened again at the
// next login; and the snapshot of the layout that tells whether the user changed it since. The
// caller names the windows the workspace works on. User-interface thread only.
#pragma once

#include <QRect>

#include <functional>
#include <string>

class CChildFrame;
class QDockWidget;
class QMainWindow;
class QMdiArea;
class QToolBar;

// The windows of the workspace. `openView` is the main frame's opener of a view by its class name
// ("FViewSysGen", ...): the window it answers is already in `mdi`; null when the view could not be
// opened.
struct WorkspaceWindows {
    QMainWindow* frame = nullptr;
    QMdiArea* mdi = nullptr;
    QDockWidget* tree = nullptr;
    QDockWidget* logs = nullptr;
    QToolBar* toolBar = nullptr;
    std::function<CChildFrame*(const std::string& viewClass)> openView;
};

// Writes the dock state, the main frame's placement and every child frame that hosts a view (its
// view class, geometry and whether it is the active one) to the workspace file, replacing it whole.
// False, logged, when the file could not be written.
bool SaveZORMWorkspace(const WorkspaceWindows& windows);

// Opens the workspace file: the child frames open now are closed without questions, those of the
// file are opened again with their geometry, the panes and the tool bar take their saved places
// and visibility, and the saved active child becomes active; the frame keeps its title. False with
// nothing changed when there is no file; false after the "Invalid workspace" box, with the frame
// shown again, when the file holds no workspace.
bool OpenZORMWorkspace(const WorkspaceWindows& windows);
// Whether a workspace file has been saved (an administrator who never saved one has none yet).
bool HasSavedZORMWorkspace();

// The layout as the user last accepted it: the rectangle and visibility of the panes and the tool
// bar, the frame's normal rectangle and whether it was maximised.
struct WorkspaceSnapshot {
    struct Bar {
        QRect rect;
        bool visible = false;
        bool operator==(const Bar&) const = default;
    };
    Bar tree;
    Bar logs;
    Bar toolBar;
    QRect frameRect;
    bool frameMaximized = false;
};

// The layout now; a window that is missing is logged and taken as an empty, hidden one.
WorkspaceSnapshot TakeWorkspaceSnapshot(const WorkspaceWindows& windows);

// Whether the layout changed between the two snapshots: a rectangle or visibility that differs,
// the tree's visibility counting only while somebody is logged in. A frame maximised since is a
// change; one no longer maximised is not.
bool IsWorkspaceChanged(const WorkspaceSnapshot& then, const WorkspaceSnapshot& now, bool loggedIn);
