/*
 * Carries protocol data as UDP multicast datagrams over two sockets, one joined to the group for
 * reading and one for sending. The constructor parses the address into group, port, interface
 * index and time-to-live; Open then turns these into sockets, and Close undoes it. Read and Write
 * work only while m_open is set. A socket error in either goes through LinkFailed, which asks for
 * a disconnect but leaves the sockets to Close.
 */
#include "communication/mcast_socket_layer1.h"

#include "communication/address_scan.h"
#include "communication/socket_address.h"
#include "communication/strand.h"
#include "communication/strand_registry.h"
#include "platform/host.h"
#include "platform/socket.h"

#include <netinet/in.h>
#include <poll.h>

#include <cerrno>
#include <vector>

CMCastSocketLayer1::CMCastSocketLayer1(const char* address, std::int32_t* result)
{
    // The object is built even when the address is unusable, so the caller has to look at *result.
    // It is written only on failure and must be preset by the caller.
    const std::int32_t outcome = ParseAddress(address);
    if (outcome != STRAND_OK) {
        PostError(kErrorAddress, 0);
        if (result)
            *result = outcome;
    }
}

CMCastSocketLayer1::~CMCastSocketLayer1()
{
    Close();
}

std::unique_ptr<CLayer1> CMCastSocketLayer1::Create(const char* address, std::int32_t* result, int* /*acceptedSocket*/)
{
    return std::make_unique<CMCastSocketLayer1>(address, result);
}

std::int32_t CMCastSocketLayer1::ParseAddress(const char* address)
{
    if (!address)
        return STRAND_E_NO_ADDRESS;
    const char* p = address;
    std::string keyword;
    ScanWord(p, keyword);
    if (keyword != "MULTICAST_MEMBER")
        return STRAND_E_UNKNOWN_KEYWORD;
    // Port, interface index and time-to-live. Only the port is required; the -1 presets stand for
    // the system's choice. A group followed by "5000 1024 8" means port 5000, the loopback
    // interface and a time-to-live of 8.
    std::int32_t numbers[3] = {0, -1, -1};
    if (!ScanWord(p, m_groupText) || ScanIntegers(p, numbers, 3) < 1 || numbers[0] < 0 || numbers[0] > 65535)
        return STRAND_E_ADDRESS_FORMAT;
    if (!ParseHeldAddress(m_groupText, m_group))
        return STRAND_E_BAD_IP_ADDRESS;
    m_port = static_cast<std::uint16_t>(numbers[0]);
    m_interfaceIndex = numbers[1];
    m_ttl = numbers[2];
    return STRAND_OK;
}

std::string CMCastSocketLayer1::InterfaceAddressText() const
{
    if (m_interfaceIndex == kLoopbackInterface)
        return "127.0.0.1";
    if (m_interfaceIndex < 0)
        return {};
    // The host's addresses are fetched at each Open, so the same index can name another address
    // after the machine's addresses change. An index past the end gives an empty text, which Open
    // treats as the system's choice and not as an error.
    std::vector<std::uint32_t> addresses;
    if (platform::HostIPv4Addresses(addresses) != 0 || static_cast<std::size_t>(m_interfaceIndex) >= addresses.size())
        return {};
    return FormatDottedAddress(addresses[static_cast<std::size_t>(m_interfaceIndex)]);
}

std::int32_t CMCastSocketLayer1::Open()
{
    if (m_open)
        Close();
    // Cleared first, since an earlier Open may have left another interface here.
    m_interface = 0;
    const std::string interfaceText = InterfaceAddressText();
    if (!interfaceText.empty() && !ParseHeldAddress(interfaceText, m_interface))
        m_interface = 0;
    if (const int error = OpenReceiveSide()) {
        CloseSockets();
        PostError(kErrorReceiveSide, -error);
        return -1;
    }
    // The receive side has already joined the group at this point, so a failure here must leave
    // the group before the sockets are closed.
    if (const int error = OpenSendSide()) {
        if (m_receiveSocket >= 0)
            platform::LeaveGroup(m_receiveSocket, m_group, m_interface);
        CloseSockets();
        PostError(kErrorSendSide, -error);
        return -1;
    }
    m_open = true;
    return 0;
}

