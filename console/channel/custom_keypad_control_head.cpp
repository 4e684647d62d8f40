// The keypads of the mobile radios' control heads: the keys' pictures and labels and the
// control-head key each key and keyboard key sends to the channel.
#include "console/channel/custom_keypad_layouts.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "support/colorref.h"

#include <QString>

#include <array>

namespace {

constexpr int kShift = kKeypadShiftFlag;

// Marks a place in a key table that has no control-head key behind it, such as the hidden middle
// key of the full head's feature pad.
constexpr int kNone = kNoControlHeadKey;

constexpr unsigned kPadColumns = 3;
constexpr unsigned kSoftKeys = 5;

// The full head's feature keys, by index; the middle key (1, 1) is none.
constexpr std::array<int, 12> kFullFeatKeys{19, 40, 48, 42, kNone, 43, 18, 41, 49, 45, 46, 47};
// Parallel to the key table: the same index gives a key's code and its picture slot. Index 7, the
// key at column 1 of row 2, has code 41 and slot 554. The 0 at index 4 stands for no picture.
constexpr std::array<int, 12> kFullFeatImages{563, 553, 555, 564, 0, 565, 556, 554, 557, 558, 559, 560};
// The codes repeat those of the on-screen keys, so the Up key and the pad key at (1, 0) both give
// 40. Codes 48, 45, 46 and 47 have no keyboard key here.
constexpr CustomKeypadCtrlInterfaceControlHead::KeyboardKey kFullFeatKeyboard[] = {
    {kVkHome, 19}, {kVkUp, 40}, {kVkLeft, 42}, {kVkRight, 43}, {kVkReturn, 18}, {kVkDown, 41}, {kVkBack, 49},
};

// The digit pads (full head and the other mobile radios): 1 to 9, '*', 0, '#'.
constexpr std::array<int, 12> kDigitKeys{24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 23, 34};
// The size is 22: two entries for each of ten digits, then two for '*'. A new entry needs a larger
// size, as a write past the end fails in constant evaluation.
constexpr auto kDigitKeyboard = [] {
    std::array<CustomKeypadCtrlInterfaceControlHead::KeyboardKey, 22> keys{};
    std::size_t at = 0;
    for (int digit = 0; digit <= 9; ++digit) {
        // Digit 0 has code 23 and the others follow in order, so 7 gives 30. This agrees with the
        // pad table, where '0' sits after '*' at index 10.
        const int code = digit == 0 ? 23 : 23 + digit;
        keys[at++] = {'0' + digit, code};
        keys[at++] = {kVkNumpad0 + digit, code};
    }
    // The shift flag is part of the looked-up value, so '8' alone gives 31 and Shift with '8'
    // gives 33.
    keys[at++] = {kShift + '8', 33};
    keys[at++] = {kVkMultiply, 33};
    return keys;
}();
// ... and Shift+3 for '#'.
constexpr auto kDigitKeyboardWithPound = [] {
    std::array<CustomKeypadCtrlInterfaceControlHead::KeyboardKey, kDigitKeyboard.size() + 1> keys{};
    for (std::size_t at = 0; at < kDigitKeyboard.size(); ++at)
        keys[at] = kDigitKeyboard[at];
    keys.back() = {kShift + '3', 34};
    return keys;
}();

// The simple head's feature keys.
constexpr std::array<int, 4> kSimpleFeatKeys{19, 45, 46, 47};
constexpr std::array<int, 4> kSimpleFeatImages{563, 558, 559, 560};
constexpr CustomKeypadCtrlInterfaceControlHead::KeyboardKey kSimpleFeatKeyboard[] = {{kVkHome, 19}};

// The soft keys: F5 to F9.
constexpr std::array<int, 5> kFullMenuKeys{35, 36, 37, 38, 39};
// Relies on F5 to F9 having consecutive key codes, so F5 + 2 is F7 and gives 37.
constexpr CustomKeypadCtrlInterfaceControlHead::KeyboardKey kSoftKeyboard[] = {
    {kVkF5, 35}, {kVkF5 + 1, 36}, {kVkF5 + 2, 37}, {kVkF5 + 3, 38}, {kVkF5 + 4, 39},
};
// The simple head's soft keys between the arrows, with the arrow keys of the keyboard.
constexpr std::array<int, 7> kSimpleMenuKeys{42, 35, 36, 37, 38, 39, 43};
constexpr CustomKeypadCtrlInterfaceControlHead::KeyboardKey kSimpleMenuKeyboard[] = {
    {kVkLeft, 42}, {kVkRight, 43}, {kVkF5, 35}, {kVkF5 + 1, 36}, {kVkF5 + 2, 37}, {kVkF5 + 3, 38}, {kVkF5 + 4, 39},
};

// The arrow keys' bitmaps by item size (small, medium, large, extra large), left and right.
constexpr int kLeftArrowBitmaps[] = {1047, 1047, 1046, 1045};
constexpr int kRightArrowBitmaps[] = {1050, 1050, 1049, 1048};
constexpr COLORREF kArrowTransparent = RGB(255, 0, 255);

constexpr char kPictureKeysCheck[] = "buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON";
constexpr char kTextKeysCheck[] = "buttonsType == CUSTOM_KEYPAD_USING_CBUTTONST";
constexpr char kControlCheck[] = "m_keypadToInterfaceWith";

// Sets the pictures of a row-by-row table on the keys; slot 0 leaves a key as it is.
template <std::size_t N>
void SetImages(CustomKeypadCtrl& keypad, unsigned columns, const std::array<int, N>& images)
{
    // Turns the index into a grid position. With three columns, index 7 becomes column 7 % 3 = 1
    // and row 7 / 3 = 2.
    for (unsigned index = 0; index < N; ++index) {
        if (images[index] != 0)
            keypad.SetKeyMetafile(index % columns, index / columns, images[index]);
    }
}

}  // namespace

