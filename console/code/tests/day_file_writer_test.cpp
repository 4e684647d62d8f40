// The day-file writer's hold on its lines: each file's lines of a pass go out in one write,
// whatever page boundaries they cross; a full disk keeps them (up to the limit, the oldest going
// first), a disk with room for some takes those that fit in order, the user is told once and
// again when they are written, and no part of a line stays in the file; a last line left
// unfinished by a killed writer, or a header cut while it was made, is taken off before the next
// lines; two processes appending to one day file lose and break no line, and a file another
// program keeps locked keeps the lines.
#include "console/code/day_file_writer.h"
#include "console/services/shell_service.h"
#include "platform/message_target.h"
#include "support/appendfile.h"
#include "support/scoped_handle.h"
#include "testing/filling_disk.h"
#include "testing/log_capture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/taken_name.h"
#include "testing/write_killer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace day_file_writer_test {

namespace {

namespace fs = std::filesystem;
using test_util::read_file;

constexpr unsigned kFailed = 901;
constexpr unsigned kAgain = 902;
const std::string kHeader = "Day file header\n=====\n";

std::string Utf16(const std::string& text)
{
    std::string bytes;
    append_utf16_lines(bytes, text);
    return bytes;
}

// The file's bytes read back as its lines (each unit below 0x100), without their line ends.
std::vector<std::string> Lines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes.size() % 2, 0u);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i + 1], '\0');
        if (bytes[i] == '\r')
            continue;
        if (bytes[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += bytes[i];
        }
    }
    EXPECT_EQ(line, "") << "the file ends in a line end";
    return lines;
}

// A line of about 130 characters, so that a few dozen cross a 4 KB page of the file.
std::string LineText(int number)
{
    return "Line " + std::to_string(number) + "\t" + std::string(120, static_cast<char>('a' + number % 26));
}

// A filling disk on which a file cannot be cut: a write cut short stays as it went in.
class NoTakingBack : public test_util::FillingDisk {
public:
    int Truncate(int, std::int64_t) override
    {
        errno = EIO;
        return -1;
    }
};

class DayFileWriterTest : public ::testing::Test {
protected:
    DayFileWriterTest() { disk.SetRoom(test_util::FillingDisk::kUnlimited); }

    DayFileWriterSettings Settings(std::size_t keptLimit = 10000) const
    {
        return DayFileWriterSettings{.logName = "test log",
                                     .openFailedText = kFailed,
                                     .openAgainText = kAgain,
                                     .keptLimit = keptLimit,
                                     .header = [](const DayFileDate&) { return kHeader; }};
    }
    void Queue(DayFileWriterThread& writer, int first, int count, const std::string& file = "20270304.DAY")
    {
        // The day of the file "YYYYMMDD.DAY".
        const DayFileDate date{std::stoi(file.substr(0, 4)), std::stoi(file.substr(4, 2)), std::stoi(file.substr(6, 2))};
        for (int number = first; number < first + count; ++number)
            writer.Queue(DayFileLine{file, date, LineText(number)});
    }
    std::vector<std::string> Expected(int first, int count) const
    {
        std::vector<std::string> lines{"Day file header", "====="};
        for (int number = first; number < first + count; ++number)
            lines.push_back(LineText(number));
        return lines;
    }
    std::string DayFile(const std::string& name = "20270304.DAY") const { return scratch / name; }
    // The writer on the filling disk, a configuration loaded, and lines 0 to 9 in its file: the
    // file as it then is.
    std::string WriteFirstLines(DayFileWriterThread& writer)
    {
        writer.SetFileCalls(disk);
        writer.SetConfigurationLoaded(true);
        Queue(writer, 0, 10);
        writer.WritePass();
        return read_file(DayFile());
    }
    // The user's own state folder of a test, where the writer's pending file goes.
    struct UserState {
        test_util::ScratchFolder folder{"qvs-state"};
        test_util::ScopedEnv home{"XDG_STATE_HOME", folder.path().string()};
        std::string pending = folder / "qvs9700/test-log.pending";
    };
    DayFileWriterSettings PendingSettings() const
    {
        DayFileWriterSettings settings = Settings();
        settings.pendingName = "test-log";
        return settings;
    }
    // Lines 0 to 2 in a new day file; 3 to 7 queued while another user holds a second name of it
    // in his home, and kept at the writer's stop for the next start.
    void KeepFiveAtAStop(const DayFileWriterSettings& settings)
    {
        fs::remove(DayFile());
        test_util::ScratchFolder elsewhere{"qvs-home"};
        DayFileWriterThread writer(scratch.path().string(), &mainWindow, settings);
        Queue(writer, 0, 3);
        writer.WritePass();
        const test_util::TakenName secondName(test_util::NameTakenBy::secondName, DayFile(), elsewhere.path().string());
        ASSERT_TRUE(secondName.IsTaken());
        ASSERT_TRUE(writer.Start());
        Queue(writer, 3, 5);
        writer.Stop();
    }
    std::vector<platform::LPARAM> Notices()
    {
        std::vector<platform::LPARAM> ids;
        while (const std::optional<platform::PostedMessage> message = mainWindow.Take()) {
            EXPECT_EQ(message->id, WM_USER_MESSAGEBOX);
            ids.push_back(message->lparam);
        }
        return ids;
    }

