// The features window's rows past the layout: the height limit and the scroll bar beside the
// rows, scrolling by whole rows, the separators drawn next to the rows they part, and the rows
// growing with their captions.
#include "console/channel/channel_features_dlg.h"

#include "console/channel/channel_feature_rows.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/exccombobox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

using namespace channel_features;

namespace {

// Free pixels on each side of the rows; UpdateRowWidths adds it twice when it sizes the window.
constexpr int kMargin = 3;

// The edge just past the rectangle. QRect::right() is one less because it names the last pixel
// column, so mixing the two shifts a result by one.
int Right(const QRect& rect)
{
    return rect.left() + rect.width();
}
int Bottom(const QRect& rect)
{
    return rect.top() + rect.height();
}

}  // namespace

// ---- plain geometry ----------------------------------------------------------------------------

FeatureBands ComputeFeatureBands(const std::vector<QRect>& rows, const QRect& area)
{
    // Slot 0 takes the last row starting above the area, 1 and 2 the first two rows that fit
    // whole, 3 the last whole one when there are at least three, and 4 the first row that runs
    // past the bottom. A slot without a row stays null. The rows must come from top to bottom,
    // since first and last follow their order.
    FeatureBands bands;
    int visible = 0;
    for (const QRect& row : rows) {
        if (row.top() < area.top()) {
            bands[0] = row;
        } else if (Bottom(row) <= Bottom(area)) {
            ++visible;
            if (visible == 1)
                bands[1] = row;
            else if (visible == 2)
                bands[2] = row;
            else
                bands[3] = row;
        } else {
            if (bands[4].isNull())
                bands[4] = row;
        }
    }
    return bands;
}

HeightLimit ComputeHeightLimit(int windowHeight, const QRect& area, const std::vector<QRect>& rows, const QRect& workArea)
{
    HeightLimit limit;
    // The window may take two thirds of the work area's height: a window of 900 on a work area of
    // 1080 has an excess of 900 - 720 = 180.
    limit.excess = windowHeight + ((workArea.top() - Bottom(workArea)) * 2) / 3;
    limit.areaBottom = Bottom(area);
    limit.content = Bottom(area) - area.top();
    if (limit.excess <= 0)
        return limit;
    limit.scrolled = true;
    limit.areaBottom -= limit.excess;
    QRect visible = area;
    visible.setHeight(limit.areaBottom - area.top());
    // The bottom then snaps up to the last whole row. With an area from 100 to 700 and rows of 25,
    // the excess of 180 puts it at 520, inside a row; it goes to 500 and the excess becomes 200.
    // With fewer than three whole rows slot 3 is null and nothing snaps.
    const FeatureBands bands = ComputeFeatureBands(rows, visible);
    if (!bands[3].isNull()) {
        limit.excess += limit.areaBottom - Bottom(bands[3]);
        limit.areaBottom = Bottom(bands[3]);
    }
    limit.visible = limit.areaBottom - area.top();
    // In that example 400 of 600 pixels show, so the page is 400 * 400 / 600 = 266. The test
    // avoids dividing by an empty area.
    limit.page = limit.content > 0 ? limit.visible * limit.visible / limit.content : 0;
    return limit;
}

// ---- the window --------------------------------------------------------------------------------

std::vector<QRect> ChannelFeaturesDlg::RowRects() const
{
    std::vector<QRect> rows;
    // Hidden buttons are included, so rows scrolled out of view still count.
    for (int feature = 0; feature <= kPatch; ++feature) {
        const CButtonST* button = m_buttons[static_cast<std::size_t>(feature)];
        if (!button)
            continue;
        QRect row = button->geometry();
        if (feature == 41 && m_buttons[40] && m_buttons[40]->y() == row.y())
            continue;  // shares the row of Left
        // The pair must count as one row. As two rows with the same top they could fill slots 1
        // and 2, and a step down would come out as 0.
        if (feature == 40 && m_buttons[41] && m_buttons[41]->y() == row.y())
            row = row.united(m_buttons[41]->geometry());
        rows.push_back(row);
    }
    return rows;
}

