// The console event log: file names by date and number, the mark, header and line layout, the
// size limit, the day change, a removed or damaged file, the access error box, the log switched
// off, and files that keep whole lines when the writer is killed or its write cut short.
#include "console/shell/csle_log.h"

#include "console/services/console_services.h"
#include "console/services/misc_variables.h"
#include "support/codepage.h"
#include "support/message_box_codes.h"
#include "platform/runtime_folder.h"
#include "support/shared_file.h"
#include "support/syserrx.h"
#include "testing/eventually.h"
#include "testing/filling_disk.h"
#include "testing/fuzz_seed.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/needs_root.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "testing/taken_name.h"
#include "testing/write_killer.h"
#include "shell_fixture.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace csle_log_test {

namespace {

using test_util::folder_entries;
using test_util::read_file;

struct BoxCall {
    std::string text;
    std::string caption;
    std::uint32_t style;
};

class BoxShell : public ConsoleShellService {
public:
    int MessageBox(const std::string& text, const std::string& caption, std::uint32_t style) override
    {
        calls.push_back({text, caption, style});
        return IDOK;
    }
    std::vector<BoxCall> calls;
};

const std::string kRule(88, '-');
const char* const kAccessError = "Console logging was stopped because of an access problem to the console log file.";

// UTF-16 little-endian bytes of a UTF-8 text.
std::string Utf16Bytes(const std::string& text)
{
    std::string bytes;
    for (const char16_t unit : utf8_to_utf16(text)) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::string Utf8FromBytes(const std::string& bytes)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              static_cast<unsigned char>(bytes[i + 1]) << 8));
    return utf16_to_utf8(units);
}

// The lines of a log file that hold the text.
std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

// The user's file of the event log's lines kept at a stop.
std::string PendingFile()
{
    std::string folder;
    EXPECT_EQ(platform::StateFolder(folder), 0);
    return folder + "/console-event-log.pending";
}

