// The resource database: its default records, lookups, names, defined counts, line pools, page
// and speed-dial buttons, and the alert of a page's tab.
#include "console/resources/list_records.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "resources_fixture.h"

#include <optional>

namespace sysresdb_test {

namespace {

using SysresdbTest = ResourcesTest;

// Holds the kind code and index a record is expected to carry. The tables wrap it in an optional,
// so that a position without a record can be written as nullopt.
struct KindAndIndex {
    int kind;
    int index;
};

// A position counts through a whole category, across the kinds stored in it, while a record's
// index starts again at 0 for each kind. In category 2 the kind 102 fills positions 0 to 71 and
// the kind 103 follows, so position 107 is index 107 - 72 = 35.
TEST_F(SysresdbTest, DefaultRecordsFillTheCategoriesInTheirOrder)
{
    // Paging and speed dial start at 0 because their records are made only on request; the other
    // categories are filled with defaults.
    const std::pair<int, std::size_t> counts[] = {
        {CATEGORY_CHANNEL, 128}, {CATEGORY_GENERAL_IO, 2048}, {CATEGORY_LINE, 108}, {CATEGORY_FUNCTION, 135},
        {CATEGORY_PAGING, 0},    {CATEGORY_LIST, 2},          {CATEGORY_SPEED_DIAL, 0}, {CATEGORY_FIRE_AMP, 128},
    };
    for (const auto& [category, count] : counts)
        EXPECT_EQ(SysResDb_G.GetCategoryCount(category), count) << category;

    struct Case {
        int category;
        int position;
        std::optional<KindAndIndex> record;
    };
    // The cases sit mostly at the ends of runs of one kind, where a changed order or length shows
    // first. A position equal to the count has no record: 108 in category 2 and 135 in category 3.
    // From position 48 the kinds 160 and 159 take turns, so 48 and 49 both have index 1. The last
    // case, 65572, keeps only its low 16 bits, which are 36, and so finds the same record as
    // position 36.
    const Case cases[] = {
        {0, 0, KindAndIndex{100, 0}},   {0, 127, KindAndIndex{100, 127}}, {2, 71, KindAndIndex{102, 71}},
        {2, 72, KindAndIndex{103, 0}},  {2, 107, KindAndIndex{103, 35}},  {2, 108, std::nullopt},
        {1, 2047, KindAndIndex{158, 2047}},
        {3, 0, KindAndIndex{120, 0}},   {3, 4, KindAndIndex{157, 0}},     {3, 36, KindAndIndex{124, 0}},
        {3, 47, KindAndIndex{160, 0}},  {3, 48, KindAndIndex{160, 1}},    {3, 49, KindAndIndex{159, 1}},
        {3, 68, KindAndIndex{171, 0}},  {3, 69, KindAndIndex{170, 0}},    {3, 100, KindAndIndex{173, 0}},
        {3, 108, KindAndIndex{175, 0}}, {3, 109, KindAndIndex{104, 0}},   {3, 117, KindAndIndex{105, 0}},
        {3, 134, KindAndIndex{155, 0}}, {3, 135, std::nullopt},           {5, 0, KindAndIndex{135, 0}},
        {5, 1, KindAndIndex{134, 0}},   {7, 127, KindAndIndex{172, 127}}, {4, 0, std::nullopt},
        {3, 65536 + 36, KindAndIndex{124, 0}},  // positions are 16 bits
    };
    for (const auto& c : cases) {
        const PageObjectDbase* record = SysResDb_G.GetCategoryRecord(c.category, c.position);
        if (!c.record) {
            EXPECT_EQ(record, nullptr) << c.category << "/" << c.position;
            continue;
        }
        // An ASSERT rather than an EXPECT, because the next lines dereference the record and the
        // test has to stop here on null.
        ASSERT_NE(record, nullptr) << c.category << "/" << c.position;
        EXPECT_EQ(record->GetKindCode(), c.record->kind) << c.category << "/" << c.position;
        EXPECT_EQ(record->GetIndex(), c.record->index) << c.category << "/" << c.position;
        EXPECT_EQ(record->GetCategory(), c.category);
    }
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_PAGE_BUTTON, 0), nullptr);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_SPEED_DIAL, 0), nullptr);
    // A dynamic_cast of null gives null, so these two lines check both that the record exists and
    // that it was made as its own class rather than as the plain base.
    EXPECT_NE(dynamic_cast<SummaryListObjectDbase*>(SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0)), nullptr);
    EXPECT_NE(dynamic_cast<FBSupervisoryDbase*>(SysResDb_G.FindRecord(KIND_SUPERVISORY, 0)), nullptr);

    // The categories run from 0 to 7; 8 is the first code outside them, and it gives null and a
    // log entry.
    test_util::LogCapture log;
    EXPECT_EQ(SysResDb_G.GetCategoryRecord(8, 0), nullptr);
    EXPECT_TRUE(log.contains("Unexpected category Value=8"));
}

