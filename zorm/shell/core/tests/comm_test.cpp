#include "core_fixture.h"
#include "platform/message_target.h"
#include "zorm/shell/core/testing/recording_frame.h"
#include "support/registry.h"
#include "testing/bytes.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/pseudo_terminal.h"
#include "testing/scratch_folder.h"
#include "zorm/shell/core/comm.h"
#include "zorm/shell/core/window_messages.h"
#include "zorm/shell/core/testing/zur_peer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace comm_test {

namespace {

using core_test::Bytes;
using core_test::Deliver;

Bytes FrameOf(const CommMsg& msg)
{
    return msg.m_lpMsg ? Bytes(msg.m_lpMsg.get(), msg.m_lpMsg.get() + msg.m_nLength) : Bytes{};
}

// Every entry of the handler table records the frames it is given, for the life of the scope.
class RecordingHandlers {
public:
    RecordingHandlers()
    {
        m_saved = g_ZurMsgHandlers;
        for (int type = kFirstZurMsgType; type <= kLastZurMsgType; ++type)
            g_ZurMsgHandlers[type] = &Record;
        Calls().clear();
    }
    ~RecordingHandlers() { g_ZurMsgHandlers = m_saved; }

    static std::vector<Bytes>& Calls()
    {
        static std::vector<Bytes> calls;
        return calls;
    }
    // What the handlers answer.
    static int& Result()
    {
        static int result = 1;
        return result;
    }

private:
    static int Record(const std::uint8_t* frame, int length)
    {
        Calls().emplace_back(frame, frame + length);
        return Result();
    }

