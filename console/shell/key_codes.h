// The keys of the shortcut table (virtual-key codes with their modifier flags) as Qt names them,
// both ways: to show or send an entry's key in Qt, and to turn a key the operator pressed into a
// hot key.
#pragma once

#include "console/code/shortcut_file.h"

#include <QKeyCombination>

#include <optional>

// The Qt key of an entry. A virtual-key entry has the key of its code and the modifiers of its
// Shift, Control and Alt flags (the keys of the numeric keypad with the keypad modifier); an
// entry holding a character has the key of that character, with Alt when it has the Alt flag.
// A code or character Qt has no key for gives Qt::Key_unknown.
QKeyCombination QtKeyOf(const AccelEntry& entry);

// The hot key of a key pressed: its virtual-key code, Shift, Control and Alt. A modifier pressed
// alone, and a key without a virtual-key code, give nothing. Besides the keys that map back from
// QtKeyOf, the keys Qt reports for a combination are taken as the keys pressed: Backtab is Tab,
// the shifted US punctuation (!, @, {, ...) is its unshifted key, and a keypad key that is not
// one of the keypad's own codes (Enter, or a navigation key while Num Lock is off) is the key of
// the same name. The Meta modifier has no flag and is not kept.
std::optional<HotKey> HotKeyOf(QKeyCombination combination);
