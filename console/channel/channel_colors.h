// Colour arithmetic of the channel controls.
#pragma once

#include "support/colorref.h"

// `color` with `addend` added in each of red, green and blue on its own, every channel stopping
// at 255, so that a light colour never carries over into the next channel.
COLORREF AddPerChannel(COLORREF color, COLORREF addend);

// The hover face of the channel control's buttons: the button face 15 lighter in each channel.
COLORREF ChannelHoverFace(COLORREF face);
