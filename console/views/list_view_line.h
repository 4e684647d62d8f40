// The line a list view keeps in the configuration file after its tag line: the record index, the
// view's logical x and y, x plus the window's width in pixels, y plus its height in pixels, and the
// pixel widths of the list's visible columns, column 0 first, as decimal numbers separated by one
// blank. Plain C++.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest window size and column width a line may give, in pixels; larger values are not a
// layout anybody made.
inline constexpr int kMaxListViewPixels = 16384;

struct ListViewLine {
    int index = 0;
    int x = 0;
    int y = 0;
    // The window's size, when the line holds a usable one (both from 1 to kMaxListViewPixels).
    std::optional<int> width;
    std::optional<int> height;
    // One width per visible column: the line's, else the column's default.
    std::vector<int> columnWidths;
};

// The integers at the start of the line, read as the line was always scanned with "%i": blanks
// skipped, an optional sign, 0x for hexadecimal and a leading 0 for octal, one number after the
// other until the first text that is no number. A value beyond the int range is held at its end.
std::vector<int> ScanLineIntegers(std::string_view line);

// The line read: nothing without an index, x and y. A size that is missing or unusable is left
// out, and a missing column width takes the default of its column (`defaultWidths` gives the
// number of visible columns).
std::optional<ListViewLine> ParseListViewLine(std::string_view line, const std::vector<int>& defaultWidths);

// The line written (line feed included): x plus the width and y plus the height are held in the
// int range.
std::string FormatListViewLine(int index, int x, int y, int width, int height, const std::vector<int>& columnWidths);
