// The serial medium on pseudo-terminals: its address, the device of a COM port, the line
// settings it applies, bytes both ways, frames on a line that stalls, and two endpoints running
// the database manager's link protocol over a null-modem pair.
#include "communication/serial_layer1.h"
#include "communication/strand.h"
#include "com_port.h"
#include "testing/pseudo_terminal.h"
#include "testing/scratch_folder.h"
#include "testing/take_all.h"
#include "strand_fixture.h"
#include "support/registry.h"
#include "support/syserrx.h"
#include "testing/eventually.h"
#include "testing/log_capture.h"
#include "testing/manual_clock.h"

#include <gtest/gtest.h>

#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace serial_layer1_test {

namespace {

using strand_test::Bytes;
using strand_test::Callback;
using strand_test::RecordingStrand;

// Reads from the medium until `count` bytes came or the deadline passed.
Bytes ReadAtLeast(CSerialLayer1& medium, std::size_t count)
{
    Bytes got;
    std::uint8_t buffer[256];
    test_util::Eventually([&] {
        const std::int32_t n = medium.Read(buffer, sizeof buffer);
        if (n > 0)
            got.insert(got.end(), buffer, buffer + n);
        return got.size() >= count;
    });
    return got;
}

std::string ReadMasterAtLeast(const test_util::PseudoTerminal& pty, std::size_t count)
{
    std::string got;
    test_util::Eventually([&] {
        got += pty.ReadMaster();
        return got.size() >= count;
    });
    return got;
}

TEST(SerialLayer1, ReadsItsAddressOrFallsBackToTheDefaultsWithError10)
{
    struct Case {
        const char* address;
        std::int32_t port, dataBits, parity, stopBits, bitRate;
        bool error10;
    };
    const Case cases[] = {
        {"1 8 0 0 115200", 1, 8, 0, 0, 115200, false},
        {"3 7 2 0 4800", 3, 7, 2, 0, 4800, false},
        {"  12\t8 4 2 300", 12, 8, 4, 2, 300, false},
        {"3 7 2", 1, 8, 0, 0, 9600, true},
        {"3 7 x 0 4800", 1, 8, 0, 0, 9600, true},
        {"", 1, 8, 0, 0, 9600, true},
        {nullptr, 1, 8, 0, 0, 9600, true},
    };
    for (const Case& c : cases) {
        const std::string label = c.address ? c.address : "(null)";
        CSerialLayer1 medium(c.address);
        StrandErrorQueue errors;
        LayerEventQueue events;
        medium.SetQueues(&errors, &events);
        EXPECT_EQ(medium.GetPortNumber(), c.port) << label;
        EXPECT_EQ(medium.GetSettings().dataBits, c.dataBits) << label;
        EXPECT_EQ(medium.GetSettings().parity, c.parity) << label;
        EXPECT_EQ(medium.GetSettings().stopBits, c.stopBits) << label;
        EXPECT_EQ(medium.GetBitRate(), c.bitRate) << label;
        const auto reported = test_util::TakeAll(errors);
        EXPECT_EQ(reported.size(), c.error10 ? 1u : 0u) << label;
        if (c.error10 && !reported.empty()) {
            EXPECT_EQ(reported[0].code, 10) << label;
        }
    }
}

TEST(SerialLayer1, AComPortIsTheDeviceTheRegistryNamesElseATtySDevice)
{
    ASSERT_TRUE(serial_test::MapComPort(5, "/dev/ttyUSB3"));
    EXPECT_EQ(CSerialLayer1::DevicePath(5), "/dev/ttyUSB3");
    EXPECT_EQ(CSerialLayer1::DevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(CSerialLayer1::DevicePath(12), "/dev/ttyS11");
    EXPECT_EQ(CSerialLayer1::DevicePath(0), "");
    support::Registry::DeleteValue(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports", "COM5");
}

// A pseudo-terminal keeps the rate, the stop bits and the raw mode of what a medium sets (it
// forces eight bits without parity); the rest of the line settings is checked in the platform.
TEST(SerialLayer1, AppliesTheLineSettingsOfItsAddress)
{
    test_util::PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    ASSERT_TRUE(serial_test::MapComPort(3, pty.SlavePath()));
    struct Case {
        const char* address;
        speed_t speed;
        bool twoStopBits;
    };
    for (const Case& c : {Case{"3 7 2 0 4800", B4800, false}, Case{"3 8 0 2 115200", B115200, true}}) {
        termios cooked {};
        ASSERT_EQ(::tcgetattr(pty.Slave(), &cooked), 0);
        cooked.c_lflag |= ICANON | ECHO;
        ASSERT_EQ(::tcsetattr(pty.Slave(), TCSANOW, &cooked), 0);
        CSerialLayer1 medium(c.address);
        ASSERT_EQ(medium.Open(), 0) << c.address;
        termios tio {};
        ASSERT_EQ(::tcgetattr(pty.Slave(), &tio), 0);
        EXPECT_EQ(::cfgetospeed(&tio), c.speed) << c.address;
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStopBits) << c.address;
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u) << c.address;
    }
}

TEST(SerialLayer1, RefusesSettingsTheLineCannotTakeWithoutAnError)
{
    test_util::PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    ASSERT_TRUE(serial_test::MapComPort(3, pty.SlavePath()));
    for (const char* address : {"3 8 0 1 9600", "3 9 0 0 9600", "3 8 5 0 9600", "3 8 0 0 12345"}) {
        CSerialLayer1 medium(address);
        StrandErrorQueue errors;
        LayerEventQueue events;
        medium.SetQueues(&errors, &events);
        EXPECT_EQ(medium.Open(), -1) << address;
        EXPECT_FALSE(medium.IsOpen()) << address;
        EXPECT_TRUE(test_util::TakeAll(errors).empty()) << address;
    }
}

TEST(SerialLayer1, AMissingDeviceGivesError1)
{
    const test_util::ScratchFolder folder;
    ASSERT_TRUE(serial_test::MapComPort(4, folder / "none"));
    CSerialLayer1 medium("4 8 0 0 9600");
    StrandErrorQueue errors;
    LayerEventQueue events;
    medium.SetQueues(&errors, &events);
    syserr_detail::reset();
    const std::uint32_t recordsBefore = syserr_detail::sequence_number();
    EXPECT_EQ(medium.Open(), -1);
    const auto reported = test_util::TakeAll(errors);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].code, 1);
    // The medium keeps the system's reason for the link that retries it, which decides when an
    // outage is worth a record; the medium itself logs nothing.
    EXPECT_NE(medium.OpenFailure().find(system_error_text(ENOENT)), std::string::npos) << medium.OpenFailure();
    EXPECT_EQ(syserr_detail::sequence_number(), recordsBefore) << "no record for one failed open";
    EXPECT_EQ(medium.Write(reinterpret_cast<const std::uint8_t*>("x"), 1), 0) << "a closed port writes nothing";
}

