/*
 * Gives a tree widget the row-and-column interface of a flat list, with the top-level items as
 * rows. A row's number is kept in column 0 under a user role, apart from the texts, and SortItems
 * compares these numbers. Sorting and moving take the same items out and put them back, so item
 * pointers stay valid, while deleting frees them. Selection and current row are noted before such
 * a change and restored after it.
 */
#include "support/widgets/listctrl.h"

#include <QHeaderView>

#include <algorithm>
#include <vector>

namespace {
constexpr int kItemDataRole = Qt::UserRole;
}

ListCtrl::ListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(0);
    // Otherwise the last column would stretch to fill the view and not keep the width given to
    // InsertColumn.
    header()->setStretchLastSection(false);
}

int ListCtrl::InsertColumn(int column, const QString& heading, int width)
{
    const int count = columnCount();
    column = std::clamp(column, 0, count);
    setColumnCount(count + 1);
    QTreeWidgetItem* head = headerItem();
    // Texts move from right to left so that none is overwritten before it is copied. Inserting at
    // 1 in a list of two columns copies column 1 to 2, then fills 1. The item data is not shifted
    // and stays with column 0.
    for (int c = count; c > column; --c)
        head->setText(c, head->text(c - 1));
    head->setText(column, heading);
    for (int r = 0; r < topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = topLevelItem(r);
        for (int c = count; c > column; --c)
            item->setText(c, item->text(c - 1));
        item->setText(column, QString());
    }
    if (width >= 0)
        setColumnWidth(column, width);
    return column;
}

int ListCtrl::InsertItem(int row, const QString& text)
{
    return InsertItem(row, QStringList{text});
}

int ListCtrl::InsertItem(int row, const QStringList& texts, std::uintptr_t data)
{
    if (row < 0)
        return -1;
    row = std::min(row, topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    // A list's rows have no rows under them: saying so spares the view a look for them at each
    // layout of the list.
    item->setFlags(item->flags() | Qt::ItemNeverHasChildren);
    // Filled before it is in the list, the row reaches the view whole, with no notice of a change
    // for each text.
    const int columns = std::min(static_cast<int>(texts.size()), std::max(columnCount(), 1));
    for (int column = 0; column < columns; ++column)
        item->setText(column, texts[column]);
    item->setData(0, kItemDataRole, QVariant::fromValue<qulonglong>(data));
    insertTopLevelItem(row, item);
    return row;
}

bool ListCtrl::DeleteItem(int row)
{
    if (row < 0 || row >= topLevelItemCount())
        return false;
    // Taking the item out hands its ownership back, so it must be deleted here.
    delete takeTopLevelItem(row);
    return true;
}

void ListCtrl::DeleteAllItems()
{
    clear();
}

bool ListCtrl::SetItemText(int row, int column, const QString& text)
{
    QTreeWidgetItem* item = topLevelItem(row);
    // topLevelItem gives null for a row out of range. The column needs its own check, since an
    // item would store a text even for a column the list does not have.
    if (!item || column < 0 || column >= columnCount())
        return false;
    item->setText(column, text);
    return true;
}

QString ListCtrl::GetItemText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item && column >= 0 && column < columnCount() ? item->text(column) : QString();
}

bool ListCtrl::SetItemData(int row, std::uintptr_t data)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return false;
    item->setData(0, kItemDataRole, QVariant::fromValue<qulonglong>(data));
    return true;
}

std::uintptr_t ListCtrl::GetItemData(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? static_cast<std::uintptr_t>(item->data(0, kItemDataRole).toULongLong()) : 0;
}

void ListCtrl::SortItems(const std::function<int(std::uintptr_t, std::uintptr_t)>& compare)
{
    const int count = topLevelItemCount();
    std::vector<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r)
        rows.push_back(topLevelItem(r));
    // The comparison must be consistent, as std::stable_sort requires. Only the pointers are
    // sorted here; the list itself changes in ReorderRows.
    std::stable_sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return compare(static_cast<std::uintptr_t>(a->data(0, kItemDataRole).toULongLong()),
                       static_cast<std::uintptr_t>(b->data(0, kItemDataRole).toULongLong())) < 0;
    });
    ReorderRows(rows);
    viewport()->update();
}

void ListCtrl::ReorderRows(const std::vector<QTreeWidgetItem*>& rows)
{
    const int count = topLevelItemCount();
    // Only the number of rows is checked. The caller must pass each row of this list once, since
    // takeChildren detaches them all and a row left out would not come back.
    if (static_cast<int>(rows.size()) != count)
        return;
    bool same = true;
    for (int r = 0; r < count && same; ++r)
        same = topLevelItem(r) == rows[static_cast<std::size_t>(r)];
    if (same)
        return;
    QTreeWidgetItem* current = currentItem();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The rows are taken out at once and put back in their new order; taking them keeps their
    // texts, data and colours, but not the selection, which is restored afterwards.
    const QSignalBlocker blocker(selectionModel());
    invisibleRootItem()->takeChildren();
    addTopLevelItems(QList<QTreeWidgetItem*>(rows.begin(), rows.end()));
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
    // NoUpdate moves the current row without touching the selection just restored.
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
}

// The target index counts after the removal: moving 0 to 2 in A, B, C, D first leaves B, C, D and
// then gives B, C, A, D.
void ListCtrl::MoveRow(int from, int to)
{
    const int count = topLevelItemCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    QTreeWidgetItem* item = topLevelItem(from);
    // Both states are read before the item is taken out, because they are lost with its place in
    // the list.
    const bool wasCurrent = currentItem() == item;
    const bool wasSelected = item->isSelected();
    const QSignalBlocker blocker(selectionModel());
    takeTopLevelItem(from);
    insertTopLevelItem(to, item);
    if (wasSelected)
        item->setSelected(true);
    if (wasCurrent)
        setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}
