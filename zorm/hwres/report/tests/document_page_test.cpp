// The page's canvas: text and numbers kept inside the page, lines and boxes joined where they
// meet, and the header and footer rows.
#include "zorm/hwres/report/document_page.h"
#include "zorm/hwres/report/testing/report_page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace document_page_test {

namespace {

// Reads one cell per column through GetCell, so the string has kColumns characters, trailing
// blanks included. Expected rows have to be padded to the full 77 columns.
std::string Row(const DocumentPage& page, int row)
{
    std::string text;
    for (int column = 0; column < DocumentPage::kColumns; ++column)
        text += static_cast<char>(*page.GetCell(column, row));
    return text;
}

// A snapshot of the whole page: comparing two of them shows a stray write in any cell, not just in
// the rows a test looks at.
std::vector<std::string> Rows(const DocumentPage& page)
{
    std::vector<std::string> rows;
    for (int row = 0; row < DocumentPage::kRows; ++row)
        rows.push_back(Row(page, row));
    return rows;
}

// Columns [first, first + count) of a row.
std::string Cells(const DocumentPage& page, int row, int first, int count)
{
    return Row(page, row).substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count));
}

TEST(DocumentPageCanvas, TextKeepsWhatFitsAndNothingOutsideThePageIsWritten)
{
    DocumentPage page;
    const std::vector<std::string> blank = Rows(page);
    // The last column is 76, so from column 74 only A, B and C fit, at 74, 75 and 76. The rest is
    // dropped.
    page.PutText(74, 10, "ABCDEF");
    EXPECT_EQ(Cells(page, 10, 70, 7), "    ABC");
    // The explicit length carries the zero character and "CD" into the view. Built from the
    // literal alone, the view would already end at "AB".
    page.PutText(0, 11, std::string_view("AB\0CD", 5));
    EXPECT_EQ(Cells(page, 11, 0, 5), "AB   ") << "the text ends at its zero character";

    DocumentPage outside;
    // Each start is just off the page: below row 58, right of column 76, left of column 0, above
    // row 0. From column -1 the Y and Z would land on the page, yet nothing is written.
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{0, 59}, {77, 0}, {-1, 5}, {5, -1}})
        outside.PutText(column, row, "XYZ");
    EXPECT_EQ(Rows(outside), blank);
}

TEST(DocumentPageCanvas, NumbersFillTheirFieldOnEitherSide)
{
    struct Case {
        int width;
        int value;
        bool left;
        std::string field;
    };
    // The width is a minimum: 123 in a field of 2 still prints three digits, and the sign of -7
    // takes up one of its two places.
    for (const Case& c : std::vector<Case>{{3, 5, false, "  5"}, {3, 5, true, "5  "}, {2, -7, false, "-7"},
                                           {2, 123, false, "123"}, {4, 42, true, "42  "}}) {
        DocumentPage page;
        page.PutNumber(c.width, 37, 8, c.value, c.left);
        // One cell past the field is read as well, so padding or digits that run too far show up.
        EXPECT_EQ(Cells(page, 8, 37, static_cast<int>(c.field.size()) + 1), c.field + " ")
            << c.width << " " << c.value << " " << c.left;
        EXPECT_EQ(Cells(page, 8, 36, 1), " ");
    }
}

TEST(DocumentPageCanvas, ASmallBoxGetsOneCellEdgesAndItsCorners)
{
    DocumentPage page;
    // The arguments are bottom, top, left, right: rows 3 to 5 and columns 10 to 12, which leaves
    // one cell between the corners on each side.
    page.DrawBox(5, 3, 10, 12);
    EXPECT_EQ(Cells(page, 3, 9, 5), CanvasText(" ┌─┐ "));
    EXPECT_EQ(Cells(page, 4, 9, 5), CanvasText(" │ │ "));
    EXPECT_EQ(Cells(page, 5, 9, 5), CanvasText(" └─┘ "));
    EXPECT_EQ(Row(page, 2), std::string(77, ' '));
    EXPECT_EQ(Row(page, 6), std::string(77, ' '));
}

TEST(DocumentPageCanvas, BoxesSharingAnEdgeJoinWithTees)
{
    DocumentPage page;
    page.DrawBox(10, 5, 10, 20);
    // Its left edge is the first box's right edge, column 20, so the corners at rows 5 and 10 gain
    // a third arm instead of being overwritten.
    page.DrawBox(10, 5, 20, 30);
    EXPECT_EQ(Cells(page, 5, 10, 21), CanvasText("┌─────────┬─────────┐"));
    for (int row = 6; row <= 9; ++row)
        EXPECT_EQ(Cells(page, row, 10, 21), CanvasText("│         │         │")) << row;
    EXPECT_EQ(Cells(page, 10, 10, 21), CanvasText("└─────────┴─────────┘"));

    // Stacked boxes share a row: the shared edge gets side tees.
    DocumentPage stacked;
    // The first box covers rows 15 to 20 and the second rows 20 to 25.
    stacked.DrawBox(20, 15, 2, 8);
    stacked.DrawBox(25, 20, 2, 8);
    EXPECT_EQ(Cells(stacked, 20, 2, 7), CanvasText("├─────┤"));
}

