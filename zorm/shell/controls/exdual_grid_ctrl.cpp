/*
 * Draws a scrollable grid with row labels and slanted column headers, and reports clicks on its
 * cells. Cells live in m_matrix, the measured sizes in m_layout and the scroll position in m_view;
 * painting and hit testing both read these three. A label change runs through LabelsChanged, which
 * picks the focus cell, measures the labels again and then sets the scroll bars. The control does
 * not edit by itself: a click or Space emits CellClick, and the owner writes with SetCell. Mind
 * the argument order: SetCell and SetFocusCell take the row first, the other cell methods the
 * column.
 */
#include "zorm/shell/controls/exdual_grid_ctrl.h"

#include "support/codepage.h"
#include "support/syserrx.h"
#include "support/widgets/drawhelpers.h"
#include "support/widgets/controlid.h"
#include "support/widgets/widgetcolors.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kLabelFontSize = 90;     // tenths of a point
constexpr int kCellTextFontSize = 60;  // tenths of a point
const char* const kLabelFace = "Arial";
const char* const kCellTextFace = "Small Fonts";
// The multi-select view, which keeps the grid's first column in place while the others scroll,
// by the class name it carries.
const char* const kMultiSelectViewName = "FViewRChanMSel";
// Scroll bar arrows move by this many pixels.
constexpr int kScrollLine = 10;
// Row labels start this far from the left of their header, column labels this far along theirs.
constexpr int kLabelIndent = 5;
constexpr int kColumnLabelIndent = 3;

const QColor kHeaderColor(192, 192, 192);
// There is no symbol font here: the check mark is the Unicode heavy check mark.
const QChar kCheckMarkGlyph(0x2714);

// Dividing by 10.0 keeps fractions of a point: 60 gives 6 points, and 85 would give 8.5.
QFont MakeFont(const char* face, int tenthsOfPoint, bool bold)
{
    QFont font(QString::fromLatin1(face));
    font.setPointSizeF(tenthsOfPoint / 10.0);
    font.setBold(bold);
    return font;
}

QRect ToQRect(const DualGridRect& rect)
{
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

}  // namespace

CFromStatic::CFromStatic(QWidget* parent)
    : QAbstractScrollArea(parent)
{
}

// Puts the control in the place of a placeholder widget: same parent, geometry, id, layout slot,
// stacking and tab position. Without a placeholder of that id it answers false and changes
// nothing.
bool CFromStatic::CreateFromStatic(QWidget& parent, int placeholderId)
{
    QWidget* placeholder = FindControl(parent, placeholderId);
    if (placeholder == nullptr)
        return false;
    // The placeholder may sit deeper than the given parent, and its geometry counts from its
    // direct parent, so the control must go there.
    QWidget& holder = *placeholder->parentWidget();
    const QRect rect = placeholder->geometry();
    if (!CreateControl(rect, holder, placeholderId))
        return false;
    // replaceWidget hands back the layout item that held the placeholder, and the caller owns it.
    // It is null when the layout does not hold the placeholder, which delete accepts.
    if (QLayout* layout = holder.layout())
        delete layout->replaceWidget(placeholder, this);
    // Stacking and tab order are both set relative to the placeholder, so they come before its
    // deletion; once it is gone the control is left exactly in its position.
    stackUnder(placeholder);
    QWidget::setTabOrder(placeholder, this);
    delete placeholder;
    return true;
}

bool CFromStatic::CreateControl(const QRect& rect, QWidget& parent, int id)
{
    // setParent comes first because it hides the widget and moves it to (0, 0); the geometry and
    // show() then take effect in the new parent.
    setParent(&parent);
    SetControlId(*this, id);
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(rect);
    show();
    return true;
}

ExDualGridCtrl::ExDualGridCtrl(QWidget* parent)
    : CFromStatic(parent),
      m_crBack(SystemColor(QPalette::Base))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Both bars stay hidden until UpdateScrollBars finds that the content needs them; they are
    // never left to Qt's own choice.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    horizontalScrollBar()->setSingleStep(kScrollLine);
    verticalScrollBar()->setSingleStep(kScrollLine);
    // The fonts must exist before RecalcLayout, which measures the labels with them.
    CreateFonts();
    RecalcLayout();
}

