// The console program's own texts (status lines, messages, captions) by string id.
#pragma once

#include <string>

// Adds them to the program's string table (support/string_table.h).
void LoadConsoleStrings();
// The text of a string id in the program's table.
std::string ConsoleString(unsigned id);
