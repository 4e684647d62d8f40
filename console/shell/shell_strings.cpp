#include "console/shell/shell_strings.h"

#include "console/services/console_strings.h"
#include "console/shell/dialog_strings.h"
#include "support/string_table.h"

void LoadShellStrings()
{
    LoadConsoleStrings();
    LoadDialogStrings();
    StringTable::Program().Set({
        {173, "Ready."},
        {217, "Running out of system resources.\n\nExiting now..."},
        {242, "Current user does not have permission to use the QVS 9700 Dispatch Console"},
        {649, "Ready for dispatch"},
        {650, "Application closed"},
        {994, "The QVS 9700 program is already running.  Multiple instances of this program are not supported."},
        {1063, "The directory '%1' could not be found.\n\nThis directory is required for the QVS 9700 to operate. The application will now close."},
        {1064, "You do not have the required access rights to directory '%1'. \n\nThe application will now exit."},
    });
}
