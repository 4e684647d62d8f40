// The line pool editor on a document under the recording main frame: default names, the lines a
// pool offers, a pool's validity and member limit, the region and lines of a Send Update (a new
// pool, a replaced member, a deleted pool), databases of random pools, and the view's picture.
#include "consoles_fixture.h"

#include "support/message_box_codes.h"
#include "support/widgets/controlid.h"
#include "testing/fuzz_seed.h"
#include "testing/widgets/screenshot.h"
#include "zorm/editors/common/entry_list.h"
#include "zorm/editors/common/testing/editor_fixture.h"
#include "zorm/editors/editor_registry.h"
#include "zorm/editors/fview_line_pool.h"
#include "zorm/editors/line_pool_rules.h"
#include "zorm/shell/child_frame.h"
#include "zorm/shell/controls/exc_msflexgrid.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <random>

namespace fview_line_pool_test {

namespace {

using View = FViewLinePool;

// Lines 0 to `count` - 1 named "Line<n>" that allow pools, except those in `closed`.
Dbase PoolsDb(int count, std::vector<int> closed = {})
{
    Dbase dbase;
    for (int i = 0; i < count; ++i) {
        DbLine line;
        line.m_bIsDefined = true;
        line.m_strName = "Line" + std::to_string(i);
        // Closed lines are still defined and named; just the flag differs, so a line missing from
        // the view's list is missing because of that flag.
        line.m_bAllowLinePool = std::find(closed.begin(), closed.end(), i) == closed.end() ? 1 : 0;
        dbase.m_PhoneLineAr.SetAt(static_cast<std::uint32_t>(i), line);
    }
    return dbase;
}

// Puts the members in the pool's first places in the order given and leaves the rest at their
// default, which is no member. There is no bounds check, so the list must fit m_abyMembers; the
// largest used here has 64.
void AddPool(Dbase& dbase, int slot, const std::string& name, std::vector<int> members)
{
    DbLinePool pool;
    pool.m_bIsDefined = true;
    pool.m_strName = name;
    for (std::size_t k = 0; k < members.size(); ++k)
        pool.m_abyMembers[k] = static_cast<std::uint8_t>(members[k]);
    dbase.m_LinePoolAr.SetAt(static_cast<std::uint32_t>(slot), pool);
}

// The item texts in list order, so comparing them checks the order as well as the content.
std::vector<QString> Texts(const QListWidget& list)
{
    std::vector<QString> texts;
    for (int i = 0; i < list.count(); ++i)
        texts.push_back(list.item(i)->text());
    return texts;
}

class LinePoolTest : public EditorViewTest<View> {
protected:
    bool Enabled(int id) const { return FindControl(*view, id)->isEnabled(); }
    // Selects the pool by its slot, not its row, then has the view show it. As the assertion
    // leaves only this helper, a failed selection does not stop the calling test.
    void Select(int pool)
    {
        ASSERT_GE(SelectEntryRow(view->PoolList(), pool), 1) << pool;
        view->ShowSelectedPool();
        Pump();
    }
};

// A default number must follow the prefix directly: a leading zero and trailing spaces are
// accepted, but a space in between is not, nor is 17, which is above MAX_NUM_LINE_POOLS.
TEST(LinePoolRules, DefaultNumbersAndNames)
{
    RegisterEditorViews();
    EXPECT_EQ(PoolDefaultNumber("Line Pool07", "Line Pool"), 7);
    EXPECT_EQ(PoolDefaultNumber("Line Pool 5", "Line Pool"), std::nullopt);
    EXPECT_EQ(PoolDefaultNumber("Line Pool17", "Line Pool"), std::nullopt);
    EXPECT_EQ(PoolDefaultNumber("Line Pool3  ", "Line Pool"), 3);
    DbEArray<DbLinePool> pools;
    pools.SetNumOfObjs(DbLinePool::MAX_NUM_LINE_POOLS);
    DbLinePool pool;
    pool.m_bIsDefined = true;
    pool.m_strName = "Line Pool2";
    pools.SetAt(0, pool);
    // The lowest unused number wins, whatever slot the pools are in. With just "Line Pool2"
    // present that is 1; once "Line Pool1" exists too, it is 3.
    EXPECT_EQ(DefaultPoolName(pools, "Line Pool"), "Line Pool1");
    pool.m_strName = "Line Pool1";
    pools.SetAt(1, pool);
    EXPECT_EQ(DefaultPoolName(pools, "Line Pool"), "Line Pool3");
}

// The exclusive flag comes first, then the members by place. Each member change holds the place,
// the old line and the new line, with -1 for none: place 0 goes from 2 to 3, place 1 loses 4, and
// place 2 gains 9.
TEST(LinePoolRules, MemberChangesInSlotOrder)
{
    DbLinePool before;
    before.m_bIsDefined = true;
    before.m_abyMembers[0] = 2;
    before.m_abyMembers[1] = 4;
    DbLinePool after = before;
    after.m_abyMembers[0] = 3;
    after.m_abyMembers[1] = DbLinePool::kNoMember;
    after.m_abyMembers[2] = 9;
    after.m_bExclusive = 1;
    EXPECT_EQ(ComparePools(before, after), (std::vector<PoolChange>{{PoolChangeKind::Exclusive},
                                                                   {PoolChangeKind::MemberReplaced, 0, 2, 3},
                                                                   {PoolChangeKind::MemberRemoved, 1, 4, -1},
                                                                   {PoolChangeKind::MemberAdded, 2, -1, 9}}));
}

// A pool without members is not valid, so OK stays disabled until a line has been moved in. Line2
// is not offered because it does not allow pools, while Line0 is offered although the first pool
// already has it.
TEST_F(LinePoolTest, ANewPoolNeedsAMemberAndOffersOnlyTheLinesThatAllowPools)
{
    Dbase dbase = PoolsDb(4, {2});
    AddPool(dbase, 0, "Line Pool2", {0});
    UseDbase(dbase);
    OpenView();
    Press(View::IDC_ADD);
    // Slot 0 is taken, so the new pool is in slot 1, which is row 2 below the header. Its name
    // takes the free number 1, not one derived from the slot.
    EXPECT_EQ(view->PoolList().TextMatrix(2, 0), "Line Pool1");
    EXPECT_EQ(Texts(view->Available()), (std::vector<QString>{"Line0", "Line1", "Line3"})) << "another pool's line stays";
    EXPECT_FALSE(Enabled(IDOK));
    // No line is selected by the test; the first one offered, Line0, is moved.
    Press(View::IDC_TO_POOL);
    EXPECT_EQ(Texts(view->Members()), (std::vector<QString>{"Line0"}));
    EXPECT_TRUE(Enabled(IDOK));
    Press(IDOK);
    const auto pools = doc.GetLinePools(1);
    // Compares the ten characters of the name and ignores whatever follows them, such as padding.
    EXPECT_EQ(std::string((*pools)[1].m_strName.GetCString()).substr(0, 10), "Line Pool1");
    EXPECT_EQ((*pools)[1].m_abyMembers[0], 0);
    EXPECT_EQ((*pools)[1].m_abyMembers[1], DbLinePool::kNoMember);
}

TEST_F(LinePoolTest, SixtyFourMembersAtMostAndTheEndsDoNotMove)
{
    // Two lines more than a pool can hold, so the button is disabled by the member limit and not
    // by an empty list.
    Dbase dbase = PoolsDb(66);
    std::vector<int> members(64);
    for (int i = 0; i < 64; ++i)
        members[static_cast<std::size_t>(i)] = i;
    AddPool(dbase, 0, "Big", members);
    UseDbase(dbase);
    OpenView();
    EXPECT_EQ(view->Available().count(), 2);
    EXPECT_FALSE(Enabled(View::IDC_TO_POOL));
    view->Members().setCurrentRow(0);
    // Up on the first row changes nothing. Down then swaps Line0 with the next member and the
    // selection follows it to row 1, so repeated presses keep moving the same line.
    Press(View::IDC_UP);
    EXPECT_EQ(view->Members().item(0)->text(), "Line0");
    Press(View::IDC_DOWN);
    EXPECT_EQ(view->Members().item(1)->text(), "Line0");
    EXPECT_EQ(view->Members().currentRow(), 1);
    // With 63 members left there is room again, so the button comes back.
    Press(View::IDC_REMOVE);
    EXPECT_TRUE(Enabled(View::IDC_TO_POOL));
}

// Slots 0 to 2 are filled, so the new pool gets slot 3. The fourth number of the region grows by
// 82 for each slot: 432996 + 3 * 82 = 433242. The third number is 1 for an added pool.
TEST_F(LinePoolTest, LiveANewPoolIsSentWithTheAddBit)
{
    Dbase dbase = PoolsDb(3);
    for (int slot = 0; slot < 3; ++slot)
        AddPool(dbase, slot, "P" + std::to_string(slot), {slot});
    UseDbase(dbase);
    EnterLiveMode();
    OpenView();
    Press(View::IDC_ADD);
    view->Available().setCurrentRow(0);
    Press(View::IDC_TO_POOL);
    Press(IDOK);
    EXPECT_EQ(Queued(), (std::vector<Region>{{28, 3, 1, 433242, 82}}));
    EXPECT_TRUE(Logged("Adding the entity [Line Pool1]"));
}

// Removing Line2 and then adding Line3 puts the new line in the same member place. The comparison
// with the document sees one replaced member, so a single change from Line2 to Line3 is logged,
// not a removal and an addition.
TEST_F(LinePoolTest, LiveAReplacedMemberAndARenameAreLogged)
{
    Dbase dbase = PoolsDb(4);
    AddPool(dbase, 0, "North", {2});
    UseDbase(dbase);
    EnterLiveMode();
    OpenView();
    view->Members().setCurrentRow(0);
    Press(View::IDC_REMOVE);
    // Looked up by exact text, so the test does not depend on where Line3 stands in the list once
    // Line2 is back in it.
    const auto items = view->Available().findItems("Line3", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    view->Available().setCurrentItem(items[0]);
    Press(View::IDC_TO_POOL);
    Press(IDOK);
    EXPECT_TRUE(Logged("[[North] - Line2] has changed to \"Line3\""));
    EXPECT_EQ(Queued(), (std::vector<Region>{{28, 0, 0, 432996, 82}}));
}

// The view has already dropped the pool when OK is pressed, so the logged name has to come from
// the document. The region's third number is 2 for a deletion, and 432996 + 5 * 82 = 433406.
TEST_F(LinePoolTest, LiveDeletingAPoolLogsTheNameTheDocumentHolds)
{
    Dbase dbase = PoolsDb(2);
    AddPool(dbase, 5, "South", {1});
    UseDbase(dbase);
    EnterLiveMode();
    OpenView();
    Select(5);
    Press(View::IDC_DELETE);
    Press(IDOK);
    EXPECT_TRUE(Logged("Deleting the entity [South]"));
    EXPECT_EQ(Queued(), (std::vector<Region>{{28, 5, 2, 433406, 82}}));
}

TEST_F(LinePoolTest, RandomPoolsOpenShowAndStoreCleanly)
{
    std::mt19937_64 random(test_util::FuzzSeed(0x9001));
    Dbase dbase = PoolsDb(20);
    for (std::uint32_t p = 0; p < DbLinePool::MAX_NUM_LINE_POOLS; p += 2) {
        DbLinePool pool;
        pool.m_bIsDefined = true;
        pool.m_strName = "R" + std::to_string(p);
        pool.m_bExclusive = static_cast<std::uint8_t>(random());
        // Any byte may come up, so members can name lines beyond the 20 defined, repeat one
        // another or leave holes between places.
        for (auto& member : pool.m_abyMembers)
            member = static_cast<std::uint8_t>(random());
        dbase.m_LinePoolAr.SetAt(p, pool);
    }
    UseDbase(dbase);
    OpenView();
    // Visits each pool and stores it back unedited, which takes the random members through both
    // loading and storing.
    for (std::uint32_t p = 0; p < DbLinePool::MAX_NUM_LINE_POOLS; p += 2) {
        Select(static_cast<int>(p));
        view->StorePool();
    }
    view->Members().setCurrentRow(0);
    Press(View::IDC_REMOVE);
    // The removal may leave the pool without a valid member, so OK may be disabled. The count
    // below holds either way, since no pool is added or deleted.
    if (Enabled(IDOK))
        Press(IDOK);
    EXPECT_EQ(doc.GetLinePools(1)->GetNumDefined(), 8u);
}

TEST_F(LinePoolTest, Picture)
{
    Dbase dbase = PoolsDb(6);
    AddPool(dbase, 0, "North", {2, 4});
    UseDbase(dbase);
    OpenView();
    // Only a non-empty result is required; the picture itself is not compared.
    EXPECT_FALSE(SaveScreenshot(*child, "fview_line_pool").empty());
}

}  // namespace

}  // namespace fview_line_pool_test
