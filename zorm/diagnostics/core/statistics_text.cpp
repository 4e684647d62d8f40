#include "zorm/diagnostics/core/statistics_text.h"

#include "support/codepage.h"
#include "support/shared_file.h"
#include "zorm/diagnostics/core/system_statistics.h"

#include <algorithm>
#include <cerrno>

namespace {

constexpr const char* kChannelRowNames[] = {
    "Num. calls          ", "Calls Time          ", "Long. Call          ", "Avg. Call Time      ",
    "Num. PTT Calls      ", "PTT Calls Time      ", "Long. PTT Call      ", "Avg. PTT Call Time  ",
};
constexpr const char* kLineRowNames[] = {
    "Total Inc. Calls    ", "Num. Answered Calls ", "Num. Unan. Calls    ", "Inc. Calls Time     ",
    "Long. Inc. Call     ", "Avg. Inc. Calls Time", "Num. Out. Calls     ", "Out. Calls Time     ",
    "Long. Out. Call     ", "Avg. Out. Call Time ", "Ring Time           ", "Long. Ring time     ",
    "Avg. Ring Time      ",
};
constexpr const char* kDispatcherRowNames[] = {
    "Num. Phone/Ic. calls", "Phone/Ic. Call Time ", "Long. Phone/Ic. Call", "Avg. Phone/Ic. Call ",
    "Num. sel. Inc. Calls", "Sel. Inc. Call Time ", "Long. Sel. Inc. Call", "Avg. Sel. Inc. call ",
    "Num. PTTs           ", "PTT Time            ", "Long. PTT           ", "Avg. PTT Time       ",
    "Num. Call Dir. Calls", "Call Dir. Time      ", "Long. Call Dir. Time", "Avg. Call Dir. Time ",
    "Disp. Busy Per.     ", "Disp. Idle. Per     ", "Disp. Perc. Busy    ",
};

std::size_t CharacterCount(const std::string& text)
{
    std::size_t count = 0;
    for (const char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

}  // namespace

std::vector<std::string> StatisticsRowNames(int kind)
{
    switch (kind) {
    case kStatsChannels:
        return {std::begin(kChannelRowNames), std::end(kChannelRowNames)};
    case kStatsLines:
        return {std::begin(kLineRowNames), std::end(kLineRowNames)};
    case kStatsDispatchers:
        return {std::begin(kDispatcherRowNames), std::end(kDispatcherRowNames)};
    default:
        return {};
    }
}

std::string StatsKey(const std::string& name)
{
    std::string key = name;
    const std::size_t characters = CharacterCount(key);
    if (characters < kStatsKeyWidth)
        key.append(kStatsKeyWidth - characters, ' ');
    return key;
}

std::string DayFileKey(const std::string& key)
{
    std::string bytes;
    utf8_to_cp1252(key, bytes);
    bytes.resize(kStatsKeyWidth, ' ');
    // A name line ends in CR LF on disk: a line end inside the name would split its block.
    std::replace_if(bytes.begin(), bytes.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return bytes;
}

std::string KeyFromDayFile(std::string_view bytes)
{
    return cp1252_to_utf8(bytes);
}

std::optional<std::string> ReadDayFileBytes(const std::string& path)
{
    // The Statistics folder is shared by every user of the machine: what another user put there
    // under a day file's name (a link to a file of ours) must not be read into a day file.
    const SharedFile file =
        open_shared_file(path, {.access = SharedFileRequest::Access::read, .create = false});
    if (!file.IsOpen()) {
        errno = file.error;
        return std::nullopt;
    }
    std::string bytes;
    if (static_cast<std::uintmax_t>(file.length) > kLargestDayFile) {
        errno = EFBIG;
        return std::nullopt;
    }
    if (!read_whole_at(file.Descriptor(), 0, static_cast<std::size_t>(file.length), bytes))
        return std::nullopt;
    return bytes;
}

std::string ToDayFileBytes(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() + text.size() / 32);
    for (const char character : text) {
        if (character == '\n')
            bytes += '\r';
        bytes += character;
    }
    return bytes;
}

std::string FromDayFileBytes(std::string_view bytes, std::size_t headLines)
{
    std::string text;
    text.reserve(bytes.size());
    std::size_t lineEnds = 0;
    std::size_t wholeLines = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char byte = bytes[at];
        if (byte == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
            continue;
        if (byte != '\n') {
            text += byte;
        } else if (lineEnds < headLines || (at > 0 && bytes[at - 1] == '\r')) {
            text += '\n';
            ++lineEnds;
            wholeLines = text.size();
        } else {
            text += ' ';
        }
    }
    text.resize(wholeLines);
    return text;
}

std::optional<std::int64_t> ParseStatsField(std::string_view field)
{
    std::size_t at = 0;
    std::int64_t value = 0;
    while (at < field.size() && field[at] >= '0' && field[at] <= '9')
        value = value * 10 + (field[at++] - '0');
    if (at == 0)
        return std::nullopt;
    for (; at < field.size(); ++at) {
        if (field[at] != ' ')
            return std::nullopt;
    }
    return value;
}

std::string FormatStatsField(std::int64_t value)
{
    std::string field = std::to_string(value);
    field.resize(kStatsFieldWidth, ' ');
    return field;
}
