/*
 * Asks the system for the host name and the resolver for IPv4 addresses, and turns both kinds of
 * failure into negative errno values. HostIPv4Addresses chains the two steps. Results are gathered
 * in locals and handed over at the end.
 */
#include "platform/host.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace platform {

namespace {

// The errno value that stands for a resolver's answer.
int ResolverError(int code)
{
    switch (code) {
    // Here the reason is in errno. EIO replaces a zero, which ResolveIPv4 would otherwise return
    // as success.
    case EAI_SYSTEM: return errno != 0 ? errno : EIO;
    case EAI_AGAIN: return EAGAIN;
    case EAI_MEMORY: return ENOMEM;
    case EAI_FAIL: return EIO;
    case EAI_NONAME:
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return ENXIO;
    default: return EINVAL;
    }
}

bool HoldsNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

}  // namespace

int HostName(std::string& name)
{
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer) != 0)
        return -errno;
    // gethostname need not terminate a name that it cut short.
    buffer[HOST_NAME_MAX] = '\0';
    name = buffer;
    return 0;
}

int ParseIPv4(const std::string& text, std::uint32_t& address)
{
    in_addr parsed {};
    if (HoldsNul(text) || ::inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return -EINVAL;
    address = parsed.s_addr;
    return 0;
}

int ResolveIPv4(const std::string& host, std::vector<std::uint32_t>& addresses)
{
    if (host.empty() || HoldsNul(host))
        return -EINVAL;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;  // one entry an address, not one for each kind of socket
    addrinfo* list = nullptr;
    if (const int code = ::getaddrinfo(host.c_str(), nullptr, &hints, &list))
        return -ResolverError(code);
    // Collected aside, so the caller's list stays untouched if no address turns up.
    std::vector<std::uint32_t> found;
    for (const addrinfo* entry = list; entry; entry = entry->ai_next)
        if (entry->ai_family == AF_INET)
            found.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(list);
    if (found.empty())
        return -ENXIO;
    addresses = std::move(found);
    return 0;
}

int HostIPv4Addresses(std::vector<std::uint32_t>& addresses)
{
    std::string name;
    if (const int error = HostName(name))
        return error;
    return ResolveIPv4(name, addresses);
}

}  // namespace platform
