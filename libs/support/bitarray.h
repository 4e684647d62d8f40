// Bit arrays kept in bytes: bit n is bit n mod 8 (least significant first) of byte n / 8.
// A bit beyond the bytes is logged; reading it gives false and changing it does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

bool bit_is_set(std::size_t bit, std::span<const std::uint8_t> bytes);
void bit_set(std::size_t bit, std::span<std::uint8_t> bytes);
void bit_clear(std::size_t bit, std::span<std::uint8_t> bytes);
