// The rules of the "Receiver" page without a window: the live update sub of a changed cell and the
// order the cells go out in, the lists of an interface, and what assigning, freeing, reordering,
// sharing and deleting do to the cell table.
#include "zorm/editors/channel/receiver_cell_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace receiver_cell_rules_test {

namespace {

// Checks the cell rules on small tables of 512 slots, reading each cell back as assignment,
// channel and position. Cells builds a table, the rule functions change it in place, and Of reads
// the outcome. The move functions also take the slot list that AssignedCells returned and address
// it by list index, not by slot, so list and table have to be passed as a matching pair. A freed
// cell is expected with 255 for both channel and position.
constexpr int kFree = DbReceiverCell::ASSIGNED_NONE;
constexpr int kMain = DbReceiverCell::ASSIGNED_MAIN;
constexpr int kAlt = DbReceiverCell::ASSIGNED_ALTERNATE;
constexpr int kShared = DbReceiverCell::ASSIGNED_BOTH;

// Each tuple is slot, name, kind, channel and position. The table is sized first, so slots must
// stay below 512. The casts narrow to eight bits, where 255, the mark of a free cell, is the
// largest value that fits.
ReceiverCellTable Cells(const std::vector<std::tuple<int, std::string, int, int, int>>& cells)
{
    ReceiverCellTable table;
    table.SetNumOfObjs(512);
    for (const auto& [slot, name, kind, channel, position] : cells) {
        DbReceiverCell cell;
        cell.m_bIsDefined = true;
        cell.m_strName = name;
        cell.m_byAssignment = static_cast<std::uint8_t>(kind);
        cell.m_byChannel = static_cast<std::uint8_t>(channel);
        cell.m_byListPosition = static_cast<std::uint8_t>(position);
        table.SetAt(static_cast<std::uint32_t>(slot), cell);
    }
    return table;
}

// Assignment, channel and position of the cell.
std::tuple<int, int, int> Of(const ReceiverCellTable& cells, int slot)
{
    const DbReceiverCell& cell = cells[static_cast<std::uint32_t>(slot)];
    return {cell.m_byAssignment, cell.m_byChannel, cell.m_byListPosition};
}

}  // namespace

