// What follows the resources dialog's changes: the messages of latched buttons let go, the
// activity log's entries of channels that leave or come back, and the sets sent afterwards.
#include "console/code/resources_apply.h"

#include "console/resources/list_records.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace resources_apply_test {

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// The records live in the global SysResDb_G, so every test fills it and empties it again. The
// three dialogs write to the log of services, which makes the order of calls across them visible,
// while link keeps the frames sent.
class ResourcesApplyTest : public ::testing::Test {
protected:
    ResourcesApplyTest()
    {
        SysResDb_G.BuildDefaultRecords();
        services.callerId.activityLogAnswer = &activityLog;
        services.paging.pageListAnswer = &pageList;
        services.paging.speedDialAnswer = &speedDial;
    }
    ~ResourcesApplyTest() override { SysResDb_G.RemoveAllRecords(); }

    // Matches by the beginning of the text, so a name finds its calls whatever their arguments
    // are.
    std::vector<std::string> Calls(const std::string& name)
    {
        std::vector<std::string> found;
        for (const std::string& call : services.log.Calls())
            if (call.starts_with(name))
                found.push_back(call);
        return found;
    }
    // A record of the database, defined and enabled.
    static PageObjectDbase* Record(int kind, int index)
    {
        // An unknown kind or index gives null, which the tests check where they go through a
        // table. Both flags are set because a default record need not have them.
        PageObjectDbase* record = SysResDb_G.FindRecord(kind, index);
        if (record != nullptr) {
            record->SetDefined(true);
            record->SetEnabled(true);
        }
        return record;
    }
    SummaryListObjectDbase& SummaryList() { return *dynamic_cast<SummaryListObjectDbase*>(Record(134, 0)); }

    RecordingServices services;
    // These three take the log of services and so must be declared after it.
    RecordingActivityLog activityLog{services.log};
    RecordingPageListDialog pageList{services.log};
    RecordingSpeedDialDialog speedDial{services.log};
    RecordingMsgLink link;
};

// With state 0 the last view goes without a frame; with state 1 exactly one frame is sent, and it
// depends on the kind. Take() also empties the link, so the second check sees only the second
// call's frame.
TEST_F(ResourcesApplyTest, LatchedButtonsLetGoWithTheirLastView)
{
    const struct {
        int kind;
        Frames frames;
    } cases[] = {{151, {{0x05, 0x00}}}, {105, {{0x03, 0x00}}}, {155, {{0x0C, 0x00}}}};
    for (const auto& each : cases) {
        PageObjectDbase* record = Record(each.kind, 0);
        ASSERT_NE(record, nullptr) << each.kind;
        record->SetState(0);
        OnLastResourceViewGone(*record);
        EXPECT_TRUE(link.Take().empty()) << each.kind << ": not latched";
        record->SetState(1);
        OnLastResourceViewGone(*record);
        EXPECT_EQ(link.Take(), each.frames) << each.kind;
    }
}

TEST_F(ResourcesApplyTest, AChannelHeldByAShownSummaryListKeepsItsActivityLog)
{
    PageObjectDbase* channel = Record(100, 9);
    ASSERT_NE(channel, nullptr);
    // The channel has no view and no list holds it, so its entries go at once.
    OnLastResourceViewGone(*channel);
    EXPECT_EQ(Calls("RemoveChannelEntries"), std::vector<std::string>{"RemoveChannelEntries(9)"});

    services.log.Clear();
    // Being listed is not enough: the list must also have a view to hold the channel's entries
    // back, hence both calls.
    SummaryList().AddChannel(9);
    SummaryList().AddView();
    OnLastResourceViewGone(*channel);
    EXPECT_TRUE(Calls("RemoveChannelEntries").empty());

    // The summary list's own last view takes the entries of its channels that nobody shows.
    SummaryList().RemoveView();
    // The view is taken off before the call, as the rule judges by the views that are left.
    // Channel 9 has none of its own, so its entries go together with the list.
    OnLastResourceViewGone(SummaryList());
    EXPECT_EQ(Calls("RemoveChannelEntries"), std::vector<std::string>{"RemoveChannelEntries(9)"});
}

TEST_F(ResourcesApplyTest, AChannelsFirstViewBringsItsHistoryBack)
{
    PageObjectDbase* channel = Record(100, 4);
    // The view is counted before the call, so a first view is one that finds the count at 1.
    // Calling in the other order would make the rule see 0.
    channel->AddView();
    OnResourceViewMade(*channel);
    EXPECT_EQ(Calls("RestoreChannelEntries"), std::vector<std::string>{"RestoreChannelEntries(4)"});
    EXPECT_EQ(Calls("RefreshLists").size(), 1u);
    // A second view brings nothing back, but the log is refreshed.
    services.log.Clear();
    channel->AddView();
    OnResourceViewMade(*channel);
    EXPECT_TRUE(Calls("RestoreChannelEntries").empty());
    EXPECT_EQ(Calls("RefreshLists").size(), 1u);
}

TEST_F(ResourcesApplyTest, SetsGoOutInTheElectronicsOrderWithTheirDialogs)
{
    ResourceChangeFlags flags;
    flags.channels = true;
    flags.telephoneLines = true;
    // Puts the frames into the log that the dialogs' calls go to as well.
    link.log = &services.log;
    SendResourceBitsets(flags);
    const Frames frames = link.Take();
    // Both frames begin with 41 and are told apart by their third byte: the one with 5 must go out
    // before the one with 1.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][0], 41);
    EXPECT_EQ(frames[0][2], 5);
    EXPECT_EQ(frames[1][0], 41);
    EXPECT_EQ(frames[1][2], 1);
    const std::vector<std::string>& calls = services.log.Calls();
    // Gives a call's position, or the size of the log when it is missing. The positions must rise
    // strictly and the last must lie below the size, so the chain also proves that all three calls
    // were made: in a log of five, a missing one would give 5.
    const auto at = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
    EXPECT_LT(at("RefreshEntries()"), at("ValidateSelectedLine()"));
    EXPECT_LT(at("ValidateSelectedLine()"), at("RefreshAllEntries()"));
    EXPECT_LT(at("RefreshAllEntries()"), static_cast<std::ptrdiff_t>(calls.size()));

    // Flags with nothing set send no frame at all.
    SendResourceBitsets({});
    EXPECT_TRUE(link.Take().empty());
}

// Counts points, not views: point 300 has two views and point 100 has one, which makes 2 and not
// 3.
TEST_F(ResourcesApplyTest, TheShownGeneralIOPointsAreThoseWithAView)
{
    EXPECT_EQ(ShownGeneralIOCount(), 0);
    Record(158, 100)->AddView();
    Record(158, 300)->AddView();
    Record(158, 300)->AddView();
    EXPECT_EQ(ShownGeneralIOCount(), 2);
}

}  // namespace

}  // namespace resources_apply_test
