/*
 * Fetches texts by id from the program's string table and converts them from UTF-8 to QString for
 * widget code.
 */
#include "support/widgets/programstrings.h"

#include "support/string_table.h"

#include <string>

bool LoadProgramString(unsigned id, QString& text)
{
    std::string utf8;
    if (!StringTable::Program().Load(id, utf8))
        return false;
    text = QString::fromStdString(utf8);
    return true;
}

QString ProgramString(unsigned id)
{
    return QString::fromStdString(StringTable::Program().Get(id));
}
