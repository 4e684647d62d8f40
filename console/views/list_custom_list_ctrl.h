// The report list of the list views (the summary list, the receiver list): a table whose first
// columns are the visible data columns, whose widths the operator may drag only in layout
// reconfiguration mode and never below a column's minimum, and whose remaining columns are hidden
// (0 wide) and carry the numbers the rows are painted from. Every cell is painted by the list: the
// rows in two alternating colours with the per-list overrides and pictures, never in the system's
// selection colours; the row with the focus mark gets a dotted frame while the list has the focus.
// The list keeps one rectangle per visible column over its whole height for its tooltip and its
// clicks, and one tooltip that says what a click in the column under the pointer does. Each row
// carries an int of the owner's (the item data); rows are kept sorted by their text in column 0,
// letter case aside, a new row after the rows of an equal text. User-interface thread only.
#pragma once

#include "support/colorref.h"

#include <QRect>
#include <QString>
#include <QTableWidget>

#include <vector>

class QKeyEvent;
class QPainter;

class ListCustomListCtrl : public QTableWidget {
    Q_OBJECT
public:
    // Text and background of one painted cell.
    struct CellPaint {
        COLORREF text;
        COLORREF background;
    };
    // The rows' two colours: even rows (0, 2, ...) and odd rows, black text on both.
    static constexpr COLORREF kEvenRowBackground = RGB(250, 250, 215);
    static constexpr COLORREF kOddRowBackground = RGB(255, 255, 255);

    // `titles` holds every column's title (the hidden ones empty); the first `defaultWidths.size()`
    // columns are the visible data columns.
    ListCustomListCtrl(QWidget* parent, const std::vector<QString>& titles, const std::vector<int>& defaultWidths);
    ~ListCustomListCtrl() override;

    int VisibleColumnCount() const { return static_cast<int>(m_columnWidths.size()); }
    // The widths the visible columns start with (and a view line without widths gives them).
    const std::vector<int>& DefaultColumnWidths() const { return m_defaultWidths; }
    // The stored widths of the visible columns.
    const std::vector<int>& GetColumnWidths() const { return m_columnWidths; }
    // Stores the widths (a width below its column's minimum becomes the minimum, one above
    // kMaxListViewPixels that limit) and applies them; as the program's own change, it stores
    // nothing back and marks nothing modified.
    void SetColumnWidths(const std::vector<int>& widths);
    // The column rectangles: from the sub-items of the second row, or (when asked, or with fewer
    // than two rows) side by side from the stored widths; with `storeWidths` in layout
    // reconfiguration mode a width that differs is stored and the configuration marked modified.
    void RecalcColumnRects(bool useStoredWidths, bool storeWidths);
    const std::vector<QRect>& ColumnRects() const { return m_cColumnRects; }
    // The visible column whose rectangle holds the point, -1 for none.
    int ColumnRectAt(const QPoint& point) const;
    // The tooltip follows the pointer (client coordinates of the cell area): a vertical move of
    // more than 16 pixels since the text was last cleared clears it, else the column under the
    // pointer gives its text.
    void UpdateTooltip(int x, int y);
    bool HasTool() const { return m_bHasTool; }
    const QString& ToolText() const { return m_toolText; }
    int LastTipY() const { return m_iLastTipY; }
    // Dividers can be dragged only while layout reconfiguration is on; follows the mode now.
    void ApplyHeaderMode();

    // Rows.
    int RowCount() const { return rowCount(); }
    // Inserts a row with `text` in column 0 where the sort by text puts it; returns its index.
    int InsertSortedRow(const QString& text, int itemData);
    void DeleteAllRows();
    QString Text(int row, int column) const;
    // Sets a cell's text; true when it changed.
    bool SetText(int row, int column, const QString& text);
    // 0 for a row that does not exist.
    int ItemData(int row) const;
    // False for a row that does not exist.
    bool SetItemData(int row, int itemData);
    // The first row whose item data is `data`, -1 when none.
    int FindRowByData(int data) const;
    // Turns the painting of the list off and on again (the list is painted anew then).
    void SetRedraw(bool on);
    void RedrawRow(int row);
    // The row with the focus mark, -1 when none.
    int FocusRow() const;
    // Gives the row the focus mark and scrolls it into view.
    void SetFocusRow(int row);

    // How a cell is painted: the row colours, then the list's overrides.
    CellPaint CellPaintOf(int row, int column) const;
    void PaintCell(QPainter& painter, const QRect& cell, int row, int column) const;

protected:
    // The list's overrides of a cell's colours.
    virtual void CustomizeCell(int /*row*/, int /*column*/, CellPaint& /*paint*/) const {}
    // What the list draws into a cell over its text.
    virtual void DrawCellExtras(QPainter& /*painter*/, int /*row*/, int /*column*/, const QRect& /*cell*/) const {}
    // The tip of a visible column: false where the column shows none.
    virtual bool TipOfColumn(int column, QString& tip) const = 0;
    // The pointer is over no column with a tip.
    virtual void OnNoTipColumn() {}
    // The smallest width the column may be given; 0 where it is not held.
    virtual int MinimumWidthOf(int column) const = 0;
    // Whether a width change of the column lays the column rectangles out again.
    virtual bool RecalcOnWidthChange(int column) const { return column < VisibleColumnCount(); }
    // A click (press and release without a drag) in the cell area, client coordinates.
    virtual void OnClick(const QPoint& /*point*/) {}
    // A press on a row followed by a move of more than 4 pixels.
    virtual void OnBeginDrag(int /*row*/) {}
    // A key pressed while the list has the focus, before the list's own handling and before the
    // page's (the page takes the arrow keys of its objects): true when the list took it. `WantsKey` tells the window system the list takes the key before any
    // shortcut of the main window.
    virtual bool HandleKeyPress(const QKeyEvent& /*key*/) { return false; }
    virtual bool WantsKey(const QKeyEvent& /*key*/) const { return false; }
    // The context menu key or a right click.
    virtual void OnContextMenu() {}

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnSectionResized(int column, int oldWidth, int newWidth);
    int ClampedWidth(int column, int width) const;
    void InsertRowAt(int row, const QString& text, int itemData);

    std::vector<int> m_defaultWidths;
    std::vector<int> m_columnWidths;
    std::vector<QRect> m_cColumnRects;
    bool m_bWidthsFromFile = false;
    int m_iLastTipY = 0;
    bool m_bHasTool = false;
    QString m_toolText;
    // A left press in the cell area waits to become a click or a drag.
    bool m_bPressPending = false;
    QPoint m_pressPoint;
    int m_pressRow = -1;
};
