// The console program's own texts (status lines, messages, captions) by string id.
#pragma once

// Adds them to the program's string table (support/string_table.h).
void LoadConsoleStrings();
