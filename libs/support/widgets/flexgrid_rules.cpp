/*
 * Computes row positions, sort orders, column widths and cell and tooltip texts from plain values,
 * keeping no state between calls. Sorting runs from SortedOrder through CompareKeys to the number
 * and text comparisons, and yields indices rather than moved keys. Once the caller has applied
 * such an order, ReselectRow can find the old row by its text. Integer divisions cut pixel, twip
 * and width results toward zero.
 */
#include "support/widgets/flexgrid_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <numeric>
#include <optional>

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kWheelNotch = 120;
// What the window's borders and its vertical scroll bar take of its width.
constexpr int kBorderWidth = 7;
constexpr int kBorderAndScrollBarWidth = 22;

// Only a text that is a number from end to end counts: outer spaces are skipped, but "12 kg"
// leaves ptr short of end and gives nothing, as does a blank text.
std::optional<double> NumberOf(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(' ');
    double value = 0;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // std::from_chars accepts a minus sign but no plus sign, so "+5" would fail without this step.
    if (*begin == '+')
        ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Looks for the first difference in lower case; a text that ends before one is found sorts first,
// so "ab" comes before "ABC".
int CompareNoCase(const std::string& a, const std::string& b)
{
    // The unsigned char parameter matters: std::tolower is undefined for most negative values,
    // which a plain char can hold.
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) == lower(y); });
    if (ia == a.end())
        return ib == b.end() ? 0 : -1;
    if (ib == b.end())
        return 1;
    return lower(*ia) < lower(*ib) ? -1 : 1;
}

int CompareNumbers(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Ascending comparison of two keys under a code pair (the odd code of the pair).
int CompareKeys(const std::string& a, const std::string& b, int ascendingCode)
{
    switch (ascendingCode) {
    case kSortGenericAscending: {
        const auto na = NumberOf(a);
        const auto nb = NumberOf(b);
        if (na && nb)
            return CompareNumbers(*na, *nb);
        if (na || nb)
            return na ? -1 : 1;
        return CompareNoCase(a, b);
    }
    case kSortNumericAscending:
        // A text that is no number counts as 0, so "abc" ties with "0" and sorts after "-1".
        return CompareNumbers(NumberOf(a).value_or(0), NumberOf(b).value_or(0));
    case kSortNoCaseAscending:
        return CompareNoCase(a, b);
    default:
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    }
}

}  // namespace

// The product is formed in 64 bits so that large values do not overflow. At 96 dots per inch, 100
// twips give 9600 / 1440 = 6 pixels, and PixelsToTwips turns those into 90, so a round trip can
// lose a little.
int TwipsToPixels(int twips, int dotsPerInch)
{
    return static_cast<int>(static_cast<std::int64_t>(twips) * dotsPerInch / kTwipsPerInch);
}

int PixelsToTwips(int pixels, int dotsPerInch)
{
    if (dotsPerInch <= 0)
        return 0;
    return static_cast<int>(static_cast<std::int64_t>(pixels) * kTwipsPerInch / dotsPerInch);
}

// Equal data goes behind the rows that already have it: with data 0, 5, 5, 9, one fixed row and a
// new 5, the answer is 3.
int DataOrderPosition(const std::vector<std::int32_t>& rowData, int fixedRows, std::int32_t data)
{
    const int rows = static_cast<int>(rowData.size());
    for (int row = std::max(fixedRows, 0); row < rows; ++row)
        if (rowData[static_cast<std::size_t>(row)] > data)
            return row;
    return rows;
}

bool IsGridSortCode(int code)
{
    return code >= kSortGenericAscending && code <= kSortCaseDescending;
}

std::vector<int> SortedOrder(const std::vector<std::string>& keys, int code)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    if (!IsGridSortCode(code))
        return order;
    const bool descending = code % 2 == 0;
    const int ascendingCode = descending ? code - 1 : code;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int result = CompareKeys(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)], ascendingCode);
        // Descending flips the test; reversing the finished order would also reverse equal keys.
        // For keys b, a, B, code 5 gives 1, 0, 2 and code 6 gives 0, 2, 1.
        return descending ? result > 0 : result < 0;
    });
    return order;
}

int ReselectRow(const std::vector<std::string>& columnTexts, int fixedRows, const std::string& text)
{
    for (int row = std::max(fixedRows, 0); row < static_cast<int>(columnTexts.size()); ++row)
        if (columnTexts[static_cast<std::size_t>(row)] == text)
            return row;
    return fixedRows;
}

