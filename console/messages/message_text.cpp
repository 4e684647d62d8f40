/*
 * Turns byte ranges of a received payload into UTF-8 text and trims it. The ranges are not checked
 * here, so the caller must first make sure that they lie within the payload.
 */
#include "console/messages/message_text.h"

#include "support/codepage.h"

#include <algorithm>
#include <string_view>

std::string LinkText(const std::vector<std::uint8_t>& payload, std::size_t from, std::size_t count)
{
    const auto* first = reinterpret_cast<const char*>(payload.data() + from);
    return cp1252_to_utf8(std::string_view(first, count));
}

std::string NulEndedLinkText(const std::vector<std::uint8_t>& payload, std::size_t from, std::size_t count)
{
    const auto begin = payload.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = std::find(begin, begin + static_cast<std::ptrdiff_t>(count), 0);
    return LinkText(payload, from, static_cast<std::size_t>(end - begin));
}

void TrimTrailingSpace(std::string& text)
{
    const std::size_t end = text.find_last_not_of(" \t\r\n\v\f");
    // Text of nothing but white space becomes empty.
    text.erase(end == std::string::npos ? 0 : end + 1);
}
