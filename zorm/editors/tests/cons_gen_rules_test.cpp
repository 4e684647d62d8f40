// The console general view's decisions: default names, name clashes, when Add and Delete are
// offered, what a deleted console clears of the cross-muting, and the console's live region.
#include "zorm/editors/cons_gen_rules.h"

#include "zorm/dbase/db_system.h"

#include <gtest/gtest.h>

#include <tuple>

namespace cons_gen_rules_test {

namespace {

TEST(ConsGenRules, TheDefaultNameTakesTheSmallestNumberNoListedNameUses)
{
    const struct {
        std::vector<std::string> names;
        std::string expected;
    } cases[] = {
        {{}, "Csl1"},
        {{"Csl1", "Csl2", "Csl4"}, "Csl3"},
        // "MyCsl2" leaves "My2", which reads as no number; "Csl02" reads as 2.
        {{"Csl1", "MyCsl2"}, "Csl2"},
        {{"Csl1", "Csl02"}, "Csl3"},
        // A later row blocking the candidate starts the scan again.
        {{"Csl2", "Csl1"}, "Csl3"},
        {{"Dispatch", " Csl 1x"}, "Csl2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DefaultConsoleName(c.names), c.expected) << ::testing::PrintToString(c.names);
}

TEST(ConsGenRules, ANameClashesWithAnotherDefinedConsoleTrimmedAndCaseCounting)
{
    DbRArray<DbConsole> consoles;
    consoles.SetNumOfObjs(DbConsole::MAX_NUM_CONSOLES);
    for (const auto& [slot, name] : {std::pair{0, "Csl1"}, {1, "Dispatch"}, {4, "Ops"}}) {
        DbConsole console;
        console.m_bIsDefined = true;
        console.m_strName = name;
        consoles.SetAt(slot, console);
    }
    EXPECT_TRUE(IsConsoleNameDuplicate("Dispatch", consoles, 4));
    EXPECT_TRUE(IsConsoleNameDuplicate(" Ops ", consoles, 1));
    EXPECT_FALSE(IsConsoleNameDuplicate("dispatch", consoles, 4));
    // A console's own name, and blanks, are no clash.
    EXPECT_FALSE(IsConsoleNameDuplicate("Dispatch", consoles, 1));
    EXPECT_FALSE(IsConsoleNameDuplicate("   ", consoles, 1));
    // Undefined slots keep their default name "Csl" and do not count.
    EXPECT_FALSE(IsConsoleNameDuplicate("Csl", consoles, 0));
}

TEST(ConsGenRules, AddAndDeleteAreOfferedWithinTheLimitsAndNeverForTheMaster)
{
    EXPECT_TRUE(CanOfferAdd(35, false));
    EXPECT_FALSE(CanOfferAdd(36, false));
    EXPECT_FALSE(CanOfferAdd(2, true));
    EXPECT_FALSE(CanOfferDelete(1, 0, 5));
    EXPECT_TRUE(CanOfferDelete(2, 1, 0));
    EXPECT_FALSE(CanOfferDelete(2, 0, 0));
    EXPECT_FALSE(CanOfferDelete(3, 7, 7));
}

TEST(ConsGenRules, ADeletedConsoleLosesItsMarksAndTheLastOneWritesNothingPastTheMatrix)
{
    DbCslXMute matrix;
    for (auto& row : matrix.m_abyXMute)
        row.fill(1);
    ClearConsoleCrossMute(matrix, 4);
    for (std::size_t a = 0; a < DbCslXMute::kRows; ++a)
        for (std::size_t b = 0; b < DbCslXMute::kColumns; ++b)
            EXPECT_EQ(matrix.m_abyXMute[a][b], (a < 4 && b == 4) || (a == 4 && b > 4) ? 0 : 1) << a << " " << b;

    // Console 35 is only ever a column: [a][35] goes, the matrix ends at row 34 (ASan watches).
    matrix = DbCslXMute{};
    matrix.m_abyXMute[4][35] = 1;
    matrix.m_abyXMute[34][35] = 1;
    matrix.m_abyXMute[34][34] = 1;
    ClearConsoleCrossMute(matrix, 35);
    EXPECT_EQ(matrix.m_abyXMute[4][35], 0);
    EXPECT_EQ(matrix.m_abyXMute[34][35], 0);
    EXPECT_EQ(matrix.m_abyXMute[34][34], 1);

    const DbCslXMute before = matrix;
    ClearConsoleCrossMute(matrix, 36);
    ClearConsoleCrossMute(matrix, -1);
    EXPECT_TRUE(matrix == before);
}

TEST(ConsGenRules, TheConsoleRegionCoversTheRecordAndItsPartsWithTheSubOfTheChange)
{
    const std::tuple<bool, bool, bool, bool, int> subs[] = {
        {true, false, true, true, 1}, {false, true, true, false, 2}, {false, false, true, true, 4},
        {false, false, true, false, 3}, {false, false, false, true, 0},
    };
    for (const auto& [deleting, adding, changed, enabled, sub] : subs)
        EXPECT_EQ(ConsoleRegionSub(deleting, adding, changed, enabled), sub);

    const LiveUpdateRegion console = ConsoleRegion(DbConsole(), 2, 2, 9);
    EXPECT_EQ(std::tie(console.kind, console.index, console.sub, console.offset, console.length),
              std::make_tuple(3, std::uint16_t{2}, std::uint16_t{2}, 579, 146));
    EXPECT_EQ(ConsoleRegion(DbConsole(), 3, 1, 9).offset, 728);

    const LiveUpdateRegion timeslot = TimeslotRegion(9, 1, 9);
    EXPECT_EQ(std::tie(timeslot.kind, timeslot.index, timeslot.sub, timeslot.offset, timeslot.length),
              std::make_tuple(30, std::uint16_t{9}, std::uint16_t{1}, 449183, 3));
}

}  // namespace

}  // namespace cons_gen_rules_test