TEST(SerialLayer1, CarriesBytesBothWaysAndOpensOnlyOnce)
{
    test_util::PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    ASSERT_TRUE(serial_test::MapComPort(2, pty.SlavePath()));
    CSerialLayer1 medium("2 8 0 0 115200");
    ASSERT_EQ(medium.Open(), 0);
    EXPECT_EQ(medium.Open(), -1);

    std::uint8_t buffer[16];
    EXPECT_EQ(medium.Read(buffer, sizeof buffer), 0) << "nothing waits, and the read does not wait either";
    const Bytes out = {0x00, 0x11, 0x13, 0x0D, 0x0A, 0xFF, 0x7F};  // no byte is special on a raw line
    EXPECT_EQ(medium.Write(out.data(), static_cast<std::int32_t>(out.size())), 7);
    EXPECT_EQ(ReadMasterAtLeast(pty, 7), std::string(out.begin(), out.end()));
    pty.WriteMaster(std::string("\x13\x00\r\n\x11", 5));
    EXPECT_EQ(ReadAtLeast(medium, 5), (Bytes{0x13, 0x00, 0x0D, 0x0A, 0x11}));
    EXPECT_GT(medium.GetTxFree(), 0);

    EXPECT_EQ(medium.Close(), 0);
    EXPECT_EQ(medium.Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(medium.Open(), 0) << "a closed port opens again";
}

// The far end of the line closes (a pseudo-terminal's master, as a device that goes away): the
// medium reports it as its failure, once, whether a read or a write finds it first; the endpoint
// is asked to disconnect, and the medium offers nothing to wait on, so no thread spins on the
// dead line. Opened again on a live line, it works.
TEST(SerialLayer1, AVanishedLineFailsTheMediumOnce)
{
    for (const bool readFirst : {true, false}) {
        SCOPED_TRACE(readFirst ? "found by a read" : "found by a write");
        auto pty = std::make_unique<test_util::PseudoTerminal>();
        ASSERT_TRUE(pty->IsValid());
        ASSERT_TRUE(serial_test::MapComPort(2, pty->SlavePath()));
        CSerialLayer1 medium("2 8 0 0 115200");
        ASSERT_EQ(medium.Open(), 0);
        std::uint8_t buffer[16];
        const std::uint8_t frame[] = {1, 2, 3};
        EXPECT_EQ(medium.Read(buffer, sizeof buffer), 0) << "an idle line is not a vanished one";
        EXPECT_GE(medium.WaitDescriptor(), 0);

        test_util::LogCapture log;
        pty.reset();
        if (readFirst)
            EXPECT_EQ(medium.Read(buffer, sizeof buffer), -1);
        else
            EXPECT_EQ(medium.Write(frame, 3), -1);
        EXPECT_TRUE(medium.IsLineGone());
        EXPECT_TRUE(medium.IsDisconnectRequested());
        EXPECT_EQ(medium.WaitDescriptor(), -1);
        EXPECT_EQ(medium.Write(frame, 3), -1);
        EXPECT_EQ(medium.Read(buffer, sizeof buffer), -1);
        const auto texts = log.texts();
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                                [](const std::string& text) { return text.find("The line of COM2 is gone") == 0; }),
                  1);

        medium.Close();
        test_util::PseudoTerminal next;
        ASSERT_TRUE(serial_test::MapComPort(2, next.SlavePath()));
        ASSERT_EQ(medium.Open(), 0);
        EXPECT_FALSE(medium.IsLineGone());
        EXPECT_EQ(medium.Write(frame, 3), 3);
    }
}

