#include "support/widgets/msflexgrid.h"

#include "support/widgets/drawhelpers.h"
#include "support/widgets/flexgrid_rules.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace {

bool IsNumberText(const QString& text)
{
    bool number = false;
    text.trimmed().toDouble(&number);
    return number;
}

Qt::Alignment AlignmentOf(int code, const QString& text)
{
    if (code < CMSFlexGrid::kAlignLeftTop || code > CMSFlexGrid::kAlignRightBottom)
        return Qt::AlignVCenter | (IsNumberText(text) ? Qt::AlignRight : Qt::AlignLeft);
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[code / 3] | vertical[code % 3];
}

// The rows and the columns alike: the first `fixed` sections of a header stay at the start of the
// cell area while the others move with the scroll offset and pass under them.
int FixedExtent(const QHeaderView& header, int fixed)
{
    int extent = 0;
    for (int section = 0; section < std::min(fixed, header.count()); ++section)
        extent += header.sectionSize(section);
    return extent;
}

int SectionStart(const QHeaderView& header, int fixed, int section)
{
    return section < fixed ? header.sectionPosition(section) : header.sectionViewportPosition(section);
}

// The section shown at a position of the cell area, -1 for none.
int SectionAt(const QHeaderView& header, int fixed, int position)
{
    const int fixedExtent = FixedExtent(header, fixed);
    if (position >= fixedExtent)
        return header.logicalIndexAt(position);
    for (int section = 0; section < std::min(fixed, header.count()); ++section) {
        const int start = header.sectionPosition(section);
        if (position >= start && position < start + header.sectionSize(section))
            return section;
    }
    // Before the cell area: the scrolled sections' own place when nothing is fixed.
    return fixedExtent == 0 ? header.logicalIndexAt(position) : -1;
}

// Whether a section is shown whole in a cell area `length` long; a scrolled section is hidden
// while any of it is under the fixed ones. A section longer than the area counts when it starts
// at the area's start.
bool SectionShown(const QHeaderView& header, int fixed, int section, int length)
{
    const int first = section < fixed ? 0 : FixedExtent(header, fixed);
    const int start = SectionStart(header, fixed, section);
    return start >= first && (start + header.sectionSize(section) <= length || start == first);
}

}  // namespace

