/*
 * Drives a tty through termios and one non-blocking descriptor, m_fd, where -1 means closed. Open
 * comes first: on a closed port HasHungUp answers false and the other I/O, settings and query
 * calls answer -EBADF. Apply fetches the device's current settings, lets ComposeLineSettings
 * rewrite them and puts them back, so it can be repeated on an open port. Only Write may wait, up
 * to a deadline on the caller's clock; reads and queries answer at once.
 */
#include "platform/serial_port.h"

#include "platform/wait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

struct RateCode {
    std::int32_t rate;
    speed_t code;
};

// termios takes a symbolic code instead of a number, so only the rates listed here can be set:
// 14400 matches no entry and Apply ends in -EINVAL.
constexpr RateCode kRates[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

bool RateCodeOf(std::int32_t rate, speed_t& code)
{
    for (const auto& entry : kRates)
        if (entry.rate == rate) {
            code = entry.code;
            return true;
        }
    return false;
}

bool DataBitsFlag(std::int32_t bits, tcflag_t& flag)
{
    switch (bits) {
    case 5: flag = CS5; return true;
    case 6: flag = CS6; return true;
    case 7: flag = CS7; return true;
    case 8: flag = CS8; return true;
    default: return false;
    }
}

// The control flags of the parity and stop-bit settings; false for a combination the line
// cannot take (one and a half stop bits exist only with five data bits).
bool FrameFlags(const SerialSettings& settings, tcflag_t& flags)
{
    flags = 0;
    switch (settings.parity) {
    case 0: break;
    case 1: flags |= PARENB | PARODD; break;
    case 2: flags |= PARENB; break;
    // CMSPAR makes the parity bit a constant: 1 (mark) together with PARODD, 0 (space) without it.
    case 3: flags |= PARENB | CMSPAR | PARODD; break;
    case 4: flags |= PARENB | CMSPAR; break;
    default: return false;
    }
    switch (settings.stopBits) {
    case 0: break;
    case 1:
        if (settings.dataBits != 5)
            return false;
        flags |= CSTOPB;  // a UART sends 1.5 stop bits for CSTOPB with five data bits
        break;
    case 2: flags |= CSTOPB; break;
    default: return false;
    }
    return true;
}

}  // namespace

int SerialPort::Open(const std::string& device)
{
    // Refused instead of replacing m_fd, which would leak the descriptor already held.
    if (m_fd >= 0)
        return -EBUSY;
    // O_NONBLOCK keeps the open from waiting for a carrier, and Write relies on it later to get
    // EAGAIN when the output queue is full.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    // Not shared: a second open of the device fails while this one holds it.
    if (::ioctl(fd, TIOCEXCL) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return -error;
    }
    m_fd = fd;
    return 0;
}

// Does nothing when already closed, so the destructor may follow an explicit call. Exclusive use
// belongs to the terminal, not to the descriptor, so it is lifted first: it would otherwise last
// while another descriptor keeps the device open.
void SerialPort::Close()
{
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

int ComposeLineSettings(const SerialSettings& settings, termios& tio)
{
    speed_t rate = 0;
    tcflag_t size = 0;
    tcflag_t frame = 0;
    if (!RateCodeOf(settings.bitRate, rate) || !DataBitsFlag(settings.dataBits, size) || !FrameFlags(settings, frame))
        return -EINVAL;
    ::cfmakeraw(&tio);
    // Clears what an earlier user or Apply left set. The size bits must go too: cfmakeraw sets
    // CS8, and CS7 or-ed onto that would still mean eight bits.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    // CREAD turns the receiver on; CLOCAL ignores the carrier line, so losing it does not hang up
    // the port.
    tio.c_cflag |= size | frame | CREAD | CLOCAL;
    tio.c_iflag &= ~(INPCK | IGNPAR | PARMRK | IXON | IXOFF | IXANY);
    // With IGNPAR and PARMRK off, a byte that fails the parity check is read as 0 and not dropped,
    // so the byte count holds.
    if (settings.parity != 0)
        tio.c_iflag |= INPCK;
    // The bits are tested separately: a handshake of 6 turns on both kinds of flow control.
    if (settings.handshake & 0x02)
        tio.c_cflag |= CRTSCTS;
    if (settings.handshake & 0x04)
        tio.c_iflag |= IXON | IXOFF;
    tio.c_cc[VSTART] = 0x11;
    tio.c_cc[VSTOP] = 0x13;
    // With both at 0 a read ends at once with whatever has arrived, even nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, rate) != 0 || ::cfsetospeed(&tio, rate) != 0)
        return -EINVAL;
    return 0;
}

int SerialPort::Apply(const SerialSettings& settings)
{
    if (m_fd < 0)
        return -EBADF;
    termios tio {};
    if (::tcgetattr(m_fd, &tio) != 0)
        return -errno;
    if (const int error = ComposeLineSettings(settings, tio))
        return error;
    // TCSANOW does not wait for queued output, so bytes not yet sent may go out under the new
    // settings.
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0)
        return -errno;
    // DTR and RTS on; a device without modem lines (a pseudo-terminal) refuses, which is harmless.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIS, &lines);
    return 0;
}

int SerialPort::Purge()
{
    if (m_fd < 0)
        return -EBADF;
    return ::tcflush(m_fd, TCIOFLUSH) == 0 ? 0 : -errno;
}

int SerialPort::Write(const std::uint8_t* data, std::size_t length, int timeoutMs, Clock& clock)
{
    if (m_fd < 0)
        return -EBADF;
    // One deadline covers the whole call: with timeoutMs 100 and 60 ms spent waiting for the first
    // part, the rest has 40 ms.
    const std::int64_t deadline = clock.NowMs() + timeoutMs;
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(m_fd, data + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes already taken win over the error, so the caller knows where to resume.
        if (n < 0 && errno != EAGAIN)
            return written > 0 ? static_cast<int>(written) : -errno;
        const int ready = WaitWritable(m_fd, deadline, clock);
        if (ready < 0)
            return written > 0 ? static_cast<int>(written) : ready;
        // Out of time: the result is the count so far, which is 0 and not an error when the line
        // took nothing.
        if (ready == 0)
            break;
    }
    return static_cast<int>(written);
}

int SerialPort::Read(std::uint8_t* buffer, std::size_t size)
{
    if (m_fd < 0)
        return -EBADF;
    if (size == 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, size);
        if (n >= 0)
            return static_cast<int>(n);
        if (errno == EINTR)
            continue;
        return errno == EAGAIN ? 0 : -errno;
    }
}

bool SerialPort::HasHungUp() const
{
    if (m_fd < 0)
        return false;
    pollfd watch{m_fd, POLLIN, 0};
    // poll reports these three conditions without being asked. Waiting input also makes it return
    // 1, hence the look at revents.
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int SerialPort::InputWaiting() const
{
    int count = 0;
    if (m_fd < 0)
        return -EBADF;
    return ::ioctl(m_fd, FIONREAD, &count) == 0 ? count : -errno;
}

int SerialPort::OutputQueued() const
{
    int count = 0;
    if (m_fd < 0)
        return -EBADF;
    return ::ioctl(m_fd, TIOCOUTQ, &count) == 0 ? count : -errno;
}

int SerialPort::CarrierDetect() const
{
    int lines = 0;
    if (m_fd < 0)
        return -EBADF;
    // A failed query stays negative, apart from the 0 of a line that is off.
    if (::ioctl(m_fd, TIOCMGET, &lines) != 0)
        return -errno;
    return (lines & TIOCM_CD) ? 1 : 0;
}

}  // namespace platform
