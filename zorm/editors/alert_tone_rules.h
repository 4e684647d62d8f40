// The rules of an alert tone's program, apart from the view: the actions a phase offers, what
// choosing an action does to the following phases, the phase count, and the value ranges of the
// tone's fields. Phase 1 is a Tone or a Delay; a Tone or a Delay is followed by a phase with an
// action (Repeat unless another is chosen); after the first Repeat or End every phase is empty,
// and the Repeat or End itself keeps the default values. Plain C++.
#pragma once

#include "zorm/dbase/db_audio.h"

#include <cstdint>
#include <vector>

inline constexpr int kMinToneFrequency = 200;
inline constexpr int kMaxToneFrequency = 3400;
inline constexpr int kMinToneDuration = 0;
inline constexpr int kMaxToneDuration = 10000;
inline constexpr int kMinToneGain = -33;
inline constexpr int kMaxToneGain = 12;
inline constexpr int kMaxVoiceAnnotation = 60;

// The actions phase `phase` (0 to 7) offers, as their values.
std::vector<int> PhaseActions(int phase);
// Phase `phase` takes `action`, and the phases after it follow the program's rules.
void ApplyPhaseAction(DbAlertTone& tone, int phase, int action);
// The phases before the first Repeat or End; 8 without one.
int PhaseCount(const DbAlertTone& tone);
// Whether a phase can be chosen: the first always, any other after a Tone or a Delay.
bool IsPhaseReachable(const DbAlertTone& tone, int phase);
