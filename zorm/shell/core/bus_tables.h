// The texts the connection tools show for a bus number and a gain step, both read from the
// central processor's connection records as values 0 to 15.
#pragma once

#include <array>
#include <optional>
#include <string_view>

inline constexpr std::array<std::string_view, 16> kBusNames = {
    "BUS0", "DSP1", "DSP2", "BUS3", "BUS4", "EAST1", "EAST2", "WEST1",
    "WEST2", "EAST3", "EAST4", "WEST3", "WEST4", "PCM", "BUS14", "BUS15",
};

// Step i is 12 - 3i dB.
inline constexpr std::array<std::string_view, 16> kGainTexts = {
    "+12 dB", "+9 dB", "+6 dB", "+3 dB", "0 dB", "-3 dB", "-6 dB", "-9 dB",
    "-12 dB", "-15 dB", "-18 dB", "-21 dB", "-24 dB", "-27 dB", "-30 dB", "-33 dB",
};

// The name of bus `index`; nothing for an index outside 0 to 15.
std::optional<std::string_view> BusName(int index);
// The text of gain step `index`; nothing for an index outside 0 to 15.
std::optional<std::string_view> GainText(int index);
