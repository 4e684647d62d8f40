// The frequency pair dialog on the change lists of a pair table: its columns and rows per channel
// (a mixed-mode channel's one indirect frequency), the marks written back on OK with the view told
// about its cell, the 10000-pair limit on Check All and on single marks, the question before
// changes are lost, a pair whose frequency lies outside the matrix, and the help topic of its
// kind while it runs.
#include "support/message_box_codes.h"
#include "zorm/editors/channel/dlg_rchan_freq.h"
#include "zorm/editors/channel/xmute_xbusy_lists.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/dual_grid_layout.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/help_topics.h"
#include "zorm/shell/zorm_help.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace dlg_rchan_freq_test {

namespace {

using Dlg = DlgRChanFreq;

// Stands in for the view behind the dialog. It records the cell marks in the order they arrive and
// counts the modified calls, so a test can tell a cancelled dialog from an accepted one.
struct Owner : FrequencyPairOwner {
    void SetCellMark(int column, int row, bool marked) override { cells.push_back({column, row, marked}); }
    void MarkPairsModified() override { ++modified; }
    std::vector<std::tuple<int, int, bool>> cells;
    int modified = 0;
};

class FrequencyDialogTest : public EditorTest {
protected:
    // Channel 2 "Fire", a mixed-mode channel on indirect frequency 4; channel 5 "EMS" with two
    // frequencies.
    void SetUp() override
    {
        EditorTest::SetUp();
        channels.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
        DbChannel fire;
        fire.m_bIsDefined = true;
        fire.m_strName = std::string("Fire");
        fire.m_eMode = DbChannel::kModeMixed;
        fire.m_byTxIndirectChn = 9;
        // The indirect frequency is stored counting from 1, while the pair lists count from 0.
        // Frequency 4 is therefore looked up as index 3, as in lists.Head(2, 3).
        fire.m_byTxIndirectFreq = 4;
        channels.SetAt(2, fire);
        DbChannel ems;
        ems.m_bIsDefined = true;
        ems.m_strName = std::string("EMS");
        ems.m_eMode = DbChannel::kModeAnalog;
        ems.m_MainInterface.m_byNumOfFrequencies = 2;
        channels.SetAt(5, ems);
    }
    // Runs the dialog for the pair (Fire, EMS), `whileOpen` acting on it; a dialog still open a
    // while later ends with -99.
    int Run(Dlg& dialog, const std::function<void()>& whileOpen)
    {
        // The timer is queued before DoModal blocks and fires inside its event loop. With the
        // dialog as context object, a timer still pending is dropped when the dialog is destroyed,
        // so the captured reference cannot outlive it.
        QTimer::singleShot(0, &dialog, whileOpen);
        QTimer::singleShot(20000, &dialog, [&dialog] { dialog.done(-99); });
        return dialog.DoModal();
    }
    bool Marked(const Dlg& dialog, int column, int row) const
    {
        std::uint8_t mark = 0;
        // A cell outside the matrix, for which GetCell returns false, counts as unmarked.
        return dialog.Grid().GetCell(column, row, mark) && mark == kDualGridCheckMark;
    }

