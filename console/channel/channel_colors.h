// The lighter and darker button faces of the channel controls (the per-channel arithmetic is
// support/colorref.h's).
#pragma once

#include "support/colorref.h"

// The hover face of the channel control's buttons: the button face 15 lighter in each channel.
COLORREF ChannelHoverFace(COLORREF face);
// The focused face of the features window's buttons: the button face 15 darker in each channel.
COLORREF ChannelFocusFace(COLORREF face);
