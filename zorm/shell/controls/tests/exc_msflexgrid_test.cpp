// The list grid: rows in data order and by a sort column, whole-row selection, row data halves,
// column fitting, wheel scrolling, fixed rows and columns staying in place while the cells scroll,
// the key, double-click and leave-cell hooks and F1.
#include "support/widgets/flexgrid_rules.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/window_messages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exc_msflexgrid_test {

namespace {

// The texts of a row, from column 0.
std::vector<QString> RowTexts(const CMSFlexGrid& grid, int row)
{
    std::vector<QString> texts;
    for (int col = 0; col < grid.Cols(); ++col)
        texts.push_back(grid.TextMatrix(row, col));
    return texts;
}

// The fixed header row is counted too, and its data is 0, so each expected list in the tests below
// starts with a 0 that belongs to no added row.
std::vector<std::int32_t> AllRowData(const CMSFlexGrid& grid)
{
    std::vector<std::int32_t> data;
    for (int row = 0; row < grid.Rows(); ++row)
        data.push_back(grid.RowData(row));
    return data;
}

// A list grid as the editors set it up: a fixed header row over `cols` columns, no fixed column.
class ListGridTest : public testing::Test {
protected:
    // The default of three columns is what the tests rely on when they compare three texts per row
    // or expect the selection to end at column 2.
    explicit ListGridTest(int cols = 3)
    {
        grid.resize(400, 200);
        grid.SetCols(cols);
        // The single row is the header itself, so the first row a test adds gets index 1 and
        // Rows() is one more than the number of added rows.
        grid.SetRows(1);
        grid.SetFixedRows(1);
        grid.SetFixedCols(0);
        for (int col = 0; col < cols; ++col)
            grid.SetTextMatrix(0, col, QString("Column %1").arg(col));
        // Called by hand here, after the columns and header texts are in place.
        grid.PreSubclassWindow();
    }

    ExCMSFlexGrid grid;
};

TEST_F(ListGridTest, DataOrderPlacesRowsAfterEqualDataAndSelectsThem)
{
    grid.EnableDataOrder();
    // The data arrives as 15, 2, 8, 8 and has to end up as 2, 8, 8, 15 below the header, so both
    // insertion in front and insertion after an equal value are covered.
    for (const int data : {15, 2, 8, 8})
        grid.AddRow(data, {QString::number(data), "x"});
    ASSERT_EQ(AllRowData(grid), (std::vector<std::int32_t>{0, 2, 8, 8, 15}));

    // The texts end early: the other cells stay empty.
    EXPECT_EQ(grid.AddRow(8, {"new", QString(), "never"}), 4);
    // The third 8 goes behind the two at rows 2 and 3, which gives index 4 and pushes 15 down to
    // row 5.
    EXPECT_EQ(AllRowData(grid), (std::vector<std::int32_t>{0, 2, 8, 8, 8, 15}));
    // A null QString ends the list of texts instead of leaving one cell blank and going on, so
    // "never" is not written to column 2.
    EXPECT_EQ(RowTexts(grid, 4), (std::vector<QString>{"new", "", ""}));
    EXPECT_EQ(RowTexts(grid, 5), (std::vector<QString>{"15", "x", ""}));
    EXPECT_EQ(grid.GetSelectedRow(), 4);
    // With true the answer is the selected row's data, 8, instead of its index, 4.
    EXPECT_EQ(grid.GetSelectedRow(true), 8);
    // A whole-row selection runs from the first column to the last, here 0 to 2.
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.ColSel(), 2);
    EXPECT_EQ(grid.SelectionMode(), CMSFlexGrid::kSelectionByRow);

    // -3 is less than the header's 0, yet the row goes to index 1: the search for a place starts
    // below the fixed row.
    EXPECT_EQ(grid.AddRow(-3, {"minus"}), 1);
    EXPECT_EQ(grid.GetSelectedRow(), 1);
    EXPECT_EQ(grid.TextMatrix(1, 0), "minus");
    EXPECT_EQ(grid.TextMatrix(0, 0), "Column 0");
}