    DbRArray<DbChannel> channels;
    RChanXMuteXBusy lists;
    Owner owner;
};

TEST_F(FrequencyDialogTest, AMixedModeChannelHasItsIndirectFrequencyAloneAndOkWritesTheMarks)
{
    DbRadXMute table;
    lists.Build(table);
    // The last four arguments are the column and row of the owner's cell, which come back in
    // SetCellMark as 0 and 1, and the two channels. The title names the second channel first.
    Dlg dialog(Dlg::kCrossMuting, &owner, nullptr, &lists, channels, 0, 1, 2, 5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Radio Frequency Configuration - Cross Muting - Channel EMS vs Fire"));
    EXPECT_EQ(dialog.Grid().ColumnLabels(), (QStringList{"Frequency 4"}));
    EXPECT_EQ(dialog.Grid().RowLabels(), (QStringList{"Frequency 1", "Frequency 2"}));
    EXPECT_EQ(dialog.NameX().text(), QStringLiteral("F i r e "));
    int topic = 0;
    const int result = Run(dialog, [&] {
        EXPECT_EQ(Dlg::Current(), &dialog);
        topic = GetHelpTopic(Dlg::IDD, OpenHelpWindows(0));
        // Column 0 is Fire's frequency 4 and row 1 is EMS's frequency 2. The entry is therefore
        // stored under channel 2 and index 3, with channel 5 and index 1 as its second half.
        dialog.OnCellClick(0, 1);
        dialog.accept();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(topic, 61);
    EXPECT_EQ(Dlg::Current(), nullptr);
    XBusyEntry* entry = lists.Head(2, 3);
    ASSERT_NE(entry, nullptr) << "stored under frequency index 3";
    EXPECT_EQ(entry->secondChannel, 5);
    EXPECT_EQ(entry->secondFrequency, 1);
    EXPECT_EQ(entry->state, XBusyEntry::kAdded);
    EXPECT_EQ(lists.PairCount(), 1);
    EXPECT_EQ(owner.modified, 1);
    EXPECT_EQ(owner.cells, (std::vector<std::tuple<int, int, bool>>{{0, 1, true}}));
    EXPECT_TRUE(frame.Boxes().empty());
}

TEST_F(FrequencyDialogTest, TheTableLimitRefusesCheckAllAndTheMarkBeyondIt)
{
    // With two frequencies on either channel the matrix has four cells, one more than the table
    // will have room for.
    channels[2].m_eMode = DbChannel::kModeAnalog;
    channels[2].m_MainInterface.m_byNumOfFrequencies = 2;
    DbRadXBusy table;
    lists.Build(table);
    // The count is set without real entries behind it, which leaves room for three pairs below the
    // limit of 10000. Check All needs four and is refused as a whole, leaving no mark. Of the four
    // single clicks, three fit and the last is refused, hence two message boxes.
    lists.SetPairCount(9997);
    Dlg dialog(Dlg::kCrossBusies, &owner, nullptr, &lists, channels, 0, 1, 2, 5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Radio Frequency Configuration - Cross Busies - Channel EMS vs Fire"));
    Run(dialog, [&] {
        dialog.OnCheckAll();
        EXPECT_EQ(dialog.PairMarks(), 0);
        EXPECT_FALSE(Marked(dialog, 0, 0));
        dialog.OnCellClick(0, 0);
        dialog.OnCellClick(1, 0);
        dialog.OnCellClick(0, 1);
        dialog.OnCellClick(1, 1);
        EXPECT_EQ(dialog.PairMarks(), 3);
        EXPECT_FALSE(Marked(dialog, 1, 1));
        dialog.accept();
    });
    ASSERT_EQ(frame.Boxes().size(), 2u);
    EXPECT_EQ(frame.Boxes()[0].stringId, Dlg::kTableFullId);
    EXPECT_EQ(frame.Boxes()[1].stringId, Dlg::kTableFullId);
    EXPECT_EQ(lists.PairCount(), 10000);
}

TEST_F(FrequencyDialogTest, CancelAsksBeforeChangesAreLostAndARemovedMarkComesBackAsStored)
{
    DbRadXMute table;
    // The fields are first channel, first frequency, second channel and second frequency, with
    // frequencies counted from 0. This is Fire's frequency 4 with EMS's frequency 1, shown in cell
    // (0, 0).
    table.m_aEntries[4] = {2, 3, 5, 0};
    lists.Build(table);
    XBusyEntry* stored = lists.Head(2, 3);
    ASSERT_NE(stored, nullptr);
    {
        Dlg dialog(Dlg::kCrossMuting, &owner, nullptr, &lists, channels, 0, 1, 2, 5);
        // The answers are used up in order: the first reject gets No and the dialog stays, the
        // second gets Yes and closes it.
        frame.AnswerBoxes({IDNO, IDYES});
        const int result = Run(dialog, [&] {
            EXPECT_TRUE(Marked(dialog, 0, 0));
            dialog.OnCellClick(0, 0);
            dialog.reject();
            EXPECT_FALSE(dialog.isHidden()) << "No keeps the dialog open";
            dialog.reject();
        });
        EXPECT_EQ(result, QDialog::Rejected);
        ASSERT_EQ(frame.Boxes().size(), 2u);
        EXPECT_EQ(frame.Boxes()[0].stringId, CChildFrame::kLoseChangesQuestionId);
        // The click changed the dialog's own marks. The list entry is written on OK, so after a
        // cancel it is still in its stored state and the owner has heard nothing.
        EXPECT_EQ(stored->state, XBusyEntry::kStored);
        EXPECT_TRUE(owner.cells.empty());
    }
    // Both rounds click the same cell. The first takes the mark away, but the entry stays in the
    // list as removed. The second finds it there and turns it back to stored instead of adding a
    // new one, so the pointer taken at the start remains valid.
    for (const bool mark : {false, true}) {
        Dlg dialog(Dlg::kCrossMuting, &owner, nullptr, &lists, channels, 0, 1, 2, 5);
        Run(dialog, [&] {
            dialog.OnCellClick(0, 0);
            dialog.accept();
        });
        EXPECT_EQ(lists.Head(2, 3), stored) << "the same entry, never a second one";
        EXPECT_EQ(stored->state, mark ? XBusyEntry::kStored : XBusyEntry::kRemoved);
        EXPECT_EQ(std::get<2>(owner.cells.back()), mark);
    }
}

TEST_F(FrequencyDialogTest, APairFrequencyOutsideTheMatrixCountsAmongTheOtherMarks)
{
    DbRadXBusy table;
    // EMS has two frequencies, so index 255 has no row. The pair counts among the other marks
    // together with that of channels 7 and 8, which leaves one mark inside the matrix.
    table.m_aEntries[0] = {2, 3, 5, 255};
    table.m_aEntries[1] = {2, 3, 5, 0};
    table.m_aEntries[2] = {7, 0, 8, 0};
    lists.Build(table);
    Dlg dialog(Dlg::kCrossBusies, &owner, nullptr, &lists, channels, 0, 1, 2, 5);
    EXPECT_EQ(dialog.PairMarks(), 1);
    EXPECT_EQ(dialog.OtherMarks(), 2);
    EXPECT_TRUE(Marked(dialog, 0, 0));
    Run(dialog, [&] {
        dialog.OnClearAll();
        dialog.accept();
    });
    // Clear All takes away the one mark inside the matrix, so 3 pairs become 2. The owner's cell
    // is told "unmarked" although the pair with index 255 is still in the list.
    EXPECT_EQ(lists.PairCount(), 2);
    EXPECT_EQ(owner.cells.back(), std::make_tuple(0, 1, false));
}

}  // namespace

}  // namespace dlg_rchan_freq_test
