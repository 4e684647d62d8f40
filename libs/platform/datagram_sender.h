// A UDP socket that sends datagrams to one receiver without ever waiting: what a syslog sender
// needs. The address is in network byte order, the port in host order; nothing is logged here.
// Every call that can fail returns an int: 0 (or a count, or a descriptor) on success, a negative
// errno value on failure; what else it produces comes back through an out-parameter.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

class DatagramSender {
public:
    DatagramSender() = default;
    ~DatagramSender() { Close(); }
    DatagramSender(const DatagramSender&) = delete;
    DatagramSender& operator=(const DatagramSender&) = delete;

    // Opens a socket that sends to address:port, closing what this object held.
    int Open(std::uint32_t address, std::uint16_t port);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Sends the bytes as one datagram: the count sent, -EBADF when not open, -EMSGSIZE when they
    // do not fit one datagram, -EAGAIN when the socket cannot take them now.
    int Send(const void* data, std::size_t length);

private:
    int m_fd = -1;
    std::uint32_t m_address = 0;
    std::uint16_t m_port = 0;
};

}  // namespace platform
