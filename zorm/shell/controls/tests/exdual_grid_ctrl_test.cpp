/*
 * Checks a grid of markable cells from the inside out: first the pure geometry functions with
 * fixed label sizes, then the cell matrix with its rules for selection and focus, and last the
 * widget that joins the two with painting, mouse, keys and scroll bars. Positions are column, then
 * row, in the matrix, CellRect, GetCell, DisableCell, FocusCell and the CellClick signal, but
 * SetCell takes the row first. AddLabel gives a triangle grid, where only cells with column < row
 * can be marked, disabled or focused; separate column and row labels give a full one.
 */
#include "support/widgets/controlid.h"
#include "testing/log_capture.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace exdual_grid_ctrl_test {

namespace {

// Row labels at most 52 × 13 pixels, column labels 70 pixels wide with "WI", 4 columns, 3 rows.
DualGridLayout MeasuredLayout()
{
    // The geometry tests build on the results row label width 62, header height 49 and cell size
    // 23. Neighbouring cells overlap by one pixel, so the step from cell to cell is 22.
    return RecalcDualGridLayout({52, 13, 70}, 4, 3);
}

TEST(DualGridLayout, MeasuredLabelsGiveTheCellsAndTotals)
{
    const DualGridLayout layout = MeasuredLayout();
    EXPECT_EQ(layout.cellSize, 23);
    EXPECT_EQ(layout.rowLabelWidth, 62);
    EXPECT_EQ(layout.headerHeight, 49);
    EXPECT_EQ(layout.totalWidth, 199);
    EXPECT_EQ(layout.totalHeight, 125);
    // Left is 62 - 1 + 2 * 22 = 105 and top is 49 + 1 * 22 = 71: columns start one pixel inside
    // the row label area, rows directly at the header height.
    EXPECT_EQ(CellRect(layout, {}, 2, 1), (DualGridRect{105, 71, 23, 23}));
    // Neighbours share their border line.
    EXPECT_EQ(CellRect(layout, {}, 3, 2), (DualGridRect{127, 93, 23, 23}));
    // The scroll offsets are subtracted: 105 - 30 = 75 and 71 - 10 = 61.
    EXPECT_EQ(CellRect(layout, {30, 10, false}, 2, 1), (DualGridRect{75, 61, 23, 23}));
}

TEST(DualGridLayout, HitTestFindsTheCellUnderAPoint)
{
    const DualGridLayout layout = MeasuredLayout();
    struct Case {
        DualGridView view;
        int x, y;
        std::optional<DualGridPos> hit;
    };
    // Without a fixed column, the hits follow (x + scrollX - 62) / 22 and (y + scrollY - 49) / 22,
    // rejected when outside 4 columns and 3 rows. So x = 149 gives 87 / 22 = 3, x = 150 gives 88 /
    // 22 = 4 and misses, and x = 30 gives -32 / 22 = -1 and misses. In the scrolled case 76 + 44 -
    // 62 = 58 gives column 2 and 58 + 22 - 49 = 31 gives row 1.
    const Case cases[] = {
        {{}, 120, 80, DualGridPos{2, 1}},
        {{}, 62, 49, DualGridPos{0, 0}},
        {{}, 149, 114, DualGridPos{3, 2}},
        {{}, 150, 80, std::nullopt},  // right of the last column
        {{}, 80, 115, std::nullopt},  // below the last row
        // The division truncates, so the pixels just before the first cell still count as it.
        {{}, 50, 80, DualGridPos{0, 1}},
        {{}, 30, 80, std::nullopt},
        {{44, 22, false}, 76, 58, DualGridPos{2, 1}},
        // First column fixed: left of 27 is column 0 whatever the scroll, up to 96 the row labels.
        {{44, 0, true}, 10, 80, DualGridPos{0, 1}},
        {{44, 0, true}, 26, 80, DualGridPos{0, 1}},
        {{44, 0, true}, 27, 80, std::nullopt},
        {{44, 0, true}, 95, 80, std::nullopt},
        {{0, 0, true}, 96, 80, DualGridPos{1, 1}},
        {{22, 0, true}, 96, 80, DualGridPos{2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ") scrolled " << c.view.scrollX << ", "
                                        << c.view.scrollY << (c.view.firstColumnFixed ? " fixed" : ""));
        EXPECT_EQ(HitTest(layout, c.view, 4, 3, c.x, c.y), c.hit);
    }
}

TEST(DualGridLayout, FixedFirstColumnStaysAtTheLeftEdge)
{
    const DualGridLayout layout = MeasuredLayout();
    // Column 0 ignores the scroll of 40 and sits at 0, while column 2 still moves: 105 - 40 = 65.
    EXPECT_EQ(CellRect(layout, {40, 0, true}, 0, 1), (DualGridRect{0, 71, 23, 23}));
    EXPECT_EQ(CellRect(layout, {40, 0, true}, 2, 1), (DualGridRect{65, 71, 23, 23}));
}

TEST(DualGridLayout, ScrollBarsShowWhenTheMatrixIsLarger)
{
    struct Case {
        int total, client;
        bool shown;
        int maximum;
        int offset, clamped;
    };
    // The bar appears once total exceeds client, and its maximum is then total - 1 - client: 1000
    // - 1 - 300 = 699. One pixel too little, 199 in 198, shows a bar whose range is 0. An offset
    // is limited to 0 up to the maximum, so 800 becomes 699 and -10 becomes 0; without a bar it
    // drops to 0.
    const Case cases[] = {
        {199, 300, false, 0, 10, 0},
        {199, 199, false, 0, 5, 0},
        {199, 198, true, 0, 5, 0},
        {1000, 300, true, 699, 800, 699},
        {1000, 300, true, 699, -10, 0},
        {1000, 300, true, 699, 250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " in " << c.client);
        const DualGridScrollBar bar = ScrollBarFor(c.total, c.client);
        EXPECT_EQ(bar.shown, c.shown);
        EXPECT_EQ(bar.maximum, c.maximum);
        EXPECT_EQ(bar.page, c.client);
        EXPECT_EQ(ClampScrollOffset(c.offset, bar), c.clamped);
    }
}

TEST(DualGridMatrix, InsertionsMoveTheCellsAlongAndZeroTheNewOnes)
{
    DualGridMatrix matrix;
    for (int i = 0; i < 3; ++i)
        matrix.InsertColumn(-1);
    matrix.InsertRow(-1);
    matrix.InsertRow(7);  // beyond the end appends
    // Letters run down the columns: a and b in column 0, c and d in column 1, e and f in column 2.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 2; ++row)
            matrix.Cell(column, row)->text = std::string(1, static_cast<char>('a' + column * 2 + row));
    matrix.Cell(2, 1)->disabled = true;

    EXPECT_EQ(matrix.InsertColumn(1), 1);
    ASSERT_EQ(matrix.Columns(), 4);
    // Indexed by row, then column, the reverse of Cell(). The empty column 1 is the new one; c to
    // f have moved one to the right.
    const char* const expected[2][4] = {{"a", "", "c", "e"}, {"b", "", "d", "f"}};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(matrix.Cell(column, row)->text, expected[row][column]) << column << ", " << row;
    EXPECT_TRUE(matrix.Cell(3, 1)->disabled);
    EXPECT_FALSE(matrix.Cell(1, 1)->disabled);

    EXPECT_EQ(matrix.InsertRow(0), 0);
    ASSERT_EQ(matrix.Rows(), 3);
    EXPECT_EQ(matrix.Cell(0, 1)->text, "a");
    EXPECT_EQ(matrix.Cell(3, 2)->text, "f");
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(matrix.Cell(column, 0)->text.empty());
    // A position outside the matrix gives null rather than the nearest cell.
    EXPECT_EQ(matrix.Cell(4, 0), nullptr);
    EXPECT_EQ(matrix.Cell(0, -1), nullptr);
}

// Inserts a column and a row for each label, so the matrix is square. With 4 labels the usable
// cells are the 6 where column < row.
DualGridMatrix Triangle(int labels)
{
    DualGridMatrix matrix;
    matrix.SetTriangle();
    for (int i = 0; i < labels; ++i) {
        matrix.InsertColumn(-1);
        matrix.InsertRow(-1);
    }
    return matrix;
}

TEST(DualGridMatrix, FocusRestsOnlyOnSelectableCells)
{
    DualGridMatrix matrix = Triangle(4);
    // Leaves (0,1), (0,2), (1,2), (0,3) and (2,3) as the cells that can hold the focus.
    matrix.Cell(1, 3)->disabled = true;
    struct Case {
        DualGridPos from;
        DualGridPos found;
    };
    // The search begins at the given cell, runs along its row with wrap-around, and goes to the
    // next row when nothing is found. From (2,2) it passes the diagonal and column 3, then wraps
    // to column 0; from (2,0) row 0 has no usable cell, so row 1 gives (0,1).
    const Case firsts[] = {
        {{0, 0}, {0, 1}},
        {{9, -1}, {0, 1}},  // out of range restarts at 0
        {{1, 2}, {1, 2}},
        {{2, 2}, {0, 2}},   // scans on along the row, wrapping
        {{2, 0}, {0, 1}},   // none in the row: the next row
        {{3, 3}, {0, 3}},
        {{1, 3}, {2, 3}},   // disabled: the next one in the row
    };
    for (const Case& c : firsts)
        EXPECT_EQ(FindFirstSelectableCell(matrix, c.from), c.found) << c.from.column << ", " << c.from.row;

    struct Move {
        DualGridPos from;
        DualGridMove move;
        DualGridPos to;
    };
    // Unlike the search above, a move keeps to its own row or column and does not wrap; it jumps
    // over unusable cells and stays put when none is left in that direction. Up from (2,3) finds
    // nothing, since column 2 has usable cells only below row 2.
    const Move moves[] = {
        {{0, 3}, DualGridMove::Right, {2, 3}},  // over the disabled cell
        {{2, 3}, DualGridMove::Right, {2, 3}},  // the diagonal and the edge
        {{2, 3}, DualGridMove::Left, {0, 3}},
        {{0, 3}, DualGridMove::Left, {0, 3}},
        {{0, 1}, DualGridMove::Down, {0, 2}},
        {{0, 3}, DualGridMove::Down, {0, 3}},
        {{1, 2}, DualGridMove::Down, {1, 2}},  // only the disabled cell below
        {{2, 3}, DualGridMove::Up, {2, 3}},
        {{0, 3}, DualGridMove::Up, {0, 2}},
    };
    for (const Move& m : moves)
        EXPECT_EQ(MoveFocus(matrix, m.from, m.move), m.to)
            << m.from.column << ", " << m.from.row << " move " << static_cast<int>(m.move);

    // The single cell lies on the diagonal, so nothing can be selected. Here (0,0) is a fallback
    // and not a promise that the cell is usable; an empty matrix gives the same.
    const DualGridMatrix none = Triangle(1);
    EXPECT_EQ(FindFirstSelectableCell(none, {0, 0}), (DualGridPos{0, 0}));
    EXPECT_EQ(FindFirstSelectableCell(DualGridMatrix(), {3, 4}), (DualGridPos{0, 0}));
}

// AddLabel puts the same label on both axes. Only the last call passes true, and the tests read
// the layout after that call.
void AddLabels(ExDualGridCtrl& grid, int count)
{
    for (int i = 0; i < count; ++i)
        grid.AddLabel(QStringLiteral("Channel %1").arg(i + 1), -1, i == count - 1);
}

TEST(ExDualGridCtrl, TriangleModeUsesOnlyTheCellsBelowTheDiagonal)
{
    ExDualGridCtrl grid;
    AddLabels(grid, 4);
    EXPECT_EQ(grid.RowLabels(), grid.ColumnLabels());
    std::vector<std::pair<int, int>> selectable;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (grid.Cells().IsSelectable(column, row))
                selectable.emplace_back(column, row);
    const std::vector<std::pair<int, int>> below = {{0, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}, {2, 3}};
    EXPECT_EQ(selectable, below);
    // The focus already rests on the first usable cell, without any focus call by the test.
    EXPECT_EQ(grid.FocusCell(), (DualGridPos{0, 1}));

    // SetCell takes row, then column: (1, 2) is above the diagonal, (2, 2) on it and (4, 1) past
    // the last row, so all three are refused. GetCell takes the column first, so GetCell(1, 2)
    // below reads what SetCell(2, 1) wrote.
    EXPECT_FALSE(grid.SetCell(1, 2, kDualGridCheckMark));
    EXPECT_FALSE(grid.SetCell(2, 2, kDualGridCheckMark));
    EXPECT_FALSE(grid.SetCell(4, 1, kDualGridCheckMark));
    EXPECT_TRUE(grid.SetCell(2, 1, kDualGridCheckMark));
    std::uint8_t mark = 0;
    EXPECT_TRUE(grid.GetCell(1, 2, mark));
    EXPECT_EQ(mark, kDualGridCheckMark);
    EXPECT_TRUE(grid.GetCell(2, 1, mark));  // reading is not limited to the triangle
    EXPECT_EQ(mark, 0);
    EXPECT_FALSE(grid.GetCell(4, 0, mark));

    EXPECT_TRUE(grid.SetCell(2, 1, 0));
    EXPECT_TRUE(grid.GetCell(1, 2, mark));
    EXPECT_EQ(mark, 0);

    // DisableCell takes the column first, and refuses (2, 1) because it is above the diagonal.
    EXPECT_FALSE(grid.DisableCell(2, 1));
    EXPECT_FALSE(grid.IsCellDisabled(2, 1));
    EXPECT_TRUE(grid.DisableCell(1, 2));
    EXPECT_TRUE(grid.IsCellDisabled(1, 2));
    EXPECT_FALSE(grid.IsCellDisabled(9, 9));
}

TEST(ExDualGridCtrl, UsableCellsAreWhiteTheOthersButtonFace)
{
    ExDualGridCtrl grid;
    AddLabels(grid, 3);
    ASSERT_TRUE(grid.DisableCell(0, 2));
    grid.resize(grid.Layout().totalWidth, grid.Layout().totalHeight);
    const QColor white(Qt::white);
    const QColor face = grid.palette().color(QPalette::Button);
    // With equal colours the pixel checks below could not tell usable cells from the others.
    ASSERT_NE(face, white);
    // Samples two pixels inside the corner, clear of the border line shared with the neighbours.
    auto colourOf = [&grid](const QImage& image, int column, int row) {
        return image.pixelColor(grid.CellRect(column, row).topLeft() + QPoint(2, 2));
    };

    const QImage enabled = grid.viewport()->grab().toImage();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            // Of the three cells below the diagonal, (0,2) is disabled, which leaves (0,1) and
            // (1,2) white.
            const bool usable = column < row && !(column == 0 && row == 2);
            EXPECT_EQ(colourOf(enabled, column, row), usable ? white : face) << column << ", " << row;
        }
    grid.EnableGrid(false);
    const QImage disabled = grid.viewport()->grab().toImage();
    EXPECT_EQ(colourOf(disabled, 0, 1), face);
    EXPECT_EQ(colourOf(disabled, 1, 2), face);
}

TEST(ExDualGridCtrl, TextCellsAndInsertedRows)
{
    ExDualGridCtrl grid;
    grid.InsertColumnLabel(-1, QStringLiteral("A"), false);
    grid.InsertColumnLabel(-1, QStringLiteral("B"), false);
    grid.InsertRowLabel(-1, QStringLiteral("R0"), false);
    grid.InsertRowLabel(-1, QStringLiteral("R1"));
    // Row first again: this marks column 1 of row 0, and the next call marks column 0 of row 1.
    ASSERT_TRUE(grid.SetCell(0, 1, kDualGridCheckMark));
    ASSERT_TRUE(grid.SetCell(1, 0, 'x'));
    // Without triangle mode the upper triangle is usable too.
    EXPECT_TRUE(grid.DisableCell(1, 0));

    // Inserting at row 0 pushes the old rows down by one, so the mark at column 1, row 0 is read
    // back at (1, 1), the 'x' at (0, 2), and the disabled flag moves to (1, 1) too.
    grid.InsertRowLabel(0, QStringLiteral("New"));
    EXPECT_EQ(grid.RowLabels(), (QStringList{"New", "R0", "R1"}));
    std::uint8_t mark = 0;
    EXPECT_TRUE(grid.GetCell(1, 1, mark));
    EXPECT_EQ(mark, kDualGridCheckMark);
    EXPECT_TRUE(grid.GetCell(0, 2, mark));
    EXPECT_EQ(mark, 'x');
    EXPECT_TRUE(grid.IsCellDisabled(1, 1));
    for (int column = 0; column < 2; ++column) {
        EXPECT_TRUE(grid.GetCell(column, 0, mark));
        EXPECT_EQ(mark, 0);
        EXPECT_FALSE(grid.IsCellDisabled(column, 0));
    }

    DualGridCell& text = *grid.Cells().Cell(0, 1);
    // Kind 1 makes this a text cell, so GetCell has no mark to give and returns false.
    text.kind = 1;
    text.text = "12";
    EXPECT_FALSE(grid.GetCell(0, 1, mark));
    // Setting a mark turns the cell back into a mark cell.
    EXPECT_TRUE(grid.SetCell(1, 0, 'y'));
    EXPECT_TRUE(grid.GetCell(0, 1, mark));
    EXPECT_EQ(mark, 'y');
}

TEST(ExDualGridCtrl, ClicksSignalEveryCellButMoveTheFocusOnlyToSelectableOnes)
{
    ExDualGridCtrl grid;
    AddLabels(grid, 4);
    // The 20 spare pixels leave room to click at x = totalWidth, inside the viewport but beyond
    // the last cell.
    grid.resize(grid.Layout().totalWidth + 20, grid.Layout().totalHeight + 20);
    grid.show();
    QSignalSpy clicks(&grid, &ExDualGridCtrl::CellClick);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(1, 3).center());
    EXPECT_EQ(grid.FocusCell(), (DualGridPos{1, 3}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(2, 2).center());
    EXPECT_EQ(grid.FocusCell(), (DualGridPos{1, 3}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(3, 0).center());
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, grid.CellRect(0, 1).center());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(grid.Layout().totalWidth, 5));
    // A double click: two presses, then the double-click event, which adds no third click.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 2).center());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 2).center());
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(0, 2).center());

    // The right click and the click beyond the cells add nothing; the final two entries are the
    // two left clicks on (0,2).
    const QList<QList<QVariant>> expected = {{1, 3}, {2, 2}, {3, 0}, {0, 2}, {0, 2}};
    EXPECT_EQ(QList<QList<QVariant>>(clicks), expected);
    EXPECT_EQ(grid.FocusCell(), (DualGridPos{0, 2}));
}

