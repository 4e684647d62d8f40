// The USB medium over a fake audio box (reads in flight, unplugging and plugging in again, pipe
// lookup, writes, the thread that may close it), and over libusb without a box.
#include "communication/strand.h"
#include "communication/usb_layer1.h"
#include "communication/windrv/winusbif.h"
#include "support/registry.h"
#include "testing/eventually.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace usb_layer1_test {

namespace {

using Bytes = std::vector<std::uint8_t>;
using windrv::UsbPipeInfo;
using windrv::UsbPipeType;

// What the fake box is and does; shared by the test and the fake objects (all on one thread, or
// under the lock when the endpoint's threads run).
struct FakeBox {
    // OpenFirst holds this while it counts and opens. The other fake calls take no lock, so a test
    // with an endpoint thread keeps present false: then no device or read exists, and only
    // enumerations changes while it runs.
    std::mutex lock;
    bool present = false;
    // One inner list of pipes per device; the outer index is what opened reports. Bit 7 of a pipe
    // id gives its direction: 0x81 is input, 0x02 is output.
    std::vector<std::vector<UsbPipeInfo>> devices = {{{UsbPipeType::Interrupt, 0x81}, {UsbPipeType::Interrupt, 0x02}}};
    std::deque<Bytes> toHost;
    std::vector<Bytes> written;
    int enumerations = 0;
    int opened = -1;  // index of the device opened last
    int closed = 0;
    int inFlight = 0;
    int maxInFlight = 0;
    // What a write transfer does: its status, and how many bytes it carries (-1: all).
    std::uint32_t writeStatus = 0;
    std::int32_t writeCarries = -1;
    std::uint8_t autoClearPipe = 0;
};

class FakeRead : public windrv::UsbRead {
public:
    FakeRead(FakeBox& box, std::int32_t capacity) : m_box(box), m_buffer(static_cast<std::size_t>(capacity)) {}
    // A read destroyed before it ended still leaves the count, so inFlight falls to 0 when the
    // medium lets its reads go.
    ~FakeRead() override
    {
        if (m_inFlight)
            --m_box.inFlight;
    }
    std::uint32_t Start() override
    {
        if (!m_box.present)
            return ENODEV;
        m_inFlight = true;
        // The increment comes first, so the maximum includes this read.
        m_box.maxInFlight = std::max(m_box.maxInFlight, ++m_box.inFlight);
        return 0;
    }
    bool HasEnded() override
    {
        if (!m_inFlight)
            return true;
        // With the box present and nothing queued the read stays in flight. With the box gone it
        // goes on and ends with ENODEV, which is how a waiting read learns of the unplugging.
        if (m_box.present && m_box.toHost.empty())
            return false;
        m_inFlight = false;
        --m_box.inFlight;
        m_status = 0;
        m_count = 0;
        if (!m_box.present) {
            m_status = ENODEV;
        } else {
            const Bytes packet = m_box.toHost.front();
            m_box.toHost.pop_front();
            // The packet has already left the queue, so bytes beyond the buffer are lost.
            // CreateRead gives at least 128 bytes, which holds the 100-byte packet of the test
            // below.
            m_count = static_cast<std::int32_t>(std::min(packet.size(), m_buffer.size()));
            std::copy_n(packet.begin(), m_count, m_buffer.begin());
        }
        return true;
    }
    std::uint32_t Result(std::int32_t& transferred) override
    {
        transferred = m_count;
        return m_status;
    }
    const std::uint8_t* Data() const override { return m_buffer.data(); }
    std::int32_t Capacity() const override { return static_cast<std::int32_t>(m_buffer.size()); }

private:
    FakeBox& m_box;
    Bytes m_buffer;
    bool m_inFlight = false;
    std::uint32_t m_status = 0;
    std::int32_t m_count = 0;
};

class FakeDevice : public windrv::UsbDevice {
public:
    FakeDevice(FakeBox& box, int index) : m_box(box), m_index(index) {}
    // Counts every device destroyed, both one the medium had open and one passed over during the
    // search.
    ~FakeDevice() override { ++m_box.closed; }
    std::vector<UsbPipeInfo> QueryPipes() override { return m_box.devices[static_cast<std::size_t>(m_index)]; }
    std::uint32_t SetAutoClearStall(std::uint8_t pipeId) override
    {
        m_box.autoClearPipe = pipeId;
        return 0;
    }
    // Reads take whole packets, so a read may hold more than was asked for.
    std::unique_ptr<windrv::UsbRead> CreateRead(std::uint8_t, std::int32_t capacity) override
    {
        return std::make_unique<FakeRead>(m_box, std::max(capacity, 128));
    }
    std::uint32_t CancelIo() override { return 0; }
    bool WaitForReads(std::int32_t) override { return true; }
    std::uint32_t Write(std::uint8_t, const std::uint8_t* data, std::int32_t length, std::int32_t& written) override
    {
        written = 0;
        if (!m_box.present)
            return ENODEV;
        // A short transfer is cut here: with writeCarries 39, a write of 40 reports 39. The part
        // carried is recorded even when writeStatus is a failure.
        written = m_box.writeCarries < 0 ? length : std::min(length, m_box.writeCarries);
        m_box.written.emplace_back(data, data + written);
        return m_box.writeStatus;
    }

private:
    FakeBox& m_box;
    int m_index;
};

class FakeBus : public windrv::UsbBus {
public:
    explicit FakeBus(FakeBox& box) : m_box(box) {}
    std::uint32_t OpenFirst(const std::function<bool(std::unique_ptr<windrv::UsbDevice>&)>& accept) override
    {
        // Held while accept runs too. The mutex is not recursive, so nothing that accept calls on
        // a FakeDevice may lock it again.
        std::lock_guard lock(m_box.lock);
        ++m_box.enumerations;
        if (!m_box.present)
            return ENODEV;
        for (std::size_t i = 0; i < m_box.devices.size(); ++i) {
            std::unique_ptr<windrv::UsbDevice> device = std::make_unique<FakeDevice>(m_box, static_cast<int>(i));
            // accept gets the pointer by reference and can move the device out to keep it. A
            // device still held here is destroyed at the end of the round and counted in closed.
            if (accept(device)) {
                m_box.opened = static_cast<int>(i);
                return 0;
            }
        }
        return ENXIO;
    }

private:
    FakeBox& m_box;
};

std::unique_ptr<CUSBLayer1> FakeMedium(FakeBox& box)
{
    // The medium owns the bus, but the bus, devices and reads only refer to the box. Declare the
    // box before the medium, because their destructors still write to it.
    return std::make_unique<CUSBLayer1>(nullptr, std::make_unique<WinUsbInterface>(std::make_unique<FakeBus>(box)));
}

std::int32_t Read(CUSBLayer1& medium, Bytes& into, std::int32_t size = 70)
{
    // The buffer is given its full size for the call and then cut to the count returned, so a test
    // compares exactly the bytes handed out; a negative count leaves it empty.
    into.assign(static_cast<std::size_t>(size), 0);
    const std::int32_t count = medium.Read(into.data(), size);
    into.resize(static_cast<std::size_t>(std::max(count, 0)));
    return count;
}

TEST(UsbMedium, WithoutABoxItKeepsLookingAtEveryReadAndWrite)
{
    FakeBox box;
    auto medium = FakeMedium(box);
    EXPECT_EQ(medium->Open(), 0);
    EXPECT_FALSE(medium->IsOpen());
    Bytes data;
    EXPECT_EQ(Read(*medium, data), 0);
    EXPECT_EQ(medium->Write(Bytes(9, 1).data(), 9), 0);
    // One search each for the Open, the Read and the Write above.
    EXPECT_EQ(box.enumerations, 3);
    EXPECT_EQ(medium->GetTxFree(), 0);
    EXPECT_EQ(medium->GetRxPending(), 0);

    box.present = true;
    EXPECT_EQ(medium->Write(Bytes(9, 1).data(), 9), 9);
    EXPECT_TRUE(medium->IsOpen());
    EXPECT_EQ(medium->GetTxFree(), 128);
    EXPECT_EQ(box.written, std::vector<Bytes>{Bytes(9, 1)});
}

TEST(UsbMedium, KeepsFiveReadsInFlightAndHandsOutWhatComesInOrder)
{
    FakeBox box;
    box.present = true;
    auto medium = FakeMedium(box);
    ASSERT_EQ(medium->Open(), 0);
    Bytes data;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Read(*medium, data), 0);
        EXPECT_EQ(medium->GetRxPending(), 1) << "a read in flight: poll again at once";
    }
    EXPECT_EQ(box.inFlight, 5);
    EXPECT_EQ(Read(*medium, data), 0);
    EXPECT_EQ(medium->GetRxPending(), 0) << "five in flight and none ended";
    EXPECT_EQ(box.maxInFlight, 5);

    // The first read returns the 3-byte packet alone, not joined with the next one. The 100-byte
    // packet then takes two reads of at most 70: 70 and 30.
    box.toHost = {{1, 2, 3}, Bytes(100, 7)};
    EXPECT_EQ(Read(*medium, data), 3);
    EXPECT_EQ(data, (Bytes{1, 2, 3}));
    EXPECT_EQ(medium->GetRxPending(), 1);
    EXPECT_EQ(Read(*medium, data), 70);  // the caller's buffer holds 70: the rest comes next
    EXPECT_EQ(Read(*medium, data), 30);
    EXPECT_EQ(data, Bytes(30, 7));
    EXPECT_LE(box.maxInFlight, 5);
}