    std::array<ZurMsgHandler, kLastZurMsgType + 1> m_saved{};
};

TEST(CommMsgTest, FramesBuiltForSending)
{
    struct Case {
        std::uint8_t type;
        Bytes payload;
        Bytes frame;
    };
    const Case cases[] = {
        {48, {0, 1, 0}, {0x30, 0x00, 0x03, 0x00, 0x01, 0x00}},
        {54, {0, 1}, {0x36, 0x00, 0x02, 0x00, 0x01}},
        {64, {}, {0x40, 0x00, 0x00}},
        {112, {2}, {0x70, 0x00, 0x01, 0x02}},
    };
    for (const Case& c : cases) {
        const CommMsg msg(static_cast<int>(c.payload.size()), c.type, c.payload.data());
        EXPECT_EQ(FrameOf(msg), c.frame) << int(c.type);
        EXPECT_EQ(msg.m_bToZur, 1);
    }

    const Bytes longest(MAX_MSG_PAYLOAD, 0x5A);
    const CommMsg fits(MAX_MSG_PAYLOAD, 19, longest.data());
    EXPECT_EQ(fits.m_nLength, 190);

    test_util::LogCapture log;
    const Bytes over(MAX_MSG_PAYLOAD + 1, 0x5A);
    const CommMsg tooLong(MAX_MSG_PAYLOAD + 1, 19, over.data());
    EXPECT_EQ(tooLong.m_nLength, 0);
    EXPECT_EQ(tooLong.m_lpMsg, nullptr);
    EXPECT_EQ(tooLong.SendToZur(), 0);
    EXPECT_TRUE(log.contains("verify((m_nLength != 0) && (m_lpMsg != NULL)) failure"));

    const CommMsg missingPayload(4, 19, nullptr);
    EXPECT_EQ(missingPayload.m_nLength, 0);
}

TEST(CommMsgTest, ReceivedBlocksAreCheckedBeforeDispatch)
{
    RecordingHandlers handlers;
    struct Case {
        Bytes block;
        bool dispatched;
    };
    const Case cases[] = {
        {{4, 0, 1, 9}, true},
        {{114, 0, 2, 1, 2}, true},
        {{3, 0, 1, 9}, false},
        {{115, 0, 1, 9}, false},
        {{0, 0, 1, 9}, false},
        {{120, 0, 1, 9}, false},
        // the length byte must give the frame's length
        {{16, 0, 2, 9}, false},
        {{16, 0, 0, 9}, false},
        {{16, 0, 1}, false},
        {{16, 0}, false},
    };
    for (const Case& c : cases) {
        handlers.Calls().clear();
        const CommMsg msg(static_cast<int>(c.block.size()), c.block.data());
        EXPECT_EQ(msg.m_bToZur, 0);
        EXPECT_EQ(msg.ProcessMsg(), c.dispatched ? 1 : 0) << int(c.block[0]);
        ASSERT_EQ(handlers.Calls().size(), c.dispatched ? 1u : 0u) << int(c.block[0]);
        if (c.dispatched) {
            EXPECT_EQ(handlers.Calls()[0], c.block);
        }
    }
    const CommMsg none(4, nullptr);
    EXPECT_EQ(none.ProcessMsg(), 0);

    // A frame built for sending is never dispatched.
    const Bytes payload{1};
    const CommMsg outbound(1, 16, payload.data());
    test_util::LogCapture log;
    handlers.Calls().clear();
    EXPECT_EQ(outbound.ProcessMsg(), 0);
    EXPECT_TRUE(log.contains("verify(!m_bToZur) failure"));
    EXPECT_TRUE(handlers.Calls().empty());
}

TEST(CommMsgTest, MainWindowHandlerDispatchesAndReportsFailures)
{
    RecordingHandlers handlers;
    {
        test_util::LogCapture log;
        Deliver({16, 0, 3, 1, 2, 3});
        ASSERT_EQ(handlers.Calls().size(), 1u);
        EXPECT_EQ(handlers.Calls()[0], (Bytes{16, 0, 3, 1, 2, 3}));
        EXPECT_TRUE(log.texts().empty());
    }
    {
        test_util::LogCapture log;
        handlers.Result() = 0;
        Deliver({17, 0, 1, 7});
        handlers.Result() = 1;
        EXPECT_TRUE(log.contains("Assertion failure: msg.ProcessMsg()"));
    }
    {
        test_util::LogCapture log;
        OnCommData(4, 0);
        EXPECT_TRUE(log.contains("Assertion failure: lParam"));
    }
    {
        // An empty block reaches no handler.
        handlers.Calls().clear();
        test_util::LogCapture log;
        Deliver({});
        EXPECT_TRUE(handlers.Calls().empty());
    }
    {
        // A type without a handler is consumed without a word.
        g_ZurMsgHandlers.fill(nullptr);
        test_util::LogCapture log;
        Deliver({7, 0, 1, 1});
        EXPECT_TRUE(log.texts().empty());
    }
}

TEST(CommMsgTest, SendsOnlyFromTheThreadThatNamedTheLink)
{
    Comm comm;  // never connected: every write is refused by the endpoint
    const Bytes payload{0, 1, 0};
    const CommMsg msg(3, 48, payload.data());

    CommMsg::SetLink(nullptr);
    EXPECT_EQ(msg.SendToZur(), 0);

    CommMsg::SetLink(&comm);
    {
        // The line is down: the frame is lost without a record of its own (the loss of the line
        // has its one record).
        test_util::LogCapture log;
        EXPECT_EQ(msg.SendToZur(), 1) << "a refused write is not answered";
        EXPECT_TRUE(log.texts().empty());
    }
    int fromOther = -1;
    std::thread([&] { fromOther = msg.SendToZur(); }).join();
    EXPECT_EQ(fromOther, 0);

    const Bytes received{16, 0, 1, 1};
    const CommMsg inbound(4, received.data());
    EXPECT_EQ(inbound.SendToZur(), 0);
    CommMsg::SetLink(nullptr);
}

TEST(CommTest, FramesLongerThanTheLinkTakesAreNotWritten)
{
    Comm comm;
    CommMsg msg(0, 64, nullptr);
    msg.m_lpMsg = std::make_unique<std::uint8_t[]>(193);
    msg.m_nLength = 193;
    test_util::LogCapture log;
    EXPECT_EQ(comm.SendMsg(msg), 0);
    EXPECT_TRUE(log.contains("verify((msg.m_nLength <= MAX_MSG_SIZE)) failure"));
    msg.m_nLength = MAX_MSG_SIZE;
    msg.m_lpMsg[2] = MAX_MSG_SIZE - 3;
    EXPECT_EQ(comm.SendMsg(msg), 1);
}

TEST(CommTest, ConnectionsKeepTheirGapApart)
{
    struct Case {
        std::int64_t last, now, gap, delay;
    };
    const Case cases[] = {{0, 2000, 1000, 0},    {0, 300, 1000, 700},  {0, 1000, 1000, 0},
                          {5000, 5000, 1000, 1000}, {5000, 4000, 1000, 1000}, {0, 30, 100, 70}, {0, 4000, 5000, 1000}};
    for (const Case& c : cases)
        EXPECT_EQ(ReconnectDelayMs(c.last, c.now, c.gap), c.delay) << c.last << " " << c.now << " " << c.gap;
}

TEST(CommTest, APortThatCannotBeOpenedIsRetried)
{
    test_util::ScratchFolder scratch;
    ASSERT_TRUE(support::Registry::WriteString(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports",
                                               "COM1", scratch / "no-such-device"));
    RecordingFrame frame;
    test_util::ManualClock clock;
    Comm comm;
    comm.SetConnectClock(clock);

    {
        test_util::LogCapture log;
        ConnectLinkWhenDue(comm);
        EXPECT_TRUE(log.contains("no-such-device): No such file or directory"));
    }
    EXPECT_EQ(comm.Window(), frame.MainWindow());
    EXPECT_EQ(frame.TimerPeriod(kLinkRetryTimer), Comm::kConnectRetryMs);

    clock.Advance(40);  // a timer that came early waits for the rest
    {
        test_util::LogCapture log;
        OnLinkRetryTimer(comm);
        EXPECT_TRUE(log.texts().empty());
    }
    EXPECT_EQ(frame.TimerPeriod(kLinkRetryTimer), 60);

    clock.Advance(60);
    {
        test_util::LogCapture log;
        OnLinkRetryTimer(comm);
        EXPECT_TRUE(log.texts().empty()) << "the outage was recorded when it began";
    }
    EXPECT_EQ(frame.TimerPeriod(kLinkRetryTimer), 2 * Comm::kConnectRetryMs);
}

// While the port stays away the tries back off, doubling from 100 ms to 5 s apart, and no
// further; a port that opened again starts the next outage from the first wait.
TEST(CommTest, APortThatStaysAwayIsTriedLessOftenTheLongerItIsAway)
{
    test_util::ScratchFolder scratch;
    const auto mapCom1 = [&](const std::string& device) {
        return support::Registry::WriteString(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports",
                                              "COM1", device);
    };
    ASSERT_TRUE(mapCom1(scratch / "no-such-device"));
    RecordingFrame frame;
    test_util::ManualClock clock;
    Comm comm;
    comm.SetConnectClock(clock);
    test_util::LogCapture log;

    const auto retries = [&](int count) {
        std::vector<int> waits;
        for (int retry = 0; retry < count; ++retry) {
            waits.push_back(frame.TimerPeriod(kLinkRetryTimer));
            clock.Advance(waits.back());
            OnLinkRetryTimer(comm);
        }
        return waits;
    };
    ConnectLinkWhenDue(comm);
    EXPECT_EQ(retries(9), (std::vector<int>{100, 200, 400, 800, 1600, 3200, 5000, 5000, 5000}));

    // The port is there for one connection, whose line then goes: the next connection keeps the
    // spacing of a port that opened, and the tries after it start again from the first wait.
    test_util::PseudoTerminal line;
    ASSERT_TRUE(line.IsValid());
    ASSERT_TRUE(mapCom1(line.SlavePath()));
    clock.Advance(frame.TimerPeriod(kLinkRetryTimer));
    OnLinkRetryTimer(comm);
    EXPECT_EQ(comm.ConnectDelayMs(), Comm::kConnectSpacingMs);
    comm.Disconnect();
    ASSERT_TRUE(mapCom1(scratch / "no-such-device"));
    clock.Advance(Comm::kConnectSpacingMs);
    ConnectLinkWhenDue(comm);
    EXPECT_EQ(retries(3), (std::vector<int>{100, 200, 400}));
    comm.Shutdown();
}

// Takes the main window's messages, handing received frames to their handlers, until the message
// comes.
bool PumpUntil(RecordingFrame& frame, std::uint32_t id)
{
    return test_util::Eventually([&] {
        while (auto message = frame.Window().Take(5)) {
            if (message->id == WM_APP_COMM_DATA)
                OnCommData(message->wparam, message->lparam);
            if (message->id == id)
                return true;
        }
        return false;
    });
}

// The program's end of the link over a pseudo-terminal, with the scripted central processor at
// the other end.
class LinkOverTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsValid());
        ASSERT_TRUE(peer.MapCom1());
        comm.SetClock(clock);
        CommMsg::SetLink(&comm);
    }
    void TearDown() override
    {
        comm.Shutdown();
        CommMsg::SetLink(nullptr);
    }

    bool PumpUntil(std::uint32_t id) { return comm_test::PumpUntil(frame, id); }
    void Pump()
    {
        while (auto message = frame.Window().Take())
            if (message->id == WM_APP_COMM_DATA)
                OnCommData(message->wparam, message->lparam);
    }

    test_util::JumpClock clock;
    ZurPeer peer;
    RecordingFrame frame;
    Comm comm;
};

