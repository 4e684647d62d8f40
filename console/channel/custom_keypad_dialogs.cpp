// The keypad windows of the Dravix control heads, the other mobile radios and the telephone
// lines: their templates, their keypads' layout and the keys each hands to which keypad.
#include "console/channel/custom_keypad_dialog.h"

#include "console/resources/channel_object_dbase.h"
#include "console/resources/record_classes.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QLabel>

namespace {

using Kind = DialogControlKind;

constexpr COLORREF kTransparent = 0xFF00FF;  // magenta
constexpr int kSimpleKeypadBitmap = 1061;
// The gap between two keypads of one window.
constexpr int kKeypadGap = 4;
// The two buttons types the windows pass to AttachKeypad: pictures for feature and number keys,
// text for the soft keys.
constexpr int kPictureKeys = CUSTOM_KEYPAD_USING_METAFILEBUTTON;
constexpr int kTextKeys = CUSTOM_KEYPAD_USING_CBUTTONST;

// F5 to F9: the soft keys.
bool IsSoftKey(int vk)
{
    // Needs the codes of F5 to F9 to be consecutive; both ends count, so five keys pass.
    return vk >= kVkF5 && vk <= kVkF9;
}

DialogControl Title()
{
    return {CustomKeypadDialogBase::IDC_TITLE, Kind::LText, QStringLiteral("Title bar text"), QRect(1, 4, 68, 8)};
}

// Each window starts from the same 70 by 60 size, whatever it holds. The rectangles are not held
// to it: the full head's lower keypads start at 44 with a height of 22 and so reach 66.
DialogTemplate KeypadTemplate(int id, std::vector<DialogControl> controls)
{
    DialogTemplate t;
    t.id = id;
    t.size = QSize(70, 60);
    t.controls = std::move(controls);
    return t;
}

// One past the last pixel column, unlike QRect::right(), which gives x + width - 1. A widget at 10
// that is 50 wide yields 60, so adding kKeypadGap leaves exactly four free pixels.
int Right(const QWidget& widget)
{
    return widget.x() + widget.width();
}

}  // namespace

// The full Dravix control head.

CustomKeypadDialogDravixFull::CustomKeypadDialogDravixFull(ChannelObjectDbase* channel, QPoint position,
                                                           const QRect& ownerRect, bool firstPlacement, QWidget* owner)
    : CustomKeypadDialogBase(channel, position, ownerRect, firstPlacement, owner, IDC_MENU_KEYPAD, true, false)
{
}

// Of these keypad positions only the soft keys' top and the feature keys' left edge last;
// OnInitDialog works out the others from the keypads' real sizes.
DialogTemplate CustomKeypadDialogDravixFull::Template() const
{
    return KeypadTemplate(IDD, {Title(), KeypadControl(IDC_MENU_KEYPAD, QRect(11, 22, 24, 16)),
                                KeypadControl(IDC_FEATURE_KEYPAD, QRect(1, 44, 24, 22)),
                                KeypadControl(IDC_NUMERIC_KEYPAD, QRect(34, 44, 24, 22))});
}

// The order of the moves matters, since each reads the result of an earlier one: the feature keys
// go below the soft keys, the digits beside the feature keys, and the soft keys last, because they
// need the feature keys' final right edge.
void CustomKeypadDialogDravixFull::OnInitDialog()
{
    CustomKeypadCtrl* menu = MainKeypad();
    CustomKeypadCtrl* feature = Keypad(IDC_FEATURE_KEYPAD);
    CustomKeypadCtrl* numeric = Keypad(IDC_NUMERIC_KEYPAD);
    // All three or nothing: the placing below reads the sizes of the other keypads, so a missing
    // one leaves them all unattached.
    if (!menu || !feature || !numeric)
        return;
    const int channel = GetRecordIndex();
    m_menu.AttachKeypad(KeypadItemSize(), kTextKeys, menu, channel);
    menu->SetKeysFont(font(), true);
    // Set ahead of AttachKeypad, which creates the keys. Starting at 5 here and at 17 for the
    // digits leaves ids 5 to 16, twelve of them, to the feature keys.
    feature->m_firstKeyId = 5;
    m_feature.AttachKeypad(KeypadItemSize(), kPictureKeys, feature, channel);
    feature->move(feature->x(), menu->y() + menu->height() + kKeypadGap);
    numeric->m_firstKeyId = 17;
    m_numeric.AttachKeypad(KeypadItemSize(), kPictureKeys, numeric, channel);
    // If the feature keys end at 150, the digits start at 154. Soft keys 120 wide then go to 150 +
    // 2 - 60 = 92, which puts their middle at 152, the middle of the gap; the 2 is half of
    // kKeypadGap.
    numeric->move(Right(*feature) + kKeypadGap, feature->y());
    // The soft keys centred over the gap right of the feature keys.
    menu->move(Right(*feature) + 2 - menu->width() / 2, menu->y());
}

