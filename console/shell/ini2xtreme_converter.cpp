/*
 * Turns the bar sections of an old workspace file into docked, floating and hidden panes and
 * writes the result as a layout file. ConvertWorkspace loads the workspace into the parser;
 * BuildPanes has ReadBars fill the bar list, then docks the rows, sizes them, floats bars and
 * hides the invisible ones, in that order. Docking is sequential: a pane's place depends on the
 * bar before it and on the last-pane fields, which BuildPanes resets. The page map should be set
 * before reading, because id translation and the page renaming look into it and skip that work
 * without it.
 */
#include "console/shell/ini2xtreme_converter.h"

#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "console/shell/docking_pane_manager.h"
#include "console/shell/pane_layout_file.h"
#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/messageboxstyle.h"

#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStyle>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace {

constexpr unsigned kMiscellaneousWindow = 137;  // "Miscellaneous Window"
constexpr unsigned kMiscWindow = 1044;          // "Misc. Window"
constexpr unsigned kScreenSizeChanged = 732;
constexpr const char* kWorkspaceFileName = "QVS9700Workspace.INI";

constexpr std::uint32_t kStatusBarId = 59393;
constexpr std::uint32_t kFloatingStyle = 0x0001;
constexpr std::uint32_t kStyleTop = 0x2000;
constexpr std::uint32_t kStyleLeft = 0x1000;
constexpr std::uint32_t kStyleBottom = 0x8000;
constexpr std::uint32_t kStyleRight = 0x4000;

// The values are those of WorkspaceBar::side, and DockBarPane's range checks rely on top to right
// being consecutive.
enum Side : int { SideNone = 0, SideTop = 1, SideLeft = 2, SideBottom = 3, SideRight = 4 };

int SideOfStyle(std::uint32_t style)
{
    // The bits are tested in a fixed order, so a style with several side bits takes the first
    // match: 0x3000 has the top and left bits and gives top.
    if (style & kStyleTop)
        return SideTop;
    if (style & kStyleLeft)
        return SideLeft;
    if (style & kStyleBottom)
        return SideBottom;
    if (style & kStyleRight)
        return SideRight;
    return SideNone;
}

Qt::DockWidgetArea AreaOfSide(int side)
{
    switch (side) {
    case SideTop:
        return Qt::TopDockWidgetArea;
    case SideLeft:
        return Qt::LeftDockWidgetArea;
    case SideBottom:
        return Qt::BottomDockWidgetArea;
    case SideRight:
        return Qt::RightDockWidgetArea;
    // SideNone ends here too, so a first bar whose style has no side bit is logged and docked at
    // the bottom.
    default:
        SYSERR_PRINT(4, "Invalid docking type, defaulted to bottom");
        return Qt::BottomDockWidgetArea;
    }
}

bool Absent(const char* key)
{
    // The constant false lets a reader log the missing key and fail in a single return statement.
    SYSERR_PRINT(4, "Invalid file, absent <%s> value!", key);
    return false;
}

std::uint32_t WithoutMarker(std::uint32_t id)
{
    // Clears bit 16, so that an id compares equal whether or not it was listed as floating:
    // 0x1E81F becomes 0xE81F.
    return id & ~kFloatingBarMarker;
}

}  // namespace

QPoint KeepOnWorkArea(const QPoint& point, const QRect& workArea, const QSize& icon)
{
    // Left plus width is the true edge; QRect::right() would be one pixel less.
    const int right = workArea.left() + workArea.width();
    const int bottom = workArea.top() + workArea.height();
    QPoint kept = point;
    // The lower bound is applied last and so wins when the area is smaller than the icon. With a
    // 1920 by 1040 area at the origin and an icon of 32, the point (2500, -50) becomes (1888, 32).
    kept.setX(std::max(workArea.left(), std::min(kept.x(), right - icon.width())));
    kept.setY(std::max(workArea.top() + icon.height(), std::min(kept.y(), bottom - icon.height())));
    return kept;
}

Ini2XtremeConverter::Ini2XtremeConverter(WorkspaceConversionHost& host) : m_host(host) {}

