// The console's link endpoint against a peer endpoint serving the simulator's pipe: connecting,
// sending within the negotiated sizes, receiving through the main window's queue, and losing the
// peer.
#include "console/link/csl_strand.h"
#include "console/services/shell_service.h"
#include "console/testing/peer_endpoint.h"
#include "console/testing/recording_link.h"
#include "console/testing/recording_services.h"
#include "platform/message_target.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"
#include "testing/bytes.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace csl_strand_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Counting(std::size_t length)
{
    return test_util::Counting(length, 1);
}

class CslStrandTest : public ::testing::Test {
protected:
    CslStrandTest()
    {
        services.shell.isSimulatorAnswer = true;
        link.SetMainWindow(&window);
    }
    // A test that stopped at a failed step leaves no link behind for the next.
    void TearDown() override { SetMsgLink(nullptr); }
    // The next message posted to the main window with that id; those before it are dropped, with
    // the buffers they carry.
    std::optional<platform::PostedMessage> Posted(std::uint32_t id)
    {
        std::optional<platform::PostedMessage> found;
        test_util::Eventually([&] {
            while (auto message = window.Take(10)) {
                if (message->id == id) {
                    found = message;
                    return true;
                }
                if (message->id == WM_USER_RECEIVE_DATA || message->id == WM_EXPRESS_DATA)
                    delete[] reinterpret_cast<std::uint8_t*>(message->id == WM_EXPRESS_DATA ? message->wparam : message->lparam);
            }
            return false;
        });
        return found;
    }
    // Both ends up, and the link's report of it taken. The clock jumps over the link's alignment
    // only while neither end is up, in steps well below the link's watchdog: once one end is up,
    // a jump while its threads wait for a processor would have it miss the other end's signal
    // units and drop the link again.
    void Connect()
    {
        peer.SetClock(clock);
        link.SetClock(clock);
        ASSERT_EQ(peer.Connect(CslStrand::kLinkProtocol, nullptr, CslStrand::kPipeMedium, "SERVER \\\\.\\pipe\\simulator.pip"),
                  STRAND_OK);
        link.AppConnect();
        ASSERT_EQ(link.GetLayer1Type(), CslStrand::kPipeMedium);
        ASSERT_TRUE(test_util::Eventually([&] {
            if (link.IsConnected() && peer.IsConnected())
                return true;
            if (!link.IsConnected() && !peer.IsConnected())
                clock.Jump(500);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return false;
        }));
        ASSERT_TRUE(Posted(WM_USER_CONNECT)) << "connecting posts 0x8473";
        SetMsgLink(&link);
    }

    RecordingServices services;
    RecordingDispatcher dispatcher;
    platform::QueueMessageTarget window;
    test_util::JumpClock clock;
    PeerEndpoint peer;
    CslStrand link;
};

TEST_F(CslStrandTest, SendsWithinTheNegotiatedSizesAndStopsWhenThePeerLeaves)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_EQ(Msg(42, Counting(100)).Send(), 0);
    Bytes expected{0x2A, 0x2E};
    const Bytes hundred = Counting(100);
    expected.insert(expected.end(), hundred.begin(), hundred.begin() + 46);
    EXPECT_EQ(peer.Next(), expected) << "before the handshake a frame is at most 48 bytes";

    link.Sizes().SetZur(60);
    link.Sizes().SetYem(150);
    const Bytes payload = Counting(180);
    Msg(42, payload).Send();
    Msg(200, payload).Send();
    EXPECT_EQ(peer.Next().size(), 60u);
    const Bytes toYem = peer.Next();
    ASSERT_EQ(toYem.size(), 150u);
    EXPECT_EQ(toYem[0], 200);
    EXPECT_EQ(toYem[1], 148);

    peer.Disconnect();
    ASSERT_TRUE(Posted(WM_USER_DISCONNECT)) << "the peer leaving posts 0x846D";
    ASSERT_TRUE(test_util::Eventually([&] { return !link.IsConnected(); }));
    EXPECT_EQ(Msg(42, Counting(10)).Send(), 0);
    SetMsgLink(nullptr);
}

// The console's keep-alive goes out whenever its timer falls due, also between a question of the
// electronics and its answer: the simulator's end takes it and waits on for the answer.
TEST_F(CslStrandTest, TheSimulatorsEndTakesTheKeepAliveWithoutAnswerAndWaitsOnForTheAnswer)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    EXPECT_EQ(Msg(29, Bytes{}).Send(), 0);
    EXPECT_EQ(Msg(74, Bytes{0x01, 0xBF}).Send(), 0);
    EXPECT_EQ(peer.Next(), (Bytes{0x4A, 0x02, 0x01, 0xBF}));
    SetMsgLink(nullptr);
}