TEST_F(LinkOverTerminal, CarriesFramesBothWays)
{
    ConnectLinkWhenDue(comm);
    ASSERT_TRUE(PumpUntil(WM_APP_COMM_CONNECT));
    // The link is up on the program's side once its opening went out; the peer reads it on its
    // own thread, maybe later.
    ASSERT_TRUE(peer.WaitFor(4, [this] { Pump(); })) << "the opening's second frame";
    const auto opening = peer.Received();
    ASSERT_GE(opening.size(), 2u);
    EXPECT_EQ(opening[0].type, 111);
    EXPECT_EQ(opening[1].type, 4);
    EXPECT_EQ(opening[1].payload.size(), 9u);

    const Bytes longest = test_util::Counting(MAX_MSG_PAYLOAD);
    EXPECT_EQ(CommMsg(3, 48, Bytes{0, 1, 0}.data()).SendToZur(), 1);
    EXPECT_EQ(CommMsg(MAX_MSG_PAYLOAD, 19, longest.data()).SendToZur(), 1);
    const auto request = peer.WaitFor(48);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->payload, (Bytes{0, 1, 0}));
    const auto big = peer.WaitFor(19);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->payload, longest);

    RecordingHandlers handlers;
    g_ZurMsgHandlers[8] = nullptr;
    // The frames reach the handlers with the peer's sequence number in their second byte.
    auto received = [&](std::size_t count) {
        return test_util::Eventually([&] {
            Pump();
            return handlers.Calls().size() >= count;
        });
    };
    {
        test_util::LogCapture log;
        peer.Send(8, {1, 2});
        peer.Send(16, {5, 6, 7});
        ASSERT_TRUE(received(1));
        EXPECT_EQ(handlers.Calls()[0][0], 16);
        EXPECT_EQ(Bytes(handlers.Calls()[0].begin() + 2, handlers.Calls()[0].end()), (Bytes{3, 5, 6, 7}));
        EXPECT_TRUE(log.texts().empty()) << "a type without a handler is consumed silently";
    }
    {
        test_util::LogCapture log;
        peer.Send(0, {1});
        peer.Send(120, {1});
        peer.Send(17, {9});
        ASSERT_TRUE(received(2));
        EXPECT_EQ(handlers.Calls()[1][0], 17) << "types 0 and 120 reach no handler";
        const auto texts = log.texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Assertion failure: msg.ProcessMsg()"), 2)
            << "each refused block is reported";
    }
    EXPECT_EQ(handlers.Calls().size(), 2u);
}

