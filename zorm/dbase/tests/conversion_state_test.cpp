// The numbering of older images: the maps' bounds and answers, and each buffer starting afresh.
#include "test_records.h"

#include <gtest/gtest.h>

namespace conversion_state_test {

namespace {

// Exercises the number maps and position counters a buffer carries, first on a ConversionState
// alone, then through two buffers. A setter takes the value to store first and the index second;
// it answers 0 when stored, 2 when the value is out of range and 1 when the index is. A getter
// looks up by index and answers -1 for an empty or out-of-range one.
TEST(ConversionState, MapsCheckTheirBounds)
{
    ConversionState state;
    EXPECT_EQ(state.SetConsoleNumber(40, 0), 2);
    EXPECT_EQ(state.SetConsoleNumber(3, 36), 1);
    EXPECT_EQ(state.SetConsoleNumber(-1, 0), 2);
    EXPECT_EQ(state.SetConsoleNumber(35, 35), 0);
    EXPECT_EQ(state.GetConsoleNumber(35), 35);
    EXPECT_EQ(state.GetConsoleNumber(36), -1);
    EXPECT_EQ(state.GetConsoleNumber(0), -1);  // empty

    EXPECT_EQ(state.SetCustomLabelNumber(124, 124), 0);
    EXPECT_EQ(state.GetCustomLabelNumber(124), 124);
    EXPECT_EQ(state.SetCustomLabelNumber(125, 0), 2);
    EXPECT_EQ(state.SetCustomLabelNumber(0, 125), 1);

    EXPECT_EQ(state.SetTonePlanNumber(31, 31), 0);
    EXPECT_EQ(state.SetTonePlanNumber(32, 0), 2);
    EXPECT_EQ(state.SetDCPlanNumber(5, 32), 1);
    EXPECT_EQ(state.SetDCPlanNumber(5, 2), 0);
    EXPECT_EQ(state.tonePlanReferences.Set(4, 31, 31), 0);

    // The entries stored above sit at the last index of their maps, so a reset that stopped one
    // short would leave 35, 124 or 31 behind.
    state.ResetConsoleMap();
    state.ResetCustomLabelMap();
    state.ResetTonePlanMaps();
    EXPECT_EQ(state.GetConsoleNumber(35), -1);
    EXPECT_EQ(state.GetCustomLabelNumber(124), -1);
    EXPECT_EQ(state.GetTonePlanNumber(31), -1);
    EXPECT_EQ(state.tonePlanReferences.Get(31), -1);
    EXPECT_EQ(state.GetDCPlanNumber(2), 5);  // its own reset only
}

TEST(ConversionState, EachBufferStartsWithEmptyMapsAndCountersAtZero)
{
    Buffer used;
    used.Conversion().SetConsoleNumber(4, 0);
    used.Conversion().consolePosition = 7;
    used.Conversion().tonePlanPosition = 255;
    ++used.Conversion().tonePlanPosition;  // a byte: wraps
    EXPECT_EQ(used.Conversion().tonePlanPosition, 0);

    // Created after the first buffer was changed: state shared between buffers would show here as
    // 4 and 7.
    Buffer fresh;
    EXPECT_EQ(fresh.Conversion().GetConsoleNumber(0), -1);
    EXPECT_EQ(fresh.Conversion().consolePosition, 0);
    EXPECT_EQ(fresh.Conversion().outputs.Get(2047), -1);
    EXPECT_EQ(used.Conversion().GetConsoleNumber(0), 4);
}

}  // namespace

}  // namespace conversion_state_test
