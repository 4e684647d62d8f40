// The tone signalling plans as their editor names, checks and compares them: plan names, the
// channels that use a plan, the frequency texts, and the field-by-field difference of two copies
// of a plan with the bits of the change mask that the central processor reads from a live update.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_plans.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr unsigned kTonePlanNameId = 271;
inline constexpr int kTonePlanCount = static_cast<int>(DbTonePlan::MAX_NUM_TONE_PLANS);

// "Default" for plan 0; "Tone" followed by the index as " %2d" for plans 1 to 31 ("Tone  3").
std::string TonePlanName(int index);
// A value in tenths as text with its decimal: 14505 gives "1450.5", 14500 "1450.0".
std::string TenthsText(int value);
// Whether a defined channel uses the plan: its first interface names it, or its second does while
// the channel works with two interfaces.
bool IsTonePlanInUse(const DbRArray<DbChannel>& channels, int plan);
// Whether a channel that uses the plan has voice encryption I/O on an interface that names it.
bool TonePlanHasEncryptionIo(const DbRArray<DbChannel>& channels, int plan);

// The fields of a plan in the order the change log lists them.
enum class TonePlanField {
    HighGuardGain,
    LowGuardGain,
    FunctionToneGain,
    GuardTone,
    HighGuardDuration,
    InterFunctionDelay,
    FunctionToneDuration,
    Repeater,
    ContinuousTone,
    RemoteEnable,
    RemoteDisable,
    MuteR2,
    MuteR2Enable,
    MuteR2Disable,
    Encryption,
    Coded,
    Clear,
    PelkStrip,
    StripFrequency,
    TxRxCount,
    WildcardCount,
    PelkDruneCount,
    MonitoringType,
    MonitorEnable,
    MonitorDisable,
    TalkPermit,
    TxRxFrequency,
    PelkDruneFrequency,
    WildcardOn,
    WildcardOff,
};

struct TonePlanDifference {
    TonePlanField field;
    int item = 0;            // the TX/RX row, Pelk/Drune tone or wildcard pair (0-based); 0 otherwise
    std::uint16_t mask = 0;  // the bits of the change mask it sets
    bool operator==(const TonePlanDifference&) const = default;
};

// Where `edited` differs from `stored`, in log order. The continuous tone counts only where the
// installation shows it.
std::vector<TonePlanDifference> CompareTonePlans(const DbTonePlan& stored, const DbTonePlan& edited,
                                                 bool withContinuousTone);
std::uint16_t ChangeMask(const std::vector<TonePlanDifference>& differences);