// A frame that a parser finds by its first byte, which no other byte of it repeats; its number
// (below 126 * 126) follows.
constexpr std::uint8_t kFrameStart = 0x7E;
constexpr std::int32_t kFrameLength = 200;

Bytes StartMarkedFrame(int index)
{
    Bytes frame(kFrameLength);
    frame[0] = kFrameStart;
    frame[1] = static_cast<std::uint8_t>(index / kFrameStart);
    frame[2] = static_cast<std::uint8_t>(index % kFrameStart);
    for (std::size_t k = 3; k < frame.size(); ++k)
        frame[k] = static_cast<std::uint8_t>((index + k) % kFrameStart);
    return frame;
}

// The line's bytes cut where each frame starts.
std::vector<Bytes> CutAtFrameStarts(const std::string& line)
{
    std::vector<Bytes> pieces;
    for (const char c : line) {
        if (static_cast<std::uint8_t>(c) == kFrameStart || pieces.empty())
            pieces.emplace_back();
        pieces.back().push_back(static_cast<std::uint8_t>(c));
    }
    return pieces;
}

// The master side is not read while the medium writes, so the line fills and stalls. Whatever
// each write answered, the peer's parser finds every frame the medium took, whole and in order,
// and of a frame it refused at most a part, which the next frame's start cuts off.
TEST(SerialLayer1, OnAStalledLineAFrameIsTakenWholeOrReportedNotWrittenAndTheFailureLoggedOnce)
{
    test_util::PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    ASSERT_TRUE(serial_test::MapComPort(2, pty.SlavePath()));
    test_util::SteppingClock clock(50);
    CSerialLayer1 medium("2 8 0 0 115200");
    medium.SetClock(clock);
    ASSERT_EQ(medium.Open(), 0);
    const test_util::LogCapture log;

    struct Attempt {
        Bytes frame;
        bool taken;
    };
    std::vector<Attempt> attempts;
    int refusals = 0;
    for (int i = 0; i < 2000 && refusals < 3; ++i) {
        const Bytes frame = StartMarkedFrame(i);
        const std::int32_t written = medium.Write(frame.data(), kFrameLength);
        ASSERT_TRUE(written == kFrameLength || written == 0) << written;
        attempts.push_back({frame, written == kFrameLength});
        refusals += written == 0;
    }
    ASSERT_EQ(refusals, 3) << "the line never stalled";
    int spells = 0;
    for (std::size_t i = 0; i < attempts.size(); ++i)
        spells += !attempts[i].taken && (i == 0 || attempts[i - 1].taken);
    const auto texts = log.texts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.find("Write to COM2") != std::string::npos; }),
              spells) << "once for each spell of failed writes";

    // Once the line moves again, a frame goes; it closes what the test reads.
    std::string line;
    ASSERT_TRUE(test_util::Eventually([&] {
        line += pty.ReadMaster();
        return line.size() >= (attempts.size() - 3) * kFrameLength;
    }));
    const Bytes last = StartMarkedFrame(9999);
    ASSERT_EQ(medium.Write(last.data(), kFrameLength), kFrameLength);
    attempts.push_back({last, true});
    ASSERT_TRUE(test_util::Eventually([&] {
        line += pty.ReadMaster();
        return line.size() >= kFrameLength && Bytes(line.end() - kFrameLength, line.end()) == last;
    }));

    const std::vector<Bytes> pieces = CutAtFrameStarts(line);
    std::size_t next = 0;
    for (const Attempt& attempt : attempts) {
        const bool partOfIt = next < pieces.size() && pieces[next].size() < attempt.frame.size() &&
                              std::equal(pieces[next].begin(), pieces[next].end(), attempt.frame.begin());
        if (attempt.taken) {
            ASSERT_LT(next, pieces.size());
            ASSERT_EQ(pieces[next], attempt.frame) << "piece " << next;
            ++next;
        } else if (partOfIt) {
            ++next;
        }
    }
    EXPECT_EQ(next, pieces.size()) << "nothing else on the line";
}

