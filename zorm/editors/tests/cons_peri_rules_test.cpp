// The console peripherals view's plain rules: the I/O module cable's connectors, where a module
// fits, which address boxes are offered, the live-update regions, and the picker's placement.
#include "zorm/dbase/db_console.h"
#include "zorm/editors/cons_peri_rules.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace cons_peri_rules_test {

namespace {

IoPlacement Placement(std::initializer_list<int> boxes, std::initializer_list<int> shelves)
{
    IoPlacement placement;
    for (int a : boxes)
        placement.box[static_cast<std::size_t>(a)] = true;
    for (int a : shelves)
        placement.shelf[static_cast<std::size_t>(a)] = true;
    return placement;
}

TEST(ConsPeriRules, ConnectorsCountShelvesAtAGroupsStartAndBoxesByFourBegun)
{
    EXPECT_EQ(IoConnectorsUsed(Placement({}, {})), 0);
    EXPECT_EQ(IoConnectorsUsed(Placement({1}, {})), 1);
    EXPECT_EQ(IoConnectorsUsed(Placement({0, 1, 2, 3}, {})), 1);
    EXPECT_EQ(IoConnectorsUsed(Placement({0, 1, 2, 3, 4}, {})), 2);
    EXPECT_EQ(IoConnectorsUsed(Placement({}, {0, 1, 2})), 1) << "the shelf's further modules take none";
    EXPECT_EQ(IoConnectorsUsed(Placement({4, 5}, {0})), 2);
    EXPECT_EQ(IoConnectorsUsed(Placement({}, {0, 4, 8})), 3);
}

TEST(ConsPeriRules, AModuleFitsWhileTheCableHasRoom)
{
    struct Case {
        IoPlacement placement;
        int address;
        IoRow row;
        bool fits;
    };
    const Case cases[] = {
        {Placement({}, {}), 0, kIoShelf, true},
        // A shelf at 30H and boxes at 34H and 35H use both connectors.
        {Placement({4, 5}, {0}), 12, kIoShelf, false},
        {Placement({4, 5}, {0}), 6, kIoBox, true},
        {Placement({4, 5}, {0}), 1, kIoShelf, true},
        // Shelves at 30H and 34H: no box anywhere, no shelf at 38H, one at 31H.
        {Placement({}, {0, 4}), 9, kIoBox, false},
        {Placement({}, {0, 4}), 8, kIoShelf, false},
        {Placement({}, {0, 4}), 1, kIoShelf, true},
        // Four boxes and a shelf at 38H: no fifth box.
        {Placement({0, 1, 2, 3}, {8}), 4, kIoBox, false},
        // Three connectors from a stored database: nothing fits.
        {Placement({}, {0, 4, 8}), 1, kIoShelf, false},
        // Eight modules are the most.
        {Placement({0, 1, 2, 3, 4, 5, 6}, {}), 7, kIoBox, true},
        {Placement({0, 1, 2, 3, 4, 5, 6, 7}, {}), 8, kIoShelf, false},
        {Placement({}, {}), 16, kIoBox, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.address << " row " << c.row);
        EXPECT_EQ(IoModuleFits(c.placement, c.address, c.row), c.fits);
    }
}

TEST(ConsPeriRules, TheBoxesOfferedFollowTheGroupsContents)
{
    // Empty: every box column, and the shelf column at each group's first address only.
    const IoEnables empty = IoBoxEnables(Placement({}, {}));
    for (int a = 0; a < kIoAddresses; ++a) {
        EXPECT_TRUE(empty.box[static_cast<std::size_t>(a)]) << a;
        EXPECT_EQ(empty.shelf[static_cast<std::size_t>(a)], a % 4 == 0) << a;
    }
    // A box at 31H shuts the group's shelf column; the other groups stay as they were.
    const IoEnables box = IoBoxEnables(Placement({1}, {}));
    for (int a = 0; a < 4; ++a) {
        EXPECT_FALSE(box.shelf[static_cast<std::size_t>(a)]) << a;
        EXPECT_TRUE(box.box[static_cast<std::size_t>(a)]) << a;
    }
    EXPECT_TRUE(box.shelf[4]);
    // A shelf at 34H opens its group's shelf column and shuts its box column.
    const IoEnables shelf = IoBoxEnables(Placement({}, {4}));
    for (int a = 4; a < 8; ++a) {
        EXPECT_TRUE(shelf.shelf[static_cast<std::size_t>(a)]) << a;
        EXPECT_FALSE(shelf.box[static_cast<std::size_t>(a)]) << a;
    }
    // A stored shelf module behind a free first address keeps that address's shelf box shut.
    const IoEnables stray = IoBoxEnables(Placement({}, {9}));
    EXPECT_FALSE(stray.shelf[8]);
    EXPECT_TRUE(stray.box[8]);
}

TEST(ConsPeriRules, RegionsCarryTheChangeAndTheConsoleInTheirIndex)
{
    const LiveUpdateRegion peripheral = PeripheralRegion(2, 1, 6, 9);
    EXPECT_EQ(peripheral.kind, 8);
    EXPECT_EQ(peripheral.index, 0x0602);
    EXPECT_EQ(peripheral.offset, static_cast<int>(DbConsole::GetPeripheralOffset(9, 2, 1)));
    EXPECT_EQ(peripheral.length, static_cast<int>(DbPeripheral::GetSchemaSize(9)));
    const LiveUpdateRegion console = ConsoleRecordRegion(2, 1, 9);
    EXPECT_EQ(console.kind, 8);
    EXPECT_EQ(console.index, 0x0102);
    EXPECT_EQ(console.length, 35);
    const LiveUpdateRegion module = OprModuleRegion(5, 7, 24, 9);
    EXPECT_EQ(module.kind, 7);
    EXPECT_EQ(module.index, 0x1805);
    EXPECT_EQ(module.offset, static_cast<int>(DbConsole::GetOprModuleOffset(9, 5, 7)));
}

TEST(ConsPeriRules, ThePickerIsHeldInsideTheWorkArea)
{
    const QRect workArea(0, 0, 1920, 1040);
    struct Case {
        QPoint at;
        QPoint placed;
    };
    for (const Case& c : {Case{{1880, 100}, {1800, 100}}, Case{{-30, 1000}, {0, 880}}, Case{{100, 100}, {100, 100}},
                          Case{{1900, -20}, {1800, 0}}}) {
        SCOPED_TRACE(::testing::Message() << c.at.x() << "," << c.at.y());
        const QRect placed = HoldInsideWorkArea(QRect(c.at, QSize(120, 160)), workArea);
        EXPECT_EQ(placed.topLeft(), c.placed);
        EXPECT_EQ(placed.size(), QSize(120, 160));
    }
    // A work area that does not start at the origin.
    EXPECT_EQ(HoldInsideWorkArea(QRect(1900, 10, 120, 160), QRect(1920, 0, 1280, 1000)).topLeft(), QPoint(1920, 10));
}

TEST(ConsPeriRules, AddressLabels)
{
    EXPECT_STREQ(IoAddressLabel(0), "30H");
    EXPECT_STREQ(IoAddressLabel(15), "3FH");
    EXPECT_STREQ(IoAddressLabel(16), "");
    EXPECT_STREQ(IoAddressLabel(-1), "");
}

}  // namespace

}  // namespace cons_peri_rules_test
