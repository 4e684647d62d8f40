/*
 * Drives an endpoint through its public calls and checks the result codes and recorded callbacks.
 * In most tests the test plays the far end itself: it writes framed segments to side 1 of a
 * loopback wire and the endpoint on side 0 picks them up. The callbacks arrive on the endpoint's
 * own threads, so a test waits for a recorded call before it checks state that depends on it.
 * Checks that something happened only once shut the endpoint down first, so that no later callback
 * can change the counts. The last two tests work without the fixture, on the tuning values in the
 * registry and on thread priorities.
 */
#include "communication/strand_registry.h"
#include "communication/thread_priority.h"
#include "platform/event.h"
#include "platform/process.h"
#include "strand_fixture.h"
#include "support/registry.h"
#include "testing/eventually.h"
#include "testing/manual_clock.h"
#include "testing/thread_cpu.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>

#include <thread>

namespace strand_test {
namespace strand_test_cases {

// GoogleTest builds a new fixture object for each test, so every test starts with an empty,
// unbroken wire of its own.
class StrandTest : public ::testing::Test {
protected:
    // The endpoint shares ownership of the wire that `wire` points to at the time of the call, so
    // a test that wants another wire has to replace it first.
    std::unique_ptr<RecordingStrand> MakeEndpoint(std::int32_t maxMessageSize = 191)
    {
        return std::make_unique<RecordingStrand>(maxMessageSize, wire, 0);
    }
    // Plays the far end by putting one complete frame on the wire. The data {1, 2, 3, 4, 5}
    // becomes 8 bytes: type, two length bytes, then the five. The count returned by the wire's
    // Write is not looked at, so the data has to stay far below the wire's capacity of 1 MiB.
    void SendToEndpoint(std::int32_t type, const Bytes& data)
    {
        const Bytes frame = Frame(type, data);
        wire->Write(kFar, frame.data(), frame.size());
    }