void ChannelFeaturesDlg::ComputeBandRects()
{
    m_bands = ComputeFeatureBands(RowRects(), m_featureArea);
}

int ChannelFeaturesDlg::ScrollBarExtent() const
{
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void ChannelFeaturesDlg::ApplyHeightLimit()
{
    // Needs the area at its full height, because the content height is measured from it before it
    // is shrunk below.
    const HeightLimit limit = ComputeHeightLimit(height(), m_featureArea, RowRects(), m_frame.WorkArea());
    m_bScrollMode = limit.scrolled;
    if (!m_bScrollMode)
        return;
    m_featureArea.setHeight(limit.areaBottom - m_featureArea.top());
    ComputeBandRects();
    resize(width() + ScrollBarExtent() + 2, height() - limit.excess);
    m_scrollOffset = 0;
    // The maximum is the whole content height, not the content less a page, so OnVScroll works out
    // the last usable position itself.
    m_scrollBar->setRange(0, limit.content);
    m_scrollBar->setPageStep(limit.page);
    m_scrollBar->setSingleStep(1);
    const QSignalBlocker quiet(m_scrollBar);
    m_scrollBar->setValue(0);
    m_scrollBar->setGeometry(Right(m_featureArea) + 2, m_featureArea.top(), ScrollBarExtent(), limit.visible);
    m_scrollBar->show();
    // Forced, so that each button's visibility is set even when no row has to move.
    ScrollFeatureRows(false, true);
}

int ChannelFeaturesDlg::GetRowScrollStep(bool down) const
{
    if (down) {
        // A step down needs a row cut off below and a second whole row to bring to the top. With
        // that row at 125 and the area at 100 the step is -25.
        if (m_bands[4].isNull() || m_bands[2].isNull())
            return 0;
        return m_featureArea.top() - m_bands[2].top();
    }
    if (m_bands[0].isNull())
        return 0;
    return m_featureArea.top() - m_bands[0].top();
}

int ChannelFeaturesDlg::ScrollFeatureRows(bool down, bool force)
{
    const int dy = GetRowScrollStep(down);
    if (dy == 0 && !force)
        return 0;
    for (int feature = 0; feature <= kPatch; ++feature) {
        CButtonST* button = m_buttons[static_cast<std::size_t>(feature)];
        if (!button)
            continue;
        const QRect moved = button->geometry().translated(0, dy);
        if ((feature == kFrequencyRow && m_frequencyList) || (feature == kTalkgroupRow && m_talkgroupList))
            PlaceListOnRow(feature, moved);
        else
            button->setGeometry(moved);
        // A row is hidden once its bottom edge reaches the area's top.
        const bool shown = Bottom(moved) > m_featureArea.top();
        QWidget* list = feature == kFrequencyRow ? static_cast<QWidget*>(m_frequencyList)
                        : feature == kTalkgroupRow ? static_cast<QWidget*>(m_talkgroupList)
                                                   : nullptr;
        // isVisibleTo ignores whether the window itself is shown yet, so the comparison also holds
        // before that.
        if (force || button->isVisibleTo(this) != shown) {
            button->setVisible(shown);
            if (list)
                list->setVisible(shown);
        }
    }
    if (dy != 0) {
        for (SeparatorData& separator : m_separators) {
            if (separator.kind == kRowSeparator)
                separator.y += dy;
        }
        // The bands come from the button positions, so they are taken again after the move; the
        // next step would otherwise start from the old rows.
        ComputeBandRects();
        update(m_featureArea.adjusted(0, 0, 2, 0));
    }
    return dy;
}

void ChannelFeaturesDlg::OnVScroll(int action)
{
    if (!m_bScrollMode)
        return;
    const int maximum = m_scrollBar->maximum();
    // The last thumb position in use: 600 - 266 + 1 = 335 for the example above.
    const int limit = maximum - m_scrollBar->pageStep() + 1;
    const int visible = Bottom(m_featureArea) - m_featureArea.top();
    const int span = std::max(1, maximum - visible);
    // Turns pixels moved into thumb units by spreading the hidden height over the limit. With 200
    // pixels hidden, a row of 25 gives 25 * 335 / 200 = 41, rounded down.
    const auto units = [&](int dy) { return std::abs(dy) * limit / span; };
    int thumb = m_scrollOffset;
    const auto lineUp = [&] {
        if (m_scrollOffset <= 0) {
            thumb = 0;
            return false;
        }
        const int dy = ScrollFeatureRows(false, false);
        m_scrollOffset = std::max(0, m_scrollOffset - units(dy));
        thumb = dy == 0 || m_bands[0].isNull() ? 0 : m_scrollOffset;
        return dy != 0;
    };
    const auto lineDown = [&] {
        if (m_scrollOffset >= limit) {
            thumb = limit;
            return false;
        }
        const int dy = ScrollFeatureRows(true, false);
        m_scrollOffset = std::min(limit, m_scrollOffset + units(dy));
        // Rounding leaves the offset short of the end: eight hidden rows add up to 8 * 41 = 328,
        // not 335. The thumb is set to the limit once no row is cut off below, while the offset
        // keeps 328 so that eight steps up lead back to 0.
        thumb = m_bands[4].isNull() ? limit : m_scrollOffset;
        return dy != 0;
    };
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        lineUp();
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        lineDown();
        break;
    case QAbstractSlider::SliderPageStepSub: {
        const int start = m_scrollOffset;
        // Whole rows are scrolled until the offset has changed by a page or nothing moves. For a
        // page of 266 that takes seven rows, as six make only 246.
        while (start - m_scrollOffset < m_scrollBar->pageStep() && lineUp()) {
        }
        break;
    }
    case QAbstractSlider::SliderPageStepAdd: {
        const int start = m_scrollOffset;
        while (m_scrollOffset - start < m_scrollBar->pageStep() && lineDown()) {
        }
        break;
    }
    case QAbstractSlider::SliderToMinimum:
        while (lineUp()) {
        }
        break;
    case QAbstractSlider::SliderToMaximum:
        while (lineDown()) {
        }
        break;
    case QAbstractSlider::SliderMove: {
        // A drag moves at most one row per event, and only once the thumb has passed the next
        // row's offset; until then it is put back. At the bottom the step is 0, so lineDown runs
        // and sets the thumb to the limit.
        const int position = m_scrollBar->sliderPosition();
        if (position < m_scrollOffset)
            lineUp();
        else if (position >= m_scrollOffset + units(GetRowScrollStep(true)) || position >= limit)
            lineDown();
        else
            thumb = m_scrollOffset;
        break;
    }
    default:
        return;
    }
    m_scrollBar->setSliderPosition(thumb);
}

