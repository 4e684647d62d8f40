// The receiver list's report list: rows of the channels selected at this console, each with the
// channel's name and up to three of its voting receivers, a receiver's name beside the picture of
// its state. One receiver cell is selected (painted in the highlight colours): a click on a
// receiver's name or the arrow keys move it, and every move is posted to the view as
// WM_USER_RECEIVER_CELL_SELECTED. The number of receivers a row is the console setting; the
// columns of the receivers not shown have no title and no width. The row's item data is its first
// receiver position above its channel id.
#pragma once

#include "console/views/list_custom_list_ctrl.h"

#include <cstdint>
#include <optional>

// Posted by the list to its view: wparam the list's window id, lparam the selected receiver's
// position (bits 16 to 23) above its channel id, or 0x00FFFFFF without a selected row.
inline constexpr std::uint32_t WM_USER_RECEIVER_CELL_SELECTED = 0x847D;

class ReceiverListCustomListCtrl : public ListCustomListCtrl {
    Q_OBJECT
public:
    static constexpr int kChannelWidth = 100;
    static constexpr int kReceiverWidth = 100;
    static constexpr int kStatusWidth = 50;

    explicit ReceiverListCustomListCtrl(QWidget* view);

    // The receivers a row, from the console setting.
    static int ReceiversPerRow();
    // The columns of the receivers shown get their titles and widths (a width of 0 becomes the
    // default), those of the others no title and width 0.
    void ApplyReceiverColumnCount();

    // Selects the cell when the row exists and the column is a receiver name column of the
    // receivers shown, and reports it.
    void SelectCell(int row, int column);
    // Posts the selection to the view.
    void NotifySelection();
    // What NotifySelection posts.
    std::uint32_t SelectionLParam() const;
    int SelectedRow() const { return m_iSelectedRow; }
    int SelectedColumn() const { return m_iSelectedColumn; }

    // The state picture drawn in a Status column of a row: its image store slot and where it goes
    // in the cell; nothing where the column draws none.
    struct StateImage {
        int slot;
        QRect rect;
    };
    std::optional<StateImage> StateImageOf(int row, int statusColumn, const QRect& cell) const;

protected:
    void CustomizeCell(int row, int column, CellPaint& paint) const override;
    void DrawCellExtras(QPainter& painter, int row, int column, const QRect& cell) const override;
    bool TipOfColumn(int column, QString& tip) const override;
    int MinimumWidthOf(int column) const override;
    bool RecalcOnWidthChange(int column) const override;
    void OnClick(const QPoint& point) override;
    bool HandleKeyPress(const QKeyEvent& key) override;
    bool WantsKey(const QKeyEvent& key) const override;

private:
    bool RowExists(int row) const { return row >= 0 && row < RowCount(); }
    // Moves the selection and repaints the rows it left and reached.
    void MoveSelection(int row, int column);
    void OnLeftRight(bool right);
    void OnUpDown(bool down);
    // After every row went: the first receiver of row 0, reported.
    void OnAllRowsDeleted();

    int m_iSelectedRow = 0;
    int m_iSelectedColumn = 1;
};
