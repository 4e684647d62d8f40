/*
 * Translates accelerator entries into Qt key combinations, and Qt key combinations back into
 * virtual-key hot keys. Letters, digits, keypad digits and function keys are computed by offset in
 * both directions; the rest come from kKeyCodes. The way back also consults kShiftedKeys and folds
 * keypad Enter and navigation keys onto the main ones. A key without a counterpart is reported as
 * Qt::Key_unknown in one direction and as an empty optional in the other.
 */
#include "console/shell/key_codes.h"

#include <QChar>

#include <array>
#include <cstdint>

namespace {

// Pairs a virtual key with a Qt key. The Qt key alone can be ambiguous: Key_Minus stands for both
// 0x6D and 0xBD, and only the keypad flag tells them apart.
struct KeyCode {
    std::uint16_t vk;
    Qt::Key key;
    bool keypad = false;  // the key comes with Qt's keypad modifier
};

constexpr std::uint16_t kVkNumpad0 = 0x60;
constexpr std::uint16_t kVkF1 = 0x70;
constexpr int kFunctionKeys = 24;

// The keys that are not a letter, a digit or a function key, each once.
constexpr std::array kKeyCodes{
    KeyCode{0x08, Qt::Key_Backspace},
    KeyCode{0x09, Qt::Key_Tab},
    KeyCode{0x0C, Qt::Key_Clear},
    KeyCode{0x0D, Qt::Key_Return},
    KeyCode{0x13, Qt::Key_Pause},
    KeyCode{0x1B, Qt::Key_Escape},
    KeyCode{0x20, Qt::Key_Space},
    KeyCode{0x21, Qt::Key_PageUp},
    KeyCode{0x22, Qt::Key_PageDown},
    KeyCode{0x23, Qt::Key_End},
    KeyCode{0x24, Qt::Key_Home},
    KeyCode{0x25, Qt::Key_Left},
    KeyCode{0x26, Qt::Key_Up},
    KeyCode{0x27, Qt::Key_Right},
    KeyCode{0x28, Qt::Key_Down},
    KeyCode{0x29, Qt::Key_Select},
    KeyCode{0x2A, Qt::Key_Printer},
    KeyCode{0x2B, Qt::Key_Execute},
    KeyCode{0x2C, Qt::Key_Print},  // Qt's Print is the Print Screen key
    KeyCode{0x2D, Qt::Key_Insert},
    KeyCode{0x2E, Qt::Key_Delete},
    KeyCode{0x2F, Qt::Key_Help},
    KeyCode{0x5D, Qt::Key_Menu},
    KeyCode{0x5F, Qt::Key_Sleep},
    KeyCode{0x6A, Qt::Key_Asterisk, true},
    KeyCode{0x6B, Qt::Key_Plus, true},
    KeyCode{0x6D, Qt::Key_Minus, true},
    KeyCode{0x6E, Qt::Key_Period, true},
    KeyCode{0x6F, Qt::Key_Slash, true},
    KeyCode{0x91, Qt::Key_ScrollLock},
    KeyCode{0xAD, Qt::Key_VolumeMute},
    KeyCode{0xAE, Qt::Key_VolumeDown},
    KeyCode{0xAF, Qt::Key_VolumeUp},
    KeyCode{0xB0, Qt::Key_MediaNext},
    KeyCode{0xB1, Qt::Key_MediaPrevious},
    KeyCode{0xB2, Qt::Key_MediaStop},
    KeyCode{0xB3, Qt::Key_MediaTogglePlayPause},
    // US punctuation.
    KeyCode{0xBA, Qt::Key_Semicolon},
    KeyCode{0xBB, Qt::Key_Equal},
    KeyCode{0xBC, Qt::Key_Comma},
    KeyCode{0xBD, Qt::Key_Minus},
    KeyCode{0xBE, Qt::Key_Period},
    KeyCode{0xBF, Qt::Key_Slash},
    KeyCode{0xC0, Qt::Key_QuoteLeft},
    KeyCode{0xDB, Qt::Key_BracketLeft},
    KeyCode{0xDC, Qt::Key_Backslash},
    KeyCode{0xDD, Qt::Key_BracketRight},
    KeyCode{0xDE, Qt::Key_Apostrophe},
};

// What Qt reports for Shift with a US key: the shifted character, taken as the key under it.
constexpr std::array kShiftedKeys{
    KeyCode{'1', Qt::Key_Exclam},       KeyCode{'2', Qt::Key_At},          KeyCode{'3', Qt::Key_NumberSign},
    KeyCode{'4', Qt::Key_Dollar},       KeyCode{'5', Qt::Key_Percent},     KeyCode{'6', Qt::Key_AsciiCircum},
    KeyCode{'7', Qt::Key_Ampersand},    KeyCode{'8', Qt::Key_Asterisk},    KeyCode{'9', Qt::Key_ParenLeft},
    KeyCode{'0', Qt::Key_ParenRight},   KeyCode{0xBA, Qt::Key_Colon},      KeyCode{0xBB, Qt::Key_Plus},
    KeyCode{0xBC, Qt::Key_Less},        KeyCode{0xBD, Qt::Key_Underscore}, KeyCode{0xBE, Qt::Key_Greater},
    KeyCode{0xBF, Qt::Key_Question},    KeyCode{0xC0, Qt::Key_AsciiTilde}, KeyCode{0xDB, Qt::Key_BraceLeft},
    KeyCode{0xDC, Qt::Key_Bar},         KeyCode{0xDD, Qt::Key_BraceRight}, KeyCode{0xDE, Qt::Key_QuoteDbl},
    KeyCode{0x09, Qt::Key_Backtab},
};

bool IsLetterOrDigit(std::uint16_t vk)
{
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z');
}

// The Qt key and keypad marker of a virtual-key code; nothing for a code Qt has no key for.
std::optional<KeyCode> KeyOfVirtualKey(std::uint16_t vk)
{
    // Qt's letter and digit keys are their upper-case ASCII codes, as the virtual keys are.
    if (IsLetterOrDigit(vk))
        return KeyCode{vk, static_cast<Qt::Key>(vk)};
    // The offset from the first keypad digit carries over: 0x65 is 5 above 0x60 and gives Key_5
    // with the keypad marker.
    if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9)
        return KeyCode{vk, static_cast<Qt::Key>(Qt::Key_0 + (vk - kVkNumpad0)), true};
    // Both ranges run consecutively, so 0x74, 4 above 0x70, gives Key_F5.
    if (vk >= kVkF1 && vk < kVkF1 + kFunctionKeys)
        return KeyCode{vk, static_cast<Qt::Key>(Qt::Key_F1 + (vk - kVkF1))};
    for (const KeyCode& code : kKeyCodes) {
        if (code.vk == vk)
            return code;
    }
    return std::nullopt;
}

