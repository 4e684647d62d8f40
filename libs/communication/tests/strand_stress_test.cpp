// Two endpoints over a loopback wire exchange many messages of random lengths in both directions
// at once; every message must arrive once, whole and in order.
#include "strand_fixture.h"
#include "support/registry.h"
#include "testing/eventually.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace strand_test {
namespace strand_stress_test {

constexpr int kMessages = 100000;
constexpr std::int32_t kMaxMessage = 191;

// The messages of one direction, made the same way by the writer and by the reader's check.
class MessageSource {
public:
    explicit MessageSource(unsigned seed) : m_random(seed) {}
    Bytes Next(std::uint32_t sequence)
    {
        Bytes message(1 + m_random() % kMaxMessage);
        for (std::size_t i = 0; i < message.size(); ++i)
            message[i] = static_cast<std::uint8_t>(i < 4 ? sequence >> (8 * i) : sequence * 31 + i);
        return message;
    }

private:
    std::minstd_rand m_random;
};

class CheckingStrand : public LoopbackStrand {
public:
    CheckingStrand(std::shared_ptr<LoopbackWire> wire, int side, unsigned peerSeed)
        : LoopbackStrand(kMaxMessage, std::move(wire), side), m_expected(peerSeed)
    {
    }
    ~CheckingStrand() override { Shutdown(); }

    void OnReceive(std::int32_t length) override
    {
        std::uint8_t buffer[kMaxMessage];
        std::int32_t read = 0;
        const std::int32_t result = Read(buffer, sizeof buffer, read);
        const Bytes expected = m_expected.Next(static_cast<std::uint32_t>(received));
        if (result != STRAND_OK || read != length || Bytes(buffer, buffer + read) != expected)
            ++faults;
        ++received;
    }
    void OnSent(std::int32_t) override { ++sent; }
    void OnError(std::int32_t, std::int32_t) override { ++faults; }
    void OnDisconnect() override { ++faults; }

    std::atomic<int> received{0};
    std::atomic<int> sent{0};
    std::atomic<int> faults{0};

private:
    MessageSource m_expected;
};

TEST(StrandStress, TwoEndpointsExchangeMessagesBothWaysAtOnce)
{
    // The busy session threads run without their pauses, so the run takes seconds, not minutes.
    ASSERT_TRUE(support::Registry::WriteDword(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand",
                                               "SessionThreadIteration", 0xFFFFFFFF));
    auto wire = std::make_shared<LoopbackWire>();
    CheckingStrand a(wire, 0, 2), b(wire, 1, 1);
    ASSERT_EQ(a.ConnectLoopback(), STRAND_OK);
    ASSERT_EQ(b.ConnectLoopback(), STRAND_OK);

    auto writer = [](Strand& endpoint, unsigned seed, std::atomic<int>& failures) {
        MessageSource source(seed);
        for (int i = 0; i < kMessages; ++i) {
            const Bytes message = source.Next(static_cast<std::uint32_t>(i));
            if (endpoint.Write(message.data(), static_cast<std::int32_t>(message.size())) != STRAND_OK)
                ++failures;
        }
    };
    std::atomic<int> writeFailures{0};
    std::thread writerA(writer, std::ref(a), 1u, std::ref(writeFailures));
    std::thread writerB(writer, std::ref(b), 2u, std::ref(writeFailures));
    writerA.join();
    writerB.join();

    // A generous bound that only a lost message reaches.
    test_util::Eventually([&] { return a.received >= kMessages && b.received >= kMessages; }, std::chrono::minutes(3));

    EXPECT_EQ(writeFailures, 0);
    EXPECT_EQ(a.received, kMessages);
    EXPECT_EQ(b.received, kMessages);
    EXPECT_EQ(a.sent, kMessages);
    EXPECT_EQ(b.sent, kMessages);
    EXPECT_EQ(a.faults, 0);
    EXPECT_EQ(b.faults, 0);
    a.Shutdown();
    b.Shutdown();
    support::Registry::DeleteValue(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand", "SessionThreadIteration");
}

}  // namespace strand_stress_test
}  // namespace strand_test