bool Ini2XtremeConverter::ConvertWorkspace(const std::string& layoutPath, const PanePageMap& pages)
{
    std::error_code error;
    // A failed existence check refuses as well, so a layout file that may be there is not
    // overwritten.
    if (std::filesystem::exists(layoutPath, error) || error)
        return false;
    const std::filesystem::path layout(layoutPath);
    const std::string name = layout.filename().string();
    // The name must be longer than the four characters cut off below as its extension: "main.xyz"
    // gives the base name "main", while ".xyz" alone is refused.
    if (!layout.has_parent_path() || name.size() <= 4)
        return false;
    // Only the address is kept, so the map must stay alive for as long as the converter may read,
    // build or finish.
    m_pages = &pages;
    const std::string baseName = name.substr(0, name.size() - 4);
    const std::string workspace = (layout.parent_path() / kWorkspaceFileName).string();
    if (!m_parser.read(workspace) || !BuildPanes(baseName))
        return false;
    // The layout settles before it is kept, so that the file holds the sizes the window shows.
    if (QLayout* layout = m_host.Frame().layout())
        layout->activate();
    return WritePaneLayout(layoutPath, m_host.Panes().CurrentLayout());
}

std::uint32_t Ini2XtremeConverter::TranslateId(std::uint32_t id) const
{
    // The marker is taken off for the lookup and put back at the end, so a floating entry is still
    // floating after translation: 0x10000 + 59428 becomes 0x10000 + 59433.
    const std::uint32_t marker = id & kFloatingBarMarker;
    std::uint32_t bare = WithoutMarker(id);
    switch (bare) {
    case 59428:
        bare = 59433;
        break;
    case 59430:
        bare = 59435;
        break;
    case 59431:
        bare = 59436;
        break;
    case 59429:
        if (m_pages != nullptr) {
            const std::string wanted = StringTable::Program().Get(kMiscellaneousWindow);
            // The search runs from the back, so the last of several pages with that name is taken.
            // Without a match the id stays 59429.
            for (auto page = m_pages->rbegin(); page != m_pages->rend(); ++page) {
                if (page->second != nullptr && page->second->GetName() == wanted) {
                    bare = page->first;
                    break;
                }
            }
        }
        break;
    default:
        break;
    }
    return bare | marker;
}