TEST_F(ListGridTest, WithoutOrderRowsGoToTheEndAndInsertRowTakesItsIndex)
{
    grid.AddRow(9, {"a"});
    grid.AddRow(1, {"b"});
    EXPECT_EQ(AllRowData(grid), (std::vector<std::int32_t>{0, 9, 1}));
    // The grid has three columns, so the fourth text is dropped and no column is added for it.
    EXPECT_EQ(grid.InsertRow(1, 5, {"c", "d", "e", "too many"}), 1);
    EXPECT_EQ(RowTexts(grid, 1), (std::vector<QString>{"c", "d", "e"}));
    // An index outside the grid means append. With the header and three rows present, -1 gives row
    // 4, and 99 then gives row 5.
    EXPECT_EQ(grid.InsertRow(-1, 6, {"f"}), 4);
    EXPECT_EQ(grid.InsertRow(99, 7, {"g"}), 5);
    EXPECT_EQ(AllRowData(grid), (std::vector<std::int32_t>{0, 5, 9, 1, 6, 7}));
    EXPECT_EQ(grid.GetSelectedRow(), 5);
}

TEST_F(ListGridTest, SortColumnEndsDataOrderAndLaterRowsAreSortedIn)
{
    grid.EnableDataOrder();
    grid.AddRow(1, {"one", "delta"});
    grid.AddRow(2, {"two", "alpha"});
    grid.AddRow(3, {"three", "charlie"});
    grid.SelectRow(2);
    // Set after SelectRow, because selecting a row switches the grid to selection by row. The free
    // mode and column 2 differ from what a row selection leaves, so the checks after the sort can
    // tell that both were restored.
    grid.SetSelectionMode(CMSFlexGrid::kSelectionFree);
    grid.SetCol(2);

    grid.SortColumn(1, kSortCaseAscending);
    EXPECT_FALSE(grid.IsDataOrder());
    EXPECT_EQ(grid.SortCol(), 1);
    EXPECT_EQ(grid.SortOrder(), kSortCaseAscending);
    // By the texts of column 1 the order is alpha, charlie, delta, which are the rows with data 2,
    // 3 and 1.
    EXPECT_EQ(AllRowData(grid), (std::vector<std::int32_t>{0, 2, 3, 1}));
    // The row that was current ("alpha") is current again; column and mode are back.
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_EQ(grid.SelectionMode(), CMSFlexGrid::kSelectionFree);

    // The sort column now decides the place: "bravo" falls between "alpha" and "charlie" at row 2,
    // although its data, 0, is the lowest.
    EXPECT_EQ(grid.AddRow(0, {"zero", "bravo"}), 2);
    EXPECT_EQ(AllRowData(grid), (std::vector<std::int32_t>{0, 2, 0, 3, 1}));
    EXPECT_EQ(grid.GetSelectedRow(), 2);
    EXPECT_EQ(grid.TextMatrix(2, 1), "bravo");

    grid.SortColumn(0, kSortCaseDescending);
    // Descending by the first column gives zero, two, three, one in rows 1 to 4, with the header
    // still at row 0.
    EXPECT_EQ(grid.TextMatrix(1, 0), "zero");
    EXPECT_EQ(grid.TextMatrix(4, 0), "one");
    EXPECT_EQ(grid.TextMatrix(0, 0), "Column 0");
}

TEST_F(ListGridTest, SortTakesTheSelectedRowsOnlyWhenThereAreSeveral)
{
    for (const char* text : {"d", "c", "b", "a"})
        grid.AddRow(0, {text});
    grid.SetSelectionMode(CMSFlexGrid::kSelectionFree);
    // Row and RowSel span rows 2 and 3, holding "c" and "b". Setting the column afterwards picks
    // the sort key and must leave that span alone. The sort swaps these two, while "d" and "a"
    // stay at rows 1 and 4 although they are out of order.
    grid.SetRow(2);
    grid.SetRowSel(3);
    grid.SetCol(0);
    grid.SetSort(kSortGenericAscending);
    EXPECT_EQ(grid.TextMatrix(1, 0), "d");
    EXPECT_EQ(grid.TextMatrix(2, 0), "b");
    EXPECT_EQ(grid.TextMatrix(3, 0), "c");
    EXPECT_EQ(grid.TextMatrix(4, 0), "a");
}

