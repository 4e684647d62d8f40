// The dial pads: the Vexa private-call pad, which hands its characters to its dialog, and the
// telephone line keypad, which dials DTMF digits on its line and clicks the Flash, Release and
// Hold function buttons.
#include "console/channel/custom_keypad_layouts.h"

#include "console/link/msg.h"
#include "console/messages/outbound_messages.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/record_classes.h"
#include "console/resources/sysresdb.h"
#include "support/syserrx.h"
#include "support/widgets/windowmessage.h"

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kShift = kKeypadShiftFlag;

// What a dial key stands for: a digit 0 to 9, '*' or '#'.
constexpr int kNoSymbol = -1;
constexpr int kStar = 10;
constexpr int kHash = 11;

constexpr unsigned kColumns = 3;
constexpr unsigned kStarColumn = 0;
constexpr unsigned kHashColumn = 2;
constexpr unsigned kSymbolRow = 3;

// The rules of a pad: its last key index, whether '*' and '#' may be dialled, and whether
// Shift+3 dials (a 3 when '#' may not be).
struct DialRules {
    unsigned lastIndex;
    bool star;
    bool hash;
    bool shiftedThree;
};

// The symbol of a key event: by the key's index, or for keyboard keys by the key code.
int DialSymbol(unsigned index, int keyCode, const DialRules& rules)
{
    if (index <= rules.lastIndex) {
        if (index <= 8)
            return static_cast<int>(index) + 1;
        if (index == 10)
            return 0;
        if (index == 9)
            return rules.star ? kStar : kNoSymbol;
        return rules.hash ? kHash : kNoSymbol;
    }
    if (keyCode >= '0' && keyCode <= '9')
        return keyCode - '0';
    if (keyCode >= kVkNumpad0 && keyCode <= kVkNumpad0 + 9)
        return keyCode - kVkNumpad0;
    if (keyCode == kShift + '8')
        return rules.star ? kStar : 8;
    if (keyCode == kVkMultiply)
        return rules.star ? kStar : kNoSymbol;
    if (keyCode == kShift + '3' && rules.shiftedThree)
        return rules.hash ? kHash : 3;
    return kNoSymbol;
}

unsigned IndexOf(const CustomKeypadCtrlInterface& pad, int keyId)
{
    const int firstKeyId = pad.m_keypadToInterfaceWith ? pad.m_keypadToInterfaceWith->m_firstKeyId : 0;
    return static_cast<unsigned>(keyId) - static_cast<unsigned>(firstKeyId);
}

bool IsPressOrRelease(int action)
{
    return action == kKeypadKeyReleased || action == kKeypadKeyPressed;
}

// The Vexa pad's digit pictures without letters, for 2 to 9.
constexpr int kPlainDigitImages[] = {545, 546, 547, 548, 549, 550, 551, 552};

// The line keypad's function keys (row 4): their records' kinds and pictures.
struct LineKey {
    int kind;
    int imageSet;
    int imageClear;
};
constexpr unsigned kLineKeyRow = 4;
constexpr unsigned kFirstLineKey = 12;
constexpr std::array<LineKey, 3> kLineKeys{{
    {KIND_FLASH, 432, 431},
    {KIND_RELEASE, 468, 467},
    {KIND_HOLD, 430, 429},
}};

FBHoldDbase* LineKeyRecord(const LineKey& key)
{
    return dynamic_cast<FBHoldDbase*>(FindResourceRecord(key.kind, 0));
}

// Lists the line in the Flash, Release and Hold records, or takes it off their lists.
void ListLine(int line, bool listed)
{
    for (const LineKey& key : kLineKeys) {
        if (FBHoldDbase* record = LineKeyRecord(key)) {
            if (listed)
                record->AddKeypadLine(line);
            else
                record->RemoveKeypadLine(line);
        }
    }
}

}  // namespace

// The Vexa dial pad.

void CustomKeypadCtrlInterfaceVexa::AttachKeypad(int keypadItemSize, int buttonsType, CustomKeypadCtrl* keypad,
                                                 int recordIndex, bool starAllowed, QObject* dialog)
{
    m_starAllowed = starAllowed;
    m_pDialog = dialog;
    CustomKeypadCtrlInterface::AttachKeypad(keypadItemSize, buttonsType, keypad, recordIndex);
}

void CustomKeypadCtrlInterfaceVexa::InitKeypad(int keypadItemSize, int buttonsType)
{
    CustomKeypadCtrlInterface::InitKeypad(keypadItemSize, buttonsType);
    if (!m_keypadToInterfaceWith || !m_keypadToInterfaceWith->KeysCreated())
        return;
    CustomKeypadCtrl& keypad = *m_keypadToInterfaceWith;
    keypad.m_takesKeyboard = false;
    if (buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON) {
        for (unsigned digit = 2; digit <= 9; ++digit)
            keypad.SetKeyMetafile((digit - 1) % kColumns, (digit - 1) / kColumns, kPlainDigitImages[digit - 2]);
    }
    ShowAllKeys(true);
    keypad.ShowKey(kHashColumn, kSymbolRow, false);
    keypad.ShowKey(kStarColumn, kSymbolRow, m_starAllowed);
}

