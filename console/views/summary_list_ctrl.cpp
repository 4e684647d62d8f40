/*
 * Paints channel rows from numbers kept as text in hidden columns, and turns mouse and key input
 * into requests posted to the parent view. The control carries out no request itself: clicks, keys
 * and drags end in PostAction, which sends the action with the row's channel. CustomizeCell and
 * DrawCellExtras read the numbers back through Number, so a row looks right only once its hidden
 * cells are filled. WantsKey and HandleKeyPress cover the same keys and must be changed together.
 * Enter, Shift+F10 and the emergency jumps start from the focus mark.
 */
#include "console/views/summary_list_ctrl.h"

#include "console/channel/emf_image_store.h"
#include "console/shell/page_object.h"
#include "console/shell/picture_play.h"
#include "console/views/summary_list_rows.h"
#include "console/views/view_strings.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPicture>

namespace {

using namespace summary_list;

constexpr int kChannelMinimum = 25;
constexpr int kCallerIdMinimum = 25;
// The last picture ends 125 - 10 = 115 pixels from the column's left edge, so 120 keeps its right
// end inside the cell.
constexpr int kStatusMinimum = 120;

// The status pictures' spans from the Status column's left edge less 10 pixels.
struct Span {
    int from;
    int to;
};
// For a cell that begins at x = 200 the base is 190, and the four pictures cover 190 to 220, 225
// to 255, 260 to 280 and 285 to 315. The order must match that of StatusSlots, since both are read
// with the same index.
constexpr std::array<Span, 4> kPictureSpans{{{0, 30}, {35, 65}, {70, 90}, {95, 125}}};
constexpr int kPictureOffset = -10;

std::vector<QString> Titles()
{
    // The vector has an entry for every column, hidden ones too; columns given no title here keep
    // an empty string.
    std::vector<QString> titles(kColumnCount);
    titles[kChannelColumn] = ViewText(view_strings::kChannelTitle);
    titles[kCallerIdColumn] = ViewText(view_strings::kCallerIdTitle);
    titles[kStatusColumn] = ViewText(view_strings::kStatusTitle);
    return titles;
}

// The system's colour of disabled text.
COLORREF GrayText()
{
    return ToColorRef(QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
}

}  // namespace

SummaryListCustomListCtrl::SummaryListCustomListCtrl(QWidget* view)
    : ListCustomListCtrl(view, Titles(), {kChannelWidth, kCallerIdWidth, kStatusWidth})
{
}

void SummaryListCustomListCtrl::GetColumnWidths(int& channel, int& callerId, int& status) const
{
    const std::vector<int>& widths = ListCustomListCtrl::GetColumnWidths();
    channel = widths[kChannelColumn];
    callerId = widths[kCallerIdColumn];
    status = widths[kStatusColumn];
}

int SummaryListCustomListCtrl::MinimumWidthOf(int column) const
{
    switch (column) {
    case kChannelColumn: return kChannelMinimum;
    case kCallerIdColumn: return kCallerIdMinimum;
    case kStatusColumn: return kStatusMinimum;
    default: return 0;
    }
}

int SummaryListCustomListCtrl::Number(int row, int column) const
{
    // toInt gives 0 for an empty or non-numeric text, so a cell that is not filled yet reads as 0.
    return Text(row, column).toInt();
}

void SummaryListCustomListCtrl::CustomizeCell(int row, int column, CellPaint& paint) const
{
    const RowMarks marks{Number(row, kControlColumn), Number(row, kEmergencyColumn), Number(row, kSelectedColumn),
                         Text(row, kPopupColumn) == QLatin1String("1")};
    // The colours already in `paint` go in as the starting pair, and both are replaced by what
    // CellColors returns for the column and the row's marks.
    const Paint painted = CellColors(column, marks, {paint.text, paint.background}, GrayText());
    paint.text = painted.text;
    paint.background = painted.background;
}

std::array<int, 4> SummaryListCustomListCtrl::StatusSlots(int row) const
{
    return StatusImageSlots(Number(row, kReceiveColumn), Number(row, kTransmitColumn), Number(row, kPatchColumn),
                            Number(row, kControlColumn));
}

void SummaryListCustomListCtrl::DrawCellExtras(QPainter& painter, int row, int column, const QRect& cell) const
{
    if (column != kStatusColumn)
        return;
    const std::array<int, 4> pictures = StatusSlots(row);
    const int left = cell.left() + kPictureOffset;
    for (std::size_t which = 0; which < pictures.size(); ++which) {
        // A slot without a stored picture leaves its span empty. The others do not move up,
        // because each span belongs to a fixed position.
        const QPicture* picture = StoredPicture(pictures[which]);
        if (!picture)
            continue;
        const Span span = kPictureSpans[which];
        PlayPicture(painter, *picture, QRect(left + span.from, cell.top(), span.to - span.from, cell.height()));
    }
}

bool SummaryListCustomListCtrl::TipOfColumn(int column, QString& tip) const
{
    switch (column) {
    case kChannelColumn:
        tip = ViewText(view_strings::kSelectChannelTip);
        return true;
    case kCallerIdColumn:
        // The Caller ID column is answered with an empty tip and true, unlike an unknown column,
        // which gets false.
        tip.clear();
        return true;
    case kStatusColumn:
        tip = ViewText(view_strings::kOpenChannelViewTip);
        return true;
    default:
        return false;
    }
}

void SummaryListCustomListCtrl::PostAction(int action, int row)
{
    // Callers may pass -1 for "no row": the range test drops it here, so they need no test of
    // their own. A row with negative item data holds no channel and is dropped too.
    if (row < 0 || row >= RowCount() || ItemData(row) < 0 || !parentWidget())
        return;
    // The channel travels in the low 16 bits and the action above them: a popup request for
    // channel 37 gives (1 << 16) | 37 = 65573. Sending the channel and not the row keeps the
    // request valid if the rows have changed by the time the message is handled.
    const auto lparam = static_cast<platform::LPARAM>((action << 16) | (ItemData(row) & 0xFFFF));
    QtMessageTarget::PostTo(parentWidget(), WM_USER_SUMMARY_LIST_ACTION, PageWindowIds::IdOf(this), lparam);
}

void SummaryListCustomListCtrl::OnClick(const QPoint& point)
{
    int row = rowAt(point.y());
    // rowAt gives -1 when it finds no row at that height. The empty test must come first, because
    // the next operand indexes the rectangles.
    if (row < 0 && !ColumnRects().empty() && ColumnRects()[kChannelColumn].contains(point)) {
        // The row whose band in the Channel column holds the point.
        for (int candidate = 0; candidate < RowCount(); ++candidate) {
            const QRect callerId = visualRect(model()->index(candidate, kCallerIdColumn));
            // QRect::bottom is the last pixel inside the rectangle, hence `<=`, while the Caller
            // ID cell's left is already outside the Channel column, hence `<`.
            if (point.x() >= viewport()->rect().left() && point.x() < callerId.left() && point.y() >= callerId.top() &&
                point.y() <= callerId.bottom()) {
                row = candidate;
                break;
            }
        }
    }
    // A click in the Caller ID column or outside the columns posts nothing.
    switch (ColumnRectAt(point)) {
    case kChannelColumn:
        PostAction(kSelectAction, row);
        return;
    case kStatusColumn:
        PostAction(kPopupAction, row);
        return;
    default:
        return;
    }
}

void SummaryListCustomListCtrl::OnBeginDrag(int row)
{
    PostAction(kDragAction, row);
}

void SummaryListCustomListCtrl::OnContextMenu()
{
    PostAction(kPopupAction, FocusRow());
}

bool SummaryListCustomListCtrl::WantsKey(const QKeyEvent& key) const
{
    // Qt marks keys of the numeric pad with KeypadModifier. It is removed so that the exact
    // comparisons below see just Shift, Ctrl and the like; Ctrl+Shift+N, for example, still does
    // not match.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return FocusRow() >= 0;
    case Qt::Key_F10:
        return modifiers == Qt::ShiftModifier;
    case Qt::Key_N:
    case Qt::Key_P:
        if (modifiers != Qt::ControlModifier)
            return false;
        // Ctrl+N and Ctrl+P are claimed only while some row is in emergency.
        for (int row = 0; row < RowCount(); ++row) {
            if (IsEmergencyRow(row))
                return true;
        }
        return false;
    default:
        return false;
    }
}

