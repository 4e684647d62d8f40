// The database manager's writers in its output folders, which the programs of every user of the
// machine share: another user puts a symbolic link or a hard link under the name of the next file
// a writer appends to or rewrites. The file the link leads to stays as it was, the planted entry
// stays in place (nothing is read through it into a file of the program's either), the error log
// gets one record and the user the writer's notice once where it has one, and the records are
// kept as for a missing folder: the memory dump keeps its lines, the statistics their live
// counters, the change log and the load reports their records, for the next try. A name taken
// for a while in any way (a link, a second name, a FIFO, a folder, the file's lock held) costs
// the change log and the load reports no record: each goes in once, in order, once it is free.
#include "statistics_fixture.h"

#include "platform/clock.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/planted_link.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/taken_name.h"
#include "zorm/diagnostics/core/memory_tools.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/log_error.h"
#include "zorm/shell/core/zur_tool_handlers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shared_folder_links_test {

namespace {

using namespace stats_test;
namespace fs = std::filesystem;
using test_util::LinkKind;
using test_util::read_file;

// A statistics object that sends no request for the next period.
class QuietStatistics : public SystemStatistics {
protected:
    void SendNextPeriodRequest() override {}
};

// 2025-03-09 13:05 UTC: the statistics cycle, the calendar and the main frame's clock.
const std::time_t kNow = At(2025, 3, 9, 13, 5);

// One writer as the test drives it.
struct Writer {
    const char* name;
    // The folder and the name of the file the writer writes next.
    std::string folder;
    std::string next;
    // Hands the writer its record `number` and has it written.
    std::function<void(int number)> write;
    // Whether the file holds record `number`.
    std::function<bool(const std::string& file, int number)> holds;
    // The writer's notice: the boxes shown with its text (none for a writer without one).
    std::optional<std::string> notice;
    // The records still kept.
    std::function<std::size_t()> kept;
    // A new start of the writer once the name is free again (nothing when it tries every time).
    std::function<void()> restart;
    // A writer of a new run of the program (nothing kept from the case before).
    std::function<void()> begin;
};

std::string NameOfDay(const char* format, std::time_t time)
{
    std::tm local{};
    ::localtime_r(&time, &local);
    char name[64];
    return std::string(name, std::strftime(name, sizeof name, format, &local));
}

std::vector<std::uint8_t> TaskLoadFrame(int console)
{
    std::vector<std::uint8_t> frame{5, 0, 22, static_cast<std::uint8_t>(console)};
    frame.resize(25, 1);
    return frame;
}

std::vector<std::uint8_t> CallLoadFrame(int rx)
{
    return {6, 0, 5, static_cast<std::uint8_t>(rx), 2, 3, 4, 95};
}

class SharedDataFolders : public ::testing::Test {
protected:
    SharedDataFolders()
    {
        scope.frame.State().m_pConsoleTime = kNow;
        for (const int folder : {kLogsFolder, kMemoryFolder, kStatisticsFolder})
            test_util::ShareLikeDataFolder(GetDataFolder(folder));
        fs::create_directories(Home());
        scope.Load(StatsDbase({{4, "Ambulance"}}));
    }
    // The load reports kept by a case leave with its end (into its own state folder).
    ~SharedDataFolders() override { KeepLoadReportsForNextStart(); }
    std::string Home() const { return home / "home"; }
    std::size_t Boxes(const std::string& text) const
    {
        const auto& boxes = scope.frame.Boxes();
        return static_cast<std::size_t>(
            std::count_if(boxes.begin(), boxes.end(), [&](const RecordingFrame::Box& box) { return box.text == text; }));
    }
    // A new program run's statistics, with empty live tables.
    void NewStatistics()
    {
        statistics = std::make_unique<QuietStatistics>();
        statistics->SetChannels(*scope.doc.GetChannels(0));
        statistics->RebuildTables();
    }
    // Channel 4 counts one call of `seconds`.
    void ChannelCall(std::uint16_t seconds)
    {
        const int entry = statistics->FindChannelStats(4);
        ChannelStats stats = *GetChannelStats(entry);
        AddChannelCall(stats, seconds);
        ASSERT_TRUE(SetChannelStats(entry, stats));
    }

