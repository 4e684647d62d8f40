// The speed-dial rows' item data and the dial message's body.
#include "console/paging/speed_dial_rules.h"

#include <gtest/gtest.h>

namespace speed_dial_rules_test {

namespace {

TEST(SpeedDialRules, ItemDataPacksAndUnpacks)
{
    // The three fields start at bits 16, 8 and 0: 7 << 16 is 0x70000, 1 << 8 is 0x100, and 3 is
    // added as it is.
    EXPECT_EQ(PackSpeedDialItemData(7, 1, 3), 0x00070103u);
    EXPECT_EQ(PackSpeedDialItemData(-1, 0, 255), 0xFFFF00FFu);
    EXPECT_EQ(UnpackSpeedDialItemData(0x00070103u), (SpeedDialItemData{7, 1, 3}));
    EXPECT_EQ(UnpackSpeedDialItemData(0xFFFF00FFu), (SpeedDialItemData{-1, 0, 255}));
    EXPECT_EQ(UnpackSpeedDialItemData(PackSpeedDialItemData(511, 2, 15)), (SpeedDialItemData{511, 2, 15}));
    EXPECT_EQ(UnpackSpeedDialItemData(PackSpeedDialItemData(512, 2, 15)), (SpeedDialItemData{512, 2, 15}));
    // 512 still unpacks as itself, but 513 reads as -1.
    EXPECT_EQ(UnpackSpeedDialItemData(513u << 16), (SpeedDialItemData{-1, 0, 0}));
    // A type byte of 3 or more reads as the selected line.
    EXPECT_EQ(UnpackSpeedDialItemData(0x00000304u), (SpeedDialItemData{0, 0, 4}));
}

TEST(SpeedDialRules, TheDialMessagePacksTheNumber)
{
    using Bytes = std::vector<std::uint8_t>;
    // Each character takes four bits: # is B, * is A and the comma is C.
    EXPECT_EQ(SpeedDialMessageBody(2, 4, "9#*0,7"), (Bytes{0x02, 0x04, 0x06, 0x9B, 0xA0, 0xC7}));
    // An odd count leaves half a byte over, filled with F: 1, 2, 3 becomes 0x12, 0x3F.
    EXPECT_EQ(SpeedDialMessageBody(1, 3, "123"), (Bytes{0x01, 0x03, 0x03, 0x12, 0x3F}));
    EXPECT_EQ(SpeedDialMessageBody(0, 255, "12*#,"), (Bytes{0x00, 0xFF, 0x05, 0x12, 0xAB, 0xCF}));
    EXPECT_TRUE(SpeedDialMessageBody(1, 3, "12-3").empty());
    // 256 characters are more than the one-byte count, third in the body, can hold.
    EXPECT_TRUE(SpeedDialMessageBody(1, 3, std::string(256, '1')).empty());
}

}  // namespace

}  // namespace speed_dial_rules_test
