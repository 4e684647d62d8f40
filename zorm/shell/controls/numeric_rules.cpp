/*
 * Computes what a key, a deletion or a paste does to the text and selection of a number field,
 * without touching a window. A key goes through Prepare, which removes the selection and leading
 * zeros, then a route function, then Finish, which applies the character or returns the state from
 * before. An accepted edit is parsed again and range-checked, and a value that cannot stand is
 * replaced by the earlier one. Signed and unsigned fields share these steps but have their own
 * routes, formats and range rules. Nothing is kept between calls: state and settings come in as
 * arguments and the new state is returned.
 */
#include "zorm/shell/controls/numeric_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace numeric_edit {

namespace {

// How the control treats a character it does not refuse itself.
enum class Route {
    Refuse,   // beep
    Default,  // the edit control inserts it ("-" and ".")
    Filter,   // the character filter decides
};

constexpr std::size_t npos = std::u16string::npos;

// Builds the text from the last digit forward. The loop body runs before the test, so 0 gives "0"
// and not an empty text.
std::u16string Digits(std::uint64_t value, unsigned radix)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    do {
        text.insert(text.begin(), kDigits[value % radix]);
        value /= radix;
    } while (value != 0);
    return text;
}

// Takes letters of either case and answers -1 for anything else. The caller still has to compare
// the result with its radix, as "A" gives 10 even when decimal text is read.
int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool IsBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads like the C library: leading blanks, an optional sign, then digits of the radix up to the
// first other character. The magnitude stops growing at `limit`.
std::int64_t ReadNumber(std::u16string_view text, unsigned radix, std::uint64_t limit)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i]);
        if (digit < 0 || digit >= static_cast<int>(radix))
            break;
        // Clamping at each step keeps the product small: the largest limit passed in is
        // 0xFFFFFFFF, and sixteen times that is far inside 64 bits. Once the limit is reached,
        // further digits leave it there, so long input saturates and does not wrap.
        magnitude = std::min(limit, magnitude * radix + static_cast<unsigned>(digit));
    }
    const auto value = static_cast<std::int64_t>(magnitude);
    return negative ? -value : value;
}

bool StartsWithSign(std::u16string_view text)
{
    return !text.empty() && (text.front() == u'+' || text.front() == u'-');
}

// The edit control's own handling of a character it takes: Backspace removes the selection or the
// character before the caret; any other character replaces the selection unless the text would
// grow past the limit.
EditState ApplyChar(const EditState& state, int code, int limit)
{
    // Positions index the text directly, so selStart must not exceed selEnd, nor selEnd the text's
    // length.
    EditState next = state;
    const int s = state.selStart;
    const int e = state.selEnd;
    if (code == kBackspace) {
        if (s != e) {
            next.text.erase(s, e - s);
        } else if (s > 0) {
            next.text.erase(s - 1, 1);
            next.selStart = next.selEnd = s - 1;
            return next;
        }
        next.selStart = next.selEnd = s;
        return next;
    }
    // Counts the length after the selection is gone and the new character is in. With limit 3,
    // "123" with one character selected still takes a key, while "123" with a bare caret comes
    // back unchanged, selection included.
    const auto length = static_cast<int>(state.text.size()) - (e - s) + 1;
    if (length > limit)
        return state;
    next.text.replace(s, e - s, 1, static_cast<char16_t>(code));
    next.selStart = next.selEnd = s + 1;
    return next;
}

// What every key does first (without leading zeros): the selection goes, and leading zeros before
// the caret are dropped so that typing after a lone "0" replaces it.
struct Prepared {
    EditState state;
    bool stripped = false;
    bool selectionDeleted = false;
};

// With leadingZeros the state passes through untouched, so a selection is still there for the
// route and for ApplyChar. Otherwise the result has only a caret. "007" with the caret at the end
// becomes "7" with the caret at 1.
Prepared Prepare(const EditState& before, bool leadingZeros)
{
    Prepared prepared{before};
    if (leadingZeros)
        return prepared;
    EditState& state = prepared.state;
    const int s = before.selStart;
    prepared.selectionDeleted = before.selEnd != s;
    // The selection has to go first: the zeros are counted against the caret in the text that
    // remains.
    state.text.erase(s, before.selEnd - s);
    int caret = s;
    int removed = 0;
    if (!state.text.empty() && caret > 0 && state.text.front() == u'0') {
        // Stops at the caret, so zeros behind it stay, and the caret can then move left by the
        // number removed without falling below 0.
        while (removed < caret && !state.text.empty() && state.text.front() == u'0') {
            state.text.erase(0, 1);
            ++removed;
        }
        prepared.stripped = true;
    }
    caret -= removed;
    state.selStart = state.selEnd = caret;
    return prepared;
}

