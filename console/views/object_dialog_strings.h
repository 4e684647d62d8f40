// The texts of the enable/disable and RAC entry dialogs in the program's string table: the
// pieces the confirmation texts are joined from, and the notice of a console that would disable
// itself.
#pragma once

namespace object_dialog_strings {
inline constexpr unsigned kAboutTo = 370;        // "You are about to "
inline constexpr unsigned kEnable = 371;         // " enable "
inline constexpr unsigned kDisable = 372;        // " disable "
inline constexpr unsigned kOn = 373;             // " on "
inline constexpr unsigned kConfirmation = 374;   // "Confirmation"
inline constexpr unsigned kAllConsoles = 375;    // " all consoles."
inline constexpr unsigned kNoSelfDisable = 743;  // "A console is not permitted to disable itself."
}  // namespace object_dialog_strings

// Adds the dialogs' texts to the program's string table.
void LoadObjectDialogStrings();