void ExDualGridCtrl::CreateFonts()
{
    m_fonts[ColumnLabelFont] = MakeFont(kLabelFace, kLabelFontSize, true);
    m_fonts[RowLabelFont] = MakeFont(kLabelFace, kLabelFontSize, true);
    // The check mark is two points larger than the labels: 90 + 20 tenths, or 11 points, and not
    // bold.
    m_fonts[MarkFont] = MakeFont(kLabelFace, kLabelFontSize + 20, false);
    m_fonts[CellTextFont] = MakeFont(kCellTextFace, kCellTextFontSize, false);
}

bool ExDualGridCtrl::InsertRowLabel(int index, const QString& label, bool redraw)
{
    // InsertRow answers the position it used, and the label goes to that same position, so labels
    // and matrix rows stay in step. InsertColumnLabel does the same for columns.
    m_rowLabels.insert(m_matrix.InsertRow(index), label);
    LabelsChanged(redraw);
    return true;
}

bool ExDualGridCtrl::InsertColumnLabel(int index, const QString& label, bool redraw)
{
    m_columnLabels.insert(m_matrix.InsertColumn(index), label);
    LabelsChanged(redraw);
    return true;
}

// With `redraw` false the focus, the layout and the scroll bars all stay as they were. Several
// labels can go in that way, as long as the last one passes true.
void ExDualGridCtrl::LabelsChanged(bool redraw)
{
    if (!redraw)
        return;
    FindFirstSelectableCell();
    RecalcLayout();
    Redraw();
}

// Adds the same label to both axes and makes the matrix a triangle, in which PaintCell draws just
// the cells below the diagonal as white.
bool ExDualGridCtrl::AddLabel(const QString& label, int index, bool redraw)
{
    m_matrix.SetTriangle();
    return InsertColumnLabel(index, label, redraw) && InsertRowLabel(index, label, redraw);
}

bool ExDualGridCtrl::SetCell(int row, int column, std::uint8_t character, bool redraw)
{
    if (!m_matrix.IsUsable(column, row))
        return false;
    DualGridCell& cell = *m_matrix.Cell(column, row);
    // Kind 0 marks a cell that holds one character; GetCell answers for no other kind.
    cell.kind = 0;
    // Character 0 is stored as an empty text, not as a string with a zero byte, so PaintCell skips
    // it and GetCell gives 0 back.
    cell.text = character == 0 ? std::string() : std::string(1, static_cast<char>(character));
    if (redraw)
        Redraw();
    return true;
}

bool ExDualGridCtrl::GetCell(int column, int row, std::uint8_t& character) const
{
    const DualGridCell* cell = m_matrix.Cell(column, row);
    // On a false answer `character` is left untouched, so the caller must test the result first.
    if (cell == nullptr || cell->kind != 0)
        return false;
    character = cell->text.empty() ? 0 : static_cast<std::uint8_t>(cell->text.front());
    return true;
}

bool ExDualGridCtrl::DisableCell(int column, int row)
{
    if (!m_matrix.IsUsable(column, row))
        return false;
    m_matrix.Cell(column, row)->disabled = true;
    Redraw();
    return true;
}

bool ExDualGridCtrl::IsCellDisabled(int column, int row) const
{
    const DualGridCell* cell = m_matrix.Cell(column, row);
    // A cell outside the matrix counts as not disabled.
    return cell != nullptr && cell->disabled;
}

void ExDualGridCtrl::EnableGrid(bool enable)
{
    // m_bDisabled greys the cells at paint time and leaves their own disabled flags alone, so
    // those show again once the grid is enabled.
    m_bDisabled = !enable;
    setEnabled(enable);
    Redraw();
}

void ExDualGridCtrl::SetBackColor(COLORREF color)
{
    m_crBack = color;
    Redraw();
}

void ExDualGridCtrl::Redraw()
{
    // A scroll area paints its content in the viewport, so that widget has to be updated and not
    // the control itself.
    viewport()->update();
}

