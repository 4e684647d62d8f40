// The shortcut table's keys in Qt's terms and back: every key the table knows, the keys Qt
// reports for a combination, and the presses that are no key of their own.
#include "console/shell/key_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace key_codes_test {

namespace {

// Checks the translation between shortcut table entries, Qt key combinations and hot keys in both
// directions. QtKeyOf turns an entry into Qt's key, HotKeyOf turns Qt's key into a hot key or an
// empty result, and AccelEntryFromHotKey closes the circle back to an entry. Fixed tables cover
// the named keys and the special cases, and a sweep over the codes 0 to 0xFF covers the rest. The
// tests share no state, so their order is free. This modifier is what separates a keypad key from
// its twin on the main keys.
constexpr Qt::KeyboardModifier Keypad = Qt::KeypadModifier;

// Gives key and modifiers as plain numbers for the failure messages, where an odd combination
// might have no readable name.
std::string Describe(QKeyCombination key)
{
    return std::to_string(key.key()) + " modifiers " + std::to_string(key.keyboardModifiers().toInt());
}

// The flags come in the order shift, control, alt, and the fifth field is left false. Hot('0',
// true, true) is therefore Shift+Control+0.
HotKey Hot(std::uint16_t vk, bool shift = false, bool control = false, bool alt = false)
{
    return HotKey{vk, shift, control, alt, false};
}

TEST(KeyCodes, NamesEachKeyAsQtDoesAndBack)
{
    struct Case {
        AccelEntry entry;
        QKeyCombination qt;
    };
    // Function keys run on from 0x70, so F12 is 0x7B and F24 is 0x87. Several codes share a Qt
    // key: 0x60 and '0' both give Key_0, and 0x6D and 0xBD both give Key_Minus. The keypad
    // modifier alone tells them apart, and without it the way back would end at the wrong code.
    const Case cases[] = {
        {{FVIRTKEY, 'A'}, QKeyCombination(Qt::Key_A)},
        {{FVIRTKEY | FCONTROL, 'Z'}, QKeyCombination(Qt::ControlModifier, Qt::Key_Z)},
        {{FVIRTKEY, '0'}, QKeyCombination(Qt::Key_0)},
        {{FVIRTKEY | FALT, '9'}, QKeyCombination(Qt::AltModifier, Qt::Key_9)},
        {{FVIRTKEY, 0x70}, QKeyCombination(Qt::Key_F1)},
        {{FVIRTKEY | FSHIFT, 0x7B}, QKeyCombination(Qt::ShiftModifier, Qt::Key_F12)},
        {{FVIRTKEY, 0x87}, QKeyCombination(Qt::Key_F24)},
        {{FVIRTKEY | FCONTROL | FSHIFT | FALT, 0x2E},
         QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, Qt::Key_Delete)},
        {{FVIRTKEY, 0x2D}, QKeyCombination(Qt::Key_Insert)},
        {{FVIRTKEY, 0x24}, QKeyCombination(Qt::Key_Home)},
        {{FVIRTKEY, 0x23}, QKeyCombination(Qt::Key_End)},
        {{FVIRTKEY, 0x21}, QKeyCombination(Qt::Key_PageUp)},
        {{FVIRTKEY, 0x22}, QKeyCombination(Qt::Key_PageDown)},
        {{FVIRTKEY, 0x25}, QKeyCombination(Qt::Key_Left)},
        {{FVIRTKEY, 0x26}, QKeyCombination(Qt::Key_Up)},
        {{FVIRTKEY, 0x27}, QKeyCombination(Qt::Key_Right)},
        {{FVIRTKEY, 0x28}, QKeyCombination(Qt::Key_Down)},
        {{FVIRTKEY, 0x20}, QKeyCombination(Qt::Key_Space)},
        {{FVIRTKEY, 0x09}, QKeyCombination(Qt::Key_Tab)},
        {{FVIRTKEY, 0x0D}, QKeyCombination(Qt::Key_Return)},
        {{FVIRTKEY, 0x1B}, QKeyCombination(Qt::Key_Escape)},
        {{FVIRTKEY, 0x08}, QKeyCombination(Qt::Key_Backspace)},
        {{FVIRTKEY, 0x13}, QKeyCombination(Qt::Key_Pause)},
        {{FVIRTKEY, 0x2C}, QKeyCombination(Qt::Key_Print)},
        {{FVIRTKEY, 0x60}, QKeyCombination(Keypad, Qt::Key_0)},
        {{FVIRTKEY | FCONTROL, 0x69}, QKeyCombination(Keypad | Qt::ControlModifier, Qt::Key_9)},
        {{FVIRTKEY, 0x6A}, QKeyCombination(Keypad, Qt::Key_Asterisk)},
        {{FVIRTKEY, 0x6B}, QKeyCombination(Keypad, Qt::Key_Plus)},
        {{FVIRTKEY, 0x6D}, QKeyCombination(Keypad, Qt::Key_Minus)},
        {{FVIRTKEY, 0x6E}, QKeyCombination(Keypad, Qt::Key_Period)},
        {{FVIRTKEY, 0x6F}, QKeyCombination(Keypad, Qt::Key_Slash)},
        {{FVIRTKEY, 0xBA}, QKeyCombination(Qt::Key_Semicolon)},
        {{FVIRTKEY, 0xBB}, QKeyCombination(Qt::Key_Equal)},
        {{FVIRTKEY, 0xBC}, QKeyCombination(Qt::Key_Comma)},
        {{FVIRTKEY, 0xBD}, QKeyCombination(Qt::Key_Minus)},
        {{FVIRTKEY, 0xBE}, QKeyCombination(Qt::Key_Period)},
        {{FVIRTKEY, 0xBF}, QKeyCombination(Qt::Key_Slash)},
        {{FVIRTKEY, 0xC0}, QKeyCombination(Qt::Key_QuoteLeft)},
        {{FVIRTKEY, 0xDB}, QKeyCombination(Qt::Key_BracketLeft)},
        {{FVIRTKEY, 0xDC}, QKeyCombination(Qt::Key_Backslash)},
        {{FVIRTKEY, 0xDD}, QKeyCombination(Qt::Key_BracketRight)},
        {{FVIRTKEY, 0xDE}, QKeyCombination(Qt::Key_Apostrophe)},
    };
    for (const Case& c : cases) {
        const std::string name = ShortcutName(c.entry);
        EXPECT_EQ(QtKeyOf(c.entry), c.qt) << name;
        const auto back = HotKeyOf(c.qt);
        // Stops before an empty result is dereferenced on the next line.
        ASSERT_TRUE(back) << name;
        EXPECT_EQ(AccelEntryFromHotKey(*back, 0), c.entry) << name;
    }
}

