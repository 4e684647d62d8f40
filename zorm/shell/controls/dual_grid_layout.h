// The check grid's matrix and geometry without a window: the cells, which of them the user may
// select, where the keyboard focus goes, where each cell and header lies for measured label sizes,
// and which cell a point hits. The window (exdual_grid_ctrl.h) measures, paints and scrolls.
#pragma once

#include "support/colorref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The mark the cross-busy and cross-mute editors put in a set cell (a check mark).
inline constexpr std::uint8_t kDualGridCheckMark = 252;
// A cell holds at most this many characters.

struct DualGridCell {
    // 0: a mark (drawn as a symbol); any other value: text in the small cell font.
    std::uint8_t kind = 0;
    COLORREF color = 0;
    // Windows-1252 bytes, at most 10.
    std::string text;
    bool disabled = false;
};

struct DualGridPos {
    int column = 0;
    int row = 0;
    bool operator==(const DualGridPos&) const = default;
};

// Rows × columns cells. In triangle mode rows and columns carry the same labels and only the
// cells below the diagonal (column < row) are used.
class DualGridMatrix {
public:
    int Rows() const { return static_cast<int>(m_cells.size()); }
    int Columns() const { return m_columns; }
    bool Exists(int column, int row) const;

    // A negative index or one beyond the end appends. Cells below (right of) the new row (column)
    // move along; the new ones are zeroed. Returns the index the row or column took.
    int InsertRow(int index);
    int InsertColumn(int index);

    // Null when the cell does not exist.
    DualGridCell* Cell(int column, int row);
    const DualGridCell* Cell(int column, int row) const;

    bool Triangle() const { return m_triangle; }
    void SetTriangle() { m_triangle = true; }

    // The cell exists and triangle mode allows it (column < row): the cells a mark may go to.
    bool IsUsable(int column, int row) const;
    // A usable cell that is not disabled: the cells the keyboard focus may rest on.
    bool IsSelectable(int column, int row) const;

private:
    std::vector<std::vector<DualGridCell>> m_cells;  // by row, then column
    int m_columns = 0;
    bool m_triangle = false;
};

// The focus cell after re-establishing it: an out-of-range row or column restarts at 0, then the
// cells are scanned from there along the row (wrapping), then row by row (wrapping), up to the
// first selectable cell. Unchanged when no cell is selectable.
DualGridPos FindFirstSelectableCell(const DualGridMatrix& matrix, DualGridPos focus);

enum class DualGridMove { Left, Right, Up, Down };
// The nearest selectable cell in that direction in the same row or column; `focus` itself when
// there is none before the edge.
DualGridPos MoveFocus(const DualGridMatrix& matrix, DualGridPos focus, DualGridMove move);

// The label sizes the layout is made from, in pixels.
struct DualGridLabelSizes {
    int widestRowLabel = 0;
    int tallestRowLabel = 0;
    // The widest column label measured with "WI" appended, which leaves room at the slanted end.
    int widestColumnLabel = 0;
};

struct DualGridLayout {
    int rowLabelWidth = 0;
    // Cells are squares; neighbours share their border line, so they are cellSize - 1 apart.
    int cellSize = 0;
    int widestColumnLabel = 0;
    int headerHeight = 0;
    int totalWidth = 0;
    int totalHeight = 0;
};

DualGridLayout RecalcDualGridLayout(const DualGridLabelSizes& sizes, int columns, int rows);

// A rectangle in client pixels, right and bottom exclusive.
struct DualGridRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const DualGridRect&) const = default;
};

// How the matrix sits in the window: the scroll offsets and the first-column-fixed mode (column 0
// stays at the left edge, before the row labels, and does not scroll horizontally).
struct DualGridView {
    int scrollX = 0;
    int scrollY = 0;
    bool firstColumnFixed = false;
};

// Where row labels start when the first column is fixed before them.
inline constexpr int kDualGridFixedColumnWidth = 24;

DualGridRect CellRect(const DualGridLayout& layout, const DualGridView& view, int column, int row);

// The cell of the matrix under a client point, if any.
std::optional<DualGridPos> HitTest(const DualGridLayout& layout, const DualGridView& view, int columns,
                                   int rows, int x, int y);

// The range of columns (rows) whose cells can be seen in a client area of that width (height):
// first and last, last < first when none.
struct DualGridSpan {
    int first = 0;
    int last = -1;
};
DualGridSpan VisibleColumns(const DualGridLayout& layout, const DualGridView& view, int columns, int clientWidth);
DualGridSpan VisibleRows(const DualGridLayout& layout, const DualGridView& view, int rows, int clientHeight);

// One scroll bar: shown when the client size is less than the total size; the offset it allows
// runs from 0 to (total - 1) - page.
struct DualGridScrollBar {
    bool shown = false;
    int maximum = 0;  // the largest offset
    int page = 0;
};
DualGridScrollBar ScrollBarFor(int total, int client);
// The offset kept within what the scroll bar allows.
int ClampScrollOffset(int offset, const DualGridScrollBar& bar);
