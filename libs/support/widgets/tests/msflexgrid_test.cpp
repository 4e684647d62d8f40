// The grid's cell pictures and the taking away of a cell's own colour.
#include "support/widgets/msflexgrid.h"

#include <QApplication>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace msflexgrid_test {

namespace {

TEST(FlexGridCells, APictureGoesIntoTheCurrentCellOrTheSelectionAndANullOneTakesItAway)
{
    CMSFlexGrid grid;
    grid.SetRows(4);
    grid.SetCols(3);
    QPixmap star(16, 16);
    star.fill(Qt::black);
    grid.SetRow(1);
    grid.SetCol(0);
    grid.SetCellPicture(star);
    EXPECT_EQ(grid.CellPictureAt(1, 0).size(), QSize(16, 16));
    // The row below stays empty: without a stretched selection the picture goes to one cell.
    EXPECT_TRUE(grid.CellPictureAt(2, 0).isNull());

    // Stretches the selection from row 1 to row 3, still in column 0, so that the repeating fill
    // style has three cells to act on.
    grid.SetRowSel(3);
    grid.SetFillStyle(CMSFlexGrid::kFillRepeat);
    grid.SetCellPicture(star);
    EXPECT_FALSE(grid.CellPictureAt(3, 0).isNull());
    // A null picture follows the fill style too, and clears all three rows in one call.
    grid.SetCellPicture(QPixmap());
    for (int row = 1; row <= 3; ++row)
        EXPECT_TRUE(grid.CellPictureAt(row, 0).isNull()) << row;

    grid.SetFillStyle(CMSFlexGrid::kFillSingle);
    grid.SetRow(2);
    grid.SetCol(0);
    grid.SetCellPicture(star);
    grid.show();
    grid.repaint();  // drawn with its picture
    EXPECT_FALSE(grid.grab().isNull());

    grid.SetCol(1);
    grid.SetCellBackColor(Qt::red);
    EXPECT_EQ(grid.CellBackColorAt(2, 1), QColor(Qt::red));
    // An invalid colour means "no colour of its own" and reads back as invalid, which no real
    // colour, black included, could express.
    grid.SetCellBackColor(QColor());
    EXPECT_FALSE(grid.CellBackColorAt(2, 1).isValid());
}

TEST(FlexGridClicks, AClickOnARowsHeaderSelectsThatRowAndShiftExtendsToIt)
{
    CMSFlexGrid grid;
    grid.SetRows(6);
    grid.SetCols(4);
    grid.resize(400, 300);
    grid.SetRowHeaderSelects(true);
    grid.show();
    // Lets the pending show and resize events run before the clicks are aimed by cell rectangle.
    QCoreApplication::processEvents();
    // A start away from the expected results, so that row 3 and column 1 below must come from the
    // click.
    grid.SetRow(1);
    grid.SetCol(2);
    const auto click = [&](int row, int col, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, grid.CellRect(row, col).center());
    };

    // Column 0 is the header, so the whole row means columns 1 to 3.
    click(3, 0);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 3);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.ColSel(), 3) << "the whole row";

    // Row 3 stays as the fixed end of the selection and the other end moves to row 5.
    click(5, 0, Qt::ShiftModifier);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 5);
    EXPECT_EQ(grid.ColSel(), 3);

    // The corner and the column headers select nothing.
    click(0, 0);
    click(0, 2);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.RowSel(), 5);

    grid.SetRowHeaderSelects(false);
    click(2, 0);
    EXPECT_EQ(grid.Row(), 3) << "unless row headers select, a header click does nothing";
}

}  // namespace

}  // namespace msflexgrid_test
