// The console list of the editors that edit one console at a time (peripherals, audio box): a
// one-column entry list headed "Console" with a row per defined console, its row data the
// console's table index. The selection is kept across a reload while its console stays defined.
// User-interface thread only.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"

#include <string>

class ExCMSFlexGrid;

// The grid as a console list: one column under the header row "Console".
void SetupConsoleList(ExCMSFlexGrid& grid);
// The list's rows: one per defined console of the table, in table order.
void ListDefinedConsoles(ExCMSFlexGrid& grid, const DbRArray<DbConsole>& consoles);
// The console index of the selected row; -1 without one.
int SelectedConsole(const ExCMSFlexGrid& grid);
// The record of a defined console; null for an index out of the table or an undefined console.
DbConsole* DefinedConsole(DbRArray<DbConsole>* consoles, int console);
// The console's name without its padding; empty where the index is out of the table.
std::string ConsoleName(const DbRArray<DbConsole>* consoles, int console);
// Selects the console's row after a load: `console` when it is still defined, otherwise the
// first listed console; the header alone when the list is empty.
void RestoreConsoleSelection(ExCMSFlexGrid& grid, const DbRArray<DbConsole>& consoles, int console);
