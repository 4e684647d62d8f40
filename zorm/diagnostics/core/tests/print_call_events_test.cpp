// The call event printer: the lines built from the central processor's call events (names from
// its database copy, texts, unit ids, short and odd frames, random frames), and the queue and its
// printer thread: the oldest event dropped at 5000, a printer that is not ready or refuses a line,
// an event dropped while it is printed, and a deletion that wakes the waiting thread.
#include "testing/fuzz_seed.h"
#include "zorm/dbase/dbase.h"
#include "zorm/diagnostics/core/print_call_events.h"
#include "zorm/diagnostics/core/testing/recording_call_event_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace print_call_events_test {

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Consoles 2 "Ops"; channels 3 "Dock" and 7 "Harbor"; line 4 "Front", all with trailing blanks.
Dbase NamesDbase()
{
    Dbase dbase;
    dbase.m_CslsAr.SetNumOfObjs(Dbase::kConsoles);
    dbase.m_ChnsAr.SetNumOfObjs(Dbase::kChannels);
    dbase.m_PhoneLineAr.SetNumOfObjs(Dbase::kLines);
    dbase.m_CslsAr[2].m_strName = "Ops";
    dbase.m_ChnsAr[3].m_strName = "Dock";
    dbase.m_ChnsAr[7].m_strName = "Harbor";
    dbase.m_PhoneLineAr[4].m_strName = "Front";
    return dbase;
}

