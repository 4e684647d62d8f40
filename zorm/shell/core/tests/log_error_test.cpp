#include "zorm/shell/core/log_error.h"

#include "zorm/shell/core/testing/recording_frame.h"

#include "support/scoped_handle.h"
#include "support/shared_file.h"
#include "support/syserrx.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/zorm_settings_parser.h"
#include "zorm/shell/core/zorm_strings.h"

#include "core_fixture.h"
#include "testing/filling_disk.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <clocale>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace log_error_test {

namespace fs = std::filesystem;

using test_util::read_file;

namespace {

using core_test::Bytes;
using core_test::Dispatch;

constexpr std::int64_t kStart = core_test::kClock;  // 2031-02-03 14:05:09 UTC
constexpr std::int64_t kPastMidnight = 1927929601;  // 2031-02-04 00:00:01 UTC

// The header of a daily file as it lies on disk.
std::string Header(const std::string& date)
{
    const std::string dashes(90, '-');
    return "\r\nZORM log file for the " + date + ".\r\n\r\n" + dashes + "\r\n" +
           "DATE  TIME     ORIGIN   LOG STRING                                    FILE NAME  FILE LINE\r\n" + dashes +
           "\r\n\r\n";
}

// A fixed-width text of a record, blank-padded.
void Append(Bytes& frame, const std::string& text, std::size_t width)
{
    std::string padded = text;
    padded.resize(width, ' ');
    frame.insert(frame.end(), padded.begin(), padded.end());
}

// The head both record kinds share: type, length, console byte, 2031-02-03 14:05:09, file name
// "tsmmain.c " and line 420.
Bytes RecordHead(std::uint8_t type, std::uint8_t console)
{
    Bytes frame = {type, 0x00, 0x00, console, 0x07, 0xEF, 0x02, 0x03, 0x0E, 0x05, 0x09};
    Append(frame, "tsmmain.c", 10);
    frame.insert(frame.end(), {0x01, 0xA4});
    return frame;
}

Bytes EventRecord(std::uint8_t console, const std::string& text, std::size_t textWidth = 45)
{
    Bytes frame = RecordHead(0x10, console);
    Append(frame, text, textWidth);
    frame[2] = static_cast<std::uint8_t>(frame.size() - 3);
    return frame;
}

Bytes DiagnosticRecord(std::uint8_t console, unsigned stringId, std::uint8_t vik)
{
    Bytes frame = RecordHead(0x11, console);
    frame.insert(frame.end(), {static_cast<std::uint8_t>(stringId >> 8), static_cast<std::uint8_t>(stringId), vik});
    frame[2] = static_cast<std::uint8_t>(frame.size() - 3);
    return frame;
}

// The program's folders under a scratch root, the C locale in UTC, a main frame whose clock and
// the calendar both stand at 2031-02-03 14:05:09, and the 12-hour pane.
class LogErrorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedLocale = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "");
        sZORMSettings.timeFormat = true;
        LoadZormStrings();
        m_frame.State().m_pConsoleTime = static_cast<std::time_t>(kStart);
    }
    void TearDown() override { std::setlocale(LC_ALL, m_savedLocale.c_str()); }

    std::string LogFile(const std::string& name) const { return GetDataFolder(kLogsFolder) + name; }
    // Both clocks moved to the same moment.
    void SetTime(std::int64_t seconds)
    {
        m_root.SetCalendar(seconds);
        m_frame.State().m_pConsoleTime = static_cast<std::time_t>(seconds);
    }

    core_test::CoreScratch m_root{kStart};
    test_util::ScopedEnv m_language{"LC_ALL", "C"};
    RecordingFrame m_frame;
    std::string m_savedLocale;
};

