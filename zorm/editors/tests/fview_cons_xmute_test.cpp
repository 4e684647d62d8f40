// The console cross-mute editor on a document under the recording main frame: its grid and
// attenuation level, what it logs, saves and sends in live update mode, its answer to a failed
// Send Update, Escape and help, a database of random bytes, and its picture.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_cons_xmute.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exdual_grid_ctrl.h"
#include "zorm/shell/core/window_messages.h"

#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace fview_cons_xmute_test {

namespace {

// Holds the open editor and its frame through QPointer, which turns null when Qt destroys the
// object. Grid, Pick and Press go through `view`, so a test calls OpenView first and stops using
// them once the window has closed.
class ConsXMuteTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        RegisterEditorViews();
    }
    // Overwrites both pointers without closing an earlier window, so a test that loops has to see
    // the former one gone before it calls this again.
    FViewConsXMute& OpenView()
    {
        view = new FViewConsXMute;
        child = Open(view);
        return *view;
    }
    ExDualGridCtrl& Grid() const { return *view->Grid(); }
    // The level picked in the list as the user picks it.
    void Pick(std::uint32_t level)
    {
        ExCComboBox& list = view->AttenuationList();
        const int index = list.FindItemData(level);
        list.setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt keeps for a choice by the
        // user, so the signal is raised by hand.
        emit list.activated(index);
        Pump();
    }
    void Press(int id)
    {
        // Lets posted work run before the click: a button that is still disabled would swallow it.
        Pump();
        QTest::mouseClick(FindControl<QPushButton>(*view, id), Qt::LeftButton);
        Pump();
    }
    bool Closed() const { return Gone(child); }

    QPointer<FViewConsXMute> view;
    QPointer<CChildFrame> child;
};

const Dbase kThreeConsoles = DbaseWithConsoles({{0, "Csl1"}, {2, "Ops"}, {5, "Sup"}});

TEST_F(ConsXMuteTest, LiveTheLevelAndAMarkSendTheFeaturesRecordThenTheMatrix)
{
    UseDbase(kThreeConsoles);
    EnterLiveMode();
    OpenView();
    Pick(kAttenuationMuted);
    ClickCell(Grid(), 0, 2);  // Csl1 and Sup
    EXPECT_TRUE(view->IsModified());
    Press(IDOK);

    // The whole list is compared, so the order counts too: the level's region comes before that of
    // the matrix.
    EXPECT_EQ(Queued(), (std::vector<Region>{{2, 0, 0, 100, 37}, {14, 0, 0, 333339, 1260}}));
    EXPECT_TRUE(Logged("[Attenuation Level] has changed to \"Muted\""));
    EXPECT_TRUE(Logged("Number of Csle XMute changes: 1"));
    EXPECT_EQ(doc.GetSysFeature(1)->m_byCslXMuteLevel, kAttenuationMuted);
    // The grid counts defined consoles while the matrix is indexed by slot: column 0 is slot 0,
    // and row 2 is the third console, slot 5. The mark goes to [0][5] alone; the mirrored entry
    // [5][0] stays 0.
    EXPECT_EQ(doc.GetCslXMute(1)->m_abyXMute[0][5], 1);
    EXPECT_EQ(doc.GetCslXMute(1)->m_abyXMute[5][0], 0);
}

TEST_F(ConsXMuteTest, ReselectingTheStoredLevelIsNoChangeAndCheckAllMarksEveryCell)
{
    UseDbase(kThreeConsoles);
    OpenView();
    EXPECT_EQ(view->AttenuationList().currentText(), QStringLiteral("Audible"));
    // Pick raises the signal although the level is the same, so the view has to compare values and
    // not take the signal itself for a change.
    Pick(kAttenuationAudible);
    EXPECT_FALSE(view->IsModified());

    Press(FViewConsXMute::IDC_CHECK_ALL);
    // A cell exists where the column is less than the row, so three consoles give 3 * 2 / 2 = 3
    // cells.
    EXPECT_EQ(MarkedCells(Grid()), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}}));
    EXPECT_TRUE(view->IsModified());
    // A second press keeps the three marks: the button sets cells, it does not toggle them.
    Press(FViewConsXMute::IDC_CHECK_ALL);
    EXPECT_EQ(MarkedCells(Grid()).size(), 3u);
    Press(FViewConsXMute::IDC_CLEAR_ALL);
    EXPECT_TRUE(MarkedCells(Grid()).empty());
}