bool SummaryListCustomListCtrl::HandleKeyPress(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const int row = FocusRow();
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row < 0)
            return false;
        PostAction(kSelectAction, row);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Left and Right are consumed without any effect.
        return true;
    case Qt::Key_Up:
        if (row > 0)
            SetFocusRow(row - 1);
        return true;
    case Qt::Key_Down:
        // With no mark yet, Down begins at row 0; on the last row it stays there and the key still
        // counts as handled.
        if (row < 0)
            SetFocusRow(0);
        else if (row + 1 < RowCount())
            SetFocusRow(row + 1);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab leaves the list for its view, and the view's event handler sends the next Tab back
        // to the list, so the focus alternates between the two.
        if (QWidget* view = parentWidget())
            view->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_F10:
        if (modifiers != Qt::ShiftModifier)
            return false;
        PostAction(kPopupAction, row);
        return true;
    case Qt::Key_N:
        return modifiers == Qt::ControlModifier && FocusNextEmergency();
    case Qt::Key_P:
        return modifiers == Qt::ControlModifier && FocusPreviousEmergency();
    default:
        return false;
    }
}

bool SummaryListCustomListCtrl::IsEmergencyRow(int row) const
{
    const int emergency = Number(row, kEmergencyColumn);
    return emergency == 1 || emergency == 2;
}

