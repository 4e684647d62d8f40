// The hourly cycle: the live counters added into the day file of the hour that has just ended,
// and the central processor asked for the next period.
#include "statistics_fixture.h"

#include "testing/log_capture.h"
#include "testing/scratch_folder.h"
#include "zorm/diagnostics/core/statistics_text.h"
#include "zorm/shell/core/zorm_settings_parser.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace statistics_day_file_test {

namespace {

using namespace stats_test;
namespace fs = std::filesystem;

// A statistics object that counts its requests for the next period instead of sending them.
class CountingStatistics : public SystemStatistics {
public:
    int requests = 0;

protected:
    void SendNextPeriodRequest() override { ++requests; }
};

const std::string kHeader =
    "NAME\tSTATS               \tTOTAL  \t0-4H  \t4-8H   \t8-12H  \t12-16H \t16-20H \t20-0H  ";

class StatisticsDayFileTest : public ::testing::Test {
protected:
    // The database of the test in the document and in the statistics object's copies.
    void Load(const Dbase& dbase)
    {
        scope.Load(dbase);
        statistics.SetChannels(*scope.doc.GetChannels(0));
        statistics.SetLines(*scope.doc.GetLines(0));
        statistics.SetConsoles(*scope.doc.GetConsoles(0));
    }
    // Channel `channel` counts one call of `duration`.
    void ChannelCall(int channel, std::uint16_t duration)
    {
        const int entry = statistics.FindChannelStats(channel);
        ChannelStats stats = *GetChannelStats(entry);
        AddChannelCall(stats, duration);
        ASSERT_TRUE(SetChannelStats(entry, stats));
    }
    // Message 97 at the console clock `now`, as its handler takes it.
    void NewPeriod(std::time_t now)
    {
        statistics.RebuildTables();
        sZORMSettings.lastStatsPeriod = now;
    }
    std::string DayFile(const std::string& date) const { return scope.StatsFolder() + date + ".sts"; }

