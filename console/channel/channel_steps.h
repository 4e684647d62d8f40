// What the Up and Down buttons of a channel control select next: the rules by which they step
// through the frequencies, private lines, talkgroups, keys, encryption modes and volume levels of
// the channel's site. Each answers the value to send, or nothing when nothing is to be sent.
#pragma once

#include <optional>

namespace channel_steps {

enum class Direction { kUp, kDown };

// A frequency or private line (1-based index of `count`): from 0xFFFE the first; nothing while
// there is none (0xFFFF). Up wraps to 1 and Down to the last.
std::optional<int> StepIndex(int current, int count, Direction direction);
// A talkgroup (1-based of `count`): nothing without talkgroups or while there is none (0xFFFF);
// from 0xFFFE or 0 the first.
std::optional<int> StepTalkgroup(int current, int count, Direction direction);
// An encryption key (0 to 15) among the keys of the 16-bit mask (bit i for key i): the next or
// previous available key, wrapping round; from 0xFFFE the lowest; nothing while there is none
// (0xFFFF) or no key is available.
std::optional<int> StepKey(int selected, int keyMask, Direction direction);
// An encryption mode (0 Analog, 1 Clear, 2 Coded) among the offered ones (bit 0 Analog, 1 Clear,
// 2 Coded), in the cycle Analog, Clear, Coded: from 0xFFFE the first offered, from any other value
// above 2 Analog; the mode unchanged when no other is offered; nothing while there is none
// (0xFFFF) or no mode is offered.
std::optional<int> StepEncryptionMode(int mode, int offered, Direction direction);
// A volume level, 0 to 15.
int StepVolume(int volume, Direction direction);

}  // namespace channel_steps
