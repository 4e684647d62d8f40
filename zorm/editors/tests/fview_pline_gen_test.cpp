// The phone line editor on a document under the recording main frame: the default name and the
// timeslot of a new line, the regions of a Send Update (add, made local, hook flash alone), the
// hook flash's steps, the consoles offered, pool members kept, databases of random lines and
// pools, and the view's picture.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "support/widgets/exccombobox.h"
#include "support/widgets/excedit.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_pline_gen.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"
#include "zorm/shell/controls/excedit_num.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace fview_pline_gen_test {

namespace {

using View = FViewPLineGen;

struct Line {
    int slot;
    std::string name;
    int console;
    int circuit;
    bool local = false;
};

// Consoles 0 to 2 with their Dual CO Lines Module, the lines given, and exactly the timeslots
// given as {kind, owner}.
Dbase LinesDb(const std::vector<Line>& lines, const std::vector<std::pair<int, int>>& timeslots)
{
    Dbase dbase = DbaseWithConsoles({{0, "Csl1"}, {1, "Ops"}, {2, "Desk"}});
    for (std::uint32_t c = 0; c < 3; ++c)
        dbase.m_CslsAr[c].m_bDualCOLines = true;
    for (const Line& l : lines) {
        DbLine line;
        line.m_bIsDefined = true;
        line.m_strName = l.name;
        line.m_byConsole = static_cast<std::uint8_t>(l.console);
        line.m_byCircuit = static_cast<std::uint8_t>(l.circuit);
        line.m_byAccess = l.local ? DbLine::kAccessLocal : DbLine::kAccessShareable;
        // A local line is never private.
        line.m_bPrivate = l.local ? 0 : 1;
        dbase.m_PhoneLineAr.SetAt(static_cast<std::uint32_t>(l.slot), line);
    }
    SetTimeslots(dbase, timeslots);
    return dbase;
}

// Lines 0 to 3; timeslots 0 to 4 the consoles', 5 line 1's, 6 line 0's; lines 2 and 3 local.
Dbase FourLines()
{
    return LinesDb({{0, "Line0", 0, 0}, {1, "Trunk", 0, 1}, {2, "Ops1", 1, 0, true}, {3, "Ops2", 1, 1, true}},
                   {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {11, 1}, {11, 0}});
}

class PLineTest : public EditorViewTest<View> {
protected:
    void Select(int line)
    {
        ASSERT_GE(SelectEntryRow(view->LineList(), line), 1) << line;
        view->ShowSelectedLine();
        Pump();
    }
    std::vector<std::string> ListNames() const
    {
        std::vector<std::string> names;
        for (int row = 1; row < view->LineList().Rows(); ++row)
            names.push_back(view->LineList().TextMatrix(row, 0).toStdString());
        return names;
    }
};

TEST_F(PLineTest, AddNamesTheLineAndGivesItATimeslot)
{
    UseDbase(LinesDb({{0, "Line2", 0, 0}, {1, "Trunk", 0, 1}}, {{11, 0}, {11, 1}}));
    OpenView();
    Press(View::IDC_ADD);
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"Line2", "Trunk", "Line1"}));
    const DbLine& added = (*view->Lines())[2];
    EXPECT_EQ(added.m_byAccess, DbLine::kAccessShareable);
    EXPECT_EQ(doc.FindNetAudioTs(view->Timeslots(), 2, DbNetAudioTs::OWNER_LINE), 2);
    EXPECT_EQ(added.m_byConsole, 1) << "console 0 has no free circuit left";
    Press(IDOK);
    EXPECT_EQ(doc.FindNetAudioTs(*doc.GetNetAudioTs(1), 2, DbNetAudioTs::OWNER_LINE), 2);
    EXPECT_TRUE((*doc.GetLines(1))[2].m_bIsDefined);
}

