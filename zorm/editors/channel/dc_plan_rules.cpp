/*
 * Converts, names and compares DC signalling plans. CompareDcPlans walks two copies of a plan and
 * records each difference with its change bits, and DcChangeMask merges those bits into one mask.
 * The latch comparison depends on IsLatchStateOffered to choose the rows and on LatchGroupOfState
 * to find where their currents are stored, because the page's state order is translated to the
 * plan's groups.
 */
#include "zorm/editors/channel/dc_plan_rules.h"

#include "zorm/editors/channel/plan_list.h"

namespace {

constexpr std::uint16_t kCountAndTx = 0x0400;
constexpr std::uint16_t kPelk = 0x0010;
constexpr std::uint16_t kMode = 0x0008;
constexpr std::uint16_t kDelay = 0x0004;
constexpr std::uint16_t kRepeater = 0x1000;
constexpr std::uint16_t kMonitor = 0x0800;
constexpr std::uint16_t kMuteR2 = 0x0040;
// Equal to kRepeater and kMonitor together, so a changed latch current sets the same bits as
// changing both functions.
constexpr std::uint16_t kLatch = 0x1800;

}  // namespace

std::string DcPlanName(int index)
{
    return PlanName(index, kDcPlanNameId);
}

// One stored unit is 0.5 mA, or 5 tenths: -5 becomes -25, shown as -2.5 mA.
int CurrentToTenths(std::int8_t current)
{
    return 5 * current;
}

// Integer division drops what is not a multiple of 5, so 27 is stored as 5 and comes back as 25.
// The quotient has to fit a signed byte.
std::int8_t TenthsToCurrent(int tenths)
{
    return static_cast<std::int8_t>(tenths / 5);
}

std::size_t LatchGroupOfState(int state)
{
    switch (state) {
    case kLatchRptEnMonDisState:
        return DbDCPlan::kLatchRptEnMonDis;
    case kLatchRptEnMonEnState:
        return DbDCPlan::kLatchRptEnMonEn;
    case kLatchRptDisMonDisState:
        return DbDCPlan::kLatchRptDisMonDis;
    // Takes the repeater-off, monitor-on state, and also any value outside the four states.
    default:
        return DbDCPlan::kLatchRptDisMonEn;
    }
}

std::int8_t DefaultLatchCurrent(int state)
{
    return state == kLatchRptEnMonEnState ? -5 : 0;
}

// Repeater alone offers state 0, monitor alone states 0 and 1, and both together states 0, 1 and
// 3.
bool IsLatchStateOffered(int state, bool repeater, bool monitor)
{
    switch (state) {
    case kLatchRptEnMonDisState:
        return repeater || monitor;
    case kLatchRptEnMonEnState:
        return monitor;
    case kLatchRptDisMonEnState:
        return repeater && monitor;
    default:
        return false;
    }
}

bool IsDcPlanInUse(const DbRArray<DbChannel>& channels, int plan)
{
    return IsPlanInUse(channels, plan, &DbChnInterface::m_byDCPlan);
}

std::vector<DcPlanDifference> CompareDcPlans(const DbDCPlan& stored, const DbDCPlan& edited)
{
    using F = DcPlanField;
    std::vector<DcPlanDifference> out;
    const auto add = [&out](F field, std::uint16_t mask, int frequency = 0, int state = 0) {
        out.push_back({field, frequency, state, mask});
    };
    // The edited count sets how many frequencies are compared, capped at the array size so that an
    // oversized count cannot index past the end.
    const std::size_t count = edited.m_byNumOfFreqs < DbDCPlan::kNumFreqs ? edited.m_byNumOfFreqs : DbDCPlan::kNumFreqs;
    if (stored.m_byNumOfFreqs != edited.m_byNumOfFreqs)
        add(F::Count, kCountAndTx);
    for (std::size_t i = 0; i < count; ++i)
        if (stored.m_acTxFreqCurrent[i] != edited.m_acTxFreqCurrent[i])
            add(F::TxCurrent, kCountAndTx, static_cast<int>(i));
    // A changed support flag is reported by itself. The current is compared only when both copies
    // have the strip on, since it has no effect otherwise; the pulse functions below follow the
    // same pattern.
    if (stored.m_bPlStripSupported != edited.m_bPlStripSupported)
        add(F::PelkStrip, kPelk);
    else if (edited.m_bPlStripSupported && stored.m_cPlStripCurrent != edited.m_cPlStripCurrent)
        add(F::PelkCurrent, kPelk);
    // Differences already found in the count, TX currents and strip stay in the result. The
    // mode-specific values are skipped because the two copies use different sets of them.
    if (stored.m_eDCMode != edited.m_eDCMode) {
        add(F::Mode, kMode);
        return out;
    }
    if (edited.m_eDCMode != DbDCPlan::kModeLatch) {
        if (stored.m_wInterFunctionDelay != edited.m_wInterFunctionDelay)
            add(F::Delay, kDelay);
        if (stored.m_bRepeaterSupported != edited.m_bRepeaterSupported) {
            add(F::PulseRepeater, kRepeater);
        } else if (edited.m_bRepeaterSupported) {
            if (stored.m_cRepeatOnCurrent != edited.m_cRepeatOnCurrent)
                add(F::RepeatOn, kRepeater);
            if (stored.m_cRepeatOffCurrent != edited.m_cRepeatOffCurrent)
                add(F::RepeatOff, kRepeater);
        }
        if (stored.m_bMonitorSupported != edited.m_bMonitorSupported)
            add(F::PulseMonitor, kMonitor);
        else if (edited.m_bMonitorSupported && stored.m_cMonitoringCurrent != edited.m_cMonitoringCurrent)
            add(F::Monitoring, kMonitor);
        if (stored.m_bMuteR2Supported != edited.m_bMuteR2Supported)
            add(F::MuteR2, kMuteR2);
        else if (edited.m_bMuteR2Supported && stored.m_cMuteR2Current != edited.m_cMuteR2Current)
            add(F::MuteR2Current, kMuteR2);
        return out;
    }
    if (stored.m_bRepeaterSupported != edited.m_bRepeaterSupported)
        add(F::LatchRepeater, kRepeater);
    if (stored.m_bMonitorSupported != edited.m_bMonitorSupported)
        add(F::LatchMonitor, kMonitor);
    for (std::size_t i = 0; i < count; ++i)
        for (int state = 0; state < kLatchStates; ++state) {
            // The edited flags decide, so switching monitor on also compares the states this newly
            // offers, against whatever the stored plan holds there.
            if (!IsLatchStateOffered(state, edited.m_bRepeaterSupported != 0, edited.m_bMonitorSupported != 0))
                continue;
            const std::size_t index = DbDCPlan::LatchIndex(LatchGroupOfState(state), i);
            if (stored.m_acLatchCurrent[index] != edited.m_acLatchCurrent[index])
                add(F::LatchCurrent, kLatch, static_cast<int>(i), state);
        }
    return out;
}

// Bits shared by several differences merge: a changed count and delay give 0x0400 | 0x0004 =
// 0x0404. Every difference that CompareDcPlans records has a nonzero mask, so 0 means its list was
// empty.
std::uint16_t DcChangeMask(const std::vector<DcPlanDifference>& differences)
{
    std::uint16_t mask = 0;
    for (const DcPlanDifference& difference : differences)
        mask = static_cast<std::uint16_t>(mask | difference.mask);
    return mask;
}
