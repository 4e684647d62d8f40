// The handlers of what the central processor reports of itself: its date and time (message 4),
// the version of an older central processor (message 34), its readiness for database transfers
// (message 111) and its version and capabilities (message 114). Each checks the length of its
// payload first: a shorter frame is logged, changes nothing and answers 0.
#pragma once

#include "platform/system_time.h"

#include <cstdint>

// Message 4: the main frame clock takes the date and time (an impossible one is logged and sets
// no clock), the clock format follows the time format byte (0 24-hour, else 12-hour; a value
// other than 0 and 1 also has the main window show an error), the settings are saved, and the PC
// clock is set as well when the settings ask for it.
int OnZurDateTime(const std::uint8_t* frame, int length);
// Message 34: the 16-character version text of an older central processor, followed by three
// digits of its database format. Without the format the central processor takes no live updates.
// 0 without a document.
int OnZurOlderVersion(const std::uint8_t* frame, int length);
// Message 111: whether the central processor can serve database transfers.
int OnZurReady(const std::uint8_t* frame, int length);
// Message 114: the versions, the database format and the capability list, evaluated at the end
// of the list. 0 without a document, or when payload byte 1 is not 0.
int OnZurVersionReport(const std::uint8_t* frame, int length);

// What sets the PC clock when the central processor's time should be taken: platform::SetLocalTime
// unless another was given (null gives it back). It answers 0 or a negative errno value.
using PcClockSetter = int (*)(const platform::LocalTime& time);
void SetPcClockSetter(PcClockSetter setter);
// Sets the PC clock through the setter in use: 0 or a negative errno value.
int SetPcClock(const platform::LocalTime& time);
