// The grid's cell pictures and the taking away of a cell's own colour.
#include "support/widgets/msflexgrid.h"

#include <QApplication>
#include <QPixmap>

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
    EXPECT_TRUE(grid.CellPictureAt(2, 0).isNull());

    grid.SetRowSel(3);
    grid.SetFillStyle(CMSFlexGrid::kFillRepeat);
    grid.SetCellPicture(star);
    EXPECT_FALSE(grid.CellPictureAt(3, 0).isNull());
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
    grid.SetCellBackColor(QColor());
    EXPECT_FALSE(grid.CellBackColorAt(2, 1).isValid());
}

}  // namespace

}  // namespace msflexgrid_test