TEST(ExDualGridCtrl, KeysMoveTheFocusAndSpaceSignalsIt)
{
    ExDualGridCtrl grid;
    AddLabels(grid, 4);
    ASSERT_TRUE(grid.DisableCell(1, 3));
    grid.resize(300, 200);
    grid.show();
    grid.activateWindow();
    // Qt gives keyboard focus to a widget only in the active window, so setFocus() has to wait for
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    QSignalSpy clicks(&grid, &ExDualGridCtrl::CellClick);
    test_util::LogCapture log;

    struct Step {
        Qt::Key key;
        DualGridPos focus;
    };
    // The focus starts at (0,1). Right from (0,3) jumps over the disabled (1,3) to (2,3), and Down
    // from (1,2) stays because (1,3) is all there is below. The A key changes nothing.
    const Step steps[] = {
        {Qt::Key_Down, {0, 2}}, {Qt::Key_Down, {0, 3}},  {Qt::Key_Down, {0, 3}}, {Qt::Key_Right, {2, 3}},
        {Qt::Key_Right, {2, 3}}, {Qt::Key_Up, {2, 3}},   {Qt::Key_Left, {0, 3}},  {Qt::Key_Up, {0, 2}},
        {Qt::Key_Right, {1, 2}}, {Qt::Key_Down, {1, 2}}, {Qt::Key_A, {1, 2}},
    };
    for (const Step& step : steps) {
        QTest::keyClick(&grid, step.key);
        EXPECT_EQ(grid.FocusCell(), step.focus) << QTest::toString(step.key);
    }
    QTest::keyClick(&grid, Qt::Key_Space);
    // One signal in total, so the arrow keys moved the focus without signalling a click.
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.front(), (QList<QVariant>{1, 2}));
    EXPECT_FALSE(log.contains("GetFocus() == this"));

    // A key that reaches the grid without the focus is logged and still handled.
    grid.clearFocus();
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.FocusCell(), (DualGridPos{0, 2}));
    EXPECT_TRUE(log.contains("GetFocus() == this"));
}

