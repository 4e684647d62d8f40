// The period reader: the TOTAL columns of a period's day files merged into one record per name.
#include "statistics_fixture.h"

#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "zorm/diagnostics/core/statistics_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>

namespace statistics_period_test {

namespace {

using namespace stats_test;

// A block of a test day file: its name, kind and the TOTAL values of some rows (0 elsewhere).
struct TestBlock {
    std::string name;
    int kind;
    // Keyed by the row's index within its kind, so one number means different rows in different
    // kinds: 1 is the call time of a channel but the answered calls of a line.
    std::map<int, int> totals;
};

// Writes the two header texts, then for each block its key line and the complete row list of its
// kind. The value goes into the first and fifth of the seven columns and the other five stay zero.
std::string DayFileText(const std::vector<TestBlock>& blocks)
{
    std::string text = std::string(kStatsAvailableText) + kStatsColumnsText;
    for (const TestBlock& block : blocks) {
        text += StatsKey(block.name) + "\n";
        const std::vector<std::string> rows = StatisticsRowNames(block.kind);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const auto total = block.totals.find(static_cast<int>(row));
            // A row missing from the map is still written, as zero, because a block counts only
            // with all its rows. An empty map therefore gives a whole block of zeros.
            const std::string value = std::to_string(total == block.totals.end() ? 0 : total->second);
            text += RowLine(rows[row], {value, "0", "0", "0", value, "0", "0"}) + "\n";
        }
    }
    return ToDayFileBytes(text);
}

class StatisticsPeriodTest : public ::testing::Test {
protected:
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be read at once. The date is the bare YYYYMMDD that forms the file name.
    void Write(const std::string& date, const std::string& bytes) const
    {
        std::ofstream(scope.StatsFolder() + date + ".sts", std::ios::binary) << bytes;
    }
    // Empties the queue while collecting, so a second call returns only what was posted since the
    // first.
    std::vector<platform::PostedMessage> Posted()
    {
        std::vector<platform::PostedMessage> posted;
        while (const auto message = dialog.Take())
            posted.push_back(*message);
        return posted;
    }

