// The texts of the clock times the console shows: the status bar's clock, and the times of the
// activity log and the page history, which switch between the 24-hour and 12-hour forms.
#pragma once

#include <string>

// "hh:mm:ss" in the 24-hour form; in the 12-hour form the hour runs 12, 01 to 11 and the text
// ends in the morning or afternoon mark of the string table ("AM", "PM").
std::string ClockText(int hour, int minute, int second, bool twelveHour);

// "hh:mm:ss" becomes its 12-hour form "hh:mm:ss AM" or "hh:mm:ss PM" (13:45:10 gives
// 01:45:10 PM, 00:05:09 gives 12:05:09 AM, 12:30:00 gives 12:30:00 PM). A text shorter than 7
// characters is left as it is.
void ConvertTimeTo12Hour(std::string& time);
// The way back: "hh:mm:ss AM" or "hh:mm:ss PM" becomes "hh:mm:ss" (01:45:10 PM gives 13:45:10,
// 12:05:09 AM gives 00:05:09). A text shorter than 10 characters is left as it is.
void ConvertTimeTo24Hour(std::string& time);

// How long after `millisecondsIntoSecond` (0 to 999) of the current second a clock that shows
// seconds looks again: just after the second turns, so that it wakes once a second and never
// shows a second late by more than the margin.
inline constexpr int kClockTurnMarginMs = 5;
int MsToNextClockSecond(int millisecondsIntoSecond);
