/*
 * Feeds hand-built payloads to the message handlers through Dispatch, by message type number, and
 * checks every trace they leave. Posts and questions to the tools come back from the recording
 * object as strings in the order they were made, so one comparison covers targets, arguments and
 * order. Other traces are the two load report files, the globals for readiness and master console,
 * the memory state in the frame and the transfer state in the document. Dispatch returns 1 for a
 * message that was handled or knowingly ignored and 0 for one that was refused or could not be
 * delivered. Tables of cases share one fixture, so their loops reset the recorded calls and the
 * state under test before each dispatch.
 */
#include "zorm/shell/core/zur_tool_handlers.h"

#include "zorm/shell/core/testing/recording_diagnostics.h"
#include "zorm/shell/core/testing/recording_frame.h"

#include "core_fixture.h"
#include "testing/bytes.h"
#include "testing/filling_disk.h"
#include "testing/log_capture.h"
#include "testing/scoped_env.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/core/data_folders.h"
#include "zorm/shell/core/diagnostics_services.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/download.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tool_handlers_test {

namespace {

using core_test::Bytes;
using core_test::Dispatch;
using test_util::Counting;
using Calls = std::vector<std::string>;

// A document, the recording main frame with its clock set and the recording tools; the data
// folders in the test's own folder, in UTC; the globals the handlers change put back afterwards.
class ToolHandlersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedMaster = g_nMasterConsole;
        m_savedMasterIndex = g_nMasterConsoleIndex;
        frame.State().m_pConsoleTime = core_test::kClock;
        ASSERT_TRUE(doc.OnNewDocument());
        // Creating the document may already have reached the tools; clearing here leaves a test
        // with just the calls of its own dispatches.
        tools.ClearCalls();
    }
    void TearDown() override
    {
        g_nMasterConsole = m_savedMaster;
        g_nMasterConsoleIndex = m_savedMasterIndex;
    }

    // A missing file gives "(none)" instead of an error, so a comparison of before and after also
    // works when nothing was written. The name is joined on directly, which needs a folder path
    // that ends in a separator.
    std::string LogFile(const std::string& name) const
    {
        const std::string path = GetDataFolder(kLogsFolder) + name;
        return std::filesystem::exists(path) ? test_util::read_file(path) : "(none)";
    }

    // Members are built from top to bottom and destroyed in reverse, so the folders and the locale
    // are in place before the frame, the tools and the document exist, and outlast them.
    core_test::CoreScratch scratch{core_test::kPcClock};
    test_util::ScopedEnv locale{"LC_ALL", "C"};
    RecordingFrame frame;
    RecordingDiagnostics tools;
    CZORMWinDoc doc;
    int m_savedMaster = 0;
    int m_savedMasterIndex = 0;
    core_test::HandlerGlobals globals;
};

TEST_F(ToolHandlersTest, TaskLoadReportsAreAppendedToTheirFile)
{
    // The bytes rise by one from 3, so each number in the expected text tells which byte it came
    // from: byte 0 is CslId 3, byte 2 is TxPp 5 and byte 21 is CPUPeaks 24. Byte 1 is then raised
    // to 200, which a signed char would print as -56.
    Bytes report = Counting(22, 3);
    report[1] = 200;  // every value is an unsigned byte
    ASSERT_EQ(Dispatch(5, report), 1);
    const std::string block =
        "02:05:09 PM Feb 03 CslId: 3\r\n\r\n"
        "\tIdle: 200 TxPp: 5 RxSmart: 6 TxSmart: 7\r\n"
        "\tTxOm: 8 Process: 9 Hardware: 10 DistL2: 11\r\n"
        "\tL3_SMH: 12 L3_SNM: 13 Hdlc: 14 Dog: 15\r\n"
        "\tRxTsm: 16 TxTsm: 17 RxYEM: 18 TxSlave: 19\r\n"
        "\tFlash: 20 COM2: 21 CPM: 22 INT: 23CPUPeaks: 24\r\n\r\n";
    EXPECT_EQ(LogFile("TaskInfo.txt"), "TaskInfo.txt\r\n\r\n" + block);

    // The next report goes below it; without the main frame clock it has the PC's time.
    frame.State().m_pConsoleTime.reset();
    ASSERT_EQ(Dispatch(5, report), 1);
    std::string second = block;
    // The time stamp with its trailing blank is 19 characters, "02:05:09 PM Feb 03 ", and the rest
    // of the block must stay the same. The file's heading is expected once, not again before the
    // second report.
    second.replace(0, 19, "05:46:40 PM Mar 17 ");
    EXPECT_EQ(LogFile("TaskInfo.txt"), "TaskInfo.txt\r\n\r\n" + block + second);

    // Any other length is refused and writes nothing.
    const std::string before = LogFile("TaskInfo.txt");
    // One byte on either side of the right length of 22. The logged size counts three bytes more
    // than the payload, so 21 is reported as 24 bytes and 23 as 26.
    for (const int size : {21, 23}) {
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(5, Counting(static_cast<std::size_t>(size), 1)), 0) << size;
        EXPECT_TRUE(log.contains("Task load report of " + std::to_string(size + 3) + " bytes"));
    }
    EXPECT_EQ(LogFile("TaskInfo.txt"), before);
}

