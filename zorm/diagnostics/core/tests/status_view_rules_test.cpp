/*
 * Checks the rules that turn status codes into what the status views show: texts, colours, row
 * cells and whether a test applies at all. Most tests walk a table of cases or call a rule
 * directly with literal codes, and unknown codes are covered beside the known ones, usually giving
 * an empty text. The test on what a console lacks works differently: it changes one console and
 * one speaker table step by step, so its checks depend on the order of the changes before them.
 */
#include "zorm/diagnostics/core/status_view_rules.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace status_view_rules_test {

namespace {

using C = CellColour;

TEST(ConsoleStatus, TheNetworkStateAndTheOverallResultGiveTheRow)
{
    struct Case {
        int state, overall;
        std::string text;
        int code;
        CellColour colour;
        bool clears;
    };
    // The state is looked at first: states 0, 1 and 2 show their own text although the overall
    // result is 1, which reads as passed in state 3 only. An overall result of 7 or a state of 4
    // gives a blank black row. The last column is true just for states 0 to 2, so an unknown state
    // keeps the overall result.
    const std::vector<Case> cases = {
        {3, 1, "Passed", kStatusPassed, C::Black, false},     {3, 0, "Failed", kStatusFailed, C::Red, false},
        {3, 7, "", kStatusNone, C::Black, false},             {0, 1, "Network Down", kStatusNetworkDown, C::Red, true},
        {1, 1, "Bootstrap", kStatusBootstrap, C::Red, true},  {2, 1, "Standalone", kStatusStandalone, C::Blue, true},
        {4, 1, "", kStatusNone, C::Black, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const ConsoleStatusLook look = ConsoleStatusOf(c.state, c.overall);
        EXPECT_EQ(look.text, c.text);
        EXPECT_EQ(look.code, c.code);
        EXPECT_EQ(look.colour, c.colour);
        EXPECT_EQ(ClearsOverallResult(c.state), c.clears);
    }
}

TEST(TestResults, EachCodeReadsAsItsBoardShowsIt)
{
    // {code, central processor, VIK, audio box}, each text and colour.
    using Look = std::pair<std::string, CellColour>;
    // The boards differ in two codes: 2 is blank for the audio box, and 5 is blank for the VIK.
    // Code 9 stands for any unknown one and must not be coloured red.
    const std::vector<std::tuple<int, Look, Look, Look>> cases = {
        {0, {"Passed", C::Black}, {"Passed", C::Black}, {"Passed", C::Black}},
        {1, {"Failed", C::Red}, {"Failed", C::Red}, {"Failed", C::Red}},
        {2, {"IF Failed", C::Red}, {"IF Failed", C::Red}, {"", C::Black}},
        {3, {"Analog Failed", C::Red}, {"Analog Failed", C::Red}, {"Analog Failed", C::Red}},
        {4, {"Digital Failed", C::Red}, {"Digital Failed", C::Red}, {"Digital Failed", C::Red}},
        {5, {"N/A", C::Black}, {"", C::Black}, {"N/A", C::Black}},
        {6, {"Not Tested", C::Black}, {"Not Tested", C::Black}, {"Not Tested", C::Black}},
        {9, {"", C::Black}, {"", C::Black}, {"", C::Black}},
    };
    for (const auto& [code, zur, vik, yem] : cases) {
        SCOPED_TRACE(code);
        // The code is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        const auto look = [code = code](SourceKind kind) {
            const ResultLook result = TestResultOf(kind, code);
            return Look{result.status, result.colour};
        };
        EXPECT_EQ(look(SourceKind::Zur), zur);
        EXPECT_EQ(look(SourceKind::Vik), vik);
        EXPECT_EQ(look(SourceKind::Yem), yem);
    }
}

TEST(TestResults, OffTheNetworkOnlyTheAudioBoxTestsOfAConsoleWithoutOneAreNotApplicable)
{
    for (int test = 0; test < kZurTests; ++test) {
        // Tests 2 to 7 are the ones that need the audio box; with the last argument true they read
        // N/A, while 1 and 8 on either side still fail.
        const bool absent = test >= 2 && test <= 7;
        EXPECT_EQ(OfflineResultOf(SourceKind::Zur, test, true).status, absent ? "N/A" : "Failed") << test;
        EXPECT_EQ(OfflineResultOf(SourceKind::Zur, test, false).colour, C::Red) << test;
    }
    // The audio box's own tests follow the same argument: black when the console has no box,
    // failed when it should have one. The VIK below ignores it.
    EXPECT_EQ(OfflineResultOf(SourceKind::Yem, 13, true).colour, C::Black);
    EXPECT_EQ(OfflineResultOf(SourceKind::Yem, 13, false).status, "Failed");
    EXPECT_EQ(OfflineResultOf(SourceKind::Vik, 0, true).status, "Failed");
}

TEST(TestNames, PortsAndTests)
{
    EXPECT_EQ(VikPortName(1), "VIK PORT #01");
    EXPECT_EQ(VikPortName(9), "VIK PORT #09");
    EXPECT_EQ(VikPortName(10), "VIK PORT #10");
    EXPECT_EQ(VikPortName(12), "VIK PORT #12");
    // Ports run from 1 to 12, padded to two digits; 0 and 13 on either side give an empty name
    // instead of an error.
    EXPECT_EQ(VikPortName(13), "");
    EXPECT_EQ(VikPortName(0), "");
    EXPECT_EQ(VikPortsShown(1), 12);
    EXPECT_EQ(VikPortsShown(0), 6);
    // Only 0 and 1 are known here; another value shows no ports at all.
    EXPECT_EQ(VikPortsShown(2), 0);
    EXPECT_EQ(ZurTestName(0), "CO Line 0");
    EXPECT_EQ(ZurTestName(10), "Fan Detect");
    EXPECT_EQ(ZurTestName(11), "");
    EXPECT_EQ(YemPortName(10), "Recoder 1 Output");
    EXPECT_EQ(YemPortName(14), "");
    EXPECT_EQ(WithoutTrailingBlanks("Ops     "), "Ops");
    // A name of nothing but blanks becomes empty.
    EXPECT_EQ(WithoutTrailingBlanks("   "), "");
}

TEST(ZurTests, WhatTheConsoleLacksIsNotApplicable)
{
    DbConsole console;
    console.m_bDualCOLines = false;
    console.m_YEM.m_CallDir.m_eType = DbCallDir::kTypeNone;
    // Tests 0 and 1 hang on the dual CO lines and test 2 on the call director's type; both are
    // switched off here and on again below, where the same tests become applicable.
    EXPECT_TRUE(IsZurTestNotApplicable(0, 4, console, nullptr));
    EXPECT_TRUE(IsZurTestNotApplicable(1, 4, console, nullptr));
    EXPECT_TRUE(IsZurTestNotApplicable(2, 4, console, nullptr));
    // Without the speaker table the speaker tests show their results.
    EXPECT_FALSE(IsZurTestNotApplicable(6, 4, console, nullptr));
    console.m_bDualCOLines = true;
    console.m_YEM.m_CallDir.m_eType = DbCallDir::kTypeBasic;
    EXPECT_FALSE(IsZurTestNotApplicable(0, 4, console, nullptr));
    EXPECT_FALSE(IsZurTestNotApplicable(2, 4, console, nullptr));

    // Speaker 2 is heard on output 0 of console 4's central processor; an undefined speaker and
    // an undefined user count for nothing.
    DbRArray<DbSpeaker> speakers;
    // The table needs its size first, so that index 2 used below exists.
    speakers.SetNumOfObjs(6);
    DbSpeaker heard;
    heard.m_bIsDefined = true;
    heard.m_UserAr[0].m_bIsDefined = true;
    heard.m_UserAr[0].m_byConsole = 4;
    heard.m_UserAr[0].m_byPosition = kZurPosition;
    heard.m_UserAr[0].m_byPort = 0;
    heard.m_UserAr[1].m_bIsDefined = false;
    heard.m_UserAr[1].m_byConsole = 4;
    heard.m_UserAr[1].m_byPosition = kZurPosition;
    heard.m_UserAr[1].m_byPort = 1;
    speakers.SetAt(2, heard);
    // Test 6 looks for output 0 and test 7 for output 1. User 0 satisfies test 6 for console 4;
    // user 1 would satisfy test 7 but is undefined, so that test stays not applicable.
    EXPECT_FALSE(IsZurTestNotApplicable(6, 4, console, &speakers));
    EXPECT_TRUE(IsZurTestNotApplicable(7, 4, console, &speakers));
    // The console number has to match too: the speaker is heard on console 4, which does not help
    // console 3.
    EXPECT_TRUE(IsZurTestNotApplicable(6, 3, console, &speakers));
    heard.m_bIsDefined = false;
    speakers.SetAt(2, heard);
    // User 0 is still defined, yet the speaker's own flag overrules it.
    EXPECT_TRUE(IsZurTestNotApplicable(6, 4, console, &speakers));
    // Test 9 does not depend on the speakers, so the table without a defined speaker leaves it
    // applicable.
    EXPECT_FALSE(IsZurTestNotApplicable(9, 4, console, &speakers));
}

TEST(HardwareView, ShowsOnlyTheHighlightedBoardOfTheSelectedConsole)
{
    // {selected console, highlighted source, console asked, source asked, showing}
    const std::vector<std::tuple<int, int, int, int, bool>> cases = {
        {4, 2, 4, 2, true},   {4, 2, 4, 1, false}, {4, 2, 1, 2, false}, {4, 5, 4, 5, true},
        {4, 0, 4, 0, true},   {4, 4, 4, 4, false}, {4, -1, 4, -1, false}, {-1, 5, -1, 5, false},
        {36, 5, 36, 5, false}, {35, 3, 35, 3, true},
    };
    // Equal pairs are not enough: both numbers must also be valid. Console 35 shows its board
    // while 36 and -1 do not, and sources 4 and -1 never show even when they match.
    for (const auto& [selected, shown, console, source, showing] : cases)
        EXPECT_EQ(IsShowing(selected, shown, console, source), showing) << selected << " " << shown;
}

TEST(NetworkView, RowsByStateAndLinks)
{
    // The holder keeps the links west, east, Pp.
    NetworkStatus::Entry bootstrap{1, {1, 0, 2}};
    NetworkRowLook row = NetworkRowOf(bootstrap, false);
    // The cells put the east link before the west one, the reverse of the holder: from {1, 0, 2}
    // east 0 gives Failed, west 1 gives OK, and Pp 2 gives a blank.
    EXPECT_EQ(row.cells, (std::array<std::string, 4>{"Bootstrap", "Failed", "OK", ""}));
    EXPECT_EQ(row.colour, C::Red);
    row = NetworkRowOf({2, {1, 1, 1}}, false);
    EXPECT_EQ(row.cells[0], "Standalone");
    EXPECT_EQ(row.colour, C::Blue);
    row = NetworkRowOf({3, {1, 1, 0}}, false);
    EXPECT_EQ(row.cells, (std::array<std::string, 4>{"Network", "OK", "OK", "Failed"}));
    EXPECT_EQ(row.colour, C::Black);
    row = NetworkRowOf({0, {0, 0, 1}}, false);
    EXPECT_EQ(row.cells[0], "Failed");
    EXPECT_EQ(row.colour, C::Red);
    // An unknown state leaves the first cell blank.
    EXPECT_EQ(NetworkRowOf({5, {1, 1, 1}}, false).cells[0], "");
    // A console alone: only its Pp link tells anything.
    row = NetworkRowOf({0, {0, 0, 2}}, true);
    // State 0 with both links at 0 would be a red Failed row on a network; with the last argument
    // true those values are ignored and the row is black.
    EXPECT_EQ(row.cells, (std::array<std::string, 4>{"Standalone", "OK", "OK", ""}));
    EXPECT_EQ(row.colour, C::Black);
}

}  // namespace

}  // namespace status_view_rules_test