TEST_F(ConsXMuteTest, WithOneConsoleThereIsNoCellAndTheButtonsChangeNothing)
{
    UseDbase(DbaseWithConsoles({{3, "Csl4"}}));
    OpenView();
    EXPECT_EQ(Grid().RowLabels(), QStringList{QStringLiteral("Csl4        ")});
    // The single console still has its row label, but cell (0, 0) lies on the diagonal, where a
    // console would mute itself, and cannot be used.
    EXPECT_FALSE(Grid().Cells().IsUsable(0, 0));
    Press(FViewConsXMute::IDC_CHECK_ALL);
    Press(FViewConsXMute::IDC_CLEAR_ALL);
    ClickCell(Grid(), 0, 0);
    EXPECT_FALSE(view->IsModified());
    Press(IDOK);
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ConsXMuteTest, AfterAFailedSendUpdateTheMarksStayAndASecondSendCarriesThemAgain)
{
    UseDbase(kThreeConsoles);
    EnterLiveMode();
    OpenView();
    ClickCell(Grid(), 1, 2);  // Ops and Sup
    Press(IDOK);
    ASSERT_EQ(Queued(), (std::vector<Region>{{14, 0, 0, 333339, 1260}}));

    // The central processor refused: the answer's handler put the database back first.
    doc.SetAppDbase(*g_DbLiveUpdate.GetSnapshotDbase());
    view->Post(WM_APP_LIVE_UPDATE_RESULT, 0, 0);
    Pump();
    EXPECT_TRUE(view->IsModified());
    EXPECT_TRUE(IsMarked(Grid(), 1, 2));
    // The document is back at the snapshot while the view keeps its own marks. Grid column 1 and
    // row 2 are slots 2 and 5, hence entry [2][5].
    EXPECT_EQ(doc.GetCslXMute(1)->m_abyXMute[2][5], 0);

    Press(IDOK);
    // One region again and not two: the entry of the first send is no longer in the list.
    EXPECT_EQ(Queued(), (std::vector<Region>{{14, 0, 0, 333339, 1260}}));
    EXPECT_EQ(doc.GetCslXMute(1)->m_abyXMute[2][5], 1);
}

TEST_F(ConsXMuteTest, EscapeClosesInEveryModeAndTheWindowDecides)
{
    UseDbase(kThreeConsoles);
    EnterLiveMode();
    OpenView();
    ClickCell(Grid(), 0, 1);
    CloseCounter counter;
    // The filter sits on the frame, so a close request is counted even when the frame then refuses
    // it.
    child->installEventFilter(&counter);
    QTest::keyClick(view->Grid(), Qt::Key_Escape);
    Pump();
    // Live changes are sent or discarded, never dropped with the window.
    EXPECT_EQ(counter.closes, 1);
    EXPECT_FALSE(Closed());

    // With nothing left to send or discard, the same key closes the window, this time pressed in
    // the level list.
    Press(IDC_DISCARD_CHANGES);
    EXPECT_FALSE(view->IsModified());
    EXPECT_TRUE(MarkedCells(Grid()).empty());
    QTest::keyClick(&view->AttenuationList(), Qt::Key_Escape);
    EXPECT_TRUE(Closed());
}