TEST(UsbMedium, UnpluggingClosesItAndPluggingInOpensItAgain)
{
    FakeBox box;
    box.present = true;
    auto medium = FakeMedium(box);
    ASSERT_EQ(medium->Open(), 0);
    Bytes data;
    Read(*medium, data);
    // The read started above is still in flight. It now ends with ENODEV, and the next poll must
    // close the device and drop its reads.
    box.present = false;
    EXPECT_EQ(Read(*medium, data), 0);
    EXPECT_FALSE(medium->IsOpen());
    EXPECT_EQ(box.closed, 1);
    EXPECT_EQ(box.inFlight, 0);
    EXPECT_EQ(medium->GetRxPending(), 0);

    // Compared with a count taken here, because the number of searches made up to the unplugging
    // is not part of what is tested.
    const int before = box.enumerations;
    EXPECT_EQ(Read(*medium, data), 0);
    EXPECT_GT(box.enumerations, before);
    box.present = true;
    box.toHost = {{9}};
    // This poll finds and opens the box; the packet is handed out by the next one.
    Read(*medium, data);
    EXPECT_TRUE(medium->IsOpen());
    EXPECT_EQ(Read(*medium, data), 1);

    box.present = false;
    EXPECT_EQ(medium->Write(Bytes{1}.data(), 1), 0);
    EXPECT_FALSE(medium->IsOpen()) << "a failed write closes it too";
}

