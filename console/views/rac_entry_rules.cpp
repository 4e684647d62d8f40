/*
 * Plain functions of the state number and the code text. Nothing is stored here: the caller keeps
 * the state, replaces it with the result of StateAfterDigit or StateAfterBack, and asks
 * EnabledControls again after a change.
 */
#include "console/views/rac_entry_rules.h"

namespace rac_entry {

namespace {

constexpr std::uint32_t kKeysToD = 0xFFFC;  // "0" to "D"
constexpr std::uint32_t kKeysToE = 0xFFFE;  // "0" to "E"

}  // namespace

int ValidState(int state)
{
    return state >= 0 && state <= 6 ? state : 0;
}

std::uint32_t EnabledControls(int state, std::string_view codeText)
{
    switch (ValidState(state)) {
    case 1:
        return kClearBit | kBackBit | kOkBit | kKeysToD;
    case 2:
        return kKeysToD;
    case 3:
    case 4:
        return kClearBit | kBackBit | kKeysToE;
    case 5:
        // With "000" typed the mask 0xFFFE loses 0x8000, the bit of "0", and becomes 0x7FFE.
        return kClearBit | kBackBit | (codeText.starts_with("000") ? kKeysToE & ~KeyBit(0) : kKeysToE);
    case 6:
        return kClearBit | kBackBit | kOkBit;
    default:
        return 0;
    }
}

int StateAfterDigit(int state)
{
    switch (state) {
    case 1:
    case 2:
        return 3;
    case 3:
    case 4:
    case 5:
        return state + 1;
    default:
        return 0;
    }
}

int StateAfterBack(int state)
{
    switch (state) {
    case 3:
    case 4:
    case 5:
        return state - 1;
    case 1:
    case 6:
        // A complete code loses its fourth digit and three remain, whether it was received or
        // typed.
        return 5;
    case 2:
        return 2;
    default:
        return 0;
    }
}

bool CanSendCode(int state)
{
    return state == 1 || state == 6;
}

}  // namespace rac_entry