// Bound to all interfaces: a socket bound to one interface's own address never sees datagrams
// sent to the group. The membership names the interface.
int CMCastSocketLayer1::OpenReceiveSide()
{
    const int fd = platform::CreateUdpSocket();
    if (fd < 0)
        return fd;
    // Stored before the next steps can fail, so that CloseSockets in Open can release the
    // descriptor.
    m_receiveSocket = fd;
    // Address reuse has to be set before the bind to have effect on it; it lets several members on
    // one machine share the port.
    int error = platform::SetReuseAddress(fd);
    if (error == 0)
        error = platform::BindIPv4(fd, htonl(INADDR_ANY), m_port);
    if (error == 0)
        error = platform::JoinGroup(fd, m_group, m_interface);
    return error;
}

int CMCastSocketLayer1::OpenSendSide()
{
    const int fd = platform::CreateUdpSocket();
    if (fd < 0)
        return fd;
    m_sendSocket = fd;
    // Port 0 lets the system pick a free sending port; the group's port is used only as the
    // destination in Write.
    int error = platform::BindIPv4(fd, htonl(INADDR_ANY), 0);
    std::uint32_t registryTtl = 0;
    // The registry value wins over the address. With 4 in the registry and 8 in the address, 4 is
    // used; -1 from the address leaves the socket's default alone.
    const std::int32_t ttl = ReadStrandRegistryValue("MCastTTL", registryTtl) == 0 ? static_cast<std::int32_t>(registryTtl) : m_ttl;
    if (error == 0 && ttl != -1)
        error = platform::SetMulticastTtl(fd, ttl);
    if (error == 0 && m_interfaceIndex != -1)
        error = platform::SetMulticastInterface(fd, m_interface);
    return error;
}

void CMCastSocketLayer1::CloseSockets()
{
    platform::ShutdownSocket(m_sendSocket);
    platform::CloseSocket(m_sendSocket);
    platform::ShutdownSocket(m_receiveSocket);
    platform::CloseSocket(m_receiveSocket);
    m_sendSocket = m_receiveSocket = -1;
}

std::int32_t CMCastSocketLayer1::Close()
{
    if (!m_open)
        return 0;
    // Cleared before anything else, so a second Close, such as the destructor's, returns at once.
    m_open = false;
    platform::ShutdownSocket(m_sendSocket);
    platform::CloseSocket(m_sendSocket);
    // Reset so that CloseSockets below does not close the same descriptor number twice. The
    // receive socket stays open until the group has been left, as leaving needs it.
    m_sendSocket = -1;
    const int left = platform::LeaveGroup(m_receiveSocket, m_group, m_interface);
    CloseSockets();
    if (left != 0) {
        PostError(kErrorLeaveGroup, -left);
        return -1;
    }
    return 0;
}

void CMCastSocketLayer1::LinkFailed(int error)
{
    // Only the first failure is posted; once a disconnect is requested, later ones are ignored.
    if (IsDisconnectRequested())
        return;
    PostError(kErrorSocket, error);
    RequestDisconnect();
}

std::int32_t CMCastSocketLayer1::GetRxPending()
{
    // A flag and not a byte count: 1 when something waits, else 0.
    return m_open && platform::BytesWaiting(m_receiveSocket) > 0 ? 1 : 0;
}

std::int32_t CMCastSocketLayer1::Write(const std::uint8_t* data, std::int32_t length)
{
    if (!m_open || !data || length <= 0)
        return 0;
    // A datagram goes whole or not at all: the system refuses one it cannot send entire.
    const int sent = platform::SendDatagram(m_sendSocket, data, static_cast<std::size_t>(length), m_group, m_port);
    if (sent == length)
        return length;
    // A full send buffer (EAGAIN) is no link failure: the caller gets 0 and the link stays up.
    if (sent < 0 && sent != -EAGAIN)
        LinkFailed(-sent);
    return 0;
}

std::int32_t CMCastSocketLayer1::Read(std::uint8_t* buffer, std::int32_t size)
{
    if (!m_open || !buffer || size <= 0)
        return 0;
    // Checks for data first, so that a call with nothing waiting returns 0 without trying to
    // receive.
    const int readable = platform::PollNow(m_receiveSocket, POLLIN);
    if (readable <= 0) {
        if (readable < 0)
            LinkFailed(-readable);
        return 0;
    }
    bool truncated = false;
    const int received = platform::ReceiveDatagram(m_receiveSocket, buffer, static_cast<std::size_t>(size), truncated);
    if (received < 0) {
        if (received != -EAGAIN)
            LinkFailed(-received);
        return 0;
    }
    // Anyone may send to the group: an empty or oversized datagram is dropped, never taken as
    // the end of the link or passed up cut short.
    if (truncated) {
        // Posted directly and not through LinkFailed, so the link stays up.
        PostError(kErrorSocket, EMSGSIZE);
        return 0;
    }
    return received;
}
