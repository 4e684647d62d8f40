// Small drawing pieces shared by the owner-drawn controls.
#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>

class QPainter;

// A system colour (widgetcolors.h) as a QColor.
QColor SysColor(QPalette::ColorRole role);

// A one-pixel frame inside the rectangle: top and left in one colour, bottom and right in the other.
void Draw3dRect(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight);
