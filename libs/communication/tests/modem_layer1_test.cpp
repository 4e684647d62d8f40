// The modem medium against a fake modem played on the master side of a pseudo-terminal, with a
// manual clock: hang-up, initialisation, dialling, connection, data, heartbeats and failures.
#include "communication/modem_layer1.h"
#include "com_port.h"
#include "strand_fixture.h"
#include "testing/eventually.h"
#include "testing/pseudo_terminal.h"
#include "testing/take_all.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace modem_layer1_test {

namespace {

using strand_test::Bytes;

// Plays both ends of a serial line: the modem under test opens the terminal's slave as COM port 6,
// and a test answers as the fake modem through the master. Helpers call Read to let the modem
// advance, then compare what reached the master. Time moves for the modem when a test advances the
// clock, so intervals are exact. A typical test alternates between waiting for a command and
// writing the answer that allows the next one, then checks the queued events and errors.
class ModemLayer1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its terminal.
        ASSERT_TRUE(pty.IsValid());
        ASSERT_TRUE(serial_test::MapComPort(6, pty.SlavePath()));
    }

    std::unique_ptr<CModemLayer1> Build(const char* address)
    {
        auto modem = std::make_unique<CModemLayer1>(address);
        modem->SetClock(clock);
        // The modem gets pointers to the fixture's own queues, so it must not outlive the fixture;
        // the tests hold it in a local, which is gone first.
        modem->SetQueues(&errors, &events);
        return modem;
    }

    // Runs the modem (its reads) until the fake modem has received text ending in `end`; what it
    // received (short of `end` when that never came).
    std::string Commands(CModemLayer1& modem, const std::string& end)
    {
        std::string got;
        std::uint8_t buffer[64];
        test_util::Eventually([&] {
            // Whatever this Read delivers is thrown away, so a test that cares about received data
            // must collect it before calling here.
            modem.Read(buffer, sizeof buffer);
            got += pty.ReadMaster();
            // The size check comes first because the subtraction is unsigned and would wrap on a
            // shorter text. With "+++ATH0\r" and an end of "\r", the comparison starts at position
            // 7.
            return got.size() >= end.size() && got.compare(got.size() - end.size(), end.size(), end) == 0;
        });
        return got;
    }
    // One step of the modem, then what it wrote to the line in that step. A pseudo-terminal
    // hands bytes on in the background, so the test marks the end of the step with a byte of its
    // own written to the line behind the modem's: once the mark arrives, all the step wrote has.
    std::string StepAndListen(CModemLayer1& modem)
    {
        std::uint8_t buffer[64];
        // Exactly one Read: a second could send something that belongs to a later step.
        modem.Read(buffer, sizeof buffer);
        constexpr char kMark = '\x7f';
        // Written to the slave, the mark travels the same way as the modem's own output and queues
        // up behind it.
        if (::write(pty.Slave(), &kMark, 1) != 1)
            return "the mark could not be written";
        std::string got;
        if (!test_util::Eventually([&] {
                got += pty.ReadMaster();
                return !got.empty() && got.back() == kMark;
            }))
            return "the mark never came: " + got;
        // Without the mark, an empty result means that the step wrote nothing.
        got.pop_back();
        return got;
    }
    // What the fake modem receives, once `count` bytes came.
    std::string Received(std::size_t count)
    {
        std::string got;
        // The modem is not run here, which makes this usable after Close, when only bytes already
        // written are still to come.
        test_util::Eventually([&] {
            got += pty.ReadMaster();
            return got.size() >= count;
        });
        return got;
    }
    // Runs the modem until it is in the state; true when it got there.
    bool RunUntil(CModemLayer1& modem, CModemLayer1::State state)
    {
        std::uint8_t buffer[64];
        return test_util::Eventually([&] {
            modem.Read(buffer, sizeof buffer);
            // The state is looked at after each Read, so no further Read follows the one that
            // reached it and later data stays for the test.
            return modem.GetState() == state;
        });
    }
    std::vector<std::int32_t> TakeEvents()
    {
        std::vector<std::int32_t> codes;
        // Taking the events empties the queue, so the next call reports only what happened since.
        for (const tag_LayerEvent& event : test_util::TakeAll(events))
            codes.push_back(event.code);
        return codes;
    }
    std::vector<std::int32_t> TakeErrorCodes()
    {
        std::vector<std::int32_t> codes;
        for (const tag_StrandError& error : test_util::TakeAll(errors))
            codes.push_back(error.code);
        return codes;
    }

    test_util::PseudoTerminal pty;
    test_util::ManualClock clock;
    StrandErrorQueue errors;
    LayerEventQueue events;
};

