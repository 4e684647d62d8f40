// Databases for the console editors' tests, made in code.
#pragma once

#include "zorm/dbase/dbase.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/testing/program_state.h"
#include "zorm/shell/main_frame.h"

#include <gtest/gtest.h>

#include <memory>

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

class CChildFrame;

// The editors as the user reaches them: the main frame with the views that RegisterEditorViews
// registers, an administrator logged in, a new document.
class EditorInProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void Pump();
    // The open view's window of the class, null when there is none.
    CChildFrame* ViewFrame(const std::string& className) const;

    ScratchDataFolders folders{"zorm-editors-program"};
    CMainFrame frame;
    std::unique_ptr<CZORMWinDoc> doc;
};
