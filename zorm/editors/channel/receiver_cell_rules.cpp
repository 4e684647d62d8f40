/*
 * Keeps the table of receiver cells and the ordered list of cells that one interface shows in step
 * with each other. The caller gets the list from AssignedCells and passes it back, with the same
 * table, to the functions that assign, free or swap; these edit both, so that a listed cell's
 * stored position equals its index in the list. Sharing and deletion work on the table alone, so a
 * list taken earlier has to be read again afterwards. ChangedCells then compares an earlier copy
 * of the table with the edited one to find what a live update has to send.
 */
#include "zorm/editors/channel/receiver_cell_rules.h"

#include "zorm/editors/common/name_rules.h"

#include <algorithm>

namespace {

// Marks both the channel and the list position of a free cell.
constexpr std::uint8_t kNone = 255;

// Bounds every scan here and the index check in AssignCell: a table that reports more than 512
// objects is read only up to index 511.
std::uint32_t CellCount(const ReceiverCellTable& cells)
{
    return std::min<std::uint32_t>(cells.GetNumOfObjs(), 512);
}

// The name and the defined flag stay, so FreeCells offers the cell again.
void Free(DbReceiverCell& cell)
{
    cell.m_byAssignment = DbReceiverCell::ASSIGNED_NONE;
    cell.m_byChannel = kNone;
    cell.m_byListPosition = kNone;
}

// Positions follow from the order alone: when the middle cell of {7, 9, 4} has been erased, cell 4
// goes from position 2 to 1.
void Renumber(ReceiverCellTable& cells, const std::vector<int>& assigned)
{
    for (std::size_t i = 0; i < assigned.size(); ++i)
        cells[static_cast<std::uint32_t>(assigned[i])].m_byListPosition = static_cast<std::uint8_t>(i);
}

}  // namespace

int CellChangeSub(int before, int now)
{
    // Only the assignment kind counts here, so a cell that merely changed its channel or position
    // gets 0.
    if (before == now)
        return 0;
    if (before == DbReceiverCell::ASSIGNED_NONE)
        return 3;
    if (now == DbReceiverCell::ASSIGNED_NONE)
        return 4;
    const auto mainOrShared = [](int kind) {
        return kind == DbReceiverCell::ASSIGNED_MAIN || kind == DbReceiverCell::ASSIGNED_BOTH;
    };
    // A move between main and alternate also ends as 0, since the alternate kind is neither main
    // nor shared.
    return mainOrShared(before) && mainOrShared(now) ? 5 : 0;
}

bool HasCellChanges(const ReceiverCellTable& before, const ReceiverCellTable& now)
{
    // Cells with sub 0 count too, so a mere reordering is a change.
    return !ChangedCells(before, now).empty();
}

std::vector<std::pair<int, int>> ChangedCells(const ReceiverCellTable& before, const ReceiverCellTable& now)
{
    std::vector<std::pair<int, int>> shared;
    std::vector<std::pair<int, int>> others;
    // With tables of different length only the indexes that both have are compared.
    const std::uint32_t count = std::min(CellCount(before), CellCount(now));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (before[i] == now[i])
            continue;
        const int sub = CellChangeSub(before[i].m_byAssignment, now[i].m_byAssignment);
        (sub == 5 ? shared : others).emplace_back(static_cast<int>(i), sub);
    }
    // If cell 2 was assigned, cell 5 became shared and cell 8 was freed, the result is {5,5},
    // {2,3}, {8,4}.
    shared.insert(shared.end(), others.begin(), others.end());
    return shared;
}

std::vector<int> FreeCells(const ReceiverCellTable& cells)
{
    std::vector<int> found;
    for (std::uint32_t i = 0; i < CellCount(cells); ++i)
        if (cells[i].m_bIsDefined && cells[i].m_byAssignment == DbReceiverCell::ASSIGNED_NONE)
            found.push_back(static_cast<int>(i));
    // The stable sort leaves cells with equal trimmed names in ascending index order.
    std::stable_sort(found.begin(), found.end(), [&cells](int a, int b) {
        return TrimmedName(cells[static_cast<std::uint32_t>(a)].m_strName.GetCString()) <
               TrimmedName(cells[static_cast<std::uint32_t>(b)].m_strName.GetCString());
    });
    return found;
}

