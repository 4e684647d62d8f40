// The receiver voting list with its cells and their channels' receiver tables, and the summary
// list of channels.
#include "console/resources/list_records.h"
#include "resources_fixture.h"

#include <memory>

namespace list_records_test {

namespace {

using Cells = std::vector<std::int32_t>;

// Channel 3 gets two sites with an interface each, so site bit 1 stands for the table at index 0
// and bit 2 for the table at index 1. Other channel records stay undefined until a test defines
// them.
class ReceiverListTest : public ResourcesTest {
protected:
    ReceiverListTest()
    {
        ChannelObjectDbase& channel = DefineChannel(3);
        channel.SetSiteMode(SITE_MODE_INTERFACE_PER_SITE);
        channel.SetSiteCount(2);
    }

    ReceiverListObjectDbase& List() { return Find<ReceiverListObjectDbase>(KIND_RECEIVER_LIST, 0); }
    void Add(int cell, int siteBits, int position, int channel = 3)
    {
        List().AddReceiver(cell, channel, siteBits, position, "Rx " + std::to_string(cell), 1, 0, 0);
    }
};

TEST_F(ReceiverListTest, ACellRegistersWithTheSitesOfItsBits)
{
    // Bits 3 select both sites. Position 1 is the slot in each site's table, so the free slot 0
    // before it reads -1.
    Add(40, 3, 1);
    EXPECT_EQ(Channel(3).GetSiteReceiverCells(0), (Cells{-1, 40}));
    EXPECT_EQ(Channel(3).GetSiteReceiverCells(1), (Cells{-1, 40}));
    // Bits 2 select site 1 alone, where position 0 fills the gap: {-1, 40} becomes {41, 40}, and
    // site 0 keeps its gap.
    Add(41, 2, 0);
    // With no site bit the cell is occupied but appears in neither table.
    Add(42, 0, 2);
    EXPECT_EQ(Channel(3).GetSiteReceiverCells(0), (Cells{-1, 40}));
    EXPECT_EQ(Channel(3).GetSiteReceiverCells(1), (Cells{41, 40}));
    EXPECT_TRUE(List().IsCellUsed(42));

    List().AddReceiver(40, 3, 1, 5, "Other", 4, 1, 1);
    EXPECT_EQ(List().GetReceiverName(40), "Rx 40") << "a used cell is kept";
    EXPECT_EQ(List().GetReceiverPosition(40), 1);

    // The bits go from 3 to 1 with the position unchanged. Site 1 drops cell 40 and its table
    // shrinks to {41}, with no -1 left at the end.
    List().UpdateReceiver(40, 3, 1, 1, "Tower", 3, 1, 0);
    EXPECT_EQ(Channel(3).GetSiteReceiverCells(0), (Cells{-1, 40}));
    EXPECT_EQ(Channel(3).GetSiteReceiverCells(1), (Cells{41})) << "40 left the standby site";
    EXPECT_EQ(List().GetReceiverName(40), "Tower");
    EXPECT_EQ(List().GetReceiverState(40), 3);
    EXPECT_EQ(List().GetReceiverFirstFlag(40), 1);
    EXPECT_EQ(List().GetReceiverSecondFlag(40), 0);
    EXPECT_EQ(List().GetReceiverChannel(40), 3);

    // An update never fills an unused cell; only adding does.
    List().UpdateReceiver(43, 3, 1, 0, "None", 3, 1, 0);
    EXPECT_FALSE(List().IsCellUsed(43));

    // A receiver of a channel that does not exist is kept but registers nowhere.
    Add(50, 1, 0, 7);
    EXPECT_TRUE(List().IsCellUsed(50));
    // Record 7 is there, or the lookup would throw, but it was never defined, so it takes no
    // receiver.
    EXPECT_TRUE(Channel(7).GetSiteReceiverCells(0).empty());
}

TEST_F(ReceiverListTest, RemovingAReceiverMovesTheLaterOnesOfItsChannelDown)
{
    Add(10, 1, 0);
    Add(11, 1, 1);
    Add(12, 1, 2);
    // Cell 10 held position 0, so 11 moves from 1 to 0 and 12 from 2 to 1, both in the cells and
    // in the channel's table.
    List().RemoveReceiver(10);
    EXPECT_FALSE(List().IsCellUsed(10));
    EXPECT_EQ(List().GetReceiverPosition(11), 0);
    EXPECT_EQ(List().GetReceiverPosition(12), 1);
    EXPECT_EQ(Channel(3).GetSiteReceiverCells(0), (Cells{11, 12}));

    // Another channel's receivers keep their positions.
    DefineChannel(5);
    Add(20, 1, 3, 5);
    // Cell 13 joins both sites at position 2, giving {11, 12, 13} for site 0 and {-1, -1, 13} for
    // site 1. Cell 11 has only bit 1, so its removal closes up site 0 alone: 13 then has position
    // 1 in its cell but still sits at index 2 of site 1.
    Add(13, 3, 2);
    List().RemoveReceiver(11);
    EXPECT_EQ(List().GetReceiverPosition(20), 3);
    EXPECT_EQ(List().GetReceiverPosition(12), 0);
    EXPECT_EQ(List().GetReceiverPosition(13), 1);
    EXPECT_EQ(Channel(3).GetSiteReceiverCells(0), (Cells{12, 13}));
    EXPECT_EQ(Channel(3).GetSiteReceiverCells(1), (Cells{-1, -1, 13}))
        << "only the sites of the removed receiver's bits change";
}

TEST_F(ReceiverListTest, UnknownAndEmptyCellsAnswerTheDefaults)
{
    // 511 is the highest cell a receiver can be added to.
    Add(511, 1, 0);
    EXPECT_TRUE(List().IsCellUsed(511));
    // Cells 512, -1 and 600 lie outside the list, so the add does nothing. Cell 7 is valid, but it
    // is added and then removed, which shows that a freed cell answers the same defaults as one
    // that never existed.
    for (int cell : {512, -1, 600, 7}) {
        List().AddReceiver(cell, 3, 1, 4, "x", 1, 1, 1);
        if (cell == 7)
            List().RemoveReceiver(7);
        EXPECT_FALSE(List().IsCellUsed(cell)) << cell;
        EXPECT_EQ(List().GetReceiverName(cell), "") << cell;
        EXPECT_EQ(List().GetReceiverState(cell), 6) << cell;
        EXPECT_EQ(List().GetReceiverChannel(cell), -1) << cell;
        EXPECT_EQ(List().GetReceiverPosition(cell), -1) << cell;
        EXPECT_EQ(List().GetReceiverFirstFlag(cell), 0) << cell;
        EXPECT_EQ(List().GetReceiverSecondFlag(cell), 0) << cell;
        EXPECT_FALSE(List().SetReceiverState(cell, 2)) << cell;
    }
    // The result tells whether the state changed. The cell was added with state 1, so setting 1
    // again gives false, just as an unused cell does, and setting 5 gives true.
    EXPECT_FALSE(List().SetReceiverState(511, 1));
    EXPECT_TRUE(List().SetReceiverState(511, 5));
    EXPECT_EQ(List().GetReceiverState(511), 5);
}

TEST_F(ReceiverListTest, AListThatGoesEmptiesTheReceiverTablesOfItsChannels)
{
    {
        // This list lives outside the database, yet its cells register with the database's channel
        // 3. Leaving the block destroys it, and that must take cells 4 and 5 out of both site
        // tables, or the channel would go on naming cells of a list that is gone.
        ReceiverListObjectDbase list(1, "Second", KIND_RECEIVER_LIST, CATEGORY_LIST);
        list.AddReceiver(4, 3, 3, 0, "A", 1, 0, 0);
        list.AddReceiver(5, 3, 1, 1, "B", 1, 0, 0);
        EXPECT_EQ(Channel(3).GetSiteReceiverCells(0), (Cells{4, 5}));
    }
    EXPECT_TRUE(Channel(3).GetSiteReceiverCells(0).empty());
    EXPECT_TRUE(Channel(3).GetSiteReceiverCells(1).empty());

    // A registered receiver gives the list something to clear up, so removing the records
    // exercises the case in which its channel can no longer be found.
    Add(6, 1, 0);
    SysResDb_G.RemoveAllRecords();  // channels first: the list then finds none to clear
    EXPECT_EQ(SysResDb_G.GetCategoryCount(CATEGORY_LIST), 0u);
}

using ChannelListTest = ResourcesTest;

TEST_F(ChannelListTest, OnlyEnabledChannelsJoinAndOnlyOnce)
{
    // Both kinds of list must follow the same joining rules, so the same checks run on each.
    // Membership is kept per list: channel 6 can join the second list although the first already
    // has it.
    for (auto* list : std::initializer_list<PageObjectDbase*>{&Find<SummaryListObjectDbase>(KIND_SUMMARY_LIST, 0),
                                                             &Find<ReceiverListObjectDbase>(KIND_RECEIVER_LIST, 0)}) {
        auto add = [list](int index) {
            // The static cast below is valid only because the loop holds just these two types; a
            // third type needs its own branch here.
            if (auto* summary = dynamic_cast<SummaryListObjectDbase*>(list))
                return summary->AddChannel(index);
            return static_cast<ReceiverListObjectDbase*>(list)->AddChannel(index);
        };
        Channel(1).SetDefined(true);  // defined, not enabled
        EXPECT_FALSE(add(1)) << list->GetKindCode();
        EXPECT_FALSE(add(2)) << "undefined";
        EXPECT_FALSE(add(200)) << "absent";
        DefineChannel(6);
        DefineChannel(4);
        EXPECT_TRUE(add(6));
        EXPECT_FALSE(add(6));
        EXPECT_TRUE(add(4));
    }
    auto& summary = Find<SummaryListObjectDbase>(KIND_SUMMARY_LIST, 0);
    EXPECT_EQ(summary.GetChannelCount(), 2u);
    // The second argument decides how the first is read: true takes it as a place in joining
    // order, false as a channel index. Channel 6 joined first and 4 second, so place 1 is channel
    // 4, while index 6 finds channel 6. A place past the end and an unlisted index both give null.
    EXPECT_EQ(summary.GetChannel(1, true), &Channel(4));
    EXPECT_EQ(summary.GetChannel(6, false), &Channel(6));
    EXPECT_EQ(summary.GetChannel(2, true), nullptr);
    EXPECT_EQ(summary.GetChannel(5, false), nullptr);
    EXPECT_TRUE(summary.ContainsChannel(4));
    EXPECT_FALSE(summary.AddChannelRecord(nullptr));
    // Adding by record applies the same rule as adding by index: channel 1 is defined but not
    // enabled.
    EXPECT_FALSE(summary.AddChannelRecord(&Channel(1)));

    EXPECT_TRUE(summary.RemoveChannel(6));
    EXPECT_FALSE(summary.RemoveChannel(6));
    // Removing channel 6 closes the gap, so 4 moves from place 1 to place 0. When 6 joins again it
    // goes to the end rather than back to its old place.
    EXPECT_EQ(summary.GetChannel(0, true), &Channel(4));
    EXPECT_TRUE(summary.AddChannelRecord(&Channel(6)));
    EXPECT_EQ(summary.GetChannel(1, true), &Channel(6));
    summary.RemoveAllChannels();
    EXPECT_EQ(summary.GetChannelCount(), 0u);

    auto& receivers = Find<ReceiverListObjectDbase>(KIND_RECEIVER_LIST, 0);
    // Emptying the summary list left this one alone: it still holds 6 and 4, so one channel
    // remains after 4 goes.
    EXPECT_TRUE(receivers.RemoveChannel(4));
    EXPECT_FALSE(receivers.ContainsChannel(4));
    EXPECT_EQ(receivers.GetChannelCount(), 1u);
}

}  // namespace

}  // namespace list_records_test
