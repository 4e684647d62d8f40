// A list of the activity log window: a report list of 14 columns (six titled, eight hidden key
// columns) under a sort header, whose rows take the colours of their call type. It tells the
// window that owns it what happened with WM_USER_ACTLOG_LIST (wparam the list's control id):
// 0 the selection may have changed, 1 the focus is to leave the list, 2 column widths changed,
// 3 to 8 a click on the header of column 0 to 5.
#pragma once

#include "console/callerid/act_log_rules.h"
#include "support/widgets/listctrl.h"

#include <cstdint>

class QObject;
class SortHeaderCtrl;

inline constexpr std::uint32_t WM_USER_ACTLOG_LIST = 0x8477;

class ActLogCustomListCtrl : public ListCtrl {
    Q_OBJECT

public:
    // Notice codes.
    enum : int { kSelectionNotice = 0, kLeaveNotice = 1, kWidthsNotice = 2, kSortNotice = 3 };

    // The list with its columns; `owner` gets the notices.
    ActLogCustomListCtrl(int controlId, QObject* owner, QWidget* parent = nullptr);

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
    // when one is given; -1 when none.
    int FindRow(const std::string& channel, const std::string& serial, const std::string* number = nullptr) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void Notify(int code) const;

    QObject* m_owner;
    SortHeaderCtrl* m_header;
    bool m_resized = false;  // a column's width changed since the header's last mouse release
    bool m_applying = false;  // the window sets the widths
};
