/*
 * Answers where I/O modules may go, builds the regions for changed records and shifts a window
 * rectangle into the work area. IoModuleFits looks at the cable, counting connectors and modules,
 * while IoBoxEnables applies the exclusions inside each group of addresses. Neither calls the
 * other, so an enabled address box says nothing about whether the cable still has room. The three
 * public region functions share ChangeRegion and differ in kind, offset and length.
 */
#include "zorm/editors/cons_peri_rules.h"

#include "zorm/dbase/db_console.h"
#include "zorm/editors/common/live_region.h"

#include <algorithm>

int IoPlacement::Boxes() const
{
    return static_cast<int>(std::count(box.begin(), box.end(), true));
}

int IoPlacement::Modules() const
{
    return Boxes() + static_cast<int>(std::count(shelf.begin(), shelf.end(), true));
}

int IoConnectorsUsed(const IoPlacement& placement)
{
    int shelves = 0;
    for (int first = 0; first < kIoAddresses; first += kIoGroupSize)
        if (placement.shelf[static_cast<std::size_t>(first)])
            ++shelves;
    // The division rounds up: no boxes take 0 connectors, 1 to 4 take one, 5 take (5 + 3) / 4 = 2.
    // Boxes are counted over all groups together, not per group.
    return shelves + (placement.Boxes() + kIoGroupSize - 1) / kIoGroupSize;
}

bool IoModuleFits(const IoPlacement& placement, int address, IoRow row)
{
    if (address < 0 || address >= kIoAddresses)
        return false;
    const int connectors = IoConnectorsUsed(placement);
    if (connectors > kMaxIoConnectors)
        return false;
    if (connectors == kMaxIoConnectors) {
        // With both connectors taken, a shelf module at index 4 would need a third, while one at
        // index 5 adds none and passes.
        if (row == kIoShelf && address % kIoGroupSize == 0)
            return false;
        // A multiple of four means no box connector has a free place. One shelf and four boxes
        // refuse a fifth box; one shelf and three boxes still take a fourth.
        if (row == kIoBox && placement.Boxes() % kIoGroupSize == 0)
            return false;
    }
    return placement.Modules() < kMaxIoModules;
}

IoEnables IoBoxEnables(const IoPlacement& placement)
{
    IoEnables enables;
    enables.box.fill(true);
    enables.shelf.fill(true);
    const auto group = [&](int first, std::array<bool, kIoAddresses>& boxes, bool enable) {
        for (int a = first; a < first + kIoGroupSize; ++a)
            boxes[static_cast<std::size_t>(a)] = enable;
    };
    // Address order matters, since later modules override earlier ones. With shelf modules at 4
    // and 6, index 4 first enables its whole shelf group, then index 6 disables shelf box 4 again,
    // leaving 5 to 7 enabled.
    for (int a = 0; a < kIoAddresses; ++a) {
        const int first = a - a % kIoGroupSize;
        const auto i = static_cast<std::size_t>(a);
        if (placement.box[i]) {
            group(first, enables.shelf, false);
            group(first, enables.box, true);
        }
        if (placement.shelf[i]) {
            if (a == first) {
                group(first, enables.box, false);
                group(first, enables.shelf, true);
            } else {
                enables.shelf[static_cast<std::size_t>(first)] = false;
            }
        }
    }
    // A group whose first address is free: its I/O boxes are offered, and an I/O shelf only at
    // its first address.
    for (int first = 0; first < kIoAddresses; first += kIoGroupSize) {
        const auto f = static_cast<std::size_t>(first);
        if (placement.box[f] || placement.shelf[f])
            continue;
        group(first, enables.box, true);
        // The first shelf box keeps what the pass above gave it: enabled in an empty group,
        // disabled when a box or a later shelf module sits there.
        for (int a = first + 1; a < first + kIoGroupSize; ++a)
            enables.shelf[static_cast<std::size_t>(a)] = false;
    }
    return enables;
}

const char* IoAddressLabel(int address)
{
    static constexpr const char* kLabels[kIoAddresses] = {"30H", "31H", "32H", "33H", "34H", "35H", "36H", "37H",
                                                          "38H", "39H", "3AH", "3BH", "3CH", "3DH", "3EH", "3FH"};
    return address >= 0 && address < kIoAddresses ? kLabels[address] : "";
}

namespace {

// The index carries the change value in its high byte and the console in its low byte.
LiveUpdateRegion ChangeRegion(int kind, int console, int change, std::uint32_t offset, std::uint32_t length)
{
    LiveUpdateRegion region;
    region.kind = kind;
    // Change 2 on console 5 gives 0x0205; the masks keep either value from spilling into the other
    // byte.
    region.index = static_cast<std::uint16_t>(((change & 0xFF) << 8) | (console & 0xFF));
    region.sub = 0;
    region.offset = static_cast<int>(offset);
    region.length = static_cast<int>(length);
    return region;
}

}  // namespace

LiveUpdateRegion PeripheralRegion(int console, int entry, int change, std::uint32_t schema)
{
    return ChangeRegion(kRegionPeripheral, console, change, DbConsole::GetPeripheralOffset(schema, console, entry),
                        DbPeripheral::GetSchemaSize(schema));
}

// Uses the peripheral kind as well, but with the offset and size of the console record, without
// the nested tables.
LiveUpdateRegion ConsoleRecordRegion(int console, int change, std::uint32_t schema)
{
    return ChangeRegion(kRegionPeripheral, console, change, DbConsole::GetImageOffset(schema, console),
                        DbConsole::GetSchemaSize(schema));
}

LiveUpdateRegion OprModuleRegion(int console, int entry, int change, std::uint32_t schema)
{
    return ChangeRegion(kRegionOprModule, console, change, DbConsole::GetOprModuleOffset(schema, console, entry),
                        DbOprModule::GetSchemaSize(schema));
}

QRect HoldInsideWorkArea(const QRect& window, const QRect& workArea)
{
    QRect placed = window;
    // At most one side per axis is corrected, so a window larger than the area still overhangs. In
    // an area from 0 to 99, a window spanning 80 to 129 moves to 50 to 99.
    if (placed.left() < workArea.left())
        placed.moveLeft(workArea.left());
    else if (placed.right() > workArea.right())
        placed.moveRight(workArea.right());
    if (placed.top() < workArea.top())
        placed.moveTop(workArea.top());
    else if (placed.bottom() > workArea.bottom())
        placed.moveBottom(workArea.bottom());
    return placed;
}