    std::shared_ptr<LoopbackWire> wire = std::make_shared<LoopbackWire>();
};

TEST_F(StrandTest, ConnectRefusesUnknownTypesAndLeavesNothingBehind)
{
    struct Case {
        std::int32_t layer2Type;
        std::int32_t layer1Type;
        std::int32_t result;
        std::int32_t error;
    };
    // Each row has one bad type and one good one, so the expected code shows which layer was
    // refused. Type 28 lies just past the range 0 to 27 that the loop further down tries.
    const Case cases[] = {
        {kPassThroughLayer2, 7, STRAND_E_UNKNOWN_LAYER1, STRAND_ERR_UNKNOWN_LAYER1},
        {kPassThroughLayer2, -1, STRAND_E_UNKNOWN_LAYER1, STRAND_ERR_UNKNOWN_LAYER1},
        {28, kLoopbackLayer1, STRAND_E_UNKNOWN_LAYER2, STRAND_ERR_UNKNOWN_LAYER2},
        {-1, kLoopbackLayer1, STRAND_E_UNKNOWN_LAYER2, STRAND_ERR_UNKNOWN_LAYER2},
    };
    auto endpoint = MakeEndpoint();
    EXPECT_EQ(endpoint->GetLayer1Type(), -1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer2Type << " over " << c.layer1Type);
        EXPECT_EQ(endpoint->Connect(c.layer2Type, nullptr, c.layer1Type, nullptr), c.result);
        // The type asked for can be read back even after a refusal; before the first Connect it is
        // -1.
        EXPECT_EQ(endpoint->GetLayer1Type(), c.layer1Type);
        // A protocol is built on top of its medium, so in the layer-2 rows a medium already exists
        // when the refusal comes. Zero here shows that it was freed again.
        EXPECT_EQ(LoopbackLayer1::LiveCount(), 0);
        EXPECT_EQ(endpoint->Write("x", 1), STRAND_E_NOT_CONNECTED);
        // A refusal is told twice, with different codes: as the result of Connect and as an
        // OnError callback.
        const Callback error{Callback::Error, c.error, 0};
        EXPECT_TRUE(endpoint->WaitFor([&](const std::vector<Callback>& calls) {
            return std::find(calls.begin(), calls.end(), error) != calls.end();
        }));
    }
    // Every protocol type over the loopback medium either connects or is refused, without harm.
    for (std::int32_t type = 0; type <= 27; ++type) {
        const std::int32_t result = endpoint->Connect(type, nullptr, kLoopbackLayer1, nullptr);
        EXPECT_TRUE(result == STRAND_OK || result == STRAND_E_UNKNOWN_LAYER2) << type;
        // Called after a refusal too, where it must do no harm. After a success it is needed,
        // because Connect refuses to run while a medium exists.
        endpoint->Disconnect();
    }
    EXPECT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    EXPECT_TRUE(endpoint->WaitForCount(Callback::Connect, 1));
}

TEST_F(StrandTest, ConnectReportsAMediumThatCannotBeUsed)
{
    auto endpoint = MakeEndpoint();
    // Here the medium is built and then fails to open; further down it already reports a failure
    // from its construction. Neither way may leave a medium alive.
    wire->failOpen = true;
    EXPECT_EQ(endpoint->ConnectLoopback(), STRAND_E_OPEN_FAILED);
    EXPECT_EQ(LoopbackLayer1::LiveCount(), 0);

    endpoint->nextMediumResult = STRAND_E_BAD_IP_ADDRESS;
    EXPECT_EQ(endpoint->ConnectLoopback(), STRAND_E_BAD_IP_ADDRESS);
    EXPECT_EQ(LoopbackLayer1::LiveCount(), 0);
    // The error the medium raised while it was being built still reaches the user.
    EXPECT_TRUE(endpoint->WaitFor([](const std::vector<Callback>& calls) {
        return std::find(calls.begin(), calls.end(), Callback{Callback::Error, 10, 0}) != calls.end();
    }));

    endpoint->nextMediumResult = 0;
    EXPECT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    // A second Connect must neither replace nor close the running connection, so one medium stays
    // alive and a write still goes through.
    EXPECT_EQ(endpoint->ConnectLoopback(), STRAND_E_MEDIUM_EXISTS);
    EXPECT_EQ(LoopbackLayer1::LiveCount(), 1);
    EXPECT_TRUE(endpoint->WaitForCount(Callback::Connect, 1));
    EXPECT_EQ(endpoint->Write("x", 1), STRAND_OK);  // the first connection is untouched
}

TEST_F(StrandTest, WriteChecksItsArguments)
{
    auto endpoint = MakeEndpoint(191);
    // Builds these two type numbers as the pass-through protocol, so the endpoint's own rules for
    // them can be tested while the test controls the link.
    endpoint->passThroughTypes = {19, 23};
    // One byte more than the endpoint's maximum of 191, so the same buffer serves both the longest
    // accepted write and the shortest refused one.
    const Bytes big(192, 0x55);
    EXPECT_EQ(endpoint->Write(big.data(), 10), STRAND_E_NOT_CONNECTED);

    ASSERT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    EXPECT_EQ(endpoint->Write(big.data(), 0), STRAND_E_EMPTY);
    EXPECT_EQ(endpoint->Write(big.data(), -5), STRAND_E_EMPTY);
    EXPECT_EQ(endpoint->Write(big.data(), 192), STRAND_E_TOO_LONG);
    EXPECT_EQ(endpoint->Write(nullptr, 10), STRAND_E_QUEUE_FAILED);
    EXPECT_EQ(endpoint->Write(big.data(), 191), STRAND_OK);
    endpoint->Protocol()->SetLinkUp(false);
    // The protocol is still in place and only its link is down, which gives another code than an
    // endpoint without a connection.
    EXPECT_EQ(endpoint->Write(big.data(), 10), STRAND_E_LINK_DOWN);
    EXPECT_FALSE(endpoint->IsConnected());
    endpoint->Disconnect();

    // Type 19 takes messages while its link is down; type 23 only receives.
    ASSERT_EQ(endpoint->Connect(19, "60", kLoopbackLayer1, nullptr), STRAND_OK);
    endpoint->Protocol()->SetLinkUp(false);
    EXPECT_EQ(endpoint->Write(big.data(), 10), STRAND_OK);
    endpoint->Disconnect();
    ASSERT_EQ(endpoint->Connect(23, "60", kLoopbackLayer1, nullptr), STRAND_OK);
    EXPECT_EQ(endpoint->Write(big.data(), 10), STRAND_E_RECEIVE_ONLY);
}

TEST_F(StrandTest, ReadChecksItsArgumentsAndKeepsAMessageThatDoesNotFit)
{
    auto endpoint = MakeEndpoint();
    // Stops the recorder from reading in OnReceive, so the messages stay queued for the Read calls
    // below.
    endpoint->readInOnReceive = false;
    std::uint8_t buffer[200];
    // Starts at a value other than zero to show that a failed Read sets the length to 0 as well.
    std::int32_t length = 99;
    EXPECT_EQ(endpoint->Read(buffer, sizeof buffer, length), STRAND_E_NOT_CONNECTED);
    EXPECT_EQ(length, 0);

    ASSERT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    EXPECT_EQ(endpoint->Read(nullptr, 10, length), STRAND_E_BAD_BUFFER);
    EXPECT_EQ(endpoint->Read(buffer, 0, length), STRAND_E_BAD_BUFFER);
    EXPECT_EQ(endpoint->Read(buffer, sizeof buffer, length), STRAND_E_EMPTY);

    SendToEndpoint(SegmentWhole, {});
    SendToEndpoint(SegmentWhole, {1, 2, 3, 4, 5});
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Receive, 2));
    const auto calls = endpoint->Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), Callback{Callback::Receive, 0}), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), Callback{Callback::Receive, 5}), calls.end());

    EXPECT_EQ(endpoint->Read(buffer, sizeof buffer, length), STRAND_E_EMPTY);  // the empty message, dropped
    // Four bytes of room for a five-byte message: the read fails and the message stays first in
    // the queue. The next read, with exactly five, gets it whole.
    EXPECT_EQ(endpoint->Read(buffer, 4, length), STRAND_E_TOO_LONG);
    EXPECT_EQ(length, 0);
    ASSERT_EQ(endpoint->Read(buffer, 5, length), STRAND_OK);
    EXPECT_EQ(Bytes(buffer, buffer + length), (Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(endpoint->Read(buffer, sizeof buffer, length), STRAND_E_EMPTY);
}

TEST_F(StrandTest, AMessageReadBeforeItsAnnouncementIsReportedOnce)
{
    // Declared first because locals are destroyed in reverse order: the guard sets the event, the
    // endpoint then stops its threads, and only after that does the event itself go away.
    platform::Event release(true);
    auto endpoint = MakeEndpoint();
    // On every way out, the held callback is let go before the endpoint shuts down.
    const std::unique_ptr<platform::Event, void (*)(platform::Event*)> letGo(&release, [](platform::Event* e) { e->Set(); });
    endpoint->readInOnReceive = false;
    endpoint->onReceiveHook = [&](RecordingStrand&, std::int32_t) { release.Wait(); };
    ASSERT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    SendToEndpoint(SegmentWhole, {0});
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Receive, 1));
    // While the session thread is held in that OnReceive, two more messages come and the user
    // reads all three.
    SendToEndpoint(SegmentWhole, {1});
    SendToEndpoint(SegmentWhole, {2});
    std::uint8_t buffer[8];
    std::int32_t length = 0;
    for (std::uint8_t expected = 0; expected < 3; ++expected) {
        // The first message is already queued, but the other two are still on their way from the
        // wire through the endpoint's threads, so each read is retried until it succeeds.
        ASSERT_TRUE(test_util::Eventually([&] { return endpoint->Read(buffer, sizeof buffer, length) == STRAND_OK; }));
        EXPECT_EQ(buffer[0], expected);
    }
    // Layer 3 counts a message just after it can be read; the count must be complete first.
    ASSERT_TRUE(test_util::Eventually([&] { return endpoint->Protocol()->Delivered() == 3; }));
    release.Set();
    ASSERT_TRUE(endpoint->WaitFor([](const std::vector<Callback>& calls) {
        return std::find(calls.begin(), calls.end(), Callback{Callback::Error, STRAND_ERR_RECEIVE_COUNT, 0}) != calls.end();
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // room for repeated reports
    endpoint->Shutdown();
    // Three messages were counted and one was announced, so the session thread still has two to
    // announce and finds the queue empty. That must give a single error for both, and no OnReceive
    // for either.
    EXPECT_EQ(endpoint->Count(Callback::Error), 1);
    EXPECT_EQ(endpoint->Count(Callback::Receive), 1);
}

TEST_F(StrandTest, LinkChangesBecomeConnectAndOneDisconnect)
{
    auto endpoint = MakeEndpoint();
    ASSERT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Connect, 1));
    EXPECT_TRUE(endpoint->IsConnected());
    endpoint->Protocol()->SetLinkUp(false);
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Disconnect, 1));
    EXPECT_EQ(endpoint->Write("x", 1), STRAND_E_NOT_CONNECTED);
    // The endpoint took the connection down by itself, and its medium is already gone when the
    // callback has been seen.
    EXPECT_EQ(LoopbackLayer1::LiveCount(), 0);

    // Connect builds a new protocol object whose link starts up, so the earlier SetLinkUp(false)
    // has no effect on it. Pointers taken from Protocol() before are no longer valid.
    ASSERT_EQ(endpoint->ConnectLoopback(), STRAND_OK);  // the endpoint can connect again at once
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Connect, 2));
    endpoint->Shutdown();
    EXPECT_EQ(endpoint->Count(Callback::Disconnect), 1);  // a user's Disconnect is not reported
}