// Paints the cells as the grid's properties say: fixed cells as raised buttons, the selection in
// the highlight colours, the cells' own colours and fonts, the text style and the focus rectangle.
class FlexGridDelegate : public QStyledItemDelegate {
public:
    explicit FlexGridDelegate(CMSFlexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        const int col = index.column();
        const QPalette& palette = m_grid->palette();
        const bool fixed = row < m_grid->FixedRows() || col < m_grid->FixedCols();
        const bool highlighted =
            !fixed && m_grid->IsSelected(row, col) &&
            (m_grid->HighLight() == CMSFlexGrid::kHighLightAlways ||
             (m_grid->HighLight() == CMSFlexGrid::kHighLightWithFocus && m_grid->hasFocus()));
        QColor back = m_grid->CellBackColorAt(row, col);
        QColor fore = m_grid->CellForeColorAt(row, col);
        if (!back.isValid())
            back = palette.color(fixed ? QPalette::Button : QPalette::Base);
        if (!fore.isValid())
            fore = palette.color(fixed ? QPalette::ButtonText : QPalette::Text);
        if (highlighted) {
            back = palette.color(QPalette::Highlight);
            fore = palette.color(QPalette::HighlightedText);
        }
        const QRect rect = option.rect;
        painter->save();
        painter->fillRect(rect, back);
        if (fixed)
            Draw3dRect(*painter, rect, palette.color(QPalette::Light), palette.color(QPalette::Dark));
        // A cell's picture sits in its middle, under the text.
        if (const QVariant picture = index.data(Qt::DecorationRole); picture.isValid()) {
            const QPixmap pixmap = picture.value<QPixmap>();
            const QSize size = pixmap.deviceIndependentSize().toSize();
            painter->drawPixmap(QRect(QPoint(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2),
                                      size),
                                pixmap);
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        const QVariant font = index.data(Qt::FontRole);
        painter->setFont(font.isValid() ? font.value<QFont>() : m_grid->font());
        const int flags = static_cast<int>(AlignmentOf(m_grid->ColAlignment(col), text)) |
                          (m_grid->WordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine);
        const QRect textRect = rect.adjusted(3, 1, -3, -1);
        if (!fixed && m_grid->TextStyle() != CMSFlexGrid::kTextFlat) {
            // A light copy above and left lifts the text; below and right sinks it.
            const int offset = m_grid->TextStyle() == CMSFlexGrid::kTextRaised ? -1 : 1;
            painter->setPen(palette.color(QPalette::Light));
            painter->drawText(textRect.translated(offset, offset), flags, text);
        }
        painter->setPen(fore);
        painter->drawText(textRect, flags, text);
        if (row == m_grid->Row() && col == m_grid->Col() && m_grid->hasFocus() &&
            m_grid->FocusRect() != CMSFlexGrid::kFocusRectNone) {
            const bool heavy = m_grid->FocusRect() == CMSFlexGrid::kFocusRectHeavy;
            painter->setPen(QPen(fore, heavy ? 2 : 1, heavy ? Qt::SolidLine : Qt::DotLine));
            painter->drawRect(heavy ? rect.adjusted(1, 1, -1, -1) : rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

private:
    CMSFlexGrid* m_grid;
};

CMSFlexGrid::CMSFlexGrid(QWidget* parent) : QTableWidget(parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    QTableWidget::setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setAutoScroll(false);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setWordWrap(false);
    setItemDelegate(new FlexGridDelegate(this));

    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { RowsChanged(first, last, true); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { RowsChanged(first, last, false); });
    connect(model(), &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex&, int first, int last) { ColsChanged(first, last, true); });
    connect(model(), &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex&, int first, int last) { ColsChanged(first, last, false); });
    ApplyRowHeights();
    setRowCount(2);
    setColumnCount(2);
}

void CMSFlexGrid::RowsChanged(int first, int last, bool inserted)
{
    const auto begin = m_rowData.begin() + std::min<std::ptrdiff_t>(first, std::ssize(m_rowData));
    if (inserted)
        m_rowData.insert(begin, static_cast<std::size_t>(last - first + 1), 0);
    else
        m_rowData.erase(begin, begin + std::min<std::ptrdiff_t>(last - first + 1, m_rowData.end() - begin));
    ClampCurrentCell();
}

void CMSFlexGrid::ColsChanged(int first, int last, bool inserted)
{
    const auto count = static_cast<std::size_t>(last - first + 1);
    const auto offset = std::min<std::ptrdiff_t>(first, std::ssize(m_colWidths));
    if (inserted) {
        m_colWidths.insert(m_colWidths.begin() + offset, count, kDefaultColWidthTwips);
        m_colAlignments.insert(m_colAlignments.begin() + offset, count, kAlignGeneral);
        for (int col = first; col <= last; ++col)
            ApplyColWidth(col);
    } else {
        const auto end = std::min<std::ptrdiff_t>(offset + static_cast<std::ptrdiff_t>(count), std::ssize(m_colWidths));
        m_colWidths.erase(m_colWidths.begin() + offset, m_colWidths.begin() + end);
        m_colAlignments.erase(m_colAlignments.begin() + offset, m_colAlignments.begin() + end);
    }
    ClampCurrentCell();
}

void CMSFlexGrid::ClampCurrentCell()
{
    const auto clamp = [](int value, int count) { return std::max(0, std::min(value, count - 1)); };
    m_row = clamp(m_row, rowCount());
    m_rowSel = clamp(m_rowSel, rowCount());
    m_col = clamp(m_col, columnCount());
    m_colSel = clamp(m_colSel, columnCount());
}

void CMSFlexGrid::SetRows(int rows)
{
    if (rows < 0)
        return;
    setRowCount(rows);
    m_fixedRows = std::min(m_fixedRows, rows);
}

void CMSFlexGrid::SetCols(int cols)
{
    if (cols < 0)
        return;
    setColumnCount(cols);
    m_fixedCols = std::min(m_fixedCols, cols);
}

void CMSFlexGrid::SetFixedRows(int rows)
{
    if (rows < 0 || rows > rowCount())
        return;
    m_fixedRows = rows;
    viewport()->update();
}

void CMSFlexGrid::SetFixedCols(int cols)
{
    if (cols < 0 || cols > columnCount())
        return;
    m_fixedCols = cols;
    viewport()->update();
}

void CMSFlexGrid::SetRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    if (row != m_row)
        LeaveCell();
    m_row = row;
    m_rowSel = row;
    viewport()->update();
}

void CMSFlexGrid::SetCol(int col)
{
    if (col < 0 || col >= columnCount())
        return;
    if (col != m_col)
        LeaveCell();
    m_col = col;
    m_colSel = col;
    viewport()->update();
}

void CMSFlexGrid::SetRowSel(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    m_rowSel = row;
    viewport()->update();
}

void CMSFlexGrid::SetColSel(int col)
{
    if (col < 0 || col >= columnCount())
        return;
    m_colSel = col;
    viewport()->update();
}

// The table scrolls all its rows by whole rows; the fixed rows are painted over the first rows
// shown, so the top row is the one the scroll position shows that many rows further down (the
// rows all have the same height).
int CMSFlexGrid::TopRow() const
{
    return std::max(m_fixedRows, std::min(verticalScrollBar()->value() + m_fixedRows, rowCount() - 1));
}

int CMSFlexGrid::LastTopRow() const
{
    const_cast<CMSFlexGrid*>(this)->executeDelayedItemsLayout();
    return std::max(m_fixedRows, std::min(verticalScrollBar()->maximum() + m_fixedRows, rowCount() - 1));
}

void CMSFlexGrid::SetTopRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(std::max(row - m_fixedRows, 0));
}

