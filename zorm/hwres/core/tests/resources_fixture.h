// Databases for the resource tree's tests, made in code.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/hwres/core/system_resources.h"

#include <array>

namespace hwres_test {

// The console's peripheral slot holds a VIK: single (dual 0) or dual (dual 1) with these circuit
// kinds, models and generation.
void PutVik(Dbase& dbase, int console, int slot, int dual, std::array<int, 4> kinds, int model = 0,
            int dualModel = 3, int gen2 = 0);
// The console's operator-module entry holds an I/O module at that position.
void PutIOModule(Dbase& dbase, int console, int entry, int position);
// A database without the default console 0 whose console is defined and has nothing fitted.
Dbase WithConsoles(std::initializer_list<int> consoles);

// Console 2: a single VIK in slot 1 with kinds (5, 1), a VIK with kinds (1, 0) in slot 2, a dual
// VIK in slot 3 with kinds (1, 3, 5, 1), an I/O module at 0x33; and its users: PA 0 on (2, 1, 4)
// with its relay on the ZUR relay (which output 9 names too), a monitor speaker user on (2, 1, 5),
// a digital channel on (2, 1, 2), an analog channel on (2, 1, 0), a fire amplifier on (2, 1, 3),
// YEM relay 2 a local PTT relay and relay 3 a Sel Activity relay, a receiver cell on the module
// with relays 0 and 4 and optos 1, 2 and 11.
Dbase ConsoleTwo();

// The tree of the database, as the document builds it.
ResourceManagement::SystemResources Built(const Dbase& dbase);

}  // namespace hwres_test