    StatsScope scope{"zorm-stats-period"};
    platform::QueueMessageTarget dialog;
};

// Covers three days, both ends included, with no file for the second. The counts and times are
// summed, the averages are worked out from the sums, and the longest values are the maximum over
// the days.
TEST_F(StatisticsPeriodTest, ALinePeriodSumsTheDaysOfItsLineBlocksAndReportsTheMissingDay)
{
    // The channel and the console share the name Lobby with a line, so their values would show up
    // in the line's record if the reader matched blocks by name alone.
    const TestBlock channel{"Lobby", kStatsChannels, {{0, 7}, {1, 70}}};
    const TestBlock console{"Lobby", kStatsDispatchers, {{0, 3}}};
    Write("20250301", DayFileText({channel,
                                   {"Lobby", kStatsLines, {{1, 4}, {2, 1}, {3, 400}, {10, 50}, {4, 150}, {11, 20}}},
                                   {"Dock", kStatsLines, {{6, 2}, {7, 30}, {8, 20}}},
                                   console}));
    Write("20250303", DayFileText({channel,
                                   {"Lobby", kStatsLines, {{1, 6}, {2, 0}, {3, 300}, {10, 16}, {4, 90}, {11, 35}}},
                                   console}));
    // The flag is global and one test here leaves it true, so it has to be cleared before a read
    // that should run to its end.
    StopStatsRead_G = false;
    const test_util::LogCapture log;
    const PeriodStats period = scope.Statistics().ReadPeriod(kStatsLines, &dialog, At(2025, 3, 1, 0, 0),
                                                             At(2025, 3, 3, 0, 0));
    // The day shown as unreadable has its cause in the log.
    EXPECT_EQ(log.texts(), std::vector<std::string>{"The statistics day file [" + scope.StatsFolder() +
                                                    "20250302.sts] is not read: No such file or directory"});

    ASSERT_EQ(period.lines.size(), 2u);
    EXPECT_TRUE(period.channels.empty());
    EXPECT_TRUE(period.dispatchers.empty());
    const LineStats& lobby = period.lines[0];
    // Names come back padded with blanks to 16 characters, so the expected text must carry the
    // padding.
    EXPECT_EQ(lobby.m_strName, "Lobby           ");
    EXPECT_EQ(lobby.m_dwAnsweredCalls, 10u);
    EXPECT_EQ(lobby.m_dwUnansweredCalls, 1u);
    // No row in the files holds 11; it follows from 4 + 6 answered and 1 + 0 unanswered calls. The
    // same 11 divides the ring time, 50 + 16 = 66, to give 6, while the call time of 700 is
    // divided by the 10 answered calls to give 70.
    EXPECT_EQ(lobby.m_dwTotalIncCalls, 11u);
    EXPECT_EQ(lobby.m_dwIncCallsTime, 700u);
    EXPECT_EQ(lobby.m_wAvgIncCallTime, 70);
    EXPECT_EQ(lobby.m_dwRingTime, 66u);
    EXPECT_EQ(lobby.m_wAvgRingTime, 6);
    EXPECT_EQ(lobby.m_wLongestIncCall, 150);
    EXPECT_EQ(lobby.m_wLongestRing, 35);
    // Dock appears on the first day only and still gets a record, placed in the order of first
    // appearance. Its average is 30 / 2 = 15.
    const LineStats& dock = period.lines[1];
    EXPECT_EQ(dock.m_strName, "Dock            ");
    EXPECT_EQ(dock.m_dwOutCalls, 2u);
    EXPECT_EQ(dock.m_wAvgOutCallTime, 15);
    EXPECT_EQ(dock.m_wLongestOutCall, 20);

    // Progress counts days from 1 and is posted before the day is read, while a failure carries
    // the day's index from 0. The missing second day thus gives progress 2 and then failure 1, and
    // the read goes on to the third day.
    EXPECT_EQ(Posted(), (std::vector<platform::PostedMessage>{{WM_APP_STATS_PROGRESS, 1, 0},
                                                             {WM_APP_STATS_PROGRESS, 2, 0},
                                                             {WM_APP_STATS_DAY_FAILED, 1, 0},
                                                             {WM_APP_STATS_PROGRESS, 3, 0}}));
}

TEST_F(StatisticsPeriodTest, DispatchersAreTotalledOverTheDaysWithTheirBusyShareRecomputed)
{
    Write("20250301", DayFileText({{"Csl1", kStatsDispatchers, {{0, 2}, {1, 100}, {2, 80}, {16, 30}, {17, 70}}}}));
    Write("20250302", DayFileText({{"Csl1", kStatsDispatchers, {{0, 2}, {1, 20}, {2, 15}, {16, 10}, {17, 290}}},
                                   {"Csl2", kStatsDispatchers, {}}}));
    StopStatsRead_G = false;
    // A null dialog is allowed: the period is read the same way without anyone to post to.
    const PeriodStats period = scope.Statistics().ReadPeriod(kStatsDispatchers, nullptr, At(2025, 3, 1, 0, 0),
                                                             At(2025, 3, 2, 0, 0));
    ASSERT_EQ(period.dispatchers.size(), 2u);
    const DispatcherStats& csl1 = period.dispatchers[0];
    EXPECT_EQ(csl1.m_dwPhoneIcCalls, 4u);
    EXPECT_EQ(csl1.m_wAvgPhoneIcCall, 30) << "the summed time by the summed count";
    EXPECT_EQ(csl1.m_wLongestPhoneIcCall, 80);
    // Rows 16 and 17 sum to 40 and 360, and 40 out of 400 is 10 percent. Averaging the daily
    // shares of 30 and about 3 percent would give a different result.
    EXPECT_EQ(csl1.m_dwPercentBusy, 10u);
    // Both times are zero for Csl2, and its share must come out as 0 without a division by zero.
    EXPECT_EQ(period.dispatchers[1].m_dwPercentBusy, 0u);
}

TEST_F(StatisticsPeriodTest, ABlockOfAnUnknownKindEndsTheDayWithTheBlocksBeforeIt)
{
    std::string text = DayFileText({{"Fire", kStatsChannels, {{0, 5}}}, {"Water", kStatsChannels, {{0, 1}}}});
    const std::size_t second = text.find("Water");
    // The search starts at the second block's name, so the first block stays intact. The changed
    // text is the first row name, by which the kind of a block is recognised.
    text.replace(text.find("Num. calls", second), 10, "Num. balls");
    Write("20250301", text);
    StopStatsRead_G = false;
    const PeriodStats period = scope.Statistics().ReadPeriod(kStatsChannels, &dialog, At(2025, 3, 1, 0, 0),
                                                             At(2025, 3, 1, 0, 0));
    ASSERT_EQ(period.channels.size(), 1u);
    EXPECT_EQ(period.channels[0].m_strName, "Fire            ");
    EXPECT_EQ(period.channels[0].m_dwNumCalls, 5u);
    // The day is reported as failed although the block before the damage was kept, so a failure
    // message does not mean that the day added nothing.
    EXPECT_EQ(Posted(), (std::vector<platform::PostedMessage>{{WM_APP_STATS_PROGRESS, 1, 0},
                                                             {WM_APP_STATS_DAY_FAILED, 0, 0}}));
}

// The live record holds one call of 100 and the day file one of 20. Merged they give 2 calls, an
// average of 120 / 2 = 60 and a longest call of 100.
TEST_F(StatisticsPeriodTest, TodaysPeriodStartsFromTheLiveRecordsAndAStopEndsBeforeTheNextDay)
{
    scope.Load(StatsDbase({{4, "Fire"}}));
    const int entry = scope.Statistics().FindChannelStats(4);
    ChannelStats live = *GetChannelStats(entry);
    AddChannelCall(live, 100);
    ASSERT_TRUE(SetChannelStats(entry, live));
    Write("20250309", DayFileText({{"Fire", kStatsChannels, {{0, 1}, {1, 20}, {2, 20}}}}));

    const std::time_t now = At(2025, 3, 9, 13, 5);
    // Live records belong to the current day only, so a period dated the day before gets an empty
    // seed.
    EXPECT_TRUE(scope.Statistics().LiveRecordsForPeriod(kStatsChannels, At(2025, 3, 8, 0, 0), now).channels.empty());
    PeriodStats seed = scope.Statistics().LiveRecordsForPeriod(kStatsChannels, At(2025, 3, 9, 0, 0), now);
    ASSERT_EQ(seed.channels.size(), 1u);
    StopStatsRead_G = false;
    const PeriodStats period = scope.Statistics().ReadPeriod(kStatsChannels, nullptr, At(2025, 3, 9, 0, 0),
                                                             At(2025, 3, 9, 0, 0), seed);
    ASSERT_EQ(period.channels.size(), 1u);
    EXPECT_EQ(period.channels[0].m_dwNumCalls, 2u);
    EXPECT_EQ(period.channels[0].m_wAvgCallTime, 60);
    EXPECT_EQ(period.channels[0].m_wLongestCall, 100);

    // With the flag already set, the read ends before its first day: the result is the seed with
    // its single call, and not even a progress message is posted. The count of 1 also shows that
    // the earlier read left the seed unchanged.
    StopStatsRead_G = true;
    const PeriodStats stopped = scope.Statistics().ReadPeriod(kStatsChannels, &dialog, At(2025, 3, 9, 0, 0),
                                                              At(2025, 3, 9, 0, 0), seed);
    EXPECT_EQ(stopped.channels.at(0).m_dwNumCalls, 1u);
    EXPECT_TRUE(Posted().empty());
}

// Every way a day file can be cut short or damaged ends its day cleanly: the lists hold whole
// blocks only, each of its kind's rows, and a cut or damage is reported.
TEST_F(StatisticsPeriodTest, MutatedDayFilesAreReadWithinTheirBoundsAndOnlyWholeBlocksCount)
{
    const std::string valid = DayFileText({{"Fire", kStatsChannels, {{0, 5}, {1, 50}}},
                                           {"Lobby", kStatsLines, {{1, 4}}},
                                           {"Csl1", kStatsDispatchers, {{16, 9}}}});
    const std::string path = scope.StatsFolder() + "fuzz.sts";
    const SystemStatistics& statistics = scope.Statistics();
    {
        // The undamaged file is parsed first, to show that it gives all three blocks and no
        // message. Without this, the rounds below could pass on a file that never parsed.
        std::ofstream(path, std::ios::binary) << valid;
        std::vector<std::string> names, rowNames, values;
        ASSERT_TRUE(statistics.ParseDayFile(path, 1, &dialog, names, rowNames, values));
        EXPECT_EQ(names, (std::vector<std::string>{"Fire            ", "Lobby           ", "Csl1            "}));
        EXPECT_EQ(values.size(), std::size_t(kChannelRows + kLineRows + kDispatcherRows));
        EXPECT_TRUE(Posted().empty());
    }
    // One generator runs through all rounds, so a failing round can be repeated only by running
    // the ones before it with the same seed.
    std::mt19937_64 random(test_util::FuzzSeed(1));
    for (int round = 0; round < 400; ++round) {
        std::string bytes = valid;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int edit = 0; edit < edits; ++edit) {
            // The position may equal the size, which is valid for cutting and inserting and keeps
            // the divisor above zero once the text is empty. Overwriting needs an existing byte,
            // hence the check in that case.
            const std::size_t at = random() % (bytes.size() + 1);
            switch (random() % 4) {
            case 0:
                bytes.resize(at);
                break;
            case 1:
                if (at < bytes.size())
                    bytes[at] = static_cast<char>(random());
                break;
            case 2:
                bytes.insert(at, 1, static_cast<char>(random()));
                break;
            default:
                if (at < bytes.size())
                    bytes.erase(at, 1 + random() % 100);
                break;
            }
        }
        // Truncating removes the previous round's bytes, which could otherwise remain behind a
        // shorter text.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        std::vector<std::string> names, rowNames, values;
        // The result is true for damaged files as well, so damage shows only in the posted message
        // and in the blocks that are absent.
        ASSERT_TRUE(statistics.ParseDayFile(path, 1, &dialog, names, rowNames, values));
        ASSERT_EQ(rowNames.size(), values.size());
        std::size_t rows = 0;
        // Walks the flat row list block by block: the first row name tells the kind, and the kind
        // tells how many rows to skip. Ending exactly at the size of the list proves that no
        // partial block was left in it.
        for (std::size_t block = 0; block < names.size(); ++block) {
            ASSERT_LT(rows, rowNames.size());
            const std::size_t count = rowNames[rows] == statistics.ChannelRows()[0] ? kChannelRows
                                      : rowNames[rows] == statistics.LineRows()[0] ? kLineRows
                                                                                    : kDispatcherRows;
            rows += count;
        }
        ASSERT_EQ(rows, rowNames.size()) << "round " << round;
        // An edit may have hit a number, so each value that was kept must still parse as a field.
        for (const std::string& value : values)
            ASSERT_TRUE(ParseStatsField(value)) << value;
        const std::vector<platform::PostedMessage> posted = Posted();
        // Parsing stops at the first damage, so one file posts at most one failure. None is posted
        // when the edits leave a readable file, for example a cut at its full length.
        ASSERT_LE(posted.size(), 1u);
        // The day was passed as 1 and is reported by its index from 0.
        if (!posted.empty())
            EXPECT_EQ(posted[0], (platform::PostedMessage{WM_APP_STATS_DAY_FAILED, 0, 0}));
    }
}

}  // namespace

}  // namespace statistics_period_test
