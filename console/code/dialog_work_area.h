// Where a console dialog goes when it is brought back into view: into the work area of the
// monitor nearest to it, its size kept. A left edge left of the work area moves right to it, else
// a right edge beyond it moves left to it; then the same with the top, else the bottom.
#pragma once

#include "console/services/shell_service.h"

#include <optional>

// The rectangle shifted into the work area; the same rectangle when it lies inside.
ScreenRect ShiftIntoWorkArea(const ScreenRect& window, const ScreenRect& workArea);
// The place a dialog at `window` moves to, from the work area the shell gives for it; nothing
// when it stays where it is or the shell knows no work area.
std::optional<ScreenRect> DialogPlaceInWorkArea(const ScreenRect& window);