TEST_F(ConsXMuteTest, F1AsksForTheViewsHelpTopic)
{
    UseDbase(kThreeConsoles);
    OpenView();
    // The key goes to the grid, so the request has to get from a control inside the view to the
    // main frame's window.
    QTest::keyClick(view->Grid(), Qt::Key_F1);
    Pump();
    const auto help = frame.Window().Take();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->id, WM_USER_HELP);
    EXPECT_EQ(help->wparam, 3u);
}

TEST_F(ConsXMuteTest, RandomMatricesAndNamesOpenShowOnlyOnesAndSave)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x5ca1ab1e));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        Dbase dbase = DbaseWithConsoles({});
        for (int slot = 0; slot < DbConsole::MAX_NUM_CONSOLES; ++slot) {
            if (byte(random) % 3 == 0)
                continue;
            // Names have 0 to 13 characters with values 1 to 255. Zero is left out, so no name
            // ends early at a terminator.
            std::string name(static_cast<std::size_t>(byte(random) % 14), ' ');
            for (char& c : name)
                c = static_cast<char>(1 + byte(random) % 255);
            DbConsole console;
            console.m_strName = name;
            console.m_bIsDefined = true;
            dbase.m_CslsAr.SetAt(static_cast<std::uint32_t>(slot), console);
        }
        for (auto& row : dbase.m_CslXMute.m_abyXMute)
            for (std::uint8_t& entry : row)
                entry = static_cast<std::uint8_t>(byte(random) % 4 == 0 ? byte(random) : byte(random) % 2);
        dbase.m_SysFeature.m_byCslXMuteLevel = static_cast<std::uint8_t>(byte(random) % 3);
        UseDbase(dbase);

        OpenView();
        // Maps a grid row or column to its console slot; the matrix lookups and StoreMarks below
        // both need it.
        const std::vector<int> consoles = view->GridConsoles();
        ASSERT_EQ(Grid().RowLabels().size(), static_cast<qsizetype>(consoles.size()));
        for (int row = 0; row < static_cast<int>(consoles.size()); ++row)
            for (int column = 0; column < row; ++column)
                ASSERT_EQ(IsMarked(Grid(), column, row),
                          dbase.m_CslXMute.m_abyXMute[static_cast<std::size_t>(consoles[static_cast<std::size_t>(column)])]
                                                     [static_cast<std::size_t>(consoles[static_cast<std::size_t>(row)])] == 1);
        for (int clicks = 0; clicks < 5 && consoles.size() > 1; ++clicks) {
            // The row is drawn from 1 to size - 1 and the column from 0 to row - 1, so each click
            // hits a usable cell. With fewer than two consoles there is none, and the loop does
            // not run.
            const int row = 1 + byte(random) % static_cast<int>(consoles.size() - 1);
            ClickCell(Grid(), byte(random) % row, row);
        }
        // Read before OK, because OK closes the window and the view goes with it.
        const CrossMuteMarks marks = view->GridMarks();
        Press(IDOK);
        ASSERT_TRUE(Closed());

        // What the grid showed is stored for its cells; nothing else of the matrix moves.
        DbCslXMute expected = dbase.m_CslXMute;
        // Starts from the matrix as it was loaded, so the random bytes outside the grid's cells
        // are part of the comparison.
        StoreMarks(marks, expected, consoles);
        EXPECT_TRUE(*doc.GetCslXMute(1) == expected);
    }
}

TEST_F(ConsXMuteTest, Picture)
{
    UseDbase(DbaseWithConsoles({{0, "Csl1"}, {1, "Dispatch"}, {4, "Ops"}, {7, "Sup"}}));
    OpenView();
    ClickCell(Grid(), 0, 2);
    ClickCell(Grid(), 1, 3);
    EXPECT_EQ(MarkedCells(Grid()), (std::vector<std::pair<int, int>>{{0, 2}, {1, 3}}));
    EXPECT_FALSE(SaveScreenshot(*child, "fview_cons_xmute").empty());
}

}  // namespace

}  // namespace fview_cons_xmute_test