TEST_F(ToolHandlersTest, CallLoadReportsAreAppendedToTheirFile)
{
    // The first four bytes are two pairs printed with a point between them: 1, 2 gives RX 1.2 and
    // 3, 4 gives TX 3.4. The fifth is the CPU load. The zeros in the next report show that 0, 5 is
    // printed as 0.5.
    ASSERT_EQ(Dispatch(6, {1, 2, 3, 4, 95}), 1);
    ASSERT_EQ(Dispatch(6, {0, 5, 0, 7, 90}), 1);
    EXPECT_EQ(LogFile("InOutCall.txt"),
              "InOutCall.txt\r\n\r\n"
              "02:05:09 PM Feb 03 RX: 1.2\tTX: 3.4 (Channel\\Minute)\tMaster Csl CPU: 95\r\n"
              "02:05:09 PM Feb 03 RX: 0.5\tTX: 0.7 (Channel\\Minute)\tMaster Csl CPU: 90\r\n");

    const std::string before = LogFile("InOutCall.txt");
    for (const int size : {4, 6}) {
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(6, Counting(static_cast<std::size_t>(size), 1)), 0) << size;
    }
    EXPECT_EQ(LogFile("InOutCall.txt"), before);
}

// A disk that takes a report and a part of the next, and then refuses to cut the file back: the
// report that went in whole counts as written, the whole lines of the other are taken off before
// the next append, and every report is in the file once.
TEST_F(ToolHandlersTest, AReportThatWentInPartAndCouldNotBeTakenBackIsNotWrittenTwice)
{
    test_util::FillingDisk disk;
    SetLoadReportFileCalls(&disk);
    // Declared after the disk and therefore destroyed before it, so the handlers no longer point
    // at the disk when it goes, even if an ASSERT leaves the test early.
    struct PutBack {
        ~PutBack() { SetLoadReportFileCalls(nullptr); }
    } putBack;
    auto report = [](std::uint8_t console) {
        // The values run from 10 to 31 and the console is a single digit, so all five reports
        // print at the same length. The size sums below depend on that.
        Bytes bytes = Counting(22, 10);
        bytes[0] = console;
        return bytes;
    };
    ASSERT_EQ(Dispatch(5, report(1)), 1);
    // The size of one report: the file after the first report, less the heading that is written
    // once.
    const std::size_t block = LogFile("TaskInfo.txt").size() - std::string("TaskInfo.txt\r\n\r\n").size();

    // With no room at all, reports 2 and 3 stay in memory, to be tried again with the next report.
    disk.SetRoom(0);
    Dispatch(5, report(2));
    Dispatch(5, report(3));
    ASSERT_EQ(KeptLoadReportCount(), 2u);
    // Report 3's first two lines and a part of its third.
    disk.SetCutRefused(true);
    // Report 2 takes one block and 40 bytes are left for report 3: 29 for its first line, 2 for
    // the empty one and 9 of the third. Reports 3 and 4 are then the two still kept.
    disk.SetRoom(static_cast<std::int64_t>(block) + 40);
    Dispatch(5, report(4));
    EXPECT_EQ(KeptLoadReportCount(), 2u) << "report 2 went in whole";
    disk.SetCutRefused(false);
    disk.SetRoom(test_util::FillingDisk::kUnlimited);
    // A new report is what sets off the retry. With the disk working again, this one must carry
    // reports 3 and 4 out with it, after the remains of report 3 are removed.
    Dispatch(5, report(5));
    EXPECT_EQ(KeptLoadReportCount(), 0u);

    const std::string file = LogFile("TaskInfo.txt");
    // The exact size shows that no fragment of the cut report remains; the search below shows that
    // no report is missing or doubled.
    EXPECT_EQ(file.size(), std::string("TaskInfo.txt\r\n\r\n").size() + 5 * block);
    for (int console = 1; console <= 5; ++console) {
        const std::string id = "CslId: " + std::to_string(console) + "\r\n";
        const std::size_t at = file.find(id);
        EXPECT_NE(at, std::string::npos) << console;
        EXPECT_EQ(file.find(id, at + 1), std::string::npos) << console << " twice";
    }
}

