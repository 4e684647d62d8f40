// What the telephone and intercom line views and the call director view share: their layout, a
// view 24 millimetres square (a telephone line 32 wide with the enlarged indicator area) with a
// title of two strips across the top, a column of two indicators on the left and the main button
// on the right; the text of a title strip; and their indicator pictures.
#pragma once

#include "support/colorref.h"

#include <QRect>
#include <QSize>

class PictureStatic;
class QPainter;
class QString;
class QWidget;
class QuvPageObject;
class SizeInfo;

struct LineViewLayout {
    QRect upperIndicator;
    QRect lowerIndicator;
    QRect inner;
    // Both strips of the title together.
    QRect title;
    // The first strip (the name) and the second, two thirds as tall, under it.
    QRect nameStrip;
    QRect secondStrip;
    QRect button;
};

// The view's size in millimetres: the base cell scaled to 24 by 24, or 32 by 24 when enlarged.
QSize LineViewLogicalSize(const SizeInfo& sizeInfo, bool enlarged);

// The rectangles of a view whose inner area (its client area less the focus frame) is `inner`.
// Enlarged, the indicator column keeps its 8 millimetres, the button 16, and the 8 between them
// stay empty.
LineViewLayout LayOutLineView(const QRect& inner, bool enlarged);

// Sizes the view at its page's zoom, moves it to its place and its button (when it has one) and
// two indicators into their rectangles; the layout it made.
LineViewLayout PlaceLineView(QuvPageObject& view, const SizeInfo& sizeInfo, bool enlarged, QWidget* button,
    QWidget& upperIndicator, QWidget& lowerIndicator);

// `text` centred on the middle of `strip`, from its top, in the view's label font made for the
// strip, over the background as it is.
void DrawStripText(QuvPageObject& view, QPainter& painter, const QRect& strip, const QString& text, COLORREF color);

// The indicator shows the image store's picture of the slot; a negative slot hides it.
void ShowIndicatorPicture(PictureStatic& indicator, int slot);

// The image store's slot of the picture of a patch value (2 to 12: member of patch window 0 to
// 10); -1 for a value without one.
int PatchMemberSlot(int patchValue);
