#include "console/channel/channel_colors.h"

namespace {

// The step between the button face and its lighter and darker forms.
constexpr COLORREF kHoverStep = 0x0F0F0F;

}  // namespace

COLORREF ChannelHoverFace(COLORREF face)
{
    return AddPerChannel(face, kHoverStep);
}

COLORREF ChannelFocusFace(COLORREF face)
{
    return SubtractPerChannel(face, kHoverStep);
}
