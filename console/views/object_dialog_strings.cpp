#include "console/views/object_dialog_strings.h"

#include "support/string_table.h"

void LoadObjectDialogStrings()
{
    using namespace object_dialog_strings;
    // The pieces are joined as they stand: "You are about to " and " enable " give two blanks.
    StringTable::Program().Set({
        {kAboutTo, "You are about to "},
        {kEnable, " enable "},
        {kDisable, " disable "},
        {kOn, " on "},
        {kConfirmation, "Confirmation"},
        {kAllConsoles, " all consoles."},
        {kNoSelfDisable, "A console is not permitted to disable itself."},
    });
}
