/*
 * Works out whether a dialog has to move to be visible again and where to. An empty result means
 * the caller leaves the window alone.
 */
#include "console/code/dialog_work_area.h"

#include "console/services/console_services.h"

ScreenRect ShiftIntoWorkArea(const ScreenRect& window, const ScreenRect& workArea)
{
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    ScreenRect moved = window;
    // At most one branch per axis runs. In a work area from 0 to 1000, a window from 900 to 1100
    // gets left 800, and its kept width of 200 puts right at 1000.
    if (window.left < workArea.left)
        moved.left = workArea.left;
    else if (window.right > workArea.right)
        moved.left = workArea.right - width;
    if (window.top < workArea.top)
        moved.top = workArea.top;
    else if (window.bottom > workArea.bottom)
        moved.top = workArea.bottom - height;
    moved.right = moved.left + width;
    moved.bottom = moved.top + height;
    return moved;
}

std::optional<ScreenRect> DialogPlaceInWorkArea(const ScreenRect& window)
{
    const std::optional<ScreenRect> area = ConsoleServices::Shell().GetWorkAreaNearest(window);
    if (!area)
        return std::nullopt;
    const ScreenRect moved = ShiftIntoWorkArea(window, *area);
    if (moved == window)
        return std::nullopt;
    return moved;
}
