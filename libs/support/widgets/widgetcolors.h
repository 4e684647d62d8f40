// Colour values (COLORREF, as files and drawing code keep them) in Qt widgets.
#pragma once

#include "support/colorref.h"

#include <QColor>
#include <QPalette>

QColor ToQColor(COLORREF color);
COLORREF ToColorRef(const QColor& color);

// A colour of the application's current palette, standing for the system colour of that use
// (window text, window, highlight, highlighted text...).
COLORREF SystemColor(QPalette::ColorRole role);
