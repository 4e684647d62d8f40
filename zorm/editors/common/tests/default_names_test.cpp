// The default names of new entries: the contained form (the prefix anywhere in a name, every
// occurrence taken out, the number read from the start of the rest) and the exact forms.
#include "zorm/editors/common/default_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace default_names_test {

namespace {

TEST(DefaultNames, TheContainedFormTakesTheSmallestNumberNoNameUses)
{
    struct Case {
        std::vector<std::string> names;
        int expected;
    };
    const Case cases[] = {
        {{}, 1},
        {{"Unit2", "Unit 1"}, 3},
        {{"RChn1", "RChn3"}, 1},  // another prefix: these names use nothing
        {{"Unit1", "Unit3"}, 2},
        {{"Unit3", "Unit2", "Unit1"}, 4},  // each hit sends the scan back to the first name
        {{"UnitUnit1", "Unit2"}, 3},       // every occurrence of the prefix removed
        {{"xUnit1", "Unit2"}, 1},          // the prefix anywhere, but the rest read from its start
        {{"Unit", "Unit-1", "Unit x1"}, 1}, // no digits at the start: 0, which blocks nothing
        {{"Unit 1   ", "Unit01"}, 2},      // leading zeros and trailing blanks read as the number
        {{"Unit99999999999999", "Unit1"}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainedDefaultNumber(c.names, "Unit"), c.expected) << ::testing::PrintToString(c.names);
    EXPECT_EQ(ContainedDefaultNumber({"RChn1", "RChn3"}, "RChn"), 2);
    EXPECT_EQ(ContainedDefaultNumber({"Csl 1", "Csl2"}, "Csl"), 3);
}

TEST(DefaultNames, TheExactFormsCountOnlyThePrefixFollowedByAnInRangeNumber)
{
    struct Case {
        const char* name;
        DefaultNameBlanks blanks;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {"IO 5", DefaultNameBlanks::Both, 5},
        {"IO 5 ", DefaultNameBlanks::Both, 5},
        {"IO 5", DefaultNameBlanks::Trailing, std::nullopt},
        {"Rcvr12   ", DefaultNameBlanks::Trailing, 12},
        {"Rcvr512", DefaultNameBlanks::Trailing, 512},
        {"Rcvr513", DefaultNameBlanks::Trailing, std::nullopt},
        {"Rcvr0", DefaultNameBlanks::Trailing, std::nullopt},
        {"Rcvr", DefaultNameBlanks::Trailing, std::nullopt},
        {"Rcvr1a", DefaultNameBlanks::Trailing, std::nullopt},
        {"XRcvr1", DefaultNameBlanks::Trailing, std::nullopt},
        {"Rcvr-1", DefaultNameBlanks::Trailing, std::nullopt},
        {"Rcvr99999999999", DefaultNameBlanks::Trailing, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        const std::string prefix = name.rfind("IO", 0) == 0 ? "IO" : "Rcvr";
        EXPECT_EQ(ExactDefaultNumber(name, prefix, 512, c.blanks), c.expected) << c.name;
    }
    EXPECT_EQ(NextExactDefaultNumber({"Rcvr1", "Rcvr 2", "Cell", "Rcvr3"}, "Rcvr", 512, DefaultNameBlanks::Trailing), 2);
    EXPECT_EQ(NextExactDefaultNumber({"Rcvr2", "Rcvr1"}, "Rcvr", 2, DefaultNameBlanks::Trailing), std::nullopt);
    EXPECT_EQ(NextExactDefaultNumber({}, "IO ", 2048, DefaultNameBlanks::Both), 1);
}

}  // namespace

}  // namespace default_names_test
