/*
 * Runs the settings parser on INI files in a scratch folder and compares both the record it fills
 * and the files it leaves, byte for byte. Most tests go through start(), which reads into a
 * ZORMSettings record and lets the parser go, so the files are looked at after its destructor has
 * run. The answer of read_settings_in is false when something had to be repaired, but true when a
 * file is merely absent or a value out of range is ignored. The last test checks the bounds of the
 * statistics period in several time zones.
 */
#include "zorm/shell/core/zorm_settings_parser.h"

#include "core_fixture.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace zorm_settings_parser_test {

namespace fs = std::filesystem;

namespace {

using core_test::ScopedTimeZone;

// 365 days of 86400 seconds. It is both the earliest time the period may hold in UTC and the
// default for all three of its values.
constexpr std::int64_t k1971 = 31536000;  // 1971-01-01 00:00 UTC
constexpr std::int64_t kDay = 86400;

// The lines of an INI file as the parser writes them.
std::string ini(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// 79 characters, written above each section of a file the parser makes or rewrites.
const std::string kSeparator = "# " + std::string(77, '-');

// Leaves out the separator lines the parser would write, so a file found unchanged after a start
// has not been rewritten, even with the same values.
std::string settings_file(const std::string& alarmType, const std::string& timeFormat, const std::string& updateBios,
                          const std::string& version = "1")
{
    return ini({"[FileInfo]", "version = " + version, "[Misc]", "Alarm Type = " + alarmType,
                "Time Format = " + timeFormat, "Update Bios = " + updateBios});
}

// Has the parser's own layout, with the keys of a section in alphabetical order, so it serves both
// as input and as the expected result.
std::string stats_file(std::int64_t ending, std::int64_t last, std::int64_t starting)
{
    return ini({kSeparator, "[FileInfo]", "version = 1", kSeparator, "[StatsPeriod]",
                "Ending Period = " + std::to_string(ending), "Last Stats Period = " + std::to_string(last),
                "Starting Period = " + std::to_string(starting)});
}

// Cuts the time of day off: the remainder of a division by 86400 is the number of seconds since
// 00:00 UTC.
std::int64_t today_utc()
{
    const std::int64_t now = std::time(nullptr);
    return now - now % kDay;
}

class ZORMSettingsParserTest : public ::testing::Test {
protected:
    // One start of the program: the parser reads both files and goes, writing what it still holds.
    bool start(ZORMSettings& settings) const
    {
        ZORMSettingsParser parser(m_settings, m_stats);
        return parser.read_settings_in(settings);
    }
    // Answers nullopt for a file that does not exist, which keeps it apart from an empty one.
    std::optional<std::string> contents(const std::string& path) const
    {
        if (!fs::exists(path))
            return std::nullopt;
        return test_util::read_file(path);
    }

    // With the zone held at UTC the parser's local-time bounds agree with k1971 and today_utc(),
    // whatever zone the machine is in.
    ScopedTimeZone m_zone{"UTC"};
    // Must stay above the two paths, which are built from it in the order of declaration.
    test_util::ScratchFolder m_folder;
    const std::string m_settings = m_folder / "ZORMSettings.INI";
    const std::string m_stats = m_folder / "ZORMStats.INI";
};

TEST_F(ZORMSettingsParserTest, IncompleteSettingsAreRepairedAndMissingStatisticsMade)
{
    // Lacks the version and Update Bios, and writes its keys in ways the parser reads but does not
    // write: no spaces around the equals sign, and "off" for False.
    test_util::write_file(m_settings, "[Misc]\r\n; chosen by the installer\r\nAlarm Type=1\r\nTime Format = off\r\n"
                                      "Colour = blue\r\n");
    ZORMSettings settings;
    test_util::LogCapture log;
    EXPECT_FALSE(start(settings));

    EXPECT_EQ(settings.version, 1u);
    EXPECT_EQ(settings.alarmType, 1);
    EXPECT_FALSE(settings.timeFormat);
    EXPECT_TRUE(settings.updateBios);
    EXPECT_EQ(settings.endingPeriod, k1971);
    EXPECT_EQ(settings.lastStatsPeriod, k1971);
    EXPECT_EQ(settings.startingPeriod, k1971);
    EXPECT_TRUE(log.contains("Invalid data found in ZORM settings file " + m_settings));
    EXPECT_TRUE(log.contains("The statistics settings file " + m_stats + " does not exist yet"));

    // Keys the program does not know stay; the comment above a key that was set goes.
    const std::string expectedSettings = ini({kSeparator, "[Misc]", "Alarm Type = 1", "Colour = blue",
                                              "Time Format = False", "Update Bios = True", kSeparator, "[FileInfo]",
                                              "version = 1"});
    EXPECT_EQ(contents(m_settings), expectedSettings);
    // A fixed number checks the helpers themselves: two separator lines take 81 bytes each with
    // their line ends, and the other seven lines take 105.
    EXPECT_EQ(expectedSettings.size(), 267u);
    EXPECT_EQ(contents(m_stats), stats_file(k1971, k1971, k1971));
    EXPECT_EQ(stats_file(k1971, k1971, k1971).size(), 286u);
}

TEST_F(ZORMSettingsParserTest, NoFilesGiveTheDefaults)
{
    ZORMSettings settings;
    // Set to something other than the defaults, so that the 3 and the true found below must come
    // from the read.
    settings.alarmType = 0;
    settings.timeFormat = false;
    // The first start: no fault, only a note for each file made.
    test_util::LogCapture log;
    EXPECT_TRUE(start(settings));
    // Compares the whole log, so a warning about invalid data would fail the test as well.
    EXPECT_EQ(log.texts(), (std::vector<std::string>{
                               "The settings file " + m_settings + " does not exist yet; it is made with the default "
                               "settings.",
                               "The statistics settings file " + m_stats + " does not exist yet; it is made with the "
                               "default period."}));
    EXPECT_EQ(settings.alarmType, 3);
    EXPECT_TRUE(settings.timeFormat);
    EXPECT_EQ(contents(m_settings), ini({kSeparator, "[FileInfo]", "version = 1", kSeparator, "[Misc]",
                                         "Alarm Type = 3", "Time Format = True", "Update Bios = True"}));
    EXPECT_EQ(contents(m_stats), stats_file(k1971, k1971, k1971));

    // The next start finds both files complete.
    EXPECT_TRUE(start(settings));
}

// A missing key or another version makes the parser rewrite the file, and then the other values
// are put in its own spelling too: "off" and "0" become False. An alarm type out of range leaves
// the default 3 in the record and the bad value in the file.
TEST_F(ZORMSettingsParserTest, SettingsFileCases)
{
    struct Case {
        const char* name;
        std::string file;
        std::int32_t alarmType;
        bool timeFormat;
        bool updateBios;
        bool complete;
        std::optional<std::string> rewritten;  // the file after the start, when it is rewritten
    };
    const Case cases[] = {
        {"complete", settings_file("0", "False", "False"), 0, false, false, true, std::nullopt},
        {"another version", settings_file("2", "off", "0", "2"), 2, false, false, false,
         ini({kSeparator, "[FileInfo]", "version = 1", kSeparator, "[Misc]", "Alarm Type = 2", "Time Format = False",
              "Update Bios = False"})},
        // Out of range: ignored without a repair.
        {"alarm type 7", settings_file("7", "True", "True"), 3, true, true, true, std::nullopt},
        {"alarm type -1", settings_file("-1", "True", "True"), 3, true, true, true, std::nullopt},
        // "on" reads as the 12-hour clock.
        {"time format on", settings_file("1", "on", "1"), 1, true, true, true, std::nullopt},
        {"key missing", ini({"[FileInfo]", "version = 1", "[Misc]", "Alarm Type = 2", "Time Format = 0"}), 2, false,
         true, false,
         ini({kSeparator, "[FileInfo]", "version = 1", kSeparator, "[Misc]", "Alarm Type = 2", "Time Format = False",
              "Update Bios = True"})},
    };
    for (const Case& c : cases) {
        test_util::write_file(m_settings, c.file);
        // A complete statistics file, so that the answer of start() depends on the settings file
        // alone.
        test_util::write_file(m_stats, stats_file(k1971, k1971, k1971));
        ZORMSettings settings;
        EXPECT_EQ(start(settings), c.complete) << c.name;
        EXPECT_EQ(settings.version, 1u) << c.name;
        EXPECT_EQ(settings.alarmType, c.alarmType) << c.name;
        EXPECT_EQ(settings.timeFormat, c.timeFormat) << c.name;
        EXPECT_EQ(settings.updateBios, c.updateBios) << c.name;
        // Without an expected new text the file must still be the input.
        EXPECT_EQ(contents(m_settings), c.rewritten.value_or(c.file)) << c.name;
        EXPECT_EQ(contents(m_stats), stats_file(k1971, k1971, k1971)) << c.name;
    }
}

// Each value is checked against the bounds by itself and falls back to k1971 if outside them. A
// starting period after the ending one is a fault of order: the ending is raised to the starting
// period, so 32400000 and 40000000 become 40000000 twice, and the file is rewritten.
TEST_F(ZORMSettingsParserTest, StatisticsPeriodCases)
{
    const std::int64_t today = today_utc();
    const std::string settings = settings_file("3", "True", "True");
    struct Case {
        const char* name;
        std::optional<std::string> stats;  // ZORMStats.INI, when there is one
        std::string settingsExtra;         // more lines of ZORMSettings.INI
        std::int64_t ending, last, starting;
        bool complete;
        std::optional<std::string> statsAfter;  // ZORMStats.INI after the start
    };
    // The upper bound is today 00:00 itself: today is accepted, while today + 3600 is ignored. A
    // period found in the settings file is used without making a statistics file, unless it needed
    // a repair.
    const Case cases[] = {
        // Below the lower bound: ignored, and the file is not rewritten for it.
        {"starting too early", stats_file(32400000, 32400000, 0), "", 32400000, 32400000, k1971, true,
         stats_file(32400000, 32400000, 0)},
        {"today is the last day", stats_file(today, today, today - kDay), "", today, today, today - kDay, true,
         stats_file(today, today, today - kDay)},
        {"after today 00:00", stats_file(today + 3600, today + 3600, k1971), "", k1971, k1971, k1971, true,
         stats_file(today + 3600, today + 3600, k1971)},
        {"starting after ending", stats_file(32400000, k1971, 40000000), "", 40000000, k1971, 40000000, false,
         stats_file(40000000, k1971, 40000000)},
        {"key missing", ini({"[StatsPeriod]", "Ending Period = 32400000", "Starting Period = 32000000"}), "", 32400000,
         k1971, 32000000, false,
         ini({kSeparator, "[StatsPeriod]", "Ending Period = 32400000", "Last Stats Period = 31536000",
              "Starting Period = 32000000", kSeparator, "[FileInfo]", "version = 1"})},
        // Older installations kept the period in the settings file.
        {"from the settings file",
         std::nullopt,
         ini({"[StatsPeriod]", "Ending Period = 32400000", "Last Stats Period = 32300000",
              "Starting Period = 32000000"}),
         32400000, 32300000, 32000000, true, std::nullopt},
        {"from the settings file, out of order", std::nullopt,
         ini({"[StatsPeriod]", "Ending Period = 32000000", "Last Stats Period = 32300000",
              "Starting Period = 32400000"}),
         32400000, 32300000, 32400000, false, stats_file(32400000, 32300000, 32400000)},
    };
    for (const Case& c : cases) {
        // Takes away the file of the case before, since some cases need it absent; removing a file
        // that is not there is no error.
        fs::remove(m_stats);
        if (c.stats)
            test_util::write_file(m_stats, *c.stats);
        test_util::write_file(m_settings, settings + c.settingsExtra);
        ZORMSettings record;
        EXPECT_EQ(start(record), c.complete) << c.name;
        EXPECT_EQ(record.endingPeriod, c.ending) << c.name;
        EXPECT_EQ(record.lastStatsPeriod, c.last) << c.name;
        EXPECT_EQ(record.startingPeriod, c.starting) << c.name;
        EXPECT_EQ(contents(m_stats), c.statsAfter) << c.name;
        EXPECT_EQ(contents(m_settings), settings + c.settingsExtra) << c.name << ": the settings file is left alone";
    }
}

// The two saves are separate: one writes the settings file and the other the period. The files are
// read while the parser still exists, so it is the saves that wrote them and not its destructor.
TEST_F(ZORMSettingsParserTest, SavesWriteTheRecord)
{
    ZORMSettings settings;
    ZORMSettingsParser parser(m_settings, m_stats);
    parser.read_settings_in(settings);

    settings.alarmType = 0;
    settings.updateBios = false;
    settings.startingPeriod = 32000000;
    settings.endingPeriod = 32400000;
    settings.lastStatsPeriod = 32300000;
    EXPECT_TRUE(parser.save_settings(settings));
    EXPECT_TRUE(parser.save_stats_settings(settings));
    EXPECT_EQ(contents(m_settings), ini({kSeparator, "[FileInfo]", "version = 1", kSeparator, "[Misc]",
                                         "Alarm Type = 0", "Time Format = True", "Update Bios = False"}));
    EXPECT_EQ(contents(m_stats), stats_file(32400000, 32300000, 32000000));

    // A file that cannot be written fails the save.
    ZORMSettingsParser lost(m_folder / "gone/ZORMSettings.INI", m_folder / "gone/ZORMStats.INI");
    test_util::LogCapture log;
    EXPECT_FALSE(lost.save_settings(settings));
    EXPECT_FALSE(lost.save_stats_settings(settings));
}

// In a POSIX zone text the number counts hours west of UTC. With EST5 local midnight is 05:00 UTC,
// so the lower bound is 31536000 + 18000 = 31554000; with JST-9 it is 15:00 UTC of the day before,
// giving 31536000 - 32400 = 31503600.
TEST_F(ZORMSettingsParserTest, BoundsAreInLocalTime)
{
    struct Case {
        const char* zone;
        std::int64_t offset;  // seconds local midnight lies after UTC midnight
    };
    for (const Case& c : {Case{"UTC", 0}, Case{"EST5", 5 * 3600}, Case{"JST-9", -9 * 3600}}) {
        // Replaces the fixture's UTC for this round only.
        const ScopedTimeZone zone(c.zone);
        EXPECT_EQ(stats_time_lower_bound(), k1971 + c.offset) << c.zone;
        // Today 00:00 local time lies within the last day, whatever the hour.
        const std::int64_t now = std::time(nullptr);
        const std::int64_t upper = stats_time_upper_bound();
        // Taking the offset away must leave a whole number of days, which makes the bound a local
        // midnight. The two checks after it leave just one such midnight, the latest that is not
        // after now.
        EXPECT_EQ((upper - c.offset) % kDay, 0) << c.zone;
        EXPECT_LE(upper, now) << c.zone;
        EXPECT_GT(upper, now - kDay) << c.zone;
    }
}

}  // namespace

}  // namespace zorm_settings_parser_test