// Whatever code Qt has a key for comes back as that code, with each modifier kept apart.
TEST(KeyCodes, EveryKnownCodeComesBackWithItsModifiers)
{
    // Counts the combinations that were really compared. Without it, a QtKeyOf that knew no key
    // would skip the whole sweep and pass.
    int known = 0;
    for (unsigned vk = 0; vk <= 0xFF; ++vk) {
        // No modifier, each one alone, and all three together: a flag that is lost, or swapped for
        // another, shows up in one of these five sets.
        const std::uint8_t modifierSets[] = {0, FSHIFT, FCONTROL, FALT, FSHIFT | FCONTROL | FALT};
        for (const std::uint8_t modifiers : modifierSets) {
            const AccelEntry entry{static_cast<std::uint8_t>(FVIRTKEY | modifiers), static_cast<std::uint16_t>(vk)};
            const QKeyCombination qt = QtKeyOf(entry);
            // A code without a Qt key has no way back to test, so it is passed over and not
            // counted.
            if (qt.key() == Qt::Key_unknown)
                continue;
            ++known;
            const auto back = HotKeyOf(qt);
            ASSERT_TRUE(back) << ShortcutName(entry) << ": " << Describe(qt);
            EXPECT_EQ(AccelEntryFromHotKey(*back, 0), entry) << ShortcutName(entry) << ": " << Describe(qt);
        }
    }
    // Letters, digits, keypad digits and function keys alone are 72 codes.
    EXPECT_GT(known, 72 * 5);
}

