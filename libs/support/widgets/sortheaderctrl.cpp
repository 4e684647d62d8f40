/*
 * Draws a list header with sort arrows and spares repeated measuring of its size. The sort state
 * per column lives in m_columnStates; changing it repaints the viewport, and paintSection reads it
 * back, has SortHeaderLayoutOf split the section, then draws frame, arrow, image and text in that
 * order. The mouse handlers keep the pressed and highlighted sections, which the painting shows.
 * Notices from the model raise a counter that sizeHint compares, with the font, style and hidden
 * sections, to decide whether its stored size still holds.
 */
#include "support/widgets/sortheaderctrl.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionHeader>

#include <utility>

namespace {

constexpr int kArrowMargin = 8;
constexpr int kTextMargin = 5;
constexpr int kMaxHeaderText = 255;

// Rectangles here are worked with exclusive right and bottom edges, as the layout rules are
// stated in them.
QRect FromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace

// Splits a section into arrow box and remaining area. For a sorted column at 0,0, 100 wide and 24
// high, the edges inside the margins are 8, 8, 92 and 16; the arrow's left becomes 92 - 8 = 84,
// the shrink is 1, so the arrow spans 84 to 92 by 9 to 15 and the area keeps x 0 to 83. An
// unsorted column keeps its whole width.
SortHeaderLayout SortHeaderLayoutOf(const QRect& column, int sortState, bool pressed)
{
    SortHeaderLayout layout;
    layout.area = column;
    if (sortState == 0)
        return layout;
    int left = column.x() + kArrowMargin;
    int top = column.y() + kArrowMargin;
    int right = column.x() + column.width() - kArrowMargin;
    int bottom = column.y() + column.height() - kArrowMargin;
    // The box is as wide as it is high. An unpressed section no higher than 16 gives an empty or
    // negative box, which DrawArrow skips.
    left = right - (bottom - top);
    if (pressed) {
        ++right;
        ++bottom;
    }
    // QRect's right edge is inclusive, hence the 1. The left edge is fixed before the pressed
    // adjustment, so pressing enlarges the arrow without moving the text.
    layout.area.setRight(left - 1);
    const int shrink = static_cast<int>((right - left) * 0.134);
    layout.arrow = FromEdges(left, top + shrink, right, bottom - shrink);
    layout.hasArrow = true;
    return layout;
}

SortHeaderCtrl::SortHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // Without tracking, moves with no button held would not arrive and nothing would be
    // highlighted.
    setMouseTracking(true);
    setSectionsClickable(true);
}

void SortHeaderCtrl::SetSortColumn(int column, bool ascending, bool add)
{
    // Built as a copy, so that it can be compared with the current states before replacing them.
    QMap<int, int> states = add ? m_columnStates : QMap<int, int>();
    states[column] = ascending ? 1 : -1;
    // The owner says the sort again with every refresh of its list; the header is drawn again only
    // when an arrow changes.
    if (states == m_columnStates)
        return;
    m_columnStates = std::move(states);
    viewport()->update();
}

void SortHeaderCtrl::RemoveSortColumn(int column)
{
    m_columnStates.remove(column);
    viewport()->update();
}

void SortHeaderCtrl::RemoveSortColumns()
{
    m_columnStates.clear();
    viewport()->update();
}

int SortHeaderCtrl::GetColumnState(int column) const
{
    return m_columnStates.value(column, 0);
}

// The titles themselves are not copied: the counter stands for them, and a raised count makes the
// whole set compare unequal.
SortHeaderCtrl::SizeSources SortHeaderCtrl::SourcesNow() const
{
    SizeSources sources{m_titles, font(), style(), isSortIndicatorShown(), sortIndicatorSection(), sortIndicatorOrder(), {}};
    const int sections = count();
    sources.hidden.reserve(static_cast<std::size_t>(sections));
    for (int section = 0; section < sections; ++section)
        sources.hidden.push_back(isSectionHidden(section));
    return sources;
}

QSize SortHeaderCtrl::sizeHint() const
{
    SizeSources sources = SourcesNow();
    // The first call finds nothing stored and measures. Later calls measure only when a source
    // differs, and then store the new sources beside the size, so the two always belong together.
    if (!m_measuredFrom || sources != *m_measuredFrom) {
        m_measured = QHeaderView::sizeHint();
        m_measuredFrom = std::move(sources);
    }
    return m_measured;
}

