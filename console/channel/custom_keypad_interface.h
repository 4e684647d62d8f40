// What a keypad's keys mean: an interface is bound to one keypad control, lays its keys out and
// decides what each key press, release and click does. The base lays out the 3 x 4 digit pad.
#pragma once

#include "console/channel/custom_keypad_ctrl.h"

#include <QPointer>
#include <QRect>

#include <cstdint>

class QWidget;

class CustomKeypadCtrlInterface {
public:
    CustomKeypadCtrlInterface() = default;
    // Destroys the control when the interface made it; a control left behind no longer calls
    // the interface.
    virtual ~CustomKeypadCtrlInterface();
    CustomKeypadCtrlInterface(const CustomKeypadCtrlInterface&) = delete;
    CustomKeypadCtrlInterface& operator=(const CustomKeypadCtrlInterface&) = delete;

    // Lays the bound control out: the digit pad of 3 x 4 keys of that size and button kind.
    virtual void InitKeypad(int keypadItemSize, int buttonsType);
    // A key event: the key's control id (-1 from the keyboard), the press kind the button
    // reported or the virtual-key code (plus 0x100 with Shift), and the action (0 released,
    // 1 pressed, 2 clicked). Nonzero when the interface handled it.
    virtual int OnKeyEvent(int keyId, int keyCode, int action) = 0;
    // Makes a control of its own, visible and a tab stop, in `parent` and lays it out; 1 on
    // success, 0 when a control is bound already or the window cannot be made.
    virtual int CreateKeypad(QWidget* parent, const QRect& rect, int id, int keypadItemSize, int buttonsType);
    // Binds an existing control (a keypad dialog's) acting on record `recordIndex` and lays it out.
    virtual void AttachKeypad(int keypadItemSize, int buttonsType, CustomKeypadCtrl* keypad, int recordIndex);

    // Shows or hides every cell of the grid.
    void ShowAllKeys(bool show);

    // The control it drives; it forgets a control destroyed before it.
    QPointer<CustomKeypadCtrl> m_keypadToInterfaceWith;
    bool m_ownsKeypad = false;
    // The channel or telephone line record the keys act on; -1 until attached.
    std::int16_t m_recordIndex = -1;

protected:
    // Makes the bound control's keys: a grid of that size, item size and button kind, each key
    // locked for 200 ms after its release, the control's key events coming here. Without a
    // control, or with an item size outside 0 to 3, logs the check `check` and makes nothing.
    bool CreateGrid(unsigned columns, unsigned rows, int keypadItemSize, int buttonsType, const char* check);
    // Logs a failed check of a layout; false when `condition` fails.
    static bool LayoutCheck(bool condition, const char* check);
    // Shows the control and every key.
    void ShowKeypad();
};

// The image store slots of the standard digit pictures, row by row.
extern const int kKeypadDigitImages[4][3];
// Gives the keys of the first `rows` rows (at most 4) the standard digit pictures.
void SetDigitImages(CustomKeypadCtrl& keypad, unsigned rows);
