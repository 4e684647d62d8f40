// The RAC entry's state machine, without its window: which controls each entry state enables and
// how a typed digit and Back move between the states.
//
// States: 0 no code from the central processor yet; 1 a complete code from the central processor
// or from an alias; 2 cleared; 3, 4, 5 and 6 one to four digits typed.
#pragma once

#include <cstdint>
#include <string_view>

namespace rac_entry {

// The bits of the enabling mask: Clear, Back, OK, then one per key, "0" the highest.
inline constexpr std::uint32_t kClearBit = 0x40000;
inline constexpr std::uint32_t kBackBit = 0x20000;
inline constexpr std::uint32_t kOkBit = 0x10000;
constexpr std::uint32_t KeyBit(int digit)
{
    return 0x8000u >> digit;
}

// A state outside 0 to 6 counts as 0.
int ValidState(int state);
// The controls enabled in the state, given the code text: the first digit may be "0" to "D", the
// later ones "0" to "E"; "F" never; a fourth "0" after "000" neither, so no code of four zeros can
// be typed.
std::uint32_t EnabledControls(int state, std::string_view codeText);
// The state after a digit was typed (1 and 2 start a new code: the caller empties the text).
int StateAfterDigit(int state);
// The state after Back removed the last character.
int StateAfterBack(int state);
// OK sends the code only in these states, in which the text has four digits.
bool CanSendCode(int state);

}  // namespace rac_entry
