// The live tables behind the central processor's statistics reports: entries found by the
// resource's name, rebuilt in resource order, and emptied by the start of a new period.
#include "statistics_fixture.h"

#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zur_statistics_handlers.h"

#include <gtest/gtest.h>

#include <vector>

namespace statistics_tables_test {

namespace {

using namespace stats_test;
using Bytes = std::vector<std::uint8_t>;

// The header is three bytes: the type, a zero and the payload length. The length has a single
// byte, so a payload must stay within 255 bytes.
Bytes Frame(std::uint8_t type, const Bytes& payload)
{
    Bytes frame{type, 0, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// The duration travels low byte first: 300 is sent as 44 and 1, since 1 * 256 + 44 = 300.
int Call(std::uint8_t channel, std::uint16_t duration)
{
    const Bytes frame = Frame(99, {channel, static_cast<std::uint8_t>(duration), static_cast<std::uint8_t>(duration >> 8)});
    return OnZurChannelCall(frame.data(), static_cast<int>(frame.size()));
}

// The flag is byte 7 of the payload counted from zero, which puts it at index 10 of the frame
// behind the three header bytes.
int NewPeriod(std::uint8_t flag)
{
    const Bytes frame = Frame(97, {0, 0, 0, 0, 0, 0, 0, flag});
    return OnZurStatisticsPeriod(frame.data(), static_cast<int>(frame.size()));
}

// Joins the three tables in a fixed order, channels, lines, dispatchers, so one comparison checks
// both their contents and their order.
std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const ChannelStats& stats : ChannelStatsArray_G)
        names.push_back(stats.m_strName);
    for (const LineStats& stats : LineStatsArray_G)
        names.push_back(stats.m_strName);
    for (const DispatcherStats& stats : DispatcherStatsArray_G)
        names.push_back(stats.m_strName);
    return names;
}

class StatisticsTablesTest : public ::testing::Test {
protected:
    StatsScope scope{"zorm-stats-tables"};
};

// Channels 3 and 9 are both named Fire, so their calls of 100 and 40 land in one entry: 2 calls, a
// sum of 140, an average of 70.
TEST_F(StatisticsTablesTest, ChannelsOfOneNameShareAnEntryAndUnknownChannelsChangeNothing)
{
    scope.Load(StatsDbase({{3, "Fire"}, {9, "Fire"}, {12, "Police"}}));
    ASSERT_EQ(Call(3, 100), 1);
    ASSERT_EQ(Call(9, 40), 1);
    ASSERT_EQ(ChannelStatsArray_G.size(), 1u);
    const ChannelStats& fire = ChannelStatsArray_G[0];
    EXPECT_EQ(fire.m_strName, "Fire            ");
    EXPECT_EQ(fire.m_dwNumCalls, 2u);
    EXPECT_EQ(fire.m_dwCallsTime, 140u);
    EXPECT_EQ(fire.m_wLongestCall, 100);
    EXPECT_EQ(fire.m_wAvgCallTime, 70);

    // An undefined channel and channel 128 do not exist for the statistics.
    Call(5, 10);
    Call(128, 10);
    EXPECT_EQ(Names(), std::vector<std::string>{"Fire            "});
    EXPECT_EQ(ChannelStatsArray_G[0].m_dwNumCalls, 2u);

    // Before the system database is loaded, nothing counts.
    scope.doc.GetDbase(0)->m_CslsAr.SetNumOfObjs(Dbase::kConsoles);
    // Resizing the console table dropped Csl1, and without a defined console the database does not
    // count as loaded.
    ASSERT_FALSE(scope.doc.IsSysDbaseLoaded());
    // Police has no entry yet and Fire has one, so these two calls check that nothing is created
    // and nothing is counted.
    Call(12, 10);
    Call(3, 10);
    EXPECT_EQ(Names(), std::vector<std::string>{"Fire            "});
    EXPECT_EQ(ChannelStatsArray_G[0].m_dwNumCalls, 2u);
}

// Finding an entry creates it when the name is new, so the index reflects the order of asking:
// channel 9 gets 0 and channel 2 gets 1. Each table counts its own indexes.
TEST_F(StatisticsTablesTest, EntriesFollowTheReportsUntilARebuildPutsThemInResourceOrder)
{
    scope.Load(StatsDbase({{2, "Alpha"}, {9, "Zulu"}}, {{4, "Lobby"}, {1, "Desk"}}, {{0, "Csl1"}, {7, "Sup"}}));
    SystemStatistics& statistics = scope.Statistics();
    EXPECT_EQ(statistics.FindChannelStats(9), 0);
    EXPECT_EQ(statistics.FindChannelStats(2), 1);
    EXPECT_EQ(statistics.FindLineStats(4), 0);
    EXPECT_EQ(statistics.FindDispatcherStats(7), 0);
    EXPECT_EQ(statistics.FindChannelStats(9), 0) << "found again by its name";
    // The three cases are a negative number, a slot without a definition and a number past the
    // end. None of them adds an entry, as the list of names below confirms.
    for (const int missing : {-1, 3, 128})
        EXPECT_EQ(statistics.FindChannelStats(missing), -1) << missing;
    EXPECT_EQ(statistics.FindLineStats(72), -1);
    EXPECT_EQ(statistics.FindDispatcherStats(36), -1);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Zulu            ", "Alpha           ", "Lobby           ",
                                                 "Sup             "}));

    ChannelStats counted;
    counted.m_dwNumCalls = 5;
    ASSERT_TRUE(SetChannelStats(0, counted));
    // The rebuild goes by slot number and also takes in resources nobody asked for, here Desk and
    // Csl1. Zulu moves from index 0 to 1, so an index obtained before a rebuild must not be used
    // after it.
    statistics.RebuildTables();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha           ", "Zulu            ", "Desk            ",
                                                 "Lobby           ", "Csl1            ", "Sup             "}));
    EXPECT_EQ(ChannelStatsArray_G[1].m_dwNumCalls, 0u) << "a rebuild starts from zero";
}