TEST(UsbMedium, OpensTheFirstDeviceWithAnInterruptPipeEachWay)
{
    FakeBox box;
    box.present = true;
    // Devices 0 and 1 each lack one of the two interrupt pipes, so index 2 must win. Its output
    // pipe comes first, so a match by position instead of direction would take the wrong pipe.
    box.devices = {
        {{UsbPipeType::Bulk, 0x81}, {UsbPipeType::Interrupt, 0x02}},       // no interrupt input pipe
        {{UsbPipeType::Interrupt, 0x83}, {UsbPipeType::Bulk, 0x04}},       // no interrupt output pipe
        {{UsbPipeType::Interrupt, 0x05}, {UsbPipeType::Interrupt, 0x86}},  // both, output first
    };
    auto medium = FakeMedium(box);
    ASSERT_EQ(medium->Open(), 0);
    EXPECT_TRUE(medium->IsOpen());
    EXPECT_EQ(box.opened, 2);
    EXPECT_EQ(box.closed, 2) << "the devices passed over are let go";
    EXPECT_EQ(box.autoClearPipe, 0x86) << "stalls of the input pipe clear themselves";
}

TEST(UsbMedium, RefusesWritesLongerThan256Bytes)
{
    FakeBox box;
    box.present = true;
    auto medium = FakeMedium(box);
    ASSERT_EQ(medium->Open(), 0);
    EXPECT_EQ(medium->Write(Bytes(257, 1).data(), 257), 0);
    // The refused write left nothing in the box, and the longest allowed one still goes through
    // after it.
    EXPECT_EQ(medium->Write(Bytes(256, 2).data(), 256), 256);
    EXPECT_EQ(box.written, std::vector<Bytes>{Bytes(256, 2)});
}

// A transfer that carries only part of a block leaves the box with part of a frame: the write
// counts as failed, whether the transfer reports a failure or not.
TEST(UsbMedium, AWriteGoesWholeOrFailsAndClosesTheBox)
{
    struct Case {
        std::uint32_t status;
        std::int32_t carries;
        std::int32_t answer;
        bool open;
    };
    // The first case is the whole write. The second reports success but carries 39 of 40 bytes, so
    // only a check of the count can catch it; the last two report failures, with some bytes
    // carried and with none.
    for (const Case& c : {Case{0, -1, 40, true}, Case{0, 39, 0, false}, Case{ETIMEDOUT, 12, 0, false},
                          Case{EPIPE, 0, 0, false}}) {
        FakeBox box;
        box.present = true;
        box.writeStatus = c.status;
        box.writeCarries = c.carries;
        auto medium = FakeMedium(box);
        ASSERT_EQ(medium->Open(), 0);
        EXPECT_EQ(medium->Write(Bytes(40, 3).data(), 40), c.answer) << c.status << " " << c.carries;
        EXPECT_EQ(medium->IsOpen(), c.open) << c.status << " " << c.carries;
    }
}

