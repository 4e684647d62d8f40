/*
 * Draws the receiver list and moves its one selected cell by click, arrow key or call. Receiver
 * names stand in odd columns, each followed by its status column, whose picture is chosen from
 * text kept in a separate state column. ColumnShown decides which columns count for the set number
 * of receivers, and titles, widths and pictures follow it. A move sets the fields and repaints in
 * MoveSelection, then NotifySelection posts the result to the view.
 */
#include "console/views/receiver_list_ctrl.h"

#include "console/channel/emf_image_store.h"
#include "console/services/misc_variables.h"
#include "console/shell/page_object.h"
#include "console/shell/picture_play.h"
#include "console/views/receiver_list_rows.h"
#include "console/views/view_strings.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QPicture>
#include <QTableWidgetItem>

namespace {

using namespace receiver_list;

// The status minimum of 35 leaves room for the picture's 30 pixels.
constexpr int kNameMinimum = 25;
constexpr int kStatusMinimum = 35;
// A state picture is 30 pixels wide; the call indication's sits 5 pixels further left.
constexpr int kImageWidth = 30;
constexpr int kCallIndicationShift = 5;
constexpr int kNoStateValue = 255;

// Whether the column belongs to the receivers shown with `perRow` receivers a row.
bool ColumnShown(int column, int perRow)
{
    // The comparisons rely on ascending column numbers, name before status for each receiver. With
    // two receivers a row, everything up to kStatusColumn2 is shown; columns past the third status
    // column never are.
    if (column <= kStatusColumn1)
        return true;
    if (column <= kStatusColumn2)
        return perRow >= 2;
    if (column <= kStatusColumn3)
        return perRow >= 3;
    return false;
}

QString TitleOf(int column, int perRow)
{
    if (!ColumnShown(column, perRow))
        return {};
    if (column == kChannelColumn)
        return ViewText(view_strings::kReceiverChannelTitle);
    return ViewText(column % 2 == 1 ? view_strings::kReceiverTitle : view_strings::kReceiverStatusTitle);
}

int DefaultWidthOf(int column)
{
    if (column == kChannelColumn)
        return ReceiverListCustomListCtrl::kChannelWidth;
    return column % 2 == 1 ? ReceiverListCustomListCtrl::kReceiverWidth : ReceiverListCustomListCtrl::kStatusWidth;
}

std::vector<QString> Titles(int perRow)
{
    // Sized for all columns, but only the visible ones are filled, so the others keep an empty
    // title.
    std::vector<QString> titles(kColumnCount);
    for (int column = 0; column < kVisibleColumns; ++column)
        titles[static_cast<std::size_t>(column)] = TitleOf(column, perRow);
    return titles;
}

std::vector<int> DefaultWidths(int perRow)
{
    std::vector<int> widths(kVisibleColumns);
    for (int column = 0; column < kVisibleColumns; ++column)
        widths[static_cast<std::size_t>(column)] = ColumnShown(column, perRow) ? DefaultWidthOf(column) : 0;
    return widths;
}

}  // namespace

ReceiverListCustomListCtrl::ReceiverListCustomListCtrl(QWidget* view)
    : ListCustomListCtrl(view, Titles(ReceiversPerRow()), DefaultWidths(ReceiversPerRow()))
{
    // Deleting every row puts the selection back on the first receiver.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] {
        // The signal also comes when only some rows go, hence the count; the selection is reset
        // only once the list is empty.
        if (RowCount() == 0)
            OnAllRowsDeleted();
    });
}

int ReceiverListCustomListCtrl::ReceiversPerRow()
{
    return ReceiverColumnCount(CMiscVariables::m_iReceiverColumn);
}

void ReceiverListCustomListCtrl::ApplyReceiverColumnCount()
{
    const int perRow = ReceiversPerRow();
    std::vector<int> widths = GetColumnWidths();
    // Starts at the second receiver because the channel and the first receiver are shown at any
    // setting.
    for (int column = kReceiverColumn2; column < kVisibleColumns; ++column) {
        // A width already set is kept. Going from one receiver to two turns the second pair's
        // widths from 0 into 100 and 50, while the third pair stays at 0.
        int& width = widths[static_cast<std::size_t>(column)];
        if (!ColumnShown(column, perRow))
            width = 0;
        else if (width == 0)
            width = DefaultWidthOf(column);
        if (QTableWidgetItem* header = horizontalHeaderItem(column))
            header->setText(TitleOf(column, perRow));
    }
    // Applies the widths and lays the column rectangles out from them, storing nothing back.
    SetColumnWidths(widths);
}

