// A list of the activity log window: a report list of 14 columns (six titled, eight hidden key
// columns) under a sort header, whose rows take the colours of their call type. It tells the
// window that owns it what happened with WM_USER_ACTLOG_LIST (wparam the list's control id):
// 0 the selection may have changed, 1 the focus is to leave the list, 2 column widths changed,
// 3 to 8 a click on the header of column 0 to 5.
//
// The log takes a row in and drops its oldest with every call, a thousand rows deep, many times
// a second in a flood: the rows are plain texts in a table of the list's own, and the view lays
// out and draws only the rows on the screen, never the whole list again for a row that comes or
// goes. The view (the rows on the screen, the selection, a click's row) hears of the rows' changes
// together when its window is next drawn; the operations here address the rows as they are.
#pragma once

#include "console/callerid/act_log_rules.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>

#include <cstddef>
#include <cstdint>

class QObject;
class SortHeaderCtrl;

inline constexpr std::uint32_t WM_USER_ACTLOG_LIST = 0x8477;

class ActLogCustomListCtrl : public QTableView {
    Q_OBJECT

public:
    // Notice codes.
    enum : int { kSelectionNotice = 0, kLeaveNotice = 1, kWidthsNotice = 2, kSortNotice = 3 };

    // The list with its columns; `owner` gets the notices.
    ActLogCustomListCtrl(int controlId, QObject* owner, QWidget* parent = nullptr);
    ~ActLogCustomListCtrl() override;

    // --- The rows, addressed by index: texts by column and one number of the owner's (the
    // item data) each.
    // Inserts a row with the texts of the first columns (those past the last column are dropped)
    // before `row` (appends when past the end); returns its index, or -1 for a negative row.
    int InsertItem(int row, const QStringList& texts, std::uintptr_t data = 0);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const;
    bool SetItemText(int row, int column, const QString& text);
    // Empty for a row or column that does not exist.
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, std::uintptr_t data);
    // 0 for a row that does not exist.
    std::uintptr_t GetItemData(int row) const;

    SortHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    // The widths of the columns (0 hides one; a shown column is never narrower than 25).
    void SetColumnWidths(const std::array<int, act_log::kColumnCount>& widths);
    // The columns' order on the screen, by column index.
    void SetColumnOrder(const std::array<int, act_log::kColumnCount>& order);
    int ColumnWidth(int column) const;

    // The selected row, -1 when none.
    int SelectedRow() const;
    void SelectRow(int row);
    // The colours a row is drawn in (by its call type and selection).
    act_log::RowColors RowColorsAt(int row) const;
    // The first row (from the last) with the channel and serial texts, and the emergency number
    // when one is given; -1 when none. The list keeps its rows indexed by channel and serial, so
    // this costs no pass over the rows.
    int FindRow(const std::string& channel, const std::string& serial, const std::string* number = nullptr) const;

    // Keeps the rows in order by the text of `keyColumn`, without regard to case, ascending or
    // descending, from now on: sorts them when they are not in that order yet. Rows of equal text
    // keep the order they had, and a row that comes or changes goes first among its equals'
    // earlier rows as a full sort of the list would put it.
    void KeepSortedBy(int keyColumn, bool descending);
    // The rows are kept in no order any more (the list is not the one shown).
    void StopKeepingOrder();
    bool IsKeptSorted() const { return m_keyColumn >= 0; }
    // A row that was added or whose key text may have changed goes where a full sort would put
    // it; nothing while no order is kept.
    void PlaceRow(int row);
    // After several rows' key texts changed: the whole list sorted again, while an order is kept.
    void SortAgain();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // As in a list: Home and End go to the first and last row, Left and Right scroll the columns.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    class Rows;

    void Notify(int code) const;
    // True when the key text a comes before b in the kept order.
    bool Before(const QString& a, const QString& b) const;
    void SortRows();
    // The rows are all one height, that of a line of text in the list's font.
    void UseRowHeight();
    // The colours of a row of the view.
    act_log::RowColors ShownRowColorsAt(int row) const;
    // The rows changed: the view is told when the window is next drawn (or shown).
    void RowsChanged();
    // The view learns of every change of the rows since it was last told.
    void ShowChanges();

    // Rows that left the list while it was off the screen, kept for the view until it is told.
    static constexpr std::size_t kMostGoneUntold = 256;

    QObject* m_owner;
    Rows* m_rows;
    SortHeaderCtrl* m_header;
    bool m_resized = false;  // a column's width changed since the header's last mouse release
    bool m_applying = false;  // the window sets the widths
    int m_keyColumn = -1;     // the column whose text orders the rows; -1 while no order is kept
    bool m_descending = false;
    QPointer<QWidget> m_window;  // the window whose drawing tells the view of the rows' changes
    bool m_drawAsked = false;    // a drawing is asked for the changes since the view was told
};
