// The console's keypads: which keys each one has, what they show and what they do. The control
// heads of the Dravix mobile radios (full: feature, soft and digit keys; simple: feature keys and
// soft keys with arrows) and the keypad of the other mobile radios send control-head keys to
// the channel; the Vexa dial pad hands characters to its private-call dialog; the telephone line
// keypad dials DTMF digits and clicks the Flash, Release and Hold function buttons.
#pragma once

#include "console/channel/custom_keypad_interface.h"

#include <QPointer>

#include <cstdint>
#include <span>
#include <utility>

class ChannelObjectDbase;
class QObject;

// Sent by the Vexa dial pad to its dialog, wparam the character.
inline constexpr std::uint32_t WM_USER_KEYPAD_CHAR = 0x8484;

// A control-head key code that means no key; every code above 50 is no key.
inline constexpr int kNoControlHeadKey = 51;

// A keypad whose keys are control-head keys of the channel: a key's press and release go to the
// channel as the key's code with 1 and 0; clicks do nothing.
class CustomKeypadCtrlInterfaceControlHead : public CustomKeypadCtrlInterface {
public:
    // A keyboard key (virtual-key code plus 0x100 with Shift) and the control-head key it gives.
    using KeyboardKey = std::pair<int, int>;

    int OnKeyEvent(int keyId, int keyCode, int action) override;
    // The control-head key of a key event (by the key's index, or for keyboard keys by the key
    // code); kNoControlHeadKey when none.
    int ControlHeadKeyOf(unsigned index, int keyCode) const;

protected:
    // The code of each key by index, and the keyboard keys taken.
    CustomKeypadCtrlInterfaceControlHead(std::span<const int> keyCodes, std::span<const KeyboardKey> keyboard);

    // The channel the keys act on, or null.
    ChannelObjectDbase* Channel() const;
    // Writes soft-key labels 0 to 4 of the channel on keys `firstColumn` to `firstColumn` + 4 of
    // row 0; without the channel they read "1" to "5".
    void LabelSoftKeys(unsigned firstColumn);

private:
    std::span<const int> m_keyCodes;
    std::span<const KeyboardKey> m_keyboard;
};

// The full control head's feature keys: 3 x 4 pictures, the middle one hidden.
class CustomKeypadCtrlInterfaceDravixFullFeat : public CustomKeypadCtrlInterfaceControlHead {
public:
    CustomKeypadCtrlInterfaceDravixFullFeat();
    void InitKeypad(int keypadItemSize, int buttonsType) override;
};

// The full control head's five soft keys, labelled from the channel's menu display text.
class CustomKeypadCtrlInterfaceDravixFullMenu : public CustomKeypadCtrlInterfaceControlHead {
public:
    CustomKeypadCtrlInterfaceDravixFullMenu();
    void InitKeypad(int keypadItemSize, int buttonsType) override;
    void UpdateSoftKeyLabels();
};

// The full control head's digit keys: the digit pad with four pictures of their own.
class CustomKeypadCtrlInterfaceDravixFullNum : public CustomKeypadCtrlInterfaceControlHead {
public:
    CustomKeypadCtrlInterfaceDravixFullNum();
    void InitKeypad(int keypadItemSize, int buttonsType) override;
};

// The simple control head's four feature keys.
class CustomKeypadCtrlInterfaceDravixSimpleFeat : public CustomKeypadCtrlInterfaceControlHead {
public:
    CustomKeypadCtrlInterfaceDravixSimpleFeat();
    void InitKeypad(int keypadItemSize, int buttonsType) override;
};

// The simple control head's soft keys between a left and a right arrow key.
class CustomKeypadCtrlInterfaceDravixSimpleMenu : public CustomKeypadCtrlInterfaceControlHead {
public:
    CustomKeypadCtrlInterfaceDravixSimpleMenu();
    void InitKeypad(int keypadItemSize, int buttonsType) override;
    void UpdateSoftKeyLabels();
};

// The keypad of the mobile radios other than the Dravix: the digit pad.
class CustomKeypadCtrlInterfaceMobile : public CustomKeypadCtrlInterfaceControlHead {
public:
    CustomKeypadCtrlInterfaceMobile();
};

// The dial pad of the Vexa private-call dialog: digits, and '*' when the channel allows it.
class CustomKeypadCtrlInterfaceVexa : public CustomKeypadCtrlInterface {
public:
    using CustomKeypadCtrlInterface::AttachKeypad;
    // Binds the dialog's keypad acting on channel `recordIndex`, handing characters to `dialog`.
    void AttachKeypad(int keypadItemSize, int buttonsType, CustomKeypadCtrl* keypad, int recordIndex,
                      bool starAllowed, QObject* dialog);
    void InitKeypad(int keypadItemSize, int buttonsType) override;
    int OnKeyEvent(int keyId, int keyCode, int action) override;
    void SetStarAllowed(bool allowed);

    bool m_starAllowed = true;
    QPointer<QObject> m_pDialog;
};

// The telephone line keypad: DTMF digits, and Flash, Release and Hold in its last row. While it
// is attached its line is listed in the three function-button records.
class CustomKeypadCtrlInterfaceLine : public CustomKeypadCtrlInterface {
public:
    CustomKeypadCtrlInterfaceLine() = default;
    ~CustomKeypadCtrlInterfaceLine() override;

    void AttachKeypad(int keypadItemSize, int buttonsType, CustomKeypadCtrl* keypad, int recordIndex) override;
    // The same with the restriction that hides '*' and '#'.
    void AttachKeypad(int keypadItemSize, int buttonsType, CustomKeypadCtrl* keypad, int recordIndex,
                      bool starHashHidden);
    void InitKeypad(int keypadItemSize, int buttonsType) override;
    int OnKeyEvent(int keyId, int keyCode, int action) override;
    void SetStarHashHidden(bool hidden);
    // The Flash, Release and Hold keys' pictures from their records' states.
    void UpdateLineKeyImages();
    // The DTMF code of a key event: 0 to 9, 10 for '*', 11 for '#'; -1 for none.
    int GetDigitCode(unsigned index, int keyCode) const;

    bool m_starHashHidden = false;

private:
    // The line, the low byte of the record index.
    int Line() const { return m_recordIndex & 0xFF; }
    bool m_listed = false;
};
