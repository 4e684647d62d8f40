// A serial port over termios: the stand-in for the system's COM port handle. It opens a tty
// device (a real port, a USB adapter or, in tests, a pseudo-terminal), applies the line settings
// and moves bytes without ever waiting for input; nothing is logged here. Every call that can fail
// returns an int: 0 (or a count, or a descriptor) on success, a negative errno value on failure;
// what else it produces comes back through an out-parameter.
#pragma once

#include "platform/clock.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include <termios.h>

namespace platform {

struct SerialSettings {
    std::int32_t bitRate = 9600;
    std::int32_t dataBits = 8;  // 5 to 8
    std::int32_t parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::int32_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
    // Bit 0 DSR/DTR (no such flow control on Linux: ignored), bit 1 RTS/CTS, bit 2 XON/XOFF.
    std::uint8_t handshake = 0;
};

// Turns the port's current settings into a raw binary line with the given settings: 0, or
// -EINVAL for a setting the line cannot take (tio is then unspecified).
int ComposeLineSettings(const SerialSettings& settings, termios& tio);

class SerialPort {
public:
    SerialPort() = default;
    ~SerialPort() { Close(); }
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens an existing device for reading and writing, exclusively and without making it the
    // controlling terminal: 0, or -EBUSY when already open.
    int Open(const std::string& device);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // The open device's descriptor, for waiting on it (-1 when closed).
    int Descriptor() const { return m_fd; }

    // Raw binary line with the given settings, DTR and RTS raised: 0, -EINVAL for a setting the
    // line cannot take, -EBADF when closed.
    int Apply(const SerialSettings& settings);
    // Drops everything waiting in both directions.
    int Purge();

    // Writes all bytes, waiting at most timeoutMs for the line to take them: the number written
    // (fewer when the time ran out, or when the line failed after taking some). The clock times
    // the wait.
    int Write(const std::uint8_t* data, std::size_t length, int timeoutMs, Clock& clock = DefaultClock());
    // Reads what is waiting, at most size bytes: the count, 0 when nothing waits.
    int Read(std::uint8_t* buffer, std::size_t size);
    // Whether the line has hung up: the device went away, or the far end of a pseudo-terminal was
    // closed. A read then finds nothing, and a write fails.
    bool HasHungUp() const;
    // Bytes received and not yet read, or bytes written and not yet sent.
    int InputWaiting() const;
    int OutputQueued() const;
    // 1 when the carrier-detect line is on, 0 when off; a failure when the device cannot tell (a
    // pseudo-terminal has no modem lines).
    int CarrierDetect() const;

private:
    int m_fd = -1;
};

}  // namespace platform
