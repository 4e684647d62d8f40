/*
 * Computes where the objects of a bar go when they are packed, removed, turned or dropped, as
 * functions that return new positions and touch no widget. The horizontal flag picks the axis
 * throughout. A drop is worked out in steps: ClampToAxis gives the point, PlanInsert finds the
 * neighbours and the shift, and ShiftedPositions and ListIndexFor then need the same list of
 * others, because the plan holds indices into it.
 */
#include "console/shell/dock_bar_geometry.h"

#include "support/syserrx.h"

#include <algorithm>

namespace dock_bar {
namespace {

int Along(QPoint point, bool horizontal)
{
    return horizontal ? point.x() : point.y();
}

int Extent(QSize size, bool horizontal)
{
    return horizontal ? size.width() : size.height();
}

QPoint Step(int distance, bool horizontal)
{
    return horizontal ? QPoint(distance, 0) : QPoint(0, distance);
}

// The near and far edges of a window rectangle along the bar, the far one exclusive.
int Near(const QRect& rect, bool horizontal)
{
    return horizontal ? rect.left() : rect.top();
}

int Far(const QRect& rect, bool horizontal)
{
    // Summed from start and length because QRect's own right() and bottom() lie one pixel short of
    // the exclusive edge.
    return horizontal ? rect.x() + rect.width() : rect.y() + rect.height();
}

}  // namespace

std::vector<QPoint> PackedPositions(const std::vector<QSize>& sizes, bool horizontal)
{
    std::vector<QPoint> positions;
    positions.reserve(sizes.size());
    QPoint next(0, 0);
    for (const QSize& size : sizes) {
        positions.push_back(next);
        next += Step(Extent(size, horizontal), horizontal);
    }
    return positions;
}

std::vector<QPoint> PositionsAfterRemoval(const std::vector<Item>& items, std::size_t removed, bool horizontal)
{
    std::vector<QPoint> positions;
    // An index past the end gives an empty list, not the unchanged positions.
    if (removed >= items.size())
        return positions;
    const QPoint back = Step(Extent(items[removed].size, horizontal), horizontal);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The result is one shorter than the input, so an object after the gap is found at its old
        // index less one. Widths 30, 20, 10 at 0, 30, 50 without the first give 0 and 20.
        if (i < removed)
            positions.push_back(items[i].position);
        else if (i > removed)
            positions.push_back(items[i].position - back);
    }
    return positions;
}

std::vector<QPoint> TurnedPositions(const std::vector<Item>& items, bool horizontal)
{
    // a: where the next object may start along the new axis; b: where the previous one ended
    // along the old axis.
    std::vector<QPoint> positions;
    positions.reserve(items.size());
    int a = 0;
    int b = 0;
    for (const Item& item : items) {
        const int px = item.position.x();
        const int py = item.position.y();
        const int w = item.size.width();
        const int h = item.size.height();
        if (horizontal) {
            // The gap is py - b. For a column of 30x20 at y 0 and 40x20 at y 25, the first goes to
            // x 0 and leaves a = 30, b = 20; the second goes to 25 - 20 + 30 = 35, so the gap of 5
            // is kept.
            positions.emplace_back(py - b + a, 0);
            // Needs the previous b, so it has to run before b is updated.
            a += w - b + py;
            b = py + h;
        } else {
            // Here the two variables swap roles: a is where the previous object ended along the
            // old row, b where the next may start down the column.
            positions.emplace_back(0, px - a + b);
            b += h - a + px;
            a = px + w;
        }
    }
    return positions;
}

QPoint ClampToAxis(QPoint requested, bool horizontal)
{
    QPoint point(std::max(requested.x(), 0), std::max(requested.y(), 0));
    if (horizontal)
        point.setY(0);
    else
        point.setX(0);
    return point;
}

InsertPlan PlanInsert(const std::vector<Item>& others, const Item& placed, bool horizontal)
{
    InsertPlan plan;
    plan.target = placed.position;
    const QRect& o = placed.window;
    for (std::size_t i = 0; i < others.size(); ++i) {
        const QRect& w = others[i].window;
        // Rectangles that merely touch do not intersect, and neither does a null one, so an object
        // without a window is never a neighbour.
        if (!w.intersects(o))
            continue;
        plan.overlap = true;
        // Both tests can hold for one object that starts no later and ends further on; it is then
        // left and right at once.
        if (Near(w, horizontal) <= Near(o, horizontal))
            plan.left = i;
        if (Far(w, horizontal) > Far(o, horizontal))
            plan.right = i;
    }
    if (!plan.overlap)
        return plan;

    const int requested = Along(placed.position, horizontal);
    if (plan.left) {
        const Item& left = others[*plan.left];
        const int leftEnd = Along(left.position, horizontal) + Extent(left.size, horizontal);
        // With a left neighbour alone, the shift is how far the drop itself was pushed: left at 0
        // with extent 30 and a request at 20 give target 30 and shift 10.
        plan.shift = plan.right ? Extent(left.size, horizontal) : leftEnd - requested;
        if (horizontal)
            plan.target.setX(leftEnd);
        else
            plan.target.setY(leftEnd);
    } else if (plan.right) {
        const int ownEnd = requested + Extent(placed.size, horizontal);
        // A request at 10 with extent 30 ends at 40; a right neighbour at 25 has to move by 15 to
        // start there.
        plan.shift = ownEnd - Along(others[*plan.right].position, horizontal);
    } else {
        syserr_detail::check(false, __FILE__, __LINE__, "Check failed [%s].", "pPageObjRight");
    }
    return plan;
}

std::vector<QPoint> ShiftedPositions(const std::vector<Item>& others, const InsertPlan& plan, bool horizontal)
{
    std::vector<QPoint> positions;
    positions.reserve(others.size());
    const int from = Along(plan.target, horizontal);
    for (const Item& item : others) {
        const bool moves = Along(item.position, horizontal) >= from;
        positions.push_back(moves ? item.position + Step(plan.shift, horizontal) : item.position);
    }
    return positions;
}

std::size_t ListIndexFor(const std::vector<Item>& others, const InsertPlan& plan, bool horizontal)
{
    if (plan.left)
        return *plan.left + 1;
    if (plan.right)
        return *plan.right;
    // Without a neighbour the coordinates decide: among objects at 0, 40 and 80, a drop at 60
    // follows the one at 40 and gets index 2.
    const int own = Along(plan.target, horizontal);
    std::optional<std::size_t> before;
    for (std::size_t i = 0; i < others.size(); ++i) {
        const int at = Along(others[i].position, horizontal);
        if (at < own && (!before || at > Along(others[*before].position, horizontal)))
            before = i;
    }
    return before ? *before + 1 : 0;
}

PaneFit FitPane(const std::vector<QRect>& objects, QSize emptyCell, bool horizontal, bool floating)
{
    const QSize first = objects.empty() ? emptyCell : objects.front().size();
    if (floating) {
        QSize size = first;
        if (!objects.empty()) {
            QRect reach;
            for (const QRect& object : objects)
                reach = reach.united(object);
            // Objects that start at 4 and reach over 80 pixels give a width of 84, so the space
            // before the first one counts too.
            size.setWidth(objects.front().left() + reach.width());
        }
        // Equal limits fix the size of a floating pane.
        return {size, size};
    }
    if (horizontal)
        return {QSize(0, first.height()), QSize(kDockedPaneLength, first.height())};
    return {QSize(first.width(), 0), QSize(first.width(), kDockedPaneLength)};
}

}  // namespace dock_bar