TEST_F(SysresdbTest, DefaultAndCategoryNamesComeFromTheStringTable)
{
    // Most names carry the index plus one, such as index 7 for channel 8. Kinds whose index 0 has
    // a "w/o M" name carry the index itself, so index 3 is patch 3 and index 10 is MSEL 10. The
    // kind 171 has no such first record and counts from one: index 15 is number 16. The padding
    // spaces belong to the expected text.
    const struct {
        int kind;
        int index;
        const char* name;
    } names[] = {
        {100, 7, "Channel     8"},    {102, 10, "Line  11"},          {103, 4, "Intercom   5"},
        {158, 2047, "Gen IO 2048"},   {124, 0, "Patch w/o M"},        {124, 3, "Patch  3"},
        {160, 0, "MSEL w/o M"},       {160, 10, "MSEL 10"},           {159, 1, "APB  1"},
        {171, 15, "PpMSEL 16"},       {172, 127, "Fire Amplifier 128"}, {120, 0, "Pub Addr 1"},
        {157, 31, "Alarm 32"},        {105, 0, "All Mute"},           {173, 3, "FA MSEL 4"},
        {135, 0, "Receiver List"},
    };
    for (const auto& n : names)
        EXPECT_EQ(SysResDb_G.FindRecord(n.kind, n.index)->GetName(), n.name) << n.kind << "/" << n.index;

    EXPECT_EQ(SysResDb_G.GetCategoryName(0), "Channel");
    EXPECT_EQ(SysResDb_G.GetCategoryName(1), "I/O && Voter");
    EXPECT_EQ(SysResDb_G.GetCategoryName(7), "Fire Amplifier");
    // The order of the next checks matters, since one capture serves both codes. Code 8 gives an
    // empty name silently, and that must be checked before code 9, which gives an empty name too
    // but is logged.
    test_util::LogCapture log;
    EXPECT_EQ(SysResDb_G.GetCategoryName(8), "");
    EXPECT_TRUE(log.texts().empty());
    EXPECT_EQ(SysResDb_G.GetCategoryName(9), "");
    EXPECT_TRUE(log.contains("Unknown value Value=9"));
}

TEST_F(SysresdbTest, LookupsCompareSixteenBitsAndSkipUndefinedRecordsOnRequest)
{
    test_util::LogCapture log;
    // 0x20003 has 3 in its low 16 bits. Comparing addresses shows that the very record of channel
    // 3 is found, not merely one like it.
    EXPECT_EQ(SysResDb_G.FindRecord(100, 0x20003), &Channel(3));
    EXPECT_EQ(SysResDb_G.FindRecord(111, 0), nullptr);
    EXPECT_TRUE(log.contains("Unknown value Value=111"));

    // FindRecord returns a record whether or not it is defined, while FindResourceRecord gives
    // null for an undefined one. The default summary list is found by the second call as well, so
    // it is defined from the start.
    EXPECT_NE(SysResDb_G.FindRecord(KIND_CHANNEL, 3), nullptr);
    EXPECT_EQ(FindResourceRecord(KIND_CHANNEL, 3), nullptr) << "a default channel is not defined";
    EXPECT_EQ(FindResourceRecord(KIND_SUMMARY_LIST, 0), SysResDb_G.GetCategoryRecord(5, 1));
    EXPECT_EQ(FindResourceRecord(KIND_PATCH, 11), nullptr);
}

