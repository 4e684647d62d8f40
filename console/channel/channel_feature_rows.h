// The geometry of the features window's rows when they do not all fit: which rows lie around
// the visible part, and how far the window is cut. Plain functions over rectangles (client
// coordinates, right and bottom edges outside).
#pragma once

#include <QRect>

#include <array>
#include <vector>

// The rows around the visible area: 0 the last row above it, 1 and 2 the first and second fully
// visible rows, 3 the last fully visible row (from the third on), 4 the first row below it.
// Null rectangles where there is none.
using FeatureBands = std::array<QRect, 5>;
FeatureBands ComputeFeatureBands(const std::vector<QRect>& rows, const QRect& area);

// The cut of a window `windowHeight` high whose rows fill `area`, when it may be at most two
// thirds of the work area high: how much goes (`excess`, whole rows only), where the visible rows
// end, and the scroll bar's range (0 to `content`) and page.
struct HeightLimit {
    bool scrolled = false;
    int excess = 0;
    int areaBottom = 0;
    int content = 0;
    int visible = 0;
    int page = 0;
};
HeightLimit ComputeHeightLimit(int windowHeight, const QRect& area, const std::vector<QRect>& rows, const QRect& workArea);
