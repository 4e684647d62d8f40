// The alert icons of the page panes' tabs: which pages alert, at which icon size, and what a
// shown pane already makes visible.
#include "console/resources/channel_object_dbase.h"
#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "console/shell/pane_tab_icons.h"
#include "console/testing/recording_services.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

namespace pane_tab_icons_test {

namespace {

// Checks which alert icon each pane's tab gets, using a ringing telephone record and an emergency
// channel record kept in the global record database. The constructor builds the default records
// before it looks any up, then ties fake views to them by kind and index and lets the fake pages
// answer with those views. The tests hand the pages, keyed by pane id, to the icon and visibility
// functions. The database outlives a test, so the destructor empties it.
class PaneTabIconsTest : public ::testing::Test {
protected:
    PaneTabIconsTest()
    {
        SysResDb_G.BuildDefaultRecords();
        CMiscVariables::m_bPhoneRingingOnTab = true;
        CMiscVariables::m_bChannelEmergOnTab = true;
        auto* line = static_cast<TelephoneObjectDbase*>(SysResDb_G.FindRecord(KIND_TELEPHONE, 5));
        line->SetDefined(true);
        line->m_lineState = 1;
        auto* channel = static_cast<ChannelObjectDbase*>(SysResDb_G.FindRecord(KIND_CHANNEL, 9));
        channel->SetDefined(true);
        channel->SetEnabled(true);
        channel->m_accessible = 1;
        channel->m_emergency = 1;
        Bind(lineView, KIND_TELEPHONE, 5);
        Bind(channelView, KIND_CHANNEL, 9);
        Bind(summaryView, KIND_SUMMARY_LIST, 0);
        ringing.pageObjectsAnswer = {&lineView};
        both.pageObjectsAnswer = {&lineView, &channelView};
        quiet.pageObjectsAnswer = {};
        summary.pageObjectsAnswer = {&summaryView};
    }
    ~PaneTabIconsTest() override { SysResDb_G.RemoveAllRecords(); }

    static void Bind(RecordingPageObjectView& view, int kind, int index)
    {
        view.getDbKindAnswer = kind;
        view.getDbIndexAnswer = index;
    }

    // Declared ahead of the views and pages because their initializers take its log, and members
    // are constructed in declaration order.
    RecordingServices services;
    RecordingPageObjectView lineView{services.log};
    RecordingPageObjectView channelView{services.log};
    RecordingPageObjectView summaryView{services.log};
    RecordingResourcePage ringing{services.log};
    RecordingResourcePage both{services.log};
    RecordingResourcePage quiet{services.log};
    RecordingResourcePage summary{services.log};
};

TEST_F(PaneTabIconsTest, EachPageShowsTheIconOfItsAlertAtTheMenuSize)
{
    const PanePageMap panes = {{59466, &ringing}, {59467, &both}, {59468, &quiet}};
    struct Case {
        int size;
        std::map<std::uint32_t, int> ids;
    };
    // The size picks the icon set and the page's records pick the icon in it: at size 0 the
    // ringing line alone gives 161, line and emergency together give 189, and a page without
    // objects gives 0. With telephone 5 already shown, size 1 drops from 163 to 0 on the first
    // pane and from 190 to 187 on the second, where the emergency is left.
    const Case cases[] = {
        {0, {{59466, 161}, {59467, 189}, {59468, 0}}},
        {1, {{59466, 163}, {59467, 190}, {59468, 0}}},
        {2, {{59466, 164}, {59467, 186}, {59468, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaneTabIconIds(c.size, panes, {}), c.ids) << c.size;

    // What a shown pane holds alerts no tab.
    EXPECT_EQ(PaneTabIconIds(1, panes, {{KIND_TELEPHONE, {5}}}),
              (std::map<std::uint32_t, int>{{59466, 0}, {59467, 187}, {59468, 0}}));

    // Sizes run from 0 to 2, so 3 must give no map at all, and the failed check must reach the
    // log.
    test_util::LogCapture log;
    EXPECT_EQ(PaneTabIconIds(3, panes, {}), std::nullopt);
    EXPECT_TRUE(log.contains("verify(ARRAY_SIZE(iconSzAr) > CMiscVariables::m_iMenuItemSize) failure"));
}

TEST_F(PaneTabIconsTest, ShownPagesMakeTheirRecordsAndTheirSummaryListsChannelsVisible)
{
    auto* list = static_cast<SummaryListObjectDbase*>(SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
    // The summary page has a view of the list but none of the channel, so channel 9 can enter the
    // visible map only through the list's members.
    ASSERT_TRUE(list->AddChannel(9));
    const PanePageMap panes = {{59466, &ringing}, {59467, &both}, {59468, &summary}};
    // Pane 59467 counts as hidden, so its own views of telephone 5 and channel 9 add nothing to
    // the map.
    const auto shown = [](std::uint32_t paneId) { return paneId != 59467; };
    EXPECT_EQ(BuildVisibleRecordMap(panes, shown),
              (VisibleRecordMap{{KIND_TELEPHONE, {5}}, {KIND_SUMMARY_LIST, {0}}, {KIND_CHANNEL, {9}}}));
    // The hidden page's emergency is seen on the summary list; its ringing line on the first page.
    EXPECT_EQ(PaneTabIconIds(0, {{59467, &both}}, BuildVisibleRecordMap(panes, shown)),
              (std::map<std::uint32_t, int>{{59467, 0}}));
}

TEST_F(PaneTabIconsTest, EveryIconIsAPictureOfItsSize)
{
    for (int size = 0; size < kTabIconSizes; ++size) {
        for (int state = 1; state < kTabAlertStates; ++state) {
            const QIcon icon = TabAlertIcon(kTabIconIds[size][state]);
            ASSERT_FALSE(icon.isNull()) << kTabIconIds[size][state];
            EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(kTabIconPixels[size], kTabIconPixels[size])});
        }
    }
    // Id 0 is what a tab without an alert gets, and 162 has no picture although 161 and 163 are in
    // use; both must give a null icon, not a substitute.
    EXPECT_TRUE(TabAlertIcon(0).isNull());
    EXPECT_TRUE(TabAlertIcon(162).isNull());
}

}  // namespace

}  // namespace pane_tab_icons_test
