/*
 * Runs a table's rows, column widths, tooltip and mouse handling, with hooks that a derived class
 * fills in. Column state lives in three places: the header's section sizes, the stored widths and
 * one rectangle per visible column. SetColumnWidths pushes stored widths to the header, while a
 * divider drag comes back through OnSectionResized and RecalcColumnRects. Mouse events first pass
 * viewportEvent, which picks the tip, then the mouse handlers, which turn a left press into
 * OnClick or OnBeginDrag. Keys are seen early through an event filter on the application.
 */
#include "console/views/list_custom_list_ctrl.h"

#include "console/document/console_doc.h"
#include "console/services/misc_variables.h"
#include "console/views/list_view_line.h"
#include "support/widgets/widgetcolors.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// A press becomes a drag once the pointer moved more than this many pixels either way.
constexpr int kDragThreshold = 4;
// The tip is cleared once the pointer moved more than this many pixels up or down.
constexpr std::int64_t kTipRowDistance = 16;
// The space between a cell's edge and its text.
constexpr int kTextMargin = 4;

// Every cell of the list is painted by the list itself.
class ListCellDelegate : public QStyledItemDelegate {
public:
    // The list becomes the delegate's parent and so deletes it; setItemDelegate takes no
    // ownership.
    explicit ListCellDelegate(ListCustomListCtrl& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        m_list.PaintCell(*painter, option.rect, index.row(), index.column());
        painter->restore();
    }

private:
    ListCustomListCtrl& m_list;
};

bool IsMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseMove || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

}  // namespace

// The titles set the column count and the default widths set how many of them are visible: five
// titles with three widths leave columns 3 and 4 hidden.
ListCustomListCtrl::ListCustomListCtrl(QWidget* parent, const std::vector<QString>& titles,
                                       const std::vector<int>& defaultWidths)
    : QTableWidget(parent), m_defaultWidths(defaultWidths), m_columnWidths(defaultWidths)
{
    setObjectName(QStringLiteral("1"));
    setColumnCount(static_cast<int>(titles.size()));
    QStringList labels;
    for (const QString& title : titles)
        labels << title;
    setHorizontalHeaderLabels(labels);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(0);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    setCornerButtonEnabled(false);
    // Without tracking, moves would arrive only while a button is down and the tip could not
    // follow a hovering pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new ListCellDelegate(*this));

    // The columns as they come: the data columns at their widths, the others hidden.
    for (int column = 0; column < columnCount(); ++column) {
        if (column < VisibleColumnCount())
            setColumnWidth(column, m_columnWidths[static_cast<std::size_t>(column)]);
        else
            setColumnHidden(column, true);
    }
    // Connected only after the first widths are set: the handler calls MinimumWidthOf, which is
    // pure virtual here and has no implementation to run while this class is still being
    // constructed.
    connect(header, &QHeaderView::sectionResized, this, &ListCustomListCtrl::OnSectionResized);
    // Scrolling sideways moves the cells, so the rectangles are taken from them anew; nothing is
    // stored.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { RecalcColumnRects(false, false); });
    header->viewport()->installEventFilter(this);
    // Filters installed later run first: the list sees its keys before the page it sits on.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
    ApplyHeaderMode();
    RecalcColumnRects(true, false);
}

ListCustomListCtrl::~ListCustomListCtrl() = default;