// The lines of a log file after its mark, each without its CR LF; a last piece without a line
// end is kept as a line so that a check of the whole file sees it.
std::vector<std::string> LogLines(const std::string& path)
{
    const std::string text = Utf8FromBytes(read_file(path).substr(2));
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

std::vector<std::string> Header(const std::string& path, const std::string& time)
{
    return {path, "", "File created at: " + time, "", kRule, "Time\t\tEvents\t\t\t\t\tDescription", kRule};
}

// A log file of exactly `length` bytes: the mark, lines of 'x' and, for an odd length, half a unit.
void WriteFileOfLength(const std::string& path, std::size_t length)
{
    const std::size_t even = length - length % 2;
    std::string bytes = "\xFF\xFE";
    const std::string line = Utf16Bytes(std::string(48, 'x') + "\r\n");
    while (bytes.size() + line.size() + 4 <= even)
        bytes += line;
    bytes += Utf16Bytes(std::string((even - bytes.size() - 4) / 2, 'x') + "\r\n");
    if (length % 2 != 0)
        bytes += 'x';
    test_util::write_file(path, bytes);
}

std::uintmax_t SizeOf(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

class CsleLogTest : public ShellTest {
protected:
    CsleLogTest()
    {
        LoadEventLogStrings();
        ConsoleServices::SetShell(&shell);
        log.SetClock([this] { return now; });
    }
    ~CsleLogTest() override { ConsoleServices::SetShell(nullptr); }

    static SystemTime At(int day, int hour, int minute, int second)
    {
        SystemTime time;
        time.year = 2027;
        time.month = 3;
        time.day = static_cast<std::uint16_t>(day);
        time.hour = static_cast<std::uint16_t>(hour);
        time.minute = static_cast<std::uint16_t>(minute);
        time.second = static_cast<std::uint16_t>(second);
        return time;
    }
    static std::string LogPath(const std::string& name) { return OutputFolder() + "/" + name; }
    void ClearFolder()
    {
        for (const std::string& name : folder_entries(OutputFolder()))
            std::filesystem::remove_all(LogPath(name));
        std::filesystem::remove(PendingFile());
    }

    test_util::ScopedEnv locale{"LC_ALL", "C"};
    SystemTime now = At(5, 14, 3, 27);
    BoxShell shell;
    CCsleLog log;
};

TEST_F(CsleLogTest, NewFileHasTheMarkTheHeaderAndLinesInColumns)
{
    log.OpenLogFile(true);
    ASSERT_EQ(folder_entries(OutputFolder()), std::vector<std::string>{"27030500.log"});
    const std::string path = LogPath("27030500.log");
    const std::string created = read_file(path);
    EXPECT_EQ(created.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(LogLines(path), Header(path, "14:03:27"));

    log.WriteEvent("Button Down", "Channel 5");
    EXPECT_EQ(read_file(path), created + Utf16Bytes("14:03:27\tButton Down\t\t\t\tChannel 5\r\n"));

    // A description with its own line break is still one line: the break is a blank.
    log.WriteEvent("Manual Page", "A\nB");
    const auto lines = LogLines(path);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[8], "14:03:27\tManual Page\t\t\t\tA B");
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(CsleLogTest, EventTextsAreFilledToColumnFortyOrCut)
{
    struct Case {
        std::string event;
        std::string written;
    };
    const std::string accented = "\xC3\xA9";  // one character of two bytes
    std::string twentyAccented;
    for (int i = 0; i < 20; ++i)
        twentyAccented += accented;
    const Case cases[] = {
        {"", "\t\t\t\t\t"},
        {std::string(8, 'a'), std::string(8, 'a') + "\t\t\t\t"},
        {std::string(17, 'a'), std::string(17, 'a') + "\t\t\t"},
        {std::string(24, 'a'), std::string(24, 'a') + "\t\t"},
        {std::string(31, 'a'), std::string(31, 'a') + "\t\t"},
        {std::string(32, 'a'), std::string(32, 'a') + "\t"},
        {std::string(39, 'a'), std::string(39, 'a') + "\t"},
        {twentyAccented, twentyAccented + "\t\t\t"},  // characters count, not bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCsleLog::PadEventText(c.event), c.written) << c.event.size() << " bytes";

    std::string long41;
    for (int i = 0; i < 41; ++i)
        long41 += static_cast<char>('A' + i % 26);
    for (const std::string& event : {long41.substr(0, 40), long41, long41 + "abcd"}) {
        test_util::LogCapture capture;
        EXPECT_EQ(CCsleLog::PadEventText(event), long41.substr(0, 36) + "...\t");
        EXPECT_TRUE(capture.contains("Event string truncated for cslelog : " + event)) << event;
    }
    // A character of two UTF-16 units across the cut is dropped whole.
    const std::string astral = "\xF0\x9F\x93\xBB";
    EXPECT_EQ(CCsleLog::PadEventText(std::string(35, 'a') + astral + "bbbb"), std::string(35, 'a') + "...\t");

    log.OpenLogFile(true);
    log.WriteEvent(long41, "Channel 5");
    EXPECT_EQ(LogLines(LogPath("27030500.log")).back(), "14:03:27\t" + long41.substr(0, 36) + "...\tChannel 5");
}

// Start-up continues today's highest number, or starts the next when that one is full.
TEST_F(CsleLogTest, StartUpContinuesTodaysHighestFileUnlessItIsFull)
{
    struct Case {
        std::size_t length03;
        const char* firstLineIn;
        bool headerAtStart;  // file 04 gets its header at start-up
    };
    const Case cases[] = {
        {40000, "27030503.log", false},
        {100000, "27030503.log", false},  // exactly at the limit takes one more line
        {100002, "27030504.log", true},
        {40001, "27030504.log", true},  // an odd length is a damaged file: never appended to
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length03);
        std::filesystem::remove_all(OutputFolder());
        std::filesystem::create_directories(OutputFolder());
        WriteFileOfLength(LogPath("27030500.log"), 5000);
        WriteFileOfLength(LogPath("27030503.log"), c.length03);
        CCsleLog started;
        started.SetClock([this] { return now; });

        started.OpenLogFile(true);
        EXPECT_EQ(std::filesystem::exists(LogPath("27030504.log")), c.headerAtStart);
        if (c.headerAtStart) {
            EXPECT_EQ(LogLines(LogPath("27030504.log")), Header(LogPath("27030504.log"), "14:03:27"));
        }

        started.WriteEvent("Button Down", "Channel 5");
        EXPECT_EQ(LogLines(LogPath(c.firstLineIn)).back(), "14:03:27\tButton Down\t\t\t\tChannel 5");
        EXPECT_EQ(SizeOf(LogPath("27030500.log")), 5000u);
        const bool lineIn03 = std::string(c.firstLineIn) == "27030503.log";
        EXPECT_EQ(SizeOf(LogPath("27030503.log")) - c.length03, lineIn03 ? 70u : 0u);
    }
}

TEST_F(CsleLogTest, AFullFilePassesToTheNextNumberAndNinetyNineTakesEverything)
{
    log.OpenLogFile(true);
    const std::string first = LogPath("27030500.log");
    while (SizeOf(first) <= CCsleLog::kFileSizeLimit)
        log.WriteEvent("Button Up", "Channel 1");
    EXPECT_EQ(folder_entries(OutputFolder()), std::vector<std::string>{"27030500.log"});
    const auto full = SizeOf(first);

    log.WriteEvent("Button Click", "Channel 2");
    EXPECT_EQ(SizeOf(first), full);
    const std::string next = LogPath("27030501.log");
    auto expected = Header(next, "14:03:27");
    expected.push_back("14:03:27\tButton Click\t\t\t\tChannel 2");
    EXPECT_EQ(LogLines(next), expected);

    // The last number of a day has no limit.
    CCsleLog last;
    last.SetClock([this] { return now; });
    WriteFileOfLength(LogPath("27030599.log"), 200000);
    last.OpenLogFile(true);
    last.WriteEvent("Button Down", "Channel 3");
    EXPECT_EQ(SizeOf(LogPath("27030599.log")), 200070u);
    EXPECT_EQ(folder_entries(OutputFolder()),
              (std::vector<std::string>{"27030500.log", "27030501.log", "27030599.log"}));
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(CsleLogTest, TheFirstEventOfANewDayStartsThatDaysFile)
{
    now = At(5, 23, 59, 59);
    log.OpenLogFile(true);
    log.WriteEvent("Button Down", "Channel 5");
    const auto yesterday = read_file(LogPath("27030500.log"));

    now = At(6, 0, 0, 2);
    log.WriteEvent("Button Up", "Channel 5");
    EXPECT_EQ(read_file(LogPath("27030500.log")), yesterday);
    auto expected = Header(LogPath("27030600.log"), "00:00:02");
    expected.push_back("00:00:02\tButton Up\t\t\t\tChannel 5");
    EXPECT_EQ(LogLines(LogPath("27030600.log")), expected);
}

TEST_F(CsleLogTest, ARemovedFileComesBackWithItsHeader)
{
    log.OpenLogFile(true);
    log.WriteEvent("Button Down", "Channel 5");
    std::filesystem::remove(LogPath("27030500.log"));

    now = At(5, 14, 5, 0);
    log.WriteEvent("Button Up", "Channel 5");
    auto expected = Header(LogPath("27030500.log"), "14:05:00");
    expected.push_back("14:05:00\tButton Up\t\t\t\tChannel 5");
    EXPECT_EQ(read_file(LogPath("27030500.log")).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(LogLines(LogPath("27030500.log")), expected);
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(CsleLogTest, AnUnwritableFolderShowsTheAccessErrorOnceUntilALineGoesThrough)
{
    const test_util::FileModesHold modes;  // root too is stopped by a folder's modes
    const std::string folder = OutputFolder();
    struct Writable {
        std::string folder;
        ~Writable() { ::chmod(folder.c_str(), 0755); }
    } restore{folder};

    test_util::ManualClock boxClock;
    log.SetBoxClock(boxClock);
    ::chmod(folder.c_str(), 0555);
    log.OpenLogFile(true);
    EXPECT_TRUE(log.IsLogging());
    for (int i = 0; i < 3; ++i)
        log.WriteEvent("Button Down", "Channel 5");
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].text, kAccessError);
    EXPECT_EQ(shell.calls[0].caption, "");
    EXPECT_EQ(shell.calls[0].style, MBD_OK | MBD_ICONWARNING);
    EXPECT_TRUE(folder_entries(folder).empty());

    ::chmod(folder.c_str(), 0755);
    log.WriteEvent("Button Up", "Channel 5");
    EXPECT_EQ(LogLines(LogPath("27030500.log")).back(), "14:03:27\tButton Up\t\t\t\tChannel 5");
    EXPECT_EQ(shell.calls.size(), 1u);

    // A failure soon after the last is logged, but the user is not asked again within the minute.
    std::filesystem::remove(LogPath("27030500.log"));
    ::chmod(folder.c_str(), 0555);
    boxClock.Advance(KeptRecords::kBoxIntervalMs - 1);
    log.WriteEvent("Button Down", "Channel 6");
    EXPECT_EQ(shell.calls.size(), 1u);
    ::chmod(folder.c_str(), 0755);
    log.WriteEvent("Button Down", "Channel 7");
    std::filesystem::remove(LogPath("27030500.log"));
    ::chmod(folder.c_str(), 0555);
    boxClock.Advance(1);
    log.WriteEvent("Button Down", "Channel 8");
    log.WriteEvent("Button Down", "Channel 9");
    EXPECT_EQ(shell.calls.size(), 2u);
}

// Another user takes the name of today's file while the console runs, in each way he can: the
// events meanwhile are kept, and once the name is free they and the next ones go in, each once, in
// order, each one line (a line break in its text a blank). The user sees the access error once;
// the error log has one record of the failure and one of the file working again.
TEST_F(CsleLogTest, EventsOfANameTakenForAWhileGoInOnceInOrderWhenItIsFree)
{
    test_util::ScratchFolder elsewhere{"qvs-home"};
    const std::string path = LogPath("27030500.log");
    for (const test_util::NameTakenBy way : test_util::kEveryWayToTakeAName) {
        SCOPED_TRACE(test_util::NameTakenByText(way));
        for (const std::string& name : folder_entries(OutputFolder()))
            std::filesystem::remove_all(LogPath(name));
        shell.calls.clear();
        CCsleLog events;
        events.SetClock([this] { return now; });
        events.OpenLogFile(true);
        // A link, a FIFO or a folder takes the place of the file.
        if (way != test_util::NameTakenBy::secondName && way != test_util::NameTakenBy::heldLock)
            std::filesystem::remove(path);
        test_util::LogCapture capture;
        test_util::TakenName taken(way, path, elsewhere.path().string());
        ASSERT_TRUE(taken.IsTaken());
        events.WriteEvent("Button Down", "Channel 1");
        events.WriteEvent("Button Down", "Channel\r\n2");
        events.WriteEvent("Button Down", "Channel 3");
        EXPECT_EQ(events.KeptCount(), 3u);
        taken.Free();
        events.WriteEvent("Button Up", "Channel 4");
        events.WriteEvent("Button Up", "Channel 5");

        std::vector<std::string> written;
        for (const std::string& line : LogLines(path)) {
            if (line.find("Button") != std::string::npos)
                written.push_back(line);
        }
        EXPECT_EQ(written, (std::vector<std::string>{"14:03:27\tButton Down\t\t\t\tChannel 1",
                                                     "14:03:27\tButton Down\t\t\t\tChannel  2",
                                                     "14:03:27\tButton Down\t\t\t\tChannel 3",
                                                     "14:03:27\tButton Up\t\t\t\tChannel 4",
                                                     "14:03:27\tButton Up\t\t\t\tChannel 5"}));
        EXPECT_EQ(shell.calls.size(), 1u) << "the access error once";
        EXPECT_EQ(capture.count(path + "] could not be written"), 1u) << ::testing::PrintToString(capture.texts());
        EXPECT_EQ(capture.count(path + "] is written again"), 1u) << ::testing::PrintToString(capture.texts());
    }
}

TEST_F(CsleLogTest, ALineLeftUnfinishedByAKilledWriterIsTakenBackBeforeTheNextLine)
{
    struct Case {
        const char* name;
        std::string bytes;     // the file as the killed writer left it
        std::size_t keptSize;  // what stays before the next line
    };
    const std::string whole = "\xFF\xFE" + Utf16Bytes("14:03:20\tButton Up\t\t\t\t\tChannel 4\r\n");
    // Long enough that the line end lies beyond the first piece read back.
    const std::string longLine = "\xFF\xFE" + Utf16Bytes(std::string(3000, 'y') + "\r\n");
    const Case cases[] = {
        {"after a whole line", whole + Utf16Bytes("14:03:2"), whole.size()},
        {"a line end far back", longLine + Utf16Bytes(std::string(2500, 'z')), longLine.size()},
        {"no line end at all", "\xFF\xFE" + Utf16Bytes("14:0"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_util::write_file(LogPath("27030500.log"), c.bytes);
        log.OpenLogFile(true);
        log.WriteEvent("Button Down", "Channel 5");
        const std::string bytes = read_file(LogPath("27030500.log"));
        EXPECT_EQ(bytes.substr(0, c.keptSize), c.bytes.substr(0, c.keptSize));
        EXPECT_EQ(Utf8FromBytes(bytes.substr(c.keptSize)), "14:03:27\tButton Down\t\t\t\tChannel 5\r\n");
    }
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(CsleLogTest, AnOddLengthFileAtTheLastNumberTakesNothing)
{
    WriteFileOfLength(LogPath("27030599.log"), 3001);
    log.OpenLogFile(true);
    log.WriteEvent("Button Down", "Channel 5");
    log.WriteEvent("Button Up", "Channel 5");
    EXPECT_EQ(SizeOf(LogPath("27030599.log")), 3001u);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].text, kAccessError);
}

TEST_F(CsleLogTest, SwitchedOffItWritesNothing)
{
    CMiscVariables::m_csUserName = "dispatcher1";
    log.WriteEvent("Button Down", "Channel 5");
    log.LogApplicationClosed();
    EXPECT_FALSE(log.IsLogging());
    EXPECT_TRUE(folder_entries(OutputFolder()).empty());
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(CsleLogTest, TheLastLineOfARunIsApplicationClosedWithTheUser)
{
    CMiscVariables::m_csUserName = "dispatcher1";
    log.OpenLogFile(true);
    log.WriteEvent("Button Down", "Channel 5");
    log.LogApplicationClosed();
    EXPECT_EQ(LogLines(LogPath("27030500.log")).back(), "14:03:27\tApplication closed\t\t\tdispatcher1");
}

// Every file holds nothing, or the mark, a header and whole copies of the one line written.
void ExpectWholeLines(const std::string& folder, const std::string& line, int& lines)
{
    for (const std::string& name : folder_entries(folder)) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/" + name;
        const std::string bytes = read_file(path);
        if (bytes.empty())
            continue;  // created, and killed before its header went in
        ASSERT_EQ(bytes.size() % 2, 0u);
        ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        ASSERT_EQ(Utf8FromBytes(bytes.substr(bytes.size() - 4)), "\r\n");
        const auto all = LogLines(path);
        const auto header = Header(path, "14:03:27");
        ASSERT_GE(all.size(), header.size());
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 7), header);
        for (std::size_t i = header.size(); i < all.size(); ++i)
            ASSERT_EQ(all[i], line) << "line " << i;
        lines += static_cast<int>(all.size() - header.size());
    }
}

std::uintmax_t FolderBytes(const std::string& folder)
{
    std::uintmax_t total = 0;
    for (const std::string& name : folder_entries(folder))
        total += SizeOf(folder + "/" + name);
    return total;
}

TEST_F(CsleLogTest, AWriterKilledAtAnyMomentLeavesWholeLines)
{
    std::mt19937_64 random(test_util::FuzzSeed(20270305));
    std::uniform_int_distribution<int> pause(0, 3000);
    const std::string folder = OutputFolder();
    for (int round = 0; round < 30; ++round) {
        const auto before = FolderBytes(folder);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A program started again: today's numbering continued.
            CCsleLog writer;
            writer.SetClock([this] { return now; });
            writer.OpenLogFile(true);
            for (;;)
                writer.WriteEvent("Button Down", "Channel 5");
        }
        EXPECT_TRUE(test_util::Eventually([&] { return FolderBytes(folder) > before; }));
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
    }
    int lines = 0;
    ExpectWholeLines(folder, "14:03:27\tButton Down\t\t\t\tChannel 5", lines);
    EXPECT_GT(lines, 30);
}

TEST_F(CsleLogTest, AWriteCutShortByTheFileSizeLimitLeavesTheFileAsItWas)
{
    log.OpenLogFile(true);
    log.WriteEvent("Button Down", "Channel 5");
    const std::string path = LogPath("27030500.log");
    const std::string before = read_file(path);

    for (const rlim_t room : {rlim_t{0}, rlim_t{5}, rlim_t{30}}) {
        SCOPED_TRACE(room);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{before.size() + room, before.size() + room};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(100);
            log.WriteEvent("Button Up", "Channel 5");
            log.WriteEvent("Button Up", "Channel 6");
            ::_exit(static_cast<int>(shell.calls.size()));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "the access error, once";
        EXPECT_EQ(read_file(path), before);
    }
    log.WriteEvent("Button Up", "Channel 7");
    EXPECT_EQ(LogLines(path).back(), "14:03:27\tButton Up\t\t\t\tChannel 7");
}

// Lines kept while their day's file was locked by another console go into that day's file when
// it is free, whatever the date is then: after midnight in the same run, or at the next day's
// start after a stop.
TEST_F(CsleLogTest, KeptLinesGoIntoTheFileOfTheirOwnDayOnce)
{
    test_util::ScratchFolder elsewhere{"qvs-home"};
    const std::string day5 = LogPath("27030500.log");
    const std::string day6 = LogPath("27030600.log");
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart ? "a stop, and a start on the next day" : "midnight in one run");
        ClearFolder();
        CMiscVariables::m_csUserName = "dispatcher1";
        now = At(5, 23, 59, 50);
        CCsleLog first;
        first.SetClock([this] { return now; });
        first.OpenLogFile(true);
        {
            test_util::TakenName taken(test_util::NameTakenBy::heldLock, day5, elsewhere.path().string());
            ASSERT_TRUE(taken.IsTaken());
            for (const char* channel : {"Channel 1", "Channel 2", "Channel 3"})
                first.WriteEvent("Button Down", channel);
            if (restart)
                first.LogApplicationClosed();
        }
        EXPECT_EQ(first.KeptCount(), restart ? 0u : 3u);

        now = At(6, 0, 0, 5);
        test_util::LogCapture capture;
        CCsleLog second;
        second.SetClock([this] { return now; });
        CCsleLog& writer = restart ? second : first;
        if (restart)
            writer.OpenLogFile(true);
        writer.WriteEvent("Button Up", "Channel 4");

        std::vector<std::string> expected = Header(day5, "23:59:50");
        for (const char* channel : {"Channel 1", "Channel 2", "Channel 3"})
            expected.push_back(std::string("23:59:50\tButton Down\t\t\t\t") + channel);
        if (restart)
            expected.push_back("23:59:50\tApplication closed\t\t\tdispatcher1");
        EXPECT_EQ(LogLines(day5), expected);
        EXPECT_EQ(LinesWith(LogLines(day6), "Button"), std::vector<std::string>{"00:00:05\tButton Up\t\t\t\tChannel 4"});
        EXPECT_EQ(writer.KeptCount(), 0u);
        EXPECT_EQ(capture.count(day5 + "] is written again"), restart ? 0u : 1u) << ::testing::PrintToString(capture.texts());
        EXPECT_FALSE(capture.contains(day6 + "] is written again")) << ::testing::PrintToString(capture.texts());
        EXPECT_FALSE(std::filesystem::exists(PendingFile()));
    }
}

