// Colour values as the configuration files and the drawing code keep them: 0x00BBGGRR, red in
// the low byte.
#pragma once

#include <cstdint>

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr std::uint8_t GetRValue(COLORREF color) { return static_cast<std::uint8_t>(color & 0xFF); }
constexpr std::uint8_t GetGValue(COLORREF color) { return static_cast<std::uint8_t>((color >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(COLORREF color) { return static_cast<std::uint8_t>((color >> 16) & 0xFF); }

// `color` with `addend` added in each of red, green and blue on its own, every channel stopping at
// 255, so that a light colour never carries over into the next channel.
constexpr COLORREF AddPerChannel(COLORREF color, COLORREF addend)
{
    const auto sum = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a + b > 255 ? 255 : a + b); };
    return RGB(sum(GetRValue(color), GetRValue(addend)), sum(GetGValue(color), GetGValue(addend)),
               sum(GetBValue(color), GetBValue(addend)));
}
// `color` with `subtrahend` taken away in each channel on its own, every channel stopping at 0.
constexpr COLORREF SubtractPerChannel(COLORREF color, COLORREF subtrahend)
{
    const auto difference = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a > b ? a - b : 0); };
    return RGB(difference(GetRValue(color), GetRValue(subtrahend)), difference(GetGValue(color), GetGValue(subtrahend)),
               difference(GetBValue(color), GetBValue(subtrahend)));
}
