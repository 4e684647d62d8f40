// The texts of the shell's start-up windows: the login dialog, the About box and the loading
// dialog.
#pragma once

// Adds them to the program's string table.
void LoadDialogStrings();
