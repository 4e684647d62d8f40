/*
 * Shows an equipment shelf as grid rows and keeps each slot's state in the look of its cell:
 * italic means disabled, the highlight colour means selected, and text means used. The query
 * methods read that look back, so a change of font or colour is also a change of state. Moving the
 * mouse makes a row current, and a left click or Enter selects it and tells the owner. For a
 * tooltip the owner is asked at once, and a timer shows the answer later. PreSubclassWindow comes
 * first, because it makes the rows the slot methods write to.
 */
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"

#include "support/message_box_codes.h"
#include "support/widgets/windowmessage.h"
#include "zorm/shell/core/window_messages.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace {

constexpr int kRowHeightMinTwips = 325;
constexpr int kBorderWidth = 6;
constexpr int kTooltipDelayMs = 750;
constexpr int kTooltipShowMs = 8000;
constexpr int kCentralProcessorRow = 0;
constexpr std::int32_t kCentralProcessorData = 5;
constexpr std::int32_t kEmptySlotData = -1;

QColor GreyText()
{
    return QColor(0x80, 0x80, 0x80);
}

QString TooltipHtml(const QString& title, const QString& text)
{
    // Escaping comes before the breaks are put in, or the <br> tags would be escaped too. "\r\n"
    // is replaced first, so that "a\r\nb" becomes "a<br>b" with no stray "\r".
    QString body = text.toHtmlEscaped();
    body.replace("\r\n", "<br>").replace("\n", "<br>");
    return title.isEmpty() ? body : "<b>" + title.toHtmlEscaped() + "</b><br>" + body;
}

}  // namespace

ExCMSFlexGridShelf::ExCMSFlexGridShelf(QWidget* parent) : CMSFlexGrid(parent)
{
    m_tooltipDelay.setSingleShot(true);
    m_tooltipDelay.setInterval(kTooltipDelayMs);
    // Title, text and cursor position are read when the timer fires, not when it is started.
    connect(&m_tooltipDelay, &QTimer::timeout, this, [this] {
        QToolTip::showText(QCursor::pos(), TooltipHtml(m_strTitle, m_strText), this, QRect(), kTooltipShowMs);
    });
}

void ExCMSFlexGridShelf::PreSubclassWindow()
{
    // Drawing stays off until the last step, so the grid appears once with all its settings.
    SetRedraw(false);
    SetRows(4);
    SetCols(1);
    SetFixedRows(0);
    SetFixedCols(0);
    SetRow(0);
    SetCol(0);
    SetColWidth(0, CellWidth());
    SetColAlignment(0, kAlignCenterCenter);
    SetRowHeightMin(kRowHeightMinTwips);
    SetScrollBars(kScrollBarNone);
    SetAllowBigSelection(false);
    SetAllowUserResizing(0);
    SetWordWrap(false);
    SetHighLight(kHighLightWithFocus);
    SetFocusRect(kFocusRectHeavy);
    SetTextStyle(kTextRaised);
    const int available = PixelsToTwips(width() - kBorderWidth, DpiX());
    SetColWidth(0, FitWidths({ColWidth(0)}, available).front());
    show();
    SetRedraw(true);
}

void ExCMSFlexGridShelf::ChangeRowCell(int row, const std::function<void()>& change)
{
    const int current = Row(), col = Col(), rowSel = RowSel(), colSel = ColSel(), fill = FillStyle();
    // Cell formats go to the current cell; the single fill keeps them from spreading over the
    // whole selection.
    SetFillStyle(kFillSingle);
    SetRow(row);
    SetCol(0);
    change();
    // Row and Col go back before RowSel and ColSel, because setting the current cell of a FlexGrid
    // collapses the selection to it.
    SetRow(current);
    SetCol(col);
    SetRowSel(rowSel);
    SetColSel(colSel);
    SetFillStyle(fill);
}

void ExCMSFlexGridShelf::StyleRow(int row, const QColor& back, const QColor& fore)
{
    ChangeRowCell(row, [&] {
        SetCellBackColor(back);
        SetCellForeColor(fore);
    });
}

