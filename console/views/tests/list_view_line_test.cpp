// The list views' line in the configuration file: the numbers read as "%i" read them, the values a
// line lacks, the line written, and random lines through the summary list's reader.
#include "views_fixture.h"

#include "console/resources/list_records.h"
#include "console/resources/sysresdb.h"
#include "console/views/list_view_line.h"
#include "console/views/summary_list_ctrl.h"
#include "console/views/summary_list_object_view.h"
#include "console/views/view_strings.h"
#include "support/stdiofileex.h"
#include "testing/fuzz_seed.h"

#include <climits>
#include <cstdio>
#include <random>

namespace list_view_line_test {

namespace {

using Numbers = std::vector<int>;

TEST(ListViewLineTest, NumbersAreScannedAsPercentIScansThem)
{
    const struct {
        const char* line;
        Numbers numbers;
    } cases[] = {
        {"0 12 30 172 130 100 70 120", {0, 12, 30, 172, 130, 100, 70, 120}},
        {"  \t7\t-3 +4", {7, -3, 4}},
        {"0x1F 0X1f 017 08 -0x10", {31, 31, 15, 0, 8, -16}},
        {"12abc 5", {12}},
        {"12-5 6", {12, -5, 6}},
        {"0xg 3", {0}},
        {"- 3", {}},
        {"", {}},
        {"99999999999 -99999999999 2147483648", {INT_MAX, INT_MIN, INT_MAX}},
        {"0x7fffffffffffffffffff", {INT_MAX}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScanLineIntegers(c.line), c.numbers) << '"' << c.line << '"';
        // Where sscanf's result is defined (values in range), it agrees.
        if (std::string(c.line).find("999") != std::string::npos || std::string(c.line).find("0x7fff") != std::string::npos)
            continue;
        int values[8] = {};
        // There are eight conversions, so a case with more than eight numbers would fail the count
        // below.
        const int scanned = std::sscanf(c.line, "%i %i %i %i %i %i %i %i", &values[0], &values[1], &values[2],
                                        &values[3], &values[4], &values[5], &values[6], &values[7]);
        // sscanf returns EOF, a negative number, for an empty line. That is treated as no numbers
        // read.
        EXPECT_EQ(std::max(scanned, 0), static_cast<int>(c.numbers.size())) << '"' << c.line << '"';
        for (std::size_t at = 0; at < c.numbers.size(); ++at)
            EXPECT_EQ(values[at], c.numbers[at]) << '"' << c.line << "\" " << at;
    }
}

TEST(ListViewLineTest, ALineNeedsIndexAndPositionAndTheRestTakesDefaults)
{
    // The number of defaults also sets how many column widths are taken: a fourth width on the
    // line is ignored.
    const Numbers defaults{100, 70, 120};
    EXPECT_FALSE(ParseListViewLine("0 12", defaults));
    EXPECT_FALSE(ParseListViewLine("zero 12 30", defaults));

    const auto full = ParseListViewLine("0 12 30 172 130 90 60 121", defaults);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->index, 0);
    EXPECT_EQ(full->x, 12);
    EXPECT_EQ(full->y, 30);
    // The fourth and fifth numbers are the right and bottom edges, so the width is 172 - 12 = 160
    // and the height 130 - 30 = 100.
    EXPECT_EQ(full->width, 160);
    EXPECT_EQ(full->height, 100);
    EXPECT_EQ(full->columnWidths, (Numbers{90, 60, 121}));

    // Width and height are taken together or not at all: a missing bottom edge, a width of 0 or a
    // height of -1 drops both, while the column widths are still used. At "x" the scan ends, so
    // the 5 after it is lost and the defaults 70 and 120 remain. The largest size accepted is
    // 16384.
    const struct {
        const char* line;
        std::optional<int> width;
        std::optional<int> height;
        Numbers widths;
    } cases[] = {
        {"0 12 30", std::nullopt, std::nullopt, defaults},
        {"0 12 30 172", std::nullopt, std::nullopt, defaults},
        {"0 12 30 172 130", 160, 100, defaults},
        {"0 12 30 172 130 90 x 5", 160, 100, {90, 70, 120}},
        {"0 12 30 12 130 1 2 3 4", std::nullopt, std::nullopt, {1, 2, 3}},
        {"0 12 30 172 29 1 2 3", std::nullopt, std::nullopt, {1, 2, 3}},
        {"0 -2147483648 30 2147483647 130", std::nullopt, std::nullopt, defaults},
        {"0 0 0 16384 1", 16384, 1, defaults},
        {"0 0 0 16385 1", std::nullopt, std::nullopt, defaults},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseListViewLine(c.line, defaults);
        ASSERT_TRUE(parsed) << c.line;
        EXPECT_EQ(parsed->width, c.width) << c.line;
        EXPECT_EQ(parsed->height, c.height) << c.line;
        EXPECT_EQ(parsed->columnWidths, c.widths) << c.line;
    }