    StatsScope scope{"zorm-shared-folders"};
    test_util::FixedCalendar calendar{kNow};
    test_util::ScratchFolder home{"zorm-home"};
    test_util::ScratchFolder state{"zorm-state"};
    test_util::ScopedEnv stateHome{"XDG_STATE_HOME", state.path().string()};
    std::unique_ptr<QuietStatistics> statistics;
};

TEST_F(SharedDataFolders, ALinkUnderTheNextFilesNameIsRefusedItsFileLeftAndTheRecordKeptAsForAMissingFolder)
{
    std::unique_ptr<LogError> changeLog;
    std::string dump;
    const std::string logs = GetDataFolder(kLogsFolder);
    const Writer writers[] = {
        {"the change log", logs, NameOfDay("%Y%m%d.log", kNow),
         [&](int number) {
             if (!changeLog)
                 changeLog = std::make_unique<LogError>();
             changeLog->LogMessage("Change " + std::to_string(number));
         },
         [](const std::string& file, int number) {
             return file.find("ZORM     Change " + std::to_string(number) + "\r\n") != std::string::npos;
         },
         "Error opening log file!", [&] { return changeLog ? changeLog->KeptCount() : std::size_t{0}; },
         [&] { changeLog.reset(); }, [&] { changeLog.reset(); }},
        {"the task load report", logs, "TaskInfo.txt",
         [](int number) {
             const std::vector<std::uint8_t> frame = TaskLoadFrame(number);
             OnZurTaskLoad(frame.data(), static_cast<int>(frame.size()));
         },
         [](const std::string& file, int number) {
             return file.find("CslId: " + std::to_string(number) + "\r\n") != std::string::npos;
         },
         std::nullopt, KeptLoadReportCount, {}, {}},
        {"the call load report", logs, "InOutCall.txt",
         [](int number) {
             const std::vector<std::uint8_t> frame = CallLoadFrame(number);
             OnZurCallLoad(frame.data(), static_cast<int>(frame.size()));
         },
         [](const std::string& file, int number) {
             return file.find("RX: " + std::to_string(number) + ".2\t") != std::string::npos;
         },
         std::nullopt, KeptLoadReportCount, {}, {}},
        {"the memory dump", GetDataFolder(kMemoryFolder), NameOfDay("%Y%m%d%H%M.mem", kNow),
         [&](int number) {
             std::array<std::uint8_t, 16> bytes{};
             bytes.fill(static_cast<std::uint8_t>(number));
             dump += MemoryDumpLine(static_cast<std::uint64_t>(number) * 16, bytes, false);
             AppendMemoryDump(GetDataFolder(kMemoryFolder) + NameOfDay("%Y%m%d%H%M.mem", kNow), dump);
         },
         [](const std::string& file, int number) {
             std::array<std::uint8_t, 16> bytes{};
             bytes.fill(static_cast<std::uint8_t>(number));
             std::string line = MemoryDumpLine(static_cast<std::uint64_t>(number) * 16, bytes, false);
             line.insert(line.size() - 1, "\r");
             return file.find(line) != std::string::npos;
         },
         std::nullopt, [&] { return static_cast<std::size_t>(std::count(dump.begin(), dump.end(), '\n')); }, {},
         [&] { dump.clear(); }},
        {"the statistics day file", scope.StatsFolder(), NameOfDay("%Y%m%d.sts", kNow),
         [&](int number) {
             ChannelCall(static_cast<std::uint16_t>(100 * number));
             statistics->OnStatisticsTick(kNow);
         },
         [](const std::string& file, int number) {
             // The counters are added up: the channel's TOTAL holds the calls of records 1 to 3,
             // or of record 3 alone.
             const std::string calls = "\tNum. calls          \t";
             const std::size_t at = file.find(calls);
             const int total = at == std::string::npos ? 0 : std::atoi(file.c_str() + at + calls.size());
             return total == 3 || (number == 3 && total == 1);
         },
         std::nullopt,
         [&] {
             // The counters wait in the live table until they are in a day file.
             const std::optional<ChannelStats> stats = GetChannelStats(statistics->FindChannelStats(4));
             return static_cast<std::size_t>(stats ? stats->m_dwNumCalls : 0);
         },
         {}, [&] { NewStatistics(); }},
    };

    const std::string secret = "An administrator's private file\n" + std::string(223, 'a');
    for (const LinkKind kind : {LinkKind::symbolic, LinkKind::hard}) {
        for (const Writer& writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + ", " + test_util::LinkKindName(kind));
            if (writer.begin)
                writer.begin();
            for (const std::string& name : test_util::folder_entries(writer.folder))
                fs::remove(writer.folder + name);
            const std::string target = Home() + "/private.txt";
            test_util::WriteLinkTarget(target, secret, kind);
            ASSERT_TRUE(test_util::PlantLink(kind, target, writer.folder, writer.next));
            const std::string planted = writer.folder + writer.next;
            struct stat before {};
            ASSERT_EQ(::lstat(planted.c_str(), &before), 0);
            const std::size_t noticesBefore = writer.notice ? Boxes(*writer.notice) : 0;

            {
                test_util::LogCapture log;
                writer.write(1);
                writer.write(2);
                EXPECT_EQ(log.count(kind == LinkKind::symbolic ? "it is a symbolic link" : "more than one name"), 1u)
                    << "one error-log record";
            }
            EXPECT_EQ(read_file(target), secret) << "the linked file is left as it was";
            struct stat after {};
            ASSERT_EQ(::lstat(planted.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << "the planted entry is neither written through nor replaced";
            if (writer.notice)
                EXPECT_EQ(Boxes(*writer.notice), noticesBefore + 1) << "the user is told once";
            const bool keeps = writer.kept() > 0;

            // The name free again: what was kept and the next record go into a file of the writer's own.
            fs::remove(planted);
            if (writer.restart)
                writer.restart();
            writer.write(3);
            const std::string file = read_file(planted);
            EXPECT_TRUE(writer.holds(file, 3));
            EXPECT_EQ(writer.holds(file, 1), keeps) << "kept records are written once the name is free";
            EXPECT_EQ(read_file(target), secret);
            EXPECT_EQ(file.find("private file"), std::string::npos);
        }
    }
}

// Each load brings both reports: with a link under each name, each file's refusal is logged once,
// however the two take turns, and once more only after a report went into it again.
TEST_F(SharedDataFolders, BothLoadReportsRefusedAreLoggedOnceEach)
{
    const std::string logs = GetDataFolder(kLogsFolder);
    const std::string target = Home() + "/private.txt";
    test_util::WriteLinkTarget(target, "private", LinkKind::symbolic);
    for (const char* name : {"TaskInfo.txt", "InOutCall.txt"})
        ASSERT_TRUE(test_util::PlantLink(LinkKind::symbolic, target, logs, name));
    const auto load = [](int number) {
        const std::vector<std::uint8_t> task = TaskLoadFrame(number);
        OnZurTaskLoad(task.data(), static_cast<int>(task.size()));
        const std::vector<std::uint8_t> call = CallLoadFrame(number);
        OnZurCallLoad(call.data(), static_cast<int>(call.size()));
    };
    const auto refusals = [&](const test_util::LogCapture& log, const char* name) {
        std::size_t count = 0;
        for (const std::string& text : log.texts())
            count += text.find(logs + name) != std::string::npos && text.find("symbolic link") != std::string::npos;
        return count;
    };

    test_util::LogCapture log;
    for (int number = 1; number <= 3; ++number)
        load(number);
    EXPECT_EQ(refusals(log, "TaskInfo.txt"), 1u) << ::testing::PrintToString(log.texts());
    EXPECT_EQ(refusals(log, "InOutCall.txt"), 1u) << ::testing::PrintToString(log.texts());

    // The task report's name free for one load, then taken again: its refusal is news again.
    fs::remove(logs + "TaskInfo.txt");
    load(4);
    EXPECT_NE(read_file(logs + "TaskInfo.txt").find("CslId: 4"), std::string::npos);
    fs::remove(logs + "TaskInfo.txt");
    ASSERT_TRUE(test_util::PlantLink(LinkKind::symbolic, target, logs, "TaskInfo.txt"));
    load(5);
    EXPECT_EQ(refusals(log, "TaskInfo.txt"), 2u);
    EXPECT_EQ(refusals(log, "InOutCall.txt"), 1u);
    EXPECT_EQ(read_file(target), "private");
}

// Another user takes the name of the file a writer appends to, in each way he can, while the
// writer runs: the records written meanwhile are kept; once the name is free, they and the next
// ones go in, each once and in order. The user sees one box (where the writer has one), and the
// error log has one record of the failure and one of the file working again.
TEST_F(SharedDataFolders, RecordsOfANameTakenForAWhileGoInOnceInOrderWhenItIsFree)
{
    std::unique_ptr<LogError> changeLog;
    const std::string logs = GetDataFolder(kLogsFolder);
    struct Case {
        const char* name;
        std::string file;
        std::function<void(int number)> write;
        // Where record `number` begins in the file (npos: not there).
        std::function<std::size_t(const std::string& file, int number, std::size_t from)> find;
        bool box;
    };
    const Case writers[] = {
        {"the change log", NameOfDay("%Y%m%d.log", kNow),
         [&](int number) {
             if (!changeLog)
                 changeLog = std::make_unique<LogError>();
             changeLog->LogMessage("Change " + std::to_string(number));
         },
         [](const std::string& file, int number, std::size_t from) {
             return file.find("ZORM     Change " + std::to_string(number) + "\r\n", from);
         },
         true},
        {"the task load report", "TaskInfo.txt",
         [](int number) {
             const std::vector<std::uint8_t> frame = TaskLoadFrame(number);
             OnZurTaskLoad(frame.data(), static_cast<int>(frame.size()));
         },
         [](const std::string& file, int number, std::size_t from) {
             return file.find("CslId: " + std::to_string(number) + "\r\n", from);
         },
         false},
        {"the call load report", "InOutCall.txt",
         [](int number) {
             const std::vector<std::uint8_t> frame = CallLoadFrame(number);
             OnZurCallLoad(frame.data(), static_cast<int>(frame.size()));
         },
         [](const std::string& file, int number, std::size_t from) {
             return file.find("RX: " + std::to_string(number) + ".2\t", from);
         },
         false},
    };
    constexpr int kWhileTaken = 3;
    constexpr int kRecords = 5;
    for (const test_util::NameTakenBy way : test_util::kEveryWayToTakeAName) {
        for (const Case& writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + ", " + test_util::NameTakenByText(way));
            changeLog.reset();
            for (const std::string& name : test_util::folder_entries(logs))
                fs::remove_all(logs + name);
            const std::string path = logs + writer.file;
            const std::size_t boxesBefore = scope.frame.Boxes().size();
            test_util::LogCapture log;

            test_util::TakenName taken(way, path, Home());
            ASSERT_TRUE(taken.IsTaken());
            for (int number = 1; number <= kWhileTaken; ++number)
                writer.write(number);
            EXPECT_EQ(writer.find(fs::is_regular_file(path) ? read_file(path) : std::string(), 1, 0), std::string::npos);
            taken.Free();
            for (int number = kWhileTaken + 1; number <= kRecords; ++number)
                writer.write(number);

            const std::string file = read_file(path);
            std::size_t at = 0;
            for (int number = 1; number <= kRecords; ++number) {
                const std::size_t found = writer.find(file, number, at);
                ASSERT_NE(found, std::string::npos) << "record " << number << " in order in\n" << file;
                EXPECT_EQ(writer.find(file, number, found + 1), std::string::npos) << "record " << number << " once";
                at = found + 1;
            }
            EXPECT_EQ(scope.frame.Boxes().size(), boxesBefore + (writer.box ? 1 : 0)) << "one box";
            EXPECT_EQ(log.count(path + "] could not be written"), 1u) << ::testing::PrintToString(log.texts());
            EXPECT_EQ(log.count(path + "] is written again"), 1u) << ::testing::PrintToString(log.texts());
        }
    }
    changeLog.reset();
}

}  // namespace

}  // namespace shared_folder_links_test