bool CMSFlexGrid::RowIsVisible(int row) const
{
    if (row < 0 || row >= rowCount() || isRowHidden(row))
        return false;
    const_cast<CMSFlexGrid*>(this)->executeDelayedItemsLayout();
    return SectionShown(*verticalHeader(), m_fixedRows, row, viewport()->height());
}

bool CMSFlexGrid::ColIsVisible(int col) const
{
    if (col < 0 || col >= columnCount() || isColumnHidden(col))
        return false;
    const_cast<CMSFlexGrid*>(this)->executeDelayedItemsLayout();
    return SectionShown(*horizontalHeader(), m_fixedCols, col, viewport()->width());
}

int CMSFlexGrid::FixedHeight() const
{
    return FixedExtent(*verticalHeader(), m_fixedRows);
}

int CMSFlexGrid::FixedWidth() const
{
    return FixedExtent(*horizontalHeader(), m_fixedCols);
}

int CMSFlexGrid::RowTop(int row) const
{
    return SectionStart(*verticalHeader(), m_fixedRows, row);
}

int CMSFlexGrid::ColLeft(int col) const
{
    return SectionStart(*horizontalHeader(), m_fixedCols, col);
}

int CMSFlexGrid::RowAtY(int y) const
{
    return SectionAt(*verticalHeader(), m_fixedRows, y);
}

int CMSFlexGrid::ColAtX(int x) const
{
    return SectionAt(*horizontalHeader(), m_fixedCols, x);
}

QRect CMSFlexGrid::visualRect(const QModelIndex& index) const
{
    QRect rect = QTableWidget::visualRect(index);
    if (rect.isValid())
        rect.moveTo(ColLeft(index.column()), RowTop(index.row()));
    return rect;
}

