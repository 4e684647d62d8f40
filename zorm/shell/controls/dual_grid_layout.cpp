#include "zorm/shell/controls/dual_grid_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// In first-column-fixed mode the fixed column takes the clicks left of this x, the row labels
// those up to kFixedModeCellsFrom, and the scrolling cells the rest.
constexpr int kFixedColumnHitLimit = 27;
constexpr int kFixedModeCellsFrom = 96;

int InsertionIndex(int index, int count)
{
    return index < 0 || index > count ? count : index;
}

}  // namespace

bool DualGridMatrix::Exists(int column, int row) const
{
    return row >= 0 && row < Rows() && column >= 0 && column < m_columns;
}

int DualGridMatrix::InsertRow(int index)
{
    const int at = InsertionIndex(index, Rows());
    m_cells.insert(m_cells.begin() + at, std::vector<DualGridCell>(static_cast<std::size_t>(m_columns)));
    return at;
}

int DualGridMatrix::InsertColumn(int index)
{
    const int at = InsertionIndex(index, m_columns);
    for (std::vector<DualGridCell>& row : m_cells)
        row.insert(row.begin() + at, DualGridCell{});
    ++m_columns;
    return at;
}

DualGridCell* DualGridMatrix::Cell(int column, int row)
{
    return Exists(column, row) ? &m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] : nullptr;
}

const DualGridCell* DualGridMatrix::Cell(int column, int row) const
{
    return Exists(column, row) ? &m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] : nullptr;
}

bool DualGridMatrix::IsUsable(int column, int row) const
{
    return Exists(column, row) && (!m_triangle || column < row);
}

bool DualGridMatrix::IsSelectable(int column, int row) const
{
    return IsUsable(column, row) && !Cell(column, row)->disabled;
}

DualGridPos FindFirstSelectableCell(const DualGridMatrix& matrix, DualGridPos focus)
{
    const int rows = matrix.Rows();
    const int columns = matrix.Columns();
    if (focus.row < 0 || focus.row >= rows)
        focus.row = 0;
    if (focus.column < 0 || focus.column >= columns)
        focus.column = 0;
    for (int i = 0; i < rows; ++i) {
        const int row = (focus.row + i) % rows;
        for (int j = 0; j < columns; ++j) {
            const int column = (focus.column + j) % columns;
            if (matrix.IsSelectable(column, row))
                return {column, row};
        }
    }
    return focus;
}

DualGridPos MoveFocus(const DualGridMatrix& matrix, DualGridPos focus, DualGridMove move)
{
    const bool horizontal = move == DualGridMove::Left || move == DualGridMove::Right;
    const int step = move == DualGridMove::Left || move == DualGridMove::Up ? -1 : 1;
    DualGridPos next = focus;
    for (;;) {
        (horizontal ? next.column : next.row) += step;
        if (!matrix.Exists(next.column, next.row))
            return focus;
        if (matrix.IsSelectable(next.column, next.row))
            return next;
    }
}

DualGridLayout RecalcDualGridLayout(const DualGridLabelSizes& sizes, int columns, int rows)
{
    DualGridLayout layout;
    layout.rowLabelWidth = sizes.widestRowLabel + 10;
    layout.cellSize = sizes.tallestRowLabel + 10;
    layout.widestColumnLabel = sizes.widestColumnLabel;
    layout.headerHeight = static_cast<int>(std::sin(std::numbers::pi / 4) * sizes.widestColumnLabel);
    layout.totalWidth = (layout.cellSize - 1) * columns + layout.rowLabelWidth + layout.headerHeight;
    layout.totalHeight = rows * (layout.cellSize - 1) + layout.headerHeight + 10;
    return layout;
}

DualGridRect CellRect(const DualGridLayout& layout, const DualGridView& view, int column, int row)
{
    const int step = layout.cellSize - 1;
    DualGridRect rect;
    rect.width = layout.cellSize;
    rect.height = layout.cellSize;
    rect.top = layout.headerHeight + step * row - view.scrollY;
    if (view.firstColumnFixed && column == 0)
        rect.left = 0;
    else
        rect.left = step * column + layout.rowLabelWidth - 1 - view.scrollX;
    return rect;
}

std::optional<DualGridPos> HitTest(const DualGridLayout& layout, const DualGridView& view, int columns,
                                   int rows, int x, int y)
{
    const int step = layout.cellSize - 1;
    if (step <= 0)
        return std::nullopt;
    if (view.firstColumnFixed && x >= kFixedColumnHitLimit && x < kFixedModeCellsFrom)
        return std::nullopt;
    const bool scrollsX = !view.firstColumnFixed || x > kDualGridFixedColumnWidth;
    const int px = x + (scrollsX ? view.scrollX : 0);
    const int py = y + view.scrollY;
    // Integer division truncates towards zero, as the hit test always has.
    DualGridPos hit{(px - layout.rowLabelWidth) / step, (py - layout.headerHeight) / step};
    if (view.firstColumnFixed && x < kFixedColumnHitLimit)
        hit.column = 0;
    if (hit.column < 0 || hit.column >= columns || hit.row < 0 || hit.row >= rows)
        return std::nullopt;
    return hit;
}

namespace {

DualGridSpan VisibleSpan(int count, int step, int offset, int visibleLength)
{
    if (count <= 0 || step <= 0 || visibleLength <= 0)
        return {};
    return {std::clamp(offset / step - 1, 0, count - 1), std::clamp((offset + visibleLength) / step, 0, count - 1)};
}

}  // namespace

DualGridSpan VisibleColumns(const DualGridLayout& layout, const DualGridView& view, int columns, int clientWidth)
{
    return VisibleSpan(columns, layout.cellSize - 1, view.scrollX, clientWidth - layout.rowLabelWidth + 1);
}

DualGridSpan VisibleRows(const DualGridLayout& layout, const DualGridView& view, int rows, int clientHeight)
{
    return VisibleSpan(rows, layout.cellSize - 1, view.scrollY, clientHeight - layout.headerHeight);
}

DualGridScrollBar ScrollBarFor(int total, int client)
{
    DualGridScrollBar bar;
    bar.shown = client < total;
    bar.page = std::max(client, 0);
    bar.maximum = std::max(total - 1 - bar.page, 0);
    return bar;
}

int ClampScrollOffset(int offset, const DualGridScrollBar& bar)
{
    return std::clamp(offset, 0, bar.maximum);
}
