// The decisions of the console peripherals view, plain C++: where I/O modules may go on a
// console's I/O module cable and which of the address boxes are offered, the live-update regions
// of the peripheral, console and I/O module records, and where the shelf slot picker is placed.
//
// The sixteen I/O module addresses 30H to 3FH fall into four groups of four. A group holds I/O
// boxes or I/O shelf modules, never both, and an I/O shelf starts at the first address of its
// group. Each I/O shelf at a group's first address takes a connector, the I/O boxes one per four
// begun; a console has two connectors and at most eight I/O modules.
#pragma once

#include "zorm/shell/core/live_update.h"

#include <QRect>

#include <array>
#include <cstdint>

inline constexpr int kIoAddresses = 16;
inline constexpr int kIoGroupSize = 4;
inline constexpr int kFirstIoAddress = 0x30;
inline constexpr int kMaxIoConnectors = 2;
inline constexpr int kMaxIoModules = 8;

// The row of an I/O module: a box or a shelf module.
enum IoRow : int { kIoBox = 0, kIoShelf = 1 };

// What sits at each address (index 0 is 30H).
struct IoPlacement {
    std::array<bool, kIoAddresses> box{};
    std::array<bool, kIoAddresses> shelf{};

    int Boxes() const;
    int Modules() const;
};

// The connectors the placement uses: each I/O shelf at a group's first address, and the I/O
// boxes one per four begun.
int IoConnectorsUsed(const IoPlacement& placement);

// Whether a module of the row fits at address index `address` (0 to 15) by the cable: not with
// more than two connectors in use; with exactly two, no I/O shelf at a group's first address and
// no I/O box once the boxes fill their last connector; never a ninth module.
bool IoModuleFits(const IoPlacement& placement, int address, IoRow row);

// Which address boxes are enabled, by row.
struct IoEnables {
    std::array<bool, kIoAddresses> box{};
    std::array<bool, kIoAddresses> shelf{};
};

// The boxes offered for a placement, every address's rule applied in address order from all
// enabled: an I/O box enables its group's I/O box boxes and disables its I/O shelf boxes; an I/O
// shelf at the group's first address does the reverse; one elsewhere disables the first address's
// I/O shelf box. A group whose first address is free offers its I/O boxes and, of its I/O shelf
// boxes, the first one only while no other module of the group excludes it.
IoEnables IoBoxEnables(const IoPlacement& placement);

// The console's address label, "30H" to "3FH" for index 0 to 15.
const char* IoAddressLabel(int address);

// The live-update regions the view queues; the index carries the change value in its high byte
// and the console in its low byte. Peripheral entry `entry` of a console, the console record
// alone, I/O module entry `entry`.
LiveUpdateRegion PeripheralRegion(int console, int entry, int change, std::uint32_t schema);
LiveUpdateRegion ConsoleRecordRegion(int console, int change, std::uint32_t schema);
LiveUpdateRegion OprModuleRegion(int console, int entry, int change, std::uint32_t schema);

// A window of the rectangle's size held inside the work area: sticking out on the left or top it
// moves right or down by the excess, else on the right or bottom it moves left or up until its
// edge meets the work area's.
QRect HoldInsideWorkArea(const QRect& window, const QRect& workArea);