void ExDualGridCtrl::RecalcLayout()
{
    DualGridLabelSizes sizes;
    const QFontMetrics rowMetrics(m_fonts[RowLabelFont]);
    for (const QString& label : std::as_const(m_rowLabels)) {
        sizes.widestRowLabel = std::max(sizes.widestRowLabel, rowMetrics.horizontalAdvance(label));
        sizes.tallestRowLabel = std::max(sizes.tallestRowLabel, rowMetrics.height());
    }
    // With the first column fixed, the row labels are drawn to the right of that column.
    if (ParentIsMultiSelectView())
        sizes.widestRowLabel += kDualGridFixedColumnWidth;
    // Measured as if unrotated, with room for two more letters at the slanted end.
    const QFontMetrics columnMetrics(m_fonts[ColumnLabelFont]);
    for (const QString& label : std::as_const(m_columnLabels))
        sizes.widestColumnLabel =
            std::max(sizes.widestColumnLabel, columnMetrics.horizontalAdvance(label + QStringLiteral("WI")));
    // The client size plays no part in the layout, which is why a resize needs new scroll bars but
    // no new measuring.
    m_layout = RecalcDualGridLayout(sizes, m_matrix.Columns(), m_matrix.Rows());
    UpdateScrollBars();
}

void ExDualGridCtrl::UpdateScrollBars()
{
    // Showing a bar narrows the client area, which may call for the other bar: two passes settle
    // it (a resize met on the way finds the guard and leaves the work to this call).
    if (m_bUpdatingBars)
        return;
    // Changing a bar policy resizes the viewport and so calls resizeEvent, which would enter this
    // method again.
    m_bUpdatingBars = true;
    for (int pass = 0; pass < 2; ++pass) {
        const QSize client = viewport()->size();
        // If content of 295 by 250 meets a client of 300 by 200, the first pass finds just the
        // height too large. A vertical bar 17 pixels wide then leaves 283, and the second pass
        // turns the horizontal bar on too.
        const bool h = ScrollBarFor(m_layout.totalWidth, client.width()).shown;
        const bool v = ScrollBarFor(m_layout.totalHeight, client.height()).shown;
        setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
    // The client size is read again because the passes may have changed it; ranges and pages must
    // fit the final size.
    const QSize client = viewport()->size();
    const DualGridScrollBar h = ScrollBarFor(m_layout.totalWidth, client.width());
    const DualGridScrollBar v = ScrollBarFor(m_layout.totalHeight, client.height());
    horizontalScrollBar()->setRange(0, h.maximum);
    horizontalScrollBar()->setPageStep(h.page);
    verticalScrollBar()->setRange(0, v.maximum);
    verticalScrollBar()->setPageStep(v.page);
    // setRange has already pulled the bar's value into the new range, so taking the offset from
    // the bar keeps view and bar in agreement when the content shrinks.
    m_view.scrollX = ClampScrollOffset(horizontalScrollBar()->value(), h);
    m_view.scrollY = ClampScrollOffset(verticalScrollBar()->value(), v);
    m_bUpdatingBars = false;
}

QRect ExDualGridCtrl::CellRect(int column, int row) const
{
    // The leading :: picks the free function; a plain CellRect would name this member.
    // FindFirstSelectableCell needs it for the same reason.
    return ToQRect(::CellRect(m_layout, m_view, column, row));
}

// A cell that cannot be selected leaves the focus where it was, so callers may pass a position
// without testing it.
void ExDualGridCtrl::SetFocusCell(int row, int column)
{
    if (!m_matrix.IsSelectable(column, row))
        return;
    m_focus = {column, row};
    viewport()->update();
}

void ExDualGridCtrl::FindFirstSelectableCell()
{
    m_focus = ::FindFirstSelectableCell(m_matrix, m_focus);
}

bool ExDualGridCtrl::ParentIsMultiSelectView() const
{
    // The view lays its controls out in a content area of its own, so the view may be further up.
    for (const QWidget* ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (ancestor->property(kViewClassProperty).toString() == QLatin1String(kMultiSelectViewName))
            return true;
        // The window itself is still tested, but the walk must not go on to the owner of a dialog,
        // which is also its parentWidget().
        if (ancestor->isWindow())
            break;
    }
    return false;
}

void ExDualGridCtrl::resizeEvent(QResizeEvent* event)
{
    CFromStatic::resizeEvent(event);
    // Without labels there is nothing to scroll yet; LabelsChanged sets the bars when labels
    // arrive.
    if (m_rowLabels.isEmpty() && m_columnLabels.isEmpty())
        return;
    UpdateScrollBars();
    Redraw();
}

void ExDualGridCtrl::showEvent(QShowEvent* event)
{
    // Asked at show time, when the control has its parents. RecalcLayout asks on its own when it
    // widens the row labels, so labels should go in once the control is under its view.
    m_view.firstColumnFixed = ParentIsMultiSelectView();
    CFromStatic::showEvent(event);
}

// The whole viewport is painted again instead of shifting its pixels, because the row labels, the
// headers and the corner do not move along with the cells.
void ExDualGridCtrl::scrollContentsBy(int, int)
{
    m_view.scrollX = horizontalScrollBar()->value();
    m_view.scrollY = verticalScrollBar()->value();
    viewport()->update();
}

bool ExDualGridCtrl::ClickCell(const QPoint& point)
{
    const std::optional<DualGridPos> hit =
        HitTest(m_layout, m_view, m_matrix.Columns(), m_matrix.Rows(), point.x(), point.y());
    if (!hit)
        return false;
    // The focus moves before the signal, so a receiver finds it on the new cell. CellClick is also
    // sent for a cell that cannot take the focus, so the receiver must judge the cell itself.
    SetFocusCell(hit->row, hit->column);
    setFocus(Qt::MouseFocusReason);
    emit CellClick(hit->column, hit->row);
    return true;
}

void ExDualGridCtrl::mousePressEvent(QMouseEvent* event)
{
    // The second press of a double click comes as a press too, so each click counts.
    const bool hit = event->button() == Qt::LeftButton && ClickCell(event->position().toPoint());
    // Runs after CellClick, so a slot must not delete the control directly. The base class ignores
    // the press, and the event has to be accepted after this call to keep it from the parent.
    CFromStatic::mousePressEvent(event);
    if (hit)
        event->accept();
}

void ExDualGridCtrl::keyPressEvent(QKeyEvent* event)
{
    syserr_detail::check(hasFocus(), __FILE__, __LINE__, "Assertion failure: %s", "GetFocus() == this");
    switch (event->key()) {
    case Qt::Key_Space:
        // On an empty grid the focus names no cell: Space is then swallowed without a signal.
        if (m_matrix.Exists(m_focus.column, m_focus.row))
            emit CellClick(m_focus.column, m_focus.row);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const DualGridMove move = event->key() == Qt::Key_Left    ? DualGridMove::Left
                                  : event->key() == Qt::Key_Right ? DualGridMove::Right
                                  : event->key() == Qt::Key_Up    ? DualGridMove::Up
                                                                  : DualGridMove::Down;
        // SetFocusCell tests the target again, so a move to a cell that cannot be selected changes
        // nothing.
        const DualGridPos next = MoveFocus(m_matrix, m_focus, move);
        SetFocusCell(next.row, next.column);
        return;
    }
    // Calls QWidget directly, since the scroll area's own handler would take Page Up and Page Down
    // for scrolling.
    default:
        // Tab, Enter and Escape belong to the dialog.
        QWidget::keyPressEvent(event);
    }
}

