/*
 * Puts fixed texts under their numbers in the program-wide string table; code that looks one of
 * these numbers up relies on this having run first.
 */
#include "console/shell/dialog_strings.h"

#include "support/string_table.h"

void LoadDialogStrings()
{
    StringTable::Program().Set({
        {129, "Currently loading the Speed Dial Configuration file."},
        {214, "Unknown"},
        {329, "Login allowed"},
        {361, "This console is not defined in database"},
        {369, "The console is disabled."},
        {376, "Slave console"},
        {377, "Master console"},
        {664, "Load configuration (auto login)"},
        {877, "No communication with YEM, trying to connect..."},
    });
}
