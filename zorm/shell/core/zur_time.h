// The time the program sends the central processor (message 4): the main frame clock as year,
// month, day, hour, minute and second, the clock format and whether this PC sets the time.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <vector>

// The payload of the time message for the clock value: when it cannot be turned into a calendar
// time, year, month and day 0 and hour, minute and second 255.
std::vector<std::uint8_t> TimePayload(const std::optional<std::time_t>& clock, bool twelveHour, std::uint8_t flag);
// The main frame clock from the PC's calendar clock.
void SetFrameClockFromPc();
// Sends the main frame clock (message 4) with the flag byte: 1 when this PC's time is the
// system's (the date and time dialog, a completed download, the minute tick while this PC is the
// clock source), else 0.
void SendTimeToZur(std::uint8_t flag);