void ExDualGridCtrl::focusInEvent(QFocusEvent* event)
{
    CFromStatic::focusInEvent(event);
    // The dotted frame is drawn just while the control has the focus, so gaining or losing it
    // needs a repaint.
    viewport()->update();
}

void ExDualGridCtrl::focusOutEvent(QFocusEvent* event)
{
    CFromStatic::focusOutEvent(event);
    viewport()->update();
}

QRect ExDualGridCtrl::CornerRect() const
{
    // With row labels 80 wide and a header 60 high this is (2, 2) with size 74 by 56. Row labels
    // of 6 pixels or less leave it empty, and paintEvent then sends no CornerPaint.
    return QRect(0, 0, m_layout.rowLabelWidth - 2, m_layout.headerHeight).adjusted(2, 2, -2, -2);
}

void ExDualGridCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), ToQColor(m_crBack));
    if (m_matrix.Columns() > 0) {
        const DualGridSpan columns = VisibleColumns(m_layout, m_view, m_matrix.Columns(), viewport()->width());
        const DualGridSpan rows = VisibleRows(m_layout, m_view, m_matrix.Rows(), viewport()->height());
        PaintColumnHeaders(painter, columns);
        PaintRowHeaders(painter, rows);
        PaintCells(painter, columns, rows);
        PaintCorner(painter);
        // The fixed column's header leans across the corner and the scrolling headers, so it comes
        // after both and without a clip.
        if (m_view.firstColumnFixed)
            PaintColumnHeader(painter, 0, 0);
        if (hasFocus())
            PaintFocus(painter);
    }
    const QRect corner = CornerRect();
    if (!corner.isEmpty()) {
        // The receiver may change pen, font or clip freely, as restore() undoes it. It must paint
        // during the call, because the painter ends with this method.
        painter.save();
        emit CornerPaint(painter, corner);
        painter.restore();
    }
}