    test_util::ScratchFolder scratch{"qvs-dayfile"};
    platform::QueueMessageTarget mainWindow;
    test_util::FillingDisk disk;
};

TEST_F(DayFileWriterTest, EachFilesLinesOfAPassGoOutInOneWrite)
{
    DayFileWriterThread writer(scratch.path().string(), &mainWindow, Settings());
    writer.SetFileCalls(disk);
    Queue(writer, 0, 100);
    Queue(writer, 100, 50, "20270305.DAY");
    writer.WritePass();
    EXPECT_EQ(disk.Writes(), 2) << "one write for each day's file, its header included";
    EXPECT_EQ(Lines(read_file(DayFile())), Expected(0, 100));
    EXPECT_EQ(Lines(read_file(DayFile("20270305.DAY"))), Expected(100, 50));

    Queue(writer, 200, 80);
    writer.WritePass();
    EXPECT_EQ(disk.Writes(), 3);
    std::vector<std::string> both = Expected(0, 100);
    const std::vector<std::string> more = Expected(200, 80);
    both.insert(both.end(), more.begin() + 2, more.end());
    EXPECT_EQ(Lines(read_file(DayFile())), both);
    EXPECT_EQ(writer.PendingCount(), 0u);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(DayFileWriterTest, AFullDiskKeepsTheLinesTellsOnceAndWritesThemInOrderWhenThereIsRoom)
{
    DayFileWriterThread writer(scratch.path().string(), &mainWindow, Settings());
    const std::string before = WriteFirstLines(writer);

    // Room for two lines and part of a third: the two go in whole, no part of the third stays.
    const std::string two = Utf16(LineText(10)) + Utf16(LineText(11));
    disk.SetRoom(static_cast<std::int64_t>(two.size()) + 100);
    Queue(writer, 10, 20);
    {
        test_util::LogCapture log;
        writer.WritePass();
        EXPECT_TRUE(log.contains("could not be written: No space left on device"));
    }
    EXPECT_EQ(read_file(DayFile()), before + two) << "no part of a line stays";
    EXPECT_EQ(writer.PendingCount(), 18u);
    EXPECT_EQ(Notices(), std::vector<platform::LPARAM>{kFailed});

    disk.SetRoom(0);
    for (int pass = 0; pass < 3; ++pass) {
        Queue(writer, 30 + pass * 10, 10);
        writer.WritePass();
    }
    EXPECT_EQ(read_file(DayFile()), before + two);
    EXPECT_EQ(writer.PendingCount(), 48u);
    EXPECT_TRUE(Notices().empty()) << "told once while the disk is full";

    disk.SetRoom(test_util::FillingDisk::kUnlimited);
    Queue(writer, 60, 5);
    writer.WritePass();
    EXPECT_EQ(Lines(read_file(DayFile())), Expected(0, 65)) << "every line once, in order";
    EXPECT_EQ(writer.PendingCount(), 0u);
    EXPECT_EQ(writer.DroppedCount(), 0u);
    EXPECT_EQ(Notices(), std::vector<platform::LPARAM>{kAgain});
}

TEST_F(DayFileWriterTest, BeyondTheLimitTheOldestKeptLinesGoWithOneRecordOfTheirNumber)
{
    DayFileWriterThread writer(scratch.path().string(), &mainWindow, Settings(25));
    writer.SetFileCalls(disk);
    disk.SetRoom(0);
    Queue(writer, 0, 20);
    writer.WritePass();
    Queue(writer, 20, 15);
    {
        test_util::LogCapture log;
        writer.WritePass();
        const std::vector<std::string> texts = log.texts();
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const std::string& text) { return text.find("records are lost") != std::string::npos; }),
                  1);
        EXPECT_TRUE(log.contains("10 test log records are lost: more than 25 waited for their day file"));
    }
    EXPECT_EQ(writer.PendingCount(), 25u);
    EXPECT_EQ(writer.DroppedCount(), 10u);

    disk.SetRoom(test_util::FillingDisk::kUnlimited);
    writer.WritePass();
    EXPECT_EQ(Lines(read_file(DayFile())), Expected(10, 25));
}

