// The caller texts the main window shows on a channel: a call detected on it, a caller's ID the
// central processor reports, and the ends of their displays when the main window's timers fire
// (4000 + channel index for the caller-ID display, 9000 + channel index for a temporary display).
#pragma once

#include <string>

struct CallerIdDetectRecord;

inline constexpr unsigned kCallerIdDisplayTimer = 4000;

// Adds the texts used here and by the clock to the program's string table.
void LoadCallerIdDisplayStrings();

// Shows the caller of the record on its channel, when the channel or the console asks for it,
// for the console's caller-ID display time, and remembers the caller's ID with its unit ID.
void ShowChannelCallerID(const CallerIdDetectRecord& record);
// A call was detected on the channel: its caller texts are shown unless `keep` leaves the shown
// ones in place.
void CallDetectStart(int channel, const std::string& callerText, const std::string& secondText, bool keep);
// The call ended: its texts go when the caller-ID display time lets them.
void CallDetectEnd(int channel);
// Timer 4000 + channel expired.
void EndCallerIdDisplay(int channel);
// Timer 9000 + channel expired.
void EndTemporaryDisplay(int channel);
