/*
 * Writes the layout of the program's windows to a file in the Config folder and builds it up again
 * from there. Saving puts the dock state under the root section and the main and child frames
 * under "Frames", then writes everything at once. Opening checks the file before it touches a
 * window, then closes the child frames, places the main frame, opens the saved views through the
 * caller's opener and applies the dock state. Apart from the file, two snapshots of the bars and
 * the main frame can be compared to tell whether the layout has changed.
 */
#include "zorm/shell/workspace.h"

#include "zorm/shell/core/view_forms.h"

#include "support/configparser.h"
#include "support/message_box_codes.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/child_view.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"
#include "zorm/shell/core/zorm_strings.h"

#include <QByteArray>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace {

constexpr char kFileName[] = "ZORMWinWorkspace.wsp";
// The root of the workspace, and the older root that is still read.
constexpr char kRoot[] = "WorkState_v1_2";
constexpr char kOlderRoot[] = "WorkState_v1_1";
// Both roots share this section; the root decides only where the dock state is read from.
constexpr char kFrames[] = "Frames";

constexpr char kDockStateKey[] = "DockState";
constexpr char kMainRectKey[] = "Main.Rect";
constexpr char kMainMaximizedKey[] = "Main.Maximized";
constexpr char kChildCountKey[] = "Children";

std::string WorkspacePath()
{
    return GetDataFolder(kConfigFolder) + kFileName;
}

// Index 0 and "Rect" give "Child0.Rect". Saving and opening both build their keys here, so the two
// stay in step.
std::string ChildKey(int index, const char* name)
{
    return "Child" + std::to_string(index) + "." + name;
}

// The counterpart of ParseRect: a frame at 10,20 of 800 by 600 becomes "10,20,800,600".
std::string RectText(const QRect& rect)
{
    return std::to_string(rect.x()) + "," + std::to_string(rect.y()) + "," + std::to_string(rect.width()) + "," +
           std::to_string(rect.height());
}

// "x,y,width,height" with a size that is not negative; nothing for any other text.
std::optional<QRect> ParseRect(const std::string& text)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    char rest = 0;
    // The final %c catches anything after the fourth number: "10,20,800,600" gives 4 and is taken,
    // "10,20,800,600x" gives 5 and "10,20,800" gives 3, and both are refused. A negative x or y is
    // accepted, as a window may lie left of or above the main screen.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &x, &y, &width, &height, &rest) != 4 || width < 0 || height < 0)
        return std::nullopt;
    return QRect(x, y, width, height);
}

std::optional<QRect> ReadRect(const ConfigParser& file, const std::string& key)
{
    std::string text;
    if (!file.get(kFrames, key, text))
        return std::nullopt;
    return ParseRect(text);
}

// The child frames of the area that host a view, bottom of the stack first.
std::vector<CChildFrame*> ChildFrames(const QMdiArea& mdi)
{
    std::vector<CChildFrame*> children;
    // The stacking order is also the order in the file, so opening the frames in turn builds the
    // same stack again.
    for (QMdiSubWindow* window : mdi.subWindowList(QMdiArea::StackingOrder)) {
        auto* child = qobject_cast<CChildFrame*>(window);
        // A window closed a moment ago stays in the list, hidden, until it is deleted.
        if (child && child->View() && !child->isHidden())
            children.push_back(child);
    }
    return children;
}

// The frame's normal placement and whether it is maximised; false when a value was refused.
bool SaveMainFrame(ConfigParser& file, const QMainWindow& frame)
{
    // normalGeometry keeps the placement to return to while the frame is maximised; geometry()
    // would give the maximised size.
    return file.set(kFrames, kMainRectKey, RectText(frame.normalGeometry()), true) &&
           file.set(kFrames, kMainMaximizedKey, frame.isMaximized(), true);
}

bool SaveChildFrames(ConfigParser& file, const QMdiArea& mdi)
{
    // The current window is still known while the program is not the active application, when
    // activeSubWindow() may answer null.
    const QMdiSubWindow* active = mdi.currentSubWindow();
    const std::vector<CChildFrame*> children = ChildFrames(mdi);
    bool saved = file.set(kFrames, kChildCountKey, static_cast<std::int32_t>(children.size()), true);
    int index = 0;
    for (const CChildFrame* child : children) {
        // The earlier result stands last, so a value refused for one child does not keep the next
        // children from being set, yet still makes the whole answer false.
        saved = file.set(kFrames, ChildKey(index, "ViewClass"), child->View()->ClassName(), true) &&
                file.set(kFrames, ChildKey(index, "Rect"), RectText(child->geometry()), true) &&
                file.set(kFrames, ChildKey(index, "Active"), child == active, true) && saved;
        ++index;
    }
    return saved;
}

