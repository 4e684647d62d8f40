// The editors' name rule: the characters and width a name may have, and its uniqueness among the
// table's other defined entries.
#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_console.h"
#include "zorm/editors/common/name_rules.h"

#include <gtest/gtest.h>

namespace name_rules_test {

namespace {

TEST(NameRules, ANameHoldsNameCharactersWithinTheWidthAndMoreThanBlanks)
{
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"Csl 1", true},      {"a_b-C9", true},      {" x ", true},        {"12345678", true},
        {"123456789", false}, {"", false},           {"   ", false},       {"Csl.1", false},
        {"Csl/1", false},     {"Caf\xC3\xA9", false}, {std::string("a\0b", 3), false}, {"tab\t", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidName(c.text, 8), c.valid) << c.text;
}

TEST(NameRules, NamesAreUniqueTrimmedAndCaseSensitiveAmongTheOtherDefinedEntries)
{
    DbRArray<DbConsole> consoles;
    consoles.SetNumOfObjs(4);
    const auto define = [&](std::uint32_t slot, const char* name) {
        DbConsole console;
        console.m_strName = name;
        console.m_bIsDefined = true;
        consoles.SetAt(slot, console);
    };
    define(0, "Ops");
    define(2, " Sup");
    consoles[3].m_strName = "Free";  // not defined: its name counts for nothing

    const std::vector<std::string> others = DefinedNames(consoles, &DbConsole::m_strName, 0);
    EXPECT_EQ(others.size(), 1u);
    EXPECT_TRUE(IsNameDuplicate("Sup  ", others));
    EXPECT_FALSE(IsNameDuplicate("sup", others));
    EXPECT_FALSE(IsNameDuplicate("Ops", others));  // its own entry is left out
    EXPECT_FALSE(IsNameDuplicate("Free", others));
    EXPECT_TRUE(IsNameDuplicate("Ops", DefinedNames(consoles, &DbConsole::m_strName)));
}

}  // namespace

}  // namespace name_rules_test
