// A report list: rows of items with one text per column and one number of the owner's
// (the item data) per row, addressed by row index. The list and extended-list classes build on it.
#pragma once

#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <vector>

class ListCtrl : public QTreeWidget {
    Q_OBJECT

public:
    // Only the report view draws rows in columns; the other views are kept as the owner's choice
    // for code that behaves differently in them.
    enum class View { Icon, SmallIcon, List, Report };

    explicit ListCtrl(QWidget* parent = nullptr);

    void SetView(View view) { m_view = view; }
    View GetView() const { return m_view; }

    // Inserts a column before `column` (appends when it is past the end); returns its index.
    int InsertColumn(int column, const QString& heading, int width = -1);
    int GetColumnCount() const { return columnCount(); }

    // Inserts a row with the text of column 0 before `row` (appends when past the end); returns
    // its index, or -1 for a negative row.
    int InsertItem(int row, const QString& text);
    // The same with the texts of the first columns (those past the last column are dropped) and
    // the item data.
    int InsertItem(int row, const QStringList& texts, std::uintptr_t data = 0);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return topLevelItemCount(); }

    bool SetItemText(int row, int column, const QString& text);
    // Empty for a row or column that does not exist.
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, std::uintptr_t data);
    // 0 for a row that does not exist.
    std::uintptr_t GetItemData(int row) const;

    // Puts the rows in the order of `compare` applied to their item data (negative: the first
    // comes first). Rows that compare equal keep their order; selection and focus stay with
    // their rows.
    void SortItems(const std::function<int(std::uintptr_t, std::uintptr_t)>& compare);
    // Puts the rows in the order given (every row of the list, each once); selection and focus
    // stay with their rows, and the owner hears of no selection change. Rows already in that
    // order are left alone.
    void ReorderRows(const std::vector<QTreeWidgetItem*>& rows);
    // Moves the row at `from` to `to`, an index of the list without it; the same promises.
    void MoveRow(int from, int to);

    QTreeWidgetItem* Row(int row) const { return topLevelItem(row); }

private:
    View m_view = View::Report;
};