// Each derived keypad supplies only its two tables and its look; key events take one path through
// OnKeyEvent, ControlHeadKeyOf and Channel. The spans don't own their data, so the tables passed
// in must outlive the keypad, as the constant arrays above do.
CustomKeypadCtrlInterfaceControlHead::CustomKeypadCtrlInterfaceControlHead(std::span<const int> keyCodes,
                                                                           std::span<const KeyboardKey> keyboard)
    : m_keyCodes(keyCodes), m_keyboard(keyboard)
{
}

// The grid position wins: an index inside the key table returns its entry, even kNone, without a
// look at the keyboard table. The keyboard table is searched only for an index outside the grid,
// and its first match counts.
int CustomKeypadCtrlInterfaceControlHead::ControlHeadKeyOf(unsigned index, int keyCode) const
{
    if (index < m_keyCodes.size())
        return m_keyCodes[index];
    for (const auto& [key, code] : m_keyboard) {
        if (key == keyCode)
            return code;
    }
    return kNone;
}

int CustomKeypadCtrlInterfaceControlHead::OnKeyEvent(int keyId, int keyCode, int action)
{
    const int firstKeyId = m_keypadToInterfaceWith ? m_keypadToInterfaceWith->m_firstKeyId : 0;
    // Unsigned subtraction turns an id below the first key's into a very large index. With a first
    // id of 100, id 107 gives 7, while -1 wraps far past the table and so leads to the keyboard
    // lookup.
    const unsigned index = static_cast<unsigned>(keyId) - static_cast<unsigned>(firstKeyId);
    // An event needs a grid key or a nonzero key code, and must be a press or a release. Other
    // events return 0.
    if ((index >= m_keyCodes.size() && keyCode == 0) ||
        (action != kKeypadKeyReleased && action != kKeypadKeyPressed))
        return 0;
    const int code = ControlHeadKeyOf(index, keyCode);
    // The real codes in the tables run from 18 to 49, so they all pass this limit. A new code
    // above 50 would be dropped here.
    if (code > 50)
        return 0;
    // The channel gets 1 for a press and 0 for a release. The event returns 1 even when no channel
    // is found.
    if (ChannelObjectDbase* channel = Channel())
        channel->SendControlHeadKey(code, action == kKeypadKeyPressed ? 1 : 0);
    return 1;
}

ChannelObjectDbase* CustomKeypadCtrlInterfaceControlHead::Channel() const
{
    // Looks the record up on each call, so no pointer is kept between events. The cast gives null
    // for a missing record or one of another type.
    return dynamic_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, m_recordIndex));
}

void CustomKeypadCtrlInterfaceControlHead::LabelSoftKeys(unsigned firstColumn)
{
    if (!m_keypadToInterfaceWith)
        return;
    const ChannelObjectDbase* channel = Channel();
    // The check's result isn't used: without a channel the keys are still labelled, with the
    // numbers 1 to 5.
    LayoutCheck(channel != nullptr, "chanDb");
    for (unsigned label = 0; label < kSoftKeys; ++label) {
        const QString text = channel ? QString::fromStdString(channel->GetSoftKeyLabel(static_cast<int>(label)))
                                     : QString::number(label + 1);
        // Fills five neighbouring keys of row 0. With a first column of 1, label 0 goes to column
        // 1 and label 4 to column 5.
        m_keypadToInterfaceWith->SetKeyText(firstColumn + label, 0, text);
    }
}

CustomKeypadCtrlInterfaceDravixFullFeat::CustomKeypadCtrlInterfaceDravixFullFeat()
    : CustomKeypadCtrlInterfaceControlHead(kFullFeatKeys, kFullFeatKeyboard)
{
}

void CustomKeypadCtrlInterfaceDravixFullFeat::InitKeypad(int keypadItemSize, int buttonsType)
{
    // The base call comes first because the pictures and ShowKey below need keys that already
    // exist in the control.
    CustomKeypadCtrlInterface::InitKeypad(keypadItemSize, buttonsType);
    if (!LayoutCheck(m_keypadToInterfaceWith, kControlCheck) ||
        !LayoutCheck(buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON, kPictureKeysCheck))
        return;
    SetImages(*m_keypadToInterfaceWith, kPadColumns, kFullFeatImages);
    // Hides the key at index 4, which has neither a code nor a picture.
    m_keypadToInterfaceWith->ShowKey(1, 1, false);
}

