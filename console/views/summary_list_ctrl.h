// The summary list's report list: one row per channel of the summary list, with the channel's
// name, its caller text and four status pictures, and seven hidden columns with the numbers the row
// is painted from. A click in the Channel column or Enter asks the view to select or deselect the
// row's channel, a click in the Status column, Shift+F10 or the context menu key to open its
// popup, and a drag of a row to drag the channel; Ctrl+N and Ctrl+P move the focus mark to the
// next or previous channel in emergency. The row's item data is its channel's index.
#pragma once

#include "console/views/list_custom_list_ctrl.h"

#include <array>
#include <cstdint>

// Posted by the list to its view: wparam the list's window id, lparam (action << 16) | channel.
inline constexpr std::uint32_t WM_USER_SUMMARY_LIST_ACTION = 0x847C;

class SummaryListCustomListCtrl : public ListCustomListCtrl {
    Q_OBJECT
public:
    // The actions the list asks of its view.
    enum Action { kSelectAction = 0, kPopupAction = 1, kDragAction = 2 };
    static constexpr int kVisibleColumns = 3;
    static constexpr int kChannelWidth = 100;
    static constexpr int kCallerIdWidth = 70;
    static constexpr int kStatusWidth = 120;

    explicit SummaryListCustomListCtrl(QWidget* view);

    using ListCustomListCtrl::GetColumnWidths;
    using ListCustomListCtrl::SetColumnWidths;

    void SetColumnWidths(int channel, int callerId, int status) { ListCustomListCtrl::SetColumnWidths({channel, callerId, status}); }
    void GetColumnWidths(int& channel, int& callerId, int& status) const;

    // Column 9 of the channel's first row: "1" while a popup of the view shows the channel, "0"
    // after it closed.
    void MarkPopupRow(int channel, bool open);
    // The focus mark on the first selected channel, else where it is (row 0 when nowhere).
    void FocusFirstSelectedRow();
    // The focus mark on the next (previous) channel in emergency, round the end of the list;
    // false when there is none.
    bool FocusNextEmergency();
    bool FocusPreviousEmergency();

    // The pictures the row's Status column shows: receive, transmit, patch, control.
    std::array<int, 4> StatusSlots(int row) const;

protected:
    void CustomizeCell(int row, int column, CellPaint& paint) const override;
    void DrawCellExtras(QPainter& painter, int row, int column, const QRect& cell) const override;
    bool TipOfColumn(int column, QString& tip) const override;
    int MinimumWidthOf(int column) const override;
    void OnClick(const QPoint& point) override;
    void OnBeginDrag(int row) override;
    bool HandleKeyPress(const QKeyEvent& key) override;
    bool WantsKey(const QKeyEvent& key) const override;
    void OnContextMenu() override;

private:
    int Number(int row, int column) const;
    bool IsEmergencyRow(int row) const;
    // Posts the action for the row, when the row exists and holds a channel.
    void PostAction(int action, int row);
    bool FocusEmergency(bool forward);
};
