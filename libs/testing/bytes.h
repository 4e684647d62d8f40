// Byte strings that tests build their frames and payloads from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace test_util {

// length bytes counting up from first (wrapping after 255).
inline std::vector<std::uint8_t> Counting(std::size_t length, std::uint8_t first = 0)
{
    std::vector<std::uint8_t> bytes(length);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

}  // namespace test_util
