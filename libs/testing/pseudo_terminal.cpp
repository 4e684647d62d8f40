#include "testing/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace test_util {

PseudoTerminal::PseudoTerminal()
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

PseudoTerminal::~PseudoTerminal()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

void PseudoTerminal::WriteMaster(const std::string& text) const
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(m_master, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else {
            pollfd out {m_master, POLLOUT, 0};
            ::poll(&out, 1, 10);
        }
    }
}

std::string PseudoTerminal::ReadMaster() const
{
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = ::read(m_master, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

NullModem::NullModem(std::int64_t bytesPerSecond) : m_rate(bytesPerSecond), m_relay([this] { Relay(); }) {}

NullModem::~NullModem()
{
    m_run = false;
    m_relay.join();
}

namespace {
// The most a paced line carries in one go: a few characters' time of the line.
constexpr std::int64_t kBurst = 16;

std::int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void NullModem::TopUp(std::int64_t (&credit)[2], std::int64_t& lastNs) const
{
    const std::int64_t now = NowNs();
    const std::int64_t earned = (now - lastNs) * m_rate / 1'000'000'000;
    if (earned <= 0)
        return;
    lastNs += earned * 1'000'000'000 / m_rate;
    for (std::int64_t& c : credit)
        c = std::min(c + earned, kBurst);
}

void NullModem::Relay()
{
    std::vector<char> buffer(4096);
    std::int64_t credit[2] = {kBurst, kBurst};
    std::int64_t lastNs = NowNs();
    while (m_run) {
        if (m_rate > 0)
            TopUp(credit, lastNs);
        pollfd fds[2] = {{m_ends[0].Master(), POLLIN, 0}, {m_ends[1].Master(), POLLIN, 0}};
        for (int from = 0; from < 2; ++from)
            if (m_rate > 0 && credit[from] <= 0)
                fds[from].fd = -1;  // this direction waits for the line
        if (::poll(fds, 2, m_rate > 0 ? 1 : 10) <= 0)
            continue;
        for (int from = 0; from < 2; ++from) {
            if (!(fds[from].revents & POLLIN))
                continue;
            const std::size_t most = m_rate > 0 ? static_cast<std::size_t>(credit[from]) : buffer.size();
            const ssize_t n = ::read(m_ends[from].Master(), buffer.data(), most);
            if (n <= 0)
                continue;
            if (m_rate > 0)
                credit[from] -= n;
            Forward(m_ends[1 - from].Master(), buffer.data(), static_cast<std::size_t>(n));
            m_carried[from] += static_cast<std::uint64_t>(n);
        }
    }
}

void NullModem::Forward(int to, const char* data, std::size_t length)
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

}  // namespace test_util
