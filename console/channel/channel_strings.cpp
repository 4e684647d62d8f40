/*
 * Registers the channel control's tooltips, captions and display texts in the program's string
 * table under fixed numeric ids. It has to run before code looks these texts up by id.
 */
#include "console/channel/channel_strings.h"

#include "support/string_table.h"

void LoadChannelStrings()
{
    // Ids with a named constant must keep using it, so that table and users stay in step. The %u
    // and %s marks are format placeholders: changing their number or type means changing the code
    // that fills them in.
    StringTable::Program().Set({
        {229, "Scroll up"},
        {230, "Scroll down"},
        {channel_strings::kSelectTooltip, "Click to select/deselect (Enter)"},
        {channel_strings::kOpenTooltip, "Click to open channel view (Shift+F10)"},
        {channel_strings::kMuteTooltip, "Mute / Unmute"},
        {channel_strings::kTransmitTooltip, "Instant transmit"},
        {409, "Next frequency"},
        {410, "Next private line"},
        {411, "Increase volume"},
        {414, "Previous frequency"},
        {415, "Previous private line"},
        {416, "Decrease volume"},
        {463, "Next CKR"},
        {464, "Previous CKR"},
        {465, "Next Encryption mode"},
        {466, "Previous Encryption mode"},
        {494, "Next Talkgroup"},
        {495, "Previous Talkgroup"},
        {channel_strings::kTransmitCaption, "Transmit"},
        {channel_strings::kMuteCaption, "Mute"},
        {628, "Site %u"},
        {632, "Private line &%u"},
        {633, "Analog"},
        {634, "Coded"},
        {635, "Clear"},
        {638, "In: "},
        {639, "Out: "},
        {640, "NONE"},
        {641, "AUTO KEY"},
        {775, " (FAIL)"},
        {channel_strings::kUpCaption, "Up"},
        {channel_strings::kDownCaption, "Down"},
        {channel_strings::kFolderAccessRequired,
         "Read, Write and Delete access is required for the folder %s.\nPlease contact your system administrator."},
        {1028, "CH+"},
        {1029, "CH-"},
        {989, "Tk not in config"},
        {1023, "Fq not in config"},
    });
}
