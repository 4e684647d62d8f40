// The editors' own drawings, found by their bitmap resource ids: 106, the legend in the corner of
// the cross-mute views' check grids; 663, the legend of the cross-busy view's; 549, the recorder
// in the corner of the audio box view's grid; 650 to 661, the line pool view's up, down and
// remove buttons in their four states.
#pragma once

#include <QImage>

inline constexpr int kCrossMuteLegendBitmap = 106;
inline constexpr int kCrossBusyLegendBitmap = 663;

// The drawing of the id at its own size; false, `image` untouched, when there is none.
bool LoadEditorBitmap(int id, QImage& image);