TEST_F(CslStrandTest, ReceivedFramesGoThroughTheMainWindowToTheDispatcher)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    Bytes full{9, 0xFF};
    const Bytes payload = Counting(189);
    full.insert(full.end(), payload.begin(), payload.end());
    ASSERT_EQ(peer.Write(full.data(), static_cast<std::int32_t>(full.size())), STRAND_OK);
    auto posted = Posted(WM_USER_RECEIVE_DATA);
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->wparam, 191u);
    link.OnReceivedFrame(static_cast<std::int32_t>(posted->wparam), reinterpret_cast<std::uint8_t*>(posted->lparam));
    EXPECT_EQ(dispatcher.Take(), (std::vector<RecordingDispatcher::Dispatched>{{9, payload}})) << "a length byte of 0xFF reads 189";

    Bytes damaged{9, 0x40};
    damaged.resize(30, 0x11);
    ASSERT_EQ(peer.Write(damaged.data(), static_cast<std::int32_t>(damaged.size())), STRAND_OK);
    posted = Posted(WM_USER_RECEIVE_DATA);
    ASSERT_TRUE(posted);
    const test_util::LogCapture log;
    link.OnReceivedFrame(static_cast<std::int32_t>(posted->wparam), reinterpret_cast<std::uint8_t*>(posted->lparam));
    EXPECT_TRUE(dispatcher.Take().empty()) << "a length byte beyond what arrived drops the frame";
    EXPECT_EQ(log.texts().size(), 1u);
    SetMsgLink(nullptr);
}

TEST_F(CslStrandTest, TheUserInterfaceHalfDropsEmptyAndShortFrames)
{
    const test_util::LogCapture log;
    link.OnReceivedFrame(0, nullptr);
    link.OnReceivedFrame(1, new std::uint8_t[1]{7});
    link.OnReceivedFrame(2, new std::uint8_t[2]{7, 0});
    EXPECT_EQ(dispatcher.Take(), (std::vector<RecordingDispatcher::Dispatched>{{7, {}}})) << "an empty payload is dispatched";
    EXPECT_EQ(log.texts().size(), 2u);
}

TEST_F(CslStrandTest, ExpressDataTravelsAsAThreeByteRecord)
{
    link.OnExpressData(0x00561234);
    const auto posted = window.Take();
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->id, WM_EXPRESS_DATA);
    const std::unique_ptr<std::uint8_t[]> record(reinterpret_cast<std::uint8_t*>(posted->wparam));
    EXPECT_EQ(Bytes(record.get(), record.get() + 3), (Bytes{0x34, 0x12, 0x56}));
}

TEST_F(CslStrandTest, TheCapabilityRequestIsResentThreeTimes)
{
    for (const bool exhausted : {false, false, false, true, true})
        EXPECT_EQ(link.CapabilityRetriesExhausted(), exhausted);
    link.ResetCapabilityRetries();
    EXPECT_FALSE(link.CapabilityRetriesExhausted());
}

TEST_F(CslStrandTest, WithoutTheSwitchTheLinkIsTheUsbMediumAndAFailedConnectIsLogged)
{
    services.shell.isSimulatorAnswer = false;
    link.AppConnect();
    EXPECT_EQ(link.GetLayer1Type(), CslStrand::kUsbMedium);
    const test_util::LogCapture log;
    link.AppConnect();  // already connected
    EXPECT_TRUE(log.contains("CslStrand::AppConnect Connect failed with error code -10001."));
}

TEST_F(CslStrandTest, NegotiatedValuesGoBackToTheirStartOnALoss)
{
    link.Sizes().SetZur(191);
    link.Sizes().SetYem(191);
    link.Negotiation().m_byZurCompatible = 1;
    EXPECT_EQ(link.GetZurMaxFrameSize(), 191);
    link.ResetNegotiation();
    EXPECT_EQ(link.GetZurMaxFrameSize(), 48);
    EXPECT_EQ(link.Sizes().Yem(), 48);
    EXPECT_EQ(link.Negotiation().m_byZurCompatible, 0);
}

}  // namespace

}  // namespace csl_strand_test
