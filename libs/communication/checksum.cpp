/*
 * Builds two lookup tables at compile time, so each CRC step costs one lookup per byte. The caller
 * keeps the running value and passes each result into the next call.
 */
#include "communication/checksum.h"

#include <array>

namespace {

// table[i] is the XOR of these values for every bit k set in i.
constexpr std::array<std::uint8_t, 8> kCrc8BitValues = {0x4B, 0x96, 0x25, 0x0A, 0x94, 0x21, 0x02, 0x84};

// Entry 3 has bits 0 and 1 set, so it is 0x4B ^ 0x96 = 0xDD.
constexpr std::array<std::uint8_t, 256> MakeCrc8Table()
{
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint8_t value = 0;
        for (unsigned k = 0; k < 8; ++k)
            if (i & (1u << k))
                value ^= kCrc8BitValues[k];
        table[i] = value;
    }
    return table;
}

// Each entry is its index after eight shifts, low bit first: 0x80 reaches 1 after seven, and the
// eighth gives 0x8408.
constexpr std::array<std::uint16_t, 256> MakeCrc16Table()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t value = static_cast<std::uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? static_cast<std::uint16_t>((value >> 1) ^ 0x8408) : static_cast<std::uint16_t>(value >> 1);
        table[i] = value;
    }
    return table;
}

constexpr auto kCrc8Table = MakeCrc8Table();
constexpr auto kCrc16Table = MakeCrc16Table();

}  // namespace

std::uint8_t crc8_update(std::uint8_t crc, std::uint8_t byte)
{
    return kCrc8Table[crc ^ byte];
}

std::uint16_t crc16_update(std::uint16_t crc, std::uint8_t byte)
{
    // The low byte and the data byte pick the entry; the high byte moves down.
    return static_cast<std::uint16_t>((crc >> 8) ^ kCrc16Table[(crc ^ byte) & 0xFF]);
}

std::uint8_t xor_checksum(const std::uint8_t* data, std::size_t length)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < length; ++i)
        sum ^= data[i];
    return sum;
}
