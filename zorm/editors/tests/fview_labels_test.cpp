// The custom label and alarm alias editors on a document under the recording main frame, and
// reached from the program's commands: a typed label stored, the rows the list leaves out, a
// refused name, and the chunked regions of live changes.
#include "consoles_fixture.h"

#include "support/widgets/controlid.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/fview_labels.h"
#include "zorm/shell/controls/exc_edit_grid.h"
#include "zorm/shell/core/frame_commands.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <random>

namespace fview_labels_test {

namespace {

// Types `text` into the label's text cell and ends the edit.
void TypeLabel(FViewLabels& view, int label, const QString& text)
{
    // The row is looked up by the label's number because the list is sorted and leaves labels out,
    // so row and label number differ. Row 0 is no entry, hence the check for at least 1.
    ExCEditTextGrid& grid = view.Grid();
    const int row = grid.FindRowByData(label);
    ASSERT_GE(row, 1) << label;
    grid.SetRow(row);
    grid.SetCol(1);
    grid.BeginCellEdit(13);
    ASSERT_TRUE(grid.IsEditing()) << label;
    grid.Editor().setText(text);
    // Delivers posted events before the edit ends, and again afterwards, so that work the grid has
    // put off is done when the helper returns. Tests that look at OK or at a reopened cell
    // straight after the call depend on this.
    QCoreApplication::sendPostedEvents();
    grid.EndCellEdit();
    QCoreApplication::sendPostedEvents();
}

class CustomLabelTest : public EditorViewTest<FViewCustomLabel> {};
class AlarmAliasTest : public EditorViewTest<FViewAlarmAlias> {};

// Checks the rows by number and by count, then follows one typed label through OK into the
// document.
TEST_F(CustomLabelTest, TheListLeavesOutHiddenLabelsAndATypedLabelIsStored)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    OpenView();
    for (const int hidden : {48, 51, 82, 115, 123})
        EXPECT_LT(view->Grid().FindRowByData(hidden), 0) << hidden;
    // The sum is 122 rows. The 12 taken off are more than the five labels looked up above, so the
    // count also covers those not named here.
    EXPECT_EQ(view->Grid().Rows(), 1 + 8 + 125 - 12);
    EXPECT_EQ(view->Grid().RowData(1), 0) << "the alarm rows sort first";
    SaveScreenshot(*child, "custom-label-view");
    TypeLabel(*view, 32, QStringLiteral("Door Open"));
    Press(IDOK);
    const auto labels = doc.GetCustomLabels(1);
    EXPECT_EQ((*labels)[32].m_bUsed, 1);
    // The nine characters typed are padded with three spaces to the full width of 12.
    EXPECT_EQ((*labels)[32].m_strLabel.GetCString(), "Door Open   ");
}

// "All Mute" is already the name of another label. The edit is refused after it ends: OK is
// disabled and the same cell goes back into editing, so the current row must still be that of
// label 40.
TEST_F(CustomLabelTest, AnotherLabelsNameDisablesOkAndReopensTheCell)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    OpenView();
    TypeLabel(*view, 40, QStringLiteral("All Mute"));
    EXPECT_FALSE(Get<QPushButton>(IDOK).isEnabled());
    EXPECT_TRUE(view->Grid().IsEditing()) << "the refused name is edited again";
    EXPECT_EQ(view->Grid().RowData(view->Grid().Row()), 40);
}

// Labels are sent in chunks of sixteen: label / 16 is the chunk and 1 << (label % 16) its bit.
// Label 40 gives chunk 2 and bit 8 (0x0100); label 97 gives chunk 6 and bit 1 (0x0002).
TEST_F(CustomLabelTest, LiveChangesGoInTheChunksOfTheirLabels)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    EnterLiveMode();
    OpenView();
    TypeLabel(*view, 40, QStringLiteral("Door"));
    TypeLabel(*view, 97, QStringLiteral("Group 15"));
    Press(IDOK);
    // Both entries share the fourth number, but the last is 1625 in the first entry and 1 in the
    // second, so their order is part of the check.
    EXPECT_EQ(Queued(), (std::vector<Region>{{26, 0x0100, 2, 430811, 1625}, {26, 0x0002, 6, 430811, 1}}));
    EXPECT_TRUE(Logged("[APB  8] has changed to \"Door\""));
}

