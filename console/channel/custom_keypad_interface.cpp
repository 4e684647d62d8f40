/*
 * Ties an interface object to a keypad control and fills that control with a grid of twelve dial
 * keys. CreateKeypad makes a control that the object then owns, while AttachKeypad takes an
 * existing one; both continue in InitKeypad, where CreateGrid builds the keys and registers the
 * object with the control before the keys are labelled and shown. The control reports key events
 * through that registration, so the destructor withdraws it before letting go.
 */
#include "console/channel/custom_keypad_interface.h"

#include "console/channel/custom_keypad_ctrl.h"
#include "support/syserrx.h"
#include "support/widgets/gen_cbutton.h"

#include <QPushButton>
#include <QString>

// Indexed by row and then column, like the control's grid.
const int kKeypadDigitImages[4][3] = {
    {534, 537, 538},  // 1, 2, 3
    {539, 540, 541},  // 4, 5, 6
    {542, 543, 544},  // 7, 8, 9
    {535, 533, 536},  // star, 0, pound
};

namespace {

constexpr unsigned kDigitColumns = 3;
constexpr unsigned kDigitRows = 4;
constexpr int kDigitKeyLockoutMs = 200;

}  // namespace

CustomKeypadCtrlInterface::~CustomKeypadCtrlInterface()
{
    // The member is cleared before any delete, so nothing reached from the control's destruction
    // finds the dying control through it.
    CustomKeypadCtrl* keypad = m_keypadToInterfaceWith;
    m_keypadToInterfaceWith = nullptr;
    if (!keypad)
        return;
    // The control may outlive the interface, and goes on without it.
    if (keypad->m_keypadInterface == this)
        keypad->m_keypadInterface = nullptr;
    // Only CreateKeypad sets this; an attached control is left to its window.
    if (!m_ownsKeypad)
        return;
    // An exception leaving a destructor would end the program, so it is logged instead.
    try {
        delete keypad;
    } catch (...) {
        SYSERR_PRINT(4, "Unexpected exception in destructor.");
    }
}

int CustomKeypadCtrlInterface::CreateKeypad(QWidget* parent, const QRect& rect, int id, int keypadItemSize,
                                            int buttonsType)
{
    // A second control would leave the first one calling an interface that has forgotten it.
    if (m_keypadToInterfaceWith) {
        SYSERR_PRINT(4, "Assertion failure: %s", "!m_keypadToInterfaceWith");
        return 0;
    }
    auto* keypad = new CustomKeypadCtrl;
    if (!keypad->Create(parent, rect, id, WS_CHILD | WS_VISIBLE | WS_TABSTOP)) {
        delete keypad;
        return 0;
    }
    m_keypadToInterfaceWith = keypad;
    m_ownsKeypad = true;
    InitKeypad(keypadItemSize, buttonsType);
    return 1;
}

// Ownership is not taken. The record index is stored in 16 bits and must fit there; it is set
// before InitKeypad runs.
void CustomKeypadCtrlInterface::AttachKeypad(int keypadItemSize, int buttonsType, CustomKeypadCtrl* keypad,
                                             int recordIndex)
{
    m_keypadToInterfaceWith = keypad;
    m_recordIndex = static_cast<std::int16_t>(recordIndex);
    InitKeypad(keypadItemSize, buttonsType);
}

void CustomKeypadCtrlInterface::ShowAllKeys(bool show)
{
    if (!m_keypadToInterfaceWith)
        return;
    unsigned columns = 0;
    unsigned rows = 0;
    m_keypadToInterfaceWith->GetGridSize(columns, rows);
    for (unsigned row = 0; row < rows; ++row) {
        for (unsigned column = 0; column < columns; ++column)
            m_keypadToInterfaceWith->ShowKey(column, row, show);
    }
}

// Hands the condition back, so a caller can log and bail out in one expression.
bool CustomKeypadCtrlInterface::LayoutCheck(bool condition, const char* check)
{
    if (!condition)
        SYSERR_PRINT(4, "Check failed [%s].", check);
    return condition;
}

bool CustomKeypadCtrlInterface::CreateGrid(unsigned columns, unsigned rows, int keypadItemSize, int buttonsType,
                                           const char* check)
{
    if (!LayoutCheck(m_keypadToInterfaceWith && keypadItemSize >= CUSTOM_KEYPAD_SMALL &&
                         keypadItemSize <= CUSTOM_KEYPAD_EXTRALARGE,
                     check))
        return false;
    CustomKeypadCtrl& keypad = *m_keypadToInterfaceWith;
    // Type, grid, item size and lockout are all set before CreateKeys makes the keys.
    keypad.SetButtonsType(buttonsType);
    keypad.SetGridSize(columns, rows);
    keypad.SetItemSize(keypadItemSize);
    keypad.m_keyLockoutMs = kDigitKeyLockoutMs;
    keypad.CreateKeys();
    // Registered only once the keys exist; until then the control answers its key events with 0.
    keypad.m_keypadInterface = this;
    return true;
}

void CustomKeypadCtrlInterface::ShowKeypad()
{
    if (!m_keypadToInterfaceWith)
        return;
    m_keypadToInterfaceWith->show();
    ShowAllKeys(true);
}

void CustomKeypadCtrlInterface::InitKeypad(int keypadItemSize, int buttonsType)
{
    if (!CreateGrid(kDigitColumns, kDigitRows, keypadItemSize, buttonsType,
                    "m_keypadToInterfaceWith && ((CustomKeypadItemSizeEnum)keypadItemSize >= CUSTOM_KEYPAD_SMALL) && "
                    "((CustomKeypadItemSizeEnum)keypadItemSize <= CUSTOM_KEYPAD_EXTRALARGE)"))
        return;
    CustomKeypadCtrl& keypad = *m_keypadToInterfaceWith;
    switch (buttonsType) {
    case CUSTOM_KEYPAD_USING_CBUTTON:
        for (unsigned row = 0; row < kDigitRows - 1; ++row) {
            // Row 2, column 1 gives 2 * 3 + 1 + 1 = 8. The loop stops before the last row, whose
            // star, 0 and pound break the count.
            for (unsigned column = 0; column < kDigitColumns; ++column)
                keypad.SetKeyText(column, row, QString::asprintf("%u", row * kDigitColumns + column + 1));
        }
        keypad.SetKeyText(0, 3, QStringLiteral("*"));
        keypad.SetKeyText(1, 3, QStringLiteral("0"));
        keypad.SetKeyText(2, 3, QStringLiteral("#"));
        break;
    case CUSTOM_KEYPAD_USING_METAFILEBUTTON:
        // With this set, a key held down raises KeypadCaptureState_G, which keeps other keys and
        // clicks away until the release.
        keypad.m_takesKeyboard = true;
        SetDigitImages(keypad, kDigitRows);
        break;
    case CUSTOM_KEYPAD_USING_CBUTTONST:
        keypad.m_takesKeyboard = true;
        break;
    default:
        break;
    }
    ShowKeypad();
}

void SetDigitImages(CustomKeypadCtrl& keypad, unsigned rows)
{
    // Rows past the table's four are ignored; asking for three fills 1 to 9 and leaves the bottom
    // row alone.
    for (unsigned row = 0; row < rows && row < kDigitRows; ++row) {
        for (unsigned column = 0; column < kDigitColumns; ++column)
            keypad.SetKeyMetafile(column, row, kKeypadDigitImages[row][column]);
    }
}
