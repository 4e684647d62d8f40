// The main window's docking panes: each pane is a dock widget of the frame, named by its pane id in
// decimal. The manager keeps what the frame needs beside Qt's own state (the pane kind and the pane
// sizes), locks the layout outside the layout reconfiguration mode, runs the pane actions through
// the frame's notification handler and its own rules, and walks the panes for keyboard activation.
#pragma once

#include "console/shell/pane_layout_file.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QDockWidget;
class QMainWindow;
class QStyle;

namespace xdocking {

enum PaneKind : int {
    PaneKindLogWindow = 0,
    PaneKindToolBar = 1,
    PaneKindResourcePage = 2,
};

// The action codes the frame's notification handler sees.
enum PaneAction : int {
    PaneActionFloating = 0,
    PaneActionFloated = 1,
    PaneActionClosing = 2,
    PaneActionClosed = 3,
    PaneActionDocking = 4,
    PaneActionDocked = 5,
    PaneActionAttaching = 6,
    PaneActionAttached = 7,
    PaneActionActivated = 14,
    PaneActionSplitterResizing = 20,
    PaneActionSplitterResized = 21,
};

struct PaneActionRecord {
    int action = PaneActionFloating;
    // The pane acted on; none for a separator.
    QDockWidget* pane = nullptr;
    // Set by a handler to refuse the action (closing, separator drag).
    bool cancel = false;
    // Separator drags: the separator borders the frame's central area.
    bool splitterHoldsClient = false;
};

// A pane's size limits in pixels, its title bar included.
struct PaneSizes {
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 32000;
    int maxHeight = 32000;
};

class CDockingPaneManager : public QObject {
public:
    // The frame's own handling of an action, run before the manager's rules; it may set cancel.
    using ActionHandler = std::function<void(PaneActionRecord&)>;

    explicit CDockingPaneManager(QMainWindow& frame);
    ~CDockingPaneManager() override;
    CDockingPaneManager(const CDockingPaneManager&) = delete;
    CDockingPaneManager& operator=(const CDockingPaneManager&) = delete;

    void SetActionHandler(ActionHandler handler) { m_handler = std::move(handler); }

    // A new pane of the kind, docked at the area; null (logged) when the id is not above 0, is
    // taken, or the area is not a single dock area. The pane follows the current lock state.
    QDockWidget* CreatePane(int id, const QString& title, Qt::DockWidgetArea area, int kind);
    QDockWidget* FindPane(int id) const;
    static int PaneId(const QDockWidget& pane);
    // A closed pane is hidden by the user or the program; a pane behind another tab of its group
    // is not closed, only not shown.
    static bool IsClosed(const QDockWidget& pane);
    // Kind of a pane of this manager; -1 for any other widget.
    int PaneKindOf(const QDockWidget* pane) const;
    bool SetPaneKind(int id, int kind);
    // The limits reach the pane at once; false (logged) for an unknown pane or a minimum above
    // the maximum.
    bool SetPaneSizes(int id, const PaneSizes& sizes);
    PaneSizes PaneSizesOf(int id) const;

    // Locked: no moving, floating or closing by the user and no dragging of the separators at the
    // client area (the central area, and the docked pages' panes that fill it); the panes' content
    // stays usable. Unlocked: everything.
    void SetPanesUnlocked(bool unlocked);
    bool PanesUnlocked() const { return m_unlocked; }

    // The manager's rules for an action after the frame's handling; returns the rule's result.
    int DispatchPaneAction(PaneActionRecord& record, bool unlocked);

    // Hides every open pane and reports it closed; the frame's handler may not refuse.
    void CloseAllPanes();
    // The docked panes in layout order, then the floating ones by their position; from the pane
    // after `current` (or before it, backward; from the start without one), wrapping once, shows
    // and activates the first open and enabled pane. Returns it, or null when there is none.
    QDockWidget* ActivateNextPane(QDockWidget* current, bool forward);
    // Shows the pane in front of its tab group, gives its window the focus and reports it
    // activated; the pane, or null when it went meanwhile.
    QDockWidget* ActivatePane(QDockWidget& pane);
    void CollectPanesOfKind(int kind, std::vector<QDockWidget*>& panes) const;
    // The ids of the panes, ascending.
    std::vector<int> PaneIds() const;
    // The current layout: the panes and the frame's state, and its text. The snapshot is the text
    // as the layout was last loaded or saved.
    PaneLayout CurrentLayout() const;
    std::string GetLayoutXml() const { return LayoutText(CurrentLayout()); }
    void TakeLayoutSnapshot() { m_snapshot = GetLayoutXml(); }
    bool IsLayoutUnchanged() const { return GetLayoutXml() == m_snapshot; }

    // The icon of each listed pane id above 0, shown also on its tab while tabbed.
    void SetIcons(const std::map<int, QIcon>& icons);
    // A pane's own tab colour; an invalid colour gives the tab the default face again. False for
    // an unknown pane.
    bool SetPaneColor(int id, const QColor& colour);
    // The face of the pane's tab: its own colour, or the button face.
    QColor PaneTabColor(int id) const;
    // The own colour of the pane a tab shows, by the tab's text; invalid when it has none.
    QColor OwnTabColor(const QString& tabText) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pane {
        QPointer<QDockWidget> dock;
        int kind = PaneKindLogWindow;
        PaneSizes sizes;
        QColor colour;
    };

    Pane* Find(int id);
    const Pane* Find(const QDockWidget* dock) const;
    int Notify(PaneActionRecord& record);
    void Notify(int action, QDockWidget* dock);
    bool AllowClose(QDockWidget* dock);
    QRect ClientArea() const;
    bool SwallowSeparatorPress(const QPoint& position);
    void ApplyLock(QDockWidget& dock) const;
    void ApplySizes(const Pane& pane) const;
    void RecalcLayout();
    void QueueTabIcons();
    void UpdateTabIcons();
    std::vector<QDockWidget*> PanesInActivationOrder() const;

    QMainWindow& m_frame;
    std::map<int, Pane> m_panes;
    ActionHandler m_handler;
    // Icons by pane id; registered before the panes exist, so kept apart from them.
    std::map<int, QIcon> m_icons;
    // Paints the panes' own colours on the tabs of the frame's tab bars.
    std::unique_ptr<QStyle> m_tabStyle;
    bool m_unlocked = true;
    bool m_tabIconsQueued = false;
    bool m_tabFacesChanged = false;
    std::string m_snapshot;
};

}  // namespace xdocking
