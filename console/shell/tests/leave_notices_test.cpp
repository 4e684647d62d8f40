// The leave notices of the exit against a peer on the simulator's pipe: when the document's
// SendLeaveMessages returns, the peer's protocol already holds 193 and then 27, so the close of
// the link that follows loses neither; a peer that no longer answers, or is gone, does not hold
// the exit.
#include "shell_fixture.h"

#include "communication/layer2.h"
#include "communication/layer3.h"
#include "console/document/console_doc.h"
#include "console/link/csl_strand.h"
#include "console/link/msg.h"
#include "console/services/console_services.h"
#include "console/testing/peer_endpoint.h"
#include "platform/message_target.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace leave_notices_test {

namespace {

using Bytes = PeerEndpoint::Bytes;

// The peer's protocol with a tap: each segment it hands up is kept as it is handed up, before the
// peer acknowledges it, so that nothing the peer's own close does later can take it back. While
// frozen the protocol does nothing at all, as a peer that hangs.
class TappedProtocol : public CLayer2 {
public:
    using Tap = std::function<void(const std::uint8_t*, std::int32_t)>;

    TappedProtocol(std::unique_ptr<CLayer2> inner, CLayer1* medium, Tap tap, const std::atomic<bool>& frozen)
        : CLayer2(medium, nullptr), m_inner(std::move(inner)), m_relay(*this, std::move(tap)), m_frozen(frozen)
    {
        m_inner->SetLayer3(&m_relay);
    }

    bool IsLinkUp() override { return m_inner->IsLinkUp(); }
    void Poll(bool& received, bool& pending) override
    {
        received = pending = false;
        if (!m_frozen)
            m_inner->Poll(received, pending);
    }
    bool CanSend() override { return m_inner->CanSend(); }
    bool Send(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override
    {
        return m_inner->Send(data, length, segmentType);
    }
    std::int32_t GetMaxSegmentSize() override { return m_inner->GetMaxSegmentSize(); }
    std::int32_t PendingWaitMs() override { return m_inner->PendingWaitMs(); }

private:
    // Between the real protocol and the endpoint's layer 3 (none once the endpoint let it go).
    class Relay : public CLayer3 {
    public:
        Relay(TappedProtocol& owner, Tap tap) : m_owner(owner), m_tap(std::move(tap)) {}
        void Process(bool& idle) override { idle = true; }
        void ReceiveSegment(const std::uint8_t* data, std::int32_t length, std::int32_t segmentType) override
        {
            m_tap(data, length);
            if (CLayer3* layer3 = m_owner.GetLayer3())
                layer3->ReceiveSegment(data, length, segmentType);
        }

    private:
        TappedProtocol& m_owner;
        Tap m_tap;
    };

    std::unique_ptr<CLayer2> m_inner;
    Relay m_relay;
    const std::atomic<bool>& m_frozen;
};

class TappedPeer : public PeerEndpoint {
public:
    ~TappedPeer() override { Shutdown(); }

    std::vector<Bytes> TakeSegments()
    {
        std::lock_guard lock(m_lock);
        return std::exchange(m_segments, {});
    }
    std::atomic<bool> frozen{false};

protected:
    std::unique_ptr<CLayer2> CreateLayer2(std::int32_t type, CLayer1* layer1, const char* options) override
    {
        std::unique_ptr<CLayer2> inner = PeerEndpoint::CreateLayer2(type, layer1, options);
        if (!inner)
            return nullptr;
        return std::make_unique<TappedProtocol>(
            std::move(inner), layer1,
            [this](const std::uint8_t* data, std::int32_t length) {
                std::lock_guard lock(m_lock);
                m_segments.emplace_back(data, data + length);
            },
            frozen);
    }

private:
    std::mutex m_lock;
    std::vector<Bytes> m_segments;
};

class LeaveNoticesTest : public ShellTest {
protected:
    LeaveNoticesTest()
    {
        ConsoleServices::SetShell(&services.shell);
        peer.SetClock(clock);
        link.SetClock(clock);
        link.SetMainWindow(&window);
    }
    ~LeaveNoticesTest() override
    {
        SetMsgLink(nullptr);
        link.Shutdown();
        peer.Shutdown();
        ConsoleServices::SetShell(nullptr);
    }

    // The peer serves the pipe, the console's link connects to it, and both ends come up; the
    // clock jumps over the link's proving period while an end is not up yet (in steps well below
    // the link's watchdog, so that an end already up keeps hearing the other).
    bool ConnectBoth()
    {
        if (peer.Connect(CslStrand::kLinkProtocol, nullptr, CslStrand::kPipeMedium, "SERVER \\\\.\\pipe\\simulator.pip") !=
                STRAND_OK ||
            link.Connect(CslStrand::kLinkProtocol, nullptr, CslStrand::kPipeMedium, CslStrand::kSimulatorAddress) !=
                STRAND_OK)
            return false;
        return test_util::Eventually([&] {
            if (link.IsConnected() && peer.IsConnected())
                return true;
            clock.Jump(500);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return false;
        });
    }
    // The exit's end of the link: the notices, then the close as the main frame's close does it.
    // Meanwhile the protocols' clock runs faster, so that the peer's next signal unit, which
    // carries its acknowledgement, comes sooner; the exit's own bound is real time.
    void Exit(bool fasterProtocols = true)
    {
        SetMsgLink(&link);
        std::atomic<bool> exited{!fasterProtocols};
        std::thread faster([&] {
            while (!exited) {
                clock.Jump(50);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        document.SendLeaveMessages();
        exited = true;
        faster.join();
        received = peer.TakeSegments();
        link.Disconnect();
        SetMsgLink(nullptr);
    }

    RecordingServices services;
    platform::QueueMessageTarget window;
    test_util::JumpClock clock;
    TappedPeer peer;
    CslStrand link;
    CConsoleDoc document;
    std::vector<Bytes> received;
};

TEST_F(LeaveNoticesTest, FiftyExitsInARowEachDeliver193Then27BeforeTheLinkCloses)
{
    for (int exit = 0; exit < 50; ++exit) {
        SCOPED_TRACE(exit);
        ASSERT_TRUE(ConnectBoth());
        peer.TakeSegments();
        Exit();
        EXPECT_EQ(received, (std::vector<Bytes>{{193, 0}, {27, 0}})) << "held by the peer when the link closes";
        peer.Disconnect();
    }
}

TEST_F(LeaveNoticesTest, APeerThatNoLongerAnswersOrIsGoneDoesNotHoldTheExit)
{
    ASSERT_TRUE(ConnectBoth());
    peer.frozen = true;
    const auto start = std::chrono::steady_clock::now();
    Exit(false);  // the link's own failure detection comes later than the exit's bound
    const auto frozenMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(received.empty());
    std::cout << "exit against a peer that no longer answers: " << frozenMs << " ms\n";
    peer.frozen = false;
    peer.Disconnect();

    ASSERT_TRUE(ConnectBoth());
    peer.Disconnect();
    ASSERT_TRUE(test_util::Eventually([&] { return !link.IsConnected(); }));
    peer.TakeSegments();  // what the peer took in before it went
    Exit();
    EXPECT_TRUE(received.empty()) << "the link is down: nothing to wait for";
}

}  // namespace

}  // namespace leave_notices_test
