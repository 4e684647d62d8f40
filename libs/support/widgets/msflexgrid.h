// A table with the programming model of the FlexGrid lists: fixed rows and columns are ordinary
// rows and columns drawn as headers that stay at the top and left while the others scroll (so row
// 0 of a grid with a fixed row is that header), one signed 32-bit value per row, a current cell
// (Row, Col) with a selection reaching to (RowSel, ColSel), cell properties that apply to the
// current cell (or the whole selection), widths and cell geometry in twips at the screen's dots
// per inch and the key, double-click and leave-cell notices as virtual hooks.
// User-interface thread only.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QTableWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>


class CMSFlexGrid : public QTableWidget {
    Q_OBJECT

public:
    enum SelectionModes { kSelectionFree = 0, kSelectionByRow = 1, kSelectionByColumn = 2 };
    enum HighLights { kHighLightNever = 0, kHighLightAlways = 1, kHighLightWithFocus = 2 };
    enum FocusRects { kFocusRectNone = 0, kFocusRectLight = 1, kFocusRectHeavy = 2 };
    enum ScrollBarsSetting { kScrollBarNone = 0, kScrollBarHorizontal = 1, kScrollBarVertical = 2, kScrollBarBoth = 3 };
    enum TextStyles { kTextFlat = 0, kTextRaised = 1, kTextInset = 2 };
    enum FillStyles { kFillSingle = 0, kFillRepeat = 1 };
    // Column alignments: left, centre, right, each top, centre and bottom; then general (texts
    // left, numbers right).
    enum Alignments {
        kAlignLeftTop = 0,
        kAlignLeftCenter = 1,
        kAlignLeftBottom = 2,
        kAlignCenterTop = 3,
        kAlignCenterCenter = 4,
        kAlignCenterBottom = 5,
        kAlignRightTop = 6,
        kAlignRightCenter = 7,
        kAlignRightBottom = 8,
        kAlignGeneral = 9,
    };
    static constexpr int kDefaultColWidthTwips = 960;

    explicit CMSFlexGrid(QWidget* parent = nullptr);

    int Rows() const { return rowCount(); }
    void SetRows(int rows);
    int Cols() const { return columnCount(); }
    void SetCols(int cols);
    int FixedRows() const { return m_fixedRows; }
    void SetFixedRows(int rows);
    int FixedCols() const { return m_fixedCols; }
    void SetFixedCols(int cols);

    // The current cell; changing it ends the current cell (LeaveCell) and collapses the selection.
    int Row() const { return m_row; }
    void SetRow(int row);
    int Col() const { return m_col; }
    void SetCol(int col);
    int RowSel() const { return m_rowSel; }
    void SetRowSel(int row);
    int ColSel() const { return m_colSel; }
    void SetColSel(int col);

    // The first non-fixed row shown at the top.
    int TopRow() const;
    void SetTopRow(int row);
    bool RowIsVisible(int row) const;
    bool ColIsVisible(int col) const;
    // The highest top row that the vertical scroll range reaches.
    int LastTopRow() const;