// A memory answer: a console byte, the module, the address and what else comes before the data,
// then the 16 data bytes 0xA0 to 0xAF.
Bytes MemoryAnswer(std::uint8_t module, const Bytes& addressAndGap)
{
    // The data starts at byte 2 plus the length of addressAndGap, so that argument chooses the
    // layout: 3 bytes make an answer of 21, 4 make 22 and 5 make 23.
    Bytes payload{0x07, module};
    payload.insert(payload.end(), addressAndGap.begin(), addressAndGap.end());
    const Bytes data = Counting(16, 0xA0);
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

TEST_F(ToolHandlersTest, MemoryAnswersFillTheBufferAndDriveTheReading)
{
    // In the expected calls, mode 2 posts 0x8015 with the tool's index and the address, as in 240
    // and 4336 for 0xF0 and 0x10F0, while mode 1 posts the address and 0. Then 0x8016 ends the
    // reading, or 0x8017 with the address carries it on. The VIK modules first cause a question
    // 0x8022 with the high half of the module byte, so 0x31 asks for 3.
    struct Case {
        const char* name;
        int mode;
        std::uint8_t module;
        std::intptr_t vikGeneration;
        Bytes addressAndGap;  // payload bytes 2 up to the data
        Calls calls;          // what the tools were asked
    };
    // The reading stands at 0x10F0 of 0x1000 to 0x1100: one more step of 8 addresses fits before
    // the end, one of 16 does not.
    const Case cases[] = {
        {"processor 0 of the central processor", 2, 0x50, -1, {0xF0, 0x10, 0, 0},
         {"popup 0x8015 240 4336", "popup 0x8016 0 0"}},
        {"processor 1 of the central processor, dump", 1, 0x51, -1, {0xF0, 0x10, 0, 0, 0xEE},
         {"popup 0x8015 4336 0", "popup 0x8016 0 0"}},
        {"slot 4", 2, 0x41, -1, {0x00, 0x00, 0x01, 0x00, 0xEE}, {"popup 0x8015 240 65536", "popup 0x8016 0 0"}},
        {"module beyond the central processor", 2, 0x60, -1, {0x10, 0, 0, 0, 0xEE},
         {"popup 0x8015 240 16", "popup 0x8016 0 0"}},
        {"peripheral", 2, 0x00, -1, {0xF8, 0x10, 0, 0, 0xEE}, {"popup 0x8015 240 4344", "popup 0x8017 4344 0"}},
        {"first-generation VIK master", 2, 0x20, 0, {0xF0, 0x10, 0xEE},
         {"ask 0x8022 2 0", "popup 0x8015 240 4336", "popup 0x8016 0 0"}},
        {"first-generation VIK slave", 2, 0x31, 0, {0xF0, 0x10, 0xEE},
         {"ask 0x8022 3 0", "popup 0x8015 240 4336", "popup 0x8017 4336 0"}},
        {"second-generation VIK", 1, 0x10, 1, {0x78, 0x08, 0, 0, 0xEE},
         {"ask 0x8022 1 0", "popup 0x8015 2168 0", "popup 0x8017 2168 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryToolState& memory = frame.State().m_memory;
        // Start plus index gives the place 0x10F0, and this decides about the end, not the address
        // in the answer: the slot 4 case ends although its address is 65536. A step of 16 reaches
        // 0x1100 and ends; a step of 8 reaches 0x10F8 and goes on. The buffer starts empty, so the
        // data found later came from this dispatch.
        memory = MemoryToolState{c.mode, 0xF0, 0x1000, 0x1100, {}};
        tools.OpenMemoryDisplay(true);
        tools.SetVikGeneration(c.vikGeneration);
        tools.ClearCalls();

        ASSERT_EQ(Dispatch(19, MemoryAnswer(c.module, c.addressAndGap)), 1);
        EXPECT_EQ(tools.Calls(), c.calls);
        const Bytes data = Counting(16, 0xA0);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), memory.buffer.begin()));
        EXPECT_EQ(memory.currentIndex, 0xF0) << "the tools keep their own place";
    }
}

