// The rules of the radio channel editor's "Receiver" page that need no window: which receiver
// cells a channel's interface lists, how assigning, freeing, reordering and sharing change the
// cell table, what deleting a channel or its alternate gives back, and which cells a live update
// sends with which sub. Plain C++.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_receiver_cell.h"

#include <cstdint>
#include <utility>
#include <vector>

using ReceiverCellTable = DbEArray<DbReceiverCell>;

// The most cells one interface's list holds.
inline constexpr int kMaxAssignedCells = 64;

// The live update sub of a cell whose assignment went from `before` to `now`: 3 assigned, 4
// freed, 5 moved between the main interface and the shared list, 0 otherwise.
int CellChangeSub(int before, int now);
// Whether any cell of the two tables differs.
bool HasCellChanges(const ReceiverCellTable& before, const ReceiverCellTable& now);
// The cells that differ with their subs: those with sub 5 first, each group in ascending order.
std::vector<std::pair<int, int>> ChangedCells(const ReceiverCellTable& before, const ReceiverCellTable& now);

// The free defined cells, by name.
std::vector<int> FreeCells(const ReceiverCellTable& cells);
// The defined cells of the channel with that assignment, in the order of their positions.
std::vector<int> AssignedCells(const ReceiverCellTable& cells, int channel, int assignment);

// The cell joins the end of the list with the assignment and the channel; its position is its
// place in the list.
void AssignCell(ReceiverCellTable& cells, std::vector<int>& assigned, int cell, int assignment, int channel);
// The list's cell at `at` becomes free; the cells after it move up.
void FreeAssignedCell(ReceiverCellTable& cells, std::vector<int>& assigned, std::size_t at);
// The list's cells at `at` and `at + 1` change places.
void SwapAssignedCells(ReceiverCellTable& cells, std::vector<int>& assigned, std::size_t at);

// Sharing turned on: the alternate's cells of the channel become free and the main's shared;
// turned off: the shared cells go back to the main interface.
void ApplyCellSharing(ReceiverCellTable& cells, int channel, bool share);
// The channel, or its alternate, goes: with `share` the shared cells stay with the interface that
// remains, without it the current interface's cells become free.
void ReleaseChannelCells(ReceiverCellTable& cells, int channel, bool share, bool mainCurrent);
// Every cell of the channel becomes free, whatever its assignment.
void FreeAllChannelCells(ReceiverCellTable& cells, int channel);