QModelIndex CMSFlexGrid::indexAt(const QPoint& point) const
{
    const_cast<CMSFlexGrid*>(this)->executeDelayedItemsLayout();
    const int row = RowAtY(point.y());
    const int col = ColAtX(point.x());
    return row < 0 || col < 0 ? QModelIndex() : model()->index(row, col);
}

void CMSFlexGrid::ScrollCellIntoView(int row, int col)
{
    executeDelayedItemsLayout();
    if (row >= m_fixedRows && row < rowCount() && !isRowHidden(row)) {
        if (row < TopRow()) {
            SetTopRow(row);
        } else if (!RowIsVisible(row)) {
            // The lowest top row that still shows the row whole below the fixed rows.
            int room = viewport()->height() - FixedHeight() - rowHeight(row);
            int top = row;
            while (top > m_fixedRows && room >= rowHeight(top - 1))
                room -= rowHeight(--top);
            SetTopRow(top);
        }
    }
    if (col >= m_fixedCols && col < columnCount() && !isColumnHidden(col)) {
        const int first = FixedWidth();
        const int left = ColLeft(col);
        const int overflow = left + columnWidth(col) - viewport()->width();
        QScrollBar* bar = horizontalScrollBar();
        if (left < first)
            bar->setValue(bar->value() - (first - left));
        else if (overflow > 0)
            bar->setValue(bar->value() + std::min(overflow, left - first));
    }
}

void CMSFlexGrid::paintEvent(QPaintEvent* event)
{
    QTableWidget::paintEvent(event);
    const int fixedRows = std::min(m_fixedRows, rowCount());
    const int fixedCols = std::min(m_fixedCols, columnCount());
    if (fixedRows == 0 && fixedCols == 0)
        return;
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    const int fixedHeight = FixedHeight();
    const int fixedWidth = FixedWidth();
    // The fixed rows over the scrolled columns, the fixed columns beside the scrolled rows, then
    // the corner where both meet over everything.
    painter.setClipRect(QRect(fixedWidth, 0, area.width() - fixedWidth, fixedHeight));
    PaintCells(painter, 0, fixedRows - 1, fixedCols, columnCount() - 1);
    painter.setClipRect(QRect(0, fixedHeight, fixedWidth, area.height() - fixedHeight));
    PaintCells(painter, fixedRows, rowCount() - 1, 0, fixedCols - 1);
    painter.setClipping(false);
    PaintCells(painter, 0, fixedRows - 1, 0, fixedCols - 1);
}

void CMSFlexGrid::PaintCells(QPainter& painter, int firstRow, int lastRow, int firstCol, int lastCol)
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The cells and grid lines as the table draws them: the line on each cell's right and bottom.
    const int grid = showGrid() ? 1 : 0;
    const QColor gridColor =
        QColor::fromRgba(static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const QRect area = viewport()->rect();
    // Rows and columns lie in order: past the bottom or the right edge nothing more shows.
    for (int row = firstRow; row <= lastRow; ++row) {
        const int top = RowTop(row);
        const int height = rowHeight(row);
        if (top > area.bottom())
            break;
        if (isRowHidden(row) || top + height <= area.top())
            continue;
        for (int col = firstCol; col <= lastCol; ++col) {
            const int left = ColLeft(col);
            const int width = columnWidth(col);
            if (left > area.right())
                break;
            if (isColumnHidden(col) || left + width <= area.left())
                continue;
            option.rect = QRect(left, top, width - grid, height - grid);
            itemDelegate()->paint(&painter, option, model()->index(row, col));
            if (grid) {
                painter.setPen(QPen(gridColor, 1, gridStyle()));
                painter.drawLine(left + width - 1, top, left + width - 1, top + height - 1);
                painter.drawLine(left, top + height - 1, left + width - 1, top + height - 1);
            }
        }
    }
}

void CMSFlexGrid::scrollContentsBy(int dx, int dy)
{
    QTableWidget::scrollContentsBy(dx, dy);
    if (m_fixedRows > 0 || m_fixedCols > 0)
        viewport()->update();
}

