/*
 * Ties the rows of a list grid to table entries through their RowData, so that callers speak in
 * entry indexes while the grid works in row numbers. Functions that add or remove rows refresh the
 * highlight afterwards, since it depends on whether a data row is left. EntryListGrid lets the
 * base grid handle a click or key first and then reports a changed row through its callback.
 */
#include "zorm/editors/common/entry_list.h"

#include "zorm/shell/controls/exc_msflexgrid.h"

#include <algorithm>

namespace {

constexpr std::int32_t kHeaderRowData = -1;

}  // namespace

void PrepareEntryList(ExCMSFlexGrid& grid)
{
    for (int row = 0; row < grid.FixedRows(); ++row)
        grid.SetRowData(row, kHeaderRowData);
    UpdateEntryListHighlight(grid);
}

bool HasEntryRows(const ExCMSFlexGrid& grid)
{
    return grid.Rows() > grid.FixedRows();
}

void UpdateEntryListHighlight(ExCMSFlexGrid& grid)
{
    grid.SetHighLight(HasEntryRows(grid) ? CMSFlexGrid::kHighLightAlways : CMSFlexGrid::kHighLightNever);
}

int AddEntryRow(ExCMSFlexGrid& grid, int entryIndex, const std::vector<QString>& texts)
{
    const int row = grid.AddRow(entryIndex, texts);
    UpdateEntryListHighlight(grid);
    return row;
}

int SelectEntryRow(ExCMSFlexGrid& grid, int entryIndex)
{
    // A negative index stops here, because -1 is what the header row carries as its RowData.
    if (entryIndex < 0)
        return -1;
    return grid.SelectRow(entryIndex, true);
}

int SelectedEntry(const ExCMSFlexGrid& grid)
{
    const int row = grid.GetSelectedRow();
    if (row < grid.FixedRows() || row >= grid.Rows())
        return -1;
    return grid.RowData(row);
}

int RemoveEntryRow(ExCMSFlexGrid& grid, int entryIndex)
{
    // The row number is taken before the removal, since the entry cannot be found by its index
    // afterwards.
    const int row = entryIndex < 0 ? -1 : grid.FindRowByData(entryIndex);
    if (row >= grid.FixedRows())
        grid.RemoveRowByData(entryIndex);
    UpdateEntryListHighlight(grid);
    if (!HasEntryRows(grid))
        return -1;
    // With one header row and three entries, removing row 3 leaves Rows() at 3, so min(3, 2)
    // selects row 2; removing row 1 selects row 1 again, now the entry that moved up. For an entry
    // that was not listed the current row is kept.
    const int next = row < grid.FixedRows() ? grid.Row() : std::min(row, grid.Rows() - 1);
    if (next < grid.FixedRows())
        return -1;
    grid.SelectRow(next);
    return grid.RowData(next);
}

std::vector<std::string> EntryListTexts(const ExCMSFlexGrid& grid, int column)
{
    std::vector<std::string> texts;
    for (int row = grid.FixedRows(); row < grid.Rows(); ++row)
        texts.push_back(grid.TextMatrix(row, column).toStdString());
    return texts;
}

bool IsDataRow(const ExCMSFlexGrid& grid, int row)
{
    return row >= grid.FixedRows() && row < grid.Rows();
}

void SelectRowIfListed(ExCMSFlexGrid& grid, int row)
{
    if (IsDataRow(grid, row))
        grid.SelectRow(row);
}

void ReselectCurrentRow(ExCMSFlexGrid& grid)
{
    SelectRowIfListed(grid, grid.Row());
}

void ScrollRowIntoView(ExCMSFlexGrid& grid, int row)
{
    if (IsDataRow(grid, row) && !grid.RowIsVisible(row))
        grid.SetTopRow(row);
}

std::string CurrentRowText(const ExCMSFlexGrid& grid, int column)
{
    const int row = grid.Row();
    return IsDataRow(grid, row) ? grid.TextMatrix(row, column).toStdString() : std::string();
}

void EntryListGrid::LeaveCell()
{
    if (onLeaveCell)
        onLeaveCell();
}

void EntryListGrid::mousePressEvent(QMouseEvent* event)
{
    const int before = Row();
    ExCMSFlexGrid::mousePressEvent(event);
    NotifyIfMoved(before);
}

void EntryListGrid::keyPressEvent(QKeyEvent* event)
{
    const int before = Row();
    ExCMSFlexGrid::keyPressEvent(event);
    NotifyIfMoved(before);
}

void EntryListGrid::NotifyIfMoved(int before)
{
    // A click or key that leaves the row where it was stays silent, and rows selected by the
    // program do not pass through here.
    if (Row() != before && onSelChange)
        onSelChange();
}

void SetupSingleColumnList(ExCMSFlexGrid& grid, const QString& title, int width)
{
    grid.SetCols(1);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetFixedCols(0);
    grid.SetSelectionMode(CMSFlexGrid::kSelectionByRow);
    grid.SetTextMatrix(0, 0, title);
    grid.SetColWidth(0, width);
    grid.PreSubclassWindow();
    // Comes after SetFixedRows, because it marks just the rows that are fixed by then.
    PrepareEntryList(grid);
}
