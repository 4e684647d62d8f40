// The refresh of the views by record: which views of the pages and the docked bar are told.
#include "console/code/view_broadcast.h"
#include "console/document/console_doc.h"
#include "console/document/testing/fake_pages.h"
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/testing/console_variables.h"
#include "console/testing/recording_services.h"

#include <gtest/gtest.h>

namespace view_broadcast_test {

namespace {

using Calls = std::vector<std::string>;

// Each test gets a fresh set of default records in the global database, a document whose pages are
// fakes, and a separate bar page. The fake views log the calls they receive, and the tests compare
// those logs.
class ViewBroadcastTest : public ::testing::Test {
protected:
    ViewBroadcastTest()
    {
        ResetConsoleVariables();
        SysResDb_G.BuildDefaultRecords();
        // CreatePage gets its pages from this factory. The unchecked cast in Page() relies on it,
        // so it must be set before a test creates a page.
        services.shell.makePage = [] { return std::make_unique<FakeResourcePage>(); };
        // Channels 3 and 9 are the only ones the fixture enables; a test that needs another must
        // define and enable it itself.
        for (int index : {3, 9}) {
            auto& channel = static_cast<ChannelObjectDbase&>(*SysResDb_G.FindRecord(KIND_CHANNEL, index));
            channel.SetDefined(true);
            channel.SetEnabled(true);
        }
        for (int kind : {KIND_SUMMARY_LIST, KIND_RECEIVER_LIST})
            SysResDb_G.FindRecord(kind, 0)->SetDefined(true);
    }
    ~ViewBroadcastTest() override
    {
        // Records count their views, so the views of the pages and the bar go first, while their
        // records still exist.
        document.RemoveAllPages();
        bar.DeleteAllPageObjects();
        SysResDb_G.RemoveAllRecords();
        ResetConsoleVariables();
    }
    FakeResourcePage& Page(const std::string& name)
    {
        return static_cast<FakeResourcePage&>(*document.CreatePage(name, 100));
    }
    static SummaryListObjectDbase& Summary() { return static_cast<SummaryListObjectDbase&>(*SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0)); }
    static ReceiverListObjectDbase& Receivers()
    {
        return static_cast<ReceiverListObjectDbase&>(*SysResDb_G.FindRecord(KIND_RECEIVER_LIST, 0));
    }

