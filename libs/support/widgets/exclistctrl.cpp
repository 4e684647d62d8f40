/*
 * Paints the rows of a report list in their own colours, shows cell texts as tooltips and reports
 * clicks and keys to an owner. A row's colours are stored as one value in the data of its item's
 * first column; the setters read, change and rewrite that value, and drawRow reads it at each
 * paint. For a tooltip, the mouse position becomes a cell id, which is decoded again to fetch the
 * text. Rows are top-level items; child items are neither painted nor given tooltips.
 */
#include "support/widgets/exclistctrl.h"

#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {

// Item data under this role in column 0 belongs to the row colours; other data stored there would
// replace them.
constexpr int kRowColorsRole = Qt::UserRole + 1;
constexpr int kTipTextLength = 79;

}  // namespace

// Frame and background share a colour, as do focus frame and selected background, so by default a
// frame shows only where focus and selection differ.
RowColors SystemRowColors()
{
    RowColors colors;
    colors.text = SystemColor(QPalette::Text);
    colors.background = SystemColor(QPalette::Base);
    colors.frame = SystemColor(QPalette::Base);
    colors.selectedText = SystemColor(QPalette::HighlightedText);
    colors.selectedBackground = SystemColor(QPalette::Highlight);
    colors.focusFrame = SystemColor(QPalette::Highlight);
    return colors;
}

// Selection and focus act separately: a focused but unselected row keeps its normal text and
// background and changes only its frame.
RowPaint ChooseRowPaint(const RowColors& colors, bool selected, bool focused)
{
    RowPaint paint;
    paint.text = selected ? colors.selectedText : colors.text;
    paint.background = selected ? colors.selectedBackground : colors.background;
    paint.frame = focused ? colors.focusFrame : colors.frame;
    return paint;
}

int CellTipId(int row, int column)
{
    return row * 1024 + column + 1;
}

bool CellFromTipId(int id, int& row, int& column)
{
    if (id <= 0)
        return false;
    // Reverses CellTipId: row 3, column 2 has id 3075, and 3074 gives row 3 and column 2 again.
    // Columns must stay below 1024, or they would run into the next row's ids.
    row = (id - 1) >> 10;
    column = (id - 1) & 0x3FF;
    return true;
}

QString CellTipText(const QString& cellText)
{
    if (cellText.size() <= kTipTextLength)
        return cellText;
    // Never split a character made of two UTF-16 units.
    const int cut = cellText.at(kTipTextLength - 1).isHighSurrogate() ? kTipTextLength - 1 : kTipTextLength;
    return cellText.left(cut);
}

int ColumnAtX(const std::vector<QRect>& columns, int x)
{
    // Neighbouring columns share an edge, and the left one gets it: with spans 0 to 50 and 50 to
    // 80, x = 50 gives column 0.
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (x >= columns[c].x() && x <= columns[c].x() + columns[c].width())
            return static_cast<int>(c);
    return -1;
}

ExCListCtrl::ExCListCtrl(QWidget* parent) : ListCtrl(parent)
{
}

bool ExCListCtrl::GetItemColors(int row, RowColors& colors) const
{
    const QTreeWidgetItem* item = Row(row);
    if (!item)
        return false;
    const QVariant stored = item->data(0, kRowColorsRole);
    // A row with nothing stored takes the system colours anew at each call.
    colors = stored.isValid() ? stored.value<RowColors>() : SystemRowColors();
    return true;
}

// The member pointer picks the colour to change. All six are stored together, so the first change
// also fixes the other five at their current values.
bool ExCListCtrl::UpdateColors(int row, COLORREF RowColors::*field, COLORREF color)
{
    RowColors colors;
    if (!GetItemColors(row, colors))
        return false;
    colors.*field = color;
    Row(row)->setData(0, kRowColorsRole, QVariant::fromValue(colors));
    return true;
}

bool ExCListCtrl::SetItemTextColor(int row, COLORREF color)
{
    return UpdateColors(row, &RowColors::text, color);
}

bool ExCListCtrl::SetItemBkColor(int row, COLORREF color)
{
    return UpdateColors(row, &RowColors::background, color);
}

bool ExCListCtrl::GetItemBkColor(int row, COLORREF& color) const
{
    RowColors colors;
    if (!GetItemColors(row, colors))
        return false;
    color = colors.background;
    return true;
}

bool ExCListCtrl::ResetItemColors(int row)
{
    QTreeWidgetItem* item = Row(row);
    if (!item)
        return false;
    // Stores the system colours of this moment instead of removing the stored value.
    item->setData(0, kRowColorsRole, QVariant::fromValue(SystemRowColors()));
    return true;
}

void ExCListCtrl::SetNotifyMessage(std::uint32_t message, platform::MessageTarget* target)
{
    m_uNotifyMessage = message;
    // The list keeps the bare pointer and does not delete the target, which must therefore outlive
    // its use here or be replaced first.
    m_pNotifyTarget = target;
}

