// The day-file writer's hold on its lines: each file's lines of a pass go out in one write,
// whatever page boundaries they cross; a full disk keeps them (up to the limit, the oldest going
// first), tells the user once and again when they are written, and leaves no part of a line in
// the file; a last line left unfinished by a killed writer, or a header cut while it was made, is
// taken off before the next lines.
#include "console/code/day_file_writer.h"
#include "console/services/shell_service.h"
#include "platform/message_target.h"
#include "support/appendfile.h"
#include "testing/filling_disk.h"
#include "testing/log_capture.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    writer.SetFileCalls(disk);
    writer.SetConfigurationLoaded(true);
    Queue(writer, 0, 10);
    writer.WritePass();
    const std::string before = read_file(DayFile());

    // Room for part of the next write only: what went in is taken back.
    disk.SetRoom(700);
    Queue(writer, 10, 20);
    {
        test_util::LogCapture log;
        writer.WritePass();
        EXPECT_TRUE(log.contains("could not be written: No space left on device"));
    }
    EXPECT_EQ(read_file(DayFile()), before) << "no part of a line stays";
    EXPECT_EQ(writer.PendingCount(), 20u);
    EXPECT_EQ(Notices(), std::vector<platform::LPARAM>{kFailed});

    disk.SetRoom(0);
    for (int pass = 0; pass < 3; ++pass) {
        Queue(writer, 30 + pass * 10, 10);
        writer.WritePass();
    }
    EXPECT_EQ(read_file(DayFile()), before);
    EXPECT_EQ(writer.PendingCount(), 50u);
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
    class NoTakingBack : public test_util::FillingDisk {
    public:
        int Truncate(int, std::int64_t) override
        {
            errno = EIO;
            return -1;
        }
    } disk;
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

}  // namespace

}  // namespace day_file_writer_test
