#include "zorm/editors/channel/radio_channel_views.h"

#include "support/string_table.h"
#include "zorm/editors/channel/fview_rchan_gen.h"
#include "zorm/shell/view_registry.h"

void RegisterRadioChannelViews()
{
    // The captions of the radio channel editors' windows, and the texts of the general editor and
    // the titles of its tab pages.
    StringTable::Program().Set({
        {155, "Radio Channel Configuration"},
        {156, "General"},
        {158, "Cross-Muting"},
        {159, "Cross-Busies"},
        {161, "Tone Signaling"},
        {162, "DC Signaling"},
        {665, "Preprogrammed MSEL"},
        {FViewRChanGen::kDefaultNameId, "RChn"},
        {FViewRChanGen::kMainTextId, "Main"},
        {FViewRChanGen::kAltTextId, "Alt"},
        {253, "Configuration"},
        {254, "Signaling"},
        {255, "TX/RX"},
        {256, "Caller ID"},
        {324, "Conventional Pelmo"},
        {445, "Receiver"},
        {FViewRChanGen::kPagerRefusalId, "Cannot delete this channel because:\n- It is configured on an External Pager."},
    });
    RegisterView("FViewRChanGen", [] { return new FViewRChanGen; });
}