    RecordingServices services;
    CConsoleDoc document;
    FakeResourcePage bar;
    // The bar is left out at first. Tests that want it told set docked themselves.
    BroadcastPages pages{&document, nullptr};
};

TEST_F(ViewBroadcastTest, ChannelReachesItsViewsAndTheSummaryListsHoldingIt)
{
    // Membership in the list, not a view of the channel, is what makes the summary view below
    // receive the channel's update.
    Summary().AddChannel(9);
    FakeResourcePage& a = Page("A");
    // The first number picks the type of view, 150 for a channel and 1025 for a summary list; the
    // second is the record's index.
    FakePageView& onA = a.AddView(150, 9, 0, 0);
    FakePageView& summary = a.AddView(1025, 0, 1, 1);
    FakePageView& onB = Page("B").AddView(150, 9, 0, 0);
    UpdatePageObjects(pages, 9, KIND_CHANNEL, 1, -1);
    EXPECT_EQ(onA.calls, Calls{"Update(1, -1)"});
    EXPECT_EQ(onB.calls, Calls{"Update(1, -1)"});
    // The summary view gets UpdateChannel with the update code first and then the channel, instead
    // of the plain Update sent to the channel's own views.
    EXPECT_EQ(summary.calls, Calls{"UpdateChannel(1, 9)"});
}

TEST_F(ViewBroadcastTest, OtherRecordsReachTheirFirstViewOnEachPage)
{
    FakeResourcePage& a = Page("A");
    FakePageView& first = a.AddView(300, 0, 0, 0);  // all mute
    FakePageView& second = a.AddView(300, 0, 5, 5);
    FakePageView& receivers = a.AddView(1050, 0, 9, 9);
    UpdatePageObjects(pages, 0, KIND_ALL_MUTE, 3, -1);
    UpdatePageObjects(pages, 0, KIND_RECEIVER_LIST, 6, 42);
    EXPECT_EQ(first.calls, Calls{"Update(3, -1)"});
    // A second view of the same record on the same page is passed over, unlike a channel's views
    // on separate pages, which are both told.
    EXPECT_TRUE(second.calls.empty());
    // The code 6 and the extra value 42 arrive unchanged.
    EXPECT_EQ(receivers.calls, Calls{"Update(6, 42)"});

    // The bar: its first view of the record; a summary list there gets no channel's update.
    pages.docked = &bar;
    FakePageView& onBar = bar.AddView(300, 0, 0, 0);
    FakePageView& barSummary = bar.AddView(1025, 0, 0, 0);
    Summary().AddChannel(9);
    UpdatePageObjects(pages, 0, KIND_ALL_MUTE, 3, -1);
    UpdatePageObjects(pages, 9, KIND_CHANNEL, 1, -1);
    EXPECT_EQ(onBar.calls, Calls{"Update(3, -1)"});
    EXPECT_TRUE(barSummary.calls.empty());

    // Without a document only the bar is looked at.
    first.calls.clear();
    // Calls pile up in a view's log, so the earlier ones are dropped before exactly one is
    // expected.
    onBar.calls.clear();
    UpdatePageObjects({nullptr, &bar}, 0, KIND_ALL_MUTE, 3, -1);
    EXPECT_TRUE(first.calls.empty());
    EXPECT_EQ(onBar.calls, Calls{"Update(3, -1)"});
}

TEST_F(ViewBroadcastTest, RemovingAChannelOnlyInTheSummaryListRefreshesTheList)
{
    Summary().AddChannel(9);
    // Channel 9 has no view of its own on the page, so the removal has only the list entry to act
    // on.
    FakePageView& summary = Page("A").AddView(1025, 0, 0, 0);
    RemovePageObjects(pages, 9, KIND_CHANNEL, nullptr);
    EXPECT_FALSE(Summary().ContainsChannel(9));
    // Losing an entry changes the list itself, so its view gets a plain Update instead of
    // UpdateChannel.
    EXPECT_EQ(summary.calls, Calls{"Update(3, -1)"});
}

TEST_F(ViewBroadcastTest, DisabledRecordsLoseTheirViewsAndChannelsLeaveTheLists)
{
    // The line is enabled while its views are added and disabled afterwards, giving the state the
    // cleanup has to find: views whose record is no longer enabled.
    PageObjectDbase& line = *SysResDb_G.FindRecord(KIND_TELEPHONE, 4);
    line.SetDefined(true);
    line.SetEnabled(true);
    FakeResourcePage& a = Page("A");
    FakeResourcePage& b = Page("B");
    a.AddView(175, 4, 0, 0);
    b.AddView(175, 4, 0, 0);
    // Channel 3 stays enabled, so its view must survive on a page that loses another one.
    FakePageView& kept = a.AddView(150, 3, 0, 0);
    Summary().AddChannel(9);
    Receivers().AddChannel(9);
    line.SetEnabled(false);
    SysResDb_G.FindRecord(KIND_CHANNEL, 9)->SetEnabled(false);

    RemoveDisabledRecordViews(pages, nullptr);
    EXPECT_EQ(a.PageObjects(), std::vector<PageObjectView*>{&kept});
    EXPECT_TRUE(b.PageObjects().empty());
    // Zero shows that both views were also taken off the record's count, not just off their pages.
    EXPECT_EQ(line.GetViewCount(), 0);
    // Channel 9 has no view at all, yet being disabled is enough to take it out of both lists.
    EXPECT_FALSE(Summary().ContainsChannel(9));
    EXPECT_FALSE(Receivers().ContainsChannel(9));
}

TEST_F(ViewBroadcastTest, RepaintReachesEveryView)
{
    FakeResourcePage& a = Page("A");
    FakePageView& first = a.AddView(300, 0, 0, 0);
    FakePageView& second = a.AddView(300, 0, 5, 5);
    pages.docked = &bar;
    FakePageView& onBar = bar.AddView(300, 0, 0, 0);
    // Unlike an update, a repaint also reaches the second view of the record on the same page, and
    // the bar's.
    RepaintPageObjects(pages, 0, KIND_ALL_MUTE);
    for (const FakePageView* view : {&first, &second, &onBar})
        EXPECT_EQ(view->calls, Calls{"Repaint()"});
}

}  // namespace

}  // namespace view_broadcast_test
