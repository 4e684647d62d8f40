// Check-byte functions shared by the link protocols.
#pragma once

#include <cstddef>
#include <cstdint>

// One step of the protocols' 8-bit header check: table[crc XOR byte]. The protocols start it at
// 0xFF. The table is the link's own (each bit of the index contributes a fixed value), not that
// of a shift-register CRC, so it must not be replaced by a textbook CRC-8.
std::uint8_t crc8_update(std::uint8_t crc, std::uint8_t byte);

// One step of CRC-16/MCRF4XX (reflected polynomial 0x8408). The protocols start it at 0xFFFF,
// apply no final XOR and send the result high byte first.
std::uint16_t crc16_update(std::uint16_t crc, std::uint8_t byte);

// The XOR of all bytes; 0 for an empty block.
std::uint8_t xor_checksum(const std::uint8_t* data, std::size_t length);