// A link at rest: the comm-link thread waits on its medium until the protocol's next timer, however
// far ahead it lies, and without a time limit while none runs; it does not look at the protocol
// at a fixed period of its own.
TEST_F(StrandTest, TheCommLinkThreadWaitsUntilTheProtocolsNextTimer)
{
    auto endpoint = MakeEndpoint();
    ASSERT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Connect, 1));
    struct Case {
        std::int32_t timerWait;
        int pollTimeout;
    };
    // A timer 250 ms ahead must show up as a poll timeout of 250. With no timer due the timeout
    // must be -1, which poll takes as no limit.
    const Case cases[] = {{60000, 60000}, {CLayer2::kNoTimerDue, -1}, {250, 250}};
    int received = 0;
    for (const Case& c : cases) {
        endpoint->Protocol()->timerWaitMs = c.timerWait;
        // A message has the thread poll the protocol and take its new answer; once the message is
        // through, every later wait of the thread follows that answer.
        SendToEndpoint(SegmentWhole, {7});
        ASSERT_TRUE(endpoint->WaitForCount(Callback::Receive, ++received));
        std::optional<test_util::BlockedCall> link;
        ASSERT_TRUE(test_util::Eventually([&] {
            link = test_util::ThreadBlockedCall(endpoint->GetCommLinkThreadId());
            // The third argument of poll is its timeout. It is cut to an int so that -1 compares
            // correctly whatever the upper half of the register holds. Waits of kTimerCheckMs, the
            // protocol's answer before the test changed it, are passed over.
            return link && link->number == SYS_poll && static_cast<int>(link->args[2]) != CLayer2::kTimerCheckMs;
        }));
        EXPECT_EQ(static_cast<int>(link->args[2]), c.pollTimeout) << "timer due in " << c.timerWait << " ms";
    }
}