TEST_F(LogErrorTest, ProgramMessagesGoToThePaneAndTheDailyFile)
{
    const std::string today = LogFile("20310203.log");
    LogError log;
    ASSERT_EQ(read_file(today), Header("02/03/2031"));
    ASSERT_EQ(Header("02/03/2031").size(), 317u);

    log.LogMessage("System Database Loaded.");
    const std::string firstLine = "02/03 14:05:09 ZORM     System Database Loaded.\r\n";
    EXPECT_EQ(read_file(today), Header("02/03/2031") + firstLine);
    ASSERT_EQ(m_frame.LogRows().size(), 1u);
    EXPECT_EQ(m_frame.LogRows()[0],
              (RecordingFrame::LogRow{"Feb 03", "02:05:09 PM", "ZORM", "System Database Loaded."}));

    // The 24-hour setting changes the pane only: the file always has the locale's time.
    sZORMSettings.timeFormat = false;
    log.LogMessage("Switching to Classic Mode");
    EXPECT_EQ(m_frame.LogRows().back().time, "14:05:09");
    const std::string todays =
        Header("02/03/2031") + firstLine + "02/03 14:05:09 ZORM     Switching to Classic Mode\r\n";
    EXPECT_EQ(read_file(today), todays);

    // The first line of a new day opens that day's file, its header first.
    SetTime(kPastMidnight);
    log.LogMessage("ALARM ON");
    EXPECT_EQ(read_file(LogFile("20310204.log")), Header("02/04/2031") + "02/04 00:00:01 ZORM     ALARM ON\r\n");
    EXPECT_EQ(read_file(today), todays) << "yesterday's file is left alone";

    // Without a clock value nothing is logged anywhere.
    m_frame.State().m_pConsoleTime.reset();
    log.LogMessage("lost");
    EXPECT_EQ(m_frame.LogRows().size(), 3u);
    EXPECT_EQ(read_file(LogFile("20310204.log")), Header("02/04/2031") + "02/04 00:00:01 ZORM     ALARM ON\r\n");
    EXPECT_TRUE(m_frame.Boxes().empty());
}

TEST_F(LogErrorTest, EachStartAppendsAHeaderToTheDaysFile)
{
    {
        LogError log;
        log.LogMessage("ZORM-ZUR Link Operational");
    }
    LogError log;
    log.LogMessage("ZORM-ZUR Link Failure");
    EXPECT_EQ(read_file(LogFile("20310203.log")), Header("02/03/2031") +
                                                      "02/03 14:05:09 ZORM     ZORM-ZUR Link Operational\r\n" +
                                                      Header("02/03/2031") +
                                                      "02/03 14:05:09 ZORM     ZORM-ZUR Link Failure\r\n");
    EXPECT_TRUE(m_frame.Boxes().empty());
}

TEST_F(LogErrorTest, WithoutAMainWindowAtStartProgramMessagesAreNotLogged)
{
    ZormFrame::SetServices(nullptr);
    LogError log;
    ZormFrame::SetServices(&m_frame);
    log.LogMessage("System Database Loaded.");
    EXPECT_EQ(read_file(LogFile("20310203.log")), Header("02/03/2031"));
    EXPECT_TRUE(m_frame.LogRows().empty());
}

