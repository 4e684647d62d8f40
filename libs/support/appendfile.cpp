#include "support/appendfile.h"

#include "support/codepage.h"
#include "support/syserrx.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

ssize_t FileCalls::WriteAt(int fd, const void* data, std::size_t size, std::int64_t offset)
{
    return ::pwrite(fd, data, size, static_cast<off_t>(offset));
}

int FileCalls::Truncate(int fd, std::int64_t length)
{
    return ::ftruncate(fd, static_cast<off_t>(length));
}

FileCalls& SystemFileCalls()
{
    static FileCalls calls;
    return calls;
}

bool read_whole_at(int fd, std::int64_t offset, std::size_t length, std::string& bytes)
{
    bytes.resize(length);
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(fd, bytes.data() + got, length - got, offset + static_cast<std::int64_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::int64_t whole_lines_length(int fd, std::int64_t length, LineUnits units, std::int64_t start)
{
    constexpr std::int64_t kChunk = 8192;
    const std::int64_t step = units == LineUnits::Utf16 ? 2 : 1;
    // A UTF-16 line feed starts at an even offset; an odd last byte is half a unit.
    std::int64_t end = units == LineUnits::Utf16 ? length - length % 2 : length;
    std::string chunk;
    while (end - step >= start) {
        const std::int64_t from = std::max(start, end - kChunk);
        if (!SYSERR_VERIFY_ERR(read_whole_at(fd, from, static_cast<std::size_t>(end - from), chunk)))
            return -1;
        for (std::int64_t at = end - step; at >= from; at -= step) {
            const auto index = static_cast<std::size_t>(at - from);
            if (chunk[index] == '\n' && (units == LineUnits::Bytes || chunk[index + 1] == '\0'))
                return at + step;
        }
        end = from;
    }
    return start;
}

AppendOutcome write_whole_at(int fd, std::string_view bytes, std::int64_t offset, FileCalls& calls)
{
    AppendOutcome outcome;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n =
            calls.WriteAt(fd, bytes.data() + written, bytes.size() - written, offset + static_cast<std::int64_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            outcome.error = n < 0 ? errno : ENOSPC;
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (outcome.error == 0) {
        outcome.complete = true;
        outcome.kept = bytes.size();
        return outcome;
    }
    // What went in of a failed append would end in a broken record: it goes again.
    if (written > 0 && calls.Truncate(fd, offset) != 0) {
        SYSERR_PRINT_WIN32(4, static_cast<std::uint32_t>(errno),
                           "A cut-short write of %zu bytes could not be taken back (%zu bytes stay)", bytes.size(), written);
        outcome.kept = written;
    }
    errno = outcome.error;
    return outcome;
}

void append_utf16_lines(std::string& out, std::string_view text)
{
    static constexpr char kLineEnd[] = {'\r', '\0', '\n', '\0'};
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        utf8_append_utf16le(out, text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        out.append(kLineEnd, sizeof kLineEnd);
        start = i + 1;
    }
    utf8_append_utf16le(out, text.substr(start));
    if (text.empty() || (text.back() != '\r' && text.back() != '\n'))
        out.append(kLineEnd, sizeof kLineEnd);
}