// A disk that takes a line and a part of the next, and then refuses to cut its file back: the
// line that went in whole counts as written, the part is taken off before the next append, and
// every line is in the file once.
TEST_F(CsleLogTest, AWriteThatWentInPartAndCouldNotBeTakenBackWritesNoLineTwice)
{
    test_util::FillingDisk disk;
    log.SetFileCalls(disk);
    log.OpenLogFile(true);
    const std::string path = LogPath("27030500.log");
    auto line = [](int channel) { return "14:03:27\tButton Down\t\t\t\tChannel " + std::to_string(channel); };

    disk.SetRoom(0);
    disk.SetCutRefused(true);
    log.WriteEvent("Button Down", "Channel 1");
    log.WriteEvent("Button Down", "Channel 2");
    ASSERT_EQ(log.KeptCount(), 2u);
    disk.SetRoom(static_cast<std::int64_t>(Utf16Bytes(line(1) + "\r\n").size()) + 10);
    log.WriteEvent("Button Down", "Channel 3");
    EXPECT_EQ(log.KeptCount(), 2u) << "the first line went in whole";

    disk.SetRoom(test_util::FillingDisk::kUnlimited);
    disk.SetCutRefused(false);
    log.WriteEvent("Button Down", "Channel 4");
    auto expected = Header(path, "14:03:27");
    for (int channel = 1; channel <= 4; ++channel)
        expected.push_back(line(channel));
    EXPECT_EQ(LogLines(path), expected);
    EXPECT_EQ(log.KeptCount(), 0u);
}