TEST_F(PLineTest, WithTheTimeslotTableFullANewLineIsLocal)
{
    std::vector<std::pair<int, int>> full(168, {1, 0});
    UseDbase(LinesDb({{0, "Line2", 0, 0}}, full));
    OpenView();
    Press(View::IDC_ADD);
    const DbLine& added = (*view->Lines())[1];
    EXPECT_EQ(added.m_byAccess, DbLine::kAccessLocal);
    EXPECT_LT(doc.FindNetAudioTs(view->Timeslots(), 1, DbNetAudioTs::OWNER_LINE), 0);
    EXPECT_FALSE(Get<ExCComboBox>(View::IDC_ACCESS).isEnabled());
    EXPECT_FALSE(Get<QCheckBox>(View::IDC_PRIVATE).isEnabled());
}

TEST_F(PLineTest, LiveAddingAShareableLineQueuesItsTimeslotThenTheLine)
{
    UseDbase(FourLines());
    EnterLiveMode();
    OpenView();
    Press(View::IDC_ADD);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{30, 7, 2, 449177, 3}, {13, 4, 3, 332183, 17}}));
    EXPECT_TRUE(Logged("Adding the entity [Line1]"));
}

TEST_F(PLineTest, LiveALineMadeLocalQueuesTheLineThenTheTimeslotItGaveUp)
{
    UseDbase(FourLines());
    EnterLiveMode();
    OpenView();
    Select(1);
    Choose(Get<ExCComboBox>(View::IDC_ACCESS), View::kAccessKeyLocal);
    EXPECT_FALSE(Get<QCheckBox>(View::IDC_PRIVATE).isEnabled());
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{13, 1, 1, 332132, 17}, {30, 5, 1, 449171, 3}}));
    EXPECT_TRUE(Logged("[Access] has changed to \"Local\""));
    EXPECT_FALSE((*doc.GetNetAudioTs(1))[5].m_bIsDefined);
}

TEST_F(PLineTest, LiveAHookFlashChangeAloneQueuesTheLineWithSubZero)
{
    UseDbase(FourLines());
    EnterLiveMode();
    OpenView();
    Select(2);
    Get<ExCEditNum>(View::IDC_HOOK_FLASH).setText("1000");
    Pump();
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{13, 2, 0, 332149, 17}}));
    EXPECT_TRUE(Logged("[Hook Flash Duration] has changed to \"1000\""));
}

TEST_F(PLineTest, TheHookFlashTakesTenMillisecondStepsAndAFullConsoleStaysWithItsOwnLines)
{
    UseDbase(FourLines());
    OpenView();
    Select(2);
    auto& hookFlash = Get<ExCEditNum>(View::IDC_HOOK_FLASH);
    EXPECT_EQ(hookFlash.text(), "700");
    hookFlash.setText("1235");
    Pump();
    EXPECT_FALSE(FindControl<QPushButton>(*view, IDOK)->isEnabled());
    hookFlash.setText("1230");
    Pump();
    EXPECT_TRUE(FindControl<QPushButton>(*view, IDOK)->isEnabled());

    // Console 0's two circuits carry lines 0 and 1: offered to them, not to line 2.
    EXPECT_EQ(Get<ExCComboBox>(View::IDC_CONSOLE).FindItemData(0), -1);
    EXPECT_GE(Get<ExCComboBox>(View::IDC_CONSOLE).FindItemData(2), 0);
    view->StoreSelectedLine();
    Select(0);
    EXPECT_GE(Get<ExCComboBox>(View::IDC_CONSOLE).FindItemData(0), 0);
    EXPECT_EQ(Items(Get<ExCComboBox>(View::IDC_CIRCUIT)), (std::vector<QString>{"1"}));
    Press(IDOK);
    EXPECT_EQ((*doc.GetLines(1))[2].m_byHookFlash, 123);
}