void ListCustomListCtrl::ApplyHeaderMode()
{
    QHeaderView* header = horizontalHeader();
    for (int column = 0; column < columnCount(); ++column) {
        const bool draggable = LayoutReconfigMode_G && column < VisibleColumnCount();
        header->setSectionResizeMode(column, draggable ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
}

int ListCustomListCtrl::ClampedWidth(int column, int width) const
{
    // std::clamp needs a lower bound no greater than the upper one, so a column minimum above the
    // limit is cut to the limit first.
    return std::clamp(width, std::min(MinimumWidthOf(column), kMaxListViewPixels), kMaxListViewPixels);
}

// Fewer widths than visible columns leave the remaining stored widths as they are, and surplus
// ones are ignored. The stored widths are complete before the header is touched, because each
// header change can make OnSectionResized lay out the rectangles from the whole stored set.
void ListCustomListCtrl::SetColumnWidths(const std::vector<int>& widths)
{
    for (int column = 0; column < VisibleColumnCount(); ++column) {
        const auto at = static_cast<std::size_t>(column);
        if (at < widths.size())
            m_columnWidths[at] = ClampedWidth(column, widths[at]);
    }
    for (int column = 0; column < VisibleColumnCount(); ++column) {
        // The header's notification of this change is the program's, not the operator's.
        m_bWidthsFromFile = true;
        setColumnWidth(column, m_columnWidths[static_cast<std::size_t>(column)]);
        // Cleared here too: the handler may not be called at all or may return early with the flag
        // still set, and the operator's next drag would then count as a program change.
        m_bWidthsFromFile = false;
    }
    // A width the header already had sends no notification.
    RecalcColumnRects(true, false);
}

// Tells the program's width changes from the operator's by m_bWidthsFromFile: the first lay out
// from the stored widths, the second take the header's result and may store it.
void ListCustomListCtrl::OnSectionResized(int column, int /*oldWidth*/, int newWidth)
{
    if (column >= VisibleColumnCount()) {
        // The hidden columns keep no width.
        if (newWidth != 0 && !isColumnHidden(column))
            setColumnHidden(column, true);
        return;
    }
    if (newWidth < MinimumWidthOf(column)) {
        // This resize calls the handler again with the minimum width, and that inner call does the
        // layout, so the outer one stops here.
        horizontalHeader()->resizeSection(column, MinimumWidthOf(column));
        return;
    }
    if (!RecalcOnWidthChange(column))
        return;
    RecalcColumnRects(m_bWidthsFromFile, !m_bWidthsFromFile);
    m_bWidthsFromFile = false;
}

void ListCustomListCtrl::RecalcColumnRects(bool useStoredWidths, bool storeWidths)
{
    const QRect client = viewport()->rect().normalized();
    const int visible = VisibleColumnCount();
    m_cColumnRects.assign(static_cast<std::size_t>(visible), QRect());
    if (!useStoredWidths && rowCount() >= 2 && visible >= 2) {
        // The sub-items of the second row, over the whole height.
        const QRect first = visualRect(model()->index(1, 1));
        // Column 0 reaches from the client edge to where column 1 begins; with column 1 at 120 and
        // the edge at 0 it is 120 wide.
        m_cColumnRects[0] = QRect(client.left(), client.top(), first.left() - client.left(), client.height());
        for (int column = 1; column < visible; ++column) {
            // Only the horizontal extent comes from the cell; the top and height are the client
            // area's, so a point in any row hits the column.
            const QRect cell = visualRect(model()->index(1, column));
            m_cColumnRects[static_cast<std::size_t>(column)] = QRect(cell.left(), client.top(), cell.width(), client.height());
        }
    } else {
        int left = client.left();
        for (int column = 0; column < visible; ++column) {
            const int width = m_columnWidths[static_cast<std::size_t>(column)];
            m_cColumnRects[static_cast<std::size_t>(column)] = QRect(left, client.top(), width, client.height());
            left += width;
        }
    }
    // Outside layout reconfiguration the call only refreshes the rectangles, even when storing was
    // asked for.
    if (!storeWidths || !LayoutReconfigMode_G)
        return;
    for (int column = 0; column < visible; ++column) {
        const auto at = static_cast<std::size_t>(column);
        if (m_columnWidths[at] == m_cColumnRects[at].width())
            continue;
        m_columnWidths[at] = m_cColumnRects[at].width();
        if (pDocument_G)
            pDocument_G->SetConfigurationModified(true);
    }
}

int ListCustomListCtrl::ColumnRectAt(const QPoint& point) const
{
    for (std::size_t column = 0; column < m_cColumnRects.size(); ++column) {
        if (m_cColumnRects[column].contains(point))
            return static_cast<int>(column);
    }
    return -1;
}

// The height is measured from where the text was last cleared, not from the previous event, so
// small steps add up: from 100, a pointer at 116 still looks up the column's tip, and one at 117
// clears the text and makes 117 the new mark.
void ListCustomListCtrl::UpdateTooltip(int x, int y)
{
    // Widened to 64 bits so that the difference of two ints cannot overflow.
    if (std::llabs(std::int64_t{y} - m_iLastTipY) > kTipRowDistance) {
        // Another row: its tip shows only after the old one is gone.
        m_iLastTipY = y;
        if (m_bHasTool)
            m_toolText.clear();
        return;
    }
    QString tip;
    const int column = ColumnRectAt(QPoint(x, y));
    if (column >= 0 && TipOfColumn(column, tip)) {
        m_bHasTool = true;
        m_toolText = tip;
        return;
    }
    OnNoTipColumn();
}

// Scans from the top and stops at the first greater text, which is right only while the rows are
// sorted; SetText on column 0 does not move a row. Inserting "ALPHA" into "Alpha", "beta" passes
// the equal row and returns 1.
int ListCustomListCtrl::InsertSortedRow(const QString& text, int itemData)
{
    int row = 0;
    while (row < rowCount() && Text(row, 0).compare(text, Qt::CaseInsensitive) <= 0)
        ++row;
    InsertRowAt(row, text, itemData);
    return row;
}

void ListCustomListCtrl::InsertRowAt(int row, const QString& text, int itemData)
{
    insertRow(row);
    // Every column gets an item, hidden ones included, because SetText refuses a cell without one.
    // The table owns the items.
    for (int column = 0; column < columnCount(); ++column) {
        auto* item = new QTableWidgetItem(column == 0 ? text : QString());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, item);
    }
    // The item data lives on the cell of column 0, where ItemData and SetItemData look for it.
    item(row, 0)->setData(Qt::UserRole, itemData);
}

void ListCustomListCtrl::DeleteAllRows()
{
    setRowCount(0);
}

QString ListCustomListCtrl::Text(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

bool ListCustomListCtrl::SetText(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell || cell->text() == text)
        return false;
    cell->setText(text);
    return true;
}

int ListCustomListCtrl::ItemData(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? cell->data(Qt::UserRole).toInt() : 0;
}

bool ListCustomListCtrl::SetItemData(int row, int itemData)
{
    QTableWidgetItem* cell = item(row, 0);
    if (!cell)
        return false;
    cell->setData(Qt::UserRole, itemData);
    return true;
}

int ListCustomListCtrl::FindRowByData(int data) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (ItemData(row) == data)
            return row;
    }
    return -1;
}