TEST_F(SysresdbTest, DefinedCountsFollowTheRecordsFlags)
{
    // The count follows each change of the flag: three channels defined give 3, one undefined
    // again gives 2, and a reset of another gives 1.
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_CHANNEL), 0);
    for (int i : {1, 2, 3})
        Channel(i).SetDefined(true);
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_CHANNEL), 3);
    // Channel 2 is enabled first so that undefining it has something to clear: losing the defined
    // flag also drops the enabled flag, and enabling it afterwards has no effect.
    Channel(2).SetEnabled(true);
    Channel(2).SetDefined(false);
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_CHANNEL), 2);
    EXPECT_FALSE(Channel(2).IsEnabled());
    Channel(2).SetEnabled(true);
    EXPECT_FALSE(Channel(2).IsEnabled()) << "an undefined record is never enabled";

    Channel(1).Reset();
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_CHANNEL), 1) << "a reset channel is undefined";

    // Counts are kept per kind, so the channels defined above must not show up under these kinds.
    for (int kind : {KIND_TELEPHONE, KIND_INTERCOM, KIND_GENERAL_IO, KIND_PUBLIC_ADDRESS})
        EXPECT_EQ(SysResDb_G.GetDefinedCount(kind), 0) << kind;
    Find<PageObjectDbase>(KIND_PUBLIC_ADDRESS, 2).SetDefined(true);
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_PUBLIC_ADDRESS), 1);

    test_util::LogCapture log;
    // A kind for which no count is kept answers 0 and is logged with its code, here 105.
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_ALL_MUTE), 0);
    EXPECT_TRUE(log.contains("Unknown value Value=105"));

    // One channel and one public address are still counted here, so the zeros below show that
    // removing the records also clears the counts.
    SysResDb_G.RemoveAllRecords();
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_CHANNEL), 0);
    EXPECT_EQ(SysResDb_G.GetDefinedCount(KIND_PUBLIC_ADDRESS), 0);
}

TEST_F(SysresdbTest, TheFactoryMakesOnlyKnownKindsAndNoSecondDefinedRecord)
{
    test_util::LogCapture log;
    // The count before any call is the baseline for the refusals below, and later the position at
    // which a new record has to appear.
    const std::size_t functions = SysResDb_G.GetCategoryCount(CATEGORY_FUNCTION);
    CreateResourceRecord(0, "x", 107, CATEGORY_FUNCTION);
    EXPECT_TRUE(log.contains("Unknown value Value=107"));
    // Page buttons do not come from this factory but from SetPageButtonRecord. The refusal logs 4,
    // not the button's kind 167.
    CreateResourceRecord(0, "x", KIND_PAGE_BUTTON, CATEGORY_PAGING);
    EXPECT_TRUE(log.contains("Unknown value Value=4"));
    // Both kinds are known, but each is asked for in a category that is not its own; the counts
    // below show that nothing was added.
    CreateResourceRecord(0, "x", KIND_CHANNEL, CATEGORY_LINE);
    CreateResourceRecord(0, "x", KIND_PATCH, CATEGORY_LIST);
    EXPECT_EQ(SysResDb_G.GetCategoryCount(CATEGORY_FUNCTION), functions);
    EXPECT_EQ(SysResDb_G.GetCategoryCount(CATEGORY_LINE), 108u);
    EXPECT_EQ(SysResDb_G.GetCategoryCount(CATEGORY_LIST), 2u);
    EXPECT_EQ(SysResDb_G.GetCategoryCount(CATEGORY_PAGING), 0u);

    // Kind and index identify a record. The second request for index 0 is dropped, and the
    // existing record keeps its name.
    CreateResourceRecord(0, "Again", KIND_ALL_MUTE, CATEGORY_FUNCTION);
    EXPECT_EQ(SysResDb_G.GetCategoryCount(CATEGORY_FUNCTION), functions);
    EXPECT_EQ(SysResDb_G.FindRecord(KIND_ALL_MUTE, 0)->GetName(), "All Mute");

    // 65576 is kept as 40, past the default alarms, which end at index 31. The new record goes to
    // the end of its category, and as positions start at 0 its position equals the old count.
    CreateResourceRecord(65536 + 40, "Forty", KIND_ALARM, CATEGORY_FUNCTION);
    const PageObjectDbase* added = SysResDb_G.GetCategoryRecord(CATEGORY_FUNCTION, static_cast<int>(functions));
    ASSERT_NE(dynamic_cast<const FBAlarmDbase*>(added), nullptr);
    EXPECT_EQ(added->GetIndex(), 40) << "an index is kept as 16 bits";
    // The duplicate check sees the index as it was stored, so a plain 40 matches the record made
    // from 65576 and the count stays one above the baseline.
    CreateResourceRecord(40, "Again", KIND_ALARM, CATEGORY_FUNCTION);
    EXPECT_EQ(SysResDb_G.GetCategoryCount(CATEGORY_FUNCTION), functions + 1);
}

