// The program's string table (support/string_table.h) for widget code, which works in QString.
#pragma once

#include <QString>

// Copies the text of the id into `text`; false, leaving `text` alone, when the table has none.
bool LoadProgramString(unsigned id, QString& text);

// The text of the id, or an empty text when the table has none.
QString ProgramString(unsigned id);