// Sixty events while the disk is full: the user is told once, the error log has one record of
// the failure with the system's reason and one of the file taking its lines again, nothing else.
TEST_F(CsleLogTest, AFullDiskIsOneBoxAndOneRecordWithTheSystemsReason)
{
    test_util::FillingDisk disk;
    log.SetFileCalls(disk);
    log.OpenLogFile(true);
    const std::string path = LogPath("27030500.log");
    disk.SetRoom(0);
    test_util::LogCapture capture;
    const std::uint32_t before = syserr_detail::sequence_number();
    for (int i = 0; i < 60; ++i)
        log.WriteEvent("Button Down", "Channel 1");
    EXPECT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(capture.count(path + "] could not be written: No space left on device"), 1u)
        << ::testing::PrintToString(capture.texts());
    EXPECT_EQ(syserr_detail::sequence_number() - before, 1u) << ::testing::PrintToString(capture.texts());

    disk.SetRoom(test_util::FillingDisk::kUnlimited);
    log.WriteEvent("Button Up", "Channel 1");
    EXPECT_EQ(LinesWith(LogLines(path), "Button").size(), 61u);
    EXPECT_EQ(capture.count(path + "] is written again; the 61 records"), 1u) << ::testing::PrintToString(capture.texts());
    EXPECT_EQ(syserr_detail::sequence_number() - before, 2u) << ::testing::PrintToString(capture.texts());
    EXPECT_EQ(shell.calls.size(), 1u);
}

