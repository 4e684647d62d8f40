// A report list with a colour set per row and a tooltip per cell. The row colours travel with
// their rows when rows are inserted, deleted or sorted. A click or a key press posts the owner's
// notify message to the parent, with the list's control id as wparam.
#pragma once

#include "support/colorref.h"
#include "support/widgets/listctrl.h"

#include "platform/message_target.h"

#include <QRect>

#include <cstdint>
#include <vector>

// The colours of one row; each starts as the system colour of its use.
struct RowColors {
    COLORREF text;                // text of an unselected row
    COLORREF background;          // background of an unselected row
    COLORREF frame;               // frame around an unfocused row
    COLORREF selectedText;
    COLORREF selectedBackground;
    COLORREF focusFrame;          // frame around the focused row
};
RowColors SystemRowColors();

// The colours a row is painted in.
struct RowPaint {
    COLORREF text;
    COLORREF background;
    COLORREF frame;
};
RowPaint ChooseRowPaint(const RowColors& colors, bool selected, bool focused);

// Cell tooltips are numbered row * 1024 + column + 1 (the column in the low ten bits; 0 is no
// tool).
int CellTipId(int row, int column);
// Row and column of a tool id; false for 0 or a negative id.
bool CellFromTipId(int id, int& row, int& column);
// The text a cell's tooltip shows: at most 79 characters of the cell's text.
QString CellTipText(const QString& cellText);
// The first of the columns (each its left edge and width, walked from the left) whose span,
// both ends included, holds x; -1 when none does.
int ColumnAtX(const std::vector<QRect>& columns, int x);

class ExCListCtrl : public ListCtrl {
    Q_OBJECT

public:
    explicit ExCListCtrl(QWidget* parent = nullptr);

    bool SetItemTextColor(int row, COLORREF color);
    bool SetItemBkColor(int row, COLORREF color);
    bool GetItemBkColor(int row, COLORREF& color) const;
    // All six colours of the row back to the system colours.
    bool ResetItemColors(int row);
    // The row's colours; false for a row that does not exist.
    bool GetItemColors(int row, RowColors& colors) const;

    // Cell tooltips, off after construction.
    void EnableToolTips(bool enable) { m_bToolTips = enable; }
    bool ToolTipsEnabled() const { return m_bToolTips; }

    // The message posted on a click or key press (0, the default, posts nothing). Without a
    // target it goes to the parent window.
    void SetNotifyMessage(std::uint32_t message, platform::MessageTarget* target = nullptr);
    std::uint32_t GetNotifyMessage() const { return m_uNotifyMessage; }

    // The tool at a point of the viewport: its id, and the cell's rectangle cut at the
    // viewport's right edge; -1 when the point is on no cell or the list is not in report view.
    int OnToolHitTest(const QPoint& point, QRect* cell) const;
    // The text of a tool; empty for id 0.
    QString ToolTipText(int id) const;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool UpdateColors(int row, COLORREF RowColors::*field, COLORREF color);
    void Notify();

    int m_bToolTips = 0;
    std::uint32_t m_uNotifyMessage = 0;
    platform::MessageTarget* m_pNotifyTarget = nullptr;
};

Q_DECLARE_METATYPE(RowColors)
