// Byte strings that tests build their frames and payloads from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string_view>
#include <vector>

namespace test_util {

// length bytes counting up from first (wrapping after 255).
inline std::vector<std::uint8_t> Counting(std::size_t length, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// The standard CRC-32 (the one of zip files and Ethernet) of a byte string.
inline std::uint32_t Crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace test_util
