// The audio box decisions as plain functions: the comparison of two audio box records (change
// values, timeslot entries, change-log lines), the regions it sends, and what a relay choice
// offers and changes.
#include "zorm/editors/cons_yem_rules.h"

#include "zorm/editors/common/live_region.h"
#include "zorm/shell/core/resource_model.h"
#include "zorm/shell/core/testing/fake_resource_model.h"

#include <gtest/gtest.h>

#include <tuple>

namespace cons_yem_rules_test {

namespace {

using Region = std::tuple<int, int, int, int, int>;

std::vector<Region> Regions(int console, const DbYEM& yem, const YemChanges& changes)
{
    std::vector<Region> regions;
    for (const LiveUpdateRegion& r : YemRegions(console, yem, changes, 9))
        regions.emplace_back(r.kind, r.index, r.sub, r.offset, r.length);
    return regions;
}

const YemLabels kLabels{"YEM Presence", "Switch Radio to Speaker", "Call Director", "Interface", "Type"};

class ConsYemRules : public ::testing::Test {
protected:
    void SetUp() override { LoadYemStrings(); }
};

TEST_F(ConsYemRules, ComparisonsGiveTheirChangeValuesTimeslotsLinesAndRegions)
{
    struct Case {
        const char* name;
        std::function<void(DbYEM& view, DbYEM& app)> change;
        YemTimeslots timeslots;
        std::vector<Region> regions;
        std::vector<YemLogLine> lines;
    };
    const std::vector<Case> cases = {
        {"audio box given up with an Enhanced call director",
         [](DbYEM& view, DbYEM& app) {
             app.m_CallDir.m_eType = DbCallDir::kTypeEnhanced;
             view.m_bWithoutYEM = true;
         },
         {2, 7, -1, -1},
         {{30, 7, 1, 449177, 3}, {30, 2, 1, 449162, 3}, {4, 514, 0, 683, 38}},
         {{YemLogLine::kRemoved, "YEM Presence", ""}}},
        {"audio box taken back",
         [](DbYEM&, DbYEM& app) { app.m_bWithoutYEM = true; },
         {-1, -1, 4, -1},
         {{30, 4, 2, 449168, 3}, {4, 258, 0, 683, 38}},
         {{YemLogLine::kAdded, "YEM Presence", ""}}},
        {"call director from None to Enhanced",
         [](DbYEM& view, DbYEM&) { view.m_CallDir.m_eType = DbCallDir::kTypeEnhanced; },
         {2, -1, 2, 9},
         {{5, 770, 0, 718, 3}, {30, 9, 2, 449183, 3}},
         {{YemLogLine::kChanged, "Call Director - Type", "Enhanced"}}},
        {"Local PTT moved from relay 1 to relay 3",
         [](DbYEM& view, DbYEM& app) {
             app.m_RelayAr[0].m_nFunction = DbYEMRelay::kFunctionLocalPtt;
             view.m_RelayAr[2].m_nFunction = DbYEMRelay::kFunctionLocalPtt;
         },
         {},
         {{4, 3330, 0, 687, 2}, {4, 2818, 0, 691, 2}},
         {{YemLogLine::kRemoved, "Relay 1 - Local PTT Relay", ""}, {YemLogLine::kAdded, "Relay 3 - Local PTT Relay", ""}}},
        {"idle state and use of a used relay",
         [](DbYEM& view, DbYEM& app) {
             app.m_RelayAr[1].m_nFunction = DbYEMRelay::kFunctionLocalPtt;
             view.m_RelayAr[1].m_nFunction = DbYEMRelay::kFunctionSelectedActivity;
             view.m_RelayAr[1].m_nIdleState = 1;
         },
         {},
         {{4, 1538, 0, 689, 2}},
         {{YemLogLine::kChanged, "Relay 2", "Select Channel Activity Relay"}, {YemLogLine::kChanged, "Relay 2", "Closed"}}},
        {"Telephone on recorder output 2, Call Director off output 1",
         [](DbYEM& view, DbYEM& app) {
             view.m_RecorderAr[1].m_bTelephone = 1;
             app.m_RecorderAr[0].m_bCallDirector = 1;
         },
         {},
         {{4, 770, 0, 707, 5}, {4, 1026, 0, 712, 5}},
         {{YemLogLine::kRemoved, "Recorder1 - Call Director", ""}, {YemLogLine::kAdded, "Recorder2 - Telephone", ""}}},
        {"speaker switch and interface",
         [](DbYEM& view, DbYEM&) {
             view.m_CallDir.m_bSwitchRadioToSpeaker = 1;
             view.m_CallDir.m_byInterface = DbCallDir::kInterface600Ohms;
         },
         {},
         {{5, 258, 0, 718, 3}},
         {{YemLogLine::kChanged, "Switch Radio to Speaker", "1"}, {YemLogLine::kChanged, "Call Director - Interface", "600 Ohms"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbYEM view;
        DbYEM app;
        c.change(view, app);
        const YemChanges changes = CompareYem(view, app, c.timeslots, kLabels);
        EXPECT_EQ(Regions(2, view, changes), c.regions);
        EXPECT_EQ(changes.lines, c.lines);
    }
}

TEST_F(ConsYemRules, OnlyPresenceAndTypeChangesCloseTheStatusViews)
{
    DbYEM view;
    DbYEM app;
    view.m_RecorderAr[0].m_bSelectRadio = 1;
    EXPECT_FALSE(CompareYem(view, app, {}, kLabels).presenceChanged);
    view.m_CallDir.m_eType = DbCallDir::kTypeBasic;
    EXPECT_TRUE(CompareYem(view, app, {}, kLabels).presenceChanged);
    app.m_CallDir.m_eType = DbCallDir::kTypeBasic;
    view.m_CallDir.m_eType = DbCallDir::kTypeNone;
    const YemChanges toNone = CompareYem(view, app, {}, kLabels);
    EXPECT_EQ(toNone.callDirector, 4);
    EXPECT_FALSE(toNone.entry1.Set()) << "no call director timeslot to free";
}

TEST_F(ConsYemRules, ARelayChoiceOffersFreeAndOwnRelaysAndChangesOnlyWhatDiffers)
{
    DbYEM yem;
    yem.m_RelayAr[0].m_nFunction = DbYEMRelay::kFunctionSelectedActivity;
    yem.m_RelayAr[2].m_nFunction = DbYEMRelay::kFunctionLocalPtt;
    yem.m_RelayAr[3].m_nFunction = DbYEMRelay::kFunctionAuxOutput;
    EXPECT_EQ(OfferedRelayPorts(yem, DbYEMRelay::kFunctionLocalPtt), (std::vector<int>{1, 2}));
    EXPECT_EQ(OfferedRelayPorts(yem, DbYEMRelay::kFunctionSelectedActivity), (std::vector<int>{0, 1}));
    EXPECT_TRUE(RelayButton(yem, DbYEMRelay::kFunctionLocalPtt).edit);

    struct Case {
        RelayChoice choice;
        bool changes;
    };
    for (const Case& c : {Case{{false, 2, 0}, false}, Case{{false, 2, 1}, true}, Case{{false, 2, 5}, false},
                          Case{{false, 1, -1}, true}, Case{{false, -1, 1}, false}, Case{{true, -1, -1}, true},
                          Case{{false, 3, 1}, true}})
        EXPECT_EQ(RelayChoiceChanges(yem, DbYEMRelay::kFunctionLocalPtt, c.choice), c.changes)
            << c.choice.port << " " << c.choice.idle;

    FakeResourceModel tree;
    tree.AddFakeConsole(4).yemRelays = {{0, kResourceYemFunction}, {1, 0}, {2, kResourceYemFunction}, {3, 3}};
    // A relay another function holds is not taken.
    EXPECT_FALSE(ApplyRelayChoice(yem, tree, 4, DbYEMRelay::kFunctionLocalPtt, {false, 3, 0}));
    EXPECT_EQ(yem.m_RelayAr[3].m_nFunction, DbYEMRelay::kFunctionAuxOutput);
    // Moving: the old relay released, the new one held by the audio box function.
    EXPECT_TRUE(ApplyRelayChoice(yem, tree, 4, DbYEMRelay::kFunctionLocalPtt, {false, 1, 1}));
    EXPECT_EQ(tree.consoles[0].yemRelays, (FakeResourceModel::Ports{{0, kResourceYemFunction}, {1, kResourceYemFunction},
                                                                    {2, 0}, {3, 3}}));
    EXPECT_EQ(yem.m_RelayAr[1].m_nFunction, DbYEMRelay::kFunctionLocalPtt);
    EXPECT_EQ(yem.m_RelayAr[1].m_nIdleState, 1);
    EXPECT_EQ(yem.m_RelayAr[2].m_nFunction, 0);
    EXPECT_FALSE(ApplyRelayChoice(yem, tree, 4, DbYEMRelay::kFunctionLocalPtt, {false, 1, 1})) << "nothing new";
    EXPECT_FALSE(ApplyRelayChoice(yem, tree, 4, DbYEMRelay::kFunctionSelectedActivity, {false, 7, 0}));
}

}  // namespace

}  // namespace cons_yem_rules_test