// Runs a character along its route. A refused key leaves the control as it was; a backspace over a
// selection has already done its work by removing it.
template <typename AfterAccept>
KeyResult Finish(const EditState& before, const Prepared& prepared, int code, Route route, int limit,
                 const CharFilter& filter, AfterAccept afterAccept)
{
    // An empty filter refuses whatever is routed to it, while the Default route does not ask the
    // filter at all.
    const bool accepted = route == Route::Default || (route == Route::Filter && filter && filter(code));
    // Returns `before` and not the prepared state, so a refused key also brings back the selection
    // and the leading zeros that Prepare removed.
    if (!accepted)
        return {before, false, true};
    // Without this the backspace would also delete the character before the former selection.
    const bool selectionWasTheEdit = code == kBackspace && prepared.selectionDeleted;
    const EditState typed = selectionWasTheEdit ? prepared.state : ApplyChar(prepared.state, code, limit);
    KeyResult result{typed, true, false};
    // The range check runs only on accepted keys and may replace the state just typed.
    afterAccept(result);
    return result;
}

// The fraction after a "." at d is full (no digit may go after the point).
bool FractionFull(std::u16string_view text, int s, int e, int decimals)
{
    const std::size_t d = text.find(u'.');
    const auto n = static_cast<int>(text.size());
    const bool whole = e == n && s == 0;
    // With two decimals, "1.25" is full for a caret behind the point (1 < 4 - 2), but "1.2" is not
    // (1 < 3 - 2 fails). A caret before the point still takes digits for the whole part.
    return d != npos && static_cast<int>(d) < n - decimals && !whole && static_cast<int>(d) < e && s == e;
}

// Judges the state after Prepare. Without leadingZeros that state has no selection, so the tests
// on selected text matter only when leadingZeros is on.
Route SignedRoute(const EditState& state, int code, const SignedSettings& settings)
{
    const std::u16string& text = state.text;
    const int s = state.selStart;
    const int e = state.selEnd;
    const auto n = static_cast<int>(text.size());
    const bool whole = e == n && s == 0;
    const bool sign = StartsWithSign(text);
    // A minus is taken only at the very start and only once. It goes past the character filter, as
    // the point does.
    if (code == u'-')
        return settings.allowNegative && s == 0 && text.find(u'-') == npos ? Route::Default : Route::Refuse;
    if (code == u'.') {
        if (settings.decimals == 0 || (sign && !(whole || s > 0)))
            return Route::Refuse;
        const std::size_t d = text.find(u'.');
        if (d == npos)
            return Route::Default;
        const auto point = static_cast<int>(d);
        return s <= point && point <= e && s != e ? Route::Default : Route::Refuse;
    }
    if (code == u'0') {
        if (settings.leadingZeros)
            return Route::Filter;
        if (FractionFull(text, s, e, settings.decimals))
            return Route::Refuse;
        // A zero directly after the sign would be a leading zero: "-5" refuses it at position 1
        // but takes it at position 2, giving "-50".
        if (sign)
            return whole || s > 1 ? Route::Filter : Route::Refuse;
        // The same rule without a sign: "5" refuses a zero in front of it, while an empty text
        // takes one.
        return e == n || s != 0 ? Route::Filter : Route::Refuse;
    }
    // Nothing may go in front of the sign, or "-5" could become "3-5".
    if (sign && !(whole || s > 0))
        return Route::Refuse;
    // Backspace is let through before the fraction test, since a full fraction must still be
    // erasable.
    if (code == kBackspace)
        return Route::Filter;
    return FractionFull(text, s, e, settings.decimals) ? Route::Refuse : Route::Filter;
}

int Length(const std::u16string& text)
{
    return static_cast<int>(text.size());
}