TEST_F(ListGridTest, SelectionFindsRowsByIndexAndData)
{
    for (int data = 10; data < 14; ++data)
        grid.AddRow(data, {QString::number(data)});
    ASSERT_EQ(grid.Rows(), 5);
    // Without the second argument the number is an index. The valid ones are 0 to 4, so 9 and -1
    // select nothing and answer -1.
    EXPECT_EQ(grid.SelectRow(9), -1);
    EXPECT_EQ(grid.SelectRow(-1), -1);
    // With true the number is looked up as row data: 10 to 13 lie in rows 1 to 4, so 12 is found
    // at row 3.
    EXPECT_EQ(grid.SelectRow(12, true), 3);
    EXPECT_EQ(grid.GetSelectedRow(), 3);
    EXPECT_EQ(grid.SelectRow(99, true), -1);
    EXPECT_EQ(grid.FindRowByText(0, "11"), 2);
    // The header's text is in the column but is not found, since the search leaves out the fixed
    // row.
    EXPECT_EQ(grid.FindRowByText(0, "Column 0"), -1);

    // A span of two rows has no single selected row, so the index, the data and the high half are
    // all answered with -1.
    grid.SetRow(1);
    grid.SetRowSel(2);
    EXPECT_EQ(grid.GetSelectedRow(), -1);
    EXPECT_EQ(grid.GetSelectedRow(true), -1);
    EXPECT_EQ(grid.GetSelectedRowDataHigh(), -1);

    grid.RemoveRowByData(11);
    EXPECT_EQ(AllRowData(grid), (std::vector<std::int32_t>{0, 10, 12, 13}));
    // Data that no row has removes nothing, and neither does RemoveItem on the fixed header, so
    // four rows remain.
    grid.RemoveRowByData(99);
    grid.RemoveItem(0);
    EXPECT_EQ(grid.Rows(), 4);
}

TEST_F(ListGridTest, RowDataHalves)
{
    grid.AddRow(0x5678, {"a"});
    // The high half is written above the low one: 0x1234 over 0x5678 makes 0x12345678.
    grid.SetRowDataHigh(1, 0x1234);
    EXPECT_EQ(grid.GetRowData(1), 0x12345678);
    grid.SetRowDataHigh(1, 0xFFFE);
    // The high half is read as a signed 16-bit number, so 0xFFFE comes back as -2.
    EXPECT_EQ(grid.GetRowDataHigh(1), -2);
    EXPECT_EQ(grid.GetRowData(1) & 0xFFFF, 0x5678);
    // 0x9ABC has its top bit set. It must not be sign-extended on the way in, or it would
    // overwrite the high half, which still has to read -2.
    grid.SetRowDataLow(1, 0x9ABC);
    EXPECT_EQ(grid.GetRowDataHigh(1), -2);
    EXPECT_EQ(grid.GetRowData(1) & 0xFFFF, 0x9ABC);
    grid.SelectRow(1);
    EXPECT_EQ(grid.GetSelectedRowDataHigh(), -2);
    // Rows outside the grid are left alone.
    grid.SetRowDataHigh(7, 1);
    EXPECT_EQ(grid.GetRowData(7), 0);
}

TEST_F(ListGridTest, SetRowNumbersWritesDecimalsAndSelectsTheRow)
{
    grid.AddRow(0, {"a"});
    grid.AddRow(0, {"b"});
    // AddRow left row 2 selected, so finding row 1 selected afterwards shows that SetRowNumbers
    // moved the selection. The two numbers fill two columns and the third stays empty.
    grid.SetRowNumbers(1, 42, {10, 255});
    EXPECT_EQ(RowTexts(grid, 1), (std::vector<QString>{"10", "255", ""}));
    EXPECT_EQ(grid.GetRowData(1), 42);
    EXPECT_EQ(grid.GetSelectedRow(), 1);
    // Row 5 does not exist, and writing to it must not make the grid grow.
    grid.SetRowNumbers(5, 1, {1});
    EXPECT_EQ(grid.Rows(), 3);
}

TEST(ListGrid, ColumnsFitTheWindowLessTheScrollBar)
{
    ExCMSFlexGrid grid;
    grid.resize(400, 100);
    grid.SetCols(2);
    grid.SetColWidth(0, 1000);
    grid.SetColWidth(1, 3000);
    // The expected widths hold at 96 DPI, where a pixel is 15 twips, so any other resolution stops
    // the test here.
    ASSERT_EQ(grid.DpiX(), 96);
    grid.FitColumnsToWidth(true);
    // The columns keep their ratio of 1 to 3. The figures match 378 pixels, or 5670 twips: a
    // quarter is 1417.5 and three quarters are 4252.5, both cut to whole twips. In whole pixels
    // these are 94 and 283, hence the 377 below.
    EXPECT_EQ(grid.ColWidth(0), 1417);
    EXPECT_EQ(grid.ColWidth(1), 4252);
    EXPECT_EQ(grid.columnWidth(0) + grid.columnWidth(1), 377);

    // Column -1 stands for all columns. With a total width of zero there is no ratio to share the
    // window by, so the widths stay 0.
    grid.SetColWidth(-1, 0);
    grid.FitColumnsToWidth(false);
    EXPECT_EQ(grid.ColWidth(0), 0);
    EXPECT_EQ(grid.ColWidth(1), 0);
}