void ExCMSFlexGridShelf::SetSlot(int row, const QString& text, std::int32_t data, bool enabled)
{
    if (row < 0 || row >= Rows())
        return;
    SetTextMatrix(row, 0, text);
    SetRowData(row, data);
    SetSlotEnabled(row, enabled);
}

void ExCMSFlexGridShelf::SetSlotEnabled(int row, bool enabled)
{
    if (row < 0 || row >= Rows())
        return;
    ChangeRowCell(row, [&] {
        SetCellFontBold(enabled);
        // Italic is the mark that IsSlotEnabled reads, so no other code may set it for looks
        // alone.
        SetCellFontItalic(!enabled);
        // This also takes away a highlight: a selected slot that is set, enabled or disabled again
        // is no longer selected, and the owner is not told.
        SetCellBackColor(palette().color(QPalette::Button));
        SetCellForeColor(enabled ? palette().color(QPalette::ButtonText) : GreyText());
    });
}

bool ExCMSFlexGridShelf::IsSlotEnabled(int row) const
{
    return row >= 0 && row < Rows() && !CellFontItalicAt(row, 0);
}

bool ExCMSFlexGridShelf::IsSlotUsed(int row) const
{
    return row >= 0 && row < Rows() && !TextMatrix(row, 0).isEmpty();
}

void ExCMSFlexGridShelf::SelectSlot(int row, bool select)
{
    // A disabled row can be neither selected nor deselected.
    if (row < 0 || row >= Rows() || !IsSlotEnabled(row))
        return;
    const QColor face = palette().color(QPalette::Button);
    const QColor text = palette().color(QPalette::ButtonText);
    if (!select) {
        StyleRow(row, face, text);
        return;
    }
    // Every row is set back first, so at most one row carries the highlight that GetSelectedSlot
    // looks for.
    for (int each = 0; each < Rows(); ++each)
        StyleRow(each, face, text);
    StyleRow(row, palette().color(QPalette::Highlight), GreyText());
    // The message goes out after the colours are set, so an owner that calls GetSelectedSlot while
    // handling it gets the new row. Selecting the same row again sends it again; deselecting sends
    // nothing.
    SendWindowMessage(parentWidget(), m_nShelfKind == kOperatorBoxShelf ? WM_USER_YEM_SLOT_SELECTED : WM_USER_SLOT_SELECTED,
                      0, 0);
}

int ExCMSFlexGridShelf::GetSelectedSlot(bool asData) const
{
    const QColor highlight = palette().color(QPalette::Highlight);
    for (int row = Rows() - 1; row >= 0; --row)
        if (CellBackColorAt(row, 0) == highlight)
            return asData ? RowData(row) : row;
    return -1;
}

void ExCMSFlexGridShelf::ShowZurShelf(bool enabled)
{
    SetSlot(kCentralProcessorRow, "Z  U  R", kCentralProcessorData, enabled);
    // Empty slots are enabled, so they can be selected although IsSlotUsed is false for them.
    for (int row = 1; row <= 3; ++row)
        SetSlot(row, QString(), kEmptySlotData, true);
}

void ExCMSFlexGridShelf::ShowYemShelf()
{
    // The kind decides which message a selection sends, and makes SetVikSlot and ClearVikSlot do
    // nothing.
    m_nShelfKind = kOperatorBoxShelf;
    SetRows(1);
    SetSlot(0, "Y  E  M", 0, true);
}

void ExCMSFlexGridShelf::SetVikSlot(int slot, bool dual)
{
    if (m_nShelfKind != kProcessorShelf || slot < 1 || slot > 3)
        return;
    SetTextMatrix(4 - slot, 0, dual ? "D  U  A  L   V  I  K" : "V  I  K");
    // Row 0 belongs to the central processor, so slot 1 lands in row 3 and slot 3 in row 1. The
    // data holds the slot number, which GetSelectedSlot(true) then returns directly.
    SetRowData(4 - slot, slot);
}

void ExCMSFlexGridShelf::ClearVikSlot(int slot)
{
    if (m_nShelfKind != kProcessorShelf || slot < 1 || slot > 3)
        return;
    // Without text the slot counts as unused and gets no tooltip.
    SetTextMatrix(4 - slot, 0, QString());
    SetRowData(4 - slot, kEmptySlotData);
}

