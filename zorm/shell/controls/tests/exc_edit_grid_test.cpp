// The in-place editing grids: the numeric byte grid (hexadecimal and decimal cells, changed cells
// white on red) and the text grid (editable rectangle, change and end notices, the edit following
// its cell while the grid scrolls).
#include "support/widgets/excedit.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/controls/exc_edit_grid.h"
#include "zorm/shell/controls/excedit_num.h"
#include "zorm/shell/core/window_messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace exc_edit_grid_test {

namespace {

using Posted = std::tuple<std::uint32_t, platform::WPARAM, platform::LPARAM>;

// The grid's owner window: it keeps the messages posted to it.
class GridOwner : public QWidget {
public:
    // Posted messages wait in Qt's queue, so they are delivered here before the list is read. The
    // exchange leaves the list empty, so the next call reports just what came after this one.
    std::vector<Posted> Take()
    {
        QCoreApplication::sendPostedEvents(this);
        return std::exchange(m_posted, {});
    }

protected:
    bool event(QEvent* event) override
    {
        // A posted message is recorded and consumed; other events must reach QWidget, or the
        // window would not show and paint normally.
        if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
            m_posted.emplace_back(message->Id(), message->WParam(), message->LParam());
            return true;
        }
        return QWidget::event(event);
    }

private:
    std::vector<Posted> m_posted;
};

// An editing grid on its owner window, and a way to open the edit over a cell.
template <typename Grid>
class EditGridTest : public testing::Test {
protected:
    EditGridTest()
    {
        owner.resize(420, 200);
        grid->setGeometry(5, 5, 400, 150);
    }

    // BeginCellEdit takes no cell, so the current cell has to be moved first. 13 is the Enter
    // code, which opens the edit; another key, as in the '5' case further down, leaves it hidden.
    void Edit(int row, int col)
    {
        grid->SetRow(row);
        grid->SetCol(col);
        grid->BeginCellEdit(13);
    }

    GridOwner owner;
    // The owner window is the Qt parent and deletes the grid. It is declared first because the
    // grid is constructed with its address.
    Grid* grid = new Grid(&owner);
};

// A memory view: a header row and an address column over four byte columns.
class ByteGridTest : public EditGridTest<ExCEditGrid> {
protected:
    ByteGridTest()
    {
        grid->SetRows(4);
        grid->SetCols(5);
        grid->PreSubclassWindow();
        grid->SetByteRange();
        owner.show();
    }
};

// The same numbers are written in both radixes, padded to two characters: 10 is "10" in decimal
// and "0A" after SetHexInput, 7 is "07". The second argument is not a cell value: it comes back
// from GetSelectedRow(true), 8 and then 9 here.
TEST_F(ByteGridTest, RowNumbersFollowTheEditsRadix)
{
    grid->SetRowNumbers(1, 7, {10, 255, 7, 0});
    EXPECT_EQ(grid->TextMatrix(1, 1), "10");
    EXPECT_EQ(grid->TextMatrix(1, 2), "255");
    EXPECT_EQ(grid->TextMatrix(1, 3), "07");
    EXPECT_EQ(grid->TextMatrix(1, 4), "00");
    grid->SetHexInput();
    grid->SetRowNumbers(2, 8, {10, 255});
    EXPECT_EQ(grid->TextMatrix(2, 1), "0A");
    EXPECT_EQ(grid->TextMatrix(2, 2), "FF");
    EXPECT_EQ(grid->GetSelectedRow(true), 8);

    // A null string leaves an empty cell; unlike the number 0 it is not written as "00".
    grid->SetRow(3, 9, {"00", "01", QString(), "03"});
    EXPECT_EQ(grid->TextMatrix(3, 1), "00");
    EXPECT_EQ(grid->TextMatrix(3, 2), "01");
    EXPECT_EQ(grid->TextMatrix(3, 3), "");
    EXPECT_EQ(grid->GetSelectedRow(true), 9);
}