int FittingWidthPixels(int windowWidth, bool scrollBar)
{
    return windowWidth - (scrollBar ? kBorderAndScrollBarWidth : kBorderWidth);
}

// Cutting the fractions keeps the total of positive widths from exceeding the available width,
// though it may fall a few pixels short: 100, 200, 100 fitted to 278 become 69, 139, 69, in all
// 277.
std::vector<int> FitWidths(const std::vector<int>& widths, int availableWidth)
{
    const std::int64_t sum = std::accumulate(widths.begin(), widths.end(), std::int64_t{0});
    if (sum <= 0)
        return widths;
    std::vector<int> fitted;
    fitted.reserve(widths.size());
    for (const int width : widths)
        fitted.push_back(static_cast<int>(width * static_cast<std::int64_t>(availableWidth) / sum));
    return fitted;
}

int WheelTopRow(int topRow, int delta, int firstTopRow, int lastTopRow)
{
    // Part of a notch is dropped, not saved up: a delta of 60 moves nothing, while 240 takes row 5
    // to 3.
    const int wanted = topRow - delta / kWheelNotch;
    // The inner max covers a lastTopRow below firstTopRow; firstTopRow then wins.
    return std::max(firstTopRow, std::min(wanted, std::max(firstTopRow, lastTopRow)));
}

std::int32_t RowDataHigh(std::int32_t data)
{
    return data >> 16;
}

std::int32_t WithRowDataHigh(std::int32_t data, int high)
{
    const auto bits = (static_cast<std::uint32_t>(high) << 16) | (static_cast<std::uint32_t>(data) & 0xFFFFu);
    return static_cast<std::int32_t>(bits);
}

std::int32_t WithRowDataLow(std::int32_t data, int low)
{
    // Without the mask a negative low would set the whole upper half; with it, 0x00010005 and low
    // -1 give 0x0001FFFF.
    const auto bits = (static_cast<std::uint32_t>(data) & 0xFFFF0000u) | (static_cast<std::uint32_t>(low) & 0xFFFFu);
    return static_cast<std::int32_t>(bits);
}

std::string PadCellText(const std::string& text)
{
    // The size is tested first because 2 - size() is unsigned and would wrap for longer texts.
    return text.size() >= 2 ? text : std::string(2 - text.size(), '0') + text;
}

std::string CellNumberText(unsigned value, bool hexadecimal)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, hexadecimal ? "%X" : "%u", value);
    return PadCellText(buffer);
}

int ShelfSlotOfRow(int row)
{
    return row >= 1 && row <= 3 ? 4 - row : 0;
}

namespace {

const char* GenerationName(int generation)
{
    switch (generation) {
    case 0:
        return "I";
    case 1:
        return "II";
    default:
        return "Error";
    }
}

const char* CircuitKindName(int kind)
{
    switch (kind) {
    case 0:
        return "Analog";
    case 1:
        return "Digital";
    case 2:
        return "Mobile";
    case 4:
        return "Vexa";
    default:
        return "Error";
    }
}

std::string CircuitLine(int circuit, int kind, int config)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "Circuit #%d: %s, Config. %d", circuit, CircuitKindName(kind), config);
    return buffer;
}

}  // namespace

// A single board takes both circuits from firstKind and the first two configurations; secondKind
// and the last two count only for a dual board. Any other module value is answered like a null
// info.
ShelfTooltip BuildShelfTooltip(const ShelfSlotInfo* info)
{
    if (!info)
        return {"", kShelfTooltipUnset};
    const std::string generation = GenerationName(info->generation);
    if (info->module == 0)
        return {"VIK Gen " + generation, CircuitLine(1, info->firstKind, info->config[0]) + "\n" +
                                             CircuitLine(2, info->firstKind, info->config[1])};
    if (info->module == 1)
        return {"Dual VIK Gen " + generation, CircuitLine(1, info->firstKind, info->config[0]) + "\r\n" +
                                                  CircuitLine(2, info->firstKind, info->config[1]) + "\r\n" +
                                                  CircuitLine(3, info->secondKind, info->config[2]) + "\r\n" +
                                                  CircuitLine(4, info->secondKind, info->config[3])};
    return {"", kShelfTooltipUnset};
}