TEST_F(ToolHandlersTest, AReadingUpToTheLastAddressEndsWithItsLastChunk)
{
    // A range that holds 0xFFFFFFFF ends just past the 32-bit addresses.
    struct Case {
        std::uint32_t start;
        Calls calls;
    };
    const Case cases[] = {
        {0xFFFFFFF0, {"popup 0x8015 4294967280 0", "popup 0x8016 0 0"}},
        {0xFFFFFFE0, {"popup 0x8015 4294967280 0", "popup 0x8017 4294967280 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // From 0xFFFFFFF0 a step of 16 gives exactly 0x100000000, the end. In 32 bits that sum
        // would wrap to 0 and seem to lie before the end, so the limit needs a wider type. From
        // 0xFFFFFFE0 the step gives 0xFFFFFFF0, and one more chunk is due.
        frame.State().m_memory = MemoryToolState{1, 0, c.start, 0x100000000, {}};
        tools.ClearCalls();
        ASSERT_EQ(Dispatch(19, MemoryAnswer(0x51, {0xF0, 0xFF, 0xFF, 0xFF, 0xEE})), 1);
        EXPECT_EQ(tools.Calls(), c.calls);
    }
}

TEST_F(ToolHandlersTest, MemoryAnswersThatCannotBeReadAreDropped)
{
    // The result separates two kinds of drop: 1 for an answer nobody wants or whose VIK generation
    // is not 0 or 1, and 0 for one too short for its layout. The calls show how far the handler
    // got, since the generation is asked for only after the checks on the reading mode, the
    // display and the shortest length.
    struct Case {
        const char* name;
        int mode;
        bool displayOpen;
        std::intptr_t vikGeneration;
        Bytes payload;
        int result;
        Calls calls;
    };
    // Module 0x51 needs 23 bytes, so this one has 22. That length is enough for module 0x50, whose
    // data starts one byte earlier.
    Bytes zurShort = MemoryAnswer(0x51, {0, 0, 0, 0, 0});
    zurShort.pop_back();
    const Case cases[] = {
        {"no tool reads", 0, true, 1, MemoryAnswer(0x51, {0, 0, 0, 0, 0}), 1, {}},
        {"a VIK without the memory display", 2, false, 1, MemoryAnswer(0x21, {0, 0, 0, 0, 0}), 1, {}},
        {"a VIK of an unknown generation", 2, true, -1, MemoryAnswer(0x21, {0, 0, 0, 0, 0}), 1, {"ask 0x8022 2 0"}},
        {"a VIK of generation 2", 2, true, 2, MemoryAnswer(0x21, {0, 0, 0, 0, 0}), 1, {"ask 0x8022 2 0"}},
        {"one data byte missing", 2, true, -1, zurShort, 0, {}},
        {"a second-generation answer laid out as a first", 2, true, 1, MemoryAnswer(0x21, {0, 0, 0}), 0,
         {"ask 0x8022 2 0"}},
        {"shorter than any answer", 2, true, 0, Bytes(20, 0x20), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryToolState& memory = frame.State().m_memory;
        memory = MemoryToolState{c.mode, 0, 0x1000, 0x1100, {}};
        tools.OpenMemoryDisplay(c.displayOpen);
        tools.SetVikGeneration(c.vikGeneration);
        tools.ClearCalls();
        test_util::LogCapture log;

        EXPECT_EQ(Dispatch(19, c.payload), c.result);
        EXPECT_EQ(tools.Calls(), c.calls);
        // An untouched buffer shows that the length is checked before any data is copied.
        EXPECT_EQ(memory.buffer, (std::array<std::uint8_t, 16>{}));
    }
}

TEST_F(ToolHandlersTest, UploadAnswersArePostedToTheOpenDialog)
{
    // The first number posted holds the console byte in its upper word: 3 gives 196608, and type
    // 112 adds its third byte below, 131081 for 2 and 9. The second number splits the module byte:
    // 0x52 gives 0x200005, or 2097157, with the high half in the low word and the low half, times
    // 16, in the upper word.
    struct Case {
        std::uint8_t type;
        Bytes payload;
        Calls calls;
        int ready;  // g_bZurReady afterwards, from 1 (33: from 0)
    };
    const Case cases[] = {
        {32, {0x03, 0x52, 0, 0, 0x01}, {"upload 0x8004 196608 2097157"}, 0},
        {32, {0x03, 0x52, 0, 0, 0x02}, {"upload 0x8004 196608 2097157"}, 1},
        {32, {0x03, 0x42, 0, 0, 0x01}, {"upload 0x8004 196608 2097156"}, 1},
        {33, {0x01, 0x50, 0, 0, 0x01}, {"upload 0x8006 65536 5"}, 1},
        {33, {0x01, 0x3F, 0, 0, 0x01}, {"upload 0x8006 65536 15728643"}, 0},
        {35, {0xFF, 0x21}, {"upload 0x8005 16711680 1048578"}, 1},
        {36, {0x00, 0x12}, {"upload 0x8007 0 2097153"}, 1},
        {112, {0x02, 0x50, 0x09}, {"upload 0x8009 131081 5"}, 1},
    };
    tools.OpenSoftwareUpload(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.payload));
        // Starts from the opposite of what the message can set, so a change is visible. Type 32
        // clears the flag only for module 0x52 with a last byte of 1, and type 33 sets it for 0x50
        // but not for 0x3F.
        g_bZurReady = c.type == 33 ? 0 : 1;
        tools.ClearCalls();
        EXPECT_EQ(Dispatch(c.type, c.payload), 1);
        EXPECT_EQ(tools.Calls(), c.calls);
        EXPECT_EQ(g_bZurReady, c.ready);
        EXPECT_EQ(doc.m_nTransferMode, 0) << "the upload dialog is open: no download";

        // A post the dialog does not take fails the handler; the payload one byte short changes
        // nothing.
        tools.RefusePosts(true);
        EXPECT_EQ(Dispatch(c.type, c.payload), 0);
        tools.RefusePosts(false);
        const int ready = g_bZurReady;
        // The value 7 is neither of the two the handler writes, so any write by the refused
        // message would show.
        g_bZurReady = 7;
        tools.ClearCalls();
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(c.type, Bytes(c.payload.begin(), c.payload.end() - 1)), 0);
        EXPECT_TRUE(log.contains("too short"));
        EXPECT_TRUE(tools.Calls().empty());
        EXPECT_EQ(g_bZurReady, 7);
        g_bZurReady = ready;
    }
}