class ScrollingGridTest : public ListGridTest {
protected:
    ScrollingGridTest()
    {
        // The added rows take indexes 1 to 40 below the header, so the row with data n is at index
        // n + 1.
        for (int row = 0; row < 40; ++row)
            grid.AddRow(row, {QString("row %1").arg(row)});
        grid.show();
        // Each AddRow selects its new row, and selecting a hidden row scrolls to it, so the grid
        // has to be put back to the first row before a test starts.
        grid.SetTopRow(1);
    }

    void Wheel(int delta)
    {
        const QPointF point(20, 20);
        // The pixel delta is left empty and the angle delta carries the movement, 120 to a notch;
        // a negative value scrolls down.
        QWheelEvent event(point, grid.viewport()->mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
    }
};

TEST_F(ScrollingGridTest, WheelMovesTheTopRowByNotchesWithinTheScrollRange)
{
    ASSERT_EQ(grid.TopRow(), 1);
    // Three notches down move the top row from 1 to 4, one row per notch, and two notches up bring
    // it to 2.
    Wheel(-360);
    EXPECT_EQ(grid.TopRow(), 4);
    EXPECT_FALSE(grid.RowIsVisible(1));
    Wheel(240);
    EXPECT_EQ(grid.TopRow(), 2);
    // Two more notches up would reach row 0, but that row is fixed, so the top row stops at 1.
    Wheel(240);
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_TRUE(grid.RowIsVisible(0));
    // Sixty notches are more than the 40 rows, so scrolling stops at the last top row, the point
    // from which row 40 is in view.
    for (int turn = 0; turn < 20; ++turn)
        Wheel(-360);
    EXPECT_EQ(grid.TopRow(), grid.LastTopRow());
    EXPECT_LT(grid.LastTopRow(), 40);
    EXPECT_TRUE(grid.RowIsVisible(40));
}

TEST_F(ScrollingGridTest, SelectingAHiddenRowScrollsItIntoView)
{
    ASSERT_FALSE(grid.RowIsVisible(30));
    grid.SelectRow(30);
    EXPECT_TRUE(grid.RowIsVisible(30));
    EXPECT_EQ(grid.TopRow(), 30);
    grid.SelectRow(2);
    EXPECT_TRUE(grid.RowIsVisible(2));
}

// A grid with a fixed row and a fixed column over more cells than it shows.
class FixedCellsTest : public testing::Test {
protected:
    FixedCellsTest()
    {
        // No fixed rows or columns are set here: the tests rely on the grid starting with one of
        // each.
        grid.resize(300, 200);
        grid.SetRows(41);
        grid.SetCols(12);
        for (int col = 0; col < grid.Cols(); ++col)
            grid.SetTextMatrix(0, col, QString("Col %1").arg(col));
        for (int row = 1; row < grid.Rows(); ++row) {
            grid.SetTextMatrix(row, 0, QString::number(row));
            for (int col = 1; col < grid.Cols(); ++col)
                grid.SetTextMatrix(row, col, QString("%1.%2").arg(row).arg(col));
        }
        grid.show();
    }

    // A cell's place in the cell area.
    QRect Cell(int row, int col) const { return grid.CellRect(row, col).translated(-grid.viewport()->pos()); }

    void Click(int row, int col) { QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Cell(row, col).center()); }

