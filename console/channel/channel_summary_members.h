// What OK on the "Summary List" page does to the console: the summary list
// takes the chosen channels, and while a view shows the list, the activity log
// and the console electronics' channel set follow the channels that only the
// list shows.
#pragma once

#include <vector>

// Replaces the members of summary list 0 with the channels given (defined ones,
// each once). While the list is shown, a channel that only the list shows gets
// its caller history back in the activity log when it joins and loses it when
// it leaves, and the channel set is sent again. Any change of the members marks
// the configuration modified. The list's views are refreshed.
void ApplySummaryListMembers(const std::vector<int>& members);