void ExCListCtrl::Notify()
{
    if (m_uNotifyMessage == 0)
        return;
    const auto wparam = static_cast<platform::WPARAM>(ControlId(*this));
    if (m_pNotifyTarget)
        m_pNotifyTarget->Post(m_uNotifyMessage, wparam, 0);
    else
        QtMessageTarget::PostTo(parentWidget(), m_uNotifyMessage, wparam, 0);
}

void ExCListCtrl::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so that the selection and the current row are up to date when the
    // message is posted.
    ListCtrl::mousePressEvent(event);
    Notify();
}

void ExCListCtrl::keyPressEvent(QKeyEvent* event)
{
    ListCtrl::keyPressEvent(event);
    Notify();
}

void ExCListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    RowColors colors;
    // The row number counts top-level items only, so a child's index would pick up the colours and
    // texts of an unrelated row.
    if (index.parent().isValid() || !GetItemColors(row, colors))
        return;
    const QModelIndex current = currentIndex();
    // Focused means the current row, whether or not the list itself has the keyboard focus.
    const bool focused = current.isValid() && current.row() == row;
    const bool selected = selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
    const RowPaint paint = ChooseRowPaint(colors, selected, focused);

    const QHeaderView* head = header();
    // Covers all columns, not just the visible part, and moves with horizontal scrolling: offset
    // 40 and length 300 give x from -40 to 259.
    const QRect item(-head->offset(), option.rect.y(), head->length(), option.rect.height());
    painter->save();
    painter->fillRect(item, ToQColor(paint.background));
    painter->setPen(ToQColor(paint.text));
    painter->setFont(font());
    const int blank = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    for (int visual = 0; visual < head->count(); ++visual) {
        const int column = head->logicalIndex(visual);
        if (head->isSectionHidden(column))
            continue;
        const int left = head->sectionViewportPosition(column);
        // The text starts two blanks into the column. With left 100, size 80 and a blank of 4 it
        // spans 108 to 179; a column narrower than the indent has no width left and draws no text.
        const QRect text(QPoint(left + 2 * blank, item.top()), QPoint(left + head->sectionSize(column) - 1, item.bottom()));
        if (text.width() > 0)
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, GetItemText(row, column));
    }
    painter->setPen(ToQColor(paint.frame));
    painter->setBrush(Qt::NoBrush);
    // drawRect's outline reaches one pixel beyond the rectangle's width and height; the smaller
    // rectangle keeps it inside the row.
    painter->drawRect(item.adjusted(0, 0, -1, -1));
    painter->restore();
}

int ExCListCtrl::OnToolHitTest(const QPoint& point, QRect* cell) const
{
    if (GetView() != View::Report)
        return -1;
    const QHeaderView* head = header();
    std::vector<QRect> columns;
    std::vector<int> logical;
    for (int visual = 0; visual < head->count(); ++visual) {
        const int column = head->logicalIndex(visual);
        if (head->isSectionHidden(column))
            continue;
        // Only the left edge and width count for ColumnAtX, so the height stays 0. Both vectors
        // grow together, so that a position in one fits the other.
        columns.emplace_back(head->sectionViewportPosition(column), 0, head->sectionSize(column), 0);
        logical.push_back(column);
    }
    if (columns.empty())
        return -1;
    // The row under the point, found through the first column, then the column under it.
    const QModelIndex index = indexAt(QPoint(columns.front().x(), point.y()));
    if (!index.isValid() || index.parent().isValid())
        return -1;
    const int hit = ColumnAtX(columns, point.x());
    if (hit < 0)
        return -1;
    const QRect rowRect = visualRect(index);
    if (cell) {
        // A column at 150 with width 100 in a viewport 200 wide gives a cell from 150 to 199.
        const int right = std::min(columns[hit].x() + columns[hit].width(), viewport()->width());
        *cell = QRect(QPoint(columns[hit].x(), rowRect.top()), QPoint(right - 1, rowRect.bottom()));
    }
    // The hit is a position among the shown columns; the id needs the logical column, which
    // differs once columns are moved or hidden.
    return CellTipId(index.row(), logical[hit]);
}

QString ExCListCtrl::ToolTipText(int id) const
{
    int row = 0;
    int column = 0;
    if (!CellFromTipId(id, row, column))
        return QString();
    return CellTipText(GetItemText(row, column));
}

bool ExCListCtrl::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !m_bToolTips)
        return ListCtrl::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    QRect cell;
    const int id = OnToolHitTest(help->pos(), &cell);
    const QString text = id > 0 ? ToolTipText(id) : QString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // Given the cell's rectangle, the tooltip disappears when the mouse leaves the cell, so
        // the next cell can show its own.
        QToolTip::showText(help->globalPos(), text, viewport(), cell);
    }
    // Handled in both cases, so the base class does not add a tooltip of its own.
    return true;
}
