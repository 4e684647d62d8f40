// The page history's day files: the line and the header as they are laid out, and the writer
// that appends them: a new day's file with its header, a short file started again, a longer one
// appended to, and the notices while the output folder is missing and when it is back.
#include "console/paging/page_hist_file.h"
#include "console/paging/page_hist_writer.h"
#include "console/paging/paging_strings.h"
#include "console/services/shell_service.h"
#include "platform/message_target.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace page_hist_file_test {

namespace {

namespace fs = std::filesystem;

std::string Blanks(int count)
{
    return std::string(static_cast<std::size_t>(count), ' ');
}

std::string Bytes(const fs::path& path)
{
    return test_util::read_file(path.string());
}

// The text of a UTF-16LE file's units from byte `from`, each unit as one byte (the files written
// here hold none above 0xFF).
std::string Units(const std::string& bytes, std::size_t from)
{
    std::string text;
    // Takes two bytes at a time, low byte first. The condition i + 1 < size drops an odd last byte
    // instead of reading past the end.
    for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
        // A high byte other than 0 would be lost in the returned text, so it is reported here.
        EXPECT_EQ(bytes[i + 1], '\0') << "unit " << (i / 2);
        text += bytes[i];
    }
    return text;
}

PageHistTime At(int year, int month, int day, int hour, int minute, int second)
{
    PageHistTime time;
    time.year = year;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    return time;
}

CPageHistData Page(const std::string& type, const std::string& format, const std::string& code, int channel,
                   int frequency, int status, const PageHistTime& time)
{
    CPageHistData record;
    record.type = type;
    record.format = format;
    record.code = code;
    record.channel = channel;
    record.frequency = frequency;
    record.status = status;
    record.time = time;
    return record;
}

// An hour after noon, so that the 12-hour and 24-hour forms differ: 14:03:09 against 02:03:09 PM.
const PageHistTime kAfternoon = At(2027, 3, 4, 14, 3, 9);
// The columns are padded to 15, 8, 16, 16 and 9 characters, each followed by a blank and a tab;
// the status takes 7 and a tab. With the eight characters of the time the line has 90.
const std::string kHarborLine = "Manual" + Blanks(9) + " \tAlpha" + Blanks(3) + " \t4711" + Blanks(12) + " \tHarbor" +
                                Blanks(10) + " \t2" + Blanks(8) + " \tPass   \t14:03:09";
// The byte-order mark takes 2 bytes and the header 716 UTF-16 units of 2 bytes each: 2 + 716 * 2 =
// 1434. The units include a carriage return and line feed for each of the eight lines, so a change
// to the header text changes this number.
constexpr std::size_t kHeaderBytes = 1434;

class PageHistFileTest : public ::testing::Test {
protected:
    // The strings are loaded before any line or header is formatted.
    PageHistFileTest() { LoadPagingStrings(); }
};

