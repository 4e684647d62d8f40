// What the console electronics draw from their supplies: the supply currents of each module kind
// and the arithmetic of the configuration manual's power requirement section.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Supply currents in milliamperes: +5 V, -5 V, +12 V, -12 V and 48 V.
struct ModulePower {
    std::array<std::int32_t, 5> milliamps{};
};

// Sums of supply currents in milliamperes, in the order of ModulePower.
struct PowerTotals {
    std::array<std::int32_t, 5> milliamps{};

    // Adds `count` times each current.
    void Add(std::int32_t count, const ModulePower& currents);
};

// The current in amperes with two decimals ("%3.2f" of the value / 1000 as a 32-bit float).
std::string FormatCurrent(std::int32_t milliamps);
// Watts: the supplies' voltages times the currents (the negative supplies counting positive),
// divided by 1000 and truncated toward zero.
std::int32_t ComputeDcPower(const ModulePower& currents);
// The AC power a supply needs for a DC power: DC x 100 / 65, truncated toward zero.
std::int32_t AcPowerOf(std::int32_t dcWatts);