// What both controls judge before the value: an empty enabled control and the texts "." and "-"
// are invalid, a disabled control otherwise valid. Empty when the value decides.
std::optional<bool> ValidityWithoutValue(std::u16string_view text, bool enabled)
{
    // Tested before the enabled flag, so a lone "." or "-" is invalid even in a disabled control.
    if ((text.empty() && enabled) || text == u"." || text == u"-")
        return false;
    if (!enabled)
        return true;
    return std::nullopt;
}

}  // namespace

// --- Signed values ---

std::u16string FormatNumber(std::int32_t value, bool hex)
{
    // Hexadecimal shows the 32-bit pattern, without a sign: -1 is "FFFFFFFF".
    if (hex)
        return Digits(static_cast<std::uint32_t>(value), 16);
    // The negation is done in 64 bits because the lowest value, -2147483648, has no positive
    // counterpart in 32.
    const std::u16string digits = Digits(value < 0 ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                                                   : static_cast<std::uint64_t>(value),
                                         10);
    return value < 0 ? u"-" + digits : digits;
}

// The value counts units of the last decimal place. With two decimals 1234 gives "12.34", 5 gives
// ".05" and -5 gives "-.05"; 0 stays a plain "0".
std::u16string SignedValueText(std::int32_t value, const SignedSettings& settings)
{
    std::u16string text = FormatNumber(value, settings.hex);
    if (settings.leadingZeros) {
        if (Length(text) < settings.textLimit)
            text.insert(0, settings.textLimit - Length(text), u'0');
        return text;
    }
    if (settings.decimals == 0 || text.empty() || text == u"0")
        return text;
    // The digits after a sign get enough zeros in front to fill the fraction.
    const std::size_t first = StartsWithSign(text) ? 1 : 0;
    const auto digits = static_cast<int>(text.size() - first);
    if (digits < settings.decimals)
        text.insert(first, settings.decimals - digits, u'0');
    text.insert(text.size() - settings.decimals, 1, u'.');
    return text;
}