void OpenMainFrame(const ConfigParser& file, QMainWindow& frame)
{
    const std::optional<QRect> rect = ReadRect(file, kMainRectKey);
    bool maximized = false;
    file.get(kFrames, kMainMaximizedKey, maximized);
    if (!rect) {
        SYSERR_PRINT(4, "Assertion failure: %s", "the main frame's placement in the workspace");
        return;
    }
    // The maximised state is taken off first so that the rectangle becomes the normal placement.
    // Maximising afterwards keeps it as the one to return to. The other state bits are left alone.
    frame.setWindowState(frame.windowState() & ~Qt::WindowMaximized);
    frame.setGeometry(*rect);
    if (maximized)
        frame.setWindowState(frame.windowState() | Qt::WindowMaximized);
}

// Opens the child frames of the file through the opener; answers the one saved as active.
CChildFrame* OpenChildFrames(const ConfigParser& file, const WorkspaceWindows& windows)
{
    std::int32_t count = 0;
    if (!file.get(kFrames, kChildCountKey, count) || count < 0) {
        SYSERR_PRINT(4, "Assertion failure: %s", "OpenWorkspaceFrameWnds(pRoot,&pActiveChildFrame)");
        return nullptr;
    }
    // One window per view class: a larger count is a damaged file, read no further than that.
    const int views = static_cast<int>(ViewForms().size());
    if (count > views) {
        SYSERR_PRINT(4, "The workspace names %d child frames; only the first %d are read", count, views);
        count = views;
    }
    CChildFrame* active = nullptr;
    for (int index = 0; index < count; ++index) {
        std::string viewClass;
        if (!file.get(kFrames, ChildKey(index, "ViewClass"), viewClass)) {
            SYSERR_PRINT(4, "The workspace has no view class for its child frame %d", index);
            continue;
        }
        // Without an opener every view counts as one that could not be opened; it is logged and
        // the loop goes on with the next.
        CChildFrame* child = windows.openView ? windows.openView(viewClass) : nullptr;
        if (!child) {
            SYSERR_PRINT(4, "The workspace's view %s could not be opened", viewClass.c_str());
            continue;
        }
        // A child without a usable rectangle stays open where the opener put it.
        if (const std::optional<QRect> rect = ReadRect(file, ChildKey(index, "Rect")))
            child->setGeometry(*rect);
        else
            SYSERR_PRINT(4, "The workspace has no placement for its view %s", viewClass.c_str());
        bool isActive = false;
        // If several children are marked active, the last one read wins.
        if (file.get(kFrames, ChildKey(index, "Active"), isActive) && isActive)
            active = child;
    }
    return active;
}

// The panes and the tool bar take the saved dock state; every bar is hidden first, so one the state
// does not name stays hidden. A state that cannot be applied leaves the bars as they were.
void OpenDockState(const std::string& root, const ConfigParser& file, const WorkspaceWindows& windows)
{
    std::string text;
    QByteArray state;
    // Without the key the state stays empty, which ends in the same fallback as a state that is
    // refused.
    if (file.get(root, kDockStateKey, text))
        state = QByteArray::fromBase64(QByteArray::fromStdString(text));
    std::vector<std::pair<QWidget*, bool>> bars;
    for (QWidget* bar : {static_cast<QWidget*>(windows.tree), static_cast<QWidget*>(windows.logs),
                         static_cast<QWidget*>(windows.toolBar)}) {
        if (bar) {
            // isHidden is asked instead of isVisible because the main frame may not be shown yet,
            // and then no bar would count as visible. The value is taken before the bar is hidden,
            // since the fallback needs it.
            bars.emplace_back(bar, !bar->isHidden());
            bar->hide();
        }
    }
    if (!state.isEmpty() && windows.frame->restoreState(state))
        return;
    SYSERR_PRINT(4, "Assertion failure: %s", "OpenWorkspaceDockState(pRoot)");
    for (const auto& [bar, shown] : bars)
        bar->setVisible(shown);
}

// Only the frame and the area are required; the panes and the tool bar may be null and are passed
// over when the dock state is applied.
bool HasWindows(const WorkspaceWindows& windows)
{
    if (windows.frame && windows.mdi)
        return true;
    SYSERR_PRINT(4, "Assertion failure: %s", "m_pFrameWnd");
    return false;
}

}  // namespace