TEST_F(LogErrorTest, AFullDiskShowsOneBoxAndItsLinesGoInOnceThereIsRoom)
{
    // Room for the start of a line only: what goes in is taken back.
    test_util::FillingDisk disk;
    disk.SetRoom(10);
    LogError log(disk);
    // The header is written like a line.
    ASSERT_EQ(m_frame.Boxes().size(), 1u);
    EXPECT_EQ(m_frame.Boxes()[0].text, "Disk I/O error. Disk full.");
    EXPECT_EQ(m_frame.Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(m_frame.Boxes()[0].autoResult, IDOK);

    m_frame.ClearBoxes();
    for (const char* text : {"Uploading Database...", "Downloading System Database..."}) {
        log.LogMessage(text);
        EXPECT_EQ(m_frame.LogRows().back().text, text);
    }
    EXPECT_TRUE(m_frame.Boxes().empty()) << "the user is told once";
    EXPECT_EQ(read_file(LogFile("20310203.log")), "") << "no part of a line stays";
    EXPECT_EQ(log.KeptCount(), 3u);

    // Room again: the kept lines go into their day's file, the next into its own.
    disk.SetRoom(test_util::FillingDisk::kUnlimited);
    SetTime(kPastMidnight);
    log.LogMessage("ALARM OFF");
    EXPECT_TRUE(m_frame.Boxes().empty());
    EXPECT_EQ(read_file(LogFile("20310203.log")), Header("02/03/2031") +
                                                      "02/03 14:05:09 ZORM     Uploading Database...\r\n"
                                                      "02/03 14:05:09 ZORM     Downloading System Database...\r\n");
    EXPECT_EQ(read_file(LogFile("20310204.log")), Header("02/04/2031") + "02/04 00:00:01 ZORM     ALARM OFF\r\n");
    EXPECT_EQ(log.KeptCount(), 0u);
}

// A disk that takes part of a write and then refuses to cut the file back: what went in whole
// counts as written, the part of the next record (of the header, several lines, too) is taken
// off before the next append, and nothing is in the file twice.
TEST_F(LogErrorTest, AWriteThatWentInPartAndCouldNotBeTakenBackWritesNothingTwice)
{
    auto line = [](const std::string& text) { return "02/03 14:05:09 ZORM     " + text + "\r\n"; };
    test_util::FillingDisk disk;
    disk.SetCutRefused(true);
    disk.SetRoom(100);
    LogError log(disk);
    ASSERT_EQ(log.KeptCount(), 1u) << "the header went in part";
    disk.SetCutRefused(false);
    disk.SetRoom(test_util::FillingDisk::kUnlimited);
    log.LogMessage("GH");
    EXPECT_EQ(read_file(LogFile("20310203.log")), Header("02/03/2031") + line("GH"));

    disk.SetRoom(0);
    log.LogMessage("IJ");
    log.LogMessage("KL");
    disk.SetCutRefused(true);
    disk.SetRoom(static_cast<std::int64_t>(line("IJ").size()) + 3);
    log.LogMessage("MN");
    EXPECT_EQ(log.KeptCount(), 2u) << "IJ went in whole";
    disk.SetCutRefused(false);
    disk.SetRoom(test_util::FillingDisk::kUnlimited);
    log.LogMessage("OP");
    EXPECT_EQ(read_file(LogFile("20310203.log")),
              Header("02/03/2031") + line("GH") + line("IJ") + line("KL") + line("MN") + line("OP"));
    EXPECT_EQ(log.KeptCount(), 0u);
    EXPECT_EQ(m_frame.Boxes().size(), 1u) << "one failing spell";
}

// While another database manager holds the day's lock, a line costs the window no more than a
// short wait: it is kept, and goes in with the next line once the lock is free.
TEST_F(LogErrorTest, AnotherProgramsLockIsWaitedForBrieflyAndTheLineKept)
{
    test_util::ManualClock clock;
    set_lock_wait_clock(&clock);
    struct PutBack {
        ~PutBack() { set_lock_wait_clock(nullptr); }
    } putBack;
    LogError log;
    const std::string path = LogFile("20310203.log");
    const std::string before = read_file(path);
    {
        const ScopedHandle other(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
        const std::int64_t start = clock.NowMs();
        log.LogMessage("Uploading Database...");
        EXPECT_LE(clock.NowMs() - start, 50) << "milliseconds waited for the lock";
        EXPECT_EQ(log.KeptCount(), 1u);
        EXPECT_EQ(read_file(path), before);
    }
    log.LogMessage("ALARM OFF");
    EXPECT_EQ(read_file(path), before + "02/03 14:05:09 ZORM     Uploading Database...\r\n"
                                        "02/03 14:05:09 ZORM     ALARM OFF\r\n");
    ASSERT_EQ(m_frame.Boxes().size(), 1u);
}

TEST_F(LogErrorTest, FileThatCannotBeOpenedLeavesThePaneAndKeepsItsLines)
{
    fs::create_directories(LogFile("20310203.log"));
    LogError log;
    ASSERT_EQ(m_frame.Boxes().size(), 1u);
    EXPECT_EQ(m_frame.Boxes()[0].text, "Error opening log file!");
    EXPECT_EQ(m_frame.Boxes()[0].type, MB_OK | MB_ICONEXCLAMATION);

    m_frame.ClearBoxes();
    log.LogMessage("ALARM ACK");
    EXPECT_EQ(m_frame.LogRows().size(), 1u);
    EXPECT_TRUE(m_frame.Boxes().empty()) << "the user is told once";

    SetTime(kPastMidnight);
    log.LogMessage("ALARM OFF");
    EXPECT_EQ(read_file(LogFile("20310204.log")), Header("02/04/2031") + "02/04 00:00:01 ZORM     ALARM OFF\r\n");
    EXPECT_EQ(log.KeptCount(), 2u) << "the header and the line of the day whose name is a folder";
}

// The system database's consoles as the records' origins find them.
class ZurRecordTest : public LogErrorTest {
protected:
    // A system database whose console 4 is "North".
    void LoadSystemConsoles()
    {
        m_doc.ReallocSysDbase();
        DbConsole north;
        north.m_strName = "North";
        north.m_bIsDefined = true;
        m_doc.GetDbase(0)->m_CslsAr.SetAt(4, north);
    }
    std::string TodaysLines() const
    {
        const std::string file = read_file(LogFile("20310203.log"));
        return file.substr(std::min(file.size(), Header("02/03/2031").size()));
    }

    CZORMWinDoc m_doc;
};

TEST_F(ZurRecordTest, EventRecordNamesItsConsole)
{
    const std::string text = "Channel 12 keyed by console 4";
    const std::string north = "02/03 14:05:09 North    " + text + std::string(16, ' ') + " tsmmain.c  420\r\n";
    ASSERT_EQ(north.size(), 86u);
    LoadSystemConsoles();
    ASSERT_EQ(m_doc.GetChangeLog(), nullptr);

    EXPECT_EQ(Dispatch(EventRecord(0xC4, text)), 1) << "the console is the low 6 bits";
    ASSERT_NE(m_doc.GetChangeLog(), nullptr) << "the first record makes the change log";
    EXPECT_TRUE(m_doc.GetChangeLog()->HasConsoles());
    EXPECT_EQ(TodaysLines(), north);
    ASSERT_EQ(m_frame.LogRows().size(), 1u);
    EXPECT_EQ(m_frame.LogRows()[0],
              (RecordingFrame::LogRow{"Feb 03", "02:05:09 PM", "North", text + std::string(16, ' ')}));

    // The older 59-byte record ends 9 characters early; blanks make up the rest.
    const Bytes shortRecord = EventRecord(0x04, text, 36);
    ASSERT_EQ(shortRecord.size(), 59u);
    EXPECT_EQ(Dispatch(shortRecord), 1);
    EXPECT_EQ(TodaysLines(), north + north);

    // A console that is not defined, or beyond the 36, is named by its number.
    EXPECT_EQ(Dispatch(EventRecord(0x05, "Console 5 record")), 1);
    EXPECT_EQ(Dispatch(EventRecord(0x28, "Console 40 record")), 1);
    const std::string tail = " tsmmain.c  420\r\n";
    EXPECT_EQ(TodaysLines(), north + north + "02/03 14:05:09 Csl ID 5 Console 5 record" + std::string(29, ' ') + tail +
                                 "02/03 14:05:09 Csl ID 40 Console 40 record" + std::string(28, ' ') + tail);
}

TEST_F(ZurRecordTest, WithoutSystemConsolesTheOriginIsTheNumber)
{
    // No system database at all, then one whose consoles are all free.
    for (const bool loaded : {false, true}) {
        if (loaded) {
            m_doc.ReallocSysDbase();
            m_doc.GetDbase(0)->m_CslsAr.RemoveAt(0);
        }
        Dispatch(EventRecord(0x04, "Channel 12 keyed by console 4"));
        EXPECT_EQ(m_frame.LogRows().back().origin, "Csl ID 4") << loaded;
    }
}

TEST_F(ZurRecordTest, DiagnosticRecordsShowTheirStringAndNothingOfThePrevious)
{
    LoadSystemConsoles();
    struct Case {
        std::uint8_t console;
        unsigned stringId;
        std::uint8_t vik;
        std::string line;  // without date, time and line end
    };
    const Case cases[] = {
        {0x04, 11005, 0x83, "North (DUAL VIK 3) VIK port 2 DIU Tx Q full: message loss  "},
        {0x28, 15000, 0x83, "Csl ID 40   "},
        {0x04, 12000, 0x00, "North Undefined tsmmain.c  420"},
        {0x04, 11003, 0x02, "North (VIK 2) VIK port 4 mobile Tx Q full: message loss  "},
        {0x04, 13000, 0x01, "North  tsmmain.c  420"},
        // A VIK event from no VIK 1 to 3 says nothing but its origin.
        {0x04, 11013, 0x84, "North   "},
        {0x04, 11014, 0x30, "North   "},
        {0x04, 11012, 0x01, "North (VIK 1) VIK port 1 mobile radio not responding: radio reset  "},
        {0x04, 10000, 0x01, "North   "},
    };
    std::string expected;
    for (const Case& c : cases) {
        EXPECT_EQ(Dispatch(DiagnosticRecord(c.console, c.stringId, c.vik)), 1) << c.stringId;
        expected += "02/03 14:05:09 " + c.line + "\r\n";
        EXPECT_EQ(TodaysLines(), expected) << c.stringId;
        EXPECT_EQ(m_frame.LogRows().back().date, "Feb 03");
        EXPECT_EQ(m_frame.LogRows().back().time, "02:05:09 PM");
    }
    EXPECT_EQ(m_frame.LogRows()[0].origin, "North (DUAL VIK 3)");
    EXPECT_EQ(m_frame.LogRows()[0].text, "VIK port 2 DIU Tx Q full: message loss");
}

TEST_F(ZurRecordTest, RecordTextsAreEightBitCharacters)
{
    // 0xE9 is "é" in the frame, in the pane and, as the same byte again, in the file.
    const Bytes frame = EventRecord(0x04, "Caf\xE9 ferm\xE9");
    Dispatch(frame);
    EXPECT_EQ(m_frame.LogRows().back().text, "Caf\u00e9 ferm\u00e9" + std::string(35, ' '));
    EXPECT_EQ(TodaysLines(), "02/03 14:05:09 Csl ID 4 Caf\xE9 ferm\xE9" + std::string(35, ' ') + " tsmmain.c  420\r\n");
}

TEST_F(ZurRecordTest, FramesOfAnotherLengthAreIgnored)
{
    struct Case {
        Bytes frame;
        std::string logged;
    };
    Bytes longEvent = EventRecord(0x04, "x", 46);
    Bytes shortDiagnostic = DiagnosticRecord(0x04, 11005, 0x83);
    shortDiagnostic.pop_back();
    shortDiagnostic[2] = static_cast<std::uint8_t>(shortDiagnostic.size() - 3);
    const Case cases[] = {
        {longEvent, "Event record of an unexpected length ignored. Value=69"},
        {EventRecord(0x04, "x", 10), "Event record of an unexpected length ignored. Value=33"},
        {shortDiagnostic, "Diagnostic record of an unexpected length ignored. Value=25"},
    };
    for (const Case& c : cases) {
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(c.frame), 1) << "answered as handled, so the dispatch adds no failure of its own";
        EXPECT_EQ(log.texts(), std::vector<std::string>{c.logged});
        EXPECT_EQ(syserr_detail::kept_record(0).flags & 7, 4u) << c.logged;
    }
    EXPECT_EQ(m_doc.GetChangeLog(), nullptr);
    EXPECT_TRUE(m_frame.LogRows().empty());
}

TEST_F(LogErrorTest, RecordsWithoutADocumentAreRefused)
{
    for (const Bytes& frame : {EventRecord(0x04, "x"), DiagnosticRecord(0x04, 11005, 0x83)}) {
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(frame), 0);
        EXPECT_TRUE(log.contains("verify(doc) failure"));
    }
    EXPECT_TRUE(m_frame.LogRows().empty());
}

}  // namespace

}  // namespace log_error_test
