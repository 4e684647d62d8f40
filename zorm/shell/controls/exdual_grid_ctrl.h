// The check grid: a custom-drawn matrix that says which member of one list goes with which member
// of another. Rows and columns carry text labels (the column labels written at 45 degrees in
// slanted headers), each cell holds a one-character mark or a short text, cells can be disabled,
// and in triangle mode the same labels stand for rows and columns and only the cells below the
// diagonal are used. It scrolls when the matrix is larger than the window, keeps a keyboard focus
// cell, and tells its owner about clicks and about the free top-left corner, where the owner may
// draw a picture. The matrix, layout, hit test and focus moves are plain (dual_grid_layout.h).
// User-interface thread only.
#pragma once

#include "support/colorref.h"
#include "zorm/shell/controls/dual_grid_layout.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class QPainter;

// A control that dialogs create in place of a placeholder of their form.
class CFromStatic : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit CFromStatic(QWidget* parent = nullptr);

    // Takes the place of the control with that id inside `parent` (its parent, geometry, place in
    // a layout, stacking and tab order, and its id) and deletes the placeholder. False, and nothing
    // changes, when there is no such control.
    bool CreateFromStatic(QWidget& parent, int placeholderId);

protected:
    // Shows this control as a focusable child of `parent` at `rect` with the given id.
    bool CreateControl(const QRect& rect, QWidget& parent, int id);
};

class ExDualGridCtrl : public CFromStatic {
    Q_OBJECT

public:
    explicit ExDualGridCtrl(QWidget* parent = nullptr);

    // A negative index or one beyond the end appends. A new row (column) brings a zeroed cell for
    // every column (row). With `redraw` the focus cell is re-established, the layout recomputed and
    // the control repainted; callers adding many labels pass false for all but the last.
    bool InsertRowLabel(int index, const QString& label, bool redraw = true);
    bool InsertColumnLabel(int index, const QString& label, bool redraw = true);
    // Triangle mode: the label names both a column and a row at that index.
    bool AddLabel(const QString& label, int index = -1, bool redraw = true);

    // Puts a mark (kind 0) in the cell; character 0 empties it. False when the cell does not exist
    // or, in triangle mode, is not below the diagonal (column < row).
    bool SetCell(int row, int column, std::uint8_t character, bool redraw = true);
    // The mark of the cell; false when the cell does not exist or holds text instead of a mark.
    // An empty cell answers 0.
    bool GetCell(int column, int row, std::uint8_t& character) const;
    // Same checks as SetCell.
    bool DisableCell(int column, int row);
    // False for a cell that does not exist.
    bool IsCellDisabled(int column, int row) const;

    void EnableGrid(bool enable);
    void SetBackColor(COLORREF color);
    // Repaints the control.
    void Redraw();

    // Measures the labels and recomputes the geometry and the scroll bars.
    void RecalcLayout();

    // The cells themselves, for owners that put text cells (any kind but 0) in the matrix; they
    // call Redraw afterwards.
    DualGridMatrix& Cells() { return m_matrix; }
    const DualGridMatrix& Cells() const { return m_matrix; }
    const QStringList& RowLabels() const { return m_rowLabels; }
    const QStringList& ColumnLabels() const { return m_columnLabels; }

    const DualGridLayout& Layout() const { return m_layout; }
    // The scroll offsets and the first-column-fixed mode as they are now.
    const DualGridView& View() const { return m_view; }
    DualGridPos FocusCell() const { return m_focus; }
    // Where a cell is drawn now, in viewport coordinates.
    QRect CellRect(int column, int row) const;

signals:
    // While painting, when the free top-left corner is not empty: the owner may draw in `corner`.
    void CornerPaint(QPainter& painter, const QRect& corner);
    // A left click on any cell of the matrix, selectable or not, or Space on the focus cell.
    void CellClick(int column, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Column labels bold at 45 degrees, row labels bold, the check mark, text cells.
    enum Font { ColumnLabelFont, RowLabelFont, MarkFont, CellTextFont, FontCount };
    void CreateFonts();
    // After a label insertion: with `redraw`, the focus cell, layout and picture are brought up to date.
    void LabelsChanged(bool redraw);
    void UpdateScrollBars();
    void SetFocusCell(int row, int column);
    void FindFirstSelectableCell();
    bool ParentIsMultiSelectView() const;
    // Handles a left click at that viewport point; false when it is not on a cell of the matrix.
    bool ClickCell(const QPoint& point);

    void PaintColumnHeader(QPainter& painter, int column, int left) const;
    void PaintColumnHeaders(QPainter& painter, const DualGridSpan& columns) const;
    void PaintRowHeaders(QPainter& painter, const DualGridSpan& rows) const;
    void PaintCells(QPainter& painter, const DualGridSpan& columns, const DualGridSpan& rows) const;
    void PaintCell(QPainter& painter, int column, int row) const;
    void PaintCorner(QPainter& painter) const;
    void PaintFocus(QPainter& painter) const;
    QRect CornerRect() const;

    COLORREF m_crBack;
    DualGridView m_view;
    DualGridLayout m_layout;
    QStringList m_columnLabels;
    QStringList m_rowLabels;
    std::array<QFont, FontCount> m_fonts;
    DualGridMatrix m_matrix;
    bool m_bDisabled = false;
    DualGridPos m_focus;
    bool m_bUpdatingBars = false;
};
