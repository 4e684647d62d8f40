// The console cross-muting decisions as plain functions: the consoles the grid lists, the matrix
// entry each cell stands for (the lower console index first), what storing the marks writes and
// counts, and the attenuation level.
#include "zorm/editors/cons_xmute_rules.h"

#include <gtest/gtest.h>

namespace cons_xmute_rules_test {

namespace {

// Consoles 0, 2 and 5 defined, listed at grid positions 0, 1 and 2.
DbRArray<DbConsole> ThreeConsoles()
{
    DbRArray<DbConsole> consoles;
    consoles.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    for (const std::uint32_t index : {0U, 2U, 5U}) {
        DbConsole console;
        console.m_bIsDefined = true;
        consoles.SetAt(index, console);
    }
    return consoles;
}

TEST(ConsXMuteRules, TheGridListsTheDefinedConsolesAndKeepsMarksBelowTheDiagonalOnly)
{
    EXPECT_EQ(CrossMuteConsoles(ThreeConsoles()), (std::vector<int>{0, 2, 5}));

    CrossMuteMarks marks(3);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            marks.Set(column, row, true);
    marks.Set(-1, 1, true);
    marks.Set(0, 3, true);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(marks.Get(column, row), column < row) << column << "," << row;
    EXPECT_FALSE(marks.Get(0, 3));
}

TEST(ConsXMuteRules, MarksStandForTheEntryOfTheLowerConsoleFirstAndOnlyThoseAreWritten)
{
    const std::vector<int> consoles = CrossMuteConsoles(ThreeConsoles());
    DbCslXMute matrix;
    matrix.m_abyXMute[0][2] = 1;  // cell (0, 1)
    matrix.m_abyXMute[2][5] = 7;  // cell (1, 2): no mark, written as 0
    matrix.m_abyXMute[2][0] = 1;  // the other triangle: never a cell
    matrix.m_abyXMute[1][3] = 1;  // consoles the grid does not list

    const CrossMuteMarks stored = MarksOf(matrix, consoles);
    EXPECT_TRUE(stored.Get(0, 1));
    EXPECT_FALSE(stored.Get(1, 2));
    EXPECT_FALSE(stored.Get(0, 2));
    EXPECT_EQ(CountMarkChanges(stored, matrix, consoles), 1) << "the 7 alone";

    CrossMuteMarks edited = stored;
    edited.Set(0, 1, false);
    edited.Set(0, 2, true);
    EXPECT_EQ(CountMarkChanges(edited, matrix, consoles), 3);
    DbCslXMute expected = matrix;
    expected.m_abyXMute[0][2] = 0;
    expected.m_abyXMute[2][5] = 0;
    expected.m_abyXMute[0][5] = 1;
    EXPECT_TRUE(StoreMarks(edited, matrix, consoles));
    EXPECT_EQ(matrix, expected);
    EXPECT_EQ(CountMarkChanges(edited, matrix, consoles), 0);
    EXPECT_FALSE(StoreMarks(edited, matrix, consoles)) << "nothing left to write";
}

TEST(ConsXMuteRules, AConsoleBeyondTheMatrixHasNoEntry)
{
    // The matrix has 35 rows: console 35 is never the lower console of an entry, only the higher.
    const std::vector<int> consoles = {34, 35};
    CrossMuteMarks marks(2);
    marks.Set(0, 1, true);
    DbCslXMute matrix;
    EXPECT_TRUE(StoreMarks(marks, matrix, consoles));
    EXPECT_EQ(matrix.m_abyXMute[34][35], 1);
    const std::vector<int> reversed = {35, 34};
    DbCslXMute untouched;
    EXPECT_FALSE(StoreMarks(marks, untouched, reversed));
    EXPECT_EQ(untouched, DbCslXMute());
}

TEST(ConsXMuteRules, OnlyAudibleOverMutedOrMutedOverAudibleIsAChangeOfLevel)
{
    struct Case {
        std::optional<std::uint32_t> choice;
        std::uint8_t stored;
        bool differs;
    };
    const Case cases[] = {
        {kAttenuationMuted, kAttenuationAudible, true}, {kAttenuationAudible, kAttenuationMuted, true},
        {kAttenuationMuted, kAttenuationMuted, false},  {std::nullopt, kAttenuationMuted, false},
        {kAttenuationAudible, 9, false},                {5, kAttenuationAudible, false},
    };
    for (const Case& c : cases) {
        const std::string label = (c.choice ? std::to_string(*c.choice) : "none") + " over " + std::to_string(c.stored);
        EXPECT_EQ(AttenuationDiffers(c.choice, c.stored), c.differs) << label;
        DbSysFeature features;
        features.m_byCslXMuteLevel = c.stored;
        EXPECT_EQ(StoreAttenuation(c.choice, features), c.differs) << label;
        EXPECT_EQ(features.m_byCslXMuteLevel, c.differs ? *c.choice : c.stored) << label;
    }
}

}  // namespace

}  // namespace cons_xmute_rules_test