// Aliases use the same chunk rule as labels: alias 9 is chunk 0, bit 9 (0x0200). With no label
// changed, this is the one region queued.
TEST_F(AlarmAliasTest, AnAliasAloneGoesInTheFirstChunkAndAnEmptyAliasIsRefused)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}}));
    EnterLiveMode();
    OpenView();
    EXPECT_EQ(view->Grid().Rows(), 33);
    SaveScreenshot(*child, "alarm-alias-view");
    TypeLabel(*view, 9, QString());
    EXPECT_FALSE(Get<QPushButton>(IDOK).isEnabled());
    // The refused empty alias has left the cell in editing, so the text goes straight to the
    // editor without finding the row or beginning an edit again.
    view->Grid().Editor().setText(QStringLiteral("Gate"));
    QCoreApplication::sendPostedEvents();
    view->Grid().EndCellEdit();
    QCoreApplication::sendPostedEvents();
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{26, 0x0200, 0, 430811, 1625}}));
}

TEST_F(CustomLabelTest, RandomLabelsOpenShowAndStoreCleanly)
{
    std::mt19937 random(static_cast<std::uint32_t>(test_util::FuzzSeed(0x1ab3)));
    for (int round = 0; round < 5; ++round) {
        Dbase dbase = DbaseWithConsoles({{0, "Csl1"}});
        for (std::uint32_t i = 0; i < dbase.m_CustomLabelAr.GetNumOfObjs(); ++i) {
            DbCustomLabel& label = dbase.m_CustomLabelAr[i];
            // Gives 7 about half the time and otherwise 0 or 1, so the view also meets a used flag
            // that is neither.
            label.m_bUsed = static_cast<std::uint8_t>(random() % 2 ? 7 : random() % 2);
            // All twelve characters are random bytes, zeros and values above 127 included, so the
            // text may end early or have no padding at all.
            std::string text(12, ' ');
            for (char& c : text)
                c = static_cast<char>(random() % 256);
            label.m_strLabel = text;
        }
        UseDbase(dbase);
        OpenView();
        TypeLabel(*view, 100, QStringLiteral("Zone %1").arg(round));
        // Random labels may leave the view invalid, so either state of OK is accepted. Both
        // branches finish with this view before the next round replaces the database.
        if (Get<QPushButton>(IDOK).isEnabled())
            Press(IDOK);
        else
            view->close();
        Pump();
    }
}

class LabelsInProgram : public EditorInProgramTest {};

// Goes through the frame's commands instead of building the views directly, so it covers the link
// from command to view class and the window title.
TEST_F(LabelsInProgram, TheCommandsOpenTheLabelViews)
{
    frame.RunCommand(kCmdCustomLabel);
    Pump();
    // A QPointer turns null if the frame is destroyed, so the check below cannot read a dangling
    // pointer.
    QPointer<CChildFrame> labels = ViewFrame("FViewCustomLabel");
    ASSERT_FALSE(labels.isNull());
    EXPECT_EQ(labels->windowTitle(), QStringLiteral("System Configuration - Custom Label"));
    frame.RunCommand(kCmdAlarmAlias);
    Pump();
    QPointer<CChildFrame> aliases = ViewFrame("FViewAlarmAlias");
    ASSERT_FALSE(aliases.isNull());
    EXPECT_EQ(aliases->windowTitle(), QStringLiteral("Auxiliary I/O - Alarm Alias"));
}

}  // namespace

}  // namespace fview_labels_test
