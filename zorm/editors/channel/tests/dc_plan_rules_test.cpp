// The DC plan rules: names, the current units, the latch states, the channels that use a plan,
// and the field-by-field difference of two plans with its change mask.
#include "zorm/editors/channel/dc_plan_rules.h"
#include "zorm/editors/channel/radio_channel_views.h"

#include <gtest/gtest.h>

#include <functional>

namespace dc_plan_rules_test {

namespace {

TEST(DcPlanRules, NamesAndCurrents)
{
    // Index 0 is the default plan and has no number. From 1 on, the index is padded to two places,
    // so 1 gives "DC  1" with two blanks and 31 gives "DC 31".
    RegisterRadioChannelViews();
    EXPECT_EQ(DcPlanName(0), "Default");
    EXPECT_EQ(DcPlanName(1), "DC  1");
    EXPECT_EQ(DcPlanName(31), "DC 31");
    // A stored current counts steps of five tenths: -7 gives -35 and 25 gives 125. The way back
    // divides by five and drops the remainder, so -7 tenths give -1 where rounding down would give
    // -2.
    EXPECT_EQ(CurrentToTenths(-7), -35);
    EXPECT_EQ(CurrentToTenths(25), 125);
    EXPECT_EQ(TenthsToCurrent(25), 5);
    EXPECT_EQ(TenthsToCurrent(-125), -25);
    EXPECT_EQ(TenthsToCurrent(-7), -1) << "toward zero";
}

TEST(DcPlanRules, TheLatchStatesOfferedByTheRepeaterAndMonitorFlags)
{
    // {repeater, monitor} -> states 0 to 3 offered.
    const struct {
        // State 0 needs either flag, state 1 the monitor and state 3 both flags. State 2 is
        // offered in none of the four combinations.
        bool repeater, monitor;
        std::array<bool, 4> offered;
    } cases[] = {
        {true, true, {true, true, false, true}},
        {false, true, {true, true, false, false}},
        {true, false, {true, false, false, false}},
        {false, false, {false, false, false, false}},
    };
    for (const auto& c : cases)
        for (int state = 0; state < kLatchStates; ++state)
            EXPECT_EQ(IsLatchStateOffered(state, c.repeater, c.monitor), c.offered[static_cast<std::size_t>(state)])
                << c.repeater << c.monitor << state;
    // The latch states number the choices, while the plan's current array is indexed by its own
    // group constants, so a state has to pass through this mapping before LatchIndex.
    EXPECT_EQ(LatchGroupOfState(kLatchRptEnMonEnState), DbDCPlan::kLatchRptEnMonEn);
    EXPECT_EQ(LatchGroupOfState(kLatchRptDisMonDisState), DbDCPlan::kLatchRptDisMonDis);
    EXPECT_EQ(DefaultLatchCurrent(kLatchRptEnMonEnState), -5);
}

TEST(DcPlanRules, ChangesInLogOrderWithTheirMaskAndAModeChangeAlone)
{
    using F = DcPlanField;
    struct Case {
        const char* what;
        // Gets two equal plans, so the differences expected are exactly those the function makes.
        // A setting wanted in both has to be written to both.
        std::function<void(DbDCPlan&, DbDCPlan&)> change;  // stored, edited
        std::vector<DcPlanDifference> expected;
        std::uint16_t mask;
    };
    const std::vector<Case> cases{
        {"count and a TX current",
         [](DbDCPlan&, DbDCPlan& e) {
             // The count and the TX current share the bit 0x0400, so two differences still give
             // the mask 0x0400.
             e.m_byNumOfFreqs = 3;
             e.m_acTxFreqCurrent[1] = 20;
         },
         {{F::Count, 0, 0, 0x0400}, {F::TxCurrent, 1, 0, 0x0400}}, 0x0400},
        {"a latch current",
         [](DbDCPlan&, DbDCPlan& e) {
             e.m_bMonitorSupported = 1;
             // The difference names the frequency index 1 and the latch state, not the group
             // constant used for the array.
             e.m_acLatchCurrent[DbDCPlan::LatchIndex(DbDCPlan::kLatchRptEnMonEn, 1)] = -6;
         },
         {{F::LatchCurrent, 1, kLatchRptEnMonEnState, 0x1800}}, 0x1800},
        {"the mode alone whatever else changed",
         [](DbDCPlan&, DbDCPlan& e) {
             e.m_eDCMode = DbDCPlan::kModePulse;
             e.m_wInterFunctionDelay = 10;
         },
         {{F::Mode, 0, 0, 0x0008}}, 0x0008},
        {"pulse currents only while their function is on",
         [](DbDCPlan& s, DbDCPlan& e) {
             // Mode and repeater flag are set in both plans and so do not show up themselves. The
             // repeat-off current is then reported, the mute R2 current is not, and the mask is
             // 0x0004 | 0x1000 = 0x1004.
             s.m_eDCMode = e.m_eDCMode = DbDCPlan::kModePulse;
             s.m_bRepeaterSupported = e.m_bRepeaterSupported = 1;
             e.m_cRepeatOffCurrent = 3;
             e.m_cMuteR2Current = 4;
             e.m_wInterFunctionDelay = 500;
         },
         {{F::Delay, 0, 0, 0x0004}, {F::RepeatOff, 0, 0, 0x1000}}, 0x1004},
        {"Pelk flag, not its current",
         [](DbDCPlan&, DbDCPlan& e) {
             e.m_bPlStripSupported = 1;
             e.m_cPlStripCurrent = 2;
         },
         {{F::PelkStrip, 0, 0, 0x0010}}, 0x0010},
    };
    for (const Case& c : cases) {
        DbDCPlan stored;
        stored.m_bIsDefined = true;
        stored.m_bMonitorSupported = 1;
        DbDCPlan edited = stored;
        c.change(stored, edited);
        const auto differences = CompareDcPlans(stored, edited);
        // Comparing the vectors checks the order of the differences as well as their content.
        EXPECT_EQ(differences, c.expected) << c.what;
        EXPECT_EQ(DcChangeMask(differences), c.mask) << c.what;
    }
}

TEST(DcPlanRules, AChannelUsesThePlanOfItsSecondInterfaceOnlyWithTwoInterfaces)
{
    DbRArray<DbChannel> channels;
    channels.SetNumOfObjs(DbChannel::MAX_NUM_CHANNELS);
    DbChannel channel;
    channel.m_bIsDefined = true;
    // The main interface keeps its default plan, so plan 6 can be found through the alternate
    // interface alone, and that one counts once the standby mode names it.
    channel.m_AltInterface.m_byDCPlan = 6;
    channels.SetAt(9, channel);
    EXPECT_FALSE(IsDcPlanInUse(channels, 6));
    channels[9].m_eStandbyMode = DbChannel::kStandbyAltInterface;
    EXPECT_TRUE(IsDcPlanInUse(channels, 6));
}

}  // namespace

}  // namespace dc_plan_rules_test
