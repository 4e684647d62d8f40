/*
 * Looks up system colours and paints one-pixel frames for controls that draw themselves.
 */
#include "support/widgets/drawhelpers.h"

#include "support/widgets/widgetcolors.h"

#include <QPainter>

QColor SysColor(QPalette::ColorRole role)
{
    return ToQColor(SystemColor(role));
}

void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width() - 1, 1), topLeft);
    painter.fillRect(QRect(rect.left(), rect.top(), 1, rect.height() - 1), topLeft);
    // Drawn at full length, so the second colour owns the top right and bottom left corners, which
    // the first strips stop short of.
    painter.fillRect(QRect(rect.left() + rect.width() - 1, rect.top(), 1, rect.height()), bottomRight);
    painter.fillRect(QRect(rect.left(), rect.top() + rect.height() - 1, rect.width(), 1), bottomRight);
}
