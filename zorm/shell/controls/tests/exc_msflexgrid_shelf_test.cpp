// The shelf picture: its rows and their data, enabled and selected slots and what the owner is
// told, the tooltips of the audio processor slots and the keys.
#include "support/widgets/windowmessage.h"
#include "testing/widgets/screenshot.h"
#include "zorm/shell/controls/exc_msflexgrid_shelf.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "zorm/shell/core/window_messages.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace exc_msflexgrid_shelf_test {

namespace {

// The shelf's owner window: it records the messages the shelf sends and answers the request for
// a slot description with `info` (none: answers 0).
class ShelfOwner : public QWidget {
public:
    std::vector<std::pair<std::uint32_t, platform::WPARAM>> messages;
    // Not owned: a test points it at its own local description and may reset it to null to make
    // the owner give no answer.
    const ShelfSlotInfo* info = nullptr;
    ExCMSFlexGridShelf* shelf = nullptr;

protected:
    bool event(QEvent* event) override
    {
        WindowMessageEvent* message = WindowMessageEvent::From(event);
        if (!message)
            return QWidget::event(event);
        messages.emplace_back(message->Message(), message->WParam());
        // The description is handed to the shelf while the request is still being handled, and the
        // result 1 tells that it was. Without `info` the request is recorded but its result is
        // left as it was.
        if (message->Message() == WM_USER_GET_SLOT_INFO && info) {
            shelf->SetSlotInfo(info);
            message->SetResult(1);
        }
        return true;
    }
};

class ShelfTest : public testing::Test {
protected:
    ShelfTest()
    {
        owner.resize(240, 160);
        // The owner needs the shelf to answer a description request, so the pointer is set before
        // the shelf is shown or hovered.
        owner.shelf = shelf;
        shelf->setGeometry(10, 10, 120, 110);
        shelf->PreSubclassWindow();
        shelf->ShowZurShelf(true);
        owner.show();
    }