TEST_F(StatisticsTablesTest, SettingAnEntryKeepsItsNameAndEntriesOutsideTheTableAreRefused)
{
    scope.Load(StatsDbase({{1, "Fire"}}));
    ASSERT_EQ(scope.Statistics().FindChannelStats(1), 0);
    ChannelStats stats;
    stats.m_dwNumCalls = 3;
    stats.m_strName = "Other";
    ASSERT_TRUE(SetChannelStats(0, stats));
    EXPECT_EQ(GetChannelStats(0)->m_strName, "Fire            ");
    EXPECT_EQ(GetChannelStats(0)->m_dwNumCalls, 3u);
    // The channel table has one entry, so 1 is the first index past its end. The line and
    // dispatcher tables have none yet and refuse both values.
    for (const int entry : {-1, 1}) {
        EXPECT_FALSE(SetChannelStats(entry, stats)) << entry;
        EXPECT_FALSE(GetChannelStats(entry)) << entry;
        EXPECT_FALSE(SetLineStats(entry, {})) << entry;
        EXPECT_FALSE(SetDispatcherStats(entry, {})) << entry;
    }

    scope.Statistics().InitChannelStats(0, 1);
    EXPECT_EQ(GetChannelStats(0)->m_dwNumCalls, 0u);
    EXPECT_EQ(GetChannelStats(0)->m_strName, "Fire            ");
    // The second argument is the channel that supplies the name. Number 200 has no channel, so the
    // entry is kept with a name of 16 blanks.
    scope.Statistics().InitChannelStats(0, 200);
    EXPECT_EQ(GetChannelStats(0)->m_strName, std::string(16, ' '));
}

TEST_F(StatisticsTablesTest, ANewPeriodEmptiesTheTablesAndKeepsTheConsoleClock)
{
    scope.Load(StatsDbase({{1, "Fire"}}));
    // The new period takes its start from this clock, so it has to be set before the frame
    // arrives.
    scope.frame.State().m_pConsoleTime = At(2025, 3, 9, 13, 5);
    ASSERT_EQ(Call(1, 50), 1);

    // The handler returns 1 for either flag, so only the tables and the setting tell whether a new
    // period began.
    ASSERT_EQ(NewPeriod(0), 1);
    EXPECT_EQ(ChannelStatsArray_G.at(0).m_dwNumCalls, 1u) << "byte 7 other than 1 changes nothing";
    EXPECT_EQ(sZORMSettings.lastStatsPeriod, 0);

    ASSERT_EQ(NewPeriod(1), 1);
    EXPECT_EQ(ChannelStatsArray_G.at(0).m_dwNumCalls, 0u);
    EXPECT_EQ(sZORMSettings.lastStatsPeriod, At(2025, 3, 9, 13, 5));
}

}  // namespace

}  // namespace statistics_tables_test