QTableWidgetItem* CMSFlexGrid::CellItem(int row, int col)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount())
        return nullptr;
    QTableWidgetItem* cell = item(row, col);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled);
        setItem(row, col, cell);
    }
    return cell;
}

const QTableWidgetItem* CMSFlexGrid::CellItemAt(int row, int col) const
{
    return row < 0 || row >= rowCount() || col < 0 || col >= columnCount() ? nullptr : item(row, col);
}

void CMSFlexGrid::SetText(const QString& text)
{
    SetTextMatrix(m_row, m_col, text);
}

QString CMSFlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* cell = CellItemAt(row, col);
    return cell ? cell->text() : QString();
}

void CMSFlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    if (QTableWidgetItem* cell = CellItem(row, col))
        cell->setText(text);
}

std::int32_t CMSFlexGrid::RowData(int row) const
{
    return row < 0 || row >= std::ssize(m_rowData) ? 0 : m_rowData[static_cast<std::size_t>(row)];
}

void CMSFlexGrid::SetRowData(int row, std::int32_t data)
{
    if (row >= 0 && row < std::ssize(m_rowData))
        m_rowData[static_cast<std::size_t>(row)] = data;
}

int CMSFlexGrid::ColWidth(int col) const
{
    return col < 0 || col >= std::ssize(m_colWidths) ? 0 : m_colWidths[static_cast<std::size_t>(col)];
}

void CMSFlexGrid::SetColWidth(int col, int twips)
{
    if (twips < 0)
        return;
    // Column -1 stands for every column.
    for (int each = 0; each < std::ssize(m_colWidths); ++each) {
        if (col == -1 || each == col) {
            m_colWidths[static_cast<std::size_t>(each)] = twips;
            ApplyColWidth(each);
        }
    }
}

void CMSFlexGrid::ApplyColWidth(int col)
{
    setColumnWidth(col, TwipsToPixels(ColWidth(col), DpiX()));
}

int CMSFlexGrid::ColAlignment(int col) const
{
    return col < 0 || col >= std::ssize(m_colAlignments) ? kAlignGeneral : m_colAlignments[static_cast<std::size_t>(col)];
}

void CMSFlexGrid::SetColAlignment(int col, int alignment)
{
    if (col < 0 || col >= std::ssize(m_colAlignments) || alignment < kAlignLeftTop || alignment > kAlignGeneral)
        return;
    m_colAlignments[static_cast<std::size_t>(col)] = alignment;
    viewport()->update();
}

void CMSFlexGrid::ReorderRows(const std::vector<int>& order)
{
    const int cols = columnCount();
    std::vector<std::vector<QTableWidgetItem*>> items(order.size());
    std::vector<std::int32_t> data(order.size());
    for (std::size_t place = 0; place < order.size(); ++place) {
        const int from = order[place];
        data[place] = RowData(from);
        for (int col = 0; col < cols; ++col)
            items[place].push_back(takeItem(from, col));
    }
    // The rows that do not move are taken and put back in place.
    for (std::size_t row = 0; row < order.size(); ++row) {
        m_rowData[row] = data[row];
        for (int col = 0; col < cols; ++col)
            if (QTableWidgetItem* cell = items[row][static_cast<std::size_t>(col)])
                setItem(static_cast<int>(row), col, cell);
    }
    viewport()->update();
}

void CMSFlexGrid::SetRowPosition(int row, int position)
{
    const int rows = rowCount();
    if (row < 0 || row >= rows || position < 0 || position >= rows || row == position)
        return;
    std::vector<int> order(static_cast<std::size_t>(rows));
    for (int each = 0; each < rows; ++each)
        order[static_cast<std::size_t>(each)] = each;
    order.erase(order.begin() + row);
    order.insert(order.begin() + position, row);
    ReorderRows(order);
}

