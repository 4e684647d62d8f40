// The message box's icons, drawn by the program itself.
#pragma once

#include "support/widgets/messageboxstyle.h"

#include <QPixmap>
#include <QRectF>

class QPainter;

// Draws the icon to fill `area` (a square reads best).
void DrawMessageBoxIcon(QPainter& painter, MessageBoxIcon icon, const QRectF& area);

// The icon as a transparent square picture of `size` device-independent pixels.
QPixmap MessageBoxIconPixmap(MessageBoxIcon icon, int size, qreal devicePixelRatio = 1.0);
