/*
 * Keeps one UDP socket together with the receiver that each Send names again.
 */
#include "platform/datagram_sender.h"

#include "platform/socket.h"

#include <cerrno>

namespace platform {

int DatagramSender::Open(std::uint32_t address, std::uint16_t port)
{
    Close();
    const int fd = CreateUdpSocket();
    if (fd < 0)
        return fd;
    // Stored only after the socket was made, so a failed Open leaves the object closed.
    m_fd = fd;
    m_address = address;
    m_port = port;
    return 0;
}

void DatagramSender::Close()
{
    CloseSocket(m_fd);
    m_fd = -1;
}

int DatagramSender::Send(const void* data, std::size_t length)
{
    if (m_fd < 0)
        return -EBADF;
    return SendDatagram(m_fd, static_cast<const std::uint8_t*>(data), length, m_address, m_port);
}

}  // namespace platform
