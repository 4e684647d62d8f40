// The check of the caller-ID directory: the report of entries with errors and of conflicting
// entries, its progress steps, and the local directory's check of its working table.
#include "console/callerid/caller_id_check.h"
#include "console/callerid/caller_id_db.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/console_settings.h"
#include "console/testing/console_folders.h"
#include "console/testing/recording_services.h"
#include "ibpp/caller_id_recordset.h"
#include "support/data_management_tools.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace caller_id_check_test {

namespace {

using Texts = std::vector<std::string>;
using Entries = std::vector<CallerIDRecord>;

// The report as lines: "! first | second" for a text line ("  " when not an error), the alias for
// an entry; "step" for each progress step when asked.
class RecordedReport : public CallerIdCheckReport {
public:
    void AddMessageRow(const std::string& first, const std::string& second, bool error) override
    {
        // A separator between groups is an error row with two empty texts and comes out as "!  |
        // ", which is how the two-group case below spells it.
        lines.push_back((error ? "! " : "  ") + first + " | " + second);
    }
    void AddRecordRow(const CallerIDRecord& record) override { lines.push_back(record.alias); }
    void StepProgress() override { ++steps; }
    Texts lines;
    int steps = 0;
};

const std::string kErrors = "! The following records have errors | in the ";
const std::string kSame = "! The following records have the same | Type, ID and Channel";

CallerIDTable TableOf(const Entries& entries)
{
    CallerIDTable table;
    for (const CallerIDRecord& entry : entries)
        AppendCallerIDRow(table, entry);
    return table;
}

// Every call has its own table and report. The step count is assigned, not added, so a caller can
// reuse one counter for several checks.
Texts Check(const Entries& entries, int* steps = nullptr)
{
    CallerIDTable table = TableOf(entries);
    RecordedReport report;
    CheckCallerIdTable(table, report);
    if (steps)
        *steps = report.steps;
    return report.lines;
}

class CallerIdCheckTest : public ::testing::Test {
protected:
    CallerIdCheckTest() { LoadCallerIdStrings(); }
};

TEST_F(CallerIdCheckTest, EveryKindOfErrorIsReportedUnderItsHeadingInTheSortedOrder)
{
    // One directory holds every kind of error. The entry without an alias, Car and Van share
    // Mobile 0042 on channel 3; Cab and Taxi share Portable 0077, once on any channel (-1) and
    // once on channel 5.
    const Entries entries = {
        {"", "Mobile", "0042", 3},      {"Bus", "Mobil", "0042", 3},  {"Car", "Mobile", "0042", 3},
        {"Van", "Mobile", "0042", 3},   {"Cab", "Portable", "0077", -1}, {"Taxi", "Portable", "0077", 5},
        {"Gate", "Zef Unit", "E000", 2},
    };
    // An entry can be in several sections: Bus has an unknown type and is listed under the ID
    // heading as well. The empty text after the "same" heading is the entry with no alias, which
    // belongs to the group of Car and Van; it is not a separator.
    EXPECT_EQ(Check(entries), (Texts{kErrors + "Alias field", "", kErrors + "Type field", "Bus", kErrors + "ID field",
                                     "Bus", "Gate", kSame, "", "Car", "Van", kErrors + "Channel field", "Cab", "Taxi"}));
}

TEST_F(CallerIdCheckTest, RunsOfOneTypeAndIdBecomeDuplicateOrChannelGroups)
{
    struct Case {
        const char* what;
        Entries entries;
        Texts report;
    };
    // Input order does not decide the groups: A and C of the two-group case are apart in the
    // table, yet come out together. The whole report is compared, so an entry that must not be
    // reported, such as A on channel 4, fails the case if it appears.
    const std::vector<Case> cases = {
        {"the same channel twice", {{"A", "Mobile", "1234", 3}, {"B", "Mobile", "1234", 3}}, {kSame, "A", "B"}},
        {"any channel beside a channel",
         {{"A", "Mobile", "1234", -1}, {"B", "Mobile", "1234", 3}},
         {kErrors + "Channel field", "A", "B"}},
        {"channels 3, 3 and 4: the lone 4 is not reported",
         {{"A", "Mobile", "1234", 4}, {"B", "Mobile", "1234", 3}, {"C", "Mobile", "1234", 3}},
         {kSame, "B", "C"}},
        {"two groups, an empty line between them",
         {{"A", "Mobile", "1234", 3}, {"B", "Mobile", "2345", 3}, {"C", "Mobile", "1234", 3}, {"D", "Mobile", "2345", 3}},
         {kSame, "A", "C", "! " + std::string(" | "), "B", "D"}},
        {"a type in other letter case forms no run and is no type",
         {{"A", "DTMF", "12", 3}, {"B", "dtmf", "12", 3}},
         {kErrors + "Type field", "B", kErrors + "ID field", "B"}},
        {"an empty alias with a bad ID is in both sections",
         {{"", "Mobile", "12x4", 3}},
         {kErrors + "Alias field", "", kErrors + "ID field", ""}},
        {"a clean directory gives no line", {{"A", "Mobile", "0042", 3}, {"B", "Portable", "0042", 3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check(c.entries), c.report);
    }
}

TEST_F(CallerIdCheckTest, TheProgressStepsEveryThreeHundredthOfTheRowsInEachOfTheFourPasses)
{
    Entries entries;
    // The IDs run from 1000 to 1199 without a repeat, so no two entries conflict. Three hundredths
    // of 200 rows is 6; a pass gives 200 / 6 = 33 whole steps and four passes give 132.
    for (int i = 0; i < 200; ++i)
        entries.push_back({"U" + std::to_string(i), "Mobile", std::to_string(1000 + i), 3});
    int steps = 0;
    Check(entries, &steps);
    EXPECT_EQ(steps, 4 * (200 / 6)) << "a step every 6 rows";
    // Three hundredths of 2 rows is below one, so the progress steps at every row: 2 in a pass, 8
    // in total.
    Check({{"A", "Mobile", "0042", 3}, {"B", "Mobile", "0043", 3}}, &steps);
    EXPECT_EQ(steps, 4 * 2) << "under 34 rows: every row";
}

// A local directory over a file in a scratch root.
class CallerIdLocalCheckTest : public CallerIdCheckTest {
protected:
    CallerIdLocalCheckTest()
    {
        std::filesystem::create_directories(root.path() / "Kestrova/QVS 9700/Config/Dispatch_Console");
        sConsoleSettings.SetDefaults();
        sConsoleSettings.SetCallerIdDatabaseType(ConsoleSettings::kCallerIdDatabaseLocal);
        sConsoleSettings.SetLocalFileName("callers.xml");
    }
    // The settings object outlives the test; without this the next test would start with this
    // one's database type and file name.
    ~CallerIdLocalCheckTest() override { sConsoleSettings.SetDefaults(); }
    static std::string Path() { return GetConsoleDataFolder(5) + "/callers.xml"; }

    // Must stay declared ahead of the folders, which take its path; members are destroyed in
    // reverse, so the root also outlives them.
    test_util::ScratchFolder root{"qvs-callerid-check"};
    ScopedConsoleFolders folders{root.path()};
    RecordingServices services;
};

TEST_F(CallerIdLocalCheckTest, TheLocalDirectoryChecksItsTableOnlyWhileAvailable)
{
    ASSERT_TRUE(WriteCallerIdRecordset(Path(), {{"Van", "Zef Unit", "00B2", 3}, {"Car", "Mobile", "0042", 3}},
                                       CallerIdColumns::withRecordId));
    CallerIDDB directory;
    RecordedReport report;
    EXPECT_EQ(directory.CheckDatabase(report), 0) << "not open: not available";
    directory.Open();
    ASSERT_EQ(directory.IsAvailable(), 1);
    // The result 1 tells that the check ran, not that it found something: neither entry has an
    // error or a conflict, so the report stays empty.
    EXPECT_EQ(directory.CheckDatabase(report), 1);
    EXPECT_TRUE(report.lines.empty());
    EXPECT_TRUE(services.shell.Boxes().empty());
}

}  // namespace

}  // namespace caller_id_check_test
