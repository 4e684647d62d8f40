#include "qel/dbmgr/dbmgr_icons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int kSide = 32;

// Head and shoulders of a person in `body`, outlined in a darker shade.
void DrawPerson(QPainter& painter, const QColor& body)
{
    painter.setPen(QPen(body.darker(160), 1.5));
    painter.setBrush(body);
    QPainterPath shoulders;
    shoulders.moveTo(5, 30);
    shoulders.cubicTo(5, 19, 27, 19, 27, 30);
    shoulders.closeSubpath();
    painter.drawPath(shoulders);
    painter.drawEllipse(QRectF(10, 3, 12, 13));
}

}  // namespace

QIcon DbmgrUserIcon(bool disabled)
{
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawPerson(painter, disabled ? QColor(170, 170, 170) : QColor(66, 120, 190));
    if (disabled) {
        // A red bar across: the server does not let this user log in.
        painter.setPen(QPen(QColor(200, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(4, 28), QPointF(28, 4));
    }
    return QIcon(picture);
}

QIcon DbmgrApplicationIcon()
{
    QPixmap picture(kSide, kSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // A database drum with a key.
    painter.setPen(QPen(QColor(60, 60, 60), 1.2));
    painter.setBrush(QColor(235, 190, 60));
    painter.drawRect(QRectF(4, 8, 20, 18));
    painter.drawEllipse(QRectF(4, 22, 20, 8));
    painter.drawEllipse(QRectF(4, 4, 20, 8));
    painter.setPen(QPen(QColor(40, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QRectF(18, 14, 8, 8));
    painter.drawLine(QPointF(26, 18), QPointF(31, 18));
    painter.drawLine(QPointF(30, 18), QPointF(30, 22));
    return QIcon(picture);
}
