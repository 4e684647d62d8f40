// Help for a window: the main window opens the help file at the topic it is asked for.
#pragma once

#include <cstdint>

// Posted to the main window; wparam is the help topic, lparam 0.
inline constexpr std::uint32_t WM_USER_SHOW_HELP = 0x847A;

// Asks the main window for help at the topic; nothing while there is no main window.
void PostHelpTopic(unsigned topic);
