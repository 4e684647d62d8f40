// The rules of the external pager editor over the channel table: which channels a console's pager
// may be steered to, and which of a channel's frequencies. Plain functions, any thread.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"

#include <vector>

// The defined channels, in table order, that are not receive-only and that either own a network
// audio timeslot (shareable access) or have their main interface on `console`.
std::vector<int> SteerableChannels(const DbRArray<DbChannel>& channels, int console);

struct FrequencySteering {
    bool available = false;
    // The frequency numbers offered: 1 to count.
    int count = 0;
};

// Whether the pager may be steered to one of the channel's frequencies, and to how many: a
// method that signals frequencies on an interface (Tone, DC, Tone & DC or Conv. Pelmo), mode
// TX/RX, at least one frequency, and no channel that transmits through this one. A pair whose
// one interface has no frequency signalling (None, Mobile or Vexa) offers the larger number of
// frequencies, any other channel the smaller.
FrequencySteering FrequencySteeringOf(const DbRArray<DbChannel>& channels, int channel);
