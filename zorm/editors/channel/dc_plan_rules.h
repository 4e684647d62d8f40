// The DC signalling plans as their editor names, shows and compares them: plan names, the
// current units (a stored byte counts half milliamperes, an edit tenths), the latch states as the
// page shows them and the groups the plan stores them in, which latch states a plan offers, the
// channels that use a plan, and the field-by-field difference of two copies of a plan with the
// bits of the change mask that the central processor reads from a live update.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_plans.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr unsigned kDcPlanNameId = 272;
inline constexpr int kDcPlanCount = static_cast<int>(DbDCPlan::MAX_NUM_DC_PLANS);

// The latch states as the page's rows show them.
enum LatchState : int {
    kLatchRptEnMonDisState = 0,
    kLatchRptEnMonEnState = 1,
    kLatchRptDisMonDisState = 2,
    kLatchRptDisMonEnState = 3,
    kLatchStates = 4,
};

// "Default" for plan 0; "DC" followed by the index as " %2d" for plans 1 to 31 ("DC  3").
std::string DcPlanName(int index);
// A stored current (half milliamperes) as the edit's value in tenths, and back (toward zero).
int CurrentToTenths(std::int8_t current);
std::int8_t TenthsToCurrent(int tenths);
// The group of the plan's latch table that holds a state's currents.
std::size_t LatchGroupOfState(int state);
// A new plan's latch current of the state.
std::int8_t DefaultLatchCurrent(int state);
// Whether a latch state is offered with the repeater and monitor flags (the state with neither
// never is).
bool IsLatchStateOffered(int state, bool repeater, bool monitor);
// Whether a defined channel uses the plan: its first interface names it, or its second does while
// the channel works with two interfaces.
bool IsDcPlanInUse(const DbRArray<DbChannel>& channels, int plan);

enum class DcPlanField {
    Count,
    TxCurrent,
    PelkStrip,
    PelkCurrent,
    Mode,
    Delay,
    PulseRepeater,
    RepeatOn,
    RepeatOff,
    PulseMonitor,
    Monitoring,
    MuteR2,
    MuteR2Current,
    LatchRepeater,
    LatchMonitor,
    LatchCurrent,
};

struct DcPlanDifference {
    DcPlanField field;
    int frequency = 0;  // the TX frequency or latch frequency (0-based)
    int state = 0;      // the latch state of a latch current
    std::uint16_t mask = 0;
    bool operator==(const DcPlanDifference&) const = default;
};

// Where `edited` differs from `stored`, in log order: the count and TX currents, the Pelk strip,
// then the mode alone when it changed, else the values of the plan's mode (a current only while
// its function is on; latch currents of the offered states and frequencies in use).
std::vector<DcPlanDifference> CompareDcPlans(const DbDCPlan& stored, const DbDCPlan& edited);
std::uint16_t DcChangeMask(const std::vector<DcPlanDifference>& differences);
