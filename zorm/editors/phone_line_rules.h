// The phone lines as their editor checks and compares them: the consoles' free CO circuits (two
// per console, each carrying at most one line), the lines a line pool lists, which consoles may
// take a line, the default name, and the field-by-field difference of two copies of a line.
// Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_line.h"

#include <array>
#include <string>
#include <vector>

inline constexpr int kLineConsoles = DbConsole::MAX_NUM_CONSOLES;
inline constexpr int kCircuitsPerConsole = 2;

// One flag per (console, circuit) pair: set while the circuit is free.
class FreeCircuits {
public:
    FreeCircuits() { free_.fill(true); }
    void FreeAll() { free_.fill(true); }
    // Pairs out of range are ignored (taken: never free).
    bool IsFree(int console, int circuit) const;
    void Take(int console, int circuit) { Set(console, circuit, false); }
    void Free(int console, int circuit) { Set(console, circuit, true); }
    bool AnyFree(int console) const { return IsFree(console, 0) || IsFree(console, 1); }

private:
    void Set(int console, int circuit, bool free);
    std::array<bool, kLineConsoles * kCircuitsPerConsole> free_{};
};

// The lines that a defined pool lists (member bytes below 72).
std::array<bool, DbLine::MAX_NUM_LINES> PoolMembers(const DbEArray<DbLinePool>& pools);
// A console may take a line while it is defined, has its Dual CO Lines Module and a free circuit.
bool ConsoleMayTakeLine(const DbConsole& console, int index, const FreeCircuits& circuits);
// "Line" and the first number no listed name uses (names containing "Line" read as the rest).
std::string DefaultLineName(const std::string& prefix, const std::vector<std::string>& listedNames);

enum class LineField { Console, Circuit, Access, Private, Interface, DialingMode, Name, HookFlash, AllowLinePool };

struct LineComparison {
    std::vector<LineField> fields;  // in log order
    bool major = false;             // a change the central processor must re-route for
    bool reroute = false;           // a shareable line moved to another console or circuit
};

// The fields of two defined lines that differ.
LineComparison CompareLines(const DbLine& stored, const DbLine& edited);
