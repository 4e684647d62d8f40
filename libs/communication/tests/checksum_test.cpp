/*
 * Pins three checksum functions to known results, since both ends of a link must compute the same
 * values.
 */
#include "communication/checksum.h"

#include <gtest/gtest.h>

#include <cstring>

namespace checksum_test {

namespace {

TEST(Checksum, Crc8UsesTheLinkTable)
{
    // crc8_update(0, i) is table[i].
    EXPECT_EQ(crc8_update(0x00, 0x00), 0x00);
    EXPECT_EQ(crc8_update(0x00, 0x01), 0x4B);
    EXPECT_EQ(crc8_update(0x00, 0x02), 0x96);
    EXPECT_EQ(crc8_update(0x00, 0x03), 0xDD);
    EXPECT_EQ(crc8_update(0x00, 0x80), 0x84);
    // The table index is crc ^ data: 0xFF ^ 0x00 gives 0xC1 in either order, and 0x5A ^ 0x5A gives
    // entry 0.
    EXPECT_EQ(crc8_update(0x00, 0xFF), 0xC1);
    EXPECT_EQ(crc8_update(0xFF, 0x00), 0xC1);
    EXPECT_EQ(crc8_update(0x5A, 0x5A), 0x00);
}

TEST(Checksum, Crc16IsMcrf4xx)
{
    const char* text = "123456789";
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < std::strlen(text); ++i)
        crc = crc16_update(crc, static_cast<std::uint8_t>(text[i]));
    EXPECT_EQ(crc, 0x6F91);
}

TEST(Checksum, XorOfAllBytes)
{
    const std::uint8_t data[] = {0x12, 0x34, 0x56, 0xFF};
    // Step by step: 0x12 ^ 0x34 = 0x26, ^ 0x56 = 0x70, ^ 0xFF = 0x8F.
    EXPECT_EQ(xor_checksum(data, 0), 0x00);
    EXPECT_EQ(xor_checksum(data, 3), 0x70);
    EXPECT_EQ(xor_checksum(data, 4), 0x8F);
}

}  // namespace

}  // namespace checksum_test