CustomKeypadCtrlInterfaceDravixFullNum::CustomKeypadCtrlInterfaceDravixFullNum()
    : CustomKeypadCtrlInterfaceControlHead(kDigitKeys, kDigitKeyboardWithPound)
{
}

void CustomKeypadCtrlInterfaceDravixFullNum::InitKeypad(int keypadItemSize, int buttonsType)
{
    CustomKeypadCtrlInterface::InitKeypad(keypadItemSize, buttonsType);
    if (!LayoutCheck(m_keypadToInterfaceWith, kControlCheck) ||
        !LayoutCheck(buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON, kPictureKeysCheck))
        return;
    CustomKeypadCtrl& keypad = *m_keypadToInterfaceWith;
    // Sets pictures on the keys for '1', '*', '0' and '#' only; the other eight keep what the base
    // setup gave them.
    keypad.SetKeyMetafile(0, 0, 566);
    keypad.SetKeyMetafile(0, 3, 561);
    keypad.SetKeyMetafile(1, 3, 567);
    keypad.SetKeyMetafile(2, 3, 562);
}

// Shares both digit tables with the full head's number pad, so a change to either table affects
// both keypads.
CustomKeypadCtrlInterfaceMobile::CustomKeypadCtrlInterfaceMobile()
    : CustomKeypadCtrlInterfaceControlHead(kDigitKeys, kDigitKeyboardWithPound)
{
}

CustomKeypadCtrlInterfaceDravixSimpleFeat::CustomKeypadCtrlInterfaceDravixSimpleFeat()
    : CustomKeypadCtrlInterfaceControlHead(kSimpleFeatKeys, kSimpleFeatKeyboard)
{
}

void CustomKeypadCtrlInterfaceDravixSimpleFeat::InitKeypad(int keypadItemSize, int buttonsType)
{
    if (!CreateGrid(4, 1, keypadItemSize, buttonsType, kControlCheck))
        return;
    m_keypadToInterfaceWith->m_takesKeyboard = true;
    if (LayoutCheck(buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON, kPictureKeysCheck))
        SetImages(*m_keypadToInterfaceWith, 4, kSimpleFeatImages);
    // Stands outside the button type check, so it also runs for another type, then without the
    // pictures.
    ShowKeypad();
}

CustomKeypadCtrlInterfaceDravixFullMenu::CustomKeypadCtrlInterfaceDravixFullMenu()
    : CustomKeypadCtrlInterfaceControlHead(kFullMenuKeys, kSoftKeyboard)
{
}

void CustomKeypadCtrlInterfaceDravixFullMenu::InitKeypad(int keypadItemSize, int buttonsType)
{
    if (!CreateGrid(kSoftKeys, 1, keypadItemSize, buttonsType, kControlCheck))
        return;
    m_keypadToInterfaceWith->m_takesKeyboard = true;
    if (LayoutCheck(buttonsType == CUSTOM_KEYPAD_USING_CBUTTONST, kTextKeysCheck)) {
        m_keypadToInterfaceWith->SetKeysFlat(false);
        // Labels are set after the grid is made, since they are written to existing keys, and
        // before the keypad is shown.
        UpdateSoftKeyLabels();
    }
    ShowKeypad();
}

void CustomKeypadCtrlInterfaceDravixFullMenu::UpdateSoftKeyLabels()
{
    LabelSoftKeys(0);
}

CustomKeypadCtrlInterfaceDravixSimpleMenu::CustomKeypadCtrlInterfaceDravixSimpleMenu()
    : CustomKeypadCtrlInterfaceControlHead(kSimpleMenuKeys, kSimpleMenuKeyboard)
{
}

void CustomKeypadCtrlInterfaceDravixSimpleMenu::InitKeypad(int keypadItemSize, int buttonsType)
{
    if (!CreateGrid(7, 1, keypadItemSize, buttonsType, kControlCheck))
        return;
    CustomKeypadCtrl& keypad = *m_keypadToInterfaceWith;
    keypad.m_takesKeyboard = true;
    if (LayoutCheck(buttonsType == CUSTOM_KEYPAD_USING_CBUTTONST, kTextKeysCheck)) {
        keypad.SetKeysFlat(false);
        // The arrows take the two end columns, 0 and 6, matching codes 42 and 43 in the key table.
        // The item size is the array index here, so it must be from 0 to 3.
        keypad.SetKeyBitmaps(0, 0, kLeftArrowBitmaps[keypadItemSize], kArrowTransparent, 0, 0);
        keypad.SetKeyBitmaps(6, 0, kRightArrowBitmaps[keypadItemSize], kArrowTransparent, 0, 0);
        UpdateSoftKeyLabels();
    }
    ShowKeypad();
}

void CustomKeypadCtrlInterfaceDravixSimpleMenu::UpdateSoftKeyLabels()
{
    // Starts at column 1 because column 0 holds the left arrow. The five labels end at column 5,
    // just before the right arrow.
    LabelSoftKeys(1);
}
