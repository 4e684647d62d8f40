/*
 * Scans numbers and words through the caller's pointer, which moves past what was read so that
 * calls can be chained.
 */
#include "communication/address_scan.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {
void SkipBlanks(const char*& p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
}
}  // namespace

int ScanIntegers(const char*& p, std::int32_t* values, int count)
{
    int read = 0;
    while (p && read < count) {
        SkipBlanks(p);
        char* end = nullptr;
        // strtol does not clear errno on success, so an old ERANGE would reject a good number.
        errno = 0;
        const long value = std::strtol(p, &end, 10);
        // With count 2, "12 x" stores 12, returns 1 and leaves p at the x.
        if (end == p || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
            break;
        values[read++] = static_cast<std::int32_t>(value);
        p = end;
    }
    return read;
}

bool ScanWord(const char*& p, std::string& word)
{
    word.clear();
    if (!p)
        return false;
    SkipBlanks(p);
    const char* start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    word.assign(start, p);
    return !word.empty();
}
