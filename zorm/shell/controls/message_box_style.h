// The configuration manager's message box flags as the shared box reads them: the manager's
// callers pass buttons in bits 0-3, the icon in bits 4-7, the default button in bits 8-11 and the
// layout in bits 14-15 (zorm/dbase/dbase_prompt.h names the values); the shared box takes its own
// style word (support/message_box_codes.h), from which support/widgets/messageboxstyle.h gives the
// buttons, icon, default button and fitting. Plain functions, no window.
#pragma once

#include <cstdint>

// Both layout bits: the box keeps its template's size and button places whatever its text.
inline constexpr unsigned kMessageBoxKeepLayout = 0xC000;

// The style word for the flags. Buttons: 1 OK and Cancel, 3 Yes, No and Cancel, 4 Yes and No,
// every other value OK alone. Icon: 0x10 error, 0x20 question, 0x40 information, every other
// value warning. Default: 0x100 the second button, 0x200 the third (Yes, No and Cancel only),
// else the first.
std::uint32_t MessageBoxStyleOf(unsigned type);

// The button id a box of those flags ends with when the program closes it (its time-out or
// CloseAllMessageBoxes) with `autoResult`: OK and Yes stand for each other, as do No and Cancel,
// so the answer is always a button the box shows; IDCLOSE stays IDCLOSE; any other value closes
// it as Escape does (No in a Yes and No box, else Cancel).
int AutoCloseResult(unsigned type, int autoResult);