bool Ini2XtremeConverter::ReadBars(const std::string& baseName)
{
    m_bars.clear();
    std::string extension = ".cfg";
    std::uint32_t count = 0;
    // Whichever summary section answers also decides the extension used for all the bar sections
    // below.
    if (!m_parser.get(baseName + ".cfg.V2-Summary", "Bars", count)) {
        extension = ".dmo";
        if (!m_parser.get(baseName + ".dmo.V2-Summary", "Bars", count))
            return Absent("Bars");
    }
    // This count and the entry count below are checked before their loops, so a damaged number
    // cannot make the lists grow without bound.
    if (count > kMostWorkspaceBars) {
        SYSERR_PRINT(4, "The old layout of [%s] lists %u bars; it is not converted", baseName.c_str(), count);
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string section = baseName + extension + ".V2-Bar" + std::to_string(i);
        WorkspaceBar bar;
        std::uint32_t value = 0;
        if (!m_parser.get(section, "BarID", value))
            return Absent("BarID");
        bar.id = TranslateId(value);
        std::uint32_t entries = 0;
        // The result is not checked: a bar without an entry count is accepted, whereas a missing
        // BarID fails the whole read.
        m_parser.get(section, "Bars", entries);
        if (entries > kMostWorkspaceBars) {
            SYSERR_PRINT(4, "The old layout of [%s] lists %u entries in a bar; it is not converted", baseName.c_str(),
                         entries);
            return false;
        }
        for (std::uint32_t n = 0; n < entries; ++n) {
            const std::string key = "Bar#" + std::to_string(n);
            if (!m_parser.get(section, key, value))
                return Absent(key.c_str());
            bar.row.push_back(TranslateId(value));
        }
        std::int32_t flag = 0;
        if (m_parser.get(section, "Visible", flag))
            bar.visible = flag != 0;
        flag = 0;
        if (m_parser.get(section, "Floating", flag))
            bar.floating = flag != 0;
        // Keys the old layouts may lack: 0 then.
        const auto optionalPair = [&](const char* first, const char* second) {
            std::int32_t one = 0;
            std::int32_t other = 0;
            m_parser.get(section, first, one);
            m_parser.get(section, second, other);
            return std::pair{one, other};
        };
        const auto [x, y] = optionalPair("MRUFloatXPos", "MRUFloatYPos");
        bar.floatPosition = QPoint(x, y);
        if (!m_parser.get(section, "Style", bar.style))
            return Absent("Style");
        bar.side = SideOfStyle(bar.style);
        // Each entry ties a key to one dimension of the bar by reference, so the loop writes
        // straight into it. Unlike the floating position and size, all four keys are required.
        const struct {
            const char* key;
            QSize& size;
            bool width;
        } sizes[] = {{"MRUHorzDockCX", bar.horizontalSize, true},
                     {"MRUHorzDockCY", bar.horizontalSize, false},
                     {"MRUVertDockCX", bar.verticalSize, true},
                     {"MRUVertDockCY", bar.verticalSize, false}};
        for (const auto& size : sizes) {
            std::int32_t length = 0;
            if (!m_parser.get(section, size.key, length))
                return Absent(size.key);
            size.width ? size.size.setWidth(length) : size.size.setHeight(length);
        }
        const auto [cx, cy] = optionalPair("MRUFloatCX", "MRUFloatCY");
        bar.floatSize = QSize(cx, cy);
        if (!m_parser.get(section, "WindowName", bar.windowName))
            return Absent("WindowName");
        m_bars.push_back(std::move(bar));
    }
    // The renaming has to wait until every id is translated, because TranslateId finds the page by
    // its old name.
    RenameMiscellaneousPage();
    return true;
}

// Markers are ignored on both sides, so a row entry marked as floating still finds its bar. The
// first match wins on duplicate ids. The result points into m_bars and is invalid once ReadBars
// fills the list again.
const WorkspaceBar* Ini2XtremeConverter::FindBar(std::uint32_t id) const
{
    const auto found = std::find_if(m_bars.begin(), m_bars.end(),
                                    [id](const WorkspaceBar& bar) { return WithoutMarker(bar.id) == WithoutMarker(id); });
    return found == m_bars.end() ? nullptr : &*found;
}

// Returns early when no page bears the old name, so the later call from FinishConversion normally
// finds nothing left to do.
void Ini2XtremeConverter::RenameMiscellaneousPage()
{
    if (m_pages == nullptr)
        return;
    const std::string old = StringTable::Program().Get(kMiscellaneousWindow);
    ResourcePageService* misc = nullptr;
    for (const auto& [id, page] : *m_pages) {
        if (page != nullptr && page->GetName() == old) {
            misc = page;
            break;
        }
    }
    if (misc == nullptr)
        return;
    // The page being renamed is left out of the comparison; only another page can block a name.
    const auto taken = [this, misc](const std::string& name) {
        return std::any_of(m_pages->begin(), m_pages->end(), [&](const auto& entry) {
            return entry.second != nullptr && entry.second != misc && entry.second->GetName() == name;
        });
    };
    const std::string base = StringTable::Program().Get(kMiscWindow);
    std::string name = base;
    // The page map holds a few dozen pages at most, so a free counter is always found.
    for (unsigned counter = 0; taken(name) && counter <= m_pages->size(); ++counter) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%.2u", counter);
        name = base + digits;
    }
    misc->SetName(name);
}

