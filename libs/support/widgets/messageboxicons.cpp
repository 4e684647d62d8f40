#include "support/widgets/messageboxicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

namespace {

// The drawings are made on a 32 x 32 grid and scaled to the area.
constexpr qreal kGrid = 32.0;

void DrawDisc(QPainter& painter, const QColor& fill, const QColor& rim)
{
    painter.setPen(QPen(rim, 1.2));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
}

void DrawWarning(QPainter& painter)
{
    QPainterPath triangle;
    triangle.moveTo(16, 2.5);
    triangle.lineTo(30.5, 28.5);
    triangle.lineTo(1.5, 28.5);
    triangle.closeSubpath();
    QPen rim(QColor(0x8A, 0x66, 0x00), 1.4);
    rim.setJoinStyle(Qt::RoundJoin);
    painter.setPen(rim);
    painter.setBrush(QColor(0xF6, 0xC5, 0x1B));
    painter.drawPath(triangle);
    // The exclamation mark: a tapering bar and a dot.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    QPainterPath bar;
    bar.moveTo(14.2, 10);
    bar.lineTo(17.8, 10);
    bar.lineTo(17, 21);
    bar.lineTo(15, 21);
    bar.closeSubpath();
    painter.drawPath(bar);
    painter.drawEllipse(QPointF(16, 24.6), 1.9, 1.9);
}

void DrawError(QPainter& painter)
{
    DrawDisc(painter, QColor(0xD3, 0x2F, 0x2F), QColor(0x8B, 0x12, 0x12));
    QPen cross(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(cross);
    painter.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    painter.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void DrawQuestion(QPainter& painter)
{
    DrawDisc(painter, QColor(0x1E, 0x63, 0xC8), QColor(0x0E, 0x3A, 0x7A));
    // The hook of the question mark: an arc into a short stem, then the dot.
    QPen hook(Qt::white, 3.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(hook);
    painter.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(11.5, 12.5);
    path.cubicTo(11.5, 6.5, 20.5, 6.5, 20.5, 12);
    path.cubicTo(20.5, 15.5, 16, 16, 16, 19.5);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(16, 24.5), 2.1, 2.1);
}

void DrawInformation(QPainter& painter)
{
    DrawDisc(painter, QColor(0x1E, 0x63, 0xC8), QColor(0x0E, 0x3A, 0x7A));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
    painter.drawRoundedRect(QRectF(14.2, 13.5, 3.6, 11.5), 1, 1);
}

}  // namespace

void DrawMessageBoxIcon(QPainter& painter, MessageBoxIcon icon, const QRectF& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.topLeft());
    painter.scale(area.width() / kGrid, area.height() / kGrid);
    switch (icon) {
    case MessageBoxIcon::Warning:
        DrawWarning(painter);
        break;
    case MessageBoxIcon::Error:
        DrawError(painter);
        break;
    case MessageBoxIcon::Question:
        DrawQuestion(painter);
        break;
    case MessageBoxIcon::Information:
        DrawInformation(painter);
        break;
    }
    painter.restore();
}

QPixmap MessageBoxIconPixmap(MessageBoxIcon icon, int size, qreal devicePixelRatio)
{
    const int pixels = static_cast<int>(std::lround(size * devicePixelRatio));
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawMessageBoxIcon(painter, icon, QRectF(0, 0, size, size));
    return pixmap;
}
