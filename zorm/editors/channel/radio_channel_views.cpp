#include "zorm/editors/channel/radio_channel_views.h"

#include "support/string_table.h"

void RegisterRadioChannelViews()
{
    // The captions of the radio channel editors' windows.
    StringTable::Program().Set({
        {155, "Radio Channel Configuration"},
        {156, "General"},
        {158, "Cross-Muting"},
        {159, "Cross-Busies"},
        {161, "Tone Signaling"},
        {162, "DC Signaling"},
        {665, "Preprogrammed MSEL"},
    });
}
