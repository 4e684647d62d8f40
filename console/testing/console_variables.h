// The console's process-wide values as a test wants them: those of a program that has just
// started, whatever the resets of a session leave alone.
#pragma once

// The link's state, the user's name, the file settings and the demo simulator too.
void ResetConsoleVariables();
