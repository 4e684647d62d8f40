// Colour arithmetic of the channel controls.
#pragma once

#include "support/colorref.h"

// `color` with `addend` added in each of red, green and blue on its own, every channel stopping
// at 255, so that a light colour never carries over into the next channel.
COLORREF AddPerChannel(COLORREF color, COLORREF addend);

// `color` with `subtrahend` taken away in each channel on its own, every channel stopping at 0.
COLORREF SubtractPerChannel(COLORREF color, COLORREF subtrahend);

// The hover face of the channel control's buttons: the button face 15 lighter in each channel.
COLORREF ChannelHoverFace(COLORREF face);
// The focused face of the features window's buttons: the button face 15 darker in each channel.
COLORREF ChannelFocusFace(COLORREF face);