TEST_F(StrandTest, ADroppedMediumGivesExactlyOneDisconnect)
{
    auto endpoint = MakeEndpoint();
    ASSERT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Connect, 1));
    // Only the medium breaks; the protocol still says that its link is up, so the disconnect has
    // to come from the medium's failure.
    wire->Drop();
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Disconnect, 1));
    EXPECT_EQ(endpoint->Write("x", 1), STRAND_E_NOT_CONNECTED);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // room for a wrong second report
    endpoint->Shutdown();
    EXPECT_EQ(endpoint->Count(Callback::Disconnect), 1);
}

TEST_F(StrandTest, DisconnectFromAnyThreadWhileTrafficFlows)
{
    // LinkDown: layer 3 disconnects on the session thread, inside its step, under the session lock.
    enum class From { UserThread, ForeignThread, OnReceive, LinkDown };
    for (From from : {From::UserThread, From::ForeignThread, From::OnReceive, From::LinkDown}) {
        SCOPED_TRACE(static_cast<int>(from));
        // A new wire for each round, so that bytes left over from the last one, perhaps ending in
        // half a frame, do not reach the new endpoints.
        wire = std::make_shared<LoopbackWire>();
        auto a = MakeEndpoint();
        RecordingStrand b(191, wire, 1);
        ASSERT_EQ(a->ConnectLoopback(), STRAND_OK);
        ASSERT_EQ(b.ConnectLoopback(), STRAND_OK);
        std::atomic<bool> armed{false};
        a->onReceiveHook = [&armed](RecordingStrand& self, std::int32_t) {
            if (armed)
                self.Disconnect();
        };
        // Keep both directions busy while the disconnect happens.
        std::atomic<bool> stop{false};
        std::thread traffic([&] {
            // Longer than the 60-byte segment size, so each message travels in several segments
            // and a disconnect can fall in the middle of one.
            const Bytes message(150, 0xA5);
            while (!stop) {
                // The results are ignored on purpose: once `a` is disconnected, its writes are
                // expected to fail.
                a->Write(message.data(), 150);
                b.Write(message.data(), 150);
                std::this_thread::yield();
            }
        });
        // Twenty messages each way make sure that traffic really flows in both directions before
        // the disconnect.
        EXPECT_TRUE(b.WaitForCount(Callback::Receive, 20));
        EXPECT_TRUE(a->WaitForCount(Callback::Receive, 20));
        switch (from) {
        case From::UserThread:
            EXPECT_EQ(a->Disconnect(), STRAND_OK);
            break;
        case From::ForeignThread:
            std::thread([&] { EXPECT_EQ(a->Disconnect(), STRAND_OK); }).join();
            break;
        case From::OnReceive:
            armed = true;
            // A disconnect asked for by the user gives no OnDisconnect, so the test writes until
            // the refusal shows that the hook has run. The traffic from `b` brings the OnReceive
            // that the hook needs.
            EXPECT_TRUE(test_util::Eventually([&] { return a->Write("x", 1) == STRAND_E_NOT_CONNECTED; }));
            break;
        case From::LinkDown:
            a->Protocol()->SetLinkUp(false);
            EXPECT_TRUE(a->WaitForCount(Callback::Disconnect, 1));
            EXPECT_EQ(a->Disconnect(), STRAND_OK);  // again, on a disconnected endpoint
            break;
        }
        EXPECT_EQ(a->Write("x", 1), STRAND_E_NOT_CONNECTED);
        stop = true;
        // The traffic thread uses `a` through a reference, so it has to end before `a` is reset
        // below.
        traffic.join();
        EXPECT_EQ(a->ConnectLoopback(), STRAND_OK);
        // The reset also has to happen here because the hook refers to `armed`, which was declared
        // after `a` and would be destroyed before it at the end of the round.
        a.reset();  // destruction while connected and busy
        b.Shutdown();
    }
}

