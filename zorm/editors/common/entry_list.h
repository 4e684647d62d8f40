// The entry list of the list editors, on the configuration manager's list grid: one fixed header
// row whose RowData is -1, then one row per listed entry whose RowData is the entry's table
// index. The selection highlight shows only while the list has a data row. User-interface thread
// only.
#pragma once

#include "zorm/shell/controls/exc_msflexgrid.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// The entry list of a view that follows the user: the grid's leave-cell notice, and a selection
// moved by a click or a key, as calls.
class EntryListGrid : public ExCMSFlexGrid {
public:
    using ExCMSFlexGrid::ExCMSFlexGrid;
    std::function<void()> onLeaveCell;
    std::function<void()> onSelChange;

protected:
    void LeaveCell() override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void NotifyIfMoved(int before);
};

// The header row marked as no entry; the highlight as the rows say.
void PrepareEntryList(ExCMSFlexGrid& grid);
// The grid as a one-column entry list under `title`, `width` twips wide.
void SetupSingleColumnList(ExCMSFlexGrid& grid, const QString& title, int width);
// Highlight always while a data row exists, never otherwise.
void UpdateEntryListHighlight(ExCMSFlexGrid& grid);
// Whether the list has a data row.
bool HasEntryRows(const ExCMSFlexGrid& grid);
// Adds the entry's row (texts from the first non-fixed column) and selects it; its row.
int AddEntryRow(ExCMSFlexGrid& grid, int entryIndex, const std::vector<QString>& texts);
// Selects the entry's row and scrolls it into view; its row, -1 when the entry is not listed.
int SelectEntryRow(ExCMSFlexGrid& grid, int entryIndex);
// The table index of the selected entry; -1 when no single data row is selected.
int SelectedEntry(const ExCMSFlexGrid& grid);
// Takes the entry's row out and selects the row now in its place (the last row when it was the
// last); answers the entry then selected, -1 when no data row is left.
int RemoveEntryRow(ExCMSFlexGrid& grid, int entryIndex);
// The texts of a column in the data rows, top to bottom (for the default names).
std::vector<std::string> EntryListTexts(const ExCMSFlexGrid& grid, int column);
// Whether `row` is one of the list's data rows.
bool IsDataRow(const ExCMSFlexGrid& grid, int row);
// Selects `row` when it is a data row (the row that was current before the list was filled again).
void SelectRowIfListed(ExCMSFlexGrid& grid, int row);
// Selects the current row again when it is a data row, so that its highlight follows it.
void ReselectCurrentRow(ExCMSFlexGrid& grid);
// Brings data row `row` into sight when it is scrolled out.
void ScrollRowIntoView(ExCMSFlexGrid& grid, int row);
// The text in `column` of the current row when it is a data row; empty otherwise.
std::string CurrentRowText(const ExCMSFlexGrid& grid, int column);

// Slot `index` of a table, when it lies below `most` and the table's size; null otherwise.
template <class Table>
auto* TableSlot(Table* table, int index, int most)
{
    using Entry = std::remove_reference_t<decltype((*table)[0u])>;
    return table && index >= 0 && index < most && static_cast<std::uint32_t>(index) < table->GetNumOfObjs()
               ? &(*table)[static_cast<std::uint32_t>(index)]
               : static_cast<Entry*>(nullptr);
}

// The table index that a data row of the list holds in its RowData, when the table has that
// slot; -1 for any other row.
template <class Table>
int ListedSlot(const ExCMSFlexGrid& grid, int row, Table* table, int most)
{
    if (row < grid.FixedRows() || row >= grid.Rows())
        return -1;
    const int index = grid.RowData(row);
    return TableSlot(table, index, most) ? index : -1;
}

// Lists each defined entry of `table` below `most` under its name and selects the first row; the
// row selected, 0 when nothing is listed.
template <class Table>
int ListDefinedEntries(ExCMSFlexGrid& grid, const Table* table, int most, const std::function<std::string(int)>& name)
{
    grid.SetRows(grid.FixedRows());
    for (int i = 0; table && i < most && static_cast<std::uint32_t>(i) < table->GetNumOfObjs(); ++i)
        if ((*table)[static_cast<std::uint32_t>(i)].m_bIsDefined)
            AddEntryRow(grid, i, {QString::fromStdString(name(i))});
    const int first = HasEntryRows(grid) ? grid.FixedRows() : 0;
    if (first > 0) {
        grid.SetRow(first);
        grid.SelectRow(first);
        grid.SetTopRow(first);
    }
    UpdateEntryListHighlight(grid);
    return first;
}

// Whether a defined entry of `table` below `most`, other than `index`, goes by `name` (as
// `nameOf` gives an entry's name); an empty name is never taken.
template <class Table>
bool IsNameTakenByOther(const Table* table, int most, int index, const std::string& name,
                        const std::function<std::string(int)>& nameOf)
{
    if (name.empty() || !table)
        return false;
    for (int i = 0; i < most && static_cast<std::uint32_t>(i) < table->GetNumOfObjs(); ++i)
        if (i != index && (*table)[static_cast<std::uint32_t>(i)].m_bIsDefined && nameOf(i) == name)
            return true;
    return false;
}

// The names of the defined entries of `table` below `most`, as stored (for a new entry's default
// name).
template <class Table>
std::vector<std::string> DefinedEntryNames(const Table& table, std::uint32_t most)
{
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < table.GetNumOfObjs() && i < most; ++i)
        if (table[i].m_bIsDefined)
            names.push_back(table[i].m_strName.GetCString());
    return names;
}