int ReceiverListCustomListCtrl::MinimumWidthOf(int column) const
{
    // A minimum of 0 lets the columns not shown stay at width 0.
    if (column >= kVisibleColumns || !ColumnShown(column, ReceiversPerRow()))
        return 0;
    if (column == kChannelColumn || column % 2 == 1)
        return kNameMinimum;
    return kStatusMinimum;
}

bool ReceiverListCustomListCtrl::RecalcOnWidthChange(int column) const
{
    return column < kVisibleColumns && ColumnShown(column, ReceiversPerRow());
}

bool ReceiverListCustomListCtrl::TipOfColumn(int column, QString& tip) const
{
    if (column == kReceiverColumn1 || column == kReceiverColumn2 || column == kReceiverColumn3)
        tip = ViewText(view_strings::kSelectReceiverTip);
    else
        tip.clear();
    return true;
}

void ReceiverListCustomListCtrl::CustomizeCell(int row, int column, CellPaint& paint) const
{
    if (row != m_iSelectedRow || column != m_iSelectedColumn)
        return;
    // Read at each paint, so a palette change is followed, and from the Active group, so the
    // highlight keeps its colour while the window is inactive.
    const QPalette colors = QGuiApplication::palette();
    paint.text = ToColorRef(colors.color(QPalette::Active, QPalette::HighlightedText));
    paint.background = ToColorRef(colors.color(QPalette::Active, QPalette::Highlight));
}

std::optional<ReceiverListCustomListCtrl::StateImage> ReceiverListCustomListCtrl::StateImageOf(int row, int statusColumn,
                                                                                               const QRect& cell) const
{
    if (statusColumn != kStatusColumn1 && statusColumn != kStatusColumn2 && statusColumn != kStatusColumn3)
        return std::nullopt;
    // The receiver's place in the row, 0 to 2, as status columns lie two apart.
    const int k = (statusColumn - kStatusColumn1) / 2;
    if (!ColumnShown(statusColumn, ReceiversPerRow()) || !RowExists(row) || !cell.isValid())
        return std::nullopt;
    const QString text = Text(row, StateColumnOf(k));
    // The first receiver with an empty state text still gets a picture, the one for 255; for the
    // second and third, an empty text means no picture. Text that is not a number counts as state
    // 0.
    int state = kNoStateValue;
    if (!text.isEmpty())
        state = text.toInt();
    else if (k != 0)
        return std::nullopt;  // no receiver there
    QRect rect = cell.normalized();
    // The left edge stays and the width is fixed whatever the column's width. A cell starting at x
    // = 200 gives 200 to 229, or 195 to 224 for the call indication.
    rect.setWidth(kImageWidth);
    if (state == kCallIndicationState)
        rect.translate(-kCallIndicationShift, 0);
    return StateImage{StateImageSlot(state), rect};
}

void ReceiverListCustomListCtrl::DrawCellExtras(QPainter& painter, int row, int column, const QRect& cell) const
{
    const std::optional<StateImage> image = StateImageOf(row, column, cell);
    if (!image)
        return;
    if (const QPicture* picture = StoredPicture(image->slot))
        PlayPicture(painter, *picture, image->rect);
}

std::uint32_t ReceiverListCustomListCtrl::SelectionLParam() const
{
    // The fields can name a row that has been deleted, so the row is checked before its item data
    // is read.
    if (!RowExists(m_iSelectedRow))
        return kNoSelection;
    return SelectionOf(m_iSelectedColumn, ItemData(m_iSelectedRow));
}

