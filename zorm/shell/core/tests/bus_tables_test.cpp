/*
 * Checks the two lookup tables indexed by bus and gain number, covering each of the 16 valid
 * indexes and then values beyond both ends.
 */
#include "zorm/shell/core/bus_tables.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace bus_tables_test {

namespace {

TEST(BusTablesTest, BusNamesByIndex)
{
    const char* const expected[] = {"BUS0", "DSP1", "DSP2", "BUS3", "BUS4", "EAST1", "EAST2", "WEST1",
                                    "WEST2", "EAST3", "EAST4", "WEST3", "WEST4", "PCM", "BUS14", "BUS15"};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("index " + std::to_string(i));
        EXPECT_EQ(BusName(i), expected[i]);
    }
}

TEST(BusTablesTest, GainStepsGoDownThreeDecibelsFromPlusTwelve)
{
    for (int i = 0; i < 16; ++i) {
        // Index 0 gives "+12 dB", index 4 gives "0 dB" without a sign because zero is not above
        // zero, and index 15 gives "-33 dB".
        const int decibels = 12 - 3 * i;
        const std::string expected = (decibels > 0 ? "+" : "") + std::to_string(decibels) + " dB";
        EXPECT_EQ(GainText(i), expected) << "index " << i;
    }
}

TEST(BusTablesTest, IndexesOutsideTheTablesAreRefused)
{
    // -1 and 16 lie just past either end.
    for (const int index : {-1, 16, 17, 255, INT_MIN, INT_MAX}) {
        SCOPED_TRACE("index " + std::to_string(index));
        EXPECT_FALSE(BusName(index).has_value());
        EXPECT_FALSE(GainText(index).has_value());
    }
}

}  // namespace

}  // namespace bus_tables_test
