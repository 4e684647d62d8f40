// The keypad control under the operator's hands: its keys' presses, releases, clicks and focus
// changes, keys from the keyboard, and the capture that keeps every other key and click away
// while one key is down.
#include "console/channel/custom_keypad_ctrl.h"

#include "console/channel/custom_keypad_interface.h"
#include "console/shell/key_codes.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The keys a keypad takes from the keyboard: Backspace, Enter, Page Up to Down arrow, Insert,
// Delete, the digits and letters, the Applications key, the numeric pad's digits, multiply, add
// and subtract, and F2 to F12.
bool IsTakenKey(int vk)
{
    return vk == 0x08 || vk == 0x0D || (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E ||
           (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == 0x5D || (vk >= 0x60 && vk <= 0x6B) ||
           vk == 0x6D || (vk >= 0x71 && vk <= 0x7B);
}

bool IsMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::MouseButtonRelease;
}

}  // namespace

bool CustomKeypadCtrl::event(QEvent* event)
{
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
        const int id = static_cast<int>(static_cast<unsigned>(posted->WParam()));
        const int code = static_cast<int>(posted->LParam());
        switch (posted->Id()) {
        case WM_USER_CHILDBTNDOWN:
            OnKeyPressed(id, code);
            return true;
        case WM_USER_CHILDBTNUP:
            OnKeyReleased(id, code);
            return true;
        case WM_USER_CHILDBTNSETFOCUS:
            PassOn(WM_USER_CHILDBTNSETFOCUS, id, code);
            return true;
        case WM_USER_CHILDBTNKILLFOCUS:
            OnKeyKillFocus(id, code);
            return true;
        default:
            break;
        }
    }
    const QEvent::Type type = event->type();
    const bool keyEvent = type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
    // A key's unused key events come up to the control as well; only the control's own count here.
    if ((keyEvent && hasFocus()) || IsMouseEvent(type)) {
        if (PreTranslateMessage(this, event))
            return true;
    }
    return QWidget::event(event);
}