void CustomKeypadCtrlInterfaceVexa::SetStarAllowed(bool allowed)
{
    m_starAllowed = allowed;
    if (m_keypadToInterfaceWith && m_keypadToInterfaceWith->KeysCreated())
        m_keypadToInterfaceWith->ShowKey(kStarColumn, kSymbolRow, allowed);
}

int CustomKeypadCtrlInterfaceVexa::OnKeyEvent(int keyId, int keyCode, int action)
{
    const unsigned index = IndexOf(*this, keyId);
    if ((index > 10 && keyCode == 0) || !IsPressOrRelease(action))
        return 0;
    const int symbol = DialSymbol(index, keyCode, {10, m_starAllowed, false, false});
    if (symbol == kNoSymbol)
        return 0;
    // A key button's character goes when it is let go, a keyboard key's when it goes down.
    const bool fromKey = index <= 10;
    if (action == (fromKey ? kKeypadKeyReleased : kKeypadKeyPressed) && m_pDialog) {
        const char character = symbol == kStar ? '*' : static_cast<char>('0' + symbol);
        SendWindowMessage(m_pDialog, WM_USER_KEYPAD_CHAR, static_cast<platform::WPARAM>(character), 0);
    }
    return 1;
}

// The telephone line keypad.

CustomKeypadCtrlInterfaceLine::~CustomKeypadCtrlInterfaceLine()
{
    if (!m_listed)
        return;
    try {
        ListLine(Line(), false);
    } catch (...) {
        SYSERR_PRINT(4, "%s", "");
    }
}

void CustomKeypadCtrlInterfaceLine::AttachKeypad(int keypadItemSize, int buttonsType, CustomKeypadCtrl* keypad,
                                                 int recordIndex)
{
    AttachKeypad(keypadItemSize, buttonsType, keypad, recordIndex, m_starHashHidden);
}

void CustomKeypadCtrlInterfaceLine::AttachKeypad(int keypadItemSize, int buttonsType, CustomKeypadCtrl* keypad,
                                                 int recordIndex, bool starHashHidden)
{
    // A keypad attached again for another line no longer lists the line it had.
    if (m_listed && (recordIndex & 0xFF) != Line())
        ListLine(Line(), false);
    m_starHashHidden = starHashHidden;
    CustomKeypadCtrlInterface::AttachKeypad(keypadItemSize, buttonsType, keypad, recordIndex);
    ListLine(Line(), true);
    m_listed = true;
}

void CustomKeypadCtrlInterfaceLine::InitKeypad(int keypadItemSize, int buttonsType)
{
    if (!CreateGrid(kColumns, 5, keypadItemSize, buttonsType, ""))
        return;
    CustomKeypadCtrl& keypad = *m_keypadToInterfaceWith;
    keypad.m_takesKeyboard = true;
    if (buttonsType == CUSTOM_KEYPAD_USING_METAFILEBUTTON)
        SetDigitImages(keypad, 4);
    UpdateLineKeyImages();
    ShowKeypad();
    SetStarHashHidden(m_starHashHidden);
}

void CustomKeypadCtrlInterfaceLine::SetStarHashHidden(bool hidden)
{
    m_starHashHidden = hidden;
    if (!m_keypadToInterfaceWith || !m_keypadToInterfaceWith->KeysCreated())
        return;
    m_keypadToInterfaceWith->ShowKey(kStarColumn, kSymbolRow, !hidden);
    m_keypadToInterfaceWith->ShowKey(kHashColumn, kSymbolRow, !hidden);
}

void CustomKeypadCtrlInterfaceLine::UpdateLineKeyImages()
{
    if (!m_keypadToInterfaceWith || m_keypadToInterfaceWith->ButtonsType() != CUSTOM_KEYPAD_USING_METAFILEBUTTON)
        return;
    for (unsigned column = 0; column < kLineKeys.size(); ++column) {
        const LineKey& key = kLineKeys[column];
        const FBHoldDbase* record = LineKeyRecord(key);
        const bool set = record && record->GetState() != 0;
        m_keypadToInterfaceWith->SetKeyMetafile(column, kLineKeyRow, set ? key.imageSet : key.imageClear);
    }
}

int CustomKeypadCtrlInterfaceLine::GetDigitCode(unsigned index, int keyCode) const
{
    return DialSymbol(index, keyCode, {11, !m_starHashHidden, !m_starHashHidden, true});
}

int CustomKeypadCtrlInterfaceLine::OnKeyEvent(int keyId, int keyCode, int action)
{
    const unsigned index = IndexOf(*this, keyId);
    if ((index > 11 && keyCode == 0) || !IsPressOrRelease(action)) {
        if (action != kKeypadKeyClicked || index < kFirstLineKey || index >= kFirstLineKey + kLineKeys.size())
            return 0;
        FunctionButtonProcessing(kLineKeys[index - kFirstLineKey].kind, FunctionButtonProcessing::kClick, 0).Execute();
        return 1;
    }
    const int digit = GetDigitCode(index, keyCode);
    if (digit == kNoSymbol)
        return 0;
    const std::vector<std::uint8_t> payload{0, 1, static_cast<std::uint8_t>(Line()), 0, static_cast<std::uint8_t>(digit),
                                            static_cast<std::uint8_t>(action == kKeypadKeyPressed ? 1 : 0)};
    Msg(32, payload).Send();
    return 1;
}