void CustomKeypadDialogDravixFull::AfterArrange()
{
    if (CustomKeypadCtrl* menu = MainKeypad())
        menu->SetKeyColors(true, false);
    if (CButtonST* button = SwitchButton())
        button->LoadBitmaps(kSimpleKeypadBitmap, kTransparent, 0, kTransparent);
    // Comes last, so that the key colours and the switch button's picture are set before the
    // window appears.
    ShowAnimated();
}

// Gives a key to one keypad at most; null means that no keypad of this window wants it.
CustomKeypadCtrl* CustomKeypadDialogDravixFull::KeypadForKey(int virtualKey, QObject* /*target*/) const
{
    switch (virtualKey) {
    case kVkBack:
    case kVkReturn:
        return Keypad(IDC_FEATURE_KEYPAD);
    default:
        break;
    }
    // Home, Left, Up, Right and Down have consecutive codes, so one range covers Home and the four
    // arrows. End lies just below Home and stays out.
    if (virtualKey >= kVkHome && virtualKey <= kVkDown)
        return Keypad(IDC_FEATURE_KEYPAD);
    if (IsDialKey(virtualKey))
        return Keypad(IDC_NUMERIC_KEYPAD);
    if (IsSoftKey(virtualKey))
        return MainKeypad();
    return nullptr;
}

void CustomKeypadDialogDravixFull::UpdateSoftKeyLabels()
{
    m_menu.UpdateSoftKeyLabels();
}

// The simple Dravix control head.

CustomKeypadDialogDravixSimple::CustomKeypadDialogDravixSimple(ChannelObjectDbase* channel, QPoint position,
                                                               const QRect& ownerRect, bool firstPlacement,
                                                               QWidget* owner)
    : CustomKeypadDialogBase(channel, position, ownerRect, firstPlacement, owner, IDC_MENU_KEYPAD, true, true)
{
}

DialogTemplate CustomKeypadDialogDravixSimple::Template() const
{
    return KeypadTemplate(IDD, {Title(), KeypadControl(IDC_MENU_KEYPAD, QRect(1, 22, 24, 16)),
                                KeypadControl(IDC_FEATURE_KEYPAD, QRect(1, 44, 24, 22))});
}

// Here the soft keys keep their template place and the feature keys move, the reverse of the full
// head. No first key id is set, so both keypads keep the control's own.
void CustomKeypadDialogDravixSimple::OnInitDialog()
{
    CustomKeypadCtrl* menu = MainKeypad();
    CustomKeypadCtrl* feature = Keypad(IDC_FEATURE_KEYPAD);
    if (!menu || !feature)
        return;
    const int channel = GetRecordIndex();
    m_menu.AttachKeypad(KeypadItemSize(), kTextKeys, menu, channel);
    menu->SetKeysFont(font(), true);
    // Attached before it is centred, as the move reads its width. Soft keys at 10 and 200 wide
    // with feature keys 120 wide give 10 + 100 - 60 = 50; feature keys wider than the soft keys
    // would start left of them.
    m_feature.AttachKeypad(KeypadItemSize(), kPictureKeys, feature, channel);
    // The feature keys centred under the soft keys.
    feature->move(menu->x() + menu->width() / 2 - feature->width() / 2, menu->y() + menu->height() + kKeypadGap);
}

void CustomKeypadDialogDravixSimple::AfterArrange()
{
    if (CustomKeypadCtrl* menu = MainKeypad())
        menu->SetKeyColors(true, false);
}

// Left and Right work the soft keys here, whereas the full head sends them to its feature keys.
// Dial keys find no taker, as this head has no number keypad.
CustomKeypadCtrl* CustomKeypadDialogDravixSimple::KeypadForKey(int virtualKey, QObject* /*target*/) const
{
    if (virtualKey == kVkHome)
        return Keypad(IDC_FEATURE_KEYPAD);
    if (virtualKey == kVkLeft || virtualKey == kVkRight || IsSoftKey(virtualKey))
        return MainKeypad();
    return nullptr;
}

