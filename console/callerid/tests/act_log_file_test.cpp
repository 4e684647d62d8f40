// The activity log's day files: the header and the lines as they are laid out, and the writer
// that appends them: the file of each entry's own day, a file that holds lines kept as it is, the
// notices while the output folder is missing and when it is back, and the last pass at the stop.
#include "console/callerid/act_log_file.h"
#include "console/callerid/act_log_writer.h"
#include "console/callerid/callerid_strings.h"
#include "console/code/caller_id_display.h"
#include "console/services/console_strings.h"
#include "console/services/shell_service.h"
#include "platform/message_target.h"
#include "testing/eventually.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace act_log_file_test {

namespace {

namespace fs = std::filesystem;

// Runs from the base fixture's constructor, so the strings are loaded again before each test body,
// and before the scratch folder and the queue of the writer tests are built.
void LoadStrings()
{
    LoadConsoleStrings();
    LoadCallerIdStrings();
    LoadCallerIdDisplayStrings();
}

ActivityLogTime At(int year, int month, int day, int hour, int minute, int second)
{
    return ActivityLogTime{year, month, day, hour, minute, second};
}

// Leaving out `off` gives an all-zero end time, which the line shows as a blank Time Off column.
// The qualifier stays empty unless the test sets it.
ActLogCallInfo Entry(const std::string& channel, const std::string& callerId, const std::string& type,
                     const ActivityLogTime& on, const ActivityLogTime& off = {})
{
    ActLogCallInfo entry;
    entry.m_channelName = channel;
    entry.m_callerId = callerId;
    entry.m_type = type;
    entry.m_timeOn = on;
    entry.m_timeOff = off;
    return entry;
}

std::string Bytes(const fs::path& path)
{
    // Binary mode keeps the byte-order mark, the NUL halves of the units and the CR LF pairs as
    // they are on disk. A file that can't be opened reads as an empty string, so a missing day
    // file shows up as a failed size or text check.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The text of a UTF-16LE file's units, each below 0x100 (the files written here hold no other).
std::string Latin1Units(const std::string& bytes, std::size_t from)
{
    std::string text;
    // Takes the low byte of each two-byte unit and expects the high byte to be zero. `from` must
    // be even to stay on a unit boundary. An odd last byte is dropped, and a `from` past the end
    // gives an empty text.
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
        EXPECT_EQ(bytes[i + 1], '\0') << "unit " << (i / 2);
        text += bytes[i];
    }
    return text;
}

std::string Blanks(int count)
{
    return std::string(static_cast<std::size_t>(count), ' ');
}

class ActLogFileTest : public ::testing::Test {
protected:
    ActLogFileTest() { LoadStrings(); }
};

TEST_F(ActLogFileTest, TheLineKeepsItsColumnsAndALongNamePushesOnlyItsOwnTab)
{
    const ActLogCallInfo harbor = Entry("Harbor", "M: 0042", "PTT ID", At(2027, 3, 4, 9, 5, 7), At(2027, 3, 4, 9, 5, 31));
    // With `false` the times are in 24-hour form. Each column is padded and then ended by a tab: 6
    // + 11 = 17 for the channel, 7 + 11 = 18 for the caller ID, 6 + 13 = 19 for the type and 8 + 5
    // = 13 for each time. The empty qualifier leaves the line ending in a tab.
    EXPECT_EQ(FormatActLogFileLine(harbor, false), "Harbor" + Blanks(11) + "\tM: 0042" + Blanks(11) + "\tPTT ID" +
                                                       Blanks(13) + "\t09:05:07" + Blanks(5) + "\t09:05:31" + Blanks(5) + "\t");

    ActLogCallInfo longName = harbor;
    longName.m_channelName = "North Harbor Dispatch1";  // 22 characters
    longName.m_timeOff = {};
    longName.m_qualifier = "Talkgroup 3";
    const std::string line = FormatActLogFileLine(longName, true);
    // The 22-character name overruns its 17 columns by 5, so the caller ID gets 6 blanks instead
    // of 11: 22 + 1 + 7 + 6 = 36, the same end as 17 + 1 + 18. The 12-hour time takes 11
    // characters and 2 blanks, which keeps the width of 13, and the missing end time becomes 13
    // blanks.
    EXPECT_EQ(line, "North Harbor Dispatch1\tM: 0042" + Blanks(6) + "\tPTT ID" + Blanks(13) + "\t09:05:07 AM" +
                        Blanks(2) + "\t" + Blanks(13) + "\tTalkgroup 3");
    EXPECT_EQ(line.find("\tPTT ID"), 36u) << "the caller ID still ends at column 36";

    const ActLogCallInfo twenty = Entry("Twenty character nam", "", "", At(2027, 3, 4, 23, 0, 59));
    // A name of 20 characters is already wider than the column, so its tab follows at once; it is
    // neither cut nor padded.
    EXPECT_EQ(FormatActLogFileLine(twenty, false).substr(0, 21), "Twenty character nam\t");
}

TEST_F(ActLogFileTest, TheHeaderIsDatedAndLaidOutLineByLine)
{
    // The name comes from the date alone, with month and day padded to two digits.
    EXPECT_EQ(ActLogFileName(At(2027, 3, 4, 0, 0, 0)), "20270304.ALG");
    const std::string header = ActLogFileHeader(At(2027, 3, 4, 9, 5, 7));
    // Built in a loop because the overline is more than one byte in UTF-8, so the
    // count-and-character constructor used for the other rules can't make it.
    const std::string overline = [] {
        std::string line;
        for (int i = 0; i < 115; ++i)
            line += "\u00AF";
        return line;
    }();
    // The formatted header ends its lines with a bare line feed; the CR LF pairs appear only in
    // the file the writer makes.
    EXPECT_EQ(header, std::string(115, '*') + "\n" + Blanks(25) + "QVS 9700\n" + Blanks(25) +
                          "Activity Log File for 2027/03/04\n" + std::string(115, '*') + "\n" + std::string(115, '_') +
                          "\nChannel          \tCaller ID          \tType of Call      \tTime On       \tTime Off  "
                          "\tQualifier\n" +
                          overline + "\n");
}

// The writer on a folder of the test's own, its notices in a queue, its passes run by the test.
class ActLogWriterTest : public ActLogFileTest {
protected:
    // The fixture only names this folder and doesn't create it. Tests that expect a file to be
    // written create it first, and the missing-folder test relies on its absence.
    fs::path Folder() const { return scratch.path() / "Dispatch_Console"; }
    fs::path DayFile(const char* name) const { return Folder() / name; }
    // Empties the queue, so each call returns just the notices posted since the call before, in
    // order. That lets a test check one pass at a time.
    std::vector<platform::LPARAM> Notices()
    {
        std::vector<platform::LPARAM> ids;
        while (const std::optional<platform::PostedMessage> message = mainWindow.Take()) {
            EXPECT_EQ(message->id, WM_USER_MESSAGEBOX);
            EXPECT_EQ(message->wparam, 0u);
            ids.push_back(message->lparam);
        }
        return ids;
    }