// The lock waits timed by a clock of the test's: a wait passes at once and moves the clock on.
struct LockWaitClock : test_util::ManualClock {
    LockWaitClock() { set_lock_wait_clock(this); }
    ~LockWaitClock() override { set_lock_wait_clock(nullptr); }
};

// While another console holds the file's lock, an event costs the user-interface thread no more
// than a short wait: the line is kept, and goes in with the next event once the lock is free.
TEST_F(CsleLogTest, AnotherConsolesLockIsWaitedForBrieflyAndTheLineKept)
{
    test_util::ScratchFolder elsewhere{"qvs-home"};
    LockWaitClock clock;
    const std::string path = LogPath("27030500.log");
    log.OpenLogFile(true);
    log.WriteEvent("Button Down", "Channel 1");
    const std::string before = read_file(path);
    {
        test_util::TakenName taken(test_util::NameTakenBy::heldLock, path, elsewhere.path().string());
        ASSERT_TRUE(taken.IsTaken());
        for (const int day : {5, 6}) {
            SCOPED_TRACE(day);
            // A new day's first event looks for and makes its file too.
            now = At(day, 23, 59, 59);
            const std::int64_t start = clock.NowMs();
            log.WriteEvent("Button Down", "Channel 2");
            EXPECT_LE(clock.NowMs() - start, 50) << "milliseconds waited for the lock";
        }
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(log.KeptCount(), 1u);
    }
    log.WriteEvent("Button Up", "Channel 3");
    EXPECT_EQ(LinesWith(LogLines(path), "Button"),
              (std::vector<std::string>{"14:03:27\tButton Down\t\t\t\tChannel 1",
                                        "23:59:59\tButton Down\t\t\t\tChannel 2"}));
    EXPECT_EQ(LinesWith(LogLines(LogPath("27030600.log")), "Button"),
              (std::vector<std::string>{"23:59:59\tButton Down\t\t\t\tChannel 2",
                                        "23:59:59\tButton Up\t\t\t\tChannel 3"}));
    EXPECT_EQ(shell.calls.size(), 1u);
}