TEST_F(ModemLayer1Test, ReadsItsStringsAndModeFromTheAddress)
{
    auto dialler = Build("6 8 0 0 9600 INIT=&F0E0 DIAL=5551234 MODE=O");
    EXPECT_EQ(dialler->GetInitString(), "&F0E0");
    EXPECT_EQ(dialler->GetDialString(), "5551234");
    EXPECT_TRUE(dialler->IsOriginating());
    // Empty values are valid as long as the keywords are there: no error is queued for this
    // address.
    auto answerer = Build("6 8 0 0 9600 INIT= DIAL= MODE=A");
    EXPECT_EQ(answerer->GetInitString(), "");
    EXPECT_FALSE(answerer->IsOriginating());
    EXPECT_TRUE(TakeErrorCodes().empty());

    // DIAL and MODE are missing here. The modem then falls back to originating with an empty dial
    // string.
    auto malformed = Build("6 8 0 0 9600 INIT=&F0");
    EXPECT_EQ(TakeErrorCodes(), (std::vector<std::int32_t>{10})) << "once, though its port reads the same string";
    EXPECT_TRUE(malformed->IsOriginating());
    EXPECT_EQ(malformed->GetDialString(), "");
}

TEST_F(ModemLayer1Test, APortThatCannotBeOpenedFailsOpenWithError1)
{
    // The mapping itself succeeds; the missing device shows only when Open tries to use it.
    ASSERT_TRUE(serial_test::MapComPort(9, "/dev/nonexistent-modem-port"));
    auto modem = Build("9 8 0 0 9600 INIT=&F0 DIAL=1 MODE=O");
    EXPECT_EQ(modem->Open(), -1);
    EXPECT_EQ(TakeErrorCodes(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(pty.ReadMaster(), "");
}

TEST_F(ModemLayer1Test, HangsUpInitialisesDialsConnectsCarriesDataAndHangsUpAgain)
{
    auto modem = Build("6 8 0 0 9600 INIT=&F0 DIAL=5551234 MODE=O");
    ASSERT_EQ(modem->Open(), 0);
    EXPECT_EQ(Commands(*modem, "\r"), "+++ATH0\r");

    const std::uint8_t early[] = "JUNK";
    // Write reports all four bytes as taken. That they never reached the line is proved by the
    // next command, which must be "AT&F0\r" with nothing in front.
    EXPECT_EQ(modem->Write(early, 4), 4) << "swallowed while not connected";
    pty.WriteMaster("ATH0\r\r\nOK\r\n");  // echo, then the answer
    EXPECT_EQ(Commands(*modem, "\r"), "AT&F0\r");
    pty.WriteMaster("\r\nOK\r\n");
    EXPECT_EQ(Commands(*modem, "\r"), "ATD5551234\r");
    EXPECT_EQ(TakeEvents(), (std::vector<std::int32_t>{CModemLayer1::EventInitialised, CModemLayer1::EventDialling}));
    // The modem's answers are consumed by the dialogue and are not offered to the reader as data.
    EXPECT_EQ(modem->GetRxPending(), 0);

    // HELLO arrives in the same burst as CONNECT, so the modem must split the answer from the data
    // behind it.
    pty.WriteMaster("\r\nCONNECT 9600\r\nHELLO");
    ASSERT_TRUE(RunUntil(*modem, CModemLayer1::Connected));
    EXPECT_EQ(TakeEvents(), (std::vector<std::int32_t>{CModemLayer1::EventConnected}));
    Bytes received;
    std::uint8_t buffer[64];
    pty.WriteMaster("WORLD");
    test_util::Eventually([&] {
        const std::int32_t n = modem->Read(buffer, sizeof buffer);
        // A negative result counts as zero bytes; otherwise the end of the range would lie before
        // its start.
        received.insert(received.end(), buffer, buffer + std::max(n, 0));
        return received.size() >= 10;
    });
    EXPECT_EQ(std::string(received.begin(), received.end()), "HELLOWORLD") << "data that came with CONNECT is kept";
    const std::uint8_t data[] = {0x00, 0x2B, 0x0D};
    EXPECT_EQ(modem->Write(data, 3), 3);
    // The explicit length of 3 is needed because the text begins with a zero byte, which would
    // otherwise end it at once.
    EXPECT_EQ(Commands(*modem, "\r"), std::string("\x00+\r", 3));
    EXPECT_TRUE(TakeErrorCodes().empty()) << "a line without modem lines reports no lost carrier";

    EXPECT_EQ(modem->Close(), 0);
    // The hang-up is eight bytes: three plus signs, ATH0 and the carriage return.
    EXPECT_EQ(Received(8), "+++ATH0\r");
}

TEST_F(ModemLayer1Test, AnsweringModemWaitsForRingAndAnswers)
{
    // The INIT value contains an equals sign itself and must still come through whole, as
    // "ATS0=0\r" below.
    auto modem = Build("6 8 0 0 9600 INIT=S0=0 DIAL= MODE=A");
    ASSERT_EQ(modem->Open(), 0);
    EXPECT_EQ(Commands(*modem, "\r"), "+++ATH0\r");
    pty.WriteMaster("\r\nOK\r\n");
    EXPECT_EQ(Commands(*modem, "\r"), "ATS0=0\r");
    pty.WriteMaster("\r\nOK\r\n");
    // The clock has not moved since Open, so this heartbeat does not wait for an interval to pass.
    EXPECT_EQ(Commands(*modem, "\r"), "ATE\r") << "answer mode ready: a heartbeat";
    pty.WriteMaster("\r\nOK\r\n");
    ASSERT_TRUE(RunUntil(*modem, CModemLayer1::AnswerReady));
    pty.WriteMaster("\r\nRING\r\n");
    EXPECT_EQ(Commands(*modem, "\r"), "ATA\r");
    EXPECT_EQ(TakeEvents(), (std::vector<std::int32_t>{CModemLayer1::EventInitialised, CModemLayer1::EventRinging,
                                                       CModemLayer1::EventAnswering}));
    pty.WriteMaster("\r\nCONNECT\r\n");
    EXPECT_TRUE(RunUntil(*modem, CModemLayer1::Connected));
}

TEST_F(ModemLayer1Test, AModemThatNeverAnswersGetsFiveHeartbeatsThenAHangUpAndError12)
{
    auto modem = Build("6 8 0 0 9600 INIT=&F0 DIAL=1 MODE=O");
    ASSERT_EQ(modem->Open(), 0);
    EXPECT_EQ(Commands(*modem, "\r"), "+++ATH0\r");
    for (int beat = 1; beat <= 5; ++beat) {
        clock.Advance(2999);
        // A single step is used since Commands would keep waiting for text that should not come.
        EXPECT_EQ(StepAndListen(*modem), "") << "not before 3000 ms, beat " << beat;
        clock.Advance(1);
        EXPECT_EQ(Commands(*modem, "\r"), "ATE\r") << "beat " << beat;
    }
    EXPECT_TRUE(TakeErrorCodes().empty());
    // The sixth interval, 18000 ms after the start, brings the hang-up and the error in place of
    // another heartbeat.
    clock.Advance(3000);
    EXPECT_EQ(Commands(*modem, "\r"), "+++ATH0\r");
    EXPECT_EQ(TakeErrorCodes(), (std::vector<std::int32_t>{CModemLayer1::kErrorNoHeartbeat}));
}

TEST_F(ModemLayer1Test, NoCarrierWhileDiallingReturnsToIdleAndTheNextHeartbeatStartsAgain)
{
    auto modem = Build("6 8 0 0 9600 INIT=&F0 DIAL=42 MODE=O");
    ASSERT_EQ(modem->Open(), 0);
    Commands(*modem, "\r");
    pty.WriteMaster("\r\nOK\r\n");
    Commands(*modem, "\r");
    pty.WriteMaster("\r\nOK\r\n");
    EXPECT_EQ(Commands(*modem, "\r"), "ATD42\r");
    // Drops the events of initialising and dialling, so that the check below sees the lost call
    // alone.
    TakeEvents();
    pty.WriteMaster("\r\nNO CARRIER\r\n");
    ASSERT_TRUE(RunUntil(*modem, CModemLayer1::Idle));
    EXPECT_EQ(TakeEvents(), (std::vector<std::int32_t>{CModemLayer1::EventNoCarrier}));
    clock.Advance(50000);
    EXPECT_EQ(Commands(*modem, "\r"), "ATE\r");
    pty.WriteMaster("\r\nOK\r\n");
    // An answered heartbeat in the idle state leads straight to initialisation, with no new
    // hang-up first.
    EXPECT_EQ(Commands(*modem, "\r"), "AT&F0\r");
    EXPECT_TRUE(TakeErrorCodes().empty());
}

TEST_F(ModemLayer1Test, AnAwaitedAnswerThatNeverComesIsATimeout)
{
    auto modem = Build("6 8 0 0 9600 INIT=&F0 DIAL=42 MODE=O");
    ASSERT_EQ(modem->Open(), 0);
    Commands(*modem, "\r");
    pty.WriteMaster("\r\nOK\r\n");
    EXPECT_EQ(Commands(*modem, "\r"), "AT&F0\r");
    // The unanswered command is the initialisation: its wait ends after 3000 ms with a timeout
    // event.
    clock.Advance(3000);
    EXPECT_EQ(Commands(*modem, "\r"), "ATE\r") << "timed out, idle again, and a heartbeat at once";
    EXPECT_EQ(TakeEvents(), (std::vector<std::int32_t>{CModemLayer1::EventTimeout}));
    EXPECT_EQ(modem->GetState(), CModemLayer1::Idle);
}

TEST(ModemAnswers, AreClassifiedByTheirFirstCharacters)
{
    // A bare "NO" is the start of three known answers but matches none, while CONNECT is
    // recognised with the speed still behind it.
    const std::pair<const char*, CModemLayer1::Answer> cases[] = {
        {"OK\r", CModemLayer1::AnswerOk},          {"RING\r", CModemLayer1::AnswerRing},
        {"ERROR\r", CModemLayer1::AnswerError},    {"BUSY\r", CModemLayer1::AnswerBusy},
        {"NO ANSWER\r", CModemLayer1::AnswerNoAnswer}, {"NO CARRIER\r", CModemLayer1::AnswerNoCarrier},
        {"NO DIALTONE\r", CModemLayer1::AnswerNoDialTone}, {"CONNECT 9600\r", CModemLayer1::AnswerConnect},
        {"NO\r", CModemLayer1::AnswerOther},       {"\r", CModemLayer1::AnswerOther},
        {"HELLO\r", CModemLayer1::AnswerOther},
    };
    for (const auto& [line, answer] : cases)
        EXPECT_EQ(CModemLayer1::Classify(line), answer) << line;
}

}  // namespace

}  // namespace modem_layer1_test
