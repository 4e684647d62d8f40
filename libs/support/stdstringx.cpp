#include "support/stdstringx.h"

#include "support/codepage.h"
#include "support/syserrx.h"

#include <new>

void split_extension(std::string_view path, std::string& base, std::string& extension)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find_first_of("\\/", dot) != std::string_view::npos) {
        base = path;
        extension.clear();
        return;
    }
    base = path.substr(0, dot);
    extension = path.substr(dot + 1);
}

std::string to_lower(std::string_view text)
{
    try {
        std::string lowered(text);
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lowered;
    } catch (const std::bad_alloc&) {
        syserr_detail::check(false, __FILE__, __LINE__, "Check failed [%s].", "newstring");
    }
    try {
        return std::string(text);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

int HexDigitValue(char32_t c)
{
    if (c >= '1' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    return 0;
}

std::uint16_t HexStringToWord(std::string_view text)
{
    // Counted in characters, not bytes, so that an accented letter is one (non-)digit.
    char32_t digits[4];
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        char32_t c = 0;
        if (!utf8_decode(text, pos, c))
            c = 0xFFFD;
        if (count < 4)
            digits[count] = c;
    }
    if (count != 4)
        return 0;
    unsigned value = 0;
    for (char32_t c : digits)
        value = value << 4 | static_cast<unsigned>(HexDigitValue(c));
    return static_cast<std::uint16_t>(value);
}