void ExDualGridCtrl::PaintColumnHeader(QPainter& painter, int column, int left) const
{
    const int size = m_layout.cellSize;
    const int height = m_layout.headerHeight;
    // Headers lean to the right, along the column labels.
    const QPolygon band({QPoint(left, height), QPoint(left + size - 1, height), QPoint(left + size - 1 + height, 0),
                         QPoint(left + height, 0)});
    painter.setPen(Qt::black);
    painter.setBrush(kHeaderColor);
    painter.drawPolygon(band);
    painter.setPen(Qt::white);
    painter.drawLine(left + 1, height - 1, left + height, 0);

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The origin moves to the middle of the band's lower edge; after the turn by -45 degrees the x
    // axis runs up along the band, so the label is drawn as plain horizontal text.
    painter.translate(left + size / 2.0, height);
    painter.rotate(-45);
    // A 45 degree band is narrower across than along its base by the square root of 2: a base of
    // 17 is about 12 across, so half is about 6.
    const qreal halfBand = (size - 1) / (2 * std::numbers::sqrt2);
    painter.setFont(m_fonts[ColumnLabelFont]);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(kColumnLabelIndent, -halfBand, m_layout.widestColumnLabel, 2 * halfBand),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine,
                     m_columnLabels.value(column));
    painter.restore();
}

void ExDualGridCtrl::PaintColumnHeaders(QPainter& painter, const DualGridSpan& columns) const
{
    painter.save();
    // The clip keeps headers that are partly scrolled out from running over the corner.
    painter.setClipRect(QRect(m_layout.rowLabelWidth - 1, 0, viewport()->width(), m_layout.headerHeight + 1));
    // Headers of columns scrolled away on the left still reach into the view.
    const int first = std::max(columns.first - 3, m_view.firstColumnFixed ? 1 : 0);
    // With columns.first 5 painting starts at column 2; with 1 it starts at 0, or at 1 when the
    // first column is fixed, as paintEvent draws that header separately.
    for (int column = first; column <= columns.last; ++column)
        PaintColumnHeader(painter, column, CellRect(column, 0).left());
    painter.restore();
}

void ExDualGridCtrl::PaintRowHeaders(QPainter& painter, const DualGridSpan& rows) const
{
    painter.save();
    painter.setClipRect(QRect(0, m_layout.headerHeight, m_layout.rowLabelWidth, viewport()->height()));
    painter.setFont(m_fonts[RowLabelFont]);
    // A fixed first column is painted over the left end of the row headers, so the label starts to
    // the right of it.
    const int indent = kLabelIndent + (m_view.firstColumnFixed ? kDualGridFixedColumnWidth : 0);
    for (int row = rows.first; row <= rows.last; ++row) {
        const QRect header(0, CellRect(0, row).top(), m_layout.rowLabelWidth, m_layout.cellSize);
        painter.fillRect(header, kHeaderColor);
        Draw3dRect(painter, header, Qt::white, Qt::black);
        painter.setPen(Qt::black);
        painter.drawText(header.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         m_rowLabels.value(row));
    }
    painter.restore();
}