QImage Part(const QImage& image, const QRect& rect)
{
    return image.copy(rect);
}

TEST(ExDualGridCtrl, WideMatrixScrollsCellsAndHeadersButNotRowLabels)
{
    ExDualGridCtrl grid;
    for (int i = 0; i < 30; ++i)
        grid.InsertColumnLabel(-1, QStringLiteral("Ch %1").arg(i + 1), false);
    for (int i = 0; i < 3; ++i)
        grid.InsertRowLabel(-1, QStringLiteral("Console %1").arg(i + 1), i == 2);
    // Marks columns 0, 3, 6 and so on up to 27 of row 0, so the cell area has content that moves
    // with the scroll.
    for (int i = 0; i < 30; i += 3)
        grid.SetCell(i % 3, i, kDualGridCheckMark, false);
    grid.resize(300, 200);
    grid.show();

    const DualGridLayout& layout = grid.Layout();
    QScrollBar& bar = *grid.horizontalScrollBar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
    const int page = grid.viewport()->width();
    EXPECT_EQ(bar.pageStep(), page);
    EXPECT_EQ(bar.maximum(), layout.totalWidth - 1 - page);

    // The compared areas leave out the dividing lines: a cell begins at rowLabelWidth - 1, so the
    // row label area ends before it, and three rows take 3 * (cellSize - 1) because neighbours
    // share a line.
    const QRect rowLabels(0, layout.headerHeight + 1, layout.rowLabelWidth - 2, 3 * (layout.cellSize - 1));
    const QRect cells(layout.rowLabelWidth, layout.headerHeight + 1, page - layout.rowLabelWidth,
                      3 * (layout.cellSize - 1));
    const QRect headers(layout.rowLabelWidth, 0, page - layout.rowLabelWidth, layout.headerHeight);
    const QImage before = grid.viewport()->grab().toImage();
    const QRect cell = grid.CellRect(5, 1);

    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(grid.View().scrollX, 10);
    bar.setValue(100);
    EXPECT_EQ(grid.View().scrollX, 100);
    EXPECT_EQ(grid.CellRect(5, 1), cell.translated(-100, 0));
    const QImage after = grid.viewport()->grab().toImage();
    EXPECT_EQ(Part(after, rowLabels), Part(before, rowLabels));
    EXPECT_NE(Part(after, cells), Part(before, cells));
    EXPECT_NE(Part(after, headers), Part(before, headers));
    SaveScreenshot(grid, "check_grid_scrolled");

    bar.triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(grid.View().scrollX, layout.totalWidth - 1 - page);
    // A wider window needs less scrolling: the offset is kept within the new range.
    grid.resize(600, 200);
    EXPECT_EQ(grid.View().scrollX, bar.maximum());
    EXPECT_EQ(bar.maximum(), layout.totalWidth - 1 - grid.viewport()->width());
    // Now the whole matrix fits, so the bar goes away and the offset returns to 0.
    grid.resize(layout.totalWidth + 10, 200);
    EXPECT_EQ(grid.View().scrollX, 0);
    EXPECT_FALSE(bar.isVisible());
}