TEST_F(LinkOverTerminal, APeerThatStopsAnsweringTakesTheLinkDown)
{
    ConnectLinkWhenDue(comm);
    ASSERT_TRUE(PumpUntil(WM_APP_COMM_CONNECT));
    peer.SetAcking(false);
    EXPECT_EQ(CommMsg(0, 64, nullptr).SendToZur(), 1);
    // Every unanswered frame is sent again after 800 ms; the sixth silence ends the link.
    ASSERT_TRUE(test_util::Eventually([&] {
        clock.Jump(1000);
        while (auto message = frame.Window().Take(5))
            if (message->id == WM_APP_COMM_DISCONNECT)
                return true;
        return false;
    }));
    peer.SetAcking(true);
    // The program connects again (a second after the previous connection at the latest).
    ConnectLinkWhenDue(comm);
    if (frame.TimerPeriod(kLinkRetryTimer) > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(frame.TimerPeriod(kLinkRetryTimer)));
        OnLinkRetryTimer(comm);
    }
    ASSERT_TRUE(PumpUntil(WM_APP_COMM_CONNECT));
}

// The central processor's line goes away while the link is idle (the peer closes its end of the
// pseudo-terminal), and later a new line is there on the same port. The link's clock stands
// still, so no time-out of the protocol can end the link: the medium's own report of the vanished
// line does, and the program's reconnection, retried each second as the main frame does, brings
// the link up again on the new line.
TEST(CommLineTest, AVanishedLineTakesTheIdleLinkDownAndANewLineOnThePortBringsItBack)
{
    test_util::ManualClock linkClock;
    test_util::ManualClock connectClock;
    RecordingFrame frame;
    Comm comm;
    comm.SetClock(linkClock);
    comm.SetConnectClock(connectClock);
    CommMsg::SetLink(&comm);
    const auto takeUntil = [&](std::uint32_t id) { return PumpUntil(frame, id); };

    auto peer = std::make_unique<ZurPeer>();
    ASSERT_TRUE(peer->IsValid());
    ASSERT_TRUE(peer->MapCom1());
    ConnectLinkWhenDue(comm);
    ASSERT_TRUE(takeUntil(WM_APP_COMM_CONNECT));
    ASSERT_TRUE(comm.IsConnected());

    {
        test_util::LogCapture log;
        const std::int64_t linkTime = linkClock.NowMs();
        peer.reset();
        ASSERT_TRUE(takeUntil(WM_APP_COMM_DISCONNECT));
        EXPECT_EQ(linkClock.NowMs(), linkTime) << "no time-out of the protocol ended the link";
        EXPECT_TRUE(log.contains("The line of COM1 is gone"));
    }
    EXPECT_FALSE(comm.IsConnected());

    // The main frame connects again at once; the port is not there, so it tries again, backing off.
    connectClock.Advance(Comm::kConnectSpacingMs);
    ConnectLinkWhenDue(comm);
    EXPECT_EQ(frame.TimerPeriod(kLinkRetryTimer), Comm::kConnectRetryMs);
    connectClock.Advance(Comm::kConnectRetryMs);
    OnLinkRetryTimer(comm);
    EXPECT_EQ(frame.TimerPeriod(kLinkRetryTimer), 2 * Comm::kConnectRetryMs);

    auto newPeer = std::make_unique<ZurPeer>();
    ASSERT_TRUE(newPeer->IsValid());
    ASSERT_TRUE(newPeer->MapCom1());
    connectClock.Advance(2 * Comm::kConnectRetryMs);
    OnLinkRetryTimer(comm);
    ASSERT_TRUE(takeUntil(WM_APP_COMM_CONNECT));
    EXPECT_TRUE(comm.IsConnected());
    EXPECT_EQ(CommMsg(3, 48, Bytes{0, 1, 0}.data()).SendToZur(), 1);
    EXPECT_TRUE(newPeer->WaitFor(48)) << "frames go over the new line";

    comm.Shutdown();
    CommMsg::SetLink(nullptr);
}