void ChannelFeaturesDlg::OnScrollThumbReleased()
{
    if (!m_bScrollMode)
        return;
    const int limit = m_scrollBar->maximum() - m_scrollBar->pageStep() + 1;
    const QSignalBlocker quiet(m_scrollBar);
    // The rows decide the resting place: the end when none is cut off below, the start when none
    // is above.
    if (m_bands[4].isNull())
        m_scrollBar->setValue(limit);
    else if (m_bands[0].isNull())
        m_scrollBar->setValue(0);
    else
        m_scrollBar->setValue(m_scrollOffset);
}

void ChannelFeaturesDlg::ScrollKey(QKeyEvent* event)
{
    QWidget* focused = QApplication::focusWidget();
    // Widgets that use these keys themselves keep them. The lists may be null, so they are
    // compared only when something has the focus.
    if (focused == m_slider || focused == m_scrollBar || (focused && (focused == m_talkgroupList || focused == m_frequencyList)))
        return;
    int action = QAbstractSlider::SliderNoAction;
    switch (event->key()) {
    case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
    case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
    case Qt::Key_Home:
        if (!event->isAutoRepeat())
            action = QAbstractSlider::SliderToMinimum;
        break;
    case Qt::Key_End:
        if (!event->isAutoRepeat())
            action = QAbstractSlider::SliderToMaximum;
        break;
    default: break;
    }
    if (action != QAbstractSlider::SliderNoAction)
        OnVScroll(action);
}