TEST(ExDualGridCtrl, CornerIsOfferedToTheOwnerOnEveryPaint)
{
    ExDualGridCtrl grid;
    grid.resize(300, 200);
    QList<QRect> corners;
    QObject::connect(&grid, &ExDualGridCtrl::CornerPaint, &grid,
                     [&corners](QPainter& painter, const QRect& corner) {
                         EXPECT_TRUE(painter.isActive());
                         corners.append(corner);
                     });
    // Grabbing the viewport runs the paint code without showing the grid.
    grid.viewport()->grab();
    EXPECT_TRUE(corners.isEmpty()) << "no labels, no corner";

    AddLabels(grid, 3);
    grid.viewport()->grab();
    grid.viewport()->grab();
    const DualGridLayout& layout = grid.Layout();
    const QRect corner(2, 2, layout.rowLabelWidth - 6, layout.headerHeight - 4);
    EXPECT_EQ(corners, (QList<QRect>{corner, corner}));
}

TEST(ExDualGridCtrl, CreatedInPlaceOfAPlaceholder)
{
    QWidget dialog;
    auto* layout = new QHBoxLayout(&dialog);
    auto* before = new QLabel(QStringLiteral("before"));
    auto* placeholder = new QLabel;
    SetControlId(*placeholder, 1501);
    layout->addWidget(before);
    layout->addWidget(placeholder);
    dialog.resize(400, 200);
    dialog.show();
    // The geometry is read after show(), when the layout has placed the label, and before the grid
    // takes its place.
    const QRect geometry = placeholder->geometry();

    ExDualGridCtrl missing;
    // No control in the dialog was given the id 1502, so the call fails and leaves the grid
    // without a parent.
    EXPECT_FALSE(missing.CreateFromStatic(dialog, 1502));
    EXPECT_EQ(missing.parentWidget(), nullptr);

    ExDualGridCtrl grid;
    ASSERT_TRUE(grid.CreateFromStatic(dialog, 1501));
    EXPECT_EQ(FindControl(dialog, 1501), &grid);
    EXPECT_EQ(grid.geometry(), geometry);
    EXPECT_EQ(layout->indexOf(&grid), 1);
    EXPECT_TRUE(grid.isVisible());
    EXPECT_EQ(grid.focusPolicy(), Qt::StrongFocus);
    // The label "before" is the one left, so the placeholder is no longer in the dialog.
    EXPECT_EQ(dialog.findChildren<QLabel*>().size(), 1);
    grid.setParent(nullptr);  // the grid outlives the dialog here
}