void SortHeaderCtrl::setModel(QAbstractItemModel* model)
{
    // Notices of the previous model must go first, or its later changes would still raise the
    // count and force needless measuring.
    for (const QMetaObject::Connection& notice : std::as_const(m_titleNotices))
        disconnect(notice);
    m_titleNotices.clear();
    // Raised before the base class takes the model, so a size measured from the old titles no
    // longer matches. This also covers a null model, for which no notices are connected.
    ++m_titles;
    QHeaderView::setModel(model);
    if (!model)
        return;
    const auto changed = [this] { ++m_titles; };
    m_titleNotices = {
        connect(model, &QAbstractItemModel::headerDataChanged, this, changed),
        connect(model, &QAbstractItemModel::modelReset, this, changed),
        connect(model, &QAbstractItemModel::layoutChanged, this, changed),
        connect(model, &QAbstractItemModel::columnsInserted, this, changed),
        connect(model, &QAbstractItemModel::columnsRemoved, this, changed),
        connect(model, &QAbstractItemModel::columnsMoved, this, changed),
    };
}

void SortHeaderCtrl::DrawArrow(QPainter& painter, const QRect& arrow, bool ascending) const
{
    if (arrow.width() <= 0 || arrow.height() <= 0)
        return;
    const QRectF box(arrow);
    QPainterPath triangle;
    // Ascending points up, descending points down.
    if (ascending) {
        triangle.moveTo(box.center().x(), box.top());
        triangle.lineTo(box.right(), box.bottom());
        triangle.lineTo(box.left(), box.bottom());
    } else {
        triangle.moveTo(box.left(), box.top());
        triangle.lineTo(box.right(), box.top());
        triangle.lineTo(box.center().x(), box.bottom());
    }
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::ButtonText));
    painter.drawPath(triangle);
    painter.restore();
}

void SortHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    QStyleOptionHeader border;
    initStyleOption(&border);
    border.rect = rect;
    border.section = logicalIndex;
    border.state |= QStyle::State_Enabled;
    // Both members rest at -1, so without the check for a negative index an invalid section would
    // be drawn as pressed and highlighted.
    if (logicalIndex >= 0 && logicalIndex == m_pressed)
        border.state |= QStyle::State_Sunken;
    if (logicalIndex >= 0 && logicalIndex == m_highlighted)
        border.state |= QStyle::State_MouseOver;
    // Draws only the section's background and frame; the label is drawn below by hand, within the
    // area the arrow leaves free.
    style()->drawControl(QStyle::CE_HeaderSection, &border, painter, this);
    if (logicalIndex < 0 || !model())
        return;

    const int state = GetColumnState(logicalIndex);
    const SortHeaderLayout layout = SortHeaderLayoutOf(rect, state, logicalIndex == m_pressed);
    if (layout.hasArrow)
        DrawArrow(*painter, layout.arrow, state > 0);
    QRect area = layout.area;

    const QVariant decoration = model()->headerData(logicalIndex, orientation(), Qt::DecorationRole);
    QPixmap image;
    if (decoration.canConvert<QIcon>() && !decoration.value<QIcon>().isNull()) {
        const int side = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        image = decoration.value<QIcon>().pixmap(side, side);
    } else if (decoration.canConvert<QPixmap>()) {
        image = decoration.value<QPixmap>();
    }
    if (!image.isNull()) {
        // The logical size, not the pixel count, centres the image and moves the text: a 32-pixel
        // image with ratio 2 takes 16.
        const QSize size = image.deviceIndependentSize().toSize();
        painter->drawPixmap(area.x() + 1, area.y() + (area.height() - size.height()) / 2, image);
        area.setLeft(area.left() + size.width());
    }

    QString text = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    // Cuts very long titles before the costlier eliding to the width that is left.
    text.truncate(kMaxHeaderText);
    area.adjust(kTextMargin, 0, -kTextMargin, 0);
    if (area.width() <= 0)
        return;
    const QVariant alignment = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
    // Left is used when the model gives no alignment or neither of the flags tested here; centre
    // is tested before right.
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment.isValid()) {
        const auto flags = static_cast<Qt::Alignment>(alignment.toInt());
        if (flags & Qt::AlignHCenter)
            horizontal = Qt::AlignHCenter;
        else if (flags & Qt::AlignRight)
            horizontal = Qt::AlignRight;
    }
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(area, horizontal | Qt::AlignVCenter | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    painter->restore();
}

void SortHeaderCtrl::mousePressEvent(QMouseEvent* event)
{
    // Beyond the last section the index is -1, which reads as nothing pressed.
    m_pressed = logicalIndexAt(event->position().toPoint());
    QHeaderView::mousePressEvent(event);
    viewport()->update();
}

void SortHeaderCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressed = -1;
    QHeaderView::mouseReleaseEvent(event);
    viewport()->update();
}

void SortHeaderCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const int over = logicalIndexAt(event->position().toPoint());
    // Repaints only on crossing into another section, not on every move.
    if (over != m_highlighted) {
        m_highlighted = over;
        viewport()->update();
    }
    QHeaderView::mouseMoveEvent(event);
}

void SortHeaderCtrl::leaveEvent(QEvent* event)
{
    m_highlighted = -1;
    viewport()->update();
    QHeaderView::leaveEvent(event);
}