    // The move event is sent straight to the viewport, at the centre of the row and with no button
    // pressed, so the test does not depend on where the real mouse pointer is.
    void MoveOverRow(int row)
    {
        const QPoint point = shelf->visualRect(shelf->model()->index(row, 0)).center();
        QMouseEvent move(QEvent::MouseMove, point, shelf->viewport()->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(shelf->viewport(), &move);
    }

    // Hands over the messages recorded since the last call and starts an empty list.
    std::vector<std::pair<std::uint32_t, platform::WPARAM>> TakeMessages() { return std::exchange(owner.messages, {}); }

    ShelfOwner owner;
    // Deleted by `owner`, its Qt parent, which is declared first so that it exists when the shelf
    // is made.
    ExCMSFlexGridShelf* shelf = new ExCMSFlexGridShelf(&owner);
};

TEST_F(ShelfTest, ProcessorShelfRowsAndAudioProcessorSlots)
{
    ASSERT_EQ(shelf->Rows(), 4);
    ASSERT_EQ(shelf->Cols(), 1);
    EXPECT_EQ(shelf->FixedRows(), 0);
    EXPECT_EQ(shelf->TextMatrix(0, 0), "Z  U  R");
    // Row data holds a slot number, 5 for the top row, and -1 marks an unused slot.
    EXPECT_EQ(shelf->RowData(0), 5);
    for (int row = 1; row <= 3; ++row) {
        EXPECT_FALSE(shelf->IsSlotUsed(row));
        EXPECT_TRUE(shelf->IsSlotEnabled(row));
        EXPECT_EQ(shelf->RowData(row), -1);
    }
    // At 96 dots per inch a pixel is 15 twips, so 325 twips are 21.67 pixels, cut to 21.
    EXPECT_EQ(shelf->rowHeight(0), 21);  // 325 twips at 96 dots per inch
    EXPECT_EQ(shelf->columnWidth(0), 114);

    // Audio processor slots count from the bottom: slot 1 is row 3, slot 2 is row 2 and slot 3 is
    // row 1. Slot 4 has no such row, so row 1 must still be unused afterwards. The second argument
    // picks the dual text.
    shelf->SetVikSlot(1, true);
    shelf->SetVikSlot(2, false);
    shelf->SetVikSlot(4, false);
    EXPECT_EQ(shelf->TextMatrix(3, 0), "D  U  A  L   V  I  K");
    EXPECT_EQ(shelf->RowData(3), 1);
    EXPECT_EQ(shelf->TextMatrix(2, 0), "V  I  K");
    EXPECT_EQ(shelf->RowData(2), 2);
    EXPECT_FALSE(shelf->IsSlotUsed(1));
    shelf->ClearVikSlot(2);
    EXPECT_FALSE(shelf->IsSlotUsed(2));
    EXPECT_EQ(shelf->RowData(2), -1);
}

// SelectSlot takes a row, not a slot number. After row 3 is selected GetSelectedSlot returns 3,
// and with true it returns the row's data, slot 1. The current row, set to 1 beforehand, is not
// moved by the selection.
TEST_F(ShelfTest, SelectingAnEnabledSlotHighlightsItAndTellsTheOwner)
{
    shelf->SetVikSlot(1, true);
    shelf->SetRow(1);
    shelf->SelectSlot(3, true);
    EXPECT_EQ(TakeMessages(), (std::vector<std::pair<std::uint32_t, platform::WPARAM>>{{WM_USER_SLOT_SELECTED, 0}}));
    EXPECT_EQ(shelf->GetSelectedSlot(), 3);
    EXPECT_EQ(shelf->GetSelectedSlot(true), 1);
    EXPECT_EQ(shelf->CellBackColorAt(3, 0), shelf->palette().color(QPalette::Highlight));
    EXPECT_EQ(shelf->Row(), 1);

    shelf->SelectSlot(0, true);
    EXPECT_EQ(shelf->GetSelectedSlot(), 0);
    // Just one row is selected at a time: row 3 gets the button colour back when row 0 is
    // selected, and the owner is told once.
    EXPECT_EQ(shelf->CellBackColorAt(3, 0), shelf->palette().color(QPalette::Button));
    EXPECT_EQ(TakeMessages().size(), 1u);

    // A disabled row or one outside the shelf cannot be selected.
    shelf->SetSlotEnabled(2, false);
    EXPECT_FALSE(shelf->IsSlotEnabled(2));
    EXPECT_TRUE(shelf->CellFontItalicAt(2, 0));
    EXPECT_FALSE(shelf->CellFontBoldAt(2, 0));
    EXPECT_TRUE(shelf->CellFontBoldAt(0, 0));
    // Row 2 is disabled, and 4 and -1 lie outside rows 0 to 3. These calls keep the earlier
    // selection, row 0, and send nothing.
    shelf->SelectSlot(2, true);
    shelf->SelectSlot(4, true);
    shelf->SelectSlot(-1, true);
    EXPECT_EQ(shelf->GetSelectedSlot(), 0);
    EXPECT_TRUE(TakeMessages().empty());

    // Passing false clears the selection; both forms of GetSelectedSlot then return -1, and the
    // owner is not told.
    shelf->SelectSlot(0, false);
    EXPECT_EQ(shelf->GetSelectedSlot(), -1);
    EXPECT_EQ(shelf->GetSelectedSlot(true), -1);
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ShelfTest, OperatorAudioBoxShelfHasOneRow)
{
    shelf->ShowYemShelf();
    EXPECT_EQ(shelf->ShelfKind(), ExCMSFlexGridShelf::kOperatorBoxShelf);
    ASSERT_EQ(shelf->Rows(), 1);
    EXPECT_EQ(shelf->TextMatrix(0, 0), "Y  E  M");
    EXPECT_EQ(shelf->RowData(0), 0);
    // This shelf has no audio processor rows, so setting a slot adds none. Its single row carries
    // data 0 and reports its selection with a message of its own.
    shelf->SetVikSlot(1, false);
    EXPECT_EQ(shelf->Rows(), 1);
    shelf->SelectSlot(0, true);
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::pair<std::uint32_t, platform::WPARAM>>{{WM_USER_YEM_SLOT_SELECTED, 0}}));
    EXPECT_EQ(shelf->GetSelectedSlot(true), 0);
}