void CMSFlexGrid::SetRedraw(bool redraw)
{
    m_redraw = redraw;
    setUpdatesEnabled(redraw);
    if (redraw)
        viewport()->update();
}

void CMSFlexGrid::SetSort(int code)
{
    if (!IsGridSortCode(code))
        return;
    int first = std::min(m_row, m_rowSel);
    int last = std::max(m_row, m_rowSel);
    if (first == last) {
        first = m_fixedRows;
        last = rowCount() - 1;
    }
    if (first >= last)
        return;
    const int count = last - first + 1;
    // One stable sort per key column, the last key first, leaves the first key the main one.
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int place = 0; place < count; ++place)
        order[static_cast<std::size_t>(place)] = first + place;
    for (int col = std::max(m_col, m_colSel); col >= std::min(m_col, m_colSel); --col) {
        std::vector<std::string> keys;
        for (const int row : order)
            keys.push_back(TextMatrix(row, col).toStdString());
        const std::vector<int> sorted = SortedOrder(keys, code);
        std::vector<int> next;
        for (const int place : sorted)
            next.push_back(order[static_cast<std::size_t>(place)]);
        order = std::move(next);
    }
    std::vector<int> whole(static_cast<std::size_t>(rowCount()));
    for (int row = 0; row < rowCount(); ++row)
        whole[static_cast<std::size_t>(row)] = row;
    std::copy(order.begin(), order.end(), whole.begin() + first);
    ReorderRows(whole);
}

void CMSFlexGrid::SetSelectionMode(int mode)
{
    if (mode < kSelectionFree || mode > kSelectionByColumn)
        return;
    m_selectionMode = mode;
    viewport()->update();
}

void CMSFlexGrid::SetHighLight(int highLight)
{
    m_highLight = highLight;
    viewport()->update();
}

void CMSFlexGrid::SetFocusRect(int focusRect)
{
    m_focusRect = focusRect;
    viewport()->update();
}

