/*
 * Compares two copies of a tone plan field by field, and answers whether defined channels use a
 * plan or have voice encryption on it. CompareTonePlans turns every differing field into one entry
 * that carries its change bits, and ChangeMask folds those entries into one mask, so it runs on
 * the result of CompareTonePlans. The functions keep no state between calls and change none of
 * their arguments; the usage checks work from the channel array handed to them.
 */
#include "zorm/editors/channel/tone_plan_rules.h"

#include "zorm/editors/channel/plan_list.h"

namespace {

// Each constant is a single distinct bit, so masks can be OR-ed without one hiding another.
// Several fields share a bit: the mask tells which group changed, and only the difference list
// tells which field. The central processor reads these bits, so a value cannot be renumbered on
// this side alone.
constexpr std::uint16_t kGainsAndTimes = 0x0004;
constexpr std::uint16_t kStrip = 0x0010;
constexpr std::uint16_t kEncryption = 0x0020;
constexpr std::uint16_t kMuteR2 = 0x0040;
constexpr std::uint16_t kWildcard2 = 0x0080;
constexpr std::uint16_t kWildcard1 = 0x0100;
constexpr std::uint16_t kPelkDrune = 0x0200;
constexpr std::uint16_t kTxRx = 0x0400;
constexpr std::uint16_t kMonitoring = 0x0800;
constexpr std::uint16_t kRepeater = 0x1000;

bool NamesPlan(const DbChnInterface& interface, int plan)
{
    return interface.m_byTonePlan == plan;
}

}  // namespace

std::string TonePlanName(int index)
{
    return PlanName(index, kTonePlanNameId);
}

// Division gives the whole part and the remainder the last digit, so 7 becomes "0.7". Expects zero
// or more, because the remainder of a negative value carries a minus sign of its own.
std::string TenthsText(int value)
{
    return std::to_string(value / 10) + "." + std::to_string(value % 10);
}

bool IsTonePlanInUse(const DbRArray<DbChannel>& channels, int plan)
{
    return IsPlanInUse(channels, plan, &DbChnInterface::m_byTonePlan);
}

// The flag must be set on the same interface that names the plan; encryption on the other
// interface does not count. The first match ends the search.
bool TonePlanHasEncryptionIo(const DbRArray<DbChannel>& channels, int plan)
{
    for (std::uint32_t i = 0; i < channels.GetNumOfObjs(); ++i) {
        const DbChannel& channel = channels[i];
        if (!channel.m_bIsDefined)
            continue;
        if (NamesPlan(channel.m_MainInterface, plan) && channel.m_MainInterface.m_bVoiceEncryption == 1)
            return true;
        // The alternate interface counts only in this standby mode; otherwise its plan number is
        // ignored even if it equals the plan asked for.
        if (channel.m_eStandbyMode == DbChannel::kStandbyAltInterface && NamesPlan(channel.m_AltInterface, plan) &&
            channel.m_AltInterface.m_bVoiceEncryption == 1)
            return true;
    }
    return false;
}