TEST_F(ByteGridTest, ACommittedChangeIsPaddedMarkedAndReported)
{
    grid->SetHexInput();
    grid->SetRowNumbers(1, 0, {10, 255, 7});
    Edit(1, 2);
    ExCEditNumUnsigned& edit = grid->Editor();
    ASSERT_TRUE(edit.isVisible());
    EXPECT_EQ(edit.text(), "FF");
    EXPECT_EQ(edit.selectedText(), "FF");
    // The edit lies exactly over its cell, so its geometry is compared with the cell's rectangle.
    EXPECT_EQ(edit.geometry(), grid->CellRect(1, 2));

    // The lone "b" replaces "FF" and is stored upper-case and padded as "0B". The changed cell
    // turns red with white text, and the owner gets one message carrying row 1 and column 2.
    edit.setText("b");
    grid->EndCellEdit();
    EXPECT_EQ(grid->TextMatrix(1, 2), "0B");
    EXPECT_EQ(grid->CellBackColorAt(1, 2), QColor(Qt::red));
    EXPECT_EQ(grid->CellForeColorAt(1, 2), QColor(Qt::white));
    EXPECT_EQ(owner.Take(), (std::vector<Posted>{{WM_USER_CELL_EDITED, 1, 2}}));
    EXPECT_FALSE(edit.isVisible());
    // After the commit the edit is hidden and emptied, so the next cell starts without leftovers
    // of this one.
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(grid->SelectionMode(), CMSFlexGrid::kSelectionFree);

    // Unchanged: nothing is posted and the cell keeps its colours.
    Edit(1, 3);
    grid->EndCellEdit();
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_EQ(grid->TextMatrix(1, 3), "07");
    EXPECT_FALSE(grid->CellBackColorAt(1, 3).isValid());

    // A changed "7" is stored as "07".
    Edit(1, 1);
    // The cell held 10, shown as "0A", so "7" counts as a change and is reported.
    edit.setText("7");
    grid->EndCellEdit();
    EXPECT_EQ(grid->TextMatrix(1, 1), "07");
    EXPECT_EQ(owner.Take(), (std::vector<Posted>{{WM_USER_CELL_EDITED, 1, 1}}));
}

TEST_F(ByteGridTest, EnterInTheEditAndLeavingTheCellEndTheEdit)
{
    grid->SetHexInput();
    grid->SetRowNumbers(1, 0, {10, 255});
    Edit(1, 1);
    // The edit opens with its text selected, so typing "c" replaces "0A" instead of adding to it;
    // Enter then commits "0C".
    QTest::keyClicks(&grid->Editor(), "c");
    QTest::keyClick(&grid->Editor(), Qt::Key_Return);
    EXPECT_FALSE(grid->Editor().isVisible());
    EXPECT_EQ(grid->TextMatrix(1, 1), "0C");
    EXPECT_EQ(owner.Take(), (std::vector<Posted>{{WM_USER_CELL_EDITED, 1, 1}}));

    Edit(1, 2);
    grid->Editor().setText("1");
    // No EndCellEdit here: moving the current column away is enough to commit "1" as "01" and hide
    // the edit.
    grid->SetCol(1);
    EXPECT_FALSE(grid->Editor().isVisible());
    EXPECT_EQ(grid->TextMatrix(1, 2), "01");

    // A double click opens the edit too; keys other than Enter only load it.
    const QPoint cell = grid->CellRect(1, 2).center() - grid->viewport()->geometry().topLeft();
    // The click needs viewport coordinates, while CellRect is relative to the grid; the viewport's
    // offset was therefore subtracted from the cell's centre.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_TRUE(grid->Editor().isVisible());
    grid->EndCellEdit();
    grid->SetCol(2);
    // The edit receives the text of cell (1, 2), "01", but stays hidden, and the typed '5' is not
    // put into it.
    grid->BeginCellEdit('5');
    EXPECT_FALSE(grid->Editor().isVisible());
    EXPECT_EQ(grid->Editor().text(), "01");
}

TEST_F(ByteGridTest, Screenshot)
{
    grid->SetHexInput();
    for (int col = 1; col < 5; ++col)
        grid->SetTextMatrix(0, col, QString::number(col - 1));
    for (int row = 1; row < 4; ++row) {
        // The address column counts in steps of 16 as four hexadecimal digits: row 1 is "0010",
        // row 3 is "0030".
        grid->SetTextMatrix(row, 0, QString("%1").arg(row * 16, 4, 16, QChar('0')).toUpper());
        grid->SetRowNumbers(row, row, {row, row * 16, 255 - row, 0});
    }
    // Cell (2, 2) goes from "20" to "05" to give the picture a marked cell. The edit over (3, 3),
    // which holds 252 or "FC", is left open so that it is drawn as well.
    Edit(2, 2);
    grid->Editor().setText("5");
    grid->EndCellEdit();
    Edit(3, 3);
    SaveScreenshot(owner, "flexgrid_bytes");
}

// With editing disabled the usual opening does nothing, and ending an edit that never opened posts
// no message.
TEST_F(ByteGridTest, DisabledEditingOpensNoEdit)
{
    grid->DisableEditing();
    Edit(1, 1);
    EXPECT_FALSE(grid->Editor().isVisible());
    grid->EndCellEdit();
    EXPECT_TRUE(owner.Take().empty());
}

// An alias list: a header row, the number column and the editable name column.
class TextGridTest : public EditGridTest<ExCEditTextGrid> {
protected:
    // Sixty rows are more than the 150-pixel-high grid can show, which the scrolling test relies
    // on. With no fixed columns, column 0 is an ordinary one, so a refusal to edit it comes from
    // the editable rectangle.
    TextGridTest()
    {
        grid->SetRows(60);
        grid->SetCols(3);
        grid->SetFixedCols(0);
        for (int row = 1; row < 60; ++row) {
            grid->SetTextMatrix(row, 0, QString::number(row));
            grid->SetTextMatrix(row, 1, QString("name %1").arg(row));
        }
        grid->PreSubclassWindow();
        owner.show();
    }
};