    test_util::ScratchFolder scratch{"qvs-actlog"};
    platform::QueueMessageTarget mainWindow;
};

TEST_F(ActLogWriterTest, TheFirstEntryOfADayMakesItsFileWithTheHeaderThenTheLine)
{
    fs::create_directories(Folder());
    // The thread isn't started here: `WritePass` runs on the test's own thread, so the file can be
    // read as soon as it returns.
    ActLogWriterThread writer(Folder().string(), &mainWindow);
    writer.Queue(Entry("Harbor", "M: 0042", "PTT ID", At(2027, 3, 4, 9, 5, 7), At(2027, 3, 4, 9, 5, 31)), false);
    writer.WritePass();

    const std::string bytes = Bytes(DayFile("20270304.ALG"));
    // 1314 bytes are the mark and the header: 2 + 2 × 656 units. The units are four rules of 115,
    // lines of 33, 57 and 92, and a CR LF for each of the seven lines (460 + 182 + 14). The check
    // also keeps the loop below inside the string.
    ASSERT_GE(bytes.size(), 1314u);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << "the byte-order mark";
    const std::string header = [&] {
        std::string units;
        for (std::size_t i = 2; i < 1314; i += 2)
            units += static_cast<char>(bytes[i]);
        return units;
    }();
    EXPECT_EQ(header.substr(0, 117), std::string(115, '*') + "\r\n");
    EXPECT_NE(header.find("Activity Log File for 2027/03/04\r\n"), std::string::npos);
    // In the file an overline is a single unit, 0xAF, so the last rule is 115 units and its CR LF,
    // 117 in all.
    EXPECT_EQ(header.substr(header.size() - 117), std::string(115, '\xAF') + "\r\n") << "115 overlines end the header";
    EXPECT_EQ(Latin1Units(bytes, 1314), "Harbor" + Blanks(11) + "\tM: 0042" + Blanks(11) + "\tPTT ID" + Blanks(13) +
                                            "\t09:05:07" + Blanks(5) + "\t09:05:31" + Blanks(5) + "\t\r\n");
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ActLogWriterTest, AnEntryGoesToTheDayItBeganAndAFileWithLinesKeepsThem)
{
    fs::create_directories(Folder());
    // The day before holds a line already; the next day's file exists but is empty.
    const std::string kept = std::string("\xFF\xFE", 2) + std::string("k\0e\0p\0t\0\r\0\n\0", 12);
    // The text was built with an explicit length of 12 because it holds NUL bytes, at which a
    // plain literal would end. With the mark the file is 14 bytes and ends in a whole line, so the
    // new line must start at byte 14.
    std::ofstream(DayFile("20270304.ALG"), std::ios::binary) << kept;
    std::ofstream(DayFile("20270305.ALG"), std::ios::binary).flush();

    ActLogWriterThread writer(Folder().string(), &mainWindow);
    // Begins at 23:59:50 on the 4th and ends at 00:00:20 on the 5th. The start picks the file, so
    // the line belongs in 20270304.ALG even though its end time is of the next day.
    writer.Queue(Entry("Harbor", "", "", At(2027, 3, 4, 23, 59, 50), At(2027, 3, 5, 0, 0, 20)), false);
    writer.Queue(Entry("Quay", "", "", At(2027, 3, 5, 0, 1, 0)), false);
    writer.WritePass();

    const std::string before = Bytes(DayFile("20270304.ALG"));
    EXPECT_EQ(before.substr(0, kept.size()), kept) << "its lines stay, no header comes";
    EXPECT_EQ(Latin1Units(before, kept.size()).substr(0, 6), "Harbor");
    EXPECT_NE(Latin1Units(before, kept.size()).find("\t23:59:50" + Blanks(5) + "\t00:00:20"), std::string::npos);

    const std::string empty = Bytes(DayFile("20270305.ALG"));
    // Must be strictly more than 1314, since the mark and the header alone take up that many bytes
    // and the entry's line has to follow them.
    ASSERT_GT(empty.size(), 1314u) << "the empty file got the header";
    EXPECT_EQ(empty.substr(0, 4), std::string("\xFF\xFE*\0", 4));
    EXPECT_EQ(Latin1Units(empty, 1314).substr(0, 4), "Quay");
}

TEST_F(ActLogWriterTest, AMissingFolderIsReportedOnceAndTheRecoveryWhenTheQueueIsWritten)
{
    ActLogWriterThread writer(Folder().string(), &mainWindow);
    writer.Queue(Entry("Harbor", "", "", At(2027, 3, 4, 9, 0, 0)), false);
    writer.WritePass();
    EXPECT_TRUE(Notices().empty()) << "no notice while no configuration is loaded";

    writer.SetConfigurationLoaded(true);
    writer.Queue(Entry("Quay", "", "", At(2027, 3, 4, 9, 1, 0)), false);
    writer.WritePass();
    // The second failing pass must stay silent: the failure is already marked as reported, so two
    // passes give a single 497.
    writer.WritePass();
    EXPECT_EQ(Notices(), (std::vector<platform::LPARAM>{497}));
    EXPECT_TRUE(writer.IsFailureReported());
    // Both entries are still queued, including the one from before the configuration was loaded. A
    // failed pass drops nothing, whether or not it posts a notice.
    EXPECT_EQ(writer.PendingCount(), 2u);

    fs::create_directories(Folder());
    writer.WritePass();
    EXPECT_EQ(Notices(), (std::vector<platform::LPARAM>{498}));
    EXPECT_EQ(writer.PendingCount(), 0u);
    const std::string lines = Latin1Units(Bytes(DayFile("20270304.ALG")), 1314);
    EXPECT_EQ(lines.find("Harbor"), 0u);
    EXPECT_NE(lines.find("\r\nQuay"), std::string::npos) << "in the order they were queued";

    // A logout lets the next failure be reported again.
    fs::remove_all(Folder());
    // The recovery has also ended the earlier report, so this new failure is announced without a
    // reset.
    writer.Queue(Entry("Pier", "", "", At(2027, 3, 4, 9, 2, 0)), false);
    writer.WritePass();
    EXPECT_EQ(Notices(), (std::vector<platform::LPARAM>{497}));
    writer.ResetFileFailureReport();
    // The folder is still missing and 497 has already been posted for it. Without the reset just
    // before, this pass would be as silent as the repeated one above.
    writer.WritePass();
    EXPECT_EQ(Notices(), (std::vector<platform::LPARAM>{497}));
}

TEST_F(ActLogWriterTest, WithoutAnOutputFolderNothingIsWrittenAnywhere)
{
    // An empty folder name stands for an output folder that could not be had: the day file's
    // name alone would land at the root of the file system or in the working folder.
    const fs::path working = fs::current_path();
    // Makes the scratch folder the working folder, so a day file written under a relative name
    // would turn up there. The change affects the whole process, so it is undone before the
    // checks.
    fs::current_path(scratch.path());
    ActLogWriterThread writer("", &mainWindow);
    writer.SetConfigurationLoaded(true);
    writer.Queue(Entry("Harbor", "", "", At(2027, 3, 4, 9, 0, 0)), false);
    writer.WritePass();
    fs::current_path(working);
    EXPECT_EQ(Notices(), (std::vector<platform::LPARAM>{497}));
    // The entry stays queued, as it does when a named folder is missing.
    EXPECT_EQ(writer.PendingCount(), 1u);
    EXPECT_FALSE(fs::exists("/20270304.ALG"));
    // The scratch folder itself must be empty, which holds only because this test never creates
    // the output folder in it.
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

TEST_F(ActLogWriterTest, TheStopWritesWhatIsQueuedBeforeTheThreadEnds)
{
    fs::create_directories(Folder());
    ActLogWriterThread writer(Folder().string(), &mainWindow);
    ASSERT_TRUE(writer.Start());
    // The thread's first pass comes at its start; wait for it, so that the entry below waits for
    // the stop (the next wake is 30 s away).
    ASSERT_TRUE(test_util::Eventually([&] { return writer.PassesDone() >= 1; }));
    writer.Queue(Entry("Harbor", "", "", At(2027, 3, 4, 9, 0, 0)), true);
    // The stop makes a last pass and the thread has ended when it returns, so the file can be read
    // straight away. The `true` given when queuing is what puts AM in the line.
    writer.Stop();
    EXPECT_FALSE(writer.IsRunning());
    EXPECT_EQ(Latin1Units(Bytes(DayFile("20270304.ALG")), 1314).substr(0, 6), "Harbor");
    EXPECT_NE(Latin1Units(Bytes(DayFile("20270304.ALG")), 1314).find("09:00:00 AM"), std::string::npos);
}

TEST_F(ActLogWriterTest, AWakeWritesTheQueueWhileTheThreadRuns)
{
    fs::create_directories(Folder());
    ActLogWriterThread writer(Folder().string(), &mainWindow);
    ASSERT_TRUE(writer.Start());
    // Without this wait the pass at the start could write the entry, and the test would no longer
    // show that the wake did it.
    ASSERT_TRUE(test_util::Eventually([&] { return writer.PassesDone() >= 1; }));
    writer.Queue(Entry("Quay", "", "", At(2027, 3, 6, 12, 0, 0)), false);
    // Read before the wake: if it were read after, the woken pass might already be counted, and
    // the wait below would look for one more.
    const int before = writer.PassesDone();
    writer.WakeForPass();
    ASSERT_TRUE(test_util::Eventually([&] { return writer.PassesDone() > before; }));
    EXPECT_TRUE(fs::exists(DayFile("20270306.ALG")));
    // Shows that the entry was written by a pass of the running thread and not by the last pass of
    // a stop.
    EXPECT_TRUE(writer.IsRunning());
}

}  // namespace

}  // namespace act_log_file_test
