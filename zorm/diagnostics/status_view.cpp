/*
 * Gives the status views their common behaviour inside a child frame, and their grids row painting
 * and selection notices. Posted messages and directly sent notices both arrive in
 * StatusViewBase::event, which answers closing itself and offers the rest to OnMessage. Every way
 * of closing ends in CloseFrame, which posts to the frame instead of destroying the view.
 * SelectionGrid compares its row before and after input and calls onSelChange when it moved.
 */
#include "zorm/diagnostics/status_view.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/windowmessage.h"
#include "zorm/diagnostics/core/status_view_rules.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/window_messages.h"

#include <QColor>
#include <QKeyEvent>

StatusViewBase::StatusViewBase(std::string className) : m_className(std::move(className))
{
}

bool StatusViewBase::Post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam)
{
    return m_target.Post(message, wparam, lparam);
}

// Climbs the parent chain, since the frame need not be the direct parent; null while the view is
// not inside one.
CChildFrame* StatusViewBase::ParentFrame() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* frame = qobject_cast<CChildFrame*>(widget))
            return frame;
    return nullptr;
}

// Joins three table texts with " - ", so the strings must be loaded before they are fetched. The
// frame gets the same title if there is one by then.
void StatusViewBase::SetDiagnosticsTitle(unsigned nameId)
{
    LoadStatusViewStrings();
    const StringTable& table = StringTable::Program();
    const std::string title =
        table.Get(kToolsTextId) + " - " + table.Get(kDiagnosticsTextId) + " - " + table.Get(nameId);
    setWindowTitle(QString::fromStdString(title));
    if (CChildFrame* frame = ParentFrame())
        frame->setWindowTitle(windowTitle());
}

// The close is posted, so the handler that asked for it returns before the frame acts on it.
// Without a frame nothing happens.
void StatusViewBase::CloseFrame()
{
    if (CChildFrame* frame = ParentFrame())
        QtMessageTarget::PostTo(frame, WM_CLOSE, 0, 0);
}

bool StatusViewBase::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        // A close message sent to the view is turned into one for its frame, and OnMessage does
        // not see it.
        if (message->Id() == WM_CLOSE) {
            CloseFrame();
            return true;
        }
        if (OnMessage(message->Id(), message->WParam(), message->LParam()))
            return true;
    }
    // The notices of the view's shelves and grids, sent and answered at once. The shelf's
    // Escape asks for Cancel, which closes the view as its own Escape does.
    if (WindowMessageEvent* notice = WindowMessageEvent::From(event)) {
        // The whole WParam is compared, so a command with a notification code in its high word
        // does not match and goes to OnMessage.
        if (notice->Message() == WM_COMMAND && notice->WParam() == IDCANCEL) {
            notice->SetResult(1);
            CloseFrame();
            return true;
        }
        // The result 1 tells the sender that the notice was handled; one that OnMessage declines
        // goes on to QWidget.
        if (OnMessage(notice->Message(), notice->WParam(), notice->LParam())) {
            notice->SetResult(1);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            event->accept();
            CloseFrame();
            return true;
        }
    }
    return QWidget::event(event);
}

QColor CellColor(CellColour colour)
{
    switch (colour) {
    case CellColour::Red:
        return QColor(255, 0, 0);
    case CellColour::Blue:
        return QColor(0, 0, 255);
    case CellColour::Black:
        break;
    }
    return QColor(0, 0, 0);
}

// A row outside the grid is ignored. Row 0, the header, is within the range and would be painted
// too.
void PaintGridRow(ExCMSFlexGrid& grid, int row, CellColour colour)
{
    if (row < 0 || row >= grid.Rows())
        return;
    const QColor color = CellColor(colour);
    for (int column = 0; column < grid.Cols(); ++column) {
        // Writing the text makes the cell's item where it has none yet.
        if (!grid.item(row, column))
            grid.SetTextMatrix(row, column, QString());
        grid.item(row, column)->setForeground(color);
    }
}

// Leaves the grid with its titles alone: a single row, which is fixed, so UpdateHighlight turns
// the highlight off.
void SelectionGrid::SetupList(const std::vector<QString>& titles)
{
    SetCols(static_cast<int>(titles.size()));
    SetRows(1);
    SetFixedRows(1);
    SetFixedCols(0);
    SetSelectionMode(kSelectionByRow);
    for (std::size_t column = 0; column < titles.size(); ++column)
        SetTextMatrix(0, static_cast<int>(column), titles[column]);
    PreSubclassWindow();
    UpdateHighlight();
}

// With one fixed row, the highlight needs at least two rows. Call it again after adding or
// removing rows.
void SelectionGrid::UpdateHighlight()
{
    SetHighLight(Rows() > FixedRows() ? kHighLightAlways : kHighLightNever);
}

// The row is noted first because the base class moves the selection while it handles the press.
void SelectionGrid::mousePressEvent(QMouseEvent* event)
{
    const int before = Row();
    ExCMSFlexGrid::mousePressEvent(event);
    NotifyIfMoved(before);
}

void SelectionGrid::keyPressEvent(QKeyEvent* event)
{
    const int before = Row();
    ExCMSFlexGrid::keyPressEvent(event);
    NotifyIfMoved(before);
}

// Pressing on the row already selected gives no notice, and an unset onSelChange is skipped.
void SelectionGrid::NotifyIfMoved(int before)
{
    if (Row() != before && onSelChange)
        onSelChange();
}
