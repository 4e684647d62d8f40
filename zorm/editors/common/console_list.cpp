/*
 * Fills and reads a one-column list whose rows carry table indices, so a selection leads back to
 * its console record however many undefined ones were skipped. Lookups by index go through one
 * bounds check, which lets callers pass -1 for no selection.
 */
#include "zorm/editors/common/console_list.h"

#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/name_rules.h"
#include "zorm/shell/controls/exc_msflexgrid.h"

#include <cstdint>

namespace {

bool InTable(const DbRArray<DbConsole>* consoles, int console)
{
    return consoles && console >= 0 && console < DbConsole::MAX_NUM_CONSOLES &&
           static_cast<std::uint32_t>(console) < consoles->GetNumOfObjs();
}

}  // namespace

void SetupConsoleList(ExCMSFlexGrid& grid)
{
    SetupSingleColumnList(grid, QStringLiteral("Console"), 1100);
}

void ListDefinedConsoles(ExCMSFlexGrid& grid, const DbRArray<DbConsole>& consoles)
{
    // Dropping back to the header rows first keeps a reload from listing the consoles twice.
    grid.SetRows(grid.FixedRows());
    for (std::uint32_t i = 0; i < consoles.GetNumOfObjs() && i < DbConsole::MAX_NUM_CONSOLES; ++i) {
        const DbConsole& console = consoles[i];
        // With only consoles 0 and 2 defined, the second row carries 2, not 1.
        if (console.m_bIsDefined)
            AddEntryRow(grid, static_cast<int>(i), {QString::fromStdString(TrimmedName(console.m_strName.GetCString()))});
    }
}

int SelectedConsole(const ExCMSFlexGrid& grid)
{
    const int index = SelectedEntry(grid);
    return index >= 0 && index < DbConsole::MAX_NUM_CONSOLES ? index : -1;
}

DbConsole* DefinedConsole(DbRArray<DbConsole>* consoles, int console)
{
    if (!InTable(consoles, console))
        return nullptr;
    // The result points into the table itself, so edits through it change the stored record.
    DbConsole& record = (*consoles)[static_cast<std::uint32_t>(console)];
    return record.m_bIsDefined ? &record : nullptr;
}

std::string ConsoleName(const DbRArray<DbConsole>* consoles, int console)
{
    // The defined flag is not consulted here, so an undefined console within range still yields
    // its stored name.
    if (!InTable(consoles, console))
        return {};
    return TrimmedName((*consoles)[static_cast<std::uint32_t>(console)].m_strName.GetCString());
}

void RestoreConsoleSelection(ExCMSFlexGrid& grid, const DbRArray<DbConsole>& consoles, int console)
{
    if (console < 0 && HasEntryRows(grid))
        console = grid.RowData(grid.FixedRows());
    if (InTable(&consoles, console) && consoles[static_cast<std::uint32_t>(console)].m_bIsDefined)
        SelectEntryRow(grid, console);
    else
        grid.SetRow(0);
}