void ListCustomListCtrl::SetRedraw(bool on)
{
    viewport()->setUpdatesEnabled(on);
    if (on)
        viewport()->update();
}

void ListCustomListCtrl::RedrawRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QRect first = visualRect(model()->index(row, 0));
    viewport()->update(QRect(0, first.top(), viewport()->width(), first.height()));
}

int ListCustomListCtrl::FocusRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ListCustomListCtrl::SetFocusRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const int old = FocusRow();
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    // The dotted frame spans all visible columns, so the old row is redrawn whole to lose it and
    // the new one to gain it.
    RedrawRow(old);
    RedrawRow(row);
}

ListCustomListCtrl::CellPaint ListCustomListCtrl::CellPaintOf(int row, int column) const
{
    CellPaint paint{RGB(0, 0, 0), row % 2 == 0 ? kEvenRowBackground : kOddRowBackground};
    CustomizeCell(row, column, paint);
    return paint;
}

void ListCustomListCtrl::PaintCell(QPainter& painter, const QRect& cell, int row, int column) const
{
    const CellPaint paint = CellPaintOf(row, column);
    painter.fillRect(cell, ToQColor(paint.background));
    const QRect textArea = cell.adjusted(kTextMargin, 0, -kTextMargin, 0);
    // A cell 6 pixels wide leaves 6 - 8 = -2 for the text, which is raised to 0.
    const QString text = painter.fontMetrics().elidedText(Text(row, column), Qt::ElideRight, std::max(0, textArea.width()));
    painter.setPen(ToQColor(paint.text));
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    DrawCellExtras(painter, row, column, cell);
}