TEST_F(PageHistFileTest, TheLineCutsAndPadsItsColumns)
{
    const CPageHistData harbor = Page("Manual", "Alpha", "4711", 3, 2, CPageHistData::kPass, kAfternoon);
    EXPECT_EQ(FormatPageHistFileLine(harbor, "Harbor", false), kHarborLine);
    // The last 8 characters of the 24-hour line are its time, so the 12-hour form starts at the
    // same place and the columns before it do not move.
    EXPECT_EQ(FormatPageHistFileLine(harbor, "Harbor", true).substr(kHarborLine.size() - 8), "02:03:09 PM")
        << "the 12-hour form when asked";

    struct Case {
        const char* what;
        CPageHistData record;
        std::string channelName;
        std::string line;
    };
    // The first row shows 255 printed as Selected for both channel and frequency. In the second,
    // the type is cut to 15 characters, the format to 8 and the 17-character code to 16. In the
    // third, the empty channel name still fills its 16 columns, and a standby status is printed as
    // Fail.
    const Case cases[] = {
        {"channel and frequency selected",
         Page("Manual", "Alpha", "4711", 255, 255, CPageHistData::kTimedOut, kAfternoon), "Harbor",
         "Manual" + Blanks(9) + " \tAlpha" + Blanks(3) + " \t4711" + Blanks(12) + " \tSelected" + Blanks(9) +
             "\tSelected \tTmOut  \t14:03:09"},
        {"long type, format and code cut; trailing blanks of the code dropped",
         Page("Fire Station North*", "LongFormat", "12345678901234567", 3, 0, CPageHistData::kFail, kAfternoon),
         "Harbor", "Fire Station No \tLongForm \t1234567890123456 \tHarbor" + Blanks(10) + " \t0" + Blanks(8) +
                       " \tFail   \t14:03:09"},
        {"code with trailing blanks, channel without a record",
         Page("Manual", "Custom", "42   ", 7, 1, CPageHistData::kStandby, kAfternoon), "",
         "Manual" + Blanks(9) + " \tCustom" + Blanks(2) + " \t42" + Blanks(14) + " \t" + Blanks(16) + " \t1" +
             Blanks(8) + " \tFail   \t14:03:09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPageHistFileLine(c.record, c.channelName, false), c.line) << c.what;

    // Here a channel and frequency of 255 print as "---", not as Selected as they do for a manual
    // page.
    CPageHistData voice = Page("Voice Ann", "---", "---", 255, 255, CPageHistData::kPass, kAfternoon);
    voice.completed = true;
    EXPECT_EQ(FormatPageHistFileLine(voice, "", false), "Voice Ann" + Blanks(6) + " \t---" + Blanks(5) + " \t---" +
                                                            Blanks(13) + " \t---" + Blanks(13) + " \t---" + Blanks(6) +
                                                            " \tPass   \t14:03:09");
}

TEST_F(PageHistFileTest, TheHeaderIsDatedAndLaidOutLineByLine)
{
    // Year, month and day with leading zeros, so file names sort by date and each day gets a file
    // of its own.
    EXPECT_EQ(PageHistFileName(kAfternoon), "20270304.PHF");
    std::string overline;
    // The header text holds this character 123 times; in the file each one is the single unit
    // 0x00AF.
    for (int i = 0; i < 123; ++i)
        overline += "\u00AF";
    const std::string columns = "Type" + Blanks(12) + "\tFormat" + Blanks(3) + "\tCode" + Blanks(13) + "\tChannel" +
                                Blanks(10) + "\tFrequency" + Blanks(1) + "\tStatus" + Blanks(1) + "\tTime Stamp";
    EXPECT_EQ(columns.size(), 92u);
    // The header's text ends its lines with a line feed alone. The carriage returns are added when
    // it is written, as the bytes checked in the writer's test show.
    EXPECT_EQ(PageHistFileHeader(kAfternoon),
              std::string(123, '*') + "\n" + Blanks(48) + "QVS 9700\n\t\t\t\t\t  Page History Log File\n" +
                  "  \t\t\t\t\tCreated on the 2027/03/04\n" + std::string(123, '*') + "\n" + std::string(123, '_') + "\n" +
                  columns + "\n" + overline + "\n");
}

// The writer on a folder of the test's own, its notices in a queue, its passes run by the test.
class PageHistWriterTest : public PageHistFileTest {
protected:
    // The fixture names this folder without creating it, so a test decides whether the writer
    // finds it.
    fs::path Folder() const { return scratch.path() / "Dispatch_Console"; }
    fs::path DayFile() const { return Folder() / "20270304.PHF"; }
    // Empties the queue as it reads, so each call reports just the notices posted since the
    // previous one.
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
    void QueueHarbor(PageHistWriterThread& writer)
    {
        writer.Queue(Page("Manual", "Alpha", "4711", 3, 2, CPageHistData::kPass, kAfternoon), "Harbor", false);
    }

    test_util::ScratchFolder scratch{"qvs-pagehist"};
    platform::QueueMessageTarget mainWindow;
};

TEST_F(PageHistWriterTest, TheFirstRecordOfADayMakesItsFileWithTheHeaderThenTheLine)
{
    fs::create_directories(Folder());
    PageHistWriterThread writer(Folder().string(), &mainWindow);
    QueueHarbor(writer);
    writer.WritePass();

    const std::string bytes = Bytes(DayFile());
    // Stops the test when the file is too short, because substr throws when its start lies past
    // the end.
    ASSERT_GT(bytes.size(), kHeaderBytes);
    EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xFE", 2)) << "the byte-order mark";
    std::string header;
    // Starts after the two bytes of the mark and keeps each unit's low byte. A unit with a high
    // byte set becomes '?', which then fails the comparison.
    for (std::size_t i = 2; i < kHeaderBytes; i += 2)
        header += bytes[i + 1] == '\0' ? bytes[i] : '?';
    const std::string expected = std::string(123, '*') + "\r\n" + Blanks(48) + "QVS 9700\r\n" +
                                 "\t\t\t\t\t  Page History Log File\r\n  \t\t\t\t\tCreated on the 2027/03/04\r\n" +
                                 std::string(123, '*') + "\r\n" + std::string(123, '_') + "\r\n";
    EXPECT_EQ(header.substr(0, expected.size()), expected);
    // The last 125 units are the 123 overlines and the line end.
    EXPECT_EQ(header.substr(header.size() - 125), std::string(123, '\xAF') + "\r\n") << "123 overlines end the header";
    EXPECT_EQ(Units(bytes, kHeaderBytes), kHarborLine + "\r\n");
    EXPECT_TRUE(Notices().empty());
}

TEST_F(PageHistWriterTest, AShortFileStartsAgainWithTheHeaderAndALongerOneIsOnlyAppendedTo)
{
    fs::create_directories(Folder());
    // Three sizes below the header's length, including an empty file and half a unit, and one
    // above it. Below that length the file cannot hold a whole header and is started again.
    for (const std::size_t size : {0u, 1u, 300u, 2000u}) {
        SCOPED_TRACE(size);
        const std::string old(size, 'x');
        // The stream is a temporary, closed at the end of this statement, so its bytes are in the
        // file before the writer opens it.
        std::ofstream(DayFile(), std::ios::binary | std::ios::trunc) << old;
        PageHistWriterThread writer(Folder().string(), &mainWindow);
        QueueHarbor(writer);
        writer.WritePass();
        const std::string bytes = Bytes(DayFile());
        if (size < PageHistWriterThread::kHeaderBytes) {
            // Nothing of the old bytes is left: just the header, then the line and its two
            // line-end characters at two bytes each.
            ASSERT_EQ(bytes.size(), kHeaderBytes + (kHarborLine.size() + 2) * 2);
            // The length 4 is passed because the text ends in a zero byte, which would otherwise
            // end the string early.
            EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE*\0", 4));
        } else {
            EXPECT_EQ(bytes.substr(0, size), old) << "the file's bytes stay";
            // A text that ends in no line end is ended before the line, which never merges into it.
            EXPECT_EQ(Units(bytes, size), "\r\n" + kHarborLine + "\r\n");
        }
    }
}

TEST_F(PageHistWriterTest, AMissingFolderKeepsTheRecordsWithOneNoticeAndTheRecoveryIsToldOnce)
{
    PageHistWriterThread writer(Folder().string(), &mainWindow);
    // Queued before a configuration is loaded: the pass posts no notice, but the record is kept
    // and counts among the two pending below.
    writer.Queue(Page("Manual", "Alpha", "1", 3, 2, CPageHistData::kPass, kAfternoon), "Harbor", false);
    writer.WritePass();
    EXPECT_TRUE(Notices().empty()) << "no notice while no configuration is loaded";

    writer.SetConfigurationLoaded(true);
    writer.Queue(Page("Manual", "Alpha", "2", 3, 2, CPageHistData::kPass, kAfternoon), "Harbor", false);
    writer.WritePass();
    // The second failed pass must not add another notice, so exactly one 213 is expected for the
    // whole outage.
    writer.WritePass();
    EXPECT_EQ(Notices(), (std::vector<platform::LPARAM>{213}));
    EXPECT_EQ(writer.PendingCount(), 2u) << "the records wait for their file";
    EXPECT_EQ(writer.DroppedCount(), 0u);
    EXPECT_FALSE(fs::exists(Folder()));

    fs::create_directories(Folder());
    writer.Queue(Page("Manual", "Alpha", "3", 3, 2, CPageHistData::kPass, kAfternoon), "Harbor", false);
    writer.WritePass();
    // The first pass that finds the folder posts 212 once and writes all three waiting records.
    EXPECT_EQ(Notices(), (std::vector<platform::LPARAM>{212}));
    EXPECT_EQ(writer.PendingCount(), 0u);
    const std::string lines = Units(Bytes(DayFile()), kHeaderBytes);
    for (const char* code : {"1", "2", "3"}) {
        // The blank after the code ends the match at the column's padding, so the code is compared
        // whole.
        const std::size_t at = lines.find("Manual" + Blanks(9) + " \tAlpha" + Blanks(3) + " \t" + code + " ");
        // The codes are padded, so all lines have the same length of 90 characters plus 2 for the
        // line end. Records 1, 2 and 3 must therefore start at 0, 92 and 184; a lost, repeated or
        // reordered record would shift them.
        EXPECT_EQ(at, static_cast<std::size_t>(std::stoi(code) - 1) * (kHarborLine.size() + 2))
            << "every record once, in the order queued: " << code;
    }
}

}  // namespace

}  // namespace page_hist_file_test