// The order of the calls below is the order of the result, so moving a line moves its entry in the
// change log. Equal plans give an empty vector.
std::vector<TonePlanDifference> CompareTonePlans(const DbTonePlan& stored, const DbTonePlan& edited,
                                                 bool withContinuousTone)
{
    std::vector<TonePlanDifference> out;
    const auto field = [&out](bool differs, TonePlanField which, std::uint16_t mask, int item = 0) {
        if (differs)
            out.push_back({which, item, mask});
    };
    using F = TonePlanField;
    field(stored.m_cHlgtGain != edited.m_cHlgtGain, F::HighGuardGain, kGainsAndTimes);
    field(stored.m_cLlgtGain != edited.m_cLlgtGain, F::LowGuardGain, kGainsAndTimes);
    field(stored.m_cFunctionToneGain != edited.m_cFunctionToneGain, F::FunctionToneGain, kGainsAndTimes);
    field(stored.m_wGuardToneFreq != edited.m_wGuardToneFreq, F::GuardTone, kGainsAndTimes);
    field(stored.m_wHlgtDuration != edited.m_wHlgtDuration, F::HighGuardDuration, kGainsAndTimes);
    field(stored.m_wInterFunctionDelay != edited.m_wInterFunctionDelay, F::InterFunctionDelay, kGainsAndTimes);
    field(stored.m_wFunctionToneDuration != edited.m_wFunctionToneDuration, F::FunctionToneDuration, kGainsAndTimes);
    field(stored.m_bRepeaterSupported != edited.m_bRepeaterSupported, F::Repeater, kRepeater);
    // The flag is tested together with the difference, so a hidden continuous tone yields neither
    // a log entry nor the repeater bit.
    field(withContinuousTone && stored.m_wContinuousToneFreq != edited.m_wContinuousToneFreq, F::ContinuousTone,
          kRepeater);
    field(stored.m_wRemoteEnableFreq != edited.m_wRemoteEnableFreq, F::RemoteEnable, kRepeater);
    field(stored.m_wRemoteDisableFreq != edited.m_wRemoteDisableFreq, F::RemoteDisable, kRepeater);
    field(stored.m_bMuteR2Supported != edited.m_bMuteR2Supported, F::MuteR2, kMuteR2);
    field(stored.m_wMuteR2EnableFreq != edited.m_wMuteR2EnableFreq, F::MuteR2Enable, kMuteR2);
    field(stored.m_wMuteR2DisableFreq != edited.m_wMuteR2DisableFreq, F::MuteR2Disable, kMuteR2);
    field(stored.m_bEncryptionSupported != edited.m_bEncryptionSupported, F::Encryption, kEncryption);
    field(stored.m_wCodedFreq != edited.m_wCodedFreq, F::Coded, kEncryption);
    field(stored.m_wClearFreq != edited.m_wClearFreq, F::Clear, kEncryption);
    field(stored.m_bPlStripSupported != edited.m_bPlStripSupported, F::PelkStrip, kStrip);
    field(stored.m_wPlStripFreq != edited.m_wPlStripFreq, F::StripFrequency, kStrip);
    field(stored.m_byNumOfTxRxFreqs != edited.m_byNumOfTxRxFreqs, F::TxRxCount, kTxRx);
    // The count covers both wildcard pairs, so it raises both bits, 0x0100 | 0x0080 = 0x0180.
    field(stored.m_byNumOfWildcardFreqs != edited.m_byNumOfWildcardFreqs, F::WildcardCount, kWildcard1 | kWildcard2);
    field(stored.m_byNumOfPlDplFreqs != edited.m_byNumOfPlDplFreqs, F::PelkDruneCount, kPelkDrune);
    field(stored.m_eMonitoringType != edited.m_eMonitoringType, F::MonitoringType, kMonitoring);
    field(stored.m_wMonitorEnableFreq != edited.m_wMonitorEnableFreq, F::MonitorEnable, kMonitoring);
    field(stored.m_wMonitorDisableFreq != edited.m_wMonitorDisableFreq, F::MonitorDisable, kMonitoring);
    for (std::size_t i = 0; i < DbTonePlan::kNumTxRxFreqs; ++i) {
        const int item = static_cast<int>(i);
        // Talk permit carries no change bit: it is listed for the log, yet a result holding only
        // such entries gives a ChangeMask of 0. An empty mask therefore does not mean equal plans.
        field(stored.m_abTalkPermit[i] != edited.m_abTalkPermit[i], F::TalkPermit, 0, item);
        field(stored.m_awTxRxFreq[i] != edited.m_awTxRxFreq[i], F::TxRxFrequency, kTxRx, item);
    }
    for (std::size_t i = 0; i < DbTonePlan::kNumPlDplFreqs; ++i)
        field(stored.m_awPlDplFreq[i] != edited.m_awPlDplFreq[i], F::PelkDruneFrequency, kPelkDrune,
              static_cast<int>(i));
    for (std::size_t i = 0; i < DbTonePlan::kNumWildcardFreqs; ++i) {
        // Pair 0 has its own bit and every later pair takes the second one.
        const std::uint16_t mask = i == 0 ? kWildcard1 : kWildcard2;
        field(stored.m_awWildcardOnFreq[i] != edited.m_awWildcardOnFreq[i], F::WildcardOn, mask, static_cast<int>(i));
        field(stored.m_awWildcardOffFreq[i] != edited.m_awWildcardOffFreq[i], F::WildcardOff, mask,
              static_cast<int>(i));
    }
    return out;
}

std::uint16_t ChangeMask(const std::vector<TonePlanDifference>& differences)
{
    std::uint16_t mask = 0;
    // A coded frequency and a TX/RX frequency that differ give 0x0020 | 0x0400 = 0x0420. Repeated
    // bits have no further effect, and no differences give 0.
    for (const TonePlanDifference& difference : differences)
        mask = static_cast<std::uint16_t>(mask | difference.mask);
    return mask;
}