bool SummaryListCustomListCtrl::FocusEmergency(bool forward)
{
    const int count = RowCount();
    if (count == 0)
        return false;
    const int marked = FocusRow();
    // Every row once, beginning beside the marked one (row 1 forward, the last row backward when
    // none is marked), round the end of the list.
    int start = 0;
    if (forward)
        start = marked >= 0 ? marked + 1 : 1;
    else
        start = marked >= 0 ? marked - 1 : count - 1;
    for (int step = 0; step < count; ++step) {
        int row = forward ? start + step : start - step;
        // The remainder of a negative number is negative in C++, so the count is added before the
        // second remainder. Going backward from row 0 of five, start is -1, which becomes (-1 + 5)
        // % 5 = 4.
        row = ((row % count) + count) % count;
        // The marked row is passed over, so the result is false when it is the only one in
        // emergency.
        if (marked >= 0 && row == marked)
            continue;
        if (IsEmergencyRow(row)) {
            SetFocusRow(row);
            return true;
        }
    }
    return false;
}

bool SummaryListCustomListCtrl::FocusNextEmergency()
{
    return FocusEmergency(true);
}

bool SummaryListCustomListCtrl::FocusPreviousEmergency()
{
    return FocusEmergency(false);
}

void SummaryListCustomListCtrl::FocusFirstSelectedRow()
{
    int row = -1;
    // The `row < 0` test in the loop condition ends the scan at the first selected row.
    for (int candidate = 0; candidate < RowCount() && row < 0; ++candidate) {
        if (Number(candidate, kSelectedColumn) == 1)
            row = candidate;
    }
    if (row < 0)
        row = FocusRow() >= 0 ? FocusRow() : 0;
    SetFocusRow(row);
}

void SummaryListCustomListCtrl::MarkPopupRow(int channel, bool open)
{
    const int row = FindRowByData(channel);
    if (row < 0)
        return;
    // CustomizeCell compares this text with "1", so the exact string matters. The row is redrawn
    // afterwards because its colours depend on the cell.
    SetText(row, kPopupColumn, QString::asprintf("%d", open ? 1 : 0));
    RedrawRow(row);
}
