// Diagnostic texts of the link layers, meant for a developer watching the program (the console's
// standard error), not for the system error log.
#pragma once

void OutputDebugText(const char* text);