TEST(ReceiverCellRules, TheSubOfAChangedCellAndTheOrderTheyGoOutIn)
{
    // Sub 3 stands for a free cell being taken, 4 for a cell becoming free and 5 for a move
    // between main and shared. Sub 0 does not mean "unchanged": main to alternate and alternate to
    // shared give 0 as well.
    const struct {
        int before;
        int now;
        int sub;
    } cases[] = {
        {kFree, kMain, 3}, {kFree, kShared, 3}, {kMain, kFree, 4}, {kAlt, kFree, 4}, {kMain, kShared, 5},
        {kShared, kMain, 5}, {kAlt, kShared, 0}, {kMain, kAlt, 0}, {kMain, kMain, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CellChangeSub(c.before, c.now), c.sub) << c.before << "->" << c.now;

    const ReceiverCellTable before =
        Cells({{1, "A", kFree, 255, 255}, {2, "B", kMain, 4, 0}, {6, "C", kMain, 4, 1}, {7, "D", kAlt, 4, 0},
               {9, "E", kMain, 4, 2}});
    ReceiverCellTable now = before;
    // Sharing turns the mains 2, 6 and 9 into shared cells and frees the alternate's cell 7.
    ApplyCellSharing(now, 4, true);
    now[1].m_byAssignment = kMain;
    now[1].m_byChannel = 4;
    // Cell 9 goes back to main, so its assignment equals the one before and only the position
    // differs, 5 against 2. That still counts as a change, with sub 0.
    now[9].m_byListPosition = 5;
    now[9].m_byAssignment = kMain;
    // The order is neither by slot nor by sub number: the 5s come first, then 3, 4 and 0. Cells 2
    // and 6, which have the same sub, follow in slot order.
    EXPECT_EQ(ChangedCells(before, now),
              (std::vector<std::pair<int, int>>{{2, 5}, {6, 5}, {1, 3}, {7, 4}, {9, 0}}));
    EXPECT_TRUE(HasCellChanges(before, now));
    EXPECT_FALSE(HasCellChanges(before, before));
}

TEST(ReceiverCellRules, TheListsAndTheMovesKeepPositionsInListOrder)
{
    ReceiverCellTable cells = Cells({{0, "Zulu", kFree, 255, 255},
                                     {1, "Alpha", kFree, 255, 255},
                                     {2, "Mike", kMain, 3, 1},
                                     {3, "Echo", kMain, 3, 0},
                                     {4, "Kilo", kAlt, 3, 0},
                                     {5, "Oscar", kMain, 8, 0},
                                     {6, "Bravo", 9, 3, 200}});
    EXPECT_EQ(FreeCells(cells), (std::vector<int>{1, 0})) << "by name";
    // Echo in slot 3 has position 0 and Mike in slot 2 position 1, hence 3 before 2. The
    // alternate's cell 4, channel 8's cell 5 and cell 6 with its kind of 9 are left out.
    std::vector<int> assigned = AssignedCells(cells, 3, kMain);
    EXPECT_EQ(assigned, (std::vector<int>{3, 2})) << "by position";

    // Slot 1 is appended to the list, which becomes 3, 2, 1, and its position is the old list
    // length, 2.
    AssignCell(cells, assigned, 1, kMain, 3);
    EXPECT_EQ(Of(cells, 1), std::make_tuple(kMain, 3, 2));
    // Index 1 changes places with the entry after it, so 3, 2, 1 becomes 3, 1, 2 and both cells
    // get their new positions.
    SwapAssignedCells(cells, assigned, 1);
    EXPECT_EQ(assigned, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Of(cells, 1), std::make_tuple(kMain, 3, 1));
    EXPECT_EQ(Of(cells, 2), std::make_tuple(kMain, 3, 2));
    FreeAssignedCell(cells, assigned, 0);
    EXPECT_EQ(assigned, (std::vector<int>{1, 2}));
    EXPECT_EQ(Of(cells, 3), std::make_tuple(kFree, 255, 255));
    EXPECT_EQ(Of(cells, 1), std::make_tuple(kMain, 3, 0)) << "the cells after it move up";
    EXPECT_EQ(Of(cells, 2), std::make_tuple(kMain, 3, 1));
    // Out of range does nothing.
    FreeAssignedCell(cells, assigned, 7);
    // Index 1 is now the last entry and has no follower to swap with.
    SwapAssignedCells(cells, assigned, 1);
    EXPECT_EQ(assigned, (std::vector<int>{1, 2}));
}

TEST(ReceiverCellRules, SharingAndDeletingGiveCellsBackToTheInterfaceThatStays)
{
    // Cells 2 and 7 both have position 0 on channel 4, because main and alternate count their
    // positions separately.
    const ReceiverCellTable start = Cells({{2, "B", kMain, 4, 0}, {6, "C", kMain, 4, 1}, {7, "D", kAlt, 4, 0},
                                           {8, "E", kMain, 5, 0}});
    ReceiverCellTable cells = start;
    ApplyCellSharing(cells, 4, true);
    EXPECT_EQ(Of(cells, 2), std::make_tuple(kShared, 4, 0));
    EXPECT_EQ(Of(cells, 6), std::make_tuple(kShared, 4, 1));
    EXPECT_EQ(Of(cells, 7), std::make_tuple(kFree, 255, 255));
    EXPECT_EQ(Of(cells, 8), std::make_tuple(kMain, 5, 0)) << "another channel's";
    ApplyCellSharing(cells, 4, false);
    EXPECT_EQ(Of(cells, 2), std::make_tuple(kMain, 4, 0)) << "back to the main only";

    // The alternate goes while sharing: the main keeps the cells.
    ReceiverCellTable shared = start;
    ApplyCellSharing(shared, 4, true);
    ReleaseChannelCells(shared, 4, true, false);
    EXPECT_EQ(Of(shared, 2), std::make_tuple(kMain, 4, 0));
    // The alternate goes without sharing: its own cells become free.
    ReceiverCellTable own = start;
    ReleaseChannelCells(own, 4, false, false);
    EXPECT_EQ(Of(own, 7), std::make_tuple(kFree, 255, 255));
    EXPECT_EQ(Of(own, 2), std::make_tuple(kMain, 4, 0));
    // The whole channel goes.
    FreeAllChannelCells(own, 4);
    // Cells 2 and 6 were still mains of channel 4 before this step, so an empty list shows that
    // both were freed, while channel 5 keeps its cell.
    EXPECT_EQ(AssignedCells(own, 4, kMain), std::vector<int>{});
    EXPECT_EQ(Of(own, 8), std::make_tuple(kMain, 5, 0));
}

}  // namespace receiver_cell_rules_test
