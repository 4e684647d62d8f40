// What the Indicators page does to the layout of one channel site, apart from showing it: which
// offered indicators stand at the places and which are left for the list, moving an indicator by
// drag and drop, and writing a changed layout back into its channel record.
#pragma once

#include "console/channel/channel_indicators_data.h"

#include <vector>

namespace channel_indicators {

// Sets the indicator of each place from the site's offered indicators and returns the offered
// indicators without a place, in the order of the offer; indicators the site does not offer are
// neither listed nor shown, whatever their place.
std::vector<int> FillPlaces(ChannelIndicatorsData& layout);

// Whether an indicator may be dropped on the place (0 to 12): only on an empty one.
bool CanDropOnPlace(const ChannelIndicatorsData& layout, int place);
// Moves the indicator to the place (0 to 12), taking off whatever stood there; place 255 takes the
// indicator off. Indicators outside 0 to 58 change nothing.
void MoveIndicator(ChannelIndicatorsData& layout, int indicator, int place);

// Writes the layout's size, option and places into its channel's site where they differ, then
// forces the option by the site's interface type; true when anything was written.
bool WriteLayout(const ChannelIndicatorsData& layout);

}  // namespace channel_indicators