bool Ini2XtremeConverter::BuildPanes(const std::string& baseName)
{
    if (!ReadBars(baseName))
        return false;
    // The docking history is reset, so the first pane is not checked against a side left by an
    // earlier run.
    m_lastPane = nullptr;
    m_lastSide = SideBottom;
    m_lastContinuedRow = false;
    // A set, so a bar listed in several rows is floated once.
    std::set<std::uint32_t> floating;
    // Bars to hide are collected and hidden at the end, because docking and floating both show the
    // pane.
    std::vector<std::uint32_t> closing;
    // The pointers into m_bars stay valid because the list does not change after ReadBars.
    std::vector<const WorkspaceBar*> docked;
    for (const WorkspaceBar& listing : m_bars) {
        std::uint32_t previous = 0;
        for (const std::uint32_t id : listing.row) {
            // A zero or the status bar ends a row. For the list 0, A, B, 0, C, the bar A starts a
            // row, B goes beside A, and C starts a row of its own.
            if (id == 0 || id == kStatusBarId) {
                previous = 0;
                continue;
            }
            const WorkspaceBar* bar = FindBar(id);
            if (bar == nullptr) {
                SYSERR_PRINT(4, "The old layout of [%s] lists bar %u, which it does not hold", baseName.c_str(),
                             WithoutMarker(id));
                return false;
            }
            // The listing and the bar's own style must agree. A bar listed as floating is floated
            // only if its style has the floating bit, and one in a docked row is docked only if it
            // lacks it; a mismatch is passed over.
            if (listing.floating || (id & kFloatingBarMarker)) {
                if (bar->style & kFloatingStyle)
                    floating.insert(WithoutMarker(id));
            } else if (!(bar->style & kFloatingStyle)) {
                DockBarPane(*bar, previous);
                docked.push_back(bar);
                previous = id;
                if (!bar->visible)
                    closing.push_back(WithoutMarker(id));
            }
        }
    }
    // The docked sizes once every row stands, so that later rows do not undo them.
    for (const WorkspaceBar* bar : docked) {
        if (QDockWidget* pane = m_host.PaneFor(WithoutMarker(bar->id)); pane && !pane->isFloating()) {
            // A bar at the left or right uses its vertical docking size, others the horizontal
            // one. Width and height need separate calls, since resizeDocks works in one
            // orientation at a time.
            const QSize size = (bar->style & (kStyleLeft | kStyleRight)) ? bar->verticalSize : bar->horizontalSize;
            m_host.Frame().resizeDocks({pane}, {size.width()}, Qt::Horizontal);
            m_host.Frame().resizeDocks({pane}, {size.height()}, Qt::Vertical);
        }
    }
    for (const std::uint32_t id : floating) {
        if (const WorkspaceBar* bar = FindBar(id)) {
            FloatBarPane(*bar);
            if (!bar->visible)
                closing.push_back(id);
        }
    }
    for (const std::uint32_t id : closing) {
        QDockWidget* pane = m_host.PaneFor(id);
        // A page's pane stays: closing it would delete the page.
        if (pane && m_host.Panes().PaneKindOf(pane) != xdocking::PaneKindResourcePage)
            pane->hide();
    }
    // Comes last, so pages that the old layout does not mention get their panes after the listed
    // ones are in place.
    FinishConversion();
    return true;
}