// Pools have the indexes 0 to 15, and a default name carries the index plus one.
TEST_F(SysresdbTest, LinePoolsHaveDefaultNamesAndTheFirstNonzeroValueCounts)
{
    SysResDb_G.RemoveAllRecords();
    EXPECT_EQ(SysResDb_G.GetLinePoolName(15), "Line Pool 16");
    EXPECT_EQ(SysResDb_G.GetLinePoolValue(15), 0);
    EXPECT_EQ(SysResDb_G.HasLinePool(), 0);

    // HasLinePool returns a value, not a yes or no: that of the lowest index whose value is not
    // zero. Pool 9 comes before pool 12, so the answer is 6. The indexes 16 and -1 lie outside the
    // range and change nothing.
    SysResDb_G.SetLinePool(9, "Nine", 6);
    SysResDb_G.SetLinePool(12, "Twelve", 2);
    SysResDb_G.SetLinePool(16, "None", 8);
    SysResDb_G.SetLinePool(-1, "None", 8);
    EXPECT_EQ(SysResDb_G.HasLinePool(), 6);
    EXPECT_EQ(SysResDb_G.GetLinePoolName(9), "Nine");
    // 265 has 9 in its low 8 bits and so reads pool 9, whereas 16 stays 16 and gives the value 0
    // and an empty name.
    EXPECT_EQ(SysResDb_G.GetLinePoolValue(256 + 9), 6) << "indexes are 8 bits";
    EXPECT_EQ(SysResDb_G.GetLinePoolValue(16), 0);
    EXPECT_EQ(SysResDb_G.GetLinePoolName(16), "");

    SysResDb_G.ResetAllRecords();
    EXPECT_EQ(SysResDb_G.GetLinePoolName(9), "Line Pool 10");
    EXPECT_EQ(SysResDb_G.HasLinePool(), 0);
}