void ExDualGridCtrl::PaintCells(QPainter& painter, const DualGridSpan& columns, const DualGridSpan& rows) const
{
    // At least as large as the viewport both ways, so the clip cuts at the left and the top alone.
    const int big = std::max(viewport()->width(), viewport()->height());
    painter.save();
    painter.setClipRect(QRect(m_layout.rowLabelWidth - 1, m_layout.headerHeight, big, big));
    for (int row = rows.first; row <= rows.last; ++row)
        for (int column = std::max(columns.first, m_view.firstColumnFixed ? 1 : 0); column <= columns.last; ++column)
            PaintCell(painter, column, row);
    // The fixed column lies over the row headers, outside the first clip, so it is painted last
    // with a clip that starts at 0.
    if (m_view.firstColumnFixed) {
        painter.setClipRect(QRect(0, m_layout.headerHeight, big, big));
        for (int row = rows.first; row <= rows.last; ++row)
            PaintCell(painter, 0, row);
    }
    painter.restore();
}

void ExDualGridCtrl::PaintCell(QPainter& painter, int column, int row) const
{
    const DualGridCell& cell = *m_matrix.Cell(column, row);
    const QRect rect = CellRect(column, row);
    // In a triangle the row must exceed the column: column 1, row 2 is white, while column 2, row
    // 1 and the diagonal are grey.
    const bool white = !m_bDisabled && !cell.disabled && (!m_matrix.Triangle() || row > column);
    painter.setPen(Qt::black);
    painter.setBrush(white ? QColor(Qt::white) : SysColor(QPalette::Button));
    // A one pixel pen draws one pixel past the rectangle at the right and the bottom; the
    // adjustment keeps the border inside the cell.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (cell.text.empty())
        return;
    // The cast matters where char is signed: a byte above 127 would compare as a negative number.
    // A cell of another kind is drawn as text even if it starts with the same byte.
    const bool checkMark = cell.kind == 0 && static_cast<std::uint8_t>(cell.text.front()) == kDualGridCheckMark;
    painter.setFont(m_fonts[checkMark ? MarkFont : CellTextFont]);
    painter.setPen(ToQColor(cell.color));
    // Cell texts are Windows-1252 bytes, and fromStdString expects UTF-8, so they are converted
    // first.
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     checkMark ? QString(kCheckMarkGlyph) : QString::fromStdString(cp1252_to_utf8(cell.text)));
}

void ExDualGridCtrl::PaintCorner(QPainter& painter) const
{
    // Ends one pixel before the clip of the column headers begins, so the two meet without
    // overlapping.
    const QRect corner(0, 0, m_layout.rowLabelWidth - 1, m_layout.headerHeight);
    painter.fillRect(corner, kHeaderColor);
    painter.setPen(Qt::white);
    painter.drawLine(corner.topLeft(), corner.topRight());
    painter.drawLine(corner.topLeft(), corner.bottomLeft());
}

void ExDualGridCtrl::PaintFocus(QPainter& painter) const
{
    if (!m_matrix.Exists(m_focus.column, m_focus.row))
        return;
    // A focus cell scrolled partly under the row headers is cut at their edge, but the fixed first
    // column lies over them and needs the clip from 0.
    const int left = m_view.firstColumnFixed && m_focus.column == 0 ? 0 : m_layout.rowLabelWidth - 1;
    painter.save();
    painter.setClipRect(QRect(left, m_layout.headerHeight, viewport()->width(), viewport()->height()));
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // Leaves two pixels free on each side: in a cell from 100 to 117 the frame runs from 102 to
    // 115, counting the extra pixel that drawRect adds.
    painter.drawRect(CellRect(m_focus.column, m_focus.row).adjusted(2, 2, -3, -3));
    painter.restore();
}