// Places a pane beside the previous bar of its row or, when previousId is 0, in a new row or
// column on the bar's side. A bar that is refused or has no pane is logged and skipped without
// failing the conversion.
void Ini2XtremeConverter::DockBarPane(const WorkspaceBar& bar, std::uint32_t previousId)
{
    QMainWindow& frame = m_host.Frame();
    QDockWidget* neighbour = nullptr;
    Qt::Orientation along = Qt::Vertical;
    Qt::DockWidgetArea area = Qt::BottomDockWidgetArea;
    bool continuesRow = false;
    if (previousId != 0 && FindBar(previousId) != nullptr) {
        if (bar.side < SideTop || bar.side > SideRight) {
            SYSERR_PRINT(4, "Invalid docking for bar object");
            return;
        }
        // Along the row of the previous bar: below it in a side column, to its right in a row.
        neighbour = m_host.PaneFor(WithoutMarker(previousId));
        along = (bar.side == SideLeft || bar.side == SideRight) ? Qt::Vertical : Qt::Horizontal;
        continuesRow = true;
    } else if (previousId != 0) {
        area = Qt::BottomDockWidgetArea;
    } else if (m_lastPane == nullptr || m_lastContinuedRow) {
        area = AreaOfSide(bar.side);
    } else {
        const int last = m_lastSide;
        const bool known = last >= SideTop && last <= SideRight;
        // The side of a new row is checked against that of the last pane: top may follow only top,
        // left may follow top, left or bottom, and bottom or right may follow any of the four.
        // After a right pane, for example, a left bar is skipped.
        switch (bar.side) {
        case SideTop:
            if (last != SideTop) {
                SYSERR_PRINT(4, "Invalid previous docking direction for top docking");
                return;
            }
            break;
        case SideLeft:
            if (last != SideTop && last != SideLeft && last != SideBottom) {
                SYSERR_PRINT(4, "Invalid previous docking direction for left docking");
                return;
            }
            break;
        case SideBottom:
            if (!known) {
                SYSERR_PRINT(4, "Invalid previous docking direction for bottom docking");
                return;
            }
            break;
        case SideRight:
            if (!known) {
                SYSERR_PRINT(4, "Invalid previous docking direction for right docking");
                return;
            }
            break;
        default:
            SYSERR_PRINT(4, "Invalid docking for bar object");
            return;
        }
        area = AreaOfSide(bar.side);
    }
    QDockWidget* pane = m_host.PaneFor(WithoutMarker(bar.id));
    if (pane == nullptr) {
        SYSERR_PRINT(4, "The old layout names bar %u, which this console has no window for", WithoutMarker(bar.id));
        return;
    }
    pane->setFloating(false);
    // A split needs a docked neighbour other than the pane itself. A bar listed twice in
    // succession, or one whose neighbour has no pane, goes through addDockWidget instead.
    if (neighbour != nullptr && neighbour != pane && !neighbour->isFloating()) {
        frame.splitDockWidget(neighbour, pane, along);
    } else {
        // A new row (top, bottom) or column (left, right) of the side, nearest the page area.
        const bool across = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
        frame.addDockWidget(area, pane, across ? Qt::Vertical : Qt::Horizontal);
    }
    pane->show();
    // Recorded only for a pane that was placed, so skipped bars do not influence the side check of
    // the next one.
    m_lastPane = pane;
    m_lastSide = bar.side;
    m_lastContinuedRow = continuesRow;
}

void Ini2XtremeConverter::FloatBarPane(const WorkspaceBar& bar)
{
    QDockWidget* pane = m_host.PaneFor(WithoutMarker(bar.id));
    if (pane == nullptr) {
        SYSERR_PRINT(4, "The old layout names bar %u, which this console has no window for", WithoutMarker(bar.id));
        return;
    }
    const int icon = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    // The old position may lie on a screen that is no longer there, so it is pulled back to where
    // part of the pane can be reached.
    const QPoint kept = KeepOnWorkArea(bar.floatPosition, WorkAreaNear(bar.floatPosition), QSize(icon, icon));
    // The flag is never set again, so one converter warns at most once however many panes it
    // moves.
    if (kept != bar.floatPosition && m_screenWarningPending) {
        m_screenWarningPending = false;
        ConsoleServices::Shell().MessageBox(StringTable::Program().Get(kScreenSizeChanged), {},
                                            MBD_OK | MBD_ICONWARNING);
    }
    // The pane must float before its geometry is set, since the main window's layout decides the
    // geometry of a docked pane.
    pane->setFloating(true);
    // QSize::isEmpty holds when either dimension is zero or less, so a stored 300 by 0 keeps the
    // pane's current size.
    const QSize size = bar.floatSize.isEmpty() ? pane->size() : bar.floatSize;
    pane->setGeometry(QRect(kept, size));
    pane->show();
}

void Ini2XtremeConverter::FinishConversion()
{
    // The renaming goes first, so that the pane titles, which follow the page names, show the new
    // name.
    RenameMiscellaneousPage();
    m_host.GivePagesPanes();
}