TEST_F(SysresdbTest, PageAndSpeedDialButtonsAreMadeRenamedAndRemovedWithTheirViews)
{
    // The calls that reach the views are read from the fixture's log; each Take is compared with
    // only the calls made since the one before.
    SysResDb_G.SetPageButtonRecord(4, "Fire", true);
    SysResDb_G.SetSpeedDialRecord(2, "Home");
    SysResDb_G.SetSpeedDialRecord(3, "Office");
    EXPECT_TRUE(services.log.Take().empty()) << "a new button has no views yet";
    auto& page = Find<PageButtonDbase>(KIND_PAGE_BUTTON, 4);
    EXPECT_EQ(page.GetCategory(), CATEGORY_PAGING);
    EXPECT_EQ(page.GetButtonState(), 1);
    EXPECT_EQ(Find<PageObjectDbase>(KIND_SPEED_DIAL, 3).GetCategory(), CATEGORY_SPEED_DIAL);

    // Setting an existing index changes the record in place, so the reference taken above sees the
    // new name. The views are first repainted and then updated, and the expected list fixes that
    // order.
    SysResDb_G.SetPageButtonRecord(4, "Police", false);
    EXPECT_EQ(page.GetName(), "Police");
    EXPECT_FALSE(page.IsAssigned());
    EXPECT_EQ(page.GetButtonState(), 0);
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"RepaintPageObjects(4, 167)",
                                                             "UpdatePageObjects(4, 167, 255, -1)"}));
    SysResDb_G.SetSpeedDialRecord(2, "Depot");
    EXPECT_EQ(Find<PageObjectDbase>(KIND_SPEED_DIAL, 2).GetName(), "Depot");
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"RepaintPageObjects(2, 168)",
                                                             "UpdatePageObjects(2, 168, 255, -1)"}));

    // No button 5 was made, so removing it tells the views nothing.
    SysResDb_G.RemovePageButtonRecord(5);
    EXPECT_TRUE(services.log.Take().empty());
    SysResDb_G.RemovePageButtonRecord(4);
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"RemovePageObjects(4, 167)"}));
    EXPECT_EQ(SysResDb_G.GetCategoryCount(CATEGORY_PAGING), 0u);

    // Removing all announces every record by itself, in the order 2, 3.
    SysResDb_G.RemoveAllSpeedDialRecords();
    EXPECT_EQ(services.log.Take(), (std::vector<std::string>{"RemovePageObjects(2, 168)", "RemovePageObjects(3, 168)"}));
    EXPECT_EQ(SysResDb_G.GetCategoryCount(CATEGORY_SPEED_DIAL), 0u);
}

TEST_F(SysresdbTest, ResettingAllRecordsForgetsTheirRunTimeStateOnly)
{
    // Each record gets both something a reset has to forget and something it has to keep, so that
    // a reset doing too much fails as well as one doing too little.
    auto& line = Find<TelephoneObjectDbase>(KIND_TELEPHONE, 3);
    line.SetDefined(true);
    line.m_lineState = 1;
    line.m_callerIdText = "555 0100";
    line.m_lineOption = 4;
    DefineChannel(6).m_recentUnitIds.add("1201", "Car 12");
    Channel(6).m_volume = 3;
    SysResDb_G.SetPageButtonRecord(1, "All", true);
    Find<PageButtonDbase>(KIND_PAGE_BUTTON, 1).SetButtonState(4);
    Find<PageObjectDbase>(KIND_PATCH, 2).SetState(1);
    Find<PageObjectDbase>(KIND_ALARM, 2).SetState(0);

    // Unlike Reset on a single channel, which undefines it, this leaves the line defined. Line
    // state, caller text and recent unit IDs go; line option and volume stay. The page button
    // returns from 4 to 1, the state of an assigned button.
    SysResDb_G.ResetAllRecords();
    EXPECT_EQ(line.m_lineState, 0);
    EXPECT_EQ(line.m_callerIdText, "");
    EXPECT_EQ(line.m_lineOption, 4);
    EXPECT_TRUE(line.IsDefined());
    EXPECT_EQ(Channel(6).m_recentUnitIds.size(), 0u);
    EXPECT_EQ(Channel(6).m_volume, 3);
    EXPECT_EQ(Find<PageButtonDbase>(KIND_PAGE_BUTTON, 1).GetButtonState(), 1);
    EXPECT_EQ(Find<PageObjectDbase>(KIND_PATCH, 2).GetState(), 0);
    EXPECT_EQ(Find<PageObjectDbase>(KIND_ALARM, 2).GetState(), 0) << "an alarm keeps its state";
}

