// The texts of the central processor's call events: for each event code 0 to 67 a text with one
// "%s" per argument, and where each argument is taken from in the event's payload.
#pragma once

#include <array>
#include <cstdint>

enum class CallEventArg : std::uint8_t {
    Channel8,   // the name of the channel in payload byte 8
    Console8,   // the name of the console in payload byte 8
    Console9,   // the name of the console in payload byte 9
    Line8,      // the name of the phone line in payload byte 8
    TextA,      // the 8 characters from payload byte 10
    TextB,      // from byte 18
    TextC,      // from byte 26
    TextD,      // from byte 34
    UnitId,     // the unit id from byte 26 on
    Empty,      // an empty text
    Standby,    // the standby number in payload byte 9
};

struct CallEventRow {
    // Null for a code without a text.
    const char* text = nullptr;
    std::uint8_t count = 0;
    std::array<CallEventArg, 4> args{};
};

inline constexpr int kCallEventCodes = 68;

const std::array<CallEventRow, kCallEventCodes>& CallEventTable();