TEST(KeyCodes, TakesTheKeysQtReportsForACombinationAsTheKeysPressed)
{
    struct Case {
        QKeyCombination qt;
        HotKey expected;
    };
    // For a shifted key Qt may report the character produced, and the result has to name the key
    // pressed: '!' becomes 1 with Shift and ')' becomes 0. Key_Asterisk without the keypad
    // modifier is Shift+8, not the keypad's 0x6A. Backtab implies Shift even where Qt leaves it
    // out, and Meta+Alt+K comes back as Alt+K.
    const Case cases[] = {
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab), Hot(0x09, true)},
        {QKeyCombination(Qt::Key_Backtab), Hot(0x09, true)},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Exclam), Hot('1', true)},
        {QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_ParenRight), Hot('0', true, true)},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Asterisk), Hot('8', true)},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Plus), Hot(0xBB, true)},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Underscore), Hot(0xBD, true)},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Question), Hot(0xBF, true)},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_QuoteDbl), Hot(0xDE, true)},
        {QKeyCombination(Qt::ShiftModifier, Qt::Key_Bar), Hot(0xDC, true)},
        // The keypad's Enter, and its navigation keys while Num Lock is off.
        {QKeyCombination(Keypad, Qt::Key_Enter), Hot(0x0D)},
        {QKeyCombination(Qt::Key_Enter), Hot(0x0D)},
        {QKeyCombination(Keypad, Qt::Key_End), Hot(0x23)},
        {QKeyCombination(Keypad | Qt::ControlModifier, Qt::Key_Insert), Hot(0x2D, false, true)},
        {QKeyCombination(Keypad, Qt::Key_Delete), Hot(0x2E)},
        // Meta has no flag of its own.
        {QKeyCombination(Qt::MetaModifier | Qt::AltModifier, Qt::Key_K), Hot('K', false, false, true)},
    };
    // The optional result is compared with the value directly, so an empty one fails without a
    // check of its own.
    for (const Case& c : cases)
        EXPECT_EQ(HotKeyOf(c.qt), c.expected) << Describe(c.qt);
}

TEST(KeyCodes, AModifierAloneOrAnUnknownKeyIsNoHotKey)
{
    // Shift and Control are held in each case, to show that they make no hot key by themselves.
    // Key_Eacute is a real key, but no hot key comes back for it.
    for (const Qt::Key key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_AltGr, Qt::Key_Meta,
                              Qt::Key_Super_L, Qt::Key_CapsLock, Qt::Key_NumLock, Qt::Key_unknown, Qt::Key_Eacute})
        EXPECT_FALSE(HotKeyOf(QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, key))) << key;
}

TEST(KeyCodes, ACharacterEntryIsTheKeyOfItsCharacterWithAltAlone)
{
    struct Case {
        AccelEntry entry;
        QKeyCombination qt;
    };
    // Without FVIRTKEY the number is a character code, so 'a' gives Key_A with no Shift and 0xE9
    // gives Key_Eacute. A control character such as 0x07 and a lone surrogate such as 0xD800 are
    // no characters to press, so they give the unknown key.
    const Case cases[] = {
        {{0, 'a'}, QKeyCombination(Qt::Key_A)},
        {{FALT, 'x'}, QKeyCombination(Qt::AltModifier, Qt::Key_X)},
        // Shift and Control mean nothing to a character.
        {{FALT | FSHIFT | FCONTROL, '+'}, QKeyCombination(Qt::AltModifier, Qt::Key_Plus)},
        {{0, 0xE9}, QKeyCombination(Qt::Key_Eacute)},
        {{0, 0x07}, QKeyCombination(Qt::Key_unknown)},
        {{0, 0xD800}, QKeyCombination(Qt::Key_unknown)},
        // A code Qt has no key for.
        {{FVIRTKEY, 0xFF}, QKeyCombination(Qt::Key_unknown)},
        {{FVIRTKEY | FCONTROL, 0x07}, QKeyCombination(Qt::Key_unknown)},
    };
    // Checked in this direction only, as HotKeyOf finds nothing for Key_Eacute.
    for (const Case& c : cases)
        EXPECT_EQ(QtKeyOf(c.entry), c.qt) << ShortcutName(c.entry);
}

}  // namespace

}  // namespace key_codes_test
