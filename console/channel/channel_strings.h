// The radio channel control's texts in the program's string table.
#pragma once

namespace channel_strings {
// Tooltips of the channel control's text area and of the rest of it.
inline constexpr unsigned kSelectTooltip = 289;   // "Click to select/deselect (Enter)"
inline constexpr unsigned kOpenTooltip = 290;     // "Click to open channel view (Shift+F10)"
inline constexpr unsigned kMuteTooltip = 291;     // "Mute / Unmute"
inline constexpr unsigned kTransmitTooltip = 292; // "Instant transmit"
// The buttons' captions.
inline constexpr unsigned kTransmitCaption = 636;
inline constexpr unsigned kMuteCaption = 637;
inline constexpr unsigned kUpCaption = 642;
inline constexpr unsigned kDownCaption = 643;
// "Read, Write and Delete access is required for the folder %s. ..."
inline constexpr unsigned kFolderAccessRequired = 770;
}  // namespace channel_strings

// Adds the channel control's texts to the program's string table.
void LoadChannelStrings();
