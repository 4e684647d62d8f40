// The text of the status bar's clock.
#pragma once

#include <string>

// "hh:mm:ss" in the 24-hour form; in the 12-hour form the hour runs 12, 01 to 11 and the text
// ends in the morning or afternoon mark of the string table ("AM", "PM").
std::string ClockText(int hour, int minute, int second, bool twelveHour);
