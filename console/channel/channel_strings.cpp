#include "console/channel/channel_strings.h"

#include "support/string_table.h"

void LoadChannelStrings()
{
    StringTable::Program().Set({
        {channel_strings::kFolderAccessRequired,
         "Read, Write and Delete access is required for the folder %s.\nPlease contact your system administrator."},
    });
}
