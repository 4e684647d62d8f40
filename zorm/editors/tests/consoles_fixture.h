// Databases for the console editors' tests, made in code.
#pragma once

#include "zorm/dbase/dbase.h"

#include <string>
#include <utility>
#include <vector>

// A new database whose consoles are exactly those given (slot and name), its console cross-muting
// audible.
Dbase DbaseWithConsoles(const std::vector<std::pair<int, std::string>>& consoles);

class ExDualGridCtrl;

// A left click on the cell as the user makes it.
void ClickCell(ExDualGridCtrl& grid, int column, int row);
// Whether the cell shows the check mark.
bool IsMarked(const ExDualGridCtrl& grid, int column, int row);
// The cells below the diagonal that show the check mark, as {column, row}.
std::vector<std::pair<int, int>> MarkedCells(const ExDualGridCtrl& grid);