// The port of the central processor is missing when the program starts and stays away for a
// minute of retries; then the line is there. The error log gets one record for
// the outage, with the system's reason, and one for the return, with how long the link was away.
TEST(CommLineTest, ALineMissingForAMinuteIsRecordedOnceWhenItGoesAndOnceWhenItComesBack)
{
    test_util::ScratchFolder scratch;
    ASSERT_TRUE(support::Registry::WriteString(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports",
                                               "COM1", scratch / "ttyMissing"));
    test_util::ManualClock connectClock;
    RecordingFrame frame;
    Comm comm;
    comm.SetConnectClock(connectClock);
    CommMsg::SetLink(&comm);

    test_util::LogCapture log;
    ConnectLinkWhenDue(comm);
    std::int64_t away = 0;
    int tries = 1;
    while (away < 60000) {
        const int wait = frame.TimerPeriod(kLinkRetryTimer);
        ASSERT_GT(wait, 0);
        connectClock.Advance(wait);
        away += wait;
        OnLinkRetryTimer(comm);
        ++tries;
    }
    EXPECT_FALSE(comm.IsConnected());
    EXPECT_LE(tries, 60000 / Comm::kConnectRetryLongestMs + 8) << "tries in a minute";

    ZurPeer peer;
    ASSERT_TRUE(peer.IsValid());
    ASSERT_TRUE(peer.MapCom1());
    away += frame.TimerPeriod(kLinkRetryTimer);
    connectClock.Advance(frame.TimerPeriod(kLinkRetryTimer));
    OnLinkRetryTimer(comm);
    ASSERT_TRUE(PumpUntil(frame, WM_APP_COMM_CONNECT));

    const auto texts = log.texts();
    ASSERT_EQ(texts.size(), 2u) << (texts.empty() ? "" : texts.front());
    EXPECT_NE(texts[0].find("cannot be connected: Cannot open COM1 ("), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("ttyMissing): No such file or directory"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], "The link to the central processor is up again after " + std::to_string(away / 1000) + " s away.");

    comm.Shutdown();
    CommMsg::SetLink(nullptr);
}

}  // namespace

}  // namespace comm_test