TEST_F(DayFileWriterTest, WhatAKilledWriterLeftUnfinishedIsTakenOffBeforeTheNextLines)
{
    const std::string mark = "\xFF\xFE";
    const std::string header = mark + Utf16(kHeader);
    const std::string line0 = Utf16(LineText(0));
    struct Case {
        const char* name;
        std::string bytes;      // the file as the killed writer left it
        std::string expected;   // what it holds before the new line
    };
    const Case cases[] = {
        {"a line cut short", header + line0 + Utf16(LineText(1)).substr(0, 37), header + line0},
        {"cut in the middle of a unit", header + line0 + Utf16(LineText(1)).substr(0, 41), header + line0},
        {"the header cut while the file was made", header.substr(0, 17), header},
        {"the mark alone", mark, header},
        {"whole lines", header + line0, header + line0},
        {"a file of no line at all, not one of the writer's, is ended", mark + Utf16("foreign").substr(0, 14),
         mark + Utf16("foreign")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_util::write_file(DayFile(), c.bytes);
        DayFileWriterThread writer(scratch.path().string(), &mainWindow, Settings());
        Queue(writer, 7, 1);
        writer.WritePass();
        EXPECT_EQ(read_file(DayFile()), c.expected + Utf16(LineText(7)));
    }
}

TEST_F(DayFileWriterTest, AWriteThatCannotBeTakenBackKeepsItsWholeLinesAndTheRestFollowsOnce)
{
    // Truncation fails as well: the lines that went in whole stay and are not written again, and
    // the cut line is taken off by the next pass.
    NoTakingBack disk;
    DayFileWriterThread writer(scratch.path().string(), &mainWindow, Settings());
    writer.SetFileCalls(disk);
    Queue(writer, 0, 3);
    writer.WritePass();
    const std::int64_t size = static_cast<std::int64_t>(read_file(DayFile()).size());
    disk.SetRoom(static_cast<std::int64_t>(Utf16(LineText(3)).size() * 2 + 9));
    Queue(writer, 3, 5);
    writer.WritePass();
    EXPECT_EQ(writer.PendingCount(), 3u);
    EXPECT_GT(static_cast<std::int64_t>(read_file(DayFile()).size()), size);

    // Once the file system works again, the cut line goes and the rest follows.
    class Healthy : public FileCalls {} healthy;
    writer.SetFileCalls(healthy);
    writer.WritePass();
    EXPECT_EQ(Lines(read_file(DayFile())), Expected(0, 8));
}

// A record's text may hold line breaks (a name from a peer, a pasted text): each is one line of
// its file all the same, so that a write cut inside it, which the disk would not let be taken
// back, leaves no line end in the middle of a record for the next pass to cut to.
TEST_F(DayFileWriterTest, ARecordWithLineBreaksIsOneLineAndACutInsideItLeavesNoFragment)
{
    NoTakingBack disk;
    const DayFileDate date{2027, 3, 4};
    const std::vector<std::string> texts = {"Call\r\nfrom Tower", "Lost\nlink\n", "\rAlarm\rreset", "Plain"};
    DayFileWriterThread writer(scratch.path().string(), &mainWindow, Settings());
    writer.SetFileCalls(disk);
    writer.Queue(DayFileLine{"20270304.DAY", date, texts[3]});
    writer.WritePass();

    // Room up to just beyond the first break of the first text.
    disk.SetRoom(static_cast<std::int64_t>(Utf16("Call\r\n").size() + 2));
    for (const std::string& text : texts)
        writer.Queue(DayFileLine{"20270304.DAY", date, text});
    writer.WritePass();
    EXPECT_EQ(writer.PendingCount(), texts.size());

    class Healthy : public FileCalls {} healthy;
    writer.SetFileCalls(healthy);
    writer.WritePass();
    EXPECT_EQ(Lines(read_file(DayFile())),
              (std::vector<std::string>{"Day file header", "=====", "Plain", "Call  from Tower", "Lost link ",
                                        " Alarm reset", "Plain"}));
}

TEST_F(DayFileWriterTest, ADiskWithRoomForPartOfTheKeptLinesTakesThoseThatFitInOrderAndTheRestLater)
{
    // Sixty records of about 2 KB each (131 KB) wait for a full disk; then it has room for the
    // first fourteen and half of the next.
    const auto big = [](int number) { return "Record " + std::to_string(number) + "\t" + std::string(1080, 'r'); };
    const auto bigDate = DayFileDate{2027, 3, 4};
    DayFileWriterThread writer(scratch.path().string(), &mainWindow, Settings());
    const std::string before = WriteFirstLines(writer);

    disk.SetRoom(0);
    std::string all;
    for (int number = 0; number < 60; ++number) {
        writer.Queue(DayFileLine{"20270304.DAY", bigDate, big(number)});
        all += Utf16(big(number));
    }
    writer.WritePass();
    ASSERT_EQ(writer.PendingCount(), 60u);
    ASSERT_NEAR(static_cast<double>(all.size()), 131000.0, 1000.0);
    EXPECT_EQ(Notices(), std::vector<platform::LPARAM>{kFailed});

    std::string first14;
    for (int number = 0; number < 14; ++number)
        first14 += Utf16(big(number));
    disk.SetRoom(static_cast<std::int64_t>(first14.size() + Utf16(big(14)).size() / 2));
    writer.WritePass();
    EXPECT_EQ(read_file(DayFile()), before + first14) << "the first fourteen, whole, in order";
    EXPECT_EQ(writer.PendingCount(), 46u);
    EXPECT_TRUE(Notices().empty()) << "the failure was told already";

    // Room again: the thread's passes write the rest, the last at its stop.
    disk.SetRoom(test_util::FillingDisk::kUnlimited);
    test_util::LogCapture log;
    ASSERT_TRUE(writer.Start());
    writer.Stop();
    EXPECT_EQ(read_file(DayFile()), before + all);
    EXPECT_EQ(writer.PendingCount(), 0u);
    EXPECT_EQ(writer.DroppedCount(), 0u);
    EXPECT_FALSE(log.contains("are lost"));
    EXPECT_EQ(Notices(), std::vector<platform::LPARAM>{kAgain});
}

TEST_F(DayFileWriterTest, ADayFileThatAnotherProgramKeepsLockedKeepsTheLinesAndTellsOnce)
{
    DayFileWriterSettings settings = Settings();
    settings.lockPatience = std::chrono::milliseconds(0);
    DayFileWriterThread writer(scratch.path().string(), &mainWindow, settings);
    writer.SetConfigurationLoaded(true);
    Queue(writer, 0, 3);
    writer.WritePass();
    const std::string before = read_file(DayFile());

    const ScopedHandle other(::open(DayFile().c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
    {
        test_util::LogCapture log;
        Queue(writer, 3, 2);
        writer.WritePass();
        Queue(writer, 5, 1);
        writer.WritePass();
        EXPECT_TRUE(log.contains("could not be written: another program kept it locked"));
    }
    EXPECT_EQ(read_file(DayFile()), before);
    EXPECT_EQ(writer.PendingCount(), 3u);
    EXPECT_EQ(Notices(), std::vector<platform::LPARAM>{kFailed});

    ASSERT_EQ(::flock(other.Get(), LOCK_UN), 0);
    writer.WritePass();
    EXPECT_EQ(Lines(read_file(DayFile())), Expected(0, 6));
    EXPECT_EQ(Notices(), std::vector<platform::LPARAM>{kAgain});
}

// Another user holds a second name of the day file in his home until the console stops: the
// lines it could not write are kept for the next start in the user's own pending file, and go
// into the day file at that start, before the new lines, each once and in order; the pending file
// is then gone, and one record tells how many came late.
TEST_F(DayFileWriterTest, LinesKeptAtAStopGoInAtTheNextStartOnceInOrder)
{
    const UserState state;
    const DayFileWriterSettings settings = PendingSettings();
    const std::string& pending = state.pending;
    {
        test_util::LogCapture log;
        KeepFiveAtAStop(settings);
        EXPECT_FALSE(log.contains("are lost"));
        struct stat status {};
        ASSERT_EQ(::lstat(pending.c_str(), &status), 0) << "the lines are kept for the next start";
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(status.st_uid, ::geteuid());
    }

    test_util::LogCapture log;
    DayFileWriterThread writer(scratch.path().string(), &mainWindow, settings);
    Queue(writer, 8, 2);
    ASSERT_TRUE(writer.Start());
    writer.Stop();
    EXPECT_EQ(Lines(read_file(DayFile())), Expected(0, 10));
    EXPECT_FALSE(std::filesystem::exists(pending));
    EXPECT_EQ(log.count("5 test log records kept at the last stop were written late"), 1u)
        << ::testing::PrintToString(log.texts());
}

// A start killed at each change it makes to the user's state folder (the note of where the lines
// of the last stop go, the pending file's removal after they went in): the start after it writes
// each of those lines once, in order, and the pending file is gone.
TEST_F(DayFileWriterTest, AStartKilledAroundThePendingFileWritesTheKeptLinesOnce)
{
    const UserState state;
    const DayFileWriterSettings settings = PendingSettings();
    const std::string& pending = state.pending;
    auto keepFiveAtAStop = [&] {
        KeepFiveAtAStop(settings);
        ASSERT_TRUE(fs::exists(pending));
    };
    auto start = [&](int first) {
        DayFileWriterThread writer(scratch.path().string(), nullptr, settings);
        Queue(writer, first, 2);
        if (writer.Start())
            writer.Stop();
    };
    // The killed start's own lines (8 and 9) are in when it got as far as the append.
    auto expectEachOnce = [&] {
        const std::vector<std::string> lines = Lines(read_file(DayFile()));
        std::vector<std::string> expected = Expected(0, 8);
        if (std::find(lines.begin(), lines.end(), LineText(8)) != lines.end()) {
            expected.push_back(LineText(8));
            expected.push_back(LineText(9));
        }
        expected.push_back(LineText(10));
        expected.push_back(LineText(11));
        EXPECT_EQ(lines, expected);
        EXPECT_FALSE(fs::exists(pending));
    };

    keepFiveAtAStop();
    const test_util::WriteKillRun whole = test_util::RunKilledAtWrite([&] { start(8); }, state.folder.path().string(), 0);
    ASSERT_TRUE(whole.traced);
    ASSERT_TRUE(whole.finished);
    start(10);
    expectEachOnce();
    ASSERT_GE(whole.calls, 1) << "the pending file is removed once its lines are in";
    for (int kill = 1; kill <= whole.calls; ++kill) {
        keepFiveAtAStop();
        const test_util::WriteKillRun run =
            test_util::RunKilledAtWrite([&] { start(8); }, state.folder.path().string(), kill);
        SCOPED_TRACE("killed at " + run.killedAt);
        ASSERT_TRUE(run.killed);
        start(10);
        expectEachOnce();
        if (HasFailure())
            break;
    }
}

// Two consoles of two users on one machine: two processes append to the same day file, each
// through its own writer, one line a pass.
TEST_F(DayFileWriterTest, TwoProcessesAppendingToOneDayFileLoseAndBreakNoLine)
{
    constexpr int kLinesEach = 400;
    const auto text = [](char writer, int number) {
        return std::string("Writer ") + writer + " line " + std::to_string(number) + "\t" + std::string(150, writer);
    };
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (const char name : {'A', 'B'}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            char go = 0;
            // Both begin once the parent lets them.
            if (::read(start[0], &go, 1) != 0)
                ::_exit(3);
            DayFileWriterThread writer(scratch.path().string(), nullptr, Settings());
            for (int number = 0; number < kLinesEach; ++number) {
                writer.Queue(DayFileLine{"20270304.DAY", DayFileDate{2027, 3, 4}, text(name, number)});
                writer.WritePass();
            }
            ::_exit(writer.PendingCount() == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }

    const std::vector<std::string> lines = Lines(read_file(DayFile()));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2),
              (std::vector<std::string>{"Day file header", "====="}))
        << "one header, at the start";
    std::map<char, int> next{{'A', 0}, {'B', 0}};
    std::size_t strays = 0;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const char writer = lines[i].size() > 7 ? lines[i][7] : '?';
        if (next.count(writer) && lines[i] == text(writer, next[writer]))
            ++next[writer];
        else
            ++strays;
    }
    EXPECT_EQ(strays, 0u) << "no broken or repeated line";
    EXPECT_EQ(next['A'], kLinesEach) << "every line of A once, in order";
    EXPECT_EQ(next['B'], kLinesEach) << "every line of B once, in order";
    EXPECT_EQ(lines.size(), 2u + 2 * kLinesEach);
}

}  // namespace

}  // namespace day_file_writer_test
