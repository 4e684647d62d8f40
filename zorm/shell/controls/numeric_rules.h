// The rules of the numeric edit controls, kept apart from the widgets: how a value is written and
// read, what a typed character does to the text and selection, and when a text is a valid value.
// Each rule takes what the control shows and its settings and answers what it shows next, so the
// widgets only feed them keys and put their answers on the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace numeric_edit {

inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;

// The text of a control and its selection; with nothing selected both ends are the caret.
struct EditState {
    std::u16string text;
    int selStart = 0;
    int selEnd = 0;

    bool operator==(const EditState&) const = default;
};

// What a key did: what the control shows now, whether the character was taken, whether to beep.
struct KeyResult {
    EditState state;
    bool accepted = false;
    bool beep = false;
};

// The character filter of the edit control underneath: true when it takes the character code.
using CharFilter = std::function<bool(int code)>;

// The settings of a signed control. The text limit is the edit control's.
struct SignedSettings {
    std::int32_t min = 0;
    std::int32_t max = 100;
    std::uint8_t decimals = 0;   // with 1 the value counts tenths
    bool allowNegative = false;  // a "-" may be typed
    bool leadingZeros = false;   // values are padded with "0" to the text limit
    bool hex = false;
    std::int32_t step = 1;        // a valid value is a multiple of it
    int minTextLength = 100;      // characters of the formatted minimum
    int textLimit = 32767;
};

// The settings of an unsigned control.
struct UnsignedSettings {
    std::uint32_t min = 0;
    std::uint32_t max = 100;
    bool leadingZeros = false;
    bool hex = false;
    bool dtmf = false;  // one DTMF digit per hexadecimal digit, "*" for E and "#" for F
    std::uint32_t minChars = 100;
    int textLimit = 32767;
};

// --- Signed values ---

// The number as a signed control writes it, before decimals and padding: decimal, or in hex mode
// upper-case hexadecimal, a negative value as its 32-bit two's complement.
std::u16string FormatNumber(std::int32_t value, bool hex);
// The text showing a value: padded with "0" to the text limit with leading zeros, else with a "."
// before the last `decimals` digits (125 is "12.5", 5 is ".5", 0 stays "0").
std::u16string SignedValueText(std::int32_t value, const SignedSettings& settings);
// The value of a text: with decimals the missing fraction digits count as 0 ("12" and "12." are
// 120 with one decimal); hexadecimal in hex mode, else decimal; reading stops at the first other
// character, and a text without digits is 0.
std::int32_t ParseSigned(std::u16string_view text, bool hex, std::uint8_t decimals);
inline std::int32_t ParseSigned(std::u16string_view text, const SignedSettings& settings)
{
    return ParseSigned(text, settings.hex, settings.decimals);
}
// What SetValue shows: with decimals a value above the maximum is first divided by 10, and then
// one below the minimum; the caret stands at the end of the text limit (or of a shorter text).
EditState SignedValueState(std::int32_t value, const SignedSettings& settings);
// A character typed into a signed control.
KeyResult TypeSigned(const EditState& before, int code, const SignedSettings& settings, const CharFilter& filter);
// After the Delete key: a text out of range is shown again from its own value.
EditState SignedAfterDelete(const EditState& now, const SignedSettings& settings);
bool SignedIsValid(std::u16string_view text, bool enabled, const SignedSettings& settings);

// --- Unsigned values ---

// The number as an unsigned control writes it: upper-case hexadecimal in hex or DTMF mode, else
// decimal.
std::u16string FormatUnsigned(std::uint32_t value, const UnsignedSettings& settings);
// The value as DTMF digits, padded with "0" to `digits` characters ("*" for E, "#" for F).
std::u16string DtmfText(std::uint32_t value, int digits);
// The text showing a value: DTMF digits in DTMF mode, else FormatUnsigned; padded with "0" to the
// text limit with leading zeros.
std::u16string UnsignedValueText(std::uint32_t value, const UnsignedSettings& settings);
// Hexadecimal in hex mode, DTMF digits in DTMF mode, else decimal up to 2147483647.
std::uint32_t ParseUnsigned(std::u16string_view text, const UnsignedSettings& settings);
// What SetValue shows: the value's text with the characters up to the end of the text limit selected.
EditState UnsignedValueState(std::uint32_t value, const UnsignedSettings& settings);
// A character typed into an unsigned control (Enter, 13, is refused like any other character).
KeyResult TypeUnsigned(const EditState& before, int code, const UnsignedSettings& settings,
                       const CharFilter& filter);
EditState UnsignedAfterDelete(const EditState& now, const UnsignedSettings& settings);
bool UnsignedIsValid(std::u16string_view text, bool enabled, const UnsignedSettings& settings);

// Pasted text goes in as if typed one character at a time; the characters a key would refuse are
// left out, with one beep for all of them.
KeyResult PasteTyped(const EditState& before, std::u16string_view pasted,
                     const std::function<KeyResult(const EditState&, int code)>& type);

}  // namespace numeric_edit