class PageAlertTest : public ResourcesTest {
protected:
    PageAlertTest()
    {
        // These flags are static and the tests switch them off, so they are set anew for the
        // fixture object that each test gets.
        CMiscVariables::m_bPhoneRingingOnTab = true;
        CMiscVariables::m_bChannelEmergOnTab = true;
        auto& line = Find<TelephoneObjectDbase>(KIND_TELEPHONE, 5);
        line.SetDefined(true);
        line.m_lineState = 1;
        DefineChannel(9).m_emergency = 1;
        // The database learns what a view shows by asking for its kind and index; these answers
        // tie the two views to the records prepared above.
        lineView.getDbKindAnswer = KIND_TELEPHONE;
        lineView.getDbIndexAnswer = 5;
        channelView.getDbKindAnswer = KIND_CHANNEL;
        channelView.getDbIndexAnswer = 9;
        page.pageObjectsAnswer = {&lineView, &channelView};
    }

    // The map lists, by kind, the indexes already visible on a pane; the default is that nothing
    // is visible.
    int Level(const VisibleRecordMap& visible = {}) { return SysResDb_G.GetPageAlertLevel(&page, visible); }

    RecordingPageObjectView lineView{services.log};
    RecordingPageObjectView channelView{services.log};
    RecordingResourcePage page{services.log};
};

TEST_F(PageAlertTest, CountsRingingLinesAndEmergenciesNotSeenOnAVisiblePane)
{
    EXPECT_EQ(Level(), 3);
    EXPECT_EQ(Level({{KIND_TELEPHONE, {5}}}), 2);
    EXPECT_EQ(Level({{KIND_CHANNEL, {9}}}), 1);
    EXPECT_EQ(Level({{KIND_CHANNEL, {9}}, {KIND_TELEPHONE, {5}}}), 0);
    EXPECT_EQ(Level({{KIND_CHANNEL, {5}}, {KIND_TELEPHONE, {9}}}), 3) << "the kind matters";

    CMiscVariables::m_bPhoneRingingOnTab = false;
    EXPECT_EQ(Level(), 2);
    CMiscVariables::m_bChannelEmergOnTab = false;
    EXPECT_EQ(Level(), 0);
    CMiscVariables::m_bChannelEmergOnTab = true;
    // The telephone flag is still off, so the emergency is the only possible cause and a level of
    // 0 must come from the channel not being accessible.
    Channel(9).m_accessible = 0;
    EXPECT_EQ(Level(), 0);
    // Access is given back first, so that only the missing defined flag can explain the next 0.
    Channel(9).m_accessible = 1;
    Channel(9).SetDefined(false);
    EXPECT_EQ(Level(), 0) << "an undefined record is not looked at";

    page.pageObjectsAnswer.clear();
    EXPECT_EQ(Level(), 0);

    test_util::LogCapture log;
    EXPECT_EQ(SysResDb_G.GetPageAlertLevel(nullptr, {}), 0);
    EXPECT_TRUE(log.contains("verify(pResPage) failure"));
}

TEST_F(PageAlertTest, ASummaryListAlertsForItsChannelsNotShownElsewhere)
{
    auto& summary = Find<SummaryListObjectDbase>(KIND_SUMMARY_LIST, 0);
    ASSERT_TRUE(summary.AddChannel(9));
    RecordingPageObjectView summaryView{services.log};
    summaryView.getDbKindAnswer = KIND_SUMMARY_LIST;
    summaryView.getDbIndexAnswer = 0;
    // Replaces both views of the fixture, so an emergency on channel 9 can reach the level only
    // through the summary list.
    page.pageObjectsAnswer = {&summaryView};

    EXPECT_EQ(Level(), 2);
    // The alert goes away when the channel itself is visible, and equally when the list that
    // contains it is.
    EXPECT_EQ(Level({{KIND_CHANNEL, {9}}}), 0);
    EXPECT_EQ(Level({{KIND_SUMMARY_LIST, {0}}}), 0);
    Channel(9).m_emergency = 0;
    EXPECT_EQ(Level(), 0);
}

}  // namespace

}  // namespace sysresdb_test