bool ListCustomListCtrl::event(QEvent* event)
{
    // Accepting the override makes Qt deliver the key as an ordinary key press instead of firing a
    // shortcut; the press then reaches HandleKeyPress through the event filter.
    if (event->type() == QEvent::ShortcutOverride && WantsKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTableWidget::event(event);
}

bool ListCustomListCtrl::viewportEvent(QEvent* event)
{
    if (IsMouseEvent(event->type())) {
        const QPoint point = static_cast<QMouseEvent*>(event)->position().toPoint();
        UpdateTooltip(point.x(), point.y());
    } else if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int column = ColumnRectAt(help->pos());
        if (CMiscVariables::m_bShowTooltips && m_bHasTool && !m_toolText.isEmpty() && column >= 0)
            QToolTip::showText(help->globalPos(), m_toolText, viewport(), m_cColumnRects[static_cast<std::size_t>(column)]);
        else
            QToolTip::hideText();
        return true;
    }
    return QTableWidget::viewportEvent(event);
}

// Being installed on the application, this runs for the events of other objects too, hence the
// tests of the watched object. Returning true keeps the key from its receiver.
bool ListCustomListCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // The list's keys before anybody else's: the page's arrow keys and the focus chain's Tab.
    if (event->type() == QEvent::KeyPress && (watched == this || watched == viewport()) &&
        HandleKeyPress(*static_cast<QKeyEvent*>(event)))
        return true;
    // A divider drag starts only while layout reconfiguration is on, whenever that changed.
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress)
        ApplyHeaderMode();
    return QTableWidget::eventFilter(watched, event);
}

void ListCustomListCtrl::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    RecalcColumnRects(false, false);
}

void ListCustomListCtrl::paintEvent(QPaintEvent* event)
{
    // The cells are painted first, as they would otherwise cover the frame.
    QTableWidget::paintEvent(event);
    const int row = FocusRow();
    if (!hasFocus() || row < 0 || VisibleColumnCount() == 0)
        return;
    const QRect first = visualRect(model()->index(row, 0));
    const QRect last = visualRect(model()->index(row, VisibleColumnCount() - 1));
    QPainter painter(viewport());
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    // drawRect with a pen one pixel wide covers one pixel more than its rectangle each way, so a
    // row of 300 by 20 is drawn as 299 by 19 to stay inside it.
    painter.drawRect(QRect(first.topLeft(), QPoint(last.right(), last.bottom())).adjusted(0, 0, -1, -1));
}

void ListCustomListCtrl::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    // The view the list belongs to comes to the top and shows that it has the focus.
    if (QWidget* view = parentWidget()) {
        view->raise();
        view->update();
    }
    viewport()->update();
}

void ListCustomListCtrl::focusOutEvent(QFocusEvent* event)
{
    QTableWidget::focusOutEvent(event);
    if (QWidget* view = parentWidget())
        view->update();
    viewport()->update();
}

void ListCustomListCtrl::mousePressEvent(QMouseEvent* event)
{
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    m_bPressPending = true;
    m_pressPoint = event->position().toPoint();
    // This is -1 below the last row; such a press can still become a click but not a drag.
    m_pressRow = rowAt(m_pressPoint.y());
}

void ListCustomListCtrl::mouseMoveEvent(QMouseEvent* event)
{
    QTableWidget::mouseMoveEvent(event);
    if (!m_bPressPending || !event->buttons().testFlag(Qt::LeftButton))
        return;
    const QPoint moved = event->position().toPoint() - m_pressPoint;
    // A move of 4 pixels still leaves a click; 5 in either direction ends it.
    if (std::abs(moved.x()) <= kDragThreshold && std::abs(moved.y()) <= kDragThreshold)
        return;
    // Ended even when no row was pressed, so the release after a longer move is no click, and
    // ended before the call, so that events handled inside OnBeginDrag find no press waiting.
    m_bPressPending = false;
    if (m_pressRow >= 0)
        OnBeginDrag(m_pressRow);
}

void ListCustomListCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_bPressPending)
        return;
    m_bPressPending = false;
    OnClick(event->position().toPoint());
}

void ListCustomListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    // The second click of a double click is no click of its own.
    m_bPressPending = false;
}

void ListCustomListCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    OnContextMenu();
}
