// The radio channel control's texts in the program's string table.
#pragma once

namespace channel_strings {
// "Read, Write and Delete access is required for the folder %s. ..."
inline constexpr unsigned kFolderAccessRequired = 770;
}  // namespace channel_strings

// Adds the channel control's texts to the program's string table.
void LoadChannelStrings();
