// The arithmetic of the docked object bar, over plain rectangles: the objects of the bar lie one
// after another along its axis (left to right on a horizontal bar, top to bottom on a vertical
// one). Positions and sizes are logical units (millimetres); the window rectangles, used only to
// tell which objects a dropped one covers, are pixels of the page.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstddef>
#include <optional>
#include <vector>

namespace dock_bar {

// One object of the bar as the bar sees it.
struct Item {
    QPoint position;  // logical
    QSize size;       // logical
    QRect window;     // pixels of the page
};

// The positions that pack objects of these sizes edge to edge from 0,0 in list order.
std::vector<QPoint> PackedPositions(const std::vector<QSize>& sizes, bool horizontal);

// The positions of the objects left when the one at `removed` goes: every object after it moves
// back along the bar by its extent; the ones before it stay.
std::vector<QPoint> PositionsAfterRemoval(const std::vector<Item>& items, std::size_t removed, bool horizontal);

// The positions that turn the arrangement onto the bar's axis (horizontal: a column becomes a
// row), keeping the gap between consecutive objects along the old axis as the gap along the new.
std::vector<QPoint> TurnedPositions(const std::vector<Item>& items, bool horizontal);

// A requested drop point on the bar: no negative coordinate, nothing across the axis.
QPoint ClampToAxis(QPoint requested, bool horizontal);

// Where a dropped object goes among the others (`placed` is the object put at the requested
// point) and how far the objects from there on move along the bar to make room.
struct InsertPlan {
    QPoint target;
    int shift = 0;
    std::optional<std::size_t> left;   // index among the others of the object it goes after
    std::optional<std::size_t> right;  // index of the object it goes before
    bool overlap = false;
};
// An overlap with neither neighbour (an object lying wholly within the dropped one's extent
// along the bar) is logged and shifts nothing.
InsertPlan PlanInsert(const std::vector<Item>& others, const Item& placed, bool horizontal);

// The positions of the others once the plan makes room: each one whose coordinate along the bar
// is at or beyond the target's moves by the shift.
std::vector<QPoint> ShiftedPositions(const std::vector<Item>& others, const InsertPlan& plan, bool horizontal);

// The index among the others at which the dropped object joins the list: after its left
// neighbour, else before its right one, else after the object with the greatest coordinate
// below its own (the first of equals), else at the head.
std::size_t ListIndexFor(const std::vector<Item>& others, const InsertPlan& plan, bool horizontal);

// The size limits of the pane that holds the bar, in pixels.
struct PaneFit {
    QSize minimum;
    QSize maximum;
};

// The longest a docked bar's pane may stretch along its side.
inline constexpr int kDockedPaneLength = 3200;

// How the bar's pane fits its objects (window rectangles in list order; `emptyCell` is the size an
// empty bar takes): a floating pane is as wide as the objects reach from the start of the bar and
// as high as the first object; a docked pane is as thick as the first object across its side
// (its height docked across the window, its width along a side) and stretches along it.
PaneFit FitPane(const std::vector<QRect>& objects, QSize emptyCell, bool horizontal, bool floating);

}  // namespace dock_bar
