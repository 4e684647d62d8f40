// The arithmetic of the list grids, kept apart from the widgets: where a
// row goes in data order, how a column sorts, how column widths fit a window, how the mouse wheel
// scrolls, twips and pixels, the numbers written into byte cells and the tooltip of an equipment
// shelf slot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Grid geometry is kept in twips, 1440 to the inch.
int TwipsToPixels(int twips, int dotsPerInch);
int PixelsToTwips(int pixels, int dotsPerInch);

// The index a row with `data` takes when the rows stay in ascending data order: before the first
// row at or after `fixedRows` whose data is greater (signed), else at the end (the row count).
int DataOrderPosition(const std::vector<std::int32_t>& rowData, int fixedRows, std::int32_t data);

// The grid's sort codes: generic, numeric, case-insensitive and case-sensitive text, each
// ascending then descending (1-8). Generic compares two numbers as numbers, puts numbers before
// other texts and compares other texts without regard to case.
enum GridSortCode : int {
    kSortGenericAscending = 1,
    kSortGenericDescending = 2,
    kSortNumericAscending = 3,
    kSortNumericDescending = 4,
    kSortNoCaseAscending = 5,
    kSortNoCaseDescending = 6,
    kSortCaseAscending = 7,
    kSortCaseDescending = 8,
};
bool IsGridSortCode(int code);

// The order the keys take under a sort code: element i of the answer is the index in `keys` of
// the key that goes to place i. Equal keys keep their order. An unknown code keeps every key in
// place.
std::vector<int> SortedOrder(const std::vector<std::string>& keys, int code);

// The first row at or after `fixedRows` whose text equals `text`, else `fixedRows`: the row a grid
// selects again after it was sorted.
int ReselectRow(const std::vector<std::string>& columnTexts, int fixedRows, const std::string& text);

// The width, in pixels, that the columns of a list grid share: the window's width less the
// vertical scroll bar and the borders.
int FittingWidthPixels(int windowWidth, bool scrollBar);
// Every width scaled by available / sum of all widths; unchanged when the sum is not positive.
std::vector<int> FitWidths(const std::vector<int>& widths, int availableWidth);

// The top row after a wheel turn of `delta` (120 a notch, positive away from the user): one row
// up a notch, kept within first..last.
int WheelTopRow(int topRow, int delta, int firstTopRow, int lastTopRow);

// A row's 32-bit data split in halves: the upper half sign-extended, the lower half as stored.
std::int32_t RowDataHigh(std::int32_t data);
std::int32_t WithRowDataHigh(std::int32_t data, int high);
std::int32_t WithRowDataLow(std::int32_t data, int low);

// A byte cell's text: `text` with leading zeros up to two characters.
std::string PadCellText(const std::string& text);
// A number as a byte cell shows it: hexadecimal or decimal, upper case, at least two characters.
std::string CellNumberText(unsigned value, bool hexadecimal);

// The slot of an audio processor board that a processor shelf row shows (rows 1-3 are slots
// 3, 2, 1); 0 for the other rows.
int ShelfSlotOfRow(int row);

// What the shelf's owner tells about the board in an audio processor slot.
struct ShelfSlotInfo {
    int generation = 0;   // 0 first, 1 second
    int firstKind = 0;    // circuit kind of the first half: 0 analog, 1 digital, 2 mobile, 4 Vexa
    int secondKind = 0;   // of the second half
    int module = 0;       // 0 single, 1 dual
    int config[4] = {};   // configuration numbers of the four circuits
};

struct ShelfTooltip {
    std::string title;
    std::string text;
};

inline constexpr const char* kShelfTooltipUnset = "ToolTip not initialized!";

// The tooltip of an audio processor slot; without a description the text says it has none.
ShelfTooltip BuildShelfTooltip(const ShelfSlotInfo* info);