TEST(UsbMedium, OnlyTheReadingThreadClosesABoxItOpenedItself)
{
    FakeBox box;
    auto medium = FakeMedium(box);
    ASSERT_EQ(medium->Open(), 0);
    // Set only after Open found nothing, so that the Read on the other thread is the call that
    // opens the device.
    box.present = true;
    std::thread reader([&] {
        Bytes data;
        Read(*medium, data);
    });
    reader.join();
    ASSERT_TRUE(medium->IsOpen());
    medium->Close();
    EXPECT_TRUE(medium->IsOpen()) << "closed only where its reads run";
    // Runs on this thread, not the reader's: destruction closes the device where Close did not.
    medium.reset();
    EXPECT_EQ(box.closed, 1) << "or when the medium goes";
}

// An endpoint whose USB medium talks to the fake box.
class FakeBoxStrand : public Strand {
public:
    explicit FakeBoxStrand(FakeBox& box) : Strand(191), m_box(box) {}
    // Called here because CreateLayer1 and m_box belong to this class: once Strand's own
    // destructor runs, a call to CreateLayer1 would reach Strand's version.
    ~FakeBoxStrand() override { Shutdown(); }

protected:
    std::unique_ptr<CLayer1> CreateLayer1(std::int32_t type, const char* address, std::int32_t* result,
                                          int* acceptedSocket) override
    {
        // Only type 6 gets the fake; other types keep the media that Strand makes.
        if (type != 6)
            return Strand::CreateLayer1(type, address, result, acceptedSocket);
        *result = 0;
        return FakeMedium(m_box);
    }

private:
    FakeBox& m_box;
};

TEST(UsbMedium, ConnectWithoutABoxSucceedsAndTheLinkStaysDown)
{
    FakeBox box;
    FakeBoxStrand endpoint(box);
    ASSERT_EQ(endpoint.Connect(24, nullptr, 6, nullptr), STRAND_OK);
    auto enumerations = [&] {
        // The endpoint's thread raises the count under the same lock.
        std::lock_guard lock(box.lock);
        return box.enumerations;
    };
    // The box never appears, so the count can only grow. The check is repeated below so that a
    // failure prints the number reached.
    test_util::Eventually([&] { return enumerations() >= 5; });
    EXPECT_GE(enumerations(), 5) << "the comm-link thread's reads and writes look for the box";
    EXPECT_FALSE(endpoint.IsConnected());
    endpoint.Disconnect();
}

// The libusb device access, with no box on this machine's buses: without the ids in the registry
// store, and with ids that no device has.
TEST(UsbMedium, OverLibusbWithoutTheBoxConnectSucceedsAndNothingOpens)
{
    const char* key = "Software\\VRN\\Strand";
    // The pass without ids must come first, because the values written in the second pass are not
    // removed here.
    for (const bool withIds : {false, true}) {
        if (withIds) {
            ASSERT_TRUE(support::Registry::WriteDword(support::RegistryRoot::LocalMachine, key, kUsbVendorIdValue, 0xFFFF));
            ASSERT_TRUE(support::Registry::WriteDword(support::RegistryRoot::LocalMachine, key, kUsbProductIdValue, 0xFFFE));
        }
        // No interface is passed in, so this medium makes its own device access instead of using
        // the fake bus.
        CUSBLayer1 medium(nullptr);
        EXPECT_EQ(medium.Open(), 0);
        EXPECT_FALSE(medium.IsOpen());
        std::uint8_t buffer[70];
        EXPECT_EQ(medium.Read(buffer, sizeof buffer), 0);
        EXPECT_EQ(medium.Write(buffer, 10), 0);
        EXPECT_FALSE(medium.IsOpen());

        // The same through an endpoint: Connect reports success, the link stays down, and the
        // medium type asked for is still the one reported.
        Strand endpoint(191);
        EXPECT_EQ(endpoint.Connect(24, nullptr, 6, nullptr), STRAND_OK);
        EXPECT_FALSE(endpoint.IsConnected());
        EXPECT_EQ(endpoint.GetLayer1Type(), 6);
        endpoint.Disconnect();
    }
}

}  // namespace

}  // namespace usb_layer1_test