TEST(ExDualGridCtrl, FirstColumnStaysInPlaceUnderTheMultiSelectView)
{
    for (const bool multiSelect : {true, false}) {
        SCOPED_TRACE(multiSelect ? "multi-select view" : "other view");
        // The multi-select view is known by its name; the grid sits in a content area of the view.
        auto view = std::make_unique<QWidget>();
        // The name is set before the grid is created, so it is in place whenever the grid looks it
        // up.
        view->setProperty(kViewClassProperty, multiSelect ? "FViewRChanMSel" : "FViewRChanXMute");
        auto* content = new QWidget(view.get());
        content->resize(300, 200);
        auto* grid = new ExDualGridCtrl(content);
        for (int i = 0; i < 30; ++i)
            grid->InsertColumnLabel(-1, QStringLiteral("Ch %1").arg(i + 1), false);
        grid->InsertRowLabel(-1, QStringLiteral("Group 1"));
        grid->resize(300, 150);
        view->show();
        EXPECT_EQ(grid->View().firstColumnFixed, multiSelect);
        grid->horizontalScrollBar()->setValue(40);
        // A fixed first column sits at 0; otherwise its usual left edge, rowLabelWidth - 1, moves
        // left by the scroll of 40.
        const int expected = multiSelect ? 0 : grid->Layout().rowLabelWidth - 1 - 40;
        EXPECT_EQ(grid->CellRect(0, 0).left(), expected);
    }
}

