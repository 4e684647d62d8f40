// The handlers of what the central processor applied live: a console (59) or a channel's access
// (60) enabled or disabled, and a channel's state notice (61).
#pragma once

#include <cstdint>

int OnZurConsoleEnabled(const std::uint8_t* frame, int length);  // 59
int OnZurChannelEnabled(const std::uint8_t* frame, int length);  // 60
int OnZurChannelNotice(const std::uint8_t* frame, int length);   // 61

// The channel notice window message to the general radio channel view: wParam and lParam the
// notice's two bytes.
inline constexpr std::uint32_t WM_APP_CHANNEL_NOTICE = 0x8027;
