#include "zorm/shell/link_animation.h"

#include "support/syserrx.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPackets = 3;

const QColor kOutline(64, 64, 64);
const QColor kScreen(24, 48, 96);
const QColor kCase(200, 200, 200);
const QColor kLine(128, 128, 128);
const QColor kToZur(32, 96, 208);
const QColor kToPc(0, 150, 64);
const QColor kFailure(208, 0, 0);

bool IsClip(int clip)
{
    return clip == LinkAnimation::kLinkFailure || clip == LinkAnimation::kLinkOperational ||
           clip == LinkAnimation::kDownload || clip == LinkAnimation::kUpload;
}

QPointF Between(QPointF from, QPointF to, double share)
{
    return from + (to - from) * share;
}

}  // namespace

LinkAnimation::LinkAnimation(QWidget* parent) : QWidget(parent), m_timer(this)
{
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, &LinkAnimation::NextFrame);
}

void LinkAnimation::Play(int clip)
{
    if (!IsClip(clip)) {
        SYSERR_PRINT(4, "No animation clip %d.", clip);
        Stop();
        return;
    }
    m_clip = clip;
    m_frame = 0;
    m_playing = true;
    if (isVisible())
        m_timer.start();
    update();
}

void LinkAnimation::Stop()
{
    m_playing = false;
    m_timer.stop();
}

void LinkAnimation::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_playing)
        m_timer.start();
}

void LinkAnimation::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void LinkAnimation::NextFrame()
{
    m_frame = (m_frame + 1) % kFrames;
    update();
}

void LinkAnimation::paintEvent(QPaintEvent* /*event*/)
{
    if (m_clip == kNoClip)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Both machines are as tall as the picture, with a little margin; the link runs between them
    // at the height of the PC's screen.
    const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
    const double side = std::min(area.height(), area.width() / 4);
    const QRectF pcBox(area.left(), area.center().y() - side / 2, side * 1.2, side);
    const QRectF zurBox(area.right() - side * 0.7, area.center().y() - side / 2, side * 0.7, side);
    DrawPc(painter, pcBox);
    DrawZur(painter, zurBox);

    const double lineY = pcBox.top() + side * 0.35;
    const double gap = side * 0.15;
    const QPointF pcEnd(pcBox.right() + gap, lineY);
    const QPointF zurEnd(zurBox.left() - gap, lineY);
    if (m_clip == kLinkFailure) {
        DrawBrokenLine(painter, pcEnd, zurEnd);
        return;
    }
    painter.setPen(QPen(kLine, std::max(1.0, side / 24)));
    painter.drawLine(pcEnd, zurEnd);
    switch (m_clip) {
    case kDownload:
        DrawPackets(painter, zurEnd, pcEnd, kToPc);
        break;
    case kUpload:
        DrawPackets(painter, pcEnd, zurEnd, kToZur);
        break;
    default: {
        // Both ways at once: a lane above the line for each direction.
        const QPointF lane(0, side * 0.12);
        DrawPackets(painter, pcEnd - lane, zurEnd - lane, kToZur);
        DrawPackets(painter, zurEnd + lane, pcEnd + lane, kToPc);
        break;
    }
    }
}

void LinkAnimation::DrawPc(QPainter& painter, const QRectF& box) const
{
    const double unit = box.height();
    painter.setPen(QPen(kOutline, 1));
    // The monitor with its screen, then its neck and foot.
    const QRectF monitor(box.left(), box.top(), box.width(), unit * 0.7);
    painter.setBrush(kCase);
    painter.drawRoundedRect(monitor, unit * 0.05, unit * 0.05);
    painter.setBrush(kScreen);
    painter.drawRect(monitor.adjusted(unit * 0.08, unit * 0.08, -unit * 0.08, -unit * 0.08));
    painter.setBrush(kCase);
    const double neck = unit * 0.14;
    painter.drawRect(QRectF(monitor.center().x() - neck / 2, monitor.bottom(), neck, unit * 0.16));
    painter.drawRect(QRectF(box.left() + box.width() * 0.2, box.top() + unit * 0.86, box.width() * 0.6, unit * 0.12));
}

void LinkAnimation::DrawZur(QPainter& painter, const QRectF& box) const
{
    const double unit = box.height();
    painter.setPen(QPen(kOutline, 1));
    painter.setBrush(kCase);
    painter.drawRect(box);
    // Four shelves, each with a lamp that shows the state of the link.
    const QColor lamp = m_clip == kLinkFailure ? kFailure : kToPc;
    const double shelf = unit / 4;
    for (int row = 0; row < 4; ++row) {
        const QRectF slot(box.left() + unit * 0.06, box.top() + row * shelf + unit * 0.05, box.width() - unit * 0.12,
                          shelf - unit * 0.1);
        painter.setBrush(kCase.darker(120));
        painter.drawRect(slot);
        const double radius = std::max(1.5, unit * 0.035);
        painter.setBrush(lamp);
        painter.drawEllipse(QPointF(slot.right() - radius * 2, slot.center().y()), radius, radius);
    }
}

void LinkAnimation::DrawPackets(QPainter& painter, QPointF from, QPointF to, const QColor& colour) const
{
    const double size = std::max(3.0, height() * 0.12);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int packet = 0; packet < kPackets; ++packet) {
        const double share = std::fmod(static_cast<double>(m_frame) / kFrames + static_cast<double>(packet) / kPackets, 1.0);
        const QPointF at = Between(from, to, share);
        painter.drawRoundedRect(QRectF(at.x() - size / 2, at.y() - size / 2, size, size), size / 4, size / 4);
    }
}

void LinkAnimation::DrawBrokenLine(QPainter& painter, QPointF from, QPointF to) const
{
    const double width = std::max(1.0, height() / 24.0);
    painter.setPen(QPen(kLine, width, Qt::DashLine));
    const QPointF middle = Between(from, to, 0.5);
    const QPointF halfGap((to.x() - from.x()) * 0.08, 0);
    painter.drawLine(from, middle - halfGap);
    painter.drawLine(middle + halfGap, to);
    // The cross blinks: shown in the first half of the clip, faint in the second.
    QColor cross = kFailure;
    if (m_frame >= kFrames / 2)
        cross.setAlpha(60);
    const double arm = std::max(3.0, height() * 0.14);
    painter.setPen(QPen(cross, width * 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(middle + QPointF(-arm, -arm), middle + QPointF(arm, arm));
    painter.drawLine(middle + QPointF(-arm, arm), middle + QPointF(arm, -arm));
}
