// The rules of the radio channel editor's "Caller ID" and "Conventional Pelmo" pages that need no
// window: the caller-ID formats an interface may choose, what leaving a format group resets, what
// a save fixes for the formats that do not use a setting, the DTMF unit IDs written with their
// digit counts, the channel-mode rule of the Pelmo page and its common encryption key references.
// Plain C++.
#pragma once

#include "zorm/dbase/db_channel.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The caller-ID formats (DbChnInterface::m_eCallerIdFormat).
namespace caller_id {
inline constexpr int kNone = 0;
inline constexpr int kGeStar = 1;
inline constexpr int kQuorvex = 2;
inline constexpr int kDtmf = 3;
inline constexpr int kPelmo25 = 4;
inline constexpr int kMixedMode = 5;
inline constexpr int kXqnr = 6;
inline constexpr int kVkts = 7;
// The Mixed-Mode stop delay of every format but Mixed-Mode, in ms.
inline constexpr std::uint16_t kDefaultStopDelay = 150;
}  // namespace caller_id

// The formats an interface on a peripheral of generation `gen2` (0 first, 1 second) and `model`
// (0 analog) with signalling `method` offers, ordered by value.
std::vector<int> CallerIdFormats(int gen2, int model, int method);

// A change of the edited interface's format from `oldFormat` to `newFormat`: the settings of each
// group the interface leaves are reset unless the channel's other interface in use keeps a format
// of that group (Pelmo 25 settings for 4 and 5, Quorvex IDs for 2 and 5, DTMF for 3).
void ResetLeftFormatGroups(DbChannel& channel, bool mainEdited, int oldFormat, int newFormat);

// The Quorvex settings of an interface back to their defaults (the Zef RX pre-emphasis stays).
void ResetQuorvexSettings(DbChnInterface& face);

// What a save of the Caller ID page fixes for the format: the Quorvex settings unless 2 or 5, the
// decoder position and group (format 1: position and circuit / 3; else 255), the private ID load
// unless 6 or 7, the stop delay unless 5. None of it counts as a change.
void ApplyFormatSaveDefaults(DbChnInterface& face, int format);

// The largest DTMF unit ID of `maxDigits` digits (16^max - 1).
std::uint32_t DtmfIdLimit(int maxDigits);
// A DTMF unit ID as shown: hexadecimal, upper case, padded with "0" to `digits`, E as "*" and F
// as "#".
std::string DtmfIdText(std::uint32_t id, int digits);
// Brings every console's DTMF unit ID within `minDigits`..`maxDigits`: a count below the minimum
// is raised (the ID gains leading zeros), an ID above the maximum keeps its last digits.
void NormaliseDtmfIds(DbChannel& channel, int minDigits, int maxDigits);

// The "Conventional Pelmo" page's rule for its three channel-mode boxes after a click (or with no
// click): refill the lists and Pelmo 25 settings, leave them, or empty them.
enum class PelmoModeStep { Refill, Keep, Empty };
// `checked` boxes are checked now; `clicked` when a box was clicked, `clickedChecked` whether that
// box is now checked.
PelmoModeStep DecidePelmoModeStep(int checked, bool clicked, bool clickedChecked);

// The common encryption key references (0 = a free slot).
using CkrSlots = std::array<std::uint16_t, DbChannel::kNumEncryptionKeyRefs>;
inline constexpr std::uint16_t kMaxCkrValue = 61439;
// The first free slot, -1 when all are used.
int FindFreeCkrSlot(const CkrSlots& keys);
// The smallest value from `start` upward that no slot holds.
int NextFreeCkrValue(const CkrSlots& keys, int start);
// Whether no slot but `slot` holds `value`.
bool IsCkrFree(const CkrSlots& keys, int slot, int value);
// How many of the references are set.
int CkrCount(const CkrSlots& keys);
