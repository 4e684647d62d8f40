// The configuration report written over an existing one by a writer that is killed at each of its
// file writes in turn, and by one whose disk fills up: the report in its place is always either
// the old one, byte for byte, or the new one complete; what a killed writer left beside it goes
// with the next report.
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/testing/harbor_control_system.h"
#include "zorm/hwres/report/testing/scripted_report_dialog.h"
#include "zorm/shell/core/zorm_strings.h"

#include "testing/filling_disk.h"
#include "testing/scratch_folder.h"
#include "testing/write_killer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace report_file_kill_test {

namespace {

using test_util::read_file;

constexpr int kYes = 6;
const std::string kOldReport = "<html><body>the report of last week</body></html>\r\n";

class ReportFileKill : public ::testing::Test {
protected:
    ReportFileKill() { LoadZormStrings(); }

    // Writes the harbor system's report over the one in place, the overwrite allowed.
    bool Generate(FileCalls* calls = nullptr)
    {
        ScriptedReportDialog dialog(kYes);
        ConfigurationManual manual(path, &dialog, ReportTablesOf(HarborControlSystem()));
        if (calls)
            manual.SetFileCalls(*calls);
        return manual.Generate();
    }

    test_util::ScratchFolder scratch{"report-kill"};
    std::string path = scratch / "ZORMConfig.html";
};

TEST_F(ReportFileKill, AWriterKilledAtAnyOfItsWritesLeavesTheOldReportOrTheNewOneComplete)
{
    ASSERT_TRUE(Generate());
    const std::string complete = read_file(path);
    ASSERT_GT(complete.size(), 100000u);

    test_util::write_file(path, kOldReport);
    const test_util::WriteKillRun whole = test_util::RunKilledAtWrite([this] { Generate(); }, scratch.path().string(), 0);
    ASSERT_TRUE(whole.traced);
    ASSERT_TRUE(whole.finished);
    EXPECT_EQ(read_file(path), complete);
    // The temporary file made, the head, each page, the contents again, the tail, the rename.
    ASSERT_GT(whole.calls, 25);

    int old = 0;
    for (int kill = 1; kill <= whole.calls; ++kill) {
        // Each run starts alike: without what the run before left beside the report.
        for (const std::string& name : test_util::folder_entries(scratch.path()))
            if (name != "ZORMConfig.html")
                std::filesystem::remove(scratch.path() / name);
        test_util::write_file(path, kOldReport);
        const test_util::WriteKillRun run = test_util::RunKilledAtWrite([this] { Generate(); }, scratch.path().string(), kill);
        ASSERT_TRUE(run.killed) << "call " << kill;
        const std::string report = read_file(path);
        EXPECT_TRUE(report == kOldReport || report == complete) << "killed at " << run.killedAt;
        old += report == kOldReport ? 1 : 0;
    }
    EXPECT_EQ(old, whole.calls) << "only the last call, the rename, puts the new report in place";

    // What the last killed writer left beside the report goes with the next report.
    EXPECT_GT(test_util::folder_entries(scratch.path()).size(), 1u);
    test_util::write_file(path, kOldReport);
    ASSERT_TRUE(Generate());
    EXPECT_EQ(read_file(path), complete);
    EXPECT_EQ(test_util::folder_entries(scratch.path()), std::vector<std::string>{"ZORMConfig.html"});
    RecordProperty("kills", whole.calls);
    std::printf("[ report ] killed at each of %d file writes\n", whole.calls);
}

TEST_F(ReportFileKill, AFullFolderLeavesTheOldReportWhole)
{
    for (const std::int64_t room : {std::int64_t{0}, std::int64_t{100}, std::int64_t{60000}}) {
        SCOPED_TRACE(room);
        test_util::write_file(path, kOldReport);
        test_util::FillingDisk disk;
        disk.SetRoom(room);
        ScriptedReportDialog dialog(kYes);
        ConfigurationManual manual(path, &dialog, ReportTablesOf(HarborControlSystem()));
        manual.SetFileCalls(disk);
        EXPECT_FALSE(manual.Generate());
        EXPECT_TRUE(manual.WriteFailed());
        EXPECT_EQ(dialog.PostedMessages().back(), std::make_pair(WM_APP_REPORT_DONE, kReportNotWritten))
            << "the dialog is told";
        EXPECT_EQ(dialog.WriteFailures(),
                  (std::vector<std::pair<std::string, std::string>>{{path, "No space left on device"}}))
            << "where and why, before the end";
        EXPECT_EQ(read_file(path), kOldReport);
        EXPECT_EQ(test_util::folder_entries(scratch.path()), std::vector<std::string>{"ZORMConfig.html"});
    }
}

TEST_F(ReportFileKill, AReportThatCannotBeMadeIsToldWithItsPathAndReason)
{
    const std::string missing = (scratch.path() / "Gone" / "ZORMConfig.html").string();
    ScriptedReportDialog dialog(kYes);
    ConfigurationManual manual(missing, &dialog, ReportTablesOf(HarborControlSystem()));
    EXPECT_FALSE(manual.Generate());
    EXPECT_TRUE(manual.WriteFailed());
    EXPECT_EQ(dialog.WriteFailures(),
              (std::vector<std::pair<std::string, std::string>>{{missing, std::strerror(ENOENT)}}));
    EXPECT_EQ(dialog.PostedMessages().back(), std::make_pair(WM_APP_REPORT_DONE, kReportNotWritten));
}

}  // namespace

}  // namespace report_file_kill_test