    void MoveOver(int row, int col)
    {
        // Sent with no button held, so it only moves the pointer and cannot select a cell.
        const QPointF point = Cell(row, col).center();
        QMouseEvent move(QEvent::MouseMove, point, grid.viewport()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
    }

    // The colour painted just inside a cell's top left corner, clear of its border and text.
    QColor PaintedAt(int row, int col) const
    {
        return grid.viewport()->grab().toImage().pixelColor(Cell(row, col).topLeft() + QPoint(1, 2));
    }

    CMSFlexGrid grid;
};

TEST_F(FixedCellsTest, TheFixedRowStaysAtTheTopWhileTheRowsScroll)
{
    const int header = grid.rowHeight(0);
    // The bar counts from the first row below the fixed one: value 0 is row 1, so value 9 is row
    // 10.
    grid.verticalScrollBar()->setValue(9);
    ASSERT_EQ(grid.TopRow(), 10);
    EXPECT_EQ(Cell(0, 2).top(), 0);
    EXPECT_EQ(Cell(10, 2).top(), header);
    EXPECT_TRUE(grid.RowIsVisible(0));
    EXPECT_FALSE(grid.RowIsVisible(9));
    EXPECT_TRUE(grid.RowIsVisible(10));
    EXPECT_EQ(PaintedAt(0, 2), grid.palette().color(QPalette::Button));
    EXPECT_EQ(PaintedAt(10, 2), grid.palette().color(QPalette::Base));

    // A click on the fixed row selects nothing; one just under it takes the top row.
    MoveOver(0, 2);
    EXPECT_EQ(grid.MouseRow(), 0);
    Click(0, 2);
    EXPECT_EQ(grid.Row(), 1);
    // The fixed row covers the pixels 0 to header - 1, so y = header is the first pixel below it.
    // The click must find the scrolled row 10 there, not row 1, which has that place when nothing
    // is scrolled.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(Cell(10, 2).center().x(), header));
    EXPECT_EQ(grid.Row(), 10);
    EXPECT_EQ(grid.Col(), 2);

    // Moving up shows the row above whole beside the fixed row; SetTopRow scrolls the same way.
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(grid.Row(), 9);
    EXPECT_EQ(grid.TopRow(), 9);
    EXPECT_EQ(Cell(9, 2).top(), header);
    grid.SetTopRow(25);
    EXPECT_EQ(grid.TopRow(), 25);
    EXPECT_EQ(Cell(0, 2).top(), 0);
    EXPECT_EQ(Cell(25, 2).top(), header);
    // Row 0 is fixed and cannot be the top scrolling row, so the request ends at row 1.
    grid.SetTopRow(0);
    EXPECT_EQ(grid.TopRow(), 1);
    EXPECT_EQ(Cell(1, 2).top(), header);
}

TEST_F(FixedCellsTest, TheFixedColumnStaysAtTheLeftWhileTheColumnsScroll)
{
    const int fixedWidth = grid.columnWidth(0);
    grid.SetRow(5);
    grid.SetCol(1);
    // Eleven presses from column 1: ten reach column 11 and the last one has nowhere left to go.
    for (int col = 1; col < grid.Cols(); ++col)
        QTest::keyClick(&grid, Qt::Key_Right);
    ASSERT_EQ(grid.Col(), 11);
    ASSERT_GT(grid.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(grid.ColIsVisible(11));
    EXPECT_TRUE(grid.ColIsVisible(0));
    EXPECT_FALSE(grid.ColIsVisible(1));
    EXPECT_EQ(Cell(5, 0).left(), 0);
    EXPECT_EQ(PaintedAt(5, 0), grid.palette().color(QPalette::Button));

    // Back to the left, a column is shown starting where the fixed column ends.
    int col = 11;
    // Walks left without scrolling until the next column is out of view. Column 1 was found hidden
    // above, so the walk ends before it could reach the fixed column, which is visible at any
    // scroll position. The single press after the loop is then the one that has to scroll.
    while (grid.ColIsVisible(col - 1))
        QTest::keyClick(&grid, Qt::Key_Left), --col;
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.Col(), col - 1);
    EXPECT_EQ(Cell(5, col - 1).left(), fixedWidth);
    EXPECT_TRUE(grid.ColIsVisible(col - 1));

    // A click on the fixed column selects nothing; one beside it takes that column.
    Click(7, 0);
    EXPECT_EQ(grid.Row(), 5);
    Click(7, col - 1);
    EXPECT_EQ(grid.Row(), 7);
    EXPECT_EQ(grid.Col(), col - 1);
}

TEST_F(FixedCellsTest, Screenshot)
{
    grid.SetTopRow(12);
    grid.horizontalScrollBar()->setValue(150);
    grid.SetRow(14);
    grid.SetCol(4);
    grid.setFocus();
    SaveScreenshot(grid, "flexgrid_fixed_cells_scrolled");
}

// Records the hooks the grid calls.
class HookedGrid : public ExCMSFlexGrid {
public:
    std::vector<std::string> calls;

protected:
    void KeyPress(int& keyAscii) override { calls.push_back("key " + std::to_string(keyAscii)); }
    void DblClick() override { calls.push_back("double click"); }
    // Row() and Col() are read during the call, which shows that the hook runs while the old cell
    // is still current.
    void LeaveCell() override { calls.push_back("leave " + std::to_string(Row()) + "," + std::to_string(Col())); }
};

TEST(ListGrid, KeysClicksAndCellChangesReachTheHooks)
{
    HookedGrid grid;
    grid.resize(300, 200);
    grid.SetCols(3);
    grid.SetRows(4);
    grid.SetFixedCols(0);
    grid.show();
    grid.SetRow(1);
    grid.SetCol(0);
    // Drops anything recorded while the starting cell was being set.
    grid.calls.clear();

    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_A);
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Up, Qt::NoModifier);
    QTest::keyClick(&grid, Qt::Key_Up);  // at the first non-fixed row: no change
    // The arrow keys show up only as cell changes, not as key presses. A without Shift arrives as
    // 97, a small "a", and Return as 13. The second Up stays on row 1 and so adds no entry.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"leave 1,0", "key 97", "key 13", "leave 2,0"}));
    EXPECT_EQ(grid.Row(), 1);

    grid.calls.clear();
    // CellRect answers in the grid's coordinates while the click goes to the viewport, so the
    // viewport's offset is taken off.
    const QPoint cell = grid.CellRect(3, 2).center() - grid.viewport()->geometry().topLeft();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 2);
    // The cell is already current from the click before, so the double click adds no second leave
    // entry.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"leave 1,0", "double click"}));
}

