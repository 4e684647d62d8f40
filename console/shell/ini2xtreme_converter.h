// The converter of the bar layouts that earlier console versions kept in the workspace file: the
// first time a configuration is loaded without a layout file of its own, its old bar layout (the
// sections "<name>.cfg.V2-Summary" and "<name>.cfg.V2-Bar<i>", or ".dmo" for a demonstration
// configuration) is turned into an arrangement of the window's panes and saved as its layout file.
#pragma once

#include "console/shell/pane_tab_icons.h"
#include "support/configparser.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QDockWidget;
class QMainWindow;

namespace xdocking {
class CDockingPaneManager;
}

// What the converter needs of the main window.
class WorkspaceConversionHost {
public:
    virtual ~WorkspaceConversionHost() = default;
    virtual QMainWindow& Frame() = 0;
    virtual xdocking::CDockingPaneManager& Panes() = 0;
    // The pane that shows the window of an old bar id after its translation (the tool bar, the
    // activity log, the page history or a page); null for an id the window has nothing for.
    virtual QDockWidget* PaneFor(std::uint32_t id) = 0;
    // Every page that has no pane gets one, tabbed with the other pages' panes; titles follow the
    // page names.
    virtual void GivePagesPanes() = 0;
};

// The marker of a bar id that the old layout lists as floating.
inline constexpr std::uint32_t kFloatingBarMarker = 0x10000;
// Counts above this are refused: the old layout's format held at most four digits.
inline constexpr std::uint32_t kMostWorkspaceBars = 9999;

// One bar of an old layout.
struct WorkspaceBar {
    std::uint32_t id = 0;                // translated; the floating marker kept
    std::vector<std::uint32_t> row;      // the dock row list, translated; 0 ends a row
    bool visible = false;
    bool floating = false;
    QPoint floatPosition;
    std::uint32_t style = 0;
    int side = 0;                        // 0 none, 1 top, 2 left, 3 bottom, 4 right
    QSize horizontalSize;                // docked at the top or bottom
    QSize verticalSize;                  // docked at the left or right
    QSize floatSize;
    std::string windowName;
};

// A point of an old layout kept on the work area, less an icon's size at its edges: x between
// the left edge and the right edge less an icon width, y between the top edge plus an icon height
// and the bottom edge less an icon height.
QPoint KeepOnWorkArea(const QPoint& point, const QRect& workArea, const QSize& icon);

class Ini2XtremeConverter {
public:
    explicit Ini2XtremeConverter(WorkspaceConversionHost& host);

    // The old layout of the configuration whose layout file this is, placed on the window and
    // saved as that layout file. False, with the window as it was or partly arranged, when the
    // layout file exists, the workspace file or the configuration's sections cannot be read, or a
    // bar row names a bar that is not there.
    bool ConvertWorkspace(const std::string& layoutPath, const PanePageMap& pages);
    // The bars of the configuration, the ids translated to the window's panes.
    bool ReadBars(const std::string& baseName);
    // The panes placed as the bars were: docked rows, floating bars, hidden bars.
    bool BuildPanes(const std::string& baseName);
    // The page that earlier versions named "Miscellaneous Window" takes the name "Misc. Window"
    // (with a two-digit counter when that is taken); every page gets a pane.
    void FinishConversion();

    const std::vector<WorkspaceBar>& Bars() const { return m_bars; }
    // The pages the ids are translated to and the renaming looks at, when not converting.
    void SetPages(const PanePageMap& pages) { m_pages = &pages; }

private:
    std::uint32_t TranslateId(std::uint32_t id) const;
    const WorkspaceBar* FindBar(std::uint32_t id) const;
    void RenameMiscellaneousPage();
    void DockBarPane(const WorkspaceBar& bar, std::uint32_t previousId);
    void FloatBarPane(const WorkspaceBar& bar);

    WorkspaceConversionHost& m_host;
    ConfigParser m_parser{true};
    const PanePageMap* m_pages = nullptr;
    std::vector<WorkspaceBar> m_bars;
    QDockWidget* m_lastPane = nullptr;
    int m_lastSide = 3;
    bool m_lastContinuedRow = false;
    bool m_screenWarningPending = true;
};
