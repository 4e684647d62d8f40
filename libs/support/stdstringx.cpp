#include "support/stdstringx.h"

#include "support/codepage.h"
#include "support/syserrx.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>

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

std::string trim_right(std::string_view text, std::string_view characters)
{
    const std::size_t end = text.find_last_not_of(characters);
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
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

namespace {

// One conversion of a format: its flags, width and precision as written, and its letter.
struct Conversion {
    std::string_view flags;
    std::size_t width = 0;
    std::string_view text;  // from the '%' to the letter, both included
    char letter = 0;
    bool fits = true;  // width and precision of at most three digits
};

// Walks a format: literal text is copied, "%%" gives '%', and each conversion is offered to
// `fill`, which answers its replacement, or nothing to keep the conversion as literal text.
template <typename Fill>
std::string FormatConversions(std::string_view format, Fill fill)
{
    constexpr std::size_t kMostDigits = 3;
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ 0").find(format[j]) != std::string_view::npos)
            ++j;
        Conversion conversion;
        conversion.flags = format.substr(i + 1, j - i - 1);
        const std::size_t widthStart = j;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            ++j;
        conversion.fits = j - widthStart <= kMostDigits;
        if (conversion.fits) {
            for (std::size_t d = widthStart; d < j; ++d)
                conversion.width = conversion.width * 10 + static_cast<std::size_t>(format[d] - '0');
        }
        if (j < format.size() && format[j] == '.') {
            const std::size_t precision = ++j;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9')
                ++j;
            conversion.fits = conversion.fits && j - precision <= kMostDigits;
        }
        if (j < format.size()) {
            conversion.letter = format[j];
            conversion.text = format.substr(i, j - i + 1);
            if (std::optional<std::string> replacement = fill(conversion)) {
                out += *replacement;
                i = j + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

namespace {

std::optional<std::string> FormatNumber(const Conversion& conversion, long long value)
{
    const char letter = conversion.letter;
    if (!conversion.fits || (letter != 'd' && letter != 'i' && letter != 'u'))
        return std::nullopt;
    const bool isUnsigned = letter == 'u';
    const std::string spec =
        std::string(conversion.text.substr(0, conversion.text.size() - 1)) + (isUnsigned ? "llu" : "lld");
    char buffer[1024];
    const int written = isUnsigned
                            ? std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<unsigned long long>(value))
                            : std::snprintf(buffer, sizeof buffer, spec.c_str(), value);
    return written > 0 ? std::string(buffer, std::min(static_cast<std::size_t>(written), sizeof buffer - 1))
                       : std::string();
}

std::optional<std::string> FormatText(const Conversion& conversion, std::string_view text)
{
    if (!conversion.fits || conversion.letter != 's' || conversion.flags.find_first_not_of('-') != std::string_view::npos ||
        conversion.text.find('.') != std::string_view::npos)
        return std::nullopt;
    const std::size_t pad = conversion.width > text.size() ? conversion.width - text.size() : 0;
    const bool left = !conversion.flags.empty();
    return (left ? std::string(text) : std::string()) + std::string(pad, ' ') + (left ? std::string() : std::string(text));
}

}  // namespace

std::string FormatWithArguments(std::string_view format, const std::vector<FormatArgument>& arguments)
{
    std::size_t next = 0;
    return FormatConversions(format, [&](const Conversion& conversion) -> std::optional<std::string> {
        if (next >= arguments.size())
            return std::nullopt;
        const FormatArgument& argument = arguments[next];
        std::optional<std::string> replacement = std::holds_alternative<long long>(argument)
                                                     ? FormatNumber(conversion, std::get<long long>(argument))
                                                     : FormatText(conversion, std::get<std::string>(argument));
        if (replacement)
            ++next;
        return replacement;
    });
}

std::string FormatWithNumber(std::string_view format, long long value)
{
    return FormatWithArguments(format, {value});
}

std::string FormatWithInserts(std::string_view format, const std::vector<long long>& values)
{
    std::string out;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            ++i;
            continue;
        }
        const char next = format[i + 1];
        if (next == '%') {
            out += '%';
            i += 2;
            continue;
        }
        if (next < '1' || next > '9') {
            out += c;
            ++i;
            continue;
        }
        std::size_t end = i + 2;
        std::size_t number = static_cast<std::size_t>(next - '0');
        if (end < format.size() && format[end] >= '0' && format[end] <= '9') {
            number = number * 10 + static_cast<std::size_t>(format[end] - '0');
            ++end;
        }
        // An optional printf form between exclamation marks: only a number's.
        std::string_view spec = "d";
        if (end < format.size() && format[end] == '!') {
            const std::size_t close = format.find('!', end + 1);
            if (close == std::string_view::npos) {
                out += c;
                ++i;
                continue;
            }
            spec = format.substr(end + 1, close - end - 1);
            end = close + 1;
        }
        const bool numeric = !spec.empty() && std::string_view("diu").find(spec.back()) != std::string_view::npos;
        if (number == 0 || number > values.size() || !numeric) {
            out.append(format.substr(i, end - i));
            i = end;
            continue;
        }
        out += FormatWithNumber(std::string("%").append(spec), values[number - 1]);
        i = end;
    }
    return out;
}

std::string FormatWithText(std::string_view format, std::string_view text)
{
    return FormatWithArguments(format, {std::string(text)});
}