    StatsScope scope{"zorm-stats-day-file"};
    CountingStatistics statistics;
};

TEST_F(StatisticsDayFileTest, TheFirstCycleOfAnHourWritesTheDayFileAndAsksForTheNextPeriod)
{
    Load(StatsDbase({{4, "Ambulance"}}));
    ChannelCall(4, 150);
    statistics.OnStatisticsTick(At(2025, 3, 9, 13, 5));

    const std::string path = DayFile("20250309");
    FileLines file = ReadLines(path);
    EXPECT_TRUE(file.crlf);
    ASSERT_EQ(file.lines.size(), 11u);
    EXPECT_EQ(file.lines[0], "All the Statistics are available.");
    EXPECT_EQ(file.lines[1], kHeader);
    EXPECT_EQ(file.lines[1].size(), 80u);
    EXPECT_EQ(file.lines[2], "Ambulance       ");
    for (std::size_t row = 3; row < 11; ++row)
        EXPECT_EQ(file.lines[row].size(), 77u) << row;
    EXPECT_EQ(file.lines[4], "\tCalls Time          \t150    \t0      \t0      \t0      \t150    \t0      \t0      ");
    EXPECT_EQ(file.lines[3], RowLine("Num. calls          ", {"1", "0", "0", "0", "1", "0", "0"}));
    EXPECT_EQ(file.lines[6], RowLine("Avg. Call Time      ", {"150", "0", "0", "0", "150", "0", "0"}));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
    EXPECT_EQ(statistics.requests, 1);

    // The central processor begins the next period; the next hour adds its call.
    NewPeriod(At(2025, 3, 9, 13, 5));
    statistics.OnStatisticsTick(At(2025, 3, 9, 13, 40));
    EXPECT_EQ(statistics.requests, 1) << "the hour is done";
    ChannelCall(4, 40);
    statistics.OnStatisticsTick(At(2025, 3, 9, 14, 2));
    EXPECT_EQ(statistics.requests, 2);
    file = ReadLines(path);
    // The rebuild gave the defined console its entry, whose block follows.
    ASSERT_EQ(file.lines.size(), 11u + 20);
    EXPECT_EQ(file.lines[11], "Csl1            ");
    EXPECT_EQ(file.lines[3], RowLine("Num. calls          ", {"2", "0", "0", "0", "2", "0", "0"}));
    EXPECT_EQ(file.lines[4], RowLine("Calls Time          ", {"190", "0", "0", "0", "190", "0", "0"}));
    EXPECT_EQ(file.lines[5], RowLine("Long. Call          ", {"150", "0", "0", "0", "150", "0", "0"}));
    EXPECT_EQ(file.lines[6], "\tAvg. Call Time      \t95     \t0      \t0      \t0      \t95     \t0      \t0      ");
}

TEST_F(StatisticsDayFileTest, HourZeroClosesTheDayBeforeAndANewNameGetsItsBlockInItsGroup)
{
    Load(StatsDbase({{4, "Ambulance"}}, {{2, "Lobby"}}, {{0, "Csl1"}}));
    statistics.FindChannelStats(4);
    statistics.FindDispatcherStats(0);
    statistics.OnStatisticsTick(At(2025, 3, 9, 23, 10));
    NewPeriod(At(2025, 3, 9, 23, 10));

    // The rebuild gives the line its entry; its day file has no block for it yet.
    ChannelCall(4, 30);
    LineStats line = *GetLineStats(0);
    AddLineIncomingCall(line, 60, 8, kIncomingAnswered);
    ASSERT_TRUE(SetLineStats(0, line));
    statistics.OnStatisticsTick(At(2025, 3, 10, 0, 20));

    EXPECT_FALSE(fs::exists(DayFile("20250310")));
    const FileLines file = ReadLines(DayFile("20250309"));
    ASSERT_EQ(file.lines.size(), 2u + 9 + 14 + 20);
    EXPECT_EQ(file.lines[2], "Ambulance       ");
    EXPECT_EQ(file.lines[3], RowLine("Num. calls          ", {"1", "0", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(file.lines[11], "Lobby           ");
    EXPECT_EQ(file.lines[12], RowLine("Total Inc. Calls    ", {"1", "0", "0", "0", "0", "0", "1"}));
    EXPECT_EQ(file.lines[14 + 10], RowLine("Avg. Ring Time      ", {"8", "0", "0", "0", "0", "0", "8"}));
    EXPECT_EQ(file.lines[25], "Csl1            ");
    EXPECT_EQ(file.lines[26], RowLine("Num. Phone/Ic. calls", {"0", "0", "0", "0", "0", "0", "0"}));
}

TEST_F(StatisticsDayFileTest, ATickColumnFollowsTheHourThatHasJustEnded)
{
    Load(StatsDbase({{4, "Ambulance"}}));
    // Hour: the column that takes the counters (1 is 0-4H, 6 is 20-0H).
    const std::vector<std::pair<int, int>> cases{{1, 1}, {4, 1}, {5, 2}, {12, 3}, {13, 4}, {20, 5}, {21, 6}, {23, 6}};
    int day = 1;
    for (const auto& [hour, column] : cases) {
        ChannelCall(4, 10);
        statistics.OnStatisticsTick(At(2025, 4, day, hour, 2));
        std::vector<std::string> values(7, "0");
        values[0] = values[static_cast<std::size_t>(column)] = "1";
        char date[16];
        std::snprintf(date, sizeof date, "202504%02d", day);
        EXPECT_EQ(ReadLines(DayFile(date)).lines.at(3), RowLine("Num. calls          ", values)) << hour;
        NewPeriod(At(2025, 4, day, hour, 2));
        ++day;
    }
}

TEST_F(StatisticsDayFileTest, UntilTheNextPeriodBeginsTheHourIsAddedOnceAndAskedForAgain)
{
    Load(StatsDbase({{4, "Ambulance"}}));
    ChannelCall(4, 20);
    statistics.OnStatisticsTick(At(2025, 3, 9, 15, 1));
    statistics.OnStatisticsTick(At(2025, 3, 9, 15, 2));
    EXPECT_EQ(statistics.requests, 2);
    EXPECT_EQ(ReadLines(DayFile("20250309")).lines.at(3), RowLine("Num. calls          ", {"1", "0", "0", "0", "1", "0", "0"}));

    // Without a loaded system database nothing happens.
    scope.doc.GetDbase(0)->m_CslsAr.SetNumOfObjs(Dbase::kConsoles);
    statistics.OnStatisticsTick(At(2025, 3, 9, 16, 1));
    EXPECT_EQ(statistics.requests, 2);
}

TEST_F(StatisticsDayFileTest, AValuePastTheLargestIsCappedAndMarksTheFileOnce)
{
    Load(StatsDbase({{4, "Ambulance"}}));
    ChannelStats stats;
    stats.m_dwNumCalls = 1;
    stats.m_dwCallsTime = 9999990;
    const int entry = statistics.FindChannelStats(4);
    ASSERT_TRUE(SetChannelStats(entry, stats));
    statistics.OnStatisticsTick(At(2025, 3, 9, 13, 5));
    EXPECT_EQ(ReadLines(DayFile("20250309")).lines.at(0), "All the Statistics are available.");

    NewPeriod(At(2025, 3, 9, 13, 5));
    stats.m_dwCallsTime = 10;
    ASSERT_TRUE(SetChannelStats(entry, stats));
    statistics.OnStatisticsTick(At(2025, 3, 9, 14, 5));
    FileLines file = ReadLines(DayFile("20250309"));
    EXPECT_EQ(file.lines.at(0), "Some statistics are corrupted   .");
    EXPECT_EQ(file.lines.at(0).size(), 33u);
    EXPECT_EQ(file.lines.at(4), RowLine("Calls Time          ", {"9999999", "0", "0", "0", "9999999", "0", "0"}));

    NewPeriod(At(2025, 3, 9, 14, 5));
    ASSERT_TRUE(SetChannelStats(entry, stats));
    statistics.OnStatisticsTick(At(2025, 3, 9, 15, 5));
    file = ReadLines(DayFile("20250309"));
    EXPECT_EQ(file.lines.at(0), "Some statistics are corrupted   .");
    EXPECT_EQ(file.lines.at(1), kHeader);
    EXPECT_EQ(file.lines.at(4), RowLine("Calls Time          ", {"9999999", "0", "0", "0", "9999999", "0", "0"}));
}

TEST_F(StatisticsDayFileTest, ADayFileThatCannotBeReadIsLoggedAndTheNextPeriodIsStillAskedFor)
{
    Load(StatsDbase({{4, "Ambulance"}}));
    ChannelCall(4, 20);
    fs::create_directories(DayFile("20250309"));
    test_util::LogCapture log;
    statistics.OnStatisticsTick(At(2025, 3, 9, 15, 1));
    EXPECT_EQ(statistics.requests, 1);
    EXPECT_TRUE(log.contains("20250309.sts] could not be read"));

    // Nothing was added, so the next tick of the hour tries again.
    fs::remove(DayFile("20250309"));
    statistics.OnStatisticsTick(At(2025, 3, 9, 15, 2));
    EXPECT_EQ(ReadLines(DayFile("20250309")).lines.at(3), RowLine("Num. calls          ", {"1", "0", "0", "0", "1", "0", "0"}));
}

TEST_F(StatisticsDayFileTest, ADamagedBlockIsLeftAsItIsAndTheOthersAreUpdated)
{
    Load(StatsDbase({{4, "Ambulance"}, {5, "Fire"}}));
    statistics.FindChannelStats(4);
    statistics.FindChannelStats(5);
    statistics.OnStatisticsTick(At(2025, 3, 9, 13, 5));
    NewPeriod(At(2025, 3, 9, 13, 5));
    // The first block's count of calls is no number any more.
    const std::string path = DayFile("20250309");
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t field = bytes.find("Num. calls          \t") + 21;
    bytes.replace(field, 2, "x1");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    ChannelCall(4, 20);
    ChannelCall(5, 30);
    test_util::LogCapture log;
    statistics.OnStatisticsTick(At(2025, 3, 9, 14, 5));
    const FileLines file = ReadLines(path);
    EXPECT_EQ(file.lines.at(4), RowLine("Calls Time          ", {"0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(file.lines.at(13), RowLine("Calls Time          ", {"30", "0", "0", "0", "30", "0", "0"}));
    EXPECT_TRUE(log.contains("Ambulance"));
}

// A day file whose first head line ends in a bare line feed: each hourly update writes the file
// with CR LF line ends throughout and the same size afterwards, and the period reader reads it
// before and after every update.
TEST_F(StatisticsDayFileTest, ABareLineFeedInTheHeadKeepsTheFileReadableAcrossUpdates)
{
    Load(StatsDbase({{4, "Ambulance"}}));
    ChannelCall(4, 20);
    statistics.OnStatisticsTick(At(2025, 3, 9, 13, 5));
    const std::string path = DayFile("20250309");
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    std::string bytes = test_util::read_file(path);
    const std::size_t end = bytes.find("available.\r\n") + 10;
    ASSERT_NE(end, std::string::npos + 10);
    bytes.replace(end, 2, " \n");
    test_util::write_file(path, bytes);

    const auto calls = [this] {
        StopStatsRead_G = false;
        const PeriodStats period =
            statistics.ReadPeriod(kStatsChannels, nullptr, At(2025, 3, 9, 0, 0), At(2025, 3, 9, 0, 0));
        return period.channels.size() == 1 ? static_cast<int>(period.channels[0].m_dwNumCalls) : -1;
    };
    // The period ends today, so the reader starts from the live records; emptied, only the file
    // counts.
    NewPeriod(At(2025, 3, 9, 13, 5));
    EXPECT_EQ(calls(), 1);
    std::vector<std::uintmax_t> sizes;
    for (int hour = 14; hour <= 16; ++hour) {
        ChannelCall(4, 20);
        statistics.OnStatisticsTick(At(2025, 3, 9, hour, 5));
        NewPeriod(At(2025, 3, 9, hour, 5));
        sizes.push_back(fs::file_size(path));
        EXPECT_EQ(calls(), hour - 12) << "after the update of hour " << hour;
        const FileLines file = ReadLines(path);
        EXPECT_TRUE(file.crlf);
        EXPECT_EQ(file.lines.at(0), "All the Statistics are available. ");
    }
    EXPECT_EQ(sizes[1], sizes[0]);
    EXPECT_EQ(sizes[2], sizes[0]);
}

// Day files that the period reader reads whole, with bytes that the programs' own writing never
// puts there, and a console named with a line feed in the database: three hourly updates keep
// each file reading whole, at one size, and add the hour's call to the channel's block.
TEST_F(StatisticsDayFileTest, AFileThatReadsWholeStillDoesAfterThreeHourlyUpdates)
{
    const auto replace = [](std::string from, std::string to) {
        return [from, to](std::string& bytes) {
            const std::size_t at = bytes.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            bytes.replace(at, from.size(), to);
        };
    };
    const struct {
        const char* what;
        std::string console;
        std::function<void(std::string&)> damage;
        std::vector<std::string> names;
        bool capped = false;
    } cases[] = {
        {"a line feed inside a block's name", "Csl1", replace("Csl1            ", "Csl\n1           "),
         {"Ambulance       ", "Csl 1           ", "Csl1            ", "Csl2            "}},
        {"a CR LF inside a block's name", "Csl1", replace("Csl1            ", "Cs\r\n1           "),
         {"Ambulance       ", "Cs\r\n1           ", "Csl1            ", "Csl2            "}},
        {"a line feed inside a value field", "Csl1",
         // The 8-12H field of the row "Long. Call": "0" and six blanks.
         replace("Long. Call          \t20     \t0      \t0      \t0 ",
                 "Long. Call          \t20     \t0      \t0      \t0\n"),
         {"Ambulance       ", "Csl1            ", "Csl2            "}},
        {"a stray byte after the last line end", "Csl1", [](std::string& bytes) { bytes += 'X'; },
         {"Ambulance       ", "Csl1            ", "Csl2            "}},
        {"a stray line feed after the last line end", "Csl1", [](std::string& bytes) { bytes += '\n'; },
         {"Ambulance       ", "Csl1            ", "Csl2            "}},
        {"a console named with a line feed", "Csl\n1", [](std::string&) {},
         {"Ambulance       ", "Csl 1           ", "Csl2            "}},
        {"a short first line and a value capped", "Csl1", replace("All the Statistics are available.", "Stats"),
         {"Ambulance       ", "Csl1            ", "Csl2            "}, true},
    };
    // The blocks the period reader finds, and the count of calls in the first one; nothing when
    // it reports the day as failed.
    struct Read {
        std::vector<std::string> names;
        std::string calls;
    };
    const auto readWhole = [this](const std::string& path) -> std::optional<Read> {
        platform::QueueMessageTarget dialog;
        std::vector<std::string> names, rows, values;
        if (!statistics.ParseDayFile(path, 1, &dialog, names, rows, values) || dialog.Take() || values.empty())
            return std::nullopt;
        return Read{names, values[0]};
    };
    int day = 0;
    // Each case on a day of its own; a failed assertion ends only its case.
    const auto check = [&](const auto& c) {
        ++day;
        ChannelStatsArray_G.clear();
        LineStatsArray_G.clear();
        DispatcherStatsArray_G.clear();
        // The day file holds the channel and the first console; the second console's block comes
        // with the first update.
        Load(StatsDbase({{4, "Ambulance"}}, {}, {{0, c.console}, {1, "Csl2"}}));
        statistics.FindDispatcherStats(0);
        ChannelCall(4, 20);
        statistics.OnStatisticsTick(At(2025, 5, day, 13, 5));
        NewPeriod(At(2025, 5, day, 13, 5));
        const std::string path = DayFile("202505" + std::string(day < 10 ? "0" : "") + std::to_string(day));
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
        std::string bytes = test_util::read_file(path);
        c.damage(bytes);
        test_util::write_file(path, bytes);
        ASSERT_TRUE(readWhole(path)) << "the reader takes the file whole before the updates";
        if (c.capped) {
            ChannelStats stats = *GetChannelStats(0);
            stats.m_dwCallsTime = 9999999;
            ASSERT_TRUE(SetChannelStats(0, stats));
        }

        std::vector<std::uintmax_t> sizes;
        for (int hour = 14; hour <= 16; ++hour) {
            ChannelCall(4, 20);
            statistics.OnStatisticsTick(At(2025, 5, day, hour, 5));
            NewPeriod(At(2025, 5, day, hour, 5));
            sizes.push_back(fs::file_size(path));
            const std::optional<Read> read = readWhole(path);
            ASSERT_TRUE(read) << "after the update of hour " << hour;
            EXPECT_EQ(read->names, c.names);
            EXPECT_EQ(read->calls, FormatStatsField(hour - 12)) << "the channel's block takes each hour";
        }
        EXPECT_EQ(sizes[1], sizes[0]);
        EXPECT_EQ(sizes[2], sizes[0]);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        check(c);
    }
}

}  // namespace

}  // namespace statistics_day_file_test
