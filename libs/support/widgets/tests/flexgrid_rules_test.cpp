/*
 * Checks the arithmetic behind a grid control without creating one: unit conversion, row
 * placement, sorting, column widths, wheel scrolling, packed row data and the texts of cells and
 * tooltips. The functions take plain values and return their result, so the tests share no state
 * and can run in any order. Rows before the fixed count are headings, and the functions that
 * search or place rows skip them. The width test chains three of the functions, from window pixels
 * through twips to the column widths.
 */
#include "support/widgets/flexgrid_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flexgrid_rules_test {

namespace {

TEST(FlexGridRules, TwipsAndPixelsAtTheScreensDotsPerInch)
{
    // A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips and 378 * 15 = 5670. At
    // 120 dots an inch is 120 pixels. A resolution of 0 gives 0 and no division by zero.
    EXPECT_EQ(PixelsToTwips(378, 96), 5670);
    EXPECT_EQ(TwipsToPixels(5670, 96), 378);
    EXPECT_EQ(TwipsToPixels(1440, 120), 120);
    EXPECT_EQ(PixelsToTwips(120, 120), 1440);
    EXPECT_EQ(PixelsToTwips(10, 0), 0);
}

TEST(FlexGridRules, DataOrderPlacesARowAfterEveryRowWithDataNotGreater)
{
    // Row 0 is a fixed row: its data is never compared.
    const std::vector<std::int32_t> rows = {99, 2, 8, 8, 15};
    // The search starts at row 1 and stops at the first greater value: 8 passes 2, 8 and 8 and
    // stops at 15, so it goes behind its equals at 4. For -3 the answer is 1, never 0, whatever
    // the fixed row holds. In the last case an unsigned comparison would stop at -1 and return 1
    // instead of 2.
    EXPECT_EQ(DataOrderPosition(rows, 1, 8), 4);
    EXPECT_EQ(DataOrderPosition(rows, 1, -3), 1);
    EXPECT_EQ(DataOrderPosition(rows, 1, 2), 2);
    EXPECT_EQ(DataOrderPosition(rows, 1, 15), 5);
    EXPECT_EQ(DataOrderPosition(rows, 1, 100), 5);
    EXPECT_EQ(DataOrderPosition({99}, 1, 7), 1);
    // Signed comparison: -1 is not above 0x7FFFFFFF.
    EXPECT_EQ(DataOrderPosition({0, -1, 0x7FFFFFFF}, 1, 0), 2);
}

TEST(FlexGridRules, SortCodesOrderKeysStably)
{
    // The expected order lists original indexes in their new sequence: {1, 0, 3, 2} for "10", "9",
    // "b", "A" reads 9, 10, A, b. Descending is not simply ascending reversed, because equal keys
    // keep their sequence: "b", "a", "B" without case gives {0, 2, 1}, where a reversal would give
    // {2, 0, 1}.
    struct Case {
        std::vector<std::string> keys;
        int code;
        std::vector<int> order;
    };
    const Case cases[] = {
        // Generic: numbers as numbers and before other texts, texts without case.
        {{"10", "9", "b", "A"}, kSortGenericAscending, {1, 0, 3, 2}},
        {{"10", "9", "b", "A"}, kSortGenericDescending, {2, 3, 0, 1}},
        // Numeric: a text that is no number counts 0.
        {{"10", "9", "x", "-1.5"}, kSortNumericAscending, {3, 2, 1, 0}},
        {{"10", "9", "x"}, kSortNumericDescending, {0, 1, 2}},
        // Without case "b" and "B" are equal and keep their order.
        {{"b", "a", "B"}, kSortNoCaseAscending, {1, 0, 2}},
        {{"b", "a", "B"}, kSortNoCaseDescending, {0, 2, 1}},
        {{"b", "a", "B"}, kSortCaseAscending, {2, 1, 0}},
        {{"b", "a", "B"}, kSortCaseDescending, {0, 1, 2}},
        // Codes outside 1-8 leave the order alone.
        {{"b", "a"}, 0, {0, 1}},
        {{"b", "a"}, 9, {0, 1}},
    };
    for (const Case& c : cases) {
        // The trace names the failing case by its code and first key, so no case may have an empty
        // key list.
        SCOPED_TRACE(testing::Message() << "code " << c.code << " first key " << c.keys.front());
        EXPECT_EQ(SortedOrder(c.keys, c.code), c.order);
    }
}

TEST(FlexGridRules, ReselectFindsTheFirstNonFixedRowWithTheText)
{
    const std::vector<std::string> texts = {"b", "a", "b", "c"};
    // The second argument is the number of fixed rows. With 1, the "b" in row 0 is passed over and
    // row 2 is found. A text that is not there gives the first non-fixed row.
    EXPECT_EQ(ReselectRow(texts, 1, "b"), 2);
    EXPECT_EQ(ReselectRow(texts, 0, "b"), 0);
    EXPECT_EQ(ReselectRow(texts, 1, "z"), 1);
}

TEST(FlexGridRules, ColumnsScaleToTheWindowLessBordersAndScrollBar)
{
    // The flag takes off another 15 pixels for the scroll bar: 400 - 7 = 393 without it, 378 with
    // it.
    EXPECT_EQ(FittingWidthPixels(400, true), 378);
    EXPECT_EQ(FittingWidthPixels(400, false), 393);
    const int available = PixelsToTwips(FittingWidthPixels(400, true), 96);
    EXPECT_EQ(available, 5670);
    // Each width keeps its share of the total: 5670 * 1000 / 4000 = 1417.5 and 5670 * 3000 / 4000
    // = 4252.5, both rounded down, so the sum of 5669 never exceeds the space. Widths that add up
    // to 0 stay 0, since there is no total to divide by.
    EXPECT_EQ(FitWidths({1000, 3000}, available), (std::vector<int>{1417, 4252}));
    EXPECT_EQ(FitWidths({0, 0}, available), (std::vector<int>{0, 0}));
    EXPECT_EQ(FitWidths({}, available), std::vector<int>{});
}

TEST(FlexGridRules, WheelMovesOneRowANotchWithinTheRange)
{
    struct Case {
        int top, delta, first, last, expected;
    };
    // A notch is 120 and a negative delta moves down: from 1, -360 is three rows, giving 4.
    // Results are held in the range, so 2 - 2 becomes 1 and 9 + 3 becomes 10. Half a notch moves
    // nothing. When last is below first, as in a grid without data rows, first wins.
    const Case cases[] = {
        {1, -360, 1, 10, 4}, {5, 240, 1, 10, 3}, {2, 240, 1, 10, 1}, {9, -360, 1, 10, 10},
        {3, 60, 1, 10, 3},   {1, -120, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " delta " << c.delta);
        EXPECT_EQ(WheelTopRow(c.top, c.delta, c.first, c.last), c.expected);
    }
}

TEST(FlexGridRules, RowDataHalves)
{
    EXPECT_EQ(WithRowDataHigh(0x5678, 0x1234), 0x12345678);
    // A high half of 0xFFFE makes the whole value negative, and reading it back extends the sign
    // to -2. The mask checks that the low half survived.
    const std::int32_t negative = WithRowDataHigh(0x5678, 0xFFFE);
    EXPECT_EQ(RowDataHigh(negative), -2);
    EXPECT_EQ(negative & 0xFFFF, 0x5678);
    EXPECT_EQ(WithRowDataLow(0x12345678, 0xABCD), 0x1234ABCD);
    // Only the low 16 bits of the new value count. Without that cut the sign bits of -1 would
    // overwrite the high half 0x1234.
    EXPECT_EQ(WithRowDataLow(0x12345678, -1), 0x1234FFFF);
    EXPECT_EQ(RowDataHigh(-1), -1);
}

TEST(FlexGridRules, ByteCellTexts)
{
    // The flag selects upper-case hexadecimal. Both forms are padded to at least two digits and
    // never shortened, so 255 keeps three in decimal. PadCellText applies the same padding to text
    // typed as is.
    EXPECT_EQ(CellNumberText(10, true), "0A");
    EXPECT_EQ(CellNumberText(255, true), "FF");
    EXPECT_EQ(CellNumberText(10, false), "10");
    EXPECT_EQ(CellNumberText(255, false), "255");
    EXPECT_EQ(CellNumberText(0, false), "00");
    EXPECT_EQ(PadCellText("b"), "0b");
    EXPECT_EQ(PadCellText(""), "00");
    EXPECT_EQ(PadCellText("123"), "123");
}

TEST(FlexGridRules, ShelfRowsShowSlotsThreeToOne)
{
    // Rows 1 to 3 map to 4 - row. Row 0 needs its own answer, since the formula would give slot 4.
    // A result of 0 means no slot.
    EXPECT_EQ(ShelfSlotOfRow(0), 0);
    EXPECT_EQ(ShelfSlotOfRow(1), 3);
    EXPECT_EQ(ShelfSlotOfRow(2), 2);
    EXPECT_EQ(ShelfSlotOfRow(3), 1);
    EXPECT_EQ(ShelfSlotOfRow(4), 0);
}

TEST(FlexGridRules, ShelfTooltipDescribesTheModule)
{
    ShelfSlotInfo single;
    single.generation = 1;
    single.firstKind = 1;
    single.secondKind = 0;
    single.module = 0;
    single.config[0] = 3;
    single.config[1] = 4;
    single.config[2] = 7;
    single.config[3] = 8;
    // A single module uses firstKind for both circuits and the first two configurations only, so 7
    // and 8 do not show up. Its lines are joined by a bare line feed, those of a dual module by
    // carriage return and line feed.
    const ShelfTooltip singleTip = BuildShelfTooltip(&single);
    EXPECT_EQ(singleTip.title, "VIK Gen II");
    EXPECT_EQ(singleTip.text, "Circuit #1: Digital, Config. 3\nCircuit #2: Digital, Config. 4");

    // The copy keeps the four configurations. Now firstKind covers circuits 1 and 2, and
    // secondKind covers 3 and 4.
    ShelfSlotInfo dual = single;
    dual.module = 1;
    dual.generation = 0;
    dual.firstKind = 2;
    dual.secondKind = 4;
    const ShelfTooltip dualTip = BuildShelfTooltip(&dual);
    EXPECT_EQ(dualTip.title, "Dual VIK Gen I");
    EXPECT_EQ(dualTip.text, "Circuit #1: Mobile, Config. 3\r\nCircuit #2: Mobile, Config. 4\r\n"
                            "Circuit #3: Vexa, Config. 7\r\nCircuit #4: Vexa, Config. 8");

    // An unknown generation or kind replaces only its own word by "Error"; the configurations are
    // still shown. An unknown module, like a null slot, gives the fallback text and no details.
    ShelfSlotInfo odd = single;
    odd.generation = 2;
    odd.firstKind = 3;
    const ShelfTooltip oddTip = BuildShelfTooltip(&odd);
    EXPECT_EQ(oddTip.title, "VIK Gen Error");
    EXPECT_EQ(oddTip.text, "Circuit #1: Error, Config. 3\nCircuit #2: Error, Config. 4");

    odd.module = 2;
    EXPECT_EQ(BuildShelfTooltip(&odd).title, "");
    EXPECT_EQ(BuildShelfTooltip(&odd).text, "ToolTip not initialized!");
    EXPECT_EQ(BuildShelfTooltip(nullptr).text, "ToolTip not initialized!");
}

}  // namespace

}  // namespace flexgrid_rules_test
