// The window messages that the parts of the configuration manager post and send to each other.
#pragma once

#include <cstdint>

// To the main window: show help topic wParam (0 the default page).
inline constexpr std::uint32_t WM_USER_HELP = 0x403;
// To the main window: show the help topic of resource id wParam.
inline constexpr std::uint32_t kHelpByResourceIdMessage = 0x1400;
// To the main window: run command wParam, as its menu item would.
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
// To a child frame: close it, as the view's Escape asks.
inline constexpr std::uint32_t WM_CLOSE = 0x0010;

inline constexpr std::uint32_t WM_APP_COMM_CONNECT = 0x8001;
inline constexpr std::uint32_t WM_APP_COMM_DISCONNECT = 0x8002;
inline constexpr std::uint32_t WM_APP_COMM_DATA = 0x8003;  // wParam length, lParam heap buffer (receiver frees)
inline constexpr std::uint32_t WM_APP_NETWORK_STATUS_RECEIVED = 0x8018;
inline constexpr std::uint32_t WM_APP_HARDWARE_STATUS_RECEIVED = 0x8019;
inline constexpr std::uint32_t WM_APP_BOARD_VERSIONS_RECEIVED = 0x801A;
inline constexpr std::uint32_t WM_APP_HARDWARE_ID_RECEIVED = 0x801B;
inline constexpr std::uint32_t WM_APP_SHOW_MESSAGE = 0x801D;
inline constexpr std::uint32_t WM_APP_SW_UPGRADE_STAT = 0x801E;
inline constexpr std::uint32_t WM_APP_QUERY_MODIFIED = 0x801F;
inline constexpr std::uint32_t WM_APP_VIEW_COMMIT = 0x8020;
inline constexpr std::uint32_t WM_APP_EDIT_RETURN = 0x8021;
inline constexpr std::uint32_t WM_APP_CELL_TEXT_CHANGED = 0x8023;
inline constexpr std::uint32_t WM_APP_LIVE_UPDATE_RESULT = 0x8024;
inline constexpr std::uint32_t WM_APP_UPDATE_MODE_CHANGED = 0x8025;
inline constexpr std::uint32_t WM_APP_REFRESH_BUTTONS = 0x8026;
inline constexpr std::uint32_t WM_APP_SET_BUTTONS = 0x8028;
// To the console general view: the central processor enabled (lParam 1) or disabled (0) console
// wParam.
inline constexpr std::uint32_t WM_APP_CONSOLE_ENABLE_STATUS = 0x8029;
