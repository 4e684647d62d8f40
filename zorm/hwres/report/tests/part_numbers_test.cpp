// The part number list: every cell 16 characters, and no two items sharing a number.
#include "zorm/hwres/report/part_numbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace part_numbers_test {

namespace {

TEST(PartNumbers, EveryCellHoldsSixteenCharacters)
{
    const PartNumbers numbers;
    EXPECT_EQ(numbers.NotApplicable().GetCString(), "N/A             ");
    // The lambdas give the three cell getters one signature. Their return type has to be spelled
    // out: without it each would return a copy, and the std::function would hand out a reference
    // to a temporary that is already gone.
    const std::vector<std::pair<int, std::function<const String&(int, int)>>> groups = {
        {PartNumbers::kSoftwareEntries, [&](int e, int c) -> const String& { return numbers.SoftwareCell(e, c); }},
        {PartNumbers::kItemEntries, [&](int e, int c) -> const String& { return numbers.ItemCell(e, c); }},
        {PartNumbers::kDocumentEntries, [&](int e, int c) -> const String& { return numbers.DocumentCell(e, c); }},
    };
    // Entry and column both run one step past each end, from -1 up to and including the count, so
    // out-of-range requests must yield a full-width cell too.
    for (const auto& [entries, cell] : groups)
        for (int entry = -1; entry <= entries; ++entry)
            for (int column = -1; column <= PartNumbers::kColumns; ++column) {
                EXPECT_EQ(cell(entry, column).GetCString().size(), 16u) << entry << " " << column;
                EXPECT_EQ(cell(entry, column).GetWidth(), 16);
            }
    EXPECT_EQ(numbers.ItemCell(PartNumbers::kItemEntries, 0).GetCString(), std::string(16, ' '))
        << "an entry beyond the list is blank";
}

TEST(PartNumbers, EachNamedEntryHasANumberOfItsOwn)
{
    const PartNumbers numbers;
    // One set serves all three groups, so a software number may not turn up again as an item or
    // document number either.
    std::set<std::string> seen;
    const auto check = [&](const String& cell, const std::string& label) {
        const std::string text = cell.GetCString();
        EXPECT_NE(text, std::string(16, ' ')) << label;
        // insert reports false in second when the text is already there, which is how a repeat is
        // found.
        EXPECT_TRUE(seen.insert(text).second) << label << " repeats " << text;
    };
    for (int e = 0; e < PartNumbers::kSoftwareNamed; ++e)
        check(numbers.SoftwareCell(e, PartNumbers::kManufacturer), "software " + std::to_string(e));
    for (int e = 0; e < PartNumbers::kItemsNamed; ++e)
        check(numbers.ItemCell(e, PartNumbers::kManufacturer), "item " + std::to_string(e));
    for (int e = 0; e < PartNumbers::kDocumentsNamed; ++e)
        check(numbers.DocumentCell(e, PartNumbers::kManufacturer), "document " + std::to_string(e));
    // The first entry after the named items is blank, so kItemsNamed has to grow when an item is
    // added.
    EXPECT_EQ(numbers.ItemCell(PartNumbers::kItemsNamed, PartNumbers::kManufacturer).GetCString(), std::string(16, ' '));
}

}  // namespace

}  // namespace part_numbers_test