// A message-96 frame of the payload.
Bytes Frame(const Bytes& payload)
{
    Bytes frame{96, 0, static_cast<std::uint8_t>(payload.size())};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

// A payload of 3 November 2025 14:05:30 with the code and the two indexes, then `more` bytes.
Bytes Event(std::uint8_t code, std::uint8_t first, std::uint8_t second, const Bytes& more = {})
{
    Bytes payload{0x07, 0xE9, 0x0B, 0x03, 0x0E, 0x05, 0x1E, code, first, second};
    payload.insert(payload.end(), more.begin(), more.end());
    return payload;
}

// Bytes 10 to 25 (texts A and B) then the unit id part from byte 26 on.
Bytes UnitId(const Bytes& fromByte26)
{
    Bytes more(16, ' ');
    more.insert(more.end(), fromByte26.begin(), fromByte26.end());
    return more;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

class CallEventPrinting : public ::testing::Test {
protected:
    std::shared_ptr<RecordingCallEventPrinter> printer = std::make_shared<RecordingCallEventPrinter>();
    Dbase names = NamesDbase();
};

TEST_F(CallEventPrinting, TheLineHoldsTheDateTheTimeAndTheEventText)
{
    const PrintCallEvents events(names, printer);
    EXPECT_EQ(events.FormatHeadEvent(Frame({0x07, 0xE9, 0x0B, 0x03, 0x0E, 0x05, 0x1E, 0x0A, 0x07, 0x02})),
              "03/11/2025 14:05:30 Harbor patched by Ops\n\r");
    EXPECT_EQ(events.FormatHeadEvent(Frame({0x07, 0xE8, 5, 17, 8, 3, 9, 0, 3, 0})),
              "17/05/2024 08:03:09 Incoming call on Dock\n\r");
    // Too short for a date: a single blank, without a line end.
    EXPECT_EQ(events.FormatHeadEvent(Frame({0x07, 0xE9, 0x0B, 0x03, 0x0E, 0x05})), " ");
    // Date and time but no event: a blank text.
    EXPECT_EQ(events.FormatHeadEvent(Frame({0x07, 0xE9, 0x0B, 0x03, 0x0E, 0x05, 0x1E})), "03/11/2025 14:05:30  \n\r");
    // A length byte that promises more than the frame holds: only the bytes there are read.
    Bytes claimsMore = Frame(Event(7, 7, 0));
    claimsMore[2] = 40;
    EXPECT_EQ(events.FormatHeadEvent(claimsMore), "03/11/2025 14:05:30  Emergency Alarm received on Harbor\n\r");
    // Bytes past the length byte are not the event's.
    Bytes trailing = Frame(Event(6, 7, 0, Text("12")));
    trailing.insert(trailing.end(), {'9', '9'});
    EXPECT_EQ(events.FormatHeadEvent(trailing), "03/11/2025 14:05:30 12 id received on Harbor\n\r");
}

TEST_F(CallEventPrinting, EventTextsNameTheirConsolesChannelsLinesTextsAndUnitIds)
{
    const PrintCallEvents events(names, printer);
    const struct {
        Bytes payload;
        std::string text;
    } cases[] = {
        {Event(55, 7, 2, UnitId({1, 12, 0, 0, 0, 0x59, 0x01, 0, 0, 0x85, 0x1A, 0, 0})), "Ops Tx Harbor PC 12*345*6789"},
        {Event(54, 7, 0, UnitId({0, 0x40, 0xE2, 0x01, 0x00, 0x00})), "Rx Harbor PC 123456"},
        {Event(54, 7, 0, UnitId({1, 0, 0, 0x10, 0, 1, 0, 0, 0, 1, 0, 0, 0})), "Rx Harbor PC Invalid ID Format"},
        {Event(54, 7, 0, UnitId({2})), "Rx Harbor PC Invalid ID Format"},
        {Event(58, 7, 0, UnitId({9})), "Rx Harbor GC Talkgroup 9"},
        {Event(66, 7, 0, UnitId({0})), "Harbor Call Alert Status: No Status"},
        {Event(66, 7, 0, UnitId({4})), "Harbor Call Alert Status: 4"},
        {Event(49, 7, 2), "Harbor switched to standby 2"},
        {Event(49, 7, 0), "Harbor switched to standby"},
        {Event(7, 7, 0), " Emergency Alarm received on Harbor"},
        {Event(6, 7, 0, Text("1234    ")), "1234 id received on Harbor"},
        {Event(6, 7, 0, {'A', 'B', 0, 'C', 'D', ' ', ' ', ' '}), "AB id received on Harbor"},
        {Event(48, 7, 0), "DTMF Selective Call ID:  on Harbor"},
        {Event(37, 7, 0, Text("11      22      ")), "s:11 d:22 call alert on Harbor "},
        {Event(38, 7, 0, Text("A       B       C       D       ")), "A  C  D ch Harbor"},
        {Event(22, 4, 0), "Front ringing in"},
        {Event(29, 4, 2), "Ops  seizes Front "},
        {Event(14, 2, 2), "Ops ringing Ops"},
        // Numbers past their tables name nothing: a single blank.
        {Event(0, 130, 0), "Incoming call on  "},
        {Event(2, 7, 40), "  transmitting on Harbor"},
        {Event(22, 72, 0), "  ringing in"},
        // Codes without a text.
        {Event(50, 7, 0), " "},
        {Event(68, 7, 0), " "},
        {Event(255, 7, 0), " "},
        // Missing text and unit id bytes are empty.
        {Event(54, 7, 0, UnitId({0, 0x40, 0xE2})), "Rx Harbor PC "},
        {Event(55, 7, 2, UnitId({1, 12, 0, 0, 0})), "Ops Tx Harbor PC "},
        {Event(66, 7, 0), "Harbor Call Alert Status: "},
        {Event(6, 7, 0, Text("12")), "12 id received on Harbor"},
        {Bytes{0x07, 0xE9, 0x0B, 0x03, 0x0E, 0x05, 0x1E, 0x0A, 0x07}, " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(events.FormatEventText(c.payload), c.text) << "code " << (c.payload.size() > 7 ? c.payload[7] : -1);
}

TEST_F(CallEventPrinting, RandomFramesGiveALineOrASingleBlank)
{
    const PrintCallEvents events(names, printer);
    std::mt19937_64 random(test_util::FuzzSeed(0xCA11E7E5));
    const auto below = [&random](int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); };
    for (int round = 0; round < 20000; ++round) {
        Bytes frame(static_cast<std::size_t>(below(64)));
        for (std::uint8_t& b : frame)
            b = static_cast<std::uint8_t>(below(256));
        // Mostly frames whose length byte fits and whose code has a text.
        if (frame.size() > 3 && below(4) != 0)
            frame[2] = static_cast<std::uint8_t>(frame.size() - 3 - static_cast<std::size_t>(below(2)));
        if (frame.size() > 10 && below(4) != 0)
            frame[10] = static_cast<std::uint8_t>(below(70));
        const std::string line = events.FormatHeadEvent(frame);
        const std::size_t payload = frame.size() < 3 ? 0 : std::min<std::size_t>(frame[2], frame.size() - 3);
        if (payload < 7) {
            EXPECT_EQ(line, " ");
        } else {
            ASSERT_GE(line.size(), 23u);
            EXPECT_EQ(line.substr(line.size() - 2), "\n\r");
        }
        if (frame.size() > 3)
            events.FormatEventText(std::span<const std::uint8_t>(frame).subspan(3));
    }
}

// The queue and the printer thread ------------------------------------------------------------------

// A distinct event: its year is the number.
Bytes Numbered(int number)
{
    return Frame({static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number), 1, 1, 0, 0, 0, 0, 7, 0});
}

std::string LineOf(int number)
{
    char line[64];
    std::snprintf(line, sizeof line, "01/01/%.4d 00:00:00 Incoming call on Harbor\n\r", number);
    return line;
}

void Add(PrintCallEvents& events, const Bytes& frame)
{
    EXPECT_TRUE(events.AddEvent(frame.data(), static_cast<int>(frame.size())));
}

TEST_F(CallEventPrinting, The5001stEventDropsTheOldest)
{
    printer->SetReady(false);
    PrintCallEvents events(names, printer, 10min);
    for (int n = 0; n <= 5000; ++n)
        Add(events, Numbered(n));
    const auto queued = events.QueuedEvents();
    ASSERT_EQ(queued.size(), 5000u);
    EXPECT_EQ(queued.front(), Numbered(1));
    EXPECT_EQ(queued.back(), Numbered(5000));
}

TEST_F(CallEventPrinting, EventsWaitForAReadyPrinterAndPrintInOneDocumentInOrder)
{
    printer->SetReady(false);
    PrintCallEvents events(names, printer, 5ms);
    for (int n = 1; n <= 3; ++n)
        Add(events, Numbered(n));
    ASSERT_TRUE(printer->WaitForReadyQuestions(2)) << "two passes asked";
    EXPECT_TRUE(printer->Lines().empty());
    EXPECT_TRUE(printer->Documents().empty());
    EXPECT_EQ(events.QueuedCount(), 3u);

    printer->SetReady(true);
    ASSERT_TRUE(printer->WaitForLines(3));
    EXPECT_EQ(printer->Lines(), (std::vector<std::string>{LineOf(1), LineOf(2), LineOf(3)}));
    EXPECT_EQ(printer->Documents(), std::vector<std::string>{"Call Event Logging"});
    EXPECT_EQ(events.QueuedCount(), 0u);
}

TEST_F(CallEventPrinting, ARefusedLineEndsThePassAndIsPrintedFirstInTheNext)
{
    printer->RefuseLines(1);
    // Both events wait for the printer, so that no pass starts between them.
    printer->SetReady(false);
    PrintCallEvents events(names, printer, 5ms);
    Add(events, Numbered(1));
    Add(events, Numbered(2));
    printer->SetReady(true);
    ASSERT_TRUE(printer->WaitForLines(2));
    EXPECT_EQ(printer->Lines(), (std::vector<std::string>{LineOf(1), LineOf(2)}));
    EXPECT_EQ(printer->Documents().size(), 2u) << "the refusal ended the first document";
}

TEST_F(CallEventPrinting, AnEventDroppedWhileItIsPrintedCostsNoOtherEvent)
{
    PrintCallEvents events(names, printer, 10min);
    printer->HoldLines(true);
    Add(events, Numbered(0));
    ASSERT_TRUE(printer->WaitForHeldLine());
    // The queue fills while event 0 is at the printer; the last one drops event 0.
    for (int n = 1; n <= 5000; ++n)
        Add(events, Numbered(n));
    EXPECT_EQ(events.QueuedEvents().front(), Numbered(1));
    printer->HoldLines(false);
    ASSERT_TRUE(printer->WaitForLines(5001));
    const std::vector<std::string> lines = printer->Lines();
    ASSERT_EQ(lines.size(), 5001u);
    for (int n = 0; n <= 5000; ++n)
        ASSERT_EQ(lines[static_cast<std::size_t>(n)], LineOf(n));
    EXPECT_EQ(events.QueuedCount(), 0u);
}

TEST_F(CallEventPrinting, DeletingWakesTheWaitingThreadAndDropsWhatWaits)
{
    printer->SetReady(false);
    auto events = std::make_unique<PrintCallEvents>(names, printer, 10min);
    Add(*events, Numbered(1));
    ASSERT_TRUE(printer->WaitForReadyQuestions(1));
    // The thread now waits ten minutes for its next pass; deleting returns at once.
    events.reset();
    EXPECT_EQ(printer->ReadyQuestions(), 1);
    EXPECT_TRUE(printer->Lines().empty());
}

}  // namespace

}  // namespace print_call_events_test
