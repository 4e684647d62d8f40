// The zoom preferences as values: the zoom of the docked bar, of the patch windows and of each
// page, the grid precision, and the menu and keypad sizes, with the rules of their fields.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr int kMinZoomFactor = 30;
inline constexpr int kMaxZoomFactor = 300;

// The targets of the "Zoom for" choice: the docked bar, the patch windows, then page i as
// kZoomPageTarget + i.
inline constexpr int kZoomBarTarget = 0;
inline constexpr int kZoomPatchTarget = 1;
inline constexpr int kZoomPageTarget = 100;

// A typed factor: above the range it becomes the highest factor; a number in the range is taken;
// anything else (below the range, not a number, empty) is nothing to store.
struct TypedZoomFactor {
    std::optional<int> shown;   // what the field is to show instead, when it must change
    std::optional<int> stored;  // the factor to store in the target
};
TypedZoomFactor TypeZoomFactor(const std::string& text);
// Whether the field holds a factor the page may be left with.
bool IsValidZoomFactor(const std::string& text);

// The precision choices in their order (Coarse, Medium, Fine) and their grid steps.
int PrecisionIndexOfStep(int gridStep);
int GridStepOfPrecision(int index);
// The menu size choices in their order (Large, Medium, Small) and their sizes.
int MenuSizeIndex(int menuItemSize);
int MenuSizeOfIndex(int index);

struct ZoomValues {
    int barZoom = 100;
    int patchZoom = 100;
    std::vector<int> pageZooms;  // in the document's page order
    int gridStep = 2;
    int menuItemSize = 2;
    int keypadItemSize = 1;
    bool operator==(const ZoomValues&) const = default;
};

// The zoom of a target; nothing for a target that does not exist.
std::optional<int> ZoomOfTarget(const ZoomValues& values, int target);
bool SetZoomOfTarget(ZoomValues& values, int target, int factor);