// The next start writes the lines kept at a stop; a kill at any change of the user's pending
// file (noting where they go, removing it once they are in) leaves each of them in the log once
// after the start that follows.
TEST_F(CsleLogTest, AStartKilledAroundThePendingFileWritesTheKeptLinesOnce)
{
    test_util::ScratchFolder elsewhere{"qvs-home"};
    const std::string path = LogPath("27030500.log");
    std::string stateFolder;
    ASSERT_EQ(platform::StateFolder(stateFolder), 0);
    auto keepTenAtAStop = [&] {
        ClearFolder();
        CCsleLog stopping;
        stopping.SetClock([this] { return now; });
        stopping.OpenLogFile(true);
        test_util::TakenName taken(test_util::NameTakenBy::heldLock, path, elsewhere.path().string());
        for (int channel = 1; channel <= 10; ++channel)
            stopping.WriteEvent("Button Down", "Channel " + std::to_string(channel));
        stopping.LogApplicationClosed();
    };
    auto start = [this] {
        CCsleLog starting;
        starting.SetClock([this] { return now; });
        starting.OpenLogFile(true);
        starting.WriteEvent("Button Up", "Channel 99");
    };
    auto expectEachOnce = [&] {
        const std::vector<std::string> lines = LogLines(path);
        for (int channel = 1; channel <= 10; ++channel) {
            const std::string line = "14:03:27\tButton Down\t\t\t\tChannel " + std::to_string(channel);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
        }
        EXPECT_FALSE(std::filesystem::exists(PendingFile()));
    };

    keepTenAtAStop();
    const test_util::WriteKillRun whole = test_util::RunKilledAtWrite(start, stateFolder, 0);
    ASSERT_TRUE(whole.traced);
    ASSERT_TRUE(whole.finished);
    expectEachOnce();
    ASSERT_GE(whole.calls, 1) << "the pending file is removed once its lines are in";
    for (int kill = 1; kill <= whole.calls; ++kill) {
        keepTenAtAStop();
        const test_util::WriteKillRun run = test_util::RunKilledAtWrite(start, stateFolder, kill);
        SCOPED_TRACE("killed at " + run.killedAt);
        ASSERT_TRUE(run.killed);
        start();
        expectEachOnce();
        if (HasFailure())
            break;
    }
}

}  // namespace

}  // namespace csle_log_test