TEST_F(ShelfTest, HoveringAUsedAudioProcessorSlotBuildsItsTooltip)
{
    ShelfSlotInfo info;
    info.generation = 1;
    info.firstKind = 1;
    info.module = 0;
    // Four different numbers show which entries are used: the tooltip expected below names 3 and
    // 4, the first two, and neither 7 nor 8.
    info.config[0] = 3;
    info.config[1] = 4;
    info.config[2] = 7;
    info.config[3] = 8;
    owner.info = &info;
    shelf->SetVikSlot(2, false);
    shelf->SetVikSlot(3, false);

    // Without tooltips enabled nothing is asked.
    MoveOverRow(2);
    // Hovering moves the current row even while tooltips are off.
    EXPECT_EQ(shelf->Row(), 2);
    EXPECT_TRUE(TakeMessages().empty());

    shelf->EnableTooltips();
    EXPECT_EQ(shelf->TooltipText(), "ToolTip not initialized!");
    // Row 0 is not an audio processor slot, so hovering it asks the owner nothing and shows no
    // tooltip.
    MoveOverRow(0);
    EXPECT_FALSE(shelf->IsTooltipShown());
    EXPECT_TRUE(TakeMessages().empty());

    MoveOverRow(2);
    // The request carries the slot number from the row's data; row 2 happens to be slot 2, whereas
    // row 1 below asks for slot 3.
    EXPECT_EQ(TakeMessages(), (std::vector<std::pair<std::uint32_t, platform::WPARAM>>{{WM_USER_GET_SLOT_INFO, 2}}));
    EXPECT_TRUE(shelf->IsTooltipShown());
    EXPECT_EQ(shelf->TooltipTitle(), "VIK Gen II");
    EXPECT_EQ(shelf->TooltipText(), "Circuit #1: Digital, Config. 3\nCircuit #2: Digital, Config. 4");
    // The same row again builds nothing.
    MoveOverRow(2);
    EXPECT_TRUE(TakeMessages().empty());

    // An unused slot hides the tooltip.
    MoveOverRow(3);
    EXPECT_FALSE(shelf->IsTooltipShown());
    EXPECT_TRUE(TakeMessages().empty());

    // With no answer from the owner the tooltip is still shown, but with an empty title and the
    // initial text, not the details of the slot hovered before.
    owner.info = nullptr;
    MoveOverRow(1);
    EXPECT_EQ(TakeMessages(), (std::vector<std::pair<std::uint32_t, platform::WPARAM>>{{WM_USER_GET_SLOT_INFO, 3}}));
    EXPECT_EQ(shelf->TooltipTitle(), "");
    EXPECT_EQ(shelf->TooltipText(), "ToolTip not initialized!");
    EXPECT_TRUE(shelf->IsTooltipShown());
}

TEST_F(ShelfTest, KeysSelectCancelMoveFocusAndAskForHelp)
{
    // The help request goes to the frame and not to the owner window, so the frame has to exist
    // before F1 is pressed.
    RecordingFrame frame;
    auto* before = new QPushButton("Before", &owner);
    auto* disabled = new QPushButton("Disabled", &owner);
    auto* after = new QPushButton("After", &owner);
    disabled->setEnabled(false);
    before->show();
    disabled->show();
    after->show();

    shelf->SetRow(0);
    QTest::keyClick(shelf, Qt::Key_Return);
    EXPECT_EQ(shelf->GetSelectedSlot(), 0);
    QTest::keyClick(shelf, Qt::Key_Escape);
    // Enter selects the current row 0; Escape sends the command 2, which is IDCANCEL in Windows.
    EXPECT_EQ(TakeMessages(), (std::vector<std::pair<std::uint32_t, platform::WPARAM>>{
                                  {WM_USER_SLOT_SELECTED, 0}, {WM_COMMAND, 2}}));

    // The keys are sent to the shelf itself wherever the focus is, so each Tab starts from the
    // shelf, the first child of the owner.
    QTest::keyClick(shelf, Qt::Key_Tab);
    EXPECT_EQ(owner.focusWidget(), before);
    // Backwards from the first control comes the last.
    QTest::keyClick(shelf, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(owner.focusWidget(), after);
    // Now two disabled buttons follow the shelf, and Tab has to pass both to reach "After".
    before->setEnabled(false);
    QTest::keyClick(shelf, Qt::Key_Tab);
    EXPECT_EQ(owner.focusWidget(), after);

    shelf->SetContextHelpId(77);
    QTest::keyClick(shelf, Qt::Key_F1);
    EXPECT_EQ(frame.Window().Take(), (platform::PostedMessage{WM_USER_HELP, 77, 0}));
}

TEST_F(ShelfTest, Screenshot)
{
    shelf->setGeometry(10, 10, 170, 90);
    shelf->PreSubclassWindow();
    shelf->SetVikSlot(3, false);
    shelf->SetVikSlot(2, false);
    shelf->SetVikSlot(1, true);
    // Slots are filled by slot number but enabled and selected by row: row 1, disabled here, shows
    // slot 3, and the selected row 2 shows slot 2. The picture thus has a disabled, a selected and
    // a plain dual slot.
    shelf->SetSlotEnabled(1, false);
    shelf->SelectSlot(2, true);
    SaveScreenshot(owner, "flexgrid_shelf");
}

}  // namespace

}  // namespace exc_msflexgrid_shelf_test
