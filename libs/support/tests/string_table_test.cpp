#include "support/string_table.h"

#include <gtest/gtest.h>

#include <string>

namespace string_table_test {

namespace {

TEST(StringTable, LoadsTextsByIdAndReportsMissingOnes)
{
    StringTable table{{143, "Error!!"}, {57344, "QVS 9700"}};
    std::string text = "untouched";
    EXPECT_FALSE(table.Load(1, text));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(table.Load(143, text));
    EXPECT_EQ(text, "Error!!");
    EXPECT_EQ(table.Get(57344), "QVS 9700");
    EXPECT_EQ(table.Get(2), "");

    // A later entry replaces the text (a language library's texts replace the built-in ones);
    // trailing blanks belong to the text.
    table.Set(143, "Erreur!!  ");
    EXPECT_EQ(table.Get(143), "Erreur!!  ");
    EXPECT_EQ(table.Size(), 2u);
    table.Remove(143);
    EXPECT_FALSE(table.Contains(143));
    table.Clear();
    EXPECT_EQ(table.Size(), 0u);
}

TEST(StringTable, ProgramTableIsOneTableForTheProcess)
{
    StringTable::Program().Set(990001, "shared");
    EXPECT_EQ(&StringTable::Program(), &StringTable::Program());
    EXPECT_EQ(StringTable::Program().Get(990001), "shared");
    StringTable::Program().Remove(990001);
}

}  // namespace

}  // namespace string_table_test
