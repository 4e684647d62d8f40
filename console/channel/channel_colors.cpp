#include "console/channel/channel_colors.h"

#include <algorithm>

namespace {

// The step between the button face and its lighter and darker forms.
constexpr COLORREF kHoverStep = 0x0F0F0F;

std::uint8_t Sum(std::uint8_t a, std::uint8_t b)
{
    return static_cast<std::uint8_t>(std::min(255, int{a} + int{b}));
}

std::uint8_t Difference(std::uint8_t a, std::uint8_t b)
{
    return static_cast<std::uint8_t>(std::max(0, int{a} - int{b}));
}

}  // namespace

COLORREF AddPerChannel(COLORREF color, COLORREF addend)
{
    return RGB(Sum(GetRValue(color), GetRValue(addend)), Sum(GetGValue(color), GetGValue(addend)),
               Sum(GetBValue(color), GetBValue(addend)));
}

COLORREF ChannelHoverFace(COLORREF face)
{
    return AddPerChannel(face, kHoverStep);
}

COLORREF SubtractPerChannel(COLORREF color, COLORREF subtrahend)
{
    return RGB(Difference(GetRValue(color), GetRValue(subtrahend)), Difference(GetGValue(color), GetGValue(subtrahend)),
               Difference(GetBValue(color), GetBValue(subtrahend)));
}

COLORREF ChannelFocusFace(COLORREF face)
{
    return SubtractPerChannel(face, kHoverStep);
}