TEST(DocumentPageCanvas, LinesOverRulesStartAndEndWithTeesAndCrossWithACross)
{
    DocumentPage page;
    page.SetHeader("HARBOR CONTROL", "SYSTEM SUMMARY");
    page.SetFooter(1);
    // The header's rule on row 2 and the footer's on row 57 must exist before this line, whose
    // ends then join them. Between them it fills rows 3 to 56.
    page.DrawLine(40, 2, 40, 57);
    EXPECT_EQ(Cells(page, 2, 39, 3), CanvasText("─┬─"));
    for (int row = 3; row <= 56; ++row)
        EXPECT_EQ(Cells(page, row, 40, 1), CanvasText("│")) << row;
    EXPECT_EQ(Cells(page, 57, 39, 3), CanvasText("─┴─"));

    page.DrawLine(30, 20, 50, 20);
    EXPECT_EQ(Cells(page, 20, 39, 3), CanvasText("─┼─"));
    // A rule that starts or ends on a vertical line meets it with a tee.
    page.DrawLine(40, 30, 60, 30);
    // It arrives from the left and stops at column 40, so the tee has no right arm. The line on
    // row 30 is the mirror case.
    page.DrawLine(20, 31, 40, 31);
    EXPECT_EQ(Cells(page, 30, 39, 3), CanvasText(" ├─"));
    EXPECT_EQ(Cells(page, 31, 39, 3), CanvasText("─┤ "));
    // A vertical line that ends on a corner turns it into a tee.
    DocumentPage corner;
    corner.DrawBox(10, 5, 10, 20);
    // The corner at column 20, row 5 has arms to the left and down; the line coming from above
    // adds the third.
    corner.DrawLine(20, 2, 20, 5);
    EXPECT_EQ(Cells(corner, 5, 19, 2), CanvasText("─┤"));
}

TEST(DocumentPageCanvas, LinesAndBoxesThatCannotBeDrawnLeaveThePageAlone)
{
    const std::vector<std::string> blank = Rows(DocumentPage());
    struct Line {
        int x1, y1, x2, y2;
    };
    // In order: past the last column, past the last row, right to left, bottom to top, a single
    // point and a diagonal. A line that leaves the page is refused whole, not clipped.
    for (const Line& l : std::vector<Line>{{0, 0, 77, 0}, {0, 0, 0, 59}, {10, 5, 9, 5}, {5, 10, 5, 9}, {4, 4, 4, 4},
                                           {1, 1, 5, 5}}) {
        DocumentPage page;
        page.DrawLine(l.x1, l.y1, l.x2, l.y2);
        EXPECT_EQ(Rows(page), blank) << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
    }
    struct Box {
        int bottom, top, left, right;
    };
    // In order: bottom below the page, no width, left and right swapped, no height, top and bottom
    // swapped.
    for (const Box& b : std::vector<Box>{{59, 3, 1, 5}, {10, 3, 5, 5}, {10, 3, 6, 5}, {3, 3, 1, 5}, {2, 3, 1, 5}}) {
        DocumentPage page;
        page.DrawBox(b.bottom, b.top, b.left, b.right);
        EXPECT_EQ(Rows(page), blank) << b.bottom << " " << b.top << " " << b.left << " " << b.right;
    }
    // Corners beyond the page's last column are dropped, the rest is drawn.
    DocumentPage wide;
    wide.DrawBox(5, 3, 70, 80);
    EXPECT_EQ(Cells(wide, 3, 70, 1), CanvasText("┌"));
    EXPECT_EQ(Cells(wide, 4, 70, 1), CanvasText("│"));
    // The top edge would run to column 80, and it is left out whole rather than cut at column 76.
    EXPECT_EQ(Cells(wide, 3, 71, 6), std::string(6, ' '));
}

TEST(DocumentPageCanvas, HeaderAndFooterFillTheirRowsAfresh)
{
    DocumentPage page;
    // Leftover text in both rows shows that SetHeader and SetFooter blank them before writing.
    page.PutText(0, 1, "old header text");
    page.PutText(0, 58, "old footer text");
    std::string name = "HARBOR CONTROL";
    // With the name padded to 24 the header adds up to the page width: 8 + 24 + 30 + 14 + 1 = 77.
    name.resize(24, ' ');
    page.SetHeader(name, "SYSTEM SUMMARY");
    page.SetFooter(7);

    EXPECT_EQ(Row(page, 0), "System: " + name + std::string(30, ' ') + "SYSTEM SUMMARY ");
    EXPECT_EQ(Row(page, 1), std::string(77, ' '));
    EXPECT_EQ(Row(page, 2), std::string(77, '\xC4'));
    EXPECT_EQ(Row(page, 57), std::string(77, '\xC4'));
    EXPECT_EQ(Row(page, 58), std::string(66, ' ') + "Page 7" + std::string(5, ' '));
    EXPECT_EQ(page.PageNumber(), 7);

    // Only the printed text is cut, to its first four digits; PageNumber still returns the full
    // value.
    page.SetFooter(12345);
    EXPECT_EQ(Cells(page, 58, 66, 11), "Page 1234  ") << "the number keeps at most four digits";
    EXPECT_EQ(page.PageNumber(), 12345);
}

}  // namespace

}  // namespace document_page_test