void ExCMSFlexGridShelf::EnableTooltips()
{
    m_strTitle.clear();
    m_strText = kShelfTooltipUnset;
    m_bTooltips = true;
}

void ExCMSFlexGridShelf::BuildTooltip(int row)
{
    // The owner calls SetSlotInfo while the message is being handled. Clearing the pointer first
    // keeps the answer for an earlier slot from being used. The texts are copied below, so the
    // owner's data need not outlive this call.
    m_pSlotInfo = nullptr;
    const LRESULT answer = SendWindowMessage(parentWidget(), WM_USER_GET_SLOT_INFO,
                                             static_cast<platform::WPARAM>(ShelfSlotOfRow(row)), 0);
    const ShelfTooltip tooltip = BuildShelfTooltip(answer != 0 ? m_pSlotInfo : nullptr);
    m_strTitle = QString::fromStdString(tooltip.title);
    m_strText = QString::fromStdString(tooltip.text);
}

void ExCMSFlexGridShelf::ShowTooltip()
{
    // The flag is set before anything is visible. Starting a running timer begins the delay anew,
    // so crossing several slots quickly shows only the last one.
    m_bTooltipShown = true;
    m_tooltipDelay.start();
}

void ExCMSFlexGridShelf::HideTooltip()
{
    m_tooltipDelay.stop();
    // QToolTip is shared by the whole application, so the tip is hidden only if this shelf asked
    // for one.
    if (m_bTooltipShown)
        QToolTip::hideText();
    m_bTooltipShown = false;
}

void ExCMSFlexGridShelf::FocusSibling(bool next)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    QList<QWidget*> siblings;
    for (QObject* child : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow())
            siblings.append(widget);
    const qsizetype count = siblings.size();
    const qsizetype self = siblings.indexOf(this);
    for (qsizetype step = 1; step < count; ++step) {
        // Going back adds count - step instead of subtracting, which keeps the index from going
        // negative. With five siblings and this one at 1, the steps back give 0, 4, 3 and 2.
        QWidget* sibling = siblings[(self + (next ? step : count - step)) % count];
        if (sibling->isEnabled() && !sibling->isHidden() && (sibling->focusPolicy() & Qt::TabFocus)) {
            sibling->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool ExCMSFlexGridShelf::event(QEvent* event)
{
    // Tab moves among the owner's controls here, not through the window's focus chain.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // QWidget::event uses Tab for the focus chain before keyPressEvent could see it, so the
        // key is taken here. It counts as handled even when no sibling takes the focus.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            FocusSibling(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return CMSFlexGrid::event(event);
}

void ExCMSFlexGridShelf::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        SelectSlot(Row(), true);
        return;
    case Qt::Key_Escape:
        SendWindowMessage(parentWidget(), WM_COMMAND, IDCANCEL, 0);
        return;
    case Qt::Key_F1:
        PostGridHelp(ContextHelpId());
        return;
    default:
        CMSFlexGrid::keyPressEvent(event);
    }
}

void ExCMSFlexGridShelf::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first, so that Row() is the row as the click leaves it.
    CMSFlexGrid::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        SelectSlot(Row(), true);
}

void ExCMSFlexGridShelf::mouseMoveEvent(QMouseEvent* event)
{
    CMSFlexGrid::mouseMoveEvent(event);
    const int row = MouseRow();
    if (row == m_nLastRow)
        return;
    m_nLastRow = row;
    SetRow(row);
    // Taking the focus can run focusInEvent at once. That clears m_nTooltipRow, so the test below
    // treats the row as new and its tooltip is built again.
    setFocus(Qt::MouseFocusReason);
    if (!m_bTooltips || row == m_nTooltipRow)
        return;
    m_nTooltipRow = row;
    // Row 0 has no tooltip, which also leaves out the single row of an operator box.
    if (row >= 1 && row <= 3 && IsSlotUsed(row)) {
        BuildTooltip(row);
        ShowTooltip();
    } else {
        HideTooltip();
    }
}

void ExCMSFlexGridShelf::focusInEvent(QFocusEvent* event)
{
    CMSFlexGrid::focusInEvent(event);
    if (m_bTooltips) {
        HideTooltip();
        m_nTooltipRow = -1;
    }
}
