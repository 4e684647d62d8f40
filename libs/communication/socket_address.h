// Dotted IPv4 address texts of the socket media.
#pragma once

#include <cstdint>
#include <string>

// The text with the leading zeros of each dotted component removed ("010" becomes "10", "000"
// becomes "0"), so that a padded component is read as the decimal number it shows.
std::string StripLeadingZeros(const std::string& dotted);

// Converts a dotted address from the address string (8-bit text) into network order; false when
// it is not a valid IPv4 address.
bool ParseDottedAddress(const std::string& text, std::uint32_t& address);

// The same for an address the medium holds as program text (UTF-8): converted to 8-bit first,
// as every address that goes to the system is.
bool ParseHeldAddress(const std::string& text, std::uint32_t& address);

// The dotted text of an address in network order.
std::string FormatDottedAddress(std::uint32_t address);
