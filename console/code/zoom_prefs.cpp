/*
 * Converts between what a preferences page shows (typed text, list positions) and the values
 * behind it, keeping no state of its own. TypeZoomFactor and IsValidZoomFactor both parse through
 * NumberOf, so they agree on what a number is. SetZoomOfTarget checks the range itself and does
 * not rely on either having run.
 */
#include "console/code/zoom_prefs.h"

#include <charconv>

namespace {

std::optional<int> NumberOf(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars takes no leading blank or plus sign and reports overflow as an error; the test of
    // the end refuses text like "12a", where parsing stops after 12.
    if (error != std::errc() || at != end || text.empty())
        return std::nullopt;
    return value;
}

}  // namespace

TypedZoomFactor TypeZoomFactor(const std::string& text)
{
    const std::optional<int> value = NumberOf(text);
    if (!value)
        return {};
    if (*value > kMaxZoomFactor)
        return {kMaxZoomFactor, kMaxZoomFactor};
    // Too low may be unfinished typing: "1" and "15" on the way to "150" store nothing and leave
    // the field alone.
    if (*value < kMinZoomFactor)
        return {};
    return {std::nullopt, *value};
}

bool IsValidZoomFactor(const std::string& text)
{
    const std::optional<int> value = NumberOf(text);
    return value && *value >= kMinZoomFactor && *value <= kMaxZoomFactor;
}

int PrecisionIndexOfStep(int gridStep)
{
    if (gridStep == 4)
        return 0;
    if (gridStep == 1)
        return 2;
    // Steps other than 4 and 1 count as the middle choice, which GridStepOfPrecision turns into 2.
    return 1;
}

int GridStepOfPrecision(int index)
{
    return index == 0 ? 4 : index == 2 ? 1 : 2;
}

int MenuSizeIndex(int menuItemSize)
{
    return menuItemSize == 2 ? 0 : menuItemSize == 1 ? 1 : 2;
}

int MenuSizeOfIndex(int index)
{
    return index == 0 ? 2 : index == 1 ? 1 : 0;
}

std::optional<int> ZoomOfTarget(const ZoomValues& values, int target)
{
    if (target == kZoomBarTarget)
        return values.barZoom;
    if (target == kZoomPatchTarget)
        return values.patchZoom;
    // Target 103 is page 3; targets 2 to 99 give a negative page and so name nothing.
    const int page = target - kZoomPageTarget;
    if (page >= 0 && page < static_cast<int>(values.pageZooms.size()))
        return values.pageZooms[static_cast<std::size_t>(page)];
    return std::nullopt;
}

bool SetZoomOfTarget(ZoomValues& values, int target, int factor)
{
    if (factor < kMinZoomFactor || factor > kMaxZoomFactor)
        return false;
    if (target == kZoomBarTarget) {
        values.barZoom = factor;
        return true;
    }
    if (target == kZoomPatchTarget) {
        values.patchZoom = factor;
        return true;
    }
    const int page = target - kZoomPageTarget;
    if (page < 0 || page >= static_cast<int>(values.pageZooms.size()))
        return false;
    values.pageZooms[static_cast<std::size_t>(page)] = factor;
    return true;
}