bool SaveZORMWorkspace(const WorkspaceWindows& windows)
{
    if (!HasWindows(windows))
        return false;
    const std::string path = WorkspacePath();
    ConfigParser file;
    // An administrator who made the workspace read-only keeps it as it is, as with every other
    // file the program saves.
    file.refuse_read_only_file();
    bool composed = file.set(kRoot, kDockStateKey, windows.frame->saveState().toBase64().toStdString(), true);
    // The call stands before the &&, so each part is composed even after an earlier one was
    // refused. The file is written only when all were accepted.
    composed = SaveMainFrame(file, *windows.frame) && composed;
    composed = SaveChildFrames(file, *windows.mdi) && composed;
    if (!composed || !file.write(path, true)) {
        // errno is read before any other call can change it, and only when the write was really
        // tried.
        const std::string reason = composed ? system_error_text(errno) : "its contents could not be composed";
        // The parser must not try the write again on its own when it goes.
        file.clear_modified();
        SYSERR_PRINT(4, "The workspace could not be written to %s: %s", path.c_str(), reason.c_str());
        ZormFrame::Services().ShowMessageBox(FormatWithText(kUnableToSaveText, path), MB_OK | MB_ICONERROR, IDOK);
        return false;
    }
    return true;
}

bool HasSavedZORMWorkspace()
{
    // With the error code a folder that cannot be looked into answers false instead of throwing.
    std::error_code error;
    return std::filesystem::exists(WorkspacePath(), error);
}

bool OpenZORMWorkspace(const WorkspaceWindows& windows)
{
    if (!HasWindows(windows))
        return false;
    const std::string path = WorkspacePath();
    std::error_code error;
    // No saved workspace is an ordinary case: no box is shown and the frame is not shown here
    // either, unlike with a damaged file below.
    if (!std::filesystem::exists(path, error))
        return false;

    // Opening and closing child frames can change the title, so it is kept here and put back once
    // they are open.
    const QString title = windows.frame->windowTitle();
    ConfigParser file;
    const bool read = file.read(path);
    // The file is only read here, so the parser is left with nothing to write back when it goes.
    file.clear_modified();
    std::string root;
    if (read && file.has_section(kRoot))
        root = kRoot;
    else if (read && file.has_section(kOlderRoot))
        root = kOlderRoot;
    // Decided before any window is closed, so a bad file costs the user none of the open views.
    // The frame is still shown, to leave the program with a window.
    if (root.empty()) {
        SYSERR_PRINT(4, "The workspace file %s %s; the windows stay as they are", path.c_str(),
                     read ? "holds no workspace section" : "cannot be read");
        ZormFrame::Services().ShowMessageBoxFromId(kInvalidWorkspaceId, MB_OK, IDOK);
        windows.frame->show();
        return false;
    }

    // ChildFrames answers a list of its own, so destroying the frames does not disturb the loop.
    for (CChildFrame* child : ChildFrames(*windows.mdi))
        SYSERR_ASSERT(child->DestroyFrame());
    OpenMainFrame(file, *windows.frame);
    CChildFrame* active = OpenChildFrames(file, windows);
    windows.frame->setWindowTitle(title);
    // Comes after the main frame has its size, because the panes are laid out within it.
    OpenDockState(root, file, windows);
    // Activated last, as each view opened after the saved one may have taken the activation.
    if (active)
        windows.mdi->setActiveSubWindow(active);
    windows.frame->show();
    return true;
}

WorkspaceSnapshot TakeWorkspaceSnapshot(const WorkspaceWindows& windows)
{
    // A missing bar is logged and gives a default entry, so two snapshots that both lack it
    // compare equal.
    const auto bar = [](const QWidget* widget, const char* name) {
        if (!widget) {
            SYSERR_PRINT(4, "Assertion failure: %s", name);
            return WorkspaceSnapshot::Bar{};
        }
        return WorkspaceSnapshot::Bar{widget->geometry(), !widget->isHidden()};
    };
    WorkspaceSnapshot snapshot;
    snapshot.tree = bar(windows.tree, "m_cDockingTreeWnd.GetWindowPlacement(&WndPlacement)");
    snapshot.logs = bar(windows.logs, "m_cDockingLogsWnd.GetWindowPlacement(&WndPlacement)");
    snapshot.toolBar = bar(windows.toolBar, "m_wndToolBar.GetWindowPlacement(&WndPlacement)");
    if (windows.frame) {
        snapshot.frameRect = windows.frame->normalGeometry();
        snapshot.frameMaximized = windows.frame->isMaximized();
    } else {
        SYSERR_PRINT(4, "Assertion failure: %s", "GetWindowPlacement(&WndPlacement)");
    }
    return snapshot;
}

bool IsWorkspaceChanged(const WorkspaceSnapshot& then, const WorkspaceSnapshot& now, bool loggedIn)
{
    if (now.tree.rect != then.tree.rect)
        return true;
    // The tree's visibility counts only during a login, while its rectangle, checked above, counts
    // either way.
    if (loggedIn && now.tree.visible != then.tree.visible)
        return true;
    if (now.logs != then.logs || now.toolBar != then.toolBar)
        return true;
    if (now.frameRect != then.frameRect)
        return true;
    // Maximising counts as a change, but leaving the maximised state does not: maximised then and
    // normal now, with the same normal rectangle, answers false.
    return now.frameMaximized && !then.frameMaximized;
}