TEST(ExDualGridCtrl, Screenshot)
{
    ExDualGridCtrl grid;
    const QStringList columns = {"Console 1", "Console 2", "Supervisor", "Console 4"};
    for (const QString& label : columns)
        grid.InsertColumnLabel(-1, label, false);
    grid.InsertRowLabel(-1, QStringLiteral("Dispatch A"), false);
    grid.InsertRowLabel(-1, QStringLiteral("Dispatch B"), false);
    grid.InsertRowLabel(-1, QStringLiteral("Records"));
    grid.SetCell(0, 0, kDualGridCheckMark);
    grid.SetCell(1, 2, kDualGridCheckMark);
    grid.SetCell(2, 3, 'x');
    grid.DisableCell(3, 1);
    // Cell() takes the column first, so this is column 1 of row 2, not the cell marked by
    // SetCell(1, 2) above.
    DualGridCell& text = *grid.Cells().Cell(1, 2);
    text.kind = 1;
    text.text = "12";
    text.color = RGB(200, 0, 0);
    grid.resize(grid.Layout().totalWidth, grid.Layout().totalHeight);
    grid.show();
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    EXPECT_FALSE(SaveScreenshot(grid, "check_grid").empty());
}

}  // namespace

}  // namespace exdual_grid_ctrl_test