    QString Text() const { return TextMatrix(m_row, m_col); }
    void SetText(const QString& text);
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);

    std::int32_t RowData(int row) const;
    void SetRowData(int row, std::int32_t data);

    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    int ColAlignment(int col) const;
    void SetColAlignment(int col, int alignment);
    // Moves row `row` to index `position`, the rows between closing up.
    void SetRowPosition(int row, int position);

    bool Redraw() const { return m_redraw; }
    // Off, the grid stops painting; back on, it repaints entirely.
    void SetRedraw(bool redraw);
    // Sorts rows Row..RowSel (every non-fixed row when they are the same) by columns Col..ColSel,
    // the first column first, under one of the sort codes of support/widgets/flexgrid_rules.h.
    void SetSort(int code);

    int SelectionMode() const { return m_selectionMode; }
    void SetSelectionMode(int mode);
    int HighLight() const { return m_highLight; }
    void SetHighLight(int highLight);
    int FocusRect() const { return m_focusRect; }
    void SetFocusRect(int focusRect);
    int ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(int scrollBars);
    bool AllowBigSelection() const { return m_allowBigSelection; }
    void SetAllowBigSelection(bool allow) { m_allowBigSelection = allow; }
    // Whether a click on a row's header (its fixed cell on the left) selects that row; off, such a
    // click selects nothing.
    bool RowHeaderSelects() const { return m_rowHeaderSelects; }
    void SetRowHeaderSelects(bool selects) { m_rowHeaderSelects = selects; }
    // 0 none, 1 columns, 2 rows, 3 both.
    int AllowUserResizing() const { return m_allowUserResizing; }
    void SetAllowUserResizing(int allow) { m_allowUserResizing = allow; }
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool wrap) { setWordWrap(wrap); }
    int TextStyle() const { return m_textStyle; }
    void SetTextStyle(int style);
    int RowHeightMin() const { return m_rowHeightMin; }
    void SetRowHeightMin(int twips);
    int FillStyle() const { return m_fillStyle; }
    void SetFillStyle(int style) { m_fillStyle = style; }

    // The properties of the current cell; set, of the current cell or, with FillStyle repeat, of
    // every selected cell.
    QColor CellBackColor() const { return CellBackColorAt(m_row, m_col); }
    void SetCellBackColor(const QColor& color);
    QColor CellForeColor() const { return CellForeColorAt(m_row, m_col); }
    void SetCellForeColor(const QColor& color);
    bool CellFontBold() const { return CellFontBoldAt(m_row, m_col); }
    void SetCellFontBold(bool bold);
    bool CellFontItalic() const { return CellFontItalicAt(m_row, m_col); }
    void SetCellFontItalic(bool italic);
    // The picture drawn in the middle of the current cell (or of every selected cell, as above);
    // a null picture takes it away.
    void SetCellPicture(const QPixmap& picture);
    QPixmap CellPictureAt(int row, int col) const;
    // A cell's own colours (invalid when it has none; an invalid colour set takes the cell's own
    // away) and font.
    QColor CellBackColorAt(int row, int col) const;
    QColor CellForeColorAt(int row, int col) const;
    bool CellFontBoldAt(int row, int col) const;
    bool CellFontItalicAt(int row, int col) const;

    // The current cell's place in the window, in twips.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;
    // The row under the mouse pointer when it last moved over the grid, -1 for none.
    int MouseRow() const { return m_mouseRow; }
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    // Removes a non-fixed row.
    void RemoveItem(int row);
    // Empties every cell, fixed ones too; rows, columns and row data stay.
    void Clear();

    // The help topic of the window, which F1 asks the main window for.
    void SetContextHelpId(unsigned id) { m_helpId = id; }
    unsigned ContextHelpId() const { return m_helpId; }

    int DpiX() const;
    int DpiY() const;
    // A cell's place in the window, in pixels: fixed cells where they stay, the others as scrolled.
    QRect CellRect(int row, int col) const;

    // Where a cell is shown in the cell area, and the cell shown at a point of it.
    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    // A typed character (Enter 13, Escape 27, Backspace 8, or the character's code); the hook may
    // change it.
    virtual void KeyPress(int& keyAscii);
    virtual void DblClick() {}
    // The current cell is about to change.
    virtual void LeaveCell() {}

    // Rows and selection of a row, as the selection moves by keys and clicks.
    void MoveCurrentCell(int row, int col, bool extend);
    // A click on a row's header (its fixed cell on the left) selects the whole row, its first cell
    // current; with Shift it extends the selection to that row (while row headers select).
    void SelectRowFromHeader(int row, bool extend);
    // The cells that cell properties change now.
    std::vector<std::pair<int, int>> FilledCells() const;

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The fixed rows and columns are painted over the scrolled cells, so a scroll repaints the
    // whole cell area instead of moving its pixels.
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class FlexGridDelegate;

    QTableWidgetItem* CellItem(int row, int col);
    const QTableWidgetItem* CellItemAt(int row, int col) const;
    void SetCellFont(bool bold, bool setBold, bool italic, bool setItalic);
    void ApplyColWidth(int col);
    void ApplyRowHeights();
    void ClampCurrentCell();
    void RowsChanged(int first, int last, bool inserted);
    void ColsChanged(int first, int last, bool inserted);
    bool IsSelected(int row, int col) const;
    // Puts the rows in a new order: row i takes the row that was at order[i].
    void ReorderRows(const std::vector<int>& order);
    // The height of the fixed rows and the width of the fixed columns, which the scrolled cells
    // pass under.
    int FixedHeight() const;
    int FixedWidth() const;
    // A row's top and a column's left edge in the cell area.
    int RowTop(int row) const;
    int ColLeft(int col) const;
    // The row and column shown at a height and a distance from the left of the cell area, -1 for
    // none.
    int RowAtY(int y) const;
    int ColAtX(int x) const;
    // Scrolls the non-fixed part until the cell is shown whole beside the fixed rows and columns
    // (or starts where they end when it is larger than the room left).
    void ScrollCellIntoView(int row, int col);
    void PaintCells(QPainter& painter, int firstRow, int lastRow, int firstCol, int lastCol);

    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;
    bool m_redraw = true;
    int m_selectionMode = kSelectionFree;
    int m_highLight = kHighLightAlways;
    int m_focusRect = kFocusRectLight;
    int m_scrollBars = kScrollBarBoth;
    bool m_allowBigSelection = true;
    bool m_rowHeaderSelects = false;
    int m_allowUserResizing = 0;
    int m_textStyle = kTextFlat;
    int m_rowHeightMin = 0;
    int m_fillStyle = kFillSingle;
    int m_mouseRow = -1;
    unsigned m_helpId = 0;
    std::vector<std::int32_t> m_rowData;
    std::vector<int> m_colWidths;
    std::vector<int> m_colAlignments;
};

// Stops a grid painting while it is changed, and repaints it once afterwards when it painted before.
class FlexGridRedrawPause {
public:
    explicit FlexGridRedrawPause(CMSFlexGrid& grid) : m_grid(grid), m_redraw(grid.Redraw())
    {
        if (m_redraw)
            m_grid.SetRedraw(false);
    }
    ~FlexGridRedrawPause()
    {
        if (m_redraw)
            m_grid.SetRedraw(true);
    }
    FlexGridRedrawPause(const FlexGridRedrawPause&) = delete;
    FlexGridRedrawPause& operator=(const FlexGridRedrawPause&) = delete;

private:
    CMSFlexGrid& m_grid;
    bool m_redraw;
};