std::vector<int> AssignedCells(const ReceiverCellTable& cells, int channel, int assignment)
{
    // Each cell goes before the first one listed whose position is not below its own.
    std::vector<int> found;
    for (std::uint32_t i = 0; i < CellCount(cells); ++i) {
        const DbReceiverCell& cell = cells[i];
        if (!cell.m_bIsDefined || cell.m_byChannel != channel || cell.m_byAssignment != assignment)
            continue;
        // With equal positions the higher index comes first: cells 3 and 8, both at position 0,
        // are listed as 8, 3.
        const auto at = std::find_if(found.begin(), found.end(), [&](int other) {
            return cells[static_cast<std::uint32_t>(other)].m_byListPosition >= cell.m_byListPosition;
        });
        found.insert(at, static_cast<int>(i));
    }
    return found;
}

void AssignCell(ReceiverCellTable& cells, std::vector<int>& assigned, int cell, int assignment, int channel)
{
    // An index outside the table changes neither the table nor the list. Whether the cell is free,
    // or the list already full, is not checked here and is up to the caller.
    if (cell < 0 || static_cast<std::uint32_t>(cell) >= CellCount(cells))
        return;
    DbReceiverCell& entry = cells[static_cast<std::uint32_t>(cell)];
    entry.m_byAssignment = static_cast<std::uint8_t>(assignment);
    entry.m_byChannel = static_cast<std::uint8_t>(channel);
    assigned.push_back(cell);
    entry.m_byListPosition = static_cast<std::uint8_t>(assigned.size() - 1);
}

void FreeAssignedCell(ReceiverCellTable& cells, std::vector<int>& assigned, std::size_t at)
{
    if (at >= assigned.size())
        return;
    // The cell has to be freed while the list still names it; after the erase, `at` refers to the
    // next one.
    Free(cells[static_cast<std::uint32_t>(assigned[at])]);
    assigned.erase(assigned.begin() + static_cast<std::ptrdiff_t>(at));
    Renumber(cells, assigned);
}

void SwapAssignedCells(ReceiverCellTable& cells, std::vector<int>& assigned, std::size_t at)
{
    // The last entry has no successor to swap with. Adding to `at` instead of subtracting from the
    // size keeps an empty list from wrapping around.
    if (at + 1 >= assigned.size())
        return;
    std::swap(assigned[at], assigned[at + 1]);
    Renumber(cells, assigned);
}

void ApplyCellSharing(ReceiverCellTable& cells, int channel, bool share)
{
    for (std::uint32_t i = 0; i < CellCount(cells); ++i) {
        DbReceiverCell& cell = cells[i];
        if (!cell.m_bIsDefined || cell.m_byChannel != channel)
            continue;
        // The else-if chain changes a cell at most once per call. Cells that turn shared or go
        // back to main keep their positions, and turning sharing off returns nothing to the
        // alternate.
        if (share && cell.m_byAssignment == DbReceiverCell::ASSIGNED_ALTERNATE)
            Free(cell);
        else if (share && cell.m_byAssignment == DbReceiverCell::ASSIGNED_MAIN)
            cell.m_byAssignment = DbReceiverCell::ASSIGNED_BOTH;
        else if (!share && cell.m_byAssignment == DbReceiverCell::ASSIGNED_BOTH)
            cell.m_byAssignment = DbReceiverCell::ASSIGNED_MAIN;
    }
}

void ReleaseChannelCells(ReceiverCellTable& cells, int channel, bool share, bool mainCurrent)
{
    // The current interface is the one that goes. With `share` only shared cells are touched,
    // without it only those of that interface.
    const int kind = share ? DbReceiverCell::ASSIGNED_BOTH
                           : (mainCurrent ? DbReceiverCell::ASSIGNED_MAIN : DbReceiverCell::ASSIGNED_ALTERNATE);
    for (std::uint32_t i = 0; i < CellCount(cells); ++i) {
        DbReceiverCell& cell = cells[i];
        if (!cell.m_bIsDefined || cell.m_byChannel != channel || cell.m_byAssignment != kind)
            continue;
        // Deleting the main interface hands its shared cells to the alternate, and the reverse;
        // channel and position stay as they were.
        if (share)
            cell.m_byAssignment = mainCurrent ? DbReceiverCell::ASSIGNED_ALTERNATE : DbReceiverCell::ASSIGNED_MAIN;
        else
            Free(cell);
    }
}

void FreeAllChannelCells(ReceiverCellTable& cells, int channel)
{
    // Cells that are already free are skipped, so their channel and position bytes stay untouched
    // and do not show up as changes.
    for (std::uint32_t i = 0; i < CellCount(cells); ++i)
        if (cells[i].m_bIsDefined && cells[i].m_byChannel == channel &&
            cells[i].m_byAssignment != DbReceiverCell::ASSIGNED_NONE)
            Free(cells[i]);
}