// Both neighbours of column 1 are refused, then the first allowed row is checked from both sides:
// 40 stays closed, 41 opens.
TEST_F(TextGridTest, OnlyCellsInsideTheEditableRectangleOpen)
{
    grid->EditColumnOneOnly();
    Edit(1, 2);
    EXPECT_FALSE(grid->IsEditing());
    Edit(1, 0);
    EXPECT_FALSE(grid->IsEditing());
    Edit(1, 1);
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_EQ(grid->Editor().text(), "name 1");
    EXPECT_EQ(grid->Editor().geometry(), grid->CellRect(1, 1));
    grid->EndCellEdit();

    grid->EditFromRow41();
    Edit(40, 1);
    EXPECT_FALSE(grid->IsEditing());
    Edit(41, 1);
    EXPECT_TRUE(grid->IsEditing());
}

TEST_F(TextGridTest, ChangesAndTheEndAreReportedChangedOrNot)
{
    Edit(2, 1);
    ASSERT_TRUE(grid->IsEditing());
    // Loading the cell's text into the edit must not count as a change, so nothing has been posted
    // yet.
    EXPECT_TRUE(owner.Take().empty());
    // One change message is posted per typed character, two for "ab", each with the cell's row and
    // column. The first character replaces the selected "name 2".
    QTest::keyClicks(&grid->Editor(), "ab");
    EXPECT_EQ(owner.Take(),
              (std::vector<Posted>{{WM_APP_CELL_TEXT_CHANGED, 2, 1}, {WM_APP_CELL_TEXT_CHANGED, 2, 1}}));
    QTest::keyClick(&grid->Editor(), Qt::Key_Return);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_FALSE(grid->Editor().isVisible());
    EXPECT_EQ(grid->TextMatrix(2, 1), "ab");
    EXPECT_EQ(owner.Take(), (std::vector<Posted>{{WM_USER_CELL_EDITED, 2, 1}}));

    // Ending an unchanged edit is reported as well; a closed edit ends nothing.
    Edit(3, 1);
    // Unlike the byte grid, which stays silent on an unchanged cell, this grid posts the end
    // message here too.
    grid->EndCellEdit();
    EXPECT_EQ(owner.Take(), (std::vector<Posted>{{WM_USER_CELL_EDITED, 3, 1}}));
    EXPECT_EQ(grid->TextMatrix(3, 1), "name 3");
    grid->EndCellEdit();
    EXPECT_TRUE(owner.Take().empty());
}

TEST_F(TextGridTest, EditTextIsLimitedAndFiltered)
{
    grid->LimitEditText();
    grid->AllowPrintableChars();
    Edit(1, 1);
    // Sixteen letters are typed and the limit keeps the first twelve, "a" to "l".
    QTest::keyClicks(&grid->Editor(), "abcdefghijklmnop");
    EXPECT_EQ(grid->Editor().text(), "abcdefghijkl");
    // Emptying the edit makes room again; in a full edit the length limit alone would refuse the
    // next characters and the filter would go untested.
    grid->Editor().clear();
    QTest::keyClick(&grid->Editor(), Qt::Key_A);
    // The event is built by hand so that it carries the character 0xE9 as its text. The filter
    // drops it, while the "a" before it and the "b" after it go in.
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)));
    QApplication::sendEvent(&grid->Editor(), &accented);
    QTest::keyClick(&grid->Editor(), Qt::Key_B);
    EXPECT_EQ(grid->Editor().text(), "ab");
}

TEST_F(TextGridTest, TheEditFollowsItsCellWhileTheGridScrolls)
{
    Edit(2, 1);
    const QRect before = grid->Editor().geometry();
    // Row 2 is now scrolled out of view. The edit is hidden but the editing goes on, so IsEditing
    // and the edit's visibility are two separate states.
    grid->SetTopRow(30);
    EXPECT_TRUE(grid->IsEditing());
    EXPECT_FALSE(grid->Editor().isVisible());

    // Keys that reach the grid meanwhile go to the edit.
    QTest::keyClick(grid, Qt::Key_Home);
    // Home puts the caret at the start and drops the selection, so the Delete that follows removes
    // just the "n" of "name 2".
    EXPECT_EQ(grid->Editor().cursorPosition(), 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->Editor().text(), "ame 2");
    EXPECT_TRUE(grid->IsEditing());

    // Scrolling back shows the edit at its former place with the text changed while it was hidden,
    // and that text is what the commit stores.
    grid->SetTopRow(1);
    EXPECT_TRUE(grid->Editor().isVisible());
    EXPECT_EQ(grid->Editor().geometry(), before);
    grid->EndCellEdit();
    EXPECT_EQ(grid->TextMatrix(2, 1), "ame 2");
}

}  // namespace

}  // namespace exc_edit_grid_test
