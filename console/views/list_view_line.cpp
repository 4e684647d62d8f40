/*
 * Turns the saved line of a list view into numbers and back. Parsing collects the leading integers
 * of the text, then gives them meaning by position: three required, two far edges, the rest column
 * widths. Formatting adds the extents to the position again. Sums and differences of coordinates
 * are formed in 64 bits, so they cannot overflow an int.
 */
#include "console/views/list_view_line.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace {

constexpr std::int64_t kIntMin = INT_MIN;
constexpr std::int64_t kIntMax = INT_MAX;
// Digits beyond this magnitude no longer change a value held at the int range's end.
constexpr std::int64_t kSaturated = std::int64_t{1} << 40;

// 99 lies above every base in use, so one comparison with the base ends a number at any other
// character.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

bool IsBlank(char c)
{
    // The cast is needed because std::isspace is undefined for a negative char other than EOF.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One number from `at`, which moves past it; false (and `at` where it was) when none starts there.
bool ScanOne(std::string_view line, std::size_t& at, int& value)
{
    // Works on a copy, so a failed scan leaves `at` untouched.
    std::size_t pos = at;
    while (pos < line.size() && IsBlank(line[pos]))
        ++pos;
    bool negative = false;
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
        negative = line[pos] == '-';
        ++pos;
    }
    if (pos >= line.size() || DigitValue(line[pos]) > 9)
        return false;
    int base = 10;
    // The 0 stays in place as the first octal digit: "010" gives 8, a lone "0" gives 0, and "08"
    // gives 0 and then 8 as a number of its own.
    if (line[pos] == '0') {
        base = 8;
        // "0x" counts only with a hexadecimal digit after it; otherwise the number is the 0.
        if (pos + 2 < line.size() && (line[pos + 1] == 'x' || line[pos + 1] == 'X') && DigitValue(line[pos + 2]) < 16) {
            base = 16;
            pos += 2;
        }
    }
    std::int64_t magnitude = 0;
    while (pos < line.size() && DigitValue(line[pos]) < base) {
        // The cap keeps the next multiplication far inside 64 bits while digits are still
        // consumed.
        magnitude = std::min(magnitude * base + DigitValue(line[pos]), kSaturated);
        ++pos;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<int>(std::clamp(signedValue, kIntMin, kIntMax));
    at = pos;
    return true;
}

// The pixel extent from a logical coordinate to the line's far edge, when usable.
std::optional<int> Extent(int from, int to)
{
    // An edge at or before the start is refused: 100 to 740 gives 640, 100 to 100 gives nothing.
    const std::int64_t extent = std::int64_t{to} - from;
    if (extent < 1 || extent > kMaxListViewPixels)
        return std::nullopt;
    return static_cast<int>(extent);
}

int HeldInIntRange(std::int64_t value)
{
    return static_cast<int>(std::clamp(value, kIntMin, kIntMax));
}

}  // namespace

std::vector<int> ScanLineIntegers(std::string_view line)
{
    std::vector<int> values;
    std::size_t at = 0;
    int value = 0;
    while (ScanOne(line, at, value))
        values.push_back(value);
    return values;
}

std::optional<ListViewLine> ParseListViewLine(std::string_view line, const std::vector<int>& defaultWidths)
{
    const std::vector<int> values = ScanLineIntegers(line);
    if (values.size() < 3)
        return std::nullopt;
    ListViewLine parsed;
    parsed.index = values[0];
    parsed.x = values[1];
    parsed.y = values[2];
    // "7 100 50 740 530 120" gives index 7, size 640 by 480 and a first column of 120.
    if (values.size() >= 5) {
        parsed.width = Extent(parsed.x, values[3]);
        parsed.height = Extent(parsed.y, values[4]);
        // The size counts as a pair, so one unusable extent discards the other too.
        if (!parsed.width || !parsed.height) {
            parsed.width.reset();
            parsed.height.reset();
        }
    }
    // Starting from the defaults fixes the number of columns; surplus numbers on the line are
    // ignored.
    parsed.columnWidths = defaultWidths;
    for (std::size_t column = 0; column < defaultWidths.size() && 5 + column < values.size(); ++column)
        parsed.columnWidths[column] = values[5 + column];
    return parsed;
}

std::string FormatListViewLine(int index, int x, int y, int width, int height, const std::vector<int>& columnWidths)
{
    // An edge held at the int limit reads back as a smaller extent than was written.
    std::string line = std::to_string(index) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                       std::to_string(HeldInIntRange(std::int64_t{x} + width)) + " " +
                       std::to_string(HeldInIntRange(std::int64_t{y} + height));
    for (int columnWidth : columnWidths) {
        line += ' ';
        line += std::to_string(columnWidth);
    }
    line += '\n';
    return line;
}
