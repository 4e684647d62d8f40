// The handlers of the central processor's statistics reports (messages 97 to 110). Each checks
// the length of its payload first: a shorter frame is logged, changes nothing and answers 0.
// Payload byte 0 names the channel, line or console; the values after it are least significant
// byte first. A report changes the statistics entry of its resource (found through the statistics
// object, by the resource's name) only while the system database is loaded and the resource is
// defined in the statistics' copy of it; otherwise it is ignored. Without the document or the
// statistics object a report answers 0.
#pragma once

#include <cstdint>

// Message 97: with byte 7 at 1 a new statistics period begins: the statistics tables are rebuilt,
// and the main frame clock is kept as the last statistics period in the statistics settings. 0
// without the main window or the document.
int OnZurStatisticsPeriod(const std::uint8_t* frame, int length);

// A channel's full set of counters (98), a call (99) and a PTT call (100) of a 16-bit duration.
int OnZurChannelCounters(const std::uint8_t* frame, int length);
int OnZurChannelCall(const std::uint8_t* frame, int length);
int OnZurChannelPttCall(const std::uint8_t* frame, int length);
// A line's full set of counters (101), an incoming call with its duration, ring duration and
// outcome (102), an outgoing call (103).
int OnZurLineCounters(const std::uint8_t* frame, int length);
int OnZurLineIncomingCall(const std::uint8_t* frame, int length);
int OnZurLineOutgoingCall(const std::uint8_t* frame, int length);
// A console's full set of counters (104), a selected incoming call (105), a PTT (106), a phone or
// intercom call (107), a call director call (108), each of a 16-bit duration, and a busy (109) or
// idle (110) period of 32 bits.
int OnZurConsoleCounters(const std::uint8_t* frame, int length);
int OnZurConsoleSelectedCall(const std::uint8_t* frame, int length);
int OnZurConsolePtt(const std::uint8_t* frame, int length);
int OnZurConsolePhoneCall(const std::uint8_t* frame, int length);
int OnZurConsoleCallDirectorCall(const std::uint8_t* frame, int length);
int OnZurConsoleBusyPeriod(const std::uint8_t* frame, int length);
int OnZurConsoleIdlePeriod(const std::uint8_t* frame, int length);
