/*
 * Checks the serial port in two layers. ComposeLineSettings turns plain settings into a termios
 * structure and needs no device, so it is tested with tables of values. SerialPort itself is run
 * on a pseudo-terminal, which stands for a real line: opening, applying settings, reading without
 * waiting and writing under a time limit. Failures are negative errno values, and a write cut
 * short by its limit gives the bytes that went out.
 */
#include "platform/serial_port.h"

#include "testing/manual_clock.h"
#include "testing/pseudo_terminal.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace serial_port_test {

namespace {

TEST(SerialLineSettings, ComposeARawLineFromTheSettings)
{
    struct Case {
        platform::SerialSettings settings;
        speed_t speed;
        tcflag_t size;
        tcflag_t parity;  // PARENB, PARODD, CMSPAR
        bool stopB;
        bool inputCheck;
    };
    // The settings are bit rate, data bits, parity, stop bits and handshake. The flags show the
    // parity codes: 0 none, 1 odd, 2 even, 3 mark, 4 space. Stop code 2 is two stop bits, and 1 is
    // one and a half, which also sets CSTOPB but goes with five data bits.
    const Case cases[] = {
        {{115200, 8, 0, 0, 0}, B115200, CS8, 0, false, false},
        {{4800, 7, 2, 0, 0}, B4800, CS7, PARENB, false, true},
        {{9600, 8, 1, 2, 0}, B9600, CS8, PARENB | PARODD, true, true},
        {{19200, 6, 3, 0, 0}, B19200, CS6, PARENB | PARODD | CMSPAR, false, true},
        {{300, 5, 4, 1, 0}, B300, CS5, PARENB | CMSPAR, true, true},
    };
    for (const Case& c : cases) {
        termios tio {};
        // These flags are set on purpose so that the checks below show them being cleared, which
        // an all-zero structure would not.
        tio.c_lflag = ICANON | ECHO | ISIG;
        tio.c_iflag = ICRNL | IXON;
        tio.c_oflag = OPOST;
        ASSERT_EQ(platform::ComposeLineSettings(c.settings, tio), 0) << c.settings.bitRate;
        EXPECT_EQ(::cfgetospeed(&tio), c.speed);
        EXPECT_EQ(::cfgetispeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CMSPAR), c.parity);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stopB);
        EXPECT_EQ((tio.c_iflag & INPCK) != 0, c.inputCheck);
        // CREAD turns the receiver on, and CLOCAL makes the line ignore the modem's carrier, so
        // opening and reading do not depend on it.
        EXPECT_EQ(tio.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
        EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u) << "binary: no flow control, no translation";
        EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(tio.c_oflag & OPOST, 0u);
        // With both values 0 a read returns at once with whatever is there, which the port's reads
        // that never wait depend on.
        EXPECT_EQ(tio.c_cc[VMIN], 0);
        EXPECT_EQ(tio.c_cc[VTIME], 0);
    }
}

TEST(SerialLineSettings, HandshakeBitsSelectFlowControl)
{
    termios tio {};
    // The value sets two handshake bits together, and both kinds of flow control must come on: the
    // hardware lines and the XON/XOFF characters.
    ASSERT_EQ(platform::ComposeLineSettings({9600, 8, 0, 0, 0x06}, tio), 0);
    EXPECT_NE(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
}

TEST(SerialLineSettings, RefuseWhatALineCannotTake)
{
    const platform::SerialSettings refused[] = {
        {12345, 8, 0, 0, 0},  // no such rate
        {9600, 9, 0, 0, 0},
        {9600, 4, 0, 0, 0},
        {9600, 8, 5, 0, 0},   // parity beyond space
        {9600, 8, 0, 3, 0},
        {9600, 8, 0, 1, 0},   // one and a half stop bits need five data bits
        {-9600, 8, 0, 0, 0},
    };
    for (const auto& settings : refused) {
        termios tio {};
        EXPECT_EQ(platform::ComposeLineSettings(settings, tio), -EINVAL)
            << settings.bitRate << " " << settings.dataBits << " " << settings.parity << " " << settings.stopBits;
    }
}

class SerialPortOnPty : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_pty.IsValid()); }

    test_util::PseudoTerminal m_pty;
    // Taken from m_pty, so it must be declared after it.
    const std::string m_slave = m_pty.SlavePath();
};

TEST_F(SerialPortOnPty, OpensAnExistingDeviceOnly)
{
    platform::SerialPort port;
    EXPECT_EQ(port.Open("/dev/nonexistent-serial-port"), -ENOENT);
    EXPECT_FALSE(port.IsOpen());
    // A closed port is reported before the buffer matters, so a null buffer of length 0 gets
    // -EBADF too.
    EXPECT_EQ(port.Read(nullptr, 0), -EBADF);
    ASSERT_EQ(port.Open(m_slave), 0);
    // The refused second Open leaves the first one in use, as the Apply after it shows.
    EXPECT_EQ(port.Open(m_slave), -EBUSY);
    EXPECT_EQ(port.Apply({115200, 8, 0, 0, 0}), 0);
    EXPECT_EQ(port.Apply({115200, 9, 0, 0, 0}), -EINVAL);
    EXPECT_LT(port.CarrierDetect(), 0) << "a pseudo-terminal has no modem lines to tell";
    port.Close();
    EXPECT_FALSE(port.IsOpen());
}

// A line that nobody drains takes what fits and the write gives up at its time limit.
TEST_F(SerialPortOnPty, AWriteToAStalledLineEndsAtItsTimeLimit)
{
    platform::SerialPort port;
    ASSERT_EQ(port.Open(m_slave), 0);
    ASSERT_EQ(port.Apply({115200, 8, 0, 0, 0}), 0);
    std::uint8_t nothing[8];
    EXPECT_EQ(port.Read(nothing, sizeof nothing), 0) << "a read never waits";
    // The test never reads the other side of the pseudo-terminal, and a megabyte is far more than
    // its queue holds, so the write is sure to stall.
    const std::vector<std::uint8_t> block(1 << 20, 0x55);
    test_util::SteppingClock clock(100);
    const int written = port.Write(block.data(), block.size(), 1000, clock);
    // Running out of time is not an error: the caller gets the count of bytes taken and can tell
    // from it that the block is incomplete.
    EXPECT_GT(written, 0);
    EXPECT_LT(static_cast<std::size_t>(written), block.size());
    // At 100 a step, ten steps reach the limit of 1000; two more readings are allowed around them.
    EXPECT_GE(clock.Readings(), 10) << "the wait is timed by the clock it was given";
    EXPECT_LE(clock.Readings(), 12);
}

}  // namespace

}  // namespace serial_port_test