bool CustomKeypadCtrl::eventFilter(QObject* watched, QEvent* event)
{
    auto* key = qobject_cast<QPushButton*>(watched);
    if (!key || key->parentWidget() != this)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // A key held with the space bar does not stay held when the focus goes elsewhere.
        if (m_spaceDown && ControlId(*key) == m_heldKeyId) {
            m_spaceDown = false;
            ReleaseCapture();
            OnKeyReleased(m_heldKeyId, 0);
        }
        if (!qobject_cast<gen_cbutton*>(key) && key->isDefault())
            SetDefaultLook(*key, false);
        return false;
    }
    if (PreTranslateMessage(key, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool CustomKeypadCtrl::PreTranslateMessage(QWidget* target, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // While a key is held no shortcut acts either.
        if (KeypadCaptureState_G == 0)
            return false;
        event->accept();
        return true;
    case QEvent::KeyPress:
        return PreTranslateKeyPress(target, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return PreTranslateKeyRelease(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return PreTranslateMouse(event);
    default:
        return false;
    }
}

bool CustomKeypadCtrl::PreTranslateKeyPress(QWidget* target, QKeyEvent* key)
{
    if (KeypadCaptureState_G != 0)
        return true;
    const std::optional<HotKey> hotKey = HotKeyOf(key->keyCombination());
    if (hotKey && IsTakenKey(hotKey->vk)) {
        if (key->isAutoRepeat() || !OnKeyboardKey(true, hotKey->vk, hotKey->shift))
            return false;
        Capture(target);
        return true;
    }
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && modifiers == Qt::NoModifier)
        return TabInside(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
    if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
        QPushButton* focused = FocusedKey();
        if (!focused)
            return false;
        KeypadCaptureState_G = m_takesKeyboard ? 1 : 0;
        m_spaceDown = true;
        OnKeyPressed(ControlId(*focused), 0);
        // A click would move the focus to the key clicked before any filter saw it: while the
        // space bar holds a key, the clicks go to that key, which swallows them.
        if (KeypadCaptureState_G != 0)
            Capture(focused);
        // The key itself goes down as well, and clicks when the space bar comes up.
        return false;
    }
    return false;
}

bool CustomKeypadCtrl::PreTranslateKeyRelease(QKeyEvent* key)
{
    // The key-ups of an auto-repeat belong to the key still held.
    if (key->isAutoRepeat())
        return KeypadCaptureState_G != 0 || m_heldKeyboardKey != 0 || m_spaceDown;
    if (KeypadCaptureState_G == 2)
        return true;
    if (m_spaceDown) {
        if (key->key() != Qt::Key_Space)
            return true;
        m_spaceDown = false;
        ReleaseCapture();
        OnKeyReleased(m_heldKeyId, 0);
        return false;
    }
    const std::optional<HotKey> hotKey = HotKeyOf(key->keyCombination());
    if (hotKey && IsTakenKey(hotKey->vk) && OnKeyboardKey(false, hotKey->vk, hotKey->shift)) {
        ReleaseCapture();
        return true;
    }
    return false;
}

bool CustomKeypadCtrl::PreTranslateMouse(QEvent* event) const
{
    if (KeypadCaptureState_G == 0)
        return false;
    if (event->type() != QEvent::MouseButtonRelease)
        return true;
    return KeypadCaptureState_G == 1 && static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

bool CustomKeypadCtrl::OnKeyboardKey(bool keyDown, int virtualKey, bool shift)
{
    if (keyDown) {
        if (KeypadCaptureState_G != 0)
            return false;
        KeypadCaptureState_G = m_takesKeyboard ? 1 : 0;
        m_heldKeyboardKey = virtualKey + (shift ? kKeypadShiftFlag : 0);
        OnKeyPressed(-1, m_heldKeyboardKey);
        if (m_lastKeyHandled != 0)
            return true;
        KeypadCaptureState_G = 0;
        return false;
    }
    if (m_heldKeyboardKey == 0 || virtualKey != (m_heldKeyboardKey & 0xFF))
        return false;
    const int code = m_heldKeyboardKey;
    m_heldKeyboardKey = 0;
    return OnKeyReleased(-1, code) && m_lastKeyHandled != 0;
}

bool CustomKeypadCtrl::TabInside(bool backwards)
{
    QPushButton* focused = FocusedKey();
    QPushButton* first = nullptr;
    QPushButton* last = nullptr;
    if (!focused || !FindFirstAndLastKeys(first, last))
        return false;
    if (focused == (backwards ? first : last)) {
        if (!backwards)
            return false;  // on to the next control of the window
        // Backwards the window's navigation would come to the control itself, which hands the
        // focus to a key again: the control passes it on instead.
        m_leavingBackward = true;
        setFocus(Qt::BacktabFocusReason);
        return true;
    }
    std::vector<QPushButton*> order;
    for (const auto& [position, key] : m_keys) {
        if (key->isEnabled() && !key->isHidden())
            order.push_back(key);
    }
    if (backwards)
        std::reverse(order.begin(), order.end());
    const auto at = std::find(order.begin(), order.end(), focused);
    if (at == order.end() || at + 1 == order.end())
        return false;
    QPushButton* next = *(at + 1);
    next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    SetDefaultLook(*next, true);
    return true;
}

QPushButton* CustomKeypadCtrl::FocusedKey() const
{
    QWidget* focused = QApplication::focusWidget();
    for (const auto& [position, key] : m_keys) {
        if (key == focused)
            return key;
    }
    return nullptr;
}

void CustomKeypadCtrl::Capture(QWidget* target)
{
    if (!target || !target->isVisible())
        return;
    target->grabMouse();
    m_captured = target;
}

void CustomKeypadCtrl::ReleaseCapture()
{
    if (m_captured && QWidget::mouseGrabber() == m_captured)
        m_captured->releaseMouse();
    m_captured = nullptr;
}

void CustomKeypadCtrl::OnKeyPressed(int id, int code)
{
    m_heldKeyId = id;
    if (m_takesKeyboard && KeypadCaptureState_G == 0)
        KeypadCaptureState_G = 2;
    m_lastKeyHandled = CallInterface(id, code, kKeypadKeyPressed);
    PassOn(WM_USER_CHILDBTNDOWN, id, code);
}

bool CustomKeypadCtrl::OnKeyReleased(int id, int code)
{
    if (id != m_heldKeyId)
        return false;
    m_heldKeyId = -1;
    m_lastKeyHandled = CallInterface(id, code, kKeypadKeyReleased);
    PassOn(WM_USER_CHILDBTNUP, id, code);
    KeypadCaptureState_G = 0;
    return true;
}

void CustomKeypadCtrl::OnKeyKillFocus(int id, int code)
{
    QPushButton* key = KeyWithId(id);
    if (key && id == m_heldKeyId) {
        if (auto* button = qobject_cast<gen_cbutton*>(key)) {
            // The button posts its release, which lets the key go.
            button->ReleaseFromKeyboard();
            if (QWidget::mouseGrabber() == button)
                button->releaseMouse();
        }
    }
    PassOn(WM_USER_CHILDBTNKILLFOCUS, id, code);
    if (auto* button = qobject_cast<CButtonST*>(key); button && button->IsDefaultButton())
        SetDefaultLook(*button, false);
}

void CustomKeypadCtrl::OnKeyClicked(int id)
{
    m_lastKeyHandled = CallInterface(id, 0, kKeypadKeyClicked);
}

int CustomKeypadCtrl::CallInterface(int id, int code, int action)
{
    return m_keypadInterface ? m_keypadInterface->OnKeyEvent(id, code, action) : 0;
}

void CustomKeypadCtrl::PassOn(std::uint32_t message, int id, int code)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    PostedMessageEvent event(message, static_cast<platform::WPARAM>(static_cast<unsigned>(id)),
                             static_cast<platform::LPARAM>(code));
    QCoreApplication::sendEvent(parent, &event);
}
