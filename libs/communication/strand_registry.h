// The link tuning values: 32-bit values under HKEY_LOCAL_MACHINE "Software\VRN\Strand".
#pragma once

#include <cstdint>
#include <string>

inline constexpr const char* kStrandRegistryKey = "Software\\VRN\\Strand";

// Reads the value into value; 0 on success, else an error code (2, not found, for a missing key or
// value), and value keeps what it held.
std::int32_t ReadStrandRegistryValue(const std::string& name, std::uint32_t& value);
