// The phone line decisions as plain functions: the consoles' free CO circuits, the lines the pools
// list, which consoles may take a line, the default name, and what a change of a line is to the
// central processor.
#include "zorm/editors/phone_line_rules.h"

#include <gtest/gtest.h>

#include <functional>

namespace phone_line_rules_test {

namespace {

DbLine DefinedLine(std::uint8_t console, std::uint8_t circuit, std::uint8_t access)
{
    DbLine line;
    line.m_bIsDefined = true;
    line.m_strName = "Line1";
    line.m_byConsole = console;
    line.m_byCircuit = circuit;
    line.m_byAccess = access;
    return line;
}

TEST(PhoneLineRules, CircuitsAreTakenAndFreedPerConsoleAndOnlyInRange)
{
    FreeCircuits circuits;
    EXPECT_TRUE(circuits.IsFree(0, 0));
    EXPECT_TRUE(circuits.IsFree(kLineConsoles - 1, 1));
    for (const auto& [console, circuit] : {std::pair{-1, 0}, {kLineConsoles, 0}, {0, -1}, {0, 2}})
        EXPECT_FALSE(circuits.IsFree(console, circuit)) << console << "/" << circuit;

    circuits.Take(3, 0);
    EXPECT_FALSE(circuits.IsFree(3, 0));
    EXPECT_TRUE(circuits.AnyFree(3)) << "its other circuit";
    circuits.Take(3, 1);
    EXPECT_FALSE(circuits.AnyFree(3));
    EXPECT_TRUE(circuits.AnyFree(2)) << "a neighbour keeps its own";
    circuits.Take(kLineConsoles, 0);  // ignored, nothing beyond the table is written
    circuits.Free(3, 1);
    EXPECT_TRUE(circuits.IsFree(3, 1));
    circuits.FreeAll();
    EXPECT_TRUE(circuits.IsFree(3, 0));
}

TEST(PhoneLineRules, AConsoleTakesALineOnlyDefinedWithItsModuleAndAFreeCircuit)
{
    DbConsole console;
    console.m_bIsDefined = true;
    console.m_bDualCOLines = true;
    FreeCircuits circuits;
    EXPECT_TRUE(ConsoleMayTakeLine(console, 4, circuits));
    circuits.Take(4, 0);
    circuits.Take(4, 1);
    EXPECT_FALSE(ConsoleMayTakeLine(console, 4, circuits)) << "both circuits carry a line";
    circuits.Free(4, 1);
    console.m_bDualCOLines = false;
    EXPECT_FALSE(ConsoleMayTakeLine(console, 4, circuits)) << "no Dual CO Lines Module";
    console.m_bDualCOLines = true;
    console.m_bIsDefined = false;
    EXPECT_FALSE(ConsoleMayTakeLine(console, 4, circuits));
}

TEST(PhoneLineRules, PoolMembersAreTheLinesOfDefinedPoolsOnly)
{
    DbEArray<DbLinePool> pools;
    pools.SetNumOfObjs(DbLinePool::MAX_NUM_LINE_POOLS);
    DbLinePool pool;
    pool.m_bIsDefined = true;
    pool.m_abyMembers[0] = 5;
    pool.m_abyMembers[1] = DbLine::MAX_NUM_LINES - 1;
    pool.m_abyMembers[2] = DbLine::MAX_NUM_LINES;  // no line
    pools.SetAt(0, pool);
    DbLinePool freed = pool;
    freed.m_bIsDefined = false;
    freed.m_abyMembers[0] = 9;
    pools.SetAt(1, freed);

    const auto members = PoolMembers(pools);
    for (std::uint32_t line = 0; line < DbLine::MAX_NUM_LINES; ++line)
        EXPECT_EQ(members[line], line == 5 || line == DbLine::MAX_NUM_LINES - 1) << line;
}

TEST(PhoneLineRules, TheDefaultNameTakesTheFirstNumberNoListedNameUses)
{
    EXPECT_EQ(DefaultLineName("Line", {}), "Line1");
    EXPECT_EQ(DefaultLineName("Line", {"Line1", "Line3", "Lobby"}), "Line2");
    EXPECT_EQ(DefaultLineName("Line", {"Line1", "Line2", " Line3 spare"}), "Line4")
        << "a name holding the prefix uses the number after it";
    EXPECT_EQ(DefaultLineName("Line", {"Spare Line", "Line2"}), "Line1") << "no number after it: none used";
}

TEST(PhoneLineRules, AComparisonListsTheChangedFieldsInLogOrderAndWhatTheyCost)
{
    struct Case {
        const char* name;
        std::function<void(DbLine& stored, DbLine& edited)> change;
        std::vector<LineField> fields;
        bool major;
        bool reroute;
    };
    const std::vector<Case> cases = {
        {"nothing", [](DbLine&, DbLine&) {}, {}, false, false},
        {"a shareable line moved to another console",
         [](DbLine&, DbLine& edited) { edited.m_byConsole = 2; },
         {LineField::Console},
         true,
         true},
        {"a shareable line moved to the other circuit",
         [](DbLine&, DbLine& edited) { edited.m_byCircuit = 1; },
         {LineField::Circuit},
         true,
         true},
        {"a local line moved: no re-routing",
         [](DbLine& stored, DbLine& edited) {
             stored.m_byAccess = edited.m_byAccess = DbLine::kAccessLocal;
             edited.m_byConsole = 2;
         },
         {LineField::Console},
         true,
         false},
        {"made local on another console",
         [](DbLine&, DbLine& edited) {
             edited.m_byAccess = DbLine::kAccessLocal;
             edited.m_byConsole = 2;
         },
         {LineField::Console, LineField::Access},
         true,
         false},
        {"privacy, interface and dialing",
         [](DbLine&, DbLine& edited) {
             edited.m_bPrivate = 0;
             edited.m_nInterface = 1;
             edited.m_byDialingMode = DbLine::kDialingPulse;
         },
         {LineField::Private, LineField::Interface, LineField::DialingMode},
         true,
         false},
        {"name, hook flash and pools: no re-routing",
         [](DbLine&, DbLine& edited) {
             edited.m_strName = "Lobby";
             edited.m_byHookFlash = 50;
             edited.m_bAllowLinePool = 1;
         },
         {LineField::Name, LineField::HookFlash, LineField::AllowLinePool},
         false,
         false},
        {"trailing blanks are no new name",
         [](DbLine&, DbLine& edited) { edited.m_strName = "Line1  "; },
         {},
         false,
         false},
    };
    for (const Case& c : cases) {
        DbLine stored = DefinedLine(1, 0, DbLine::kAccessShareable);
        DbLine edited = stored;
        c.change(stored, edited);
        const LineComparison comparison = CompareLines(stored, edited);
        EXPECT_EQ(comparison.fields, c.fields) << c.name;
        EXPECT_EQ(comparison.major, c.major) << c.name;
        EXPECT_EQ(comparison.reroute, c.reroute) << c.name;
    }
}

}  // namespace

}  // namespace phone_line_rules_test