TEST_F(PLineTest, AMoveToAnotherConsoleFreesTheOldCircuit)
{
    UseDbase(FourLines());
    EnterLiveMode();
    OpenView();
    Select(1);
    Choose(Get<ExCComboBox>(View::IDC_CONSOLE), 2);
    EXPECT_TRUE(view->Circuits().IsFree(0, 1));
    EXPECT_FALSE(view->Circuits().IsFree(2, 0));
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{30, 5, 2, 449171, 3}, {13, 1, 1, 332132, 17}, {30, 5, 1, 449171, 3}}));
    EXPECT_TRUE(Logged("[Console] has changed to \"Desk\""));
}

TEST_F(PLineTest, APoolMemberIsNeitherDeletedNorTakenFromThePools)
{
    Dbase dbase = FourLines();
    DbLinePool pool;
    pool.m_bIsDefined = true;
    pool.m_strName = "North";
    pool.m_abyMembers[0] = 1;
    dbase.m_LinePoolAr.SetAt(0, pool);
    dbase.m_PhoneLineAr[1].m_bAllowLinePool = 1;
    UseDbase(dbase);
    OpenView();
    Select(1);
    Press(View::IDC_DELETE);
    ASSERT_EQ(frame.Boxes().size(), 1u);
    EXPECT_EQ(frame.Boxes()[0].text, "This action is not permitted. \nTrunk is member of a Line Pool.");
    EXPECT_EQ(frame.Boxes()[0].type, static_cast<unsigned>(MB_OK | MB_ICONEXCLAMATION));
    EXPECT_TRUE((*view->Lines())[1].m_bIsDefined);
    EXPECT_FALSE(view->IsDeleting());
    QCheckBox& allow = Get<QCheckBox>(View::IDC_ALLOW_LINE_POOL);
    ASSERT_TRUE(allow.isChecked());
    QTest::mouseClick(&allow, Qt::LeftButton);
    Pump();
    EXPECT_TRUE(allow.isChecked());
    EXPECT_EQ(frame.Boxes().size(), 2u);
    EXPECT_FALSE(view->IsModified());
}

TEST_F(PLineTest, RandomLinesAndPoolsOpenShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x11e5));
    const auto byte = [&random] { return static_cast<std::uint8_t>(random() & 0xFF); };
    Dbase dbase = LinesDb({}, {});
    for (std::uint32_t i = 0; i < DbLine::MAX_NUM_LINES; i += 5) {
        DbLine line;
        line.m_bIsDefined = true;
        line.m_strName = "L" + std::to_string(i);
        line.m_byConsole = i == 0 ? 99 : byte();
        line.m_byCircuit = i == 0 ? 7 : byte();
        line.m_byHookFlash = i == 0 ? 255 : byte();
        line.m_byAccess = byte() & 1;
        line.m_bPrivate = byte();
        line.m_byDialingMode = byte();
        line.m_nInterface = byte();
        line.m_bAllowLinePool = byte();
        dbase.m_PhoneLineAr.SetAt(i, line);
    }
    for (std::uint32_t p = 0; p < DbLinePool::MAX_NUM_LINE_POOLS; p += 3) {
        DbLinePool pool;
        pool.m_bIsDefined = true;
        for (auto& member : pool.m_abyMembers)
            member = byte();
        dbase.m_LinePoolAr.SetAt(p, pool);
    }
    UseDbase(dbase);
    OpenView();
    for (std::uint32_t i = 0; i < DbLine::MAX_NUM_LINES; i += 5) {
        Select(static_cast<int>(i));
        view->StoreSelectedLine();
    }
    if (FindControl<QPushButton>(*view, IDOK)->isEnabled())
        Press(IDOK);
    EXPECT_EQ(doc.GetLines(1)->GetNumDefined(), 15u);
}

TEST_F(PLineTest, Picture)
{
    UseDbase(FourLines());
    OpenView();
    Select(1);
    EXPECT_FALSE(SaveScreenshot(*child, "fview_pline_gen").empty());
}

}  // namespace

}  // namespace fview_pline_gen_test
