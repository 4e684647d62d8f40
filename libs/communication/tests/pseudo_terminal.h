// Pseudo-terminals standing in for serial ports in the tests and benchmarks of the serial media:
// a single one whose master side the test plays (a fake modem), and a null-modem cable of two,
// whose masters a relay thread joins so that two serial media talk to each other. Each slave is
// made raw at once and held open, so that nothing written before a medium opens its port is
// echoed back. Header-only, so that a benchmark can use it without the test helpers.
#pragma once

#include "support/registry.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace serial_test {

class PseudoTerminal {
public:
    PseudoTerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        char name[128] = {};
        if (::ptsname_r(m_master, name, sizeof name) != 0)
            return;
        m_slavePath = name;
        m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        termios tio {};
        if (m_slave >= 0 && ::tcgetattr(m_slave, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(m_slave, TCSANOW, &tio);
        }
    }
    ~PseudoTerminal()
    {
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsValid() const { return m_master >= 0 && m_slave >= 0; }
    int Master() const { return m_master; }
    // A descriptor of the slave that the helper holds, to look at the line settings a medium set.
    int Slave() const { return m_slave; }
    const std::string& SlavePath() const { return m_slavePath; }

    void WriteMaster(const std::string& text) const
    {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(m_master, text.data() + done, text.size() - done);
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else
                ::usleep(1000);
        }
    }
    // What waits on the master side now.
    std::string ReadMaster() const
    {
        std::string text;
        char buffer[512];
        ssize_t n;
        while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

// Two pseudo-terminals joined master to master: what a medium writes to one slave arrives at
// the other slave.
class NullModem {
public:
    NullModem() : m_relay([this] { Relay(); }) {}
    ~NullModem()
    {
        m_run = false;
        m_relay.join();
    }
    NullModem(const NullModem&) = delete;
    NullModem& operator=(const NullModem&) = delete;

    bool IsValid() const { return m_ends[0].IsValid() && m_ends[1].IsValid(); }
    const std::string& SlavePath(int end) const { return m_ends[end].SlavePath(); }
    // Bytes carried in each direction so far (0: from end 0 to end 1).
    std::uint64_t Carried(int direction) const { return m_carried[direction]; }

private:
    void Relay()
    {
        std::vector<char> buffer(4096);
        while (m_run) {
            pollfd fds[2] = {{m_ends[0].Master(), POLLIN, 0}, {m_ends[1].Master(), POLLIN, 0}};
            if (::poll(fds, 2, 10) <= 0)
                continue;
            for (int from = 0; from < 2; ++from) {
                if (!(fds[from].revents & POLLIN))
                    continue;
                const ssize_t n = ::read(m_ends[from].Master(), buffer.data(), buffer.size());
                if (n <= 0)
                    continue;
                Forward(m_ends[1 - from].Master(), buffer.data(), static_cast<std::size_t>(n));
                m_carried[from] += static_cast<std::uint64_t>(n);
            }
        }
    }
    void Forward(int to, const char* data, std::size_t length)
    {
        std::size_t done = 0;
        while (done < length && m_run) {
            const ssize_t n = ::write(to, data + done, length - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else {
                pollfd out {to, POLLOUT, 0};
                ::poll(&out, 1, 10);
            }
        }
    }

    PseudoTerminal m_ends[2];
    std::atomic<bool> m_run{true};
    std::atomic<std::uint64_t> m_carried[2] = {0, 0};
    std::thread m_relay;
};

// Points COM port n at the device in the registry store.
inline bool MapComPort(int port, const std::string& device)
{
    return support::Registry::WriteString(support::RegistryRoot::LocalMachine, "Software\\VRN\\Strand\\Ports",
                                           "COM" + std::to_string(port), device);
}

}  // namespace serial_test
