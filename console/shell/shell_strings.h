// The shell's own texts in the program's string table.
#pragma once

// Adds the console's texts (console/services) and the shell's to the program's table.
void LoadShellStrings();