void CMSFlexGrid::SetScrollBars(int scrollBars)
{
    m_scrollBars = scrollBars;
    setHorizontalScrollBarPolicy(scrollBars & kScrollBarHorizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(scrollBars & kScrollBarVertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void CMSFlexGrid::SetTextStyle(int style)
{
    m_textStyle = style;
    viewport()->update();
}

void CMSFlexGrid::SetRowHeightMin(int twips)
{
    m_rowHeightMin = std::max(twips, 0);
    ApplyRowHeights();
}

void CMSFlexGrid::ApplyRowHeights()
{
    const int minimum = TwipsToPixels(m_rowHeightMin, DpiY());
    verticalHeader()->setMinimumSectionSize(std::max(minimum, 1));
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 4, minimum));
}

std::vector<std::pair<int, int>> CMSFlexGrid::FilledCells() const
{
    if (m_fillStyle != kFillRepeat)
        return {{m_row, m_col}};
    std::vector<std::pair<int, int>> cells;
    for (int row = std::min(m_row, m_rowSel); row <= std::max(m_row, m_rowSel); ++row)
        for (int col = std::min(m_col, m_colSel); col <= std::max(m_col, m_colSel); ++col)
            cells.emplace_back(row, col);
    return cells;
}

void CMSFlexGrid::SetCellBackColor(const QColor& color)
{
    for (const auto& [row, col] : FilledCells())
        if (QTableWidgetItem* cell = CellItem(row, col))
            cell->setData(Qt::BackgroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

void CMSFlexGrid::SetCellForeColor(const QColor& color)
{
    for (const auto& [row, col] : FilledCells())
        if (QTableWidgetItem* cell = CellItem(row, col))
            cell->setForeground(color);
}

void CMSFlexGrid::SetCellFont(bool bold, bool setBold, bool italic, bool setItalic)
{
    for (const auto& [row, col] : FilledCells()) {
        QTableWidgetItem* cell = CellItem(row, col);
        if (!cell)
            continue;
        const QVariant current = cell->data(Qt::FontRole);
        QFont cellFont = current.isValid() ? current.value<QFont>() : font();
        if (setBold)
            cellFont.setBold(bold);
        if (setItalic)
            cellFont.setItalic(italic);
        cell->setFont(cellFont);
    }
}

void CMSFlexGrid::SetCellFontBold(bool bold)
{
    SetCellFont(bold, true, false, false);
}

void CMSFlexGrid::SetCellFontItalic(bool italic)
{
    SetCellFont(false, false, italic, true);
}

void CMSFlexGrid::SetCellPicture(const QPixmap& picture)
{
    for (const auto& [row, col] : FilledCells())
        if (QTableWidgetItem* cell = CellItem(row, col))
            cell->setData(Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture));
}

QPixmap CMSFlexGrid::CellPictureAt(int row, int col) const
{
    const QTableWidgetItem* cell = CellItemAt(row, col);
    const QVariant picture = cell ? cell->data(Qt::DecorationRole) : QVariant();
    return picture.isValid() ? picture.value<QPixmap>() : QPixmap();
}

QColor CMSFlexGrid::CellBackColorAt(int row, int col) const
{
    const QTableWidgetItem* cell = CellItemAt(row, col);
    const QVariant brush = cell ? cell->data(Qt::BackgroundRole) : QVariant();
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

QColor CMSFlexGrid::CellForeColorAt(int row, int col) const
{
    const QTableWidgetItem* cell = CellItemAt(row, col);
    const QVariant brush = cell ? cell->data(Qt::ForegroundRole) : QVariant();
    return brush.isValid() ? brush.value<QBrush>().color() : QColor();
}

bool CMSFlexGrid::CellFontBoldAt(int row, int col) const
{
    const QTableWidgetItem* cell = CellItemAt(row, col);
    const QVariant cellFont = cell ? cell->data(Qt::FontRole) : QVariant();
    return (cellFont.isValid() ? cellFont.value<QFont>() : font()).bold();
}

bool CMSFlexGrid::CellFontItalicAt(int row, int col) const
{
    const QTableWidgetItem* cell = CellItemAt(row, col);
    const QVariant cellFont = cell ? cell->data(Qt::FontRole) : QVariant();
    return (cellFont.isValid() ? cellFont.value<QFont>() : font()).italic();
}

QRect CMSFlexGrid::CellRect(int row, int col) const
{
    const_cast<CMSFlexGrid*>(this)->executeDelayedItemsLayout();
    return visualRect(model()->index(row, col)).translated(viewport()->geometry().topLeft());
}

int CMSFlexGrid::CellLeft() const
{
    return PixelsToTwips(CellRect(m_row, m_col).left(), DpiX());
}

int CMSFlexGrid::CellTop() const
{
    return PixelsToTwips(CellRect(m_row, m_col).top(), DpiY());
}

int CMSFlexGrid::CellWidth() const
{
    return PixelsToTwips(CellRect(m_row, m_col).width(), DpiX());
}

int CMSFlexGrid::CellHeight() const
{
    return PixelsToTwips(CellRect(m_row, m_col).height(), DpiY());
}

void CMSFlexGrid::RemoveItem(int row)
{
    if (row < m_fixedRows || row >= rowCount())
        return;
    removeRow(row);
}

void CMSFlexGrid::Clear()
{
    clearContents();
    viewport()->update();
}

int CMSFlexGrid::DpiX() const
{
    return logicalDpiX();
}

int CMSFlexGrid::DpiY() const
{
    return logicalDpiY();
}

bool CMSFlexGrid::IsSelected(int row, int col) const
{
    const int firstRow = std::min(m_row, m_rowSel);
    const int lastRow = std::max(m_row, m_rowSel);
    const int firstCol = std::min(m_col, m_colSel);
    const int lastCol = std::max(m_col, m_colSel);
    // A single cell selected freely is the current cell only: it shows the focus rectangle.
    if (m_selectionMode == kSelectionFree && firstRow == lastRow && firstCol == lastCol)
        return false;
    return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
}

void CMSFlexGrid::KeyPress(int& /*keyAscii*/)
{
}

void CMSFlexGrid::MoveCurrentCell(int row, int col, bool extend)
{
    if (rowCount() <= m_fixedRows || columnCount() <= m_fixedCols)
        return;
    row = std::max(m_fixedRows, std::min(row, rowCount() - 1));
    col = std::max(m_fixedCols, std::min(col, columnCount() - 1));
    if (extend && m_allowBigSelection) {
        m_rowSel = row;
        m_colSel = col;
    } else {
        if (row != m_row || col != m_col)
            LeaveCell();
        m_row = m_rowSel = row;
        m_col = m_colSel = col;
    }
    if (m_selectionMode == kSelectionByRow) {
        m_col = m_fixedCols;
        m_colSel = columnCount() - 1;
    } else if (m_selectionMode == kSelectionByColumn) {
        m_row = m_fixedRows;
        m_rowSel = rowCount() - 1;
    }
    ScrollCellIntoView(row, col);
    viewport()->update();
}

void CMSFlexGrid::keyPressEvent(QKeyEvent* event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const int row = extend ? m_rowSel : m_row;
    const int col = extend ? m_colSel : m_col;
    const int page = std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()) - 1);
    switch (event->key()) {
    case Qt::Key_Up:
        MoveCurrentCell(row - 1, col, extend);
        return;
    case Qt::Key_Down:
        MoveCurrentCell(row + 1, col, extend);
        return;
    case Qt::Key_Left:
        MoveCurrentCell(row, col - 1, extend);
        return;
    case Qt::Key_Right:
        MoveCurrentCell(row, col + 1, extend);
        return;
    case Qt::Key_PageUp:
        MoveCurrentCell(row - page, col, extend);
        return;
    case Qt::Key_PageDown:
        MoveCurrentCell(row + page, col, extend);
        return;
    default:
        break;
    }
    int code = -1;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = 13;
        break;
    case Qt::Key_Escape:
        code = 27;
        break;
    case Qt::Key_Backspace:
        code = 8;
        break;
    default:
        if (!event->text().isEmpty() && event->text().front().unicode() >= 0x20)
            code = event->text().front().unicode();
        break;
    }
    if (code < 0) {
        event->ignore();
        return;
    }
    KeyPress(code);
    event->accept();
}

