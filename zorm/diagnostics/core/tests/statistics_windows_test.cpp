// The decisions of the statistics windows: the period definition view's rules for its two days,
// the dates and progress range a statistics dialog shows, and the values of each dialog's grid.
#include "testing/scoped_env.h"
#include "zorm/diagnostics/core/statistics_windows.h"
#include "zorm/diagnostics/core/testing/local_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <set>

namespace statistics_windows_test {

namespace {

// Builds a time value from year, month, day, hour and minute in the zone in force at the call, so
// an equal call after TZ changes can give another value.
constexpr auto At = LocalTimeAt;

class StatisticsWindowRules : public ::testing::Test {
protected:
    // The fixture's TZ member already exists when this runs, so tzset makes the C library take up
    // UTC before the body calls At.
    void SetUp() override { ::tzset(); }
    // Runs once the body's locals are gone, so a zone that a test set for itself no longer counts
    // and UTC is read again.
    void TearDown() override { ::tzset(); }

    test_util::ScopedEnv zone{"TZ", std::string("UTC")};
};

TEST_F(StatisticsWindowRules, APickedDayMovesTheEndButNeverPastNow)
{
    const std::int64_t now = At(2025, 3, 10, 9, 30);
    struct Case {
        const char* what;
        bool startPicked;
        StatsPeriodPick picked;
        StatsPeriodPick expected;
    };
    // Whichever day was picked, the end gives way to the start: a pair of 5 and 3 March becomes 5
    // and 5 in both directions. A day beyond now becomes now itself, 09:30 included, not that
    // day's midnight.
    const Case cases[] = {
        {"start after the end", true, {At(2025, 3, 5, 0, 0), At(2025, 3, 3, 0, 0)},
         {At(2025, 3, 5, 0, 0), At(2025, 3, 5, 0, 0)}},
        {"start within the period", true, {At(2025, 3, 2, 0, 0), At(2025, 3, 3, 0, 0)},
         {At(2025, 3, 2, 0, 0), At(2025, 3, 3, 0, 0)}},
        {"start after now", true, {At(2025, 3, 11, 0, 0), At(2025, 3, 3, 0, 0)}, {now, now}},
        {"end before the start", false, {At(2025, 3, 5, 0, 0), At(2025, 3, 3, 0, 0)},
         {At(2025, 3, 5, 0, 0), At(2025, 3, 5, 0, 0)}},
        {"end after now", false, {At(2025, 3, 1, 0, 0), At(2025, 3, 12, 0, 0)}, {At(2025, 3, 1, 0, 0), now}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.startPicked ? AfterStartPicked(c.picked, now) : AfterEndPicked(c.picked, now), c.expected);
    }
}

TEST_F(StatisticsWindowRules, DaysAreShownInEnglishLongFormAndFailedDaysByTheirNoon)
{
    EXPECT_EQ(StatsLongDate(At(2025, 3, 1, 0, 0)), "Saturday, March 01, 2025");
    EXPECT_EQ(StatsLongDate(At(2025, 3, 3, 0, 0)), "Monday, March 03, 2025");
    // Both ends count: 1 to 3 March is three days, and a period of a single day is one, not zero.
    EXPECT_EQ(StatsProgressUpperBound(At(2025, 3, 1, 0, 0), At(2025, 3, 3, 0, 0)), 3);
    EXPECT_EQ(StatsProgressUpperBound(At(2025, 3, 1, 0, 0), At(2025, 3, 1, 0, 0)), 1);
    // The index counts from zero at the start day: 27 February plus 2 passes the 28th and gives 1
    // March, as 2025 is no leap year.
    EXPECT_EQ(StatsFailedDay(At(2025, 2, 27, 0, 0), 2), "20250301");
    EXPECT_EQ(LocalMidnightOf(At(2025, 3, 1, 17, 45)), At(2025, 3, 1, 0, 0));
    EXPECT_TRUE(SameLocalDate(At(2025, 3, 1, 0, 0), At(2025, 3, 1, 23, 59)));
    EXPECT_FALSE(SameLocalDate(At(2025, 3, 1, 0, 0), At(2024, 3, 1, 0, 0)));

    // The night the clocks go forward is an hour short: the third day of the period is still the
    // third date.
    const test_util::ScopedEnv daylightSaving{"TZ", std::string("EST5EDT,M3.2.0,M11.1.0")};
    ::tzset();
    // 9 March lasts 23 hours here, so 48 hours after midnight on the 8th is already 01:00 on the
    // 10th.
    EXPECT_EQ(StatsFailedDay(At(2025, 3, 8, 0, 0), 2), "20250310");
    // Noon on this day is only 11 hours after midnight; taking 12 hours off it would land at 23:00
    // on the 8th.
    EXPECT_EQ(LocalMidnightOf(At(2025, 3, 9, 12, 0)), At(2025, 3, 9, 0, 0));
}

TEST_F(StatisticsWindowRules, EachDialogShowsItsRecordFieldsUnderItsHeaders)
{
    // Equal commands collapse in a set, so its final size also proves that no two dialogs share
    // one.
    std::set<int> commands;
    for (const StatsDialogSpec& spec : StatsDialogSpecs()) {
        SCOPED_TRACE(spec.className);
        commands.insert(spec.command);
        // Compares addresses: the lookup has to hand out the very element of the table being
        // walked, not an equal copy.
        EXPECT_EQ(StatsDialogSpecOf(spec.command), &spec);
        PeriodStats empty;
        empty.kind = spec.kind;
        // Each list gets one record, so whichever list the kind selects yields exactly one row.
        empty.channels.resize(1);
        empty.lines.resize(1);
        empty.dispatchers.resize(1);
        const std::vector<StatsGridRow> rows = StatsGridRows(spec, empty);
        ASSERT_EQ(rows.size(), 1u);
        // The first header belongs to the row's name, which is not among the values.
        EXPECT_EQ(rows[0].values.size() + 1, spec.headers.size());
    }
    EXPECT_EQ(commands.size(), 10u);
    EXPECT_EQ(StatsDialogSpecOf(32826), nullptr);

    LineStats lobby;
    lobby.m_strName = "Lobby           ";
    lobby.m_dwAnsweredCalls = 10;
    lobby.m_dwUnansweredCalls = 1;
    lobby.m_wAvgRingTime = 6;
    lobby.m_wLongestRing = 65535;
    lobby.m_dwOutCalls = 0xFFFFFFFF;
    PeriodStats lines;
    lines.kind = kStatsLines;
    lines.lines = {lobby};
    // The first value is a sum, 10 answered plus 1 unanswered calls. The longest ring, 65535,
    // stays positive, and the name keeps its padding blanks.
    EXPECT_EQ(StatsGridRows(*StatsDialogSpecOf(32830), lines),
              (std::vector<StatsGridRow>{{"Lobby           ", {11, 1, 6, 65535}}}));
    // The full 32-bit count 0xFFFFFFFF comes out as a signed number, hence -1.
    EXPECT_EQ(StatsGridRows(*StatsDialogSpecOf(32836), lines).at(0).values.at(0), -1);
    EXPECT_TRUE(StatsGridRows(*StatsDialogSpecOf(32835), lines).empty()) << "a result of another kind";

    DispatcherStats desk;
    desk.m_strName = "Desk            ";
    desk.m_dwBusyPeriod = 30;
    desk.m_dwPercentBusy = 33;
    PeriodStats dispatchers;
    dispatchers.kind = kStatsDispatchers;
    dispatchers.dispatchers = {desk};
    EXPECT_EQ(StatsGridRows(*StatsDialogSpecOf(32835), dispatchers),
              (std::vector<StatsGridRow>{{"Desk            ", {30, 33}}}));
}

}  // namespace

}  // namespace statistics_windows_test