void ChannelFeaturesDlg::RouteWheel(QWheelEvent* event)
{
    const QPoint at = mapFromGlobal(event->globalPosition().toPoint());
    if (m_slider && m_slider->geometry().contains(at)) {
        // The position in a wheel event is relative to its receiver, so the slider gets a copy
        // with its own coordinates.
        QWheelEvent copy(m_slider->mapFromGlobal(event->globalPosition()), event->globalPosition(), event->pixelDelta(),
                         event->angleDelta(), event->buttons(), event->modifiers(), event->phase(), event->inverted());
        QApplication::sendEvent(m_slider, &copy);
        return;
    }
    if (WheelToList(event))
        return;
    // One row per event, whatever the size of the wheel's turn.
    OnVScroll(event->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
}

void ChannelFeaturesDlg::PaintSeparators(QPainter& painter)
{
    QRect clip = m_featureArea;
    if (!m_bands[1].isNull())
        clip.setTop(m_bands[1].top());
    // setBottom takes the last pixel inside, hence the 1 taken off.
    if (!m_bands[3].isNull())
        clip.setBottom(Bottom(m_bands[3]) - 1);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    for (auto it = m_separators.rbegin(); it != m_separators.rend(); ++it) {
        int left = 0;
        int right = width();
        if (it->kind == kRowSeparator) {
            // Only the height matters here; the area's centre merely supplies an x that lies
            // inside the clip.
            if (!clip.contains(QPoint(m_featureArea.center().x(), it->y)))
                continue;
            left = m_featureArea.left();
            right = Right(m_featureArea);
        }
        painter.setPen(shadow);
        painter.drawLine(left, it->y, right - 1, it->y);
        painter.setPen(light);
        painter.drawLine(left, it->y + 1, right - 1, it->y + 1);
    }
}

void ChannelFeaturesDlg::UpdateRowWidths()
{
    if (!isVisible())
        return;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int feature = 0; feature <= kPatch; ++feature) {
        if (const CButtonST* button = m_buttons[static_cast<std::size_t>(feature)])
            widest = std::max(widest, metrics.horizontalAdvance(button->text()));
    }
    // The lists' widest entries count too, so that a row does not fit its caption alone.
    for (const QString& list : {m_widestFrequency, m_widestTalkgroup})
        widest = std::max(widest, metrics.horizontalAdvance(list));
    const int rowWidth = ComputeRowRect(widest).width();
    m_featureArea.setWidth(rowWidth);
    for (int feature = 0; feature <= kPatch; ++feature) {
        CButtonST* button = m_buttons[static_cast<std::size_t>(feature)];
        if (!button || (feature == 41 && m_buttons[40] && m_buttons[40]->y() == button->y()))
            continue;
        const QRect row(button->x(), button->y(), rowWidth, button->height());
        if ((feature == kFrequencyRow && m_frequencyList) || (feature == kTalkgroupRow && m_talkgroupList)) {
            PlaceListOnRow(feature, row);
        } else if (feature == 40 && m_buttons[41] && m_buttons[41]->y() == button->y()) {
            // The halves meet at the middle and the right one takes an odd pixel: a row of 101
            // starting at 3 splits at 53 into 50 and 51.
            const int middle = (row.left() + Right(row)) / 2;
            button->setGeometry(QRect(row.left(), row.top(), middle - row.left(), row.height()));
            m_buttons[41]->setGeometry(QRect(middle, row.top(), Right(row) - middle, row.height()));
        } else {
            button->setGeometry(row);
        }
    }
    int windowWidth = rowWidth + 2 * kMargin;
    if (m_bScrollMode) {
        // The same place as in ApplyHeightLimit when the area starts at kMargin: 3 + rowWidth + 2
        // equals rowWidth + 6 - 1.
        m_scrollBar->move(windowWidth - 1, m_scrollBar->y());
        windowWidth += ScrollBarExtent() + 2;
    }
    resize(windowWidth, height());
    PlaceTitleButtons(false);
    // Reads width(), so it has to follow the resize.
    m_slider->resize(width() - 8 - m_slider->x(), m_slider->height());
    update();
}