TEST_F(StrandTest, MediaAndProtocolsReportThroughTheQueues)
{
    auto endpoint = MakeEndpoint();
    ASSERT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    endpoint->Medium()->PostEvent(4098);
    endpoint->Protocol()->PostError(4100, 7);
    endpoint->Protocol()->PostExpressData({0x1234, 0x56});
    // The express data is posted last, and the test relies on it being handed over after the other
    // two. The search below then accepts the calls in any order.
    ASSERT_TRUE(endpoint->WaitForCount(Callback::Express, 1));
    const auto calls = endpoint->Calls();
    // The two express values are packed into one number, the first in the low 16 bits and the
    // second above it: 0x56 << 16 | 0x1234 = 0x561234.
    for (const Callback& expected : {Callback{Callback::LayerEvent, 4098}, Callback{Callback::Error, 4100, 7},
                                     Callback{Callback::Express, 0x561234}})
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected.kind;
}

TEST_F(StrandTest, TheEndpointClockReachesTheLayers)
{
    test_util::ManualClock clock;
    auto endpoint = MakeEndpoint();
    // Set before Connect, so the clock is in place when the layers are built.
    endpoint->SetClock(clock);
    ASSERT_EQ(endpoint->ConnectLoopback(), STRAND_OK);
    clock.Advance(5000);
    // The manual clock starts at 1000, so an advance of 5000 gives 6000. The sleep of 250 then
    // moves the same clock on to 6250.
    EXPECT_EQ(endpoint->Medium()->GetClock().NowMs(), 6000);
    EXPECT_EQ(endpoint->Protocol()->GetClock().NowMs(), 6000);
    endpoint->Protocol()->GetClock().SleepMs(250);
    EXPECT_EQ(clock.NowMs(), 6250);
}

