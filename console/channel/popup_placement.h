// Where a channel's popup window opens: at the place remembered for it, kept inside the work
// area of its monitor, and on its first opening beside the channel control it belongs to.
#pragma once

#include <QPoint>
#include <QRect>

#include <climits>

// The one popup position that every channel control shares while the settings ask for one
// place for all; both INT_MAX until a popup first closes.
struct ChanPopupPosition {
    int x = INT_MAX;
    int y = INT_MAX;
};
extern ChanPopupPosition ChanPopupSharedPosition_G;

// `rect` (its size kept) moved to `remembered` and then into `workArea`. On the first placement
// (`firstPlacement` set) a popup that would pass the work area's right edge opens left of the
// owner control instead, its right edge on `ownerCorner`'s x, and the flag is cleared; when even
// that x lies right of the work area, the popup's right edge goes on the work area's.
QRect FitToMonitor(QRect rect, QPoint remembered, QPoint ownerCorner, bool& firstPlacement, const QRect& workArea);
