// A rectangle of the console's services (left, top, right and bottom, the right and bottom edges
// outside it) and the same rectangle as the window system's widgets give it.
#pragma once

#include "console/services/shell_service.h"

#include <QRect>

inline ScreenRect ToScreenRect(const QRect& rect)
{
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

inline QRect ToQRect(const ScreenRect& rect)
{
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}
