#include "consoles_fixture.h"

#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"

#include <QTest>

Dbase DbaseWithConsoles(const std::vector<std::pair<int, std::string>>& consoles)
{
    Dbase dbase;
    dbase.m_CslsAr.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    for (const auto& [slot, name] : consoles) {
        DbConsole console;
        console.m_strName = name;
        console.m_bIsDefined = true;
        dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(slot), console);
    }
    dbase.m_SysFeature.m_byCslXMuteLevel = 0;
    return dbase;
}

void ClickCell(ExDualGridCtrl& grid, int column, int row)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.CellRect(column, row).center());
}

bool IsMarked(const ExDualGridCtrl& grid, int column, int row)
{
    std::uint8_t mark = 0;
    return grid.GetCell(column, row, mark) && mark == kDualGridCheckMark;
}

std::vector<std::pair<int, int>> MarkedCells(const ExDualGridCtrl& grid)
{
    std::vector<std::pair<int, int>> cells;
    for (int row = 0; row < grid.Cells().Rows(); ++row)
        for (int column = 0; column < row; ++column)
            if (IsMarked(grid, column, row))
                cells.emplace_back(column, row);
    return cells;
}
