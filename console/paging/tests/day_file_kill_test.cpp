// The day files of both logs (the activity log's and the page history's) after their writer is
// killed at each of its file writes in turn: the real writer thread runs three passes in a child
// process, over a day file that a crash left with a cut line and a day file it makes; after the
// kill a new writer adds a line to each file, and every file then reads as its header, the lines
// it held, a run of the queued lines from the first on, each whole and once, and the new line.
#include "console/callerid/act_log_file.h"
#include "console/callerid/act_log_writer.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/caller_id_display.h"
#include "console/paging/page_hist_file.h"
#include "console/paging/page_hist_writer.h"
#include "console/paging/paging_strings.h"
#include "console/services/console_strings.h"
#include "support/appendfile.h"
#include "support/codepage.h"
#include "testing/scratch_folder.h"
#include "testing/write_killer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace day_file_kill_test {

namespace {

namespace fs = std::filesystem;

// A line as its day file holds it: the file's name, the header the file starts with, the line.
struct FiledLine {
    std::string fileName;
    std::string header;
    std::string line;
};

// One log as the test drives it: its writer, and the line of entry `number` on day 0 or 1,
// queued on the writer (when one is given) and answered as the file holds it.
struct Log {
    const char* name;
    std::function<std::unique_ptr<DayFileWriterThread>(const std::string& folder)> make;
    std::function<FiledLine(DayFileWriterThread* writer, int day, int number)> line;
};

// Some entries carry long texts, so that the lines of a pass cross the file's 4 KB pages.
std::string Filler(int number)
{
    return number % 4 == 3 ? std::string(300, static_cast<char>('A' + number % 26)) : std::string();
}

ActivityLogTime ActLogTime(int day, int number)
{
    return ActivityLogTime{2027, 3, 4 + day, 9, number / 60, number % 60};
}

FiledLine ActLogLine(DayFileWriterThread* writer, int day, int number)
{
    ActLogCallInfo entry;
    entry.m_channelName = "Channel " + std::to_string(number);
    entry.m_callerId = "M: " + std::to_string(1000 + number) + Filler(number);
    entry.m_type = "PTT ID";
    entry.m_timeOn = ActLogTime(day, number);
    if (writer)
        static_cast<ActLogWriterThread*>(writer)->Queue(entry, false);
    return {ActLogFileName(entry.m_timeOn), ActLogFileHeader(entry.m_timeOn), FormatActLogFileLine(entry, false)};
}

FiledLine PageHistLine(DayFileWriterThread* writer, int day, int number)
{
    CPageHistData record;
    record.type = "Manual";
    record.format = "Alpha";
    record.code = std::to_string(4700 + number);
    record.channel = number % 8;
    record.frequency = 2;
    record.status = CPageHistData::kPass;
    record.time.year = 2027;
    record.time.month = 3;
    record.time.day = 4 + day;
    record.time.hour = 14;
    record.time.minute = number / 60;
    record.time.second = number % 60;
    const std::string channel = "Harbor " + std::to_string(number) + Filler(number);
    if (writer)
        static_cast<PageHistWriterThread*>(writer)->Queue(record, channel, false);
    return {PageHistFileName(record.time), PageHistFileHeader(record.time), FormatPageHistFileLine(record, channel, false)};
}

const Log kLogs[] = {
    {"activity log", [](const std::string& folder) { return std::make_unique<ActLogWriterThread>(folder, nullptr); },
     ActLogLine},
    {"page history", [](const std::string& folder) { return std::make_unique<PageHistWriterThread>(folder, nullptr); },
     PageHistLine},
};

// The writer's three passes: the lines of each, as {day, number}.
const std::vector<std::vector<std::pair<int, int>>> kPasses = {
    {{0, 10}, {0, 11}, {1, 12}, {0, 13}, {1, 14}, {1, 15}},
    {{1, 16}, {1, 17}, {1, 18}, {1, 19}, {0, 20}},
    {{0, 21}, {0, 22}, {0, 23}, {1, 24}, {1, 25}, {1, 26}, {1, 27}},
};

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The file as a reader finds it: its lines, each ended by CR LF; a cut last line fails the test.
std::vector<std::string> FileLines(const std::string& path)
{
    const std::string bytes = test_util::read_file(path);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE") << path;
    EXPECT_EQ(bytes.size() % 2, 0u) << path;
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | bytes[i + 1] << 8));
    const std::string text = utf16_to_utf8(units);
    EXPECT_TRUE(text.ends_with("\r\n")) << path << ": a cut last line";
    std::vector<std::string> lines = SplitLines(text);
    for (std::string& line : lines) {
        EXPECT_TRUE(line.ends_with("\r")) << path << ": a line without its CR";
        if (line.ends_with("\r"))
            line.pop_back();
    }
    return lines;
}

class DayFileKill : public ::testing::TestWithParam<Log> {
protected:
    DayFileKill()
    {
        LoadConsoleStrings();
        LoadCallerIdStrings();
        LoadCallerIdDisplayStrings();
        LoadPagingStrings();
    }