TEST(ListGrid, F1AsksTheMainWindowForTheGridsHelpTopic)
{
    RecordingFrame frame;
    ExCMSFlexGrid grid;
    QTest::keyClick(&grid, Qt::Key_F1);
    // A grid without a help topic posts nothing on F1.
    EXPECT_EQ(frame.Window().Take(), std::nullopt);
    grid.SetContextHelpId(321);
    QTest::keyClick(&grid, Qt::Key_F1);
    EXPECT_EQ(frame.Window().Take(), (platform::PostedMessage{WM_USER_HELP, 321, 0}));
}

TEST(ListGrid, CellPropertiesApplyToTheCurrentCellOrTheSelection)
{
    ExCMSFlexGrid grid;
    grid.SetRows(4);
    grid.SetCols(3);
    grid.SetRow(1);
    grid.SetCol(1);
    grid.SetRowSel(2);
    grid.SetColSel(2);
    // The selection spans rows 1 to 2 and columns 1 to 2, but until the fill style is changed a
    // property goes to the current cell alone.
    grid.SetCellBackColor(Qt::red);
    EXPECT_EQ(grid.CellBackColorAt(1, 1), QColor(Qt::red));
    EXPECT_FALSE(grid.CellBackColorAt(2, 2).isValid());

    grid.SetFillStyle(CMSFlexGrid::kFillRepeat);
    grid.SetCellForeColor(Qt::white);
    grid.SetCellFontBold(true);
    grid.SetCellFontItalic(true);
    // Taking bold away again must leave italic set, so the two are kept apart for each cell.
    grid.SetCellFontBold(false);
    for (int row = 1; row <= 2; ++row) {
        for (int col = 1; col <= 2; ++col) {
            EXPECT_EQ(grid.CellForeColorAt(row, col), QColor(Qt::white));
            EXPECT_FALSE(grid.CellFontBoldAt(row, col));
            EXPECT_TRUE(grid.CellFontItalicAt(row, col));
        }
    }
    EXPECT_FALSE(grid.CellFontItalicAt(3, 1));

    // Moving row 1 to row 3 takes its cell formats along, so the red cell is now found at (3, 1).
    // Clear then removes formats too, and an invalid colour means the cell has none of its own.
    grid.SetRowPosition(1, 3);
    EXPECT_EQ(grid.CellBackColorAt(3, 1), QColor(Qt::red));
    grid.Clear();
    EXPECT_FALSE(grid.CellBackColorAt(3, 1).isValid());
}

TEST_F(ListGridTest, Screenshot)
{
    grid.SetColWidth(0, 1200);
    grid.SetColWidth(1, 2400);
    grid.SetColWidth(2, 1800);
    grid.FitColumnsToWidth(true);
    // The rows are added as 3, 1, 2 and shown as 1, 2, 3, so the row selected for the picture is
    // "Console 2".
    grid.EnableDataOrder();
    grid.AddRow(3, {"Console 3", "Operator desk", "Enabled"});
    grid.AddRow(1, {"Console 1", "Supervisor", "Enabled"});
    grid.AddRow(2, {"Console 2", "Radio room", "Disabled"});
    grid.SelectRow(2);
    grid.show();
    grid.setFocus();
    SaveScreenshot(grid, "flexgrid_list");
}

}  // namespace

}  // namespace exc_msflexgrid_test