void CMSFlexGrid::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    const int row = RowAtY(point.y());
    const int col = ColAtX(point.x());
    if (event->button() != Qt::LeftButton || row < m_fixedRows || col < 0)
        return;
    if (col < m_fixedCols) {
        if (m_rowHeaderSelects)
            SelectRowFromHeader(row, event->modifiers() & Qt::ShiftModifier);
        return;
    }
    MoveCurrentCell(row, col, event->modifiers() & Qt::ShiftModifier);
}

void CMSFlexGrid::SelectRowFromHeader(int row, bool extend)
{
    if (rowCount() <= m_fixedRows || columnCount() <= m_fixedCols)
        return;
    if (extend) {
        MoveCurrentCell(row, columnCount() - 1, true);
        return;
    }
    // The row's first cell becomes current; the selection reaches to its last.
    MoveCurrentCell(row, m_fixedCols, false);
    m_rowSel = m_row;
    m_colSel = columnCount() - 1;
    viewport()->update();
}

void CMSFlexGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_mouseRow = RowAtY(point.y());
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int row = m_mouseRow;
    const int col = ColAtX(point.x());
    if (row >= m_fixedRows && col >= m_fixedCols)
        MoveCurrentCell(row, col, true);
}

void CMSFlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void CMSFlexGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        DblClick();
    event->accept();
}

void CMSFlexGrid::focusInEvent(QFocusEvent* event)
{
    // The grid keeps its current cell itself and leaves the table's own current index alone.
    QWidget::focusInEvent(event);
    viewport()->update();
}

void CMSFlexGrid::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    viewport()->update();
}