void CustomKeypadDialogDravixSimple::UpdateSoftKeyLabels()
{
    m_menu.UpdateSoftKeyLabels();
}

// The other mobile radios.

CustomKeypadDialogMobile::CustomKeypadDialogMobile(ChannelObjectDbase* channel, QPoint position, const QRect& ownerRect,
                                                   bool firstPlacement, QWidget* owner)
    : CustomKeypadDialogBase(channel, position, ownerRect, firstPlacement, owner, IDC_KEYPAD, true, true)
{
}

DialogTemplate CustomKeypadDialogMobile::Template() const
{
    return KeypadTemplate(IDD, {Title(), KeypadControl(IDC_KEYPAD, QRect(1, 22, 24, 22))});
}

// The only keypad stays where the template puts it, so nothing is moved after attaching.
void CustomKeypadDialogMobile::OnInitDialog()
{
    if (CustomKeypadCtrl* keypad = MainKeypad())
        m_pad.AttachKeypad(KeypadItemSize(), kPictureKeys, keypad, GetRecordIndex());
}

CustomKeypadCtrl* CustomKeypadDialogMobile::KeypadForKey(int virtualKey, QObject* /*target*/) const
{
    return IsDialKey(virtualKey) ? MainKeypad() : nullptr;
}

// The telephone line.

CustomKeypadDialogLine::CustomKeypadDialogLine(TelephoneObjectDbase* line, QPoint position, const QRect& ownerRect,
                                               bool firstPlacement, QWidget* owner)
    : CustomKeypadDialogBase(line, position, ownerRect, firstPlacement, owner, IDC_KEYPAD, false, true)
{
}

DialogTemplate CustomKeypadDialogLine::Template() const
{
    return KeypadTemplate(IDD, {Title(),
                                {IDC_DIGITS, Kind::Edit, QString(), QRect(1, 22, 68, 14), true, true,
                                 [](QWidget* parent) -> QWidget* {
                                     // The template's own factory makes this class rather than a
                                     // plain edit field, because OnInitDialog looks the control up
                                     // as a CustomKeypadEditBox. The parent owns it.
                                     auto* box = new CustomKeypadEditBox(parent);
                                     box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                                     return box;
                                 }},
                                KeypadControl(IDC_KEYPAD, QRect(1, 41, 24, 22))});
}

void CustomKeypadDialogLine::OnInitDialog()
{
    m_digits = FindControl<CustomKeypadEditBox>(*this, IDC_DIGITS);
    // The cast relies on the constructor, which accepts only a TelephoneObjectDbase. Without a
    // record the last argument of AttachKeypad is simply false.
    const auto* line = static_cast<const TelephoneObjectDbase*>(Record());
    if (CustomKeypadCtrl* keypad = MainKeypad())
        m_pad.AttachKeypad(KeypadItemSize(), kPictureKeys, keypad, GetRecordIndex(), line && line->m_secondOption == 1);
}

void CustomKeypadDialogLine::AfterArrange()
{
    if (m_digits) {
        // Stretches the field to end flush with the keypad: a keypad ending at 130 and a field at
        // 2 give a width of 128. The height is kept, since the display font is made from it.
        if (CustomKeypadCtrl* keypad = MainKeypad())
            m_digits->resize(Right(*keypad) - m_digits->x(), m_digits->height());
        m_digits->SetWhiteBackground(true);
    }
    // The first text that differs from the empty field also makes its font. With no digits dialled
    // yet nothing changes, and the font waits for the first digit.
    ShowDialedDigits();
}

// Replaces the whole text from the record instead of appending, so repeated calls do no harm.
void CustomKeypadDialogLine::ShowDialedDigits()
{
    const auto* line = static_cast<const TelephoneObjectDbase*>(Record());
    if (m_digits && line)
        m_digits->setText(QString::fromStdString(line->m_dialledDigits));
}

// Unlike in the radios' windows the target counts: a dial key is handed on only when it was aimed
// at the digits field.
CustomKeypadCtrl* CustomKeypadDialogLine::KeypadForKey(int virtualKey, QObject* target) const
{
    return IsDialKey(virtualKey) && target == m_digits ? MainKeypad() : nullptr;
}
