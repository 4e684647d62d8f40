/*
 * Paints the rows of the page list according to the entry behind each one. The delegate set in the
 * constructor passes the row number and its state to DrawItem, which asks the dialog behind the
 * global pointer about that row. Row numbers are therefore the dialog's to translate into entries.
 */
#include "console/paging/page_list_box.h"

#include "console/paging/page_list_dlg.h"

#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>

namespace {

// Hands every row to the list box's own drawing, at its fixed height.
class PageListBoxDelegate : public QStyledItemDelegate {
public:
    explicit PageListBoxDelegate(PageListBox& box) : QStyledItemDelegate(&box), m_box(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_box.DrawItem(*painter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0,
                       (option.state & QStyle::State_HasFocus) != 0);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), PageListBox::kItemHeight};
    }

private:
    PageListBox& m_box;
};

}  // namespace

PageListBox::PageListBox(QWidget* parent) : QListWidget(parent)
{
    // The view does not own its delegate; the delegate is made a child of the box and goes with
    // it.
    setItemDelegate(new PageListBoxDelegate(*this));
    setUniformItemSizes(true);
}

QColor PageListBox::InvalidRowBackground(const QPalette& palette)
{
    return palette.color(QPalette::Inactive, QPalette::Button);
}

void PageListBox::DrawItem(QPainter& painter, const QRect& rect, int row, bool selected, bool focus) const
{
    const QListWidgetItem* rowItem = item(row);
    if (!rowItem || rowItem->text().isEmpty())
        return;
    // Null while no dialog is registered; rows are then drawn like invalid ones.
    const PageListDlg* dialog = pDlg_PageListDlg_G;
    const QPalette& colours = palette();
    painter.save();
    QColor background = colours.color(QPalette::Base);
    QColor text = colours.color(QPalette::Text);
    if (selected && dialog && dialog->IsEntrySelectable(row)) {
        background = colours.color(QPalette::Highlight);
        text = colours.color(QPalette::HighlightedText);
    }
    painter.fillRect(rect, background);
    QFont rowFont = font();
    if (dialog && dialog->IsEntryGroup(row)) {
        rowFont.setFamily(QStringLiteral("Arial"));
        rowFont.setBold(true);
    }
    // Comes after the selection's fill and paints over it, so an invalid row never looks selected.
    if (!dialog || !dialog->IsEntryValid(row)) {
        text = colours.color(QPalette::Disabled, QPalette::Text);
        painter.fillRect(rect, InvalidRowBackground(colours));
    }
    painter.setFont(rowFont);
    painter.setPen(text);
    painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     rowItem->text());
    if (focus) {
        painter.setPen(QPen(QColor(255, 0, 0), 1));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline covers a pixel more than its rectangle each way: for a 100 by 20
        // row, 99 by 19 keeps the frame inside.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter.restore();
}
