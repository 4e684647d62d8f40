/*
 * Converts between dotted IPv4 text and network-order numbers; both parsers end in
 * StripLeadingZeros and the platform's parser.
 */
#include "communication/socket_address.h"

#include "platform/host.h"
#include "support/string_converter.h"

#include <arpa/inet.h>

#include <cstdio>

std::string StripLeadingZeros(const std::string& dotted)
{
    std::string result;
    result.reserve(dotted.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = dotted.find('.', start);
        const std::string component = dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        const std::size_t first = component.find_first_not_of('0');
        // A component of zeros keeps one, but an empty one stays empty, so that "010.000..5"
        // becomes "10.0..5" and is not repaired into a valid address.
        if (first == std::string::npos)
            result += component.empty() ? "" : "0";
        else
            result += component.substr(first);
        if (dot == std::string::npos)
            break;
        result += '.';
        start = dot + 1;
    }
    return result;
}

bool ParseDottedAddress(const std::string& text, std::uint32_t& address)
{
    return platform::ParseIPv4(StripLeadingZeros(text), address) == 0;
}

bool ParseHeldAddress(const std::string& text, std::uint32_t& address)
{
    char ansi[64];
    if (!wide_to_ansi(ansi, sizeof ansi, text.c_str()))
        return false;
    return ParseDottedAddress(ansi, address);
}

std::string FormatDottedAddress(std::uint32_t address)
{
    // The shifts need host order, where the first component is the top byte.
    const std::uint32_t host = ntohl(address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", host >> 24, (host >> 16) & 0xFF, (host >> 8) & 0xFF, host & 0xFF);
    return text;
}
