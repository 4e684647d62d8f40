// The decisions of the console general view, plain C++: the default name of a new console, which
// names clash, when Add and Delete are offered, what a deleted console clears of the console
// cross-muting, and the live-update region of a console record.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/shell/core/live_update.h"

#include <cstdint>
#include <string>
#include <vector>

// The prefix of the default console names (string 249).
inline constexpr const char* kConsoleNamePrefix = "Csl";

// "Csl" and the smallest number from 1 that no listed name uses (the contained form: "MyCsl2"
// leaves "My2", which reads as 0; "Csl02" uses 2).
std::string DefaultConsoleName(const std::vector<std::string>& listedNames);
// Whether the typed name, trimmed and not empty, equals the trimmed name of another defined
// console (case counts).
bool IsConsoleNameDuplicate(const std::string& typed, const DbRArray<DbConsole>& consoles, int selected);

// Add: fewer than 36 consoles and a free usable timeslot. Delete: more than one console and the
// selected one is not the master console.
bool CanOfferAdd(int definedConsoles, bool timeslotsFull);
bool CanOfferDelete(int definedConsoles, int selected, int masterConsole);

// Clears what console `console` marks in the cross-mute matrix: the bytes [a][console] of the
// consoles below it and, while the console has a row (below 35), its bytes [console][b] of the
// consoles above it. Consoles outside 0 to 35 change nothing.
void ClearConsoleCrossMute(DbCslXMute& matrix, int console);

// The sub value of the console region: 1 deleting, 2 adding, else 4 or 3 for an En/Dis Status
// change (enabled or disabled), else 0.
std::uint16_t ConsoleRegionSub(bool deleting, bool adding, bool statusChanged, bool enabled);
// The console region: the record with its I/O module and peripheral tables, its external pager
// and its audio box, in the schema.
LiveUpdateRegion ConsoleRegion(const DbConsole& console, int index, std::uint16_t sub, std::uint32_t schema);
// The region of one timeslot.
LiveUpdateRegion TimeslotRegion(int timeslot, std::uint16_t sub, std::uint32_t schema);
