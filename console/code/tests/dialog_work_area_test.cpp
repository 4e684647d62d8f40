/*
 * Checks the arithmetic that moves a dialog rectangle back into a work area, first as a plain
 * function of two rectangles and then through the shell service, which supplies the area and gives
 * a place only if the rectangle has to move.
 */
#include "console/code/dialog_work_area.h"

#include "console/services/console_services.h"
#include "console/testing/recording_services.h"

#include <gtest/gtest.h>

namespace dialog_work_area_test {

namespace {

TEST(DialogWorkAreaTest, ShiftsRightOrLeftThenDownOrUpKeepingTheSize)
{
    const ScreenRect area{0, 0, 1000, 700};
    struct Case {
        const char* what;
        ScreenRect window;
        ScreenRect expected;
    };
    for (const Case& c : {
             // Both edges of an axis move by the same amount: a right edge at 1050 is 50 past
             // 1000, so 950 and 1050 become 900 and 1000.
             Case{"inside", {10, 20, 110, 120}, {10, 20, 110, 120}},
             Case{"left of it", {-50, 20, 50, 120}, {0, 20, 100, 120}},
             Case{"beyond its right", {950, 20, 1050, 120}, {900, 20, 1000, 120}},
             Case{"above it", {10, -30, 110, 70}, {10, 0, 110, 100}},
             Case{"below it", {10, 650, 110, 750}, {10, 600, 110, 700}},
             Case{"wider and higher: left and top win", {-10, -10, 1100, 800}, {0, 0, 1110, 810}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ShiftIntoWorkArea(c.window, area), c.expected);
    }
}

TEST(DialogWorkAreaTest, ThePlaceComesFromTheShellsWorkAreaAndOnlyWhenItMoves)
{
    RecordingServices services;
    const ScreenRect outside{1900, 10, 2100, 110};
    EXPECT_EQ(DialogPlaceInWorkArea(outside), std::nullopt) << "no work area known";
    // The right edge at 2100 is 100 past this area, so the left edge goes from 1900 to 1800.
    services.shell.getWorkAreaNearestAnswer = ScreenRect{0, 0, 2000, 1000};
    EXPECT_EQ(DialogPlaceInWorkArea(outside), (ScreenRect{1800, 10, 2000, 110}));
    EXPECT_EQ(DialogPlaceInWorkArea(ScreenRect{10, 10, 110, 110}), std::nullopt);
}

}  // namespace

}  // namespace dialog_work_area_test
