// A UDP socket bound to a free loopback port, from which a test reads what a sender under test
// sent it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace test_util {

class UdpReceiver {
public:
    UdpReceiver();
    ~UdpReceiver();
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    bool IsReady() const { return m_ready; }
    std::uint16_t Port() const { return m_port; }
    // The next datagram whole, or nothing when none came within the deadline of the tests' waits.
    std::optional<std::string> Receive();

private:
    int m_fd = -1;
    bool m_ready = false;
    std::uint16_t m_port = 0;
};

}  // namespace test_util
