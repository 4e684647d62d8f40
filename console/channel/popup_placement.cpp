/*
 * Moves a popup's rectangle into a work area without resizing it, first sideways and then up or
 * down, and holds the position shared between popups.
 */
#include "console/channel/popup_placement.h"

ChanPopupPosition ChanPopupSharedPosition_G;

namespace {

// The exclusive edge; QRect::right() is one less and would shift the comparisons by a pixel.
int Right(const QRect& rect)
{
    return rect.left() + rect.width();
}

int Bottom(const QRect& rect)
{
    return rect.top() + rect.height();
}

}  // namespace

QRect FitToMonitor(QRect rect, QPoint remembered, QPoint ownerCorner, bool& firstPlacement, const QRect& workArea)
{
    rect.moveTopLeft(remembered);
    if (Right(rect) <= Right(workArea)) {
        if (rect.left() < workArea.left())
            rect.moveLeft(workArea.left());
    } else if (firstPlacement) {
        if (Right(workArea) < ownerCorner.x()) {
            rect.moveLeft(Right(workArea) - rect.width());
        } else {
            // An owner at x 1800 and a popup 300 wide: the popup spans 1500 to 1800.
            rect.moveLeft(ownerCorner.x() - rect.width());
            firstPlacement = false;
        }
    } else {
        rect.moveLeft(Right(workArea) - rect.width());
    }
    if (Bottom(rect) > Bottom(workArea))
        rect.moveTop(Bottom(workArea) - rect.height());
    else if (rect.top() < workArea.top())
        rect.moveTop(workArea.top());
    return rect;
}