    // Day 0's file as an earlier crash left it: its header, two lines and the start of a third.
    void Seed()
    {
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        m_seeded.clear();
        const Log& log = GetParam();
        const FiledLine first = log.line(nullptr, 0, 0);
        std::string bytes = "\xFF\xFE";
        append_utf16_lines(bytes, first.header);
        for (int number : {0, 1}) {
            const FiledLine line = log.line(nullptr, 0, number);
            append_utf16_lines(bytes, line.line);
            m_seeded.push_back(line.line);
        }
        std::string cut;
        append_utf16_lines(cut, log.line(nullptr, 0, 2).line);
        test_util::write_file(Folder() + "/" + first.fileName, bytes + cut.substr(0, cut.size() / 2 + 1));
    }

    // The writer's work in the child: three passes of the real thread.
    void Write()
    {
        const Log& log = GetParam();
        const std::unique_ptr<DayFileWriterThread> writer = log.make(Folder());
        for (const auto& [day, number] : kPasses[0])
            log.line(writer.get(), day, number);
        writer->Start();
        for (std::size_t pass = 1; pass < kPasses.size(); ++pass) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (writer->PassesDone() < static_cast<int>(pass)) {
                if (std::chrono::steady_clock::now() > deadline)
                    ::_exit(3);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            for (const auto& [day, number] : kPasses[pass])
                log.line(writer.get(), day, number);
            if (pass + 1 < kPasses.size())
                writer->WakeForPass();
        }
        writer->Stop();  // its last pass writes the third batch
    }

    // After the kill: a new writer adds one line to each day's file; each file then holds its
    // header, what it held before, a run of the queued lines from the first on, and the new line.
    // The number of queued lines found.
    int RestartAndCheck()
    {
        const Log& log = GetParam();
        {
            const std::unique_ptr<DayFileWriterThread> writer = log.make(Folder());
            log.line(writer.get(), 0, 98);
            log.line(writer.get(), 1, 99);
            writer->WritePass();
            EXPECT_EQ(writer->PendingCount(), 0u);
        }
        int found = 0;
        for (const int day : {0, 1}) {
            SCOPED_TRACE(day);
            const FiledLine marker = log.line(nullptr, day, 98 + day);
            std::vector<std::string> expected = SplitLines(marker.header);
            if (day == 0)
                expected.insert(expected.end(), m_seeded.begin(), m_seeded.end());
            std::vector<std::string> queued;
            for (const auto& pass : kPasses)
                for (const auto& [lineDay, number] : pass)
                    if (lineDay == day)
                        queued.push_back(log.line(nullptr, day, number).line);
            const std::vector<std::string> lines = FileLines(Folder() + "/" + marker.fileName);
            const std::size_t before = expected.size();
            const std::size_t written = lines.size() >= before + 1 ? lines.size() - before - 1 : 0;
            EXPECT_LE(written, queued.size());
            expected.insert(expected.end(), queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(std::min(written, queued.size())));
            expected.push_back(marker.line);
            EXPECT_EQ(lines, expected);
            found += static_cast<int>(written);
        }
        return found;
    }

    std::string Folder() const { return scratch / "Dispatch_Console"; }

    test_util::ScratchFolder scratch{"qvs-daykill"};
    std::vector<std::string> m_seeded;
};

TEST_P(DayFileKill, AWriterKilledAtAnyOfItsWritesLeavesWholeLinesOnceAndInOrder)
{
    Seed();
    const test_util::WriteKillRun whole = test_util::RunKilledAtWrite([this] { Write(); }, Folder(), 0);
    ASSERT_TRUE(whole.traced);
    ASSERT_TRUE(whole.finished);
    std::size_t queued = 0;
    for (const auto& pass : kPasses)
        queued += pass.size();
    EXPECT_EQ(RestartAndCheck(), static_cast<int>(queued)) << "an undisturbed run writes every line";
    // Each pass opens, may cut and writes each of the two files.
    ASSERT_GE(whole.calls, 2 * static_cast<int>(kPasses.size()));

    int lastFound = 0;
    for (int kill = 1; kill <= whole.calls; ++kill) {
        Seed();
        const test_util::WriteKillRun run = test_util::RunKilledAtWrite([this] { Write(); }, Folder(), kill);
        SCOPED_TRACE("killed at " + run.killedAt);
        ASSERT_TRUE(run.killed) << "call " << kill;
        const int found = RestartAndCheck();
        EXPECT_GE(found, lastFound) << "a later kill leaves no fewer lines";
        lastFound = found;
        if (HasFailure())
            break;
    }
    RecordProperty("kills", whole.calls);
    std::printf("[ %s ] killed at each of %d file writes\n", GetParam().name, whole.calls);
}

INSTANTIATE_TEST_SUITE_P(BothLogs, DayFileKill, ::testing::ValuesIn(kLogs),
                         [](const ::testing::TestParamInfo<Log>& info) {
                             return std::string(info.param.name) == "activity log" ? "ActivityLog" : "PageHistory";
                         });

}  // namespace

}  // namespace day_file_kill_test