// Undoes the scaling of SignedValueText by dropping the point and filling the fraction with zeros.
// With two decimals "1.5" becomes "150" and "12" becomes "1200". Text without digits, such as "-",
// reads as 0.
std::int32_t ParseSigned(std::u16string_view text, bool hex, std::uint8_t decimals)
{
    std::u16string digits(text);
    if (decimals > 0) {
        const std::size_t point = digits.find(u'.');
        const int fraction = point == npos ? 0 : static_cast<int>(digits.size() - point - 1);
        std::erase(digits, u'.');
        if (fraction < decimals)
            digits.append(decimals - fraction, u'0');
    }
    if (hex) {
        // Eight hexadecimal digits hold any 32-bit pattern; FFFFFFFF reads back as -1.
        const std::int64_t value = ReadNumber(digits, 16, 0xFFFFFFFFu);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    // The limit is one above the largest positive value so that -2147483648 can be read; the clamp
    // then brings a positive 2147483648 down to 2147483647.
    const std::int64_t value = ReadNumber(digits, 10, std::uint64_t{1} << 31);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

EditState SignedValueState(std::int32_t value, const SignedSettings& settings)
{
    // With decimals, a value past the maximum loses its last digit before it is shown: with max
    // 1000, 1500 becomes 150.
    if (settings.decimals > 0) {
        if (value > settings.max)
            value /= 10;
        if (value < settings.min)
            value /= 10;
    }
    EditState state{SignedValueText(value, settings)};
    // The caret goes to the end, except when the text fills the limit: with limit 5, "123" puts it
    // at 3, but "12345" puts it at 4, before the last digit.
    state.selStart = state.selEnd = std::clamp(settings.textLimit - 1, 0, Length(state.text));
    return state;
}

namespace {

// After an edit: a value that further typing cannot bring back into range puts the old one back.
void SignedRangeCheck(KeyResult& result, std::int32_t oldValue, int code, const SignedSettings& settings)
{
    const std::u16string& text = result.state.text;
    const std::int32_t value = ParseSigned(text, settings);
    // Measures the value written afresh, so leading zeros and the point do not count.
    const int length = Length(FormatNumber(value, settings.hex));
    const bool below = value < settings.min;
    // Too large is undone at once, but too small may just be unfinished. With min 100 and
    // minTextLength 3, a first "1" stays because more digits can follow. With negatives allowed,
    // min -50 and the same length, -60 already has three characters and is undone.
    if (value > settings.max || (below && !settings.allowNegative && length > settings.minTextLength) ||
        (below && settings.allowNegative && length >= settings.minTextLength)) {
        // The old value is formatted anew, so the caret may move. The key still counts as accepted
        // and does not beep.
        result.state = SignedValueState(oldValue, settings);
        return;
    }
    // Backspace also beeps when it leaves nothing or a single character worth 0, such as the "-"
    // of "-5", but the edit stands.
    if (code == kBackspace && (text.empty() || (text.size() == 1 && value == 0)))
        result.beep = true;
}

// The text a character went into starts with "0" (a lone zero before the caret) and the character
// took the value past the maximum: that text comes back.
bool ZeroTextOverflows(const EditState& prepared, bool overMax)
{
    return !prepared.text.empty() && prepared.text.front() == u'0' && overMax;
}

}  // namespace

KeyResult TypeSigned(const EditState& before, int code, const SignedSettings& settings, const CharFilter& filter)
{
    // Read before Prepare removes anything, so that an undone key restores the value as it was
    // with the selected digits.
    const std::int32_t oldValue = ParseSigned(before.text, settings);
    const Prepared prepared = Prepare(before, settings.leadingZeros);
    const Route route = SignedRoute(prepared.state, code, settings);
    return Finish(before, prepared, code, route, settings.textLimit, filter, [&](KeyResult& result) {
        // Returning the prepared state keeps its zeros and caret, where the range check would
        // write the old value anew. With leadingZeros, max 500 and room for four characters, a 9
        // typed after "099" gives back "099".
        if (ZeroTextOverflows(prepared.state, ParseSigned(result.state.text, settings) > settings.max))
            result.state = prepared.state;
        else
            SignedRangeCheck(result, oldValue, code, settings);
    });
}

// The deletion has already happened, so the "old" value is that of the remaining text: one out of
// range is written anew from itself, and the deleted characters do not return.
EditState SignedAfterDelete(const EditState& now, const SignedSettings& settings)
{
    KeyResult result{now, true, false};
    SignedRangeCheck(result, ParseSigned(now.text, settings), 0, settings);
    return result.state;
}

bool SignedIsValid(std::u16string_view text, bool enabled, const SignedSettings& settings)
{
    if (const std::optional<bool> known = ValidityWithoutValue(text, enabled))
        return *known;
    const std::int32_t value = ParseSigned(text, settings);
    // A zero must be written plainly: "0" passes, "0.0" and "-0" do not.
    if (value == 0 && (text.find(u'.') != npos || text.find(u'-') != npos))
        return false;
    if (value > settings.max || value < settings.min)
        return false;
    // A step of 0 sets no condition; every value is a multiple of 1 and -1.
    const std::int32_t step = settings.step;
    // The tests before the remainder also keep it from dividing by 0, and from dividing the lowest
    // 32-bit value by -1, which overflows.
    return step == 0 || step == 1 || step == -1 || value % step == 0;
}

// --- Unsigned values ---

std::u16string FormatUnsigned(std::uint32_t value, const UnsignedSettings& settings)
{
    // DTMF values are kept as hexadecimal digits, so this text has as many characters as the DTMF
    // one, with E and F in place of "*" and "#".
    return Digits(value, settings.hex || settings.dtmf ? 16 : 10);
}

// 0x1EF gives "1*#", while A to D stay letters. `digits` is a minimum width: 0x1E with 4 gives
// "001*".
std::u16string DtmfText(std::uint32_t value, int digits)
{
    std::u16string text = Digits(value, 16);
    std::replace(text.begin(), text.end(), u'E', u'*');
    std::replace(text.begin(), text.end(), u'F', u'#');
    if (Length(text) < digits)
        text.insert(0, digits - Length(text), u'0');
    return text;
}

std::u16string UnsignedValueText(std::uint32_t value, const UnsignedSettings& settings)
{
    std::u16string text = settings.dtmf ? DtmfText(value, 0) : FormatUnsigned(value, settings);
    if (settings.leadingZeros && Length(text) < settings.textLimit)
        text.insert(0, settings.textLimit - Length(text), u'0');
    return text;
}

std::uint32_t ParseUnsigned(std::u16string_view text, const UnsignedSettings& settings)
{
    if (settings.dtmf || settings.hex) {
        std::u16string digits(text);
        if (settings.dtmf && !settings.hex) {
            std::replace(digits.begin(), digits.end(), u'*', u'E');
            std::replace(digits.begin(), digits.end(), u'#', u'F');
        }
        return static_cast<std::uint32_t>(ReadNumber(digits, 16, 0xFFFFFFFFu));
    }
    // Decimal text saturates at 2147483647, although the result type could hold more.
    const std::int64_t value = ReadNumber(text, 10, std::numeric_limits<std::int32_t>::max());
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

EditState UnsignedValueState(std::uint32_t value, const UnsignedSettings& settings)
{
    EditState state{UnsignedValueText(value, settings)};
    // Selects from the start, unlike the signed state, which sets only a caret. With limit 4, "25"
    // is selected whole, so the next digit replaces it.
    state.selStart = 0;
    state.selEnd = std::clamp(settings.textLimit - 1, 0, Length(state.text));
    return state;
}

namespace {

void UnsignedRangeCheck(KeyResult& result, std::uint32_t oldValue, const UnsignedSettings& settings)
{
    const std::uint32_t value = ParseUnsigned(result.state.text, settings);
    const auto length = static_cast<std::uint32_t>(FormatUnsigned(value, settings).size());
    // With min 100 and minChars 1, a 5 may stay while it is being typed, but 12 already has two
    // digits and is undone.
    if (value > settings.max || (value < settings.min && length > settings.minChars))
        result.state = UnsignedValueState(oldValue, settings);
}

// Only the point and the zero have rules of their own; a sign gets no special treatment and is
// left to the filter.
Route UnsignedRoute(const EditState& state, int code, const UnsignedSettings& settings)
{
    if (code == u'.')
        return Route::Refuse;
    if (code == u'0') {
        if (settings.leadingZeros)
            return Route::Filter;
        return state.selEnd == Length(state.text) || state.selStart != 0 ? Route::Filter : Route::Refuse;
    }
    return Route::Filter;
}

}  // namespace

KeyResult TypeUnsigned(const EditState& before, int code, const UnsignedSettings& settings, const CharFilter& filter)
{
    const std::uint32_t oldValue = ParseUnsigned(before.text, settings);
    const Prepared prepared = Prepare(before, settings.leadingZeros);
    Route route = UnsignedRoute(prepared.state, code, settings);
    // Prepare may have emptied the text by stripping a lone "0". Refusing the key here brings that
    // "0" back with a beep.
    if (code == kBackspace && prepared.state.text.empty() && !prepared.selectionDeleted)
        route = Route::Refuse;
    return Finish(before, prepared, code, route, settings.textLimit, filter, [&](KeyResult& result) {
        if (ZeroTextOverflows(prepared.state, ParseUnsigned(result.state.text, settings) > settings.max))
            result.state = prepared.state;
        else
            UnsignedRangeCheck(result, oldValue, settings);
    });
}

EditState UnsignedAfterDelete(const EditState& now, const UnsignedSettings& settings)
{
    KeyResult result{now, true, false};
    UnsignedRangeCheck(result, ParseUnsigned(now.text, settings), settings);
    return result.state;
}

bool UnsignedIsValid(std::u16string_view text, bool enabled, const UnsignedSettings& settings)
{
    if (const std::optional<bool> known = ValidityWithoutValue(text, enabled))
        return *known;
    const std::uint32_t value = ParseUnsigned(text, settings);
    // Counts the characters as typed, leading zeros included, so "007" meets a minChars of 3.
    return value <= settings.max && value >= settings.min && text.size() >= settings.minChars;
}

// --- Paste ---

KeyResult PasteTyped(const EditState& before, std::u16string_view pasted,
                     const std::function<KeyResult(const EditState&, int code)>& type)
{
    KeyResult result{before, true, false};
    bool refused = false;
    for (const char16_t c : pasted) {
        // Each character meets the state the one before it left, with all the checks of a typed
        // key. A refused one is skipped and the rest go on: with a filter for digits, "1a2" pasted
        // into an empty field leaves "12" and beeps. Empty pasted text changes nothing, not even a
        // selection.
        const KeyResult typed = type(result.state, c);
        result.state = typed.state;
        refused = refused || !typed.accepted;
    }
    result.accepted = !refused;
    result.beep = refused;
    return result;
}

}  // namespace numeric_edit