// A database-manager message: [type][sequence][188][188 data bytes]; the protocol puts in the
// sequence number.
Bytes Message(std::uint8_t type, int index)
{
    Bytes message(191);
    message[0] = type;
    message[2] = 188;
    for (std::size_t i = 3; i < message.size(); ++i)
        message[i] = static_cast<std::uint8_t>(index * 7 + i);
    return message;
}

bool SameButSequence(const Bytes& a, const Bytes& b)
{
    return a.size() == b.size() && a[0] == b[0] && std::equal(a.begin() + 2, a.end(), b.begin() + 2);
}

TEST(SerialLayer1, TwoEndpointsOpenTheZormLinkOverANullModemAndExchangeMessages)
{
    test_util::NullModem cable;
    ASSERT_TRUE(cable.IsValid());
    ASSERT_TRUE(serial_test::MapComPort(7, cable.SlavePath(0)));
    ASSERT_TRUE(serial_test::MapComPort(8, cable.SlavePath(1)));
    auto unused = std::make_shared<strand_test::LoopbackWire>();
    RecordingStrand a(800, unused, 0), b(800, unused, 1);
    ASSERT_EQ(a.Connect(22, nullptr, 0, "7 8 0 0 115200"), STRAND_OK);
    ASSERT_EQ(b.Connect(22, nullptr, 0, "8 8 0 0 115200"), STRAND_OK);
    ASSERT_TRUE(a.WaitForCount(Callback::Connect, 1));
    ASSERT_TRUE(b.WaitForCount(Callback::Connect, 1));

    constexpr int kMessages = 25;
    for (int i = 0; i < kMessages; ++i) {
        const Bytes toB = Message(0x10, i), toA = Message(0x11, i);
        ASSERT_EQ(a.Write(toB.data(), 191), STRAND_OK);
        ASSERT_EQ(b.Write(toA.data(), 191), STRAND_OK);
    }
    // Each side also gets the peer's opening and time frames, as every frame received while
    // opening goes up.
    ASSERT_TRUE(a.WaitForCount(Callback::Receive, kMessages + 2));
    ASSERT_TRUE(b.WaitForCount(Callback::Receive, kMessages + 2));

    for (RecordingStrand* side : {&a, &b}) {
        const auto messages = side->Messages();
        ASSERT_EQ(messages.size(), static_cast<std::size_t>(kMessages + 2));
        EXPECT_EQ(messages[0], (Bytes{0x6F, 0xFF, 0x00}));
        ASSERT_EQ(messages[1].size(), 12u);
        EXPECT_EQ(messages[1][0], 0x04);
        const std::uint8_t type = side == &a ? 0x11 : 0x10;
        int previous = 1;  // the time frame's number; the opening had 255
        for (int i = 0; i < kMessages; ++i) {
            const Bytes& got = messages[static_cast<std::size_t>(i + 2)];
            EXPECT_TRUE(SameButSequence(got, Message(type, i))) << "message " << i;
            EXPECT_GT(got[1], previous) << "numbered on by the sender (a keep-alive may take a number)";
            previous = got[1];
        }
        EXPECT_EQ(side->Count(Callback::Error), 0);
        EXPECT_EQ(side->Count(Callback::Disconnect), 0);
    }
}

}  // namespace

}  // namespace serial_layer1_test