std::optional<std::uint16_t> VirtualKeyOf(int key, bool keypad)
{
    // Must come before the plain digit test, which would turn the keypad's 5 into '5' instead of
    // 0x65.
    if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<std::uint16_t>(kVkNumpad0 + (key - Qt::Key_0));
    // The bound is tested before the cast to 16 bits. Key_F1 is 0x01000030, and cutting it down to
    // 0x0030 would make it pass for the digit 0.
    if (key <= 'Z' && IsLetterOrDigit(static_cast<std::uint16_t>(key)))
        return static_cast<std::uint16_t>(key);
    if (key >= Qt::Key_F1 && key < Qt::Key_F1 + kFunctionKeys)
        return static_cast<std::uint16_t>(kVkF1 + (key - Qt::Key_F1));
    for (const KeyCode& code : kKeyCodes) {
        // The keypad flag has to match as well: Key_Minus gives 0x6D with it and 0xBD without it.
        if (code.key == key && code.keypad == keypad)
            return code.vk;
    }
    // Searched last and without regard to the flag, so the keypad's plus has already become 0x6B
    // above, and only a plus from the main keys ends up as 0xBB.
    for (const KeyCode& code : kShiftedKeys) {
        if (code.key == key)
            return code.vk;
    }
    return std::nullopt;
}

bool IsModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// A character entry's key: Qt names a character's key by its upper-case code.
Qt::Key KeyOfCharacter(std::uint16_t code)
{
    const QChar character(code);
    // Control codes, the space and codes that are no character by themselves, such as half of a
    // surrogate pair, give no key.
    if (code <= ' ' || character.isSurrogate() || character.isNonCharacter())
        return Qt::Key_unknown;
    // An entry for 'a' (0x61) thus becomes Key_A (0x41).
    return static_cast<Qt::Key>(character.toUpper().unicode());
}

}  // namespace

QKeyCombination QtKeyOf(const AccelEntry& entry)
{
    // Without FVIRTKEY the entry holds a character code. Only FALT is carried over then; shift and
    // control flags have no effect.
    if (!(entry.flags & FVIRTKEY)) {
        const Qt::Key key = KeyOfCharacter(entry.key);
        const Qt::KeyboardModifiers alt = entry.flags & FALT ? Qt::AltModifier : Qt::NoModifier;
        return key == Qt::Key_unknown ? QKeyCombination(Qt::Key_unknown) : QKeyCombination(alt, key);
    }
    const std::optional<KeyCode> code = KeyOfVirtualKey(entry.key);
    if (!code)
        return QKeyCombination(Qt::Key_unknown);
    Qt::KeyboardModifiers modifiers;
    if (entry.flags & FSHIFT)
        modifiers |= Qt::ShiftModifier;
    if (entry.flags & FCONTROL)
        modifiers |= Qt::ControlModifier;
    if (entry.flags & FALT)
        modifiers |= Qt::AltModifier;
    // Without the marker, the keypad's 5 and the main 5 would give the same combination.
    if (code->keypad)
        modifiers |= Qt::KeypadModifier;
    return QKeyCombination(modifiers, code->key);
}

std::optional<HotKey> HotKeyOf(QKeyCombination combination)
{
    const int key = combination.key();
    // A modifier or lock key pressed alone makes no hot key.
    if (key == Qt::Key_unknown || IsModifierKey(key))
        return std::nullopt;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const bool keypad = modifiers & Qt::KeypadModifier;
    // The exact keypad meaning is tried first. Keypad End has no entry of its own, so the second
    // lookup drops the flag and finds 0x23; Key_Enter is looked up as Key_Return and gives 0x0D.
    std::optional<std::uint16_t> vk = VirtualKeyOf(key, keypad);
    // Keypad Enter, and the keypad's navigation keys while Num Lock is off, are the keys of the
    // same name.
    if (!vk && (keypad || key == Qt::Key_Enter))
        vk = VirtualKeyOf(key == Qt::Key_Enter ? Qt::Key_Return : key, false);
    if (!vk)
        return std::nullopt;
    HotKey hotKey;
    hotKey.vk = *vk;
    // Qt reports Shift+Tab as Key_Backtab, which the table maps to the Tab code 0x09, so shift is
    // set here to keep it distinct from a plain Tab.
    hotKey.shift = (modifiers & Qt::ShiftModifier) || key == Qt::Key_Backtab;
    hotKey.control = modifiers & Qt::ControlModifier;
    hotKey.alt = modifiers & Qt::AltModifier;
    return hotKey;
}
