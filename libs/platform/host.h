// Facts of this machine's network identity: its host name, and IPv4 addresses read from dotted
// text or looked up by name. Addresses are in network byte order; nothing is logged here.
// Every call that can fail returns an int: 0 (or a count, or a descriptor) on success, a negative
// errno value on failure; what else it produces comes back through an out-parameter, which a
// failed call leaves as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// This machine's host name, whole.
int HostName(std::string& name);

// The dotted IPv4 text as an address: -EINVAL when it is not exactly four decimal components of
// 0 to 255 (a component with a leading zero included: it might be meant as octal).
int ParseIPv4(const std::string& text, std::uint32_t& address);

// The IPv4 addresses of a host name (or of an address in any numeric form the resolver takes), in
// the resolver's order: -EINVAL for an empty name, -ENXIO when the name is unknown or has no IPv4
// address, -EAGAIN when no name server answered.
int ResolveIPv4(const std::string& host, std::vector<std::uint32_t>& addresses);

// The IPv4 addresses of this machine's host name, in the resolver's order.
int HostIPv4Addresses(std::vector<std::uint32_t>& addresses);

}  // namespace platform