TEST(StrandRegistry, TuningValuesComeFromTheStrandKey)
{
    std::uint32_t value = 77;
    // With no value in the store the function returns something other than 0 and leaves the
    // caller's variable alone, so a default put there beforehand survives.
    EXPECT_NE(ReadStrandRegistryValue("SessionThreadPriority", value), 0);
    EXPECT_EQ(value, 77u);
    ASSERT_TRUE(support::Registry::WriteDword(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand",
                                               "SessionThreadPriority", 0xFFFFFFFF));
    EXPECT_EQ(ReadStrandRegistryValue("SessionThreadPriority", value), 0);
    // The store holds unsigned 32-bit values; a negative setting is written as its bit pattern,
    // and 0xFFFFFFFF reads back as -1.
    EXPECT_EQ(static_cast<std::int32_t>(value), -1);
    // A priority from the store that the system refuses leaves the endpoint working.
    {
        auto wire = std::make_shared<LoopbackWire>();
        RecordingStrand endpoint(10, wire, 0);
        EXPECT_EQ(endpoint.ConnectLoopback(), STRAND_OK);
    }
    // The store outlives this test. A value left behind would apply to endpoints created later and
    // would break the first check above on another run.
    EXPECT_TRUE(support::Registry::DeleteValue(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand",
                                                "SessionThreadPriority"));
}

TEST(ThreadPriority, LowersAThreadAndRefusesValuesOutsideTheScale)
{
    bool applied = false;
    // Starts as the opposite of the expected result, as `applied` does, so neither check can pass
    // unless the call has stored its answer.
    bool outside = true;
    int nice = 0;
    // Uses a thread of its own so that the lowered priority ends with it and does not slow the
    // thread that runs the tests. The join makes the results ready to read.
    std::thread([&] {
        applied = ApplyThreadPriority(platform::CurrentThreadId(), THREAD_PRIORITY_BELOW_NORMAL);
        // On Linux the nice value belongs to the single thread, and getpriority accepts a thread
        // id where it asks for a process.
        nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(platform::CurrentThreadId()));
        outside = ApplyThreadPriority(platform::CurrentThreadId(), 7);
    }).join();
    EXPECT_TRUE(applied);
    EXPECT_EQ(nice, 5);
    EXPECT_FALSE(outside);
}

}  // namespace strand_test_cases
}  // namespace strand_test
