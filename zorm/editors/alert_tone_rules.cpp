/*
 * Keeps an alert tone's phase list well formed while its actions are edited. ApplyPhaseAction
 * changes one phase, repairs the ones behind it and stores the new PhaseCount in the tone.
 * PhaseCount and IsPhaseReachable both scan from the front and stop at the first phase that is
 * neither Tone nor Delay.
 */
#include "zorm/editors/alert_tone_rules.h"

namespace {

using Phase = DbAlertTone::Phase;

constexpr int kPhases = static_cast<int>(DbAlertTone::kNumPhases);

bool PlaysOrWaits(int action)
{
    return action == Phase::kTone || action == Phase::kDelay;
}

// The default values, keeping the action.
void ResetValues(Phase& phase)
{
    const std::uint8_t kind = phase.m_byKind;
    phase = Phase{};
    phase.m_byKind = kind;
}

}  // namespace

std::vector<int> PhaseActions(int phase)
{
    // The first phase cannot close the program, since a Repeat or End there would leave nothing to
    // play.
    if (phase == 0)
        return {Phase::kTone, Phase::kDelay};
    return {Phase::kTone, Phase::kDelay, Phase::kRepeat, Phase::kEnd};
}

void ApplyPhaseAction(DbAlertTone& tone, int phase, int action)
{
    if (phase < 0 || phase >= kPhases)
        return;
    auto& phases = tone.m_aPhases;
    phases[static_cast<std::size_t>(phase)].m_byKind = static_cast<std::uint8_t>(action);
    if (PlaysOrWaits(action)) {
        // Only an unset follower is filled in; one that already has an action keeps it and its
        // values. The last phase has no follower to fill.
        if (phase + 1 < kPhases && phases[static_cast<std::size_t>(phase + 1)].m_byKind == Phase::kNotSet) {
            phases[static_cast<std::size_t>(phase + 1)] = Phase{};
            phases[static_cast<std::size_t>(phase + 1)].m_byKind = Phase::kRepeat;
        }
    } else {
        ResetValues(phases[static_cast<std::size_t>(phase)]);
        for (int later = phase + 1; later < kPhases; ++later)
            phases[static_cast<std::size_t>(later)] = Phase{};
    }
    // The count is taken last because the steps above can change it: Tone, Delay, Repeat stores 2.
    tone.m_byTonePhases = static_cast<std::uint8_t>(PhaseCount(tone));
}

int PhaseCount(const DbAlertTone& tone)
{
    for (int p = 0; p < kPhases; ++p) {
        const int action = tone.m_aPhases[static_cast<std::size_t>(p)].m_byKind;
        if (!PlaysOrWaits(action))
            return p;
    }
    return kPhases;
}

bool IsPhaseReachable(const DbAlertTone& tone, int phase)
{
    if (phase == 0)
        return true;
    if (phase < 0 || phase >= kPhases)
        return false;
    for (int p = 0; p < phase; ++p)
        if (!PlaysOrWaits(tone.m_aPhases[static_cast<std::size_t>(p)].m_byKind))
            return false;
    return true;
}