TEST_F(ToolHandlersTest, TheProcessorsRestartWithoutTheUploadDialogDownloadsTheSystemDatabase)
{
    // The same payload that was just posted when the dialog was open now has to start a transfer
    // itself: mode 1, the synchronise purpose and a running watchdog.
    g_bZurReady = 0;
    ASSERT_EQ(Dispatch(33, {0x01, 0x50, 0, 0, 0x01}), 1);
    EXPECT_EQ(g_bZurReady, 1);
    EXPECT_TRUE(tools.Calls().empty());
    EXPECT_EQ(doc.m_nTransferMode, 1);
    EXPECT_EQ(doc.m_nRequestPurpose, kPurposeSynchronise);
    EXPECT_EQ(frame.TimerPeriod(kDownloadWatchdogTimer), kDownloadWatchdogMs);

    // Another module's status, or the start answer, starts nothing.
    doc.EndTransfer();
    // Each payload differs from the one that started the download in a single point: the module,
    // the last byte or the message type.
    for (const auto& [type, payload] : {std::pair{33, Bytes{0x01, 0x40, 0, 0, 0x01}},
                                        std::pair{33, Bytes{0x01, 0x50, 0, 0, 0x00}},
                                        std::pair{32, Bytes{0x01, 0x50, 0, 0, 0x01}}}) {
        EXPECT_EQ(Dispatch(static_cast<std::uint8_t>(type), payload), 1);
        EXPECT_EQ(doc.m_nTransferMode, 0) << type;
    }
}