    EXPECT_EQ(FormatListViewLine(0, 12, 30, 160, 100, {100, 70, 120}), "0 12 30 172 130 100 70 120\n");
    // The edges are position plus size, and both sums here leave the range of int. They must stop
    // at INT_MAX and INT_MIN instead of wrapping round.
    EXPECT_EQ(FormatListViewLine(0, INT_MAX - 5, INT_MIN, 160, -100, {}), "0 2147483642 -2147483648 2147483647 -2147483648\n");
}

// Random lines through the summary list's reader: no crash, no value taken from unset storage
// (the sanitizers see to that), and whatever binds holds a usable size and usable widths.
class ListViewLineFuzzTest : public ViewsTest {
protected:
    ListViewLineFuzzTest() { LoadViewStrings(); }
};

TEST_F(ListViewLineFuzzTest, RandomViewLinesNeverCrashAndOnlyUsableValuesAreTaken)
{
    const std::uint64_t seed = test_util::FuzzSeed(1025);
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    std::mt19937_64 random(seed);
    auto& summary = static_cast<SummaryListObjectDbase&>(*SysResDb_G.FindRecord(KIND_SUMMARY_LIST, 0));
    // These two channels are the two rows that each bound view is expected to show.
    summary.AddChannel(3);
    summary.AddChannel(17);
    const char* pieces[] = {"0",  "1",  "-1", "20", "40", "220", "160", "90", "0x5A", "077", "08", "0x", "x",
                            "99999999999999999999", "-2147483648", "2147483647", "16384", "-16384", "+3",
                            " ", "\t", "", "-", "1e3", "%n", "\x01", "\xc3\xa9", "12abc", "5-5", "0X7FFFFFFF"};
    // The parser returns small widths as they are, such as 1, 2 and 3 above, so these minimums are
    // met only later, in the view's list.
    const std::vector<int> minimums{25, 25, 120};
    int bound = 0;
    for (int round = 0; round < 3000; ++round) {
        // About two lines in three start with a valid index, so enough of them get past the
        // reader.
        std::string line = random() % 3 ? "0 " : "";
        const int count = static_cast<int>(random() % 10);
        for (int i = 0; i < count; ++i)
            line += std::string(pieces[random() % std::size(pieces)]) + (random() % 4 ? " " : "");
        // One line in five is cut at a random place, possibly in the middle of a number. The + 1
        // allows the full length and avoids a remainder by zero for an empty line.
        if (random() % 5 == 0)
            line.resize(random() % (line.size() + 1));

        const auto parsed = ParseListViewLine(line, {100, 70, 120});
        if (parsed) {
            ASSERT_EQ(parsed->columnWidths.size(), 3u) << line;
            ASSERT_EQ(parsed->width.has_value(), parsed->height.has_value()) << line;
            if (parsed->width) {
                EXPECT_GE(*parsed->width, 1) << line;
                EXPECT_LE(*parsed->height, kMaxListViewPixels) << line;
            }
        }
        // Every tenth line through the view itself.
        if (round % 10 != 0)
            continue;
        // The view lasts for one round only, and its destruction must release the record, which
        // the view count of 0 at the end confirms.
        SummaryListObjectView view(&page, round % 20 == 0, &sizeInfo);
        auto file = LinesFile({line});
        if (!view.ReadIfRecordCode(*file, SummaryListObjectView::kTagCode)) {
            EXPECT_EQ(view.GetDbKind(), 255) << line;
            continue;
        }
        ++bound;
        EXPECT_EQ(view.ListCtrl()->RowCount(), 2) << line;
        EXPECT_GT(view.width(), 0) << line;
        EXPECT_LE(view.width(), kMaxListViewPixels) << line;
        int widths[3] = {};
        view.ListCtrl()->GetColumnWidths(widths[0], widths[1], widths[2]);
        for (int column = 0; column < 3; ++column) {
            EXPECT_GE(widths[column], minimums[static_cast<std::size_t>(column)]) << line;
            EXPECT_LE(widths[column], kMaxListViewPixels) << line;
        }
        const auto written = Written([&](CStdioFileEx& out) { view.WriteToConfig(out); });
        ASSERT_EQ(written.size(), 2u);
        // A bound view writes all eight numbers (index, four edges, three widths) even when the
        // line it read had only three.
        EXPECT_EQ(ScanLineIntegers(written[1]).size(), 8u) << written[1];
    }
    // Only 300 of the 3000 lines reach a view. Without this check the test would also pass if
    // every one of them were refused.
    EXPECT_GT(bound, 20) << "the generator makes readable lines too";
    EXPECT_EQ(summary.GetViewCount(), 0);
}

}  // namespace

}  // namespace list_view_line_test
