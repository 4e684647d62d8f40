// The rules of the zoom preferences' fields.
#include "console/code/zoom_prefs.h"

#include <gtest/gtest.h>

namespace zoom_prefs_test {

namespace {

TEST(ZoomPrefs, TypedFactorsAreClampedOnlyAboveTheRange)
{
    // Text above 300 is replaced and stored as 300, but is still invalid, because validity is
    // judged on the text as typed. Too small a number, such as 20, is neither replaced nor stored:
    // it may be the start of a longer one, as 20 is of 200.
    const struct {
        const char* text;
        std::optional<int> shown;
        std::optional<int> stored;
        bool valid;
    } cases[] = {
        {"999", 300, 300, false}, {"300", std::nullopt, 300, true}, {"30", std::nullopt, 30, true},
        {"20", std::nullopt, std::nullopt, false}, {"", std::nullopt, std::nullopt, false},
        {"1x", std::nullopt, std::nullopt, false},
    };
    for (const auto& each : cases) {
        const TypedZoomFactor typed = TypeZoomFactor(each.text);
        EXPECT_EQ(typed.shown, each.shown) << each.text;
        EXPECT_EQ(typed.stored, each.stored) << each.text;
        EXPECT_EQ(IsValidZoomFactor(each.text), each.valid) << each.text;
    }
}

TEST(ZoomPrefs, ChoicesAndTheirValues)
{
    for (const auto& [step, index] : {std::pair{4, 0}, {2, 1}, {1, 2}}) {
        EXPECT_EQ(PrecisionIndexOfStep(step), index);
        EXPECT_EQ(GridStepOfPrecision(index), step);
    }
    // A step that is not offered falls back to the middle choice, so 3 gives index 1, which reads
    // back as step 2.
    EXPECT_EQ(PrecisionIndexOfStep(3), 1);
    // Sizes run against the indexes: size 2 is the first choice and size 0 the last.
    for (const auto& [size, index] : {std::pair{2, 0}, {1, 1}, {0, 2}}) {
        EXPECT_EQ(MenuSizeIndex(size), index);
        EXPECT_EQ(MenuSizeOfIndex(index), size);
    }
}

TEST(ZoomPrefs, TargetsHoldTheirOwnZoom)
{
    ZoomValues values;
    values.pageZooms = {100, 150};
    // A page's target is the base plus its position. With two pages, +1 is the last valid one and
    // +2 is refused.
    EXPECT_TRUE(SetZoomOfTarget(values, kZoomPageTarget + 1, 80));
    EXPECT_TRUE(SetZoomOfTarget(values, kZoomPatchTarget, 120));
    EXPECT_FALSE(SetZoomOfTarget(values, kZoomPageTarget + 2, 80));
    EXPECT_FALSE(SetZoomOfTarget(values, kZoomBarTarget, 301));
    EXPECT_EQ(ZoomOfTarget(values, kZoomPageTarget + 1), 80);
    EXPECT_EQ(ZoomOfTarget(values, kZoomPatchTarget), 120);
    // The refused 301 left the bar's zoom at its initial 100 instead of being clamped to 300.
    EXPECT_EQ(ZoomOfTarget(values, kZoomBarTarget), 100);
    EXPECT_EQ(ZoomOfTarget(values, 5), std::nullopt);
}

}  // namespace

}  // namespace zoom_prefs_test