TEST_F(ToolHandlersTest, PresenceReportsByTheirSubCommand)
{
    // Board reports go to the upload dialog first, to the memory display if that dialog is closed,
    // and otherwise nowhere, still with result 1. Their four bytes are read lowest first: 4, 3, 2,
    // 1 gives 0x01020304, or 16909060. The 0x81 case checks that the top bit does not turn the
    // value negative. Targets are packed in pairs, the second byte in the upper word: 1, 2 gives
    // 131073.
    struct Case {
        const char* name;
        bool uploadOpen;
        bool memoryOpen;
        Bytes payload;
        Calls calls;
    };
    const Case cases[] = {
        {"boards to the upload dialog", true, true, {0, 7, 0x04, 0x03, 0x02, 0x81},
         {"upload 0x800a 7 " + std::to_string(0x81020304u)}},
        {"boards to the memory display", false, true, {0, 7, 0x04, 0x03, 0x02, 0x01}, {"memory 0x800a 7 16909060"}},
        {"boards to nobody", false, false, {0, 7, 0x04, 0x03, 0x02, 0x01}, {}},
        {"targets", true, true, {1, 0x01, 0x02, 0x03, 0x04}, {"upload 0x800b 131073 262147"}},
        {"targets without the dialog", false, true, {1, 0x01, 0x02, 0x03, 0x04}, {}},
        {"master console", true, false, {2, 9}, {"upload 0x800c 9 0"}},
        {"unknown", true, true, {3, 9, 9, 9, 9, 9}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools.OpenSoftwareUpload(c.uploadOpen);
        tools.OpenMemoryDisplay(c.memoryOpen);
        tools.ClearCalls();
        EXPECT_EQ(Dispatch(113, c.payload), 1);
        EXPECT_EQ(tools.Calls(), c.calls);
    }
    // Set by the master console case; the unknown sub-command after it must leave both globals
    // alone.
    EXPECT_EQ(g_nMasterConsole, 9);
    EXPECT_EQ(g_nMasterConsoleIndex, 9);

    // The master console is kept without the dialog too; each sub-command one byte short is refused.
    tools.OpenSoftwareUpload(false);
    ASSERT_EQ(Dispatch(113, {2, 4}), 1);
    EXPECT_EQ(g_nMasterConsole, 4);
    EXPECT_EQ(g_nMasterConsoleIndex, 4);
    tools.OpenSoftwareUpload(true);
    tools.ClearCalls();
    // The shortest lengths are 6 bytes for boards, 5 for targets and 2 for the master console,
    // sub-command included. The empty payload has no sub-command to read.
    for (const Bytes& payload : {Bytes{}, Bytes{0, 7, 4, 3, 2}, Bytes{1, 1, 2, 3}, Bytes{2}}) {
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(113, payload), 0) << payload.size();
        EXPECT_TRUE(log.contains("too short"));
    }
    EXPECT_TRUE(tools.Calls().empty());
    EXPECT_EQ(g_nMasterConsole, 4);
}