void ReceiverListCustomListCtrl::NotifySelection()
{
    QWidget* view = parentWidget();
    if (!view)
        return;
    // The value is worked out now and travels in the message, so the view gets the selection as it
    // was when posted, even if it has moved since.
    QtMessageTarget::PostTo(view, WM_USER_RECEIVER_CELL_SELECTED, PageWindowIds::IdOf(this),
                            static_cast<platform::LPARAM>(SelectionLParam()));
}

void ReceiverListCustomListCtrl::MoveSelection(int row, int column)
{
    const int old = m_iSelectedRow;
    // The fields must change before the repaints, because CustomizeCell compares cells with them:
    // the old row then loses its highlight and the new one gains it.
    m_iSelectedRow = row;
    m_iSelectedColumn = column;
    RedrawRow(old);
    RedrawRow(row);
    SetFocusRow(row);
}

void ReceiverListCustomListCtrl::SelectCell(int row, int column)
{
    // Unlike OnClick, this accepts a cell that is empty or already selected, and posts again for
    // it.
    if (!RowExists(row) || column < kReceiverColumn1 || column > 2 * ReceiversPerRow() - 1)
        return;
    MoveSelection(row, column);
    NotifySelection();
}

void ReceiverListCustomListCtrl::OnAllRowsDeleted()
{
    // The fields already point at the first receiver for rows added later, but with no row present
    // the value posted is kNoSelection.
    m_iSelectedRow = 0;
    m_iSelectedColumn = kReceiverColumn1;
    NotifySelection();
}

void ReceiverListCustomListCtrl::OnClick(const QPoint& point)
{
    const int row = rowAt(point.y());
    const int column = columnAt(point.x());
    // A click below the last row gives row -1, which RowExists rejects.
    if (!RowExists(row) || !IsSelectableColumn(column, ReceiversPerRow()))
        return;
    // A click on the selected cell posts nothing, so the view is not told of a move that did not
    // happen.
    if (row == m_iSelectedRow && column == m_iSelectedColumn)
        return;
    // An empty name means that the row has no receiver in this place.
    if (Text(row, column).isEmpty())
        return;
    MoveSelection(row, column);
    NotifySelection();
}

bool ReceiverListCustomListCtrl::WantsKey(const QKeyEvent& key) const
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    // Tab and Backtab are claimed here, yet HandleKeyPress returns false for them and leaves them
    // to its caller.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

bool ReceiverListCustomListCtrl::HandleKeyPress(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // With one receiver a row there is nowhere to go sideways, but the key still counts as
        // handled.
        if (ReceiversPerRow() > 1)
            OnLeftRight(key.key() == Qt::Key_Right);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        OnUpDown(key.key() == Qt::Key_Down);
        return true;
    default:
        return false;
    }
}

void ReceiverListCustomListCtrl::OnLeftRight(bool right)
{
    const int last = 2 * ReceiversPerRow() - 1;
    // Steps of 2 pass over the status column. With three receivers a row the name columns are 1, 3
    // and 5, so right from 3 reaches 5, and right from 5 gives 7 and stays at 5.
    const int target = m_iSelectedColumn + (right ? 2 : -2);
    if (target < kReceiverColumn1 || target > last || !RowExists(m_iSelectedRow)) {
        m_iSelectedColumn = right ? last : kReceiverColumn1;
        return;
    }
    // No receiver there, so the selection stays where it is and nothing is posted.
    if (Text(m_iSelectedRow, target).isEmpty())
        return;
    MoveSelection(m_iSelectedRow, target);
    NotifySelection();
}

void ReceiverListCustomListCtrl::OnUpDown(bool down)
{
    const int lastRow = RowCount() - 1;
    const int target = m_iSelectedRow + (down ? 1 : -1);
    if (!down && (target < 0 || target >= lastRow)) {
        m_iSelectedRow = 0;
        return;
    }
    if (down && (target <= 0 || target > lastRow)) {
        m_iSelectedRow = lastRow;
        return;
    }
    // Keeps the receiver's place where the new row has one, else steps back to the nearest earlier
    // receiver: from column 5 to a row with a single receiver it goes 5, 3, 1.
    int column = m_iSelectedColumn;
    // The first receiver of a row is always there.
    while (column > kReceiverColumn1 && Text(target, column).isEmpty())
        column -= 2;
    MoveSelection(target, column);
    NotifySelection();
}
