// The program's message box as code without a window sees it: the ids of the buttons that end a
// dialog and the style word that chooses a box's buttons, icon and default button. The widgets
// that show the box use the same values.
#pragma once

#include <cstdint>

// Ids of the standard dialog buttons, as dialogs return them.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDCLOSE = 8;

// The style word. Its bits are the box's own, not the platform message box's.
inline constexpr std::uint32_t MBD_OK = 0x1;
inline constexpr std::uint32_t MBD_OKCANCEL = 0x2;
inline constexpr std::uint32_t MBD_YESNO = 0x4;
inline constexpr std::uint32_t MBD_YESNOCANCEL = 0x8;
inline constexpr std::uint32_t MBD_CLOSE = 0x10;
inline constexpr std::uint32_t MBD_ICONWARNING = 0x100;
inline constexpr std::uint32_t MBD_ICONERROR = 0x200;
inline constexpr std::uint32_t MBD_ICONQUESTION = 0x400;
inline constexpr std::uint32_t MBD_ICONINFORMATION = 0x800;
inline constexpr std::uint32_t MBD_DEFBUTTON1 = 0x1000;
inline constexpr std::uint32_t MBD_DEFBUTTON2 = 0x2000;
inline constexpr std::uint32_t MBD_DEFBUTTON3 = 0x4000;
inline constexpr std::uint32_t MBD_NOFIT = 0x10000;