TEST_F(ToolHandlersTest, ConnectionListsGoToTheConnectionsTool)
{
    // Five bytes make one entry: two numbers of two bytes, high byte first, and a single byte. For
    // 1, 2, 3, 4, 5 that is 0x304 shifted by 20, 0x102 shifted by 8 and 5, together 0x30410205.
    // Leftover bytes end the list with a post of 1, an empty payload gives a post of 2, and a
    // payload of whole entries gets no closing post. An entry of zeros is still posted.
    struct Case {
        Bytes payload;
        Calls calls;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7}, {"popup 0x801c 0 " + std::to_string(0x30410205), "popup 0x801c 1 0"}},
        {{}, {"popup 0x801c 2 0"}},
        {{0x0F, 0xFF, 0x0F, 0xFF, 0x80, 0, 0, 0, 0, 0},
         {"popup 0x801c 0 " + std::to_string(0xFFFFFF80u), "popup 0x801c 0 0"}},
        {{1, 2, 3, 4}, {"popup 0x801c 1 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.payload));
        tools.ClearCalls();
        EXPECT_EQ(Dispatch(92, c.payload), 1);
        EXPECT_EQ(tools.Calls(), c.calls);
    }
    tools.RefusePosts(true);
    EXPECT_EQ(Dispatch(92, {1, 2, 3, 4, 5}), 0);
}

TEST_F(ToolHandlersTest, CallEventsGoToThePrinterOrAreLost)
{
    tools.SetPrinter(true);
    const Bytes event{0x07, 0xE8, 5, 17, 8, 3, 9, 0, 3};
    ASSERT_EQ(Dispatch(96, event), 1);
    ASSERT_EQ(tools.QueuedEvents().size(), 1u);
    EXPECT_EQ(tools.QueuedEvents()[0], core_test::Frame(96, event)) << "the whole frame";
    // An empty event is queued as well: the handler passes frames on without checking their
    // length.
    ASSERT_EQ(Dispatch(96, {}), 1);
    EXPECT_EQ(tools.QueuedEvents().size(), 2u);

    // Without a printer the event is not kept for later: the handler fails, a row in the main
    // frame's log tells the user and the queue stays at two.
    tools.SetPrinter(false);
    EXPECT_EQ(Dispatch(96, event), 0);
    ASSERT_FALSE(frame.LogRows().empty());
    EXPECT_EQ(frame.LogRows().back().text, "Call event log was lost.");
    EXPECT_EQ(tools.QueuedEvents().size(), 2u);
}

TEST_F(ToolHandlersTest, AnswersForWindowsNeedTheMainWindow)
{
    tools.OpenSoftwareUpload(true);
    // Without a reading mode the memory answer would be dropped with result 1, and the missing
    // window would not be what stopped it.
    frame.State().m_memory.readMode = 2;
    ZormFrame::SetServices(nullptr);
    const std::pair<std::uint8_t, Bytes> frames[] = {
        {19, MemoryAnswer(0x50, {0, 0, 0, 0})}, {32, {0x03, 0x52, 0, 0, 1}}, {33, {0x03, 0x52, 0, 0, 1}},
        {35, {1, 2}}, {36, {1, 2}}, {112, {1, 2, 3}}, {113, {2, 4}}, {92, {}},
    };
    // Several of these payloads would leave a mark if handled: type 32 would clear g_bZurReady,
    // and type 113 would make 4 the master console. The checks after the loop look for those
    // marks.
    for (const auto& [type, payload] : frames) {
        test_util::LogCapture log;
        EXPECT_EQ(Dispatch(type, payload), 0) << int(type);
        EXPECT_TRUE(log.contains("verify(window) failure")) << int(type);
    }
    // The loop uses EXPECT, not ASSERT, so a failure there cannot skip this line and leave the
    // frame detached.
    ZormFrame::SetServices(&frame);
    EXPECT_TRUE(tools.Calls().empty());
    EXPECT_EQ(g_bZurReady, 1);
    EXPECT_EQ(g_nMasterConsole, m_savedMaster);
    EXPECT_EQ(frame.State().m_memory.buffer, (std::array<std::uint8_t, 16>{}));
}

}  // namespace

}  // namespace tool_handlers_test
