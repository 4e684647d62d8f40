// What the channel control does when the operator acts on it: a click on the text area or Enter
// selects or deselects the channel, a click below it, Shift+F10 or the context menu ask for its
// popup, Space works the focused button, and the buttons' presses and releases become the
// channel's commands.
#include "console/channel/channel_object_view.h"

#include "console/channel/channel_features_dlg.h"
#include "console/channel/channel_steps.h"
#include "console/link/msg.h"
#include "console/resources/channel_object_dbase.h"
#include "console/shell/main_frame.h"
#include "support/widgets/qtmessagetarget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdint>

namespace {

constexpr std::uint8_t kChannelCommand = 42;
constexpr std::uint8_t kSelectCommand = 2;

// Up/down modes.
constexpr int kVolumeMode = 1;
constexpr int kFrequencyMode = 4;
constexpr int kPrivateLineMode = 5;
constexpr int kScrollKeysMode = 6;
constexpr int kKeyMode = 7;
constexpr int kEncryptionMode = 8;
constexpr int kTalkgroupMode = 9;
// The control-head keys of the scroll keys.
constexpr int kScrollUpKey = 20;
constexpr int kScrollDownKey = 21;

// Mouse moves and the wheel are left out, so the block during a held button does not stop them.
bool IsMouseButtonEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
}

}  // namespace

// Clicks, keys, the context menu and the reopening of a popup all end here. Each caller sets
// m_bPopupRequest first, and that flag alone decides between opening the popup and sending the
// select command.
void ChannelObjectView::OnObjectClicked()
{
    ChannelObjectDbase* channel = Channel();
    // OpenPopup uses the record without a test of its own, so this check has to stay ahead of it.
    if (!channel || !channel->CanControl())
        return;
    if (m_bPopupRequest) {
        OpenPopup();
        return;
    }
    // The index travels as a single byte. Nothing is marked as selected here; the method only
    // sends the command.
    const std::uint8_t payload[] = {kSelectCommand, static_cast<std::uint8_t>(channel->GetIndex())};
    Msg(kChannelCommand, payload, sizeof payload).Send();
}

void ChannelObjectView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QuvPageObject::mousePressEvent(event);
        return;
    }
    // The place of the press, not of the release, settles what the click means. The flag is kept
    // until OnObjectClicked reads it.
    m_bPopupRequest = !m_rects[kTextArea].contains(event->position().toPoint());
    if (!OutOfResources_G) {
        QuvPageObject::mousePressEvent(event);
        return;
    }
    // Short of resources: no drag tracking, the release acts at once.
    if (!HasFocusWithin())
        setFocus(Qt::MouseFocusReason);
    event->accept();
}

void ChannelObjectView::mouseReleaseEvent(QMouseEvent* event)
{
    // Pairs with the short path in mousePressEvent, where the base class never saw the press. In
    // the normal case the release is left to the base class.
    if (event->button() == Qt::LeftButton && OutOfResources_G)
        OnObjectClicked();
    QuvPageObject::mouseReleaseEvent(event);
}

// Takes the messages posted by the child buttons and popups and unpacks their two parameters.
// Other ids go on to the base class like any ordinary event.
bool ChannelObjectView::event(QEvent* event)
{
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
        switch (posted->Id()) {
        case WM_USER_CHILDBTNDOWN:
            OnChildButtonDown(static_cast<int>(posted->WParam()), static_cast<int>(posted->LParam()));
            return true;
        case WM_USER_CHILDBTNUP:
            OnChildButtonUp(static_cast<int>(posted->WParam()));
            return true;
        case WM_USER_POPUP_CLOSED: {
            // Left is in the low 16 bits and top in the high 16, both signed, since a screen left
            // of or above the main one has negative coordinates. 0xFFF60064 gives left 100 and top
            // -10.
            const auto position = static_cast<std::uint32_t>(posted->LParam());
            OnPopupClosed(static_cast<int>(posted->WParam()), static_cast<std::int16_t>(position & 0xFFFF),
                          static_cast<std::int16_t>(position >> 16));
            return true;
        }
        default:
            break;
        }
    }
    return QuvPageObject::event(event);
}

bool ChannelObjectView::eventFilter(QObject* watched, QEvent* event)
{
    // True keeps the event from the watched widget, so each true in PreTranslateMessage means that
    // the key or click goes no further.
    if (PreTranslateMessage(watched, event))
        return true;
    return PageObject::eventFilter(watched, event);
}

ChannelObjectView::ChannelUniButton* ChannelObjectView::FocusedButton() const
{
    const QWidget* focused = QApplication::focusWidget();
    for (ChannelUniButton* button : {m_pTransmit, m_pMute, m_pUp, m_pDown}) {
        if (button && button == focused)
            return button;
    }
    return nullptr;
}

bool ChannelObjectView::PreTranslateMessage(QObject* /*watched*/, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A button held down keeps every other key, menu and click away; the release of a mouse
    // press still reaches its button.
    if (HeldButtonType_G != 0) {
        // Key releases are not in this list: the release of Space has to get through to the switch
        // below, or a press from the keyboard could not end there.
        if (type == QEvent::ContextMenu || type == QEvent::KeyPress || type == QEvent::ShortcutOverride)
            return true;
        if (IsMouseButtonEvent(type)) {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            // With the mouse holding the button, its left release is let through. With the
            // keyboard holding it, a mouse release is swallowed so that it cannot end the
            // keyboard's press.
            if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                return HeldButtonType_G == kPressKindKeyboard;
            return true;
        }
    }
    switch (type) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier)) {
            m_bPopupRequest = true;
            OnObjectClicked();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Repeats are swallowed without acting; otherwise holding Enter down would send the
            // select command again and again.
            if (!key->isAutoRepeat()) {
                m_bPopupRequest = false;
                OnObjectClicked();
            }
            return true;
        }
        if (key->key() == Qt::Key_Space) {
            // One press of the key is one press of the button, however long it is held.
            if (key->isAutoRepeat())
                return true;
            ChannelUniButton* button = FocusedButton();
            if (!button)
                return false;
            if (button->IsReady())
                button->PressFromKeyboard();
            return true;  // a locked button swallows the key, and no button clicks itself
        }
        return false;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A held key may arrive as pairs of release and press. Passing on such a release would end
        // the button's press early. While the mouse holds a button, no key release may act at all.
        if (HeldButtonType_G == kPressKindMouse || (key->key() == Qt::Key_Space && key->isAutoRepeat()))
            return true;
        if (key->key() == Qt::Key_Space) {
            if (ChannelUniButton* button = FocusedButton()) {
                button->ReleaseFromKeyboard();
                return true;
            }
        }
        return false;
    }
    case QEvent::ContextMenu:
        m_bPopupRequest = true;
        OnObjectClicked();
        return true;
    default:
        return false;
    }
}

// Transmit starts on the press and stops on the release, and scroll keys likewise send both
// halves. Mute and the other up/down modes do nothing here and act in OnChildButtonUp.
void ChannelObjectView::OnChildButtonDown(int id, int pressKind)
{
    if (ChannelObjectDbase* channel = Channel()) {
        const int mode = channel->CurrentInterface().m_upDownMode;
        switch (id) {
        case kTransmitId:
            channel->SendTransmit(1);
            break;
        case kUpId:
            if (mode == kScrollKeysMode)
                channel->SendControlHeadKey(kScrollUpKey, 1);
            break;
        case kDownId:
            if (mode == kScrollKeysMode)
                channel->SendControlHeadKey(kScrollDownKey, 1);
            break;
        default:
            break;
        }
    }
    // Relies on the four button ids lying in one run from kTransmitId to kDownId. From here on
    // PreTranslateMessage blocks other input.
    if (id >= kTransmitId && id <= kDownId)
        HeldButtonType_G = pressKind;
    m_pressedButton = id;
}

void ChannelObjectView::OnChildButtonUp(int id)
{
    ChannelObjectDbase* channel = Channel();
    // Only the release that matches the last press counts.
    if (!channel || id != m_pressedButton)
        return;
    // Cleared before the command goes out, so a second release message for the same press fails
    // the test above and sends nothing twice.
    m_pressedButton = 0;
    switch (id) {
    case kTransmitId:
        channel->SendTransmit(0);
        break;
    case kMuteId:
        channel->SendMuteToggle();
        break;
    case kUpId:
    case kDownId:
        StepUpDown(id == kUpId);
        break;
    default:
        break;
    }
    HeldButtonType_G = 0;
}

// Needs a record, which OnChildButtonUp has checked. For the modes that pick from a list or mask,
// the step may yield no value, and then nothing is sent.
void ChannelObjectView::StepUpDown(bool up)
{
    using namespace channel_steps;
    ChannelObjectDbase* channel = Channel();
    const ChannelObjectDbase::Interface& site = channel->CurrentInterface();
    const Direction direction = up ? Direction::kUp : Direction::kDown;
    switch (site.m_upDownMode) {
    case kVolumeMode:
        // Unlike the other steps this one always has a result, so the volume is set on each
        // release.
        channel->SetVolume(StepVolume(channel->m_volume, direction));
        return;
    case kFrequencyMode:
        if (const auto frequency = StepIndex(site.m_frequency, site.m_frequencyCount, direction))
            channel->SendFrequencySelect(*frequency);
        return;
    case kPrivateLineMode:
        if (const auto line = StepIndex(site.m_privateLine, site.m_privateLineCount, direction))
            channel->SendPrivateLineSelect(*line);
        return;
    case kScrollKeysMode:
        // The 0 ends the key press that OnChildButtonDown began with 1, so both places must name
        // the same key.
        channel->SendControlHeadKey(up ? kScrollUpKey : kScrollDownKey, 0);
        return;
    case kKeyMode:
        // Keys are stepped by the mask of keys rather than by a count, unlike frequencies, private
        // lines and talkgroups.
        if (const auto key = StepKey(site.m_keySelected, site.m_keyMask, direction))
            channel->SendKeySelect(*key);
        return;
    case kEncryptionMode:
        if (const auto mode = StepEncryptionMode(site.m_digitalEncryptionMode, site.m_encryptionModeMask, direction))
            channel->SendEncryptionModeSelect(*mode);
        return;
    case kTalkgroupMode:
        if (const auto talkgroup = StepTalkgroup(site.m_talkgroup, site.m_talkgroupCount, direction))
            channel->SendTalkgroupSelect(*talkgroup);
        return;
    default:
        return;
    }
}

int ChannelObjectView::OnChildButtonKillFocus(unsigned id, long lparam)
{
    const int result = QuvPageObject::OnChildButtonKillFocus(id, lparam);
    // A button that loses the focus while pressed would not see the key's release, so its press is
    // ended here. Zero means that no button is pressed.
    if (m_pressedButton != 0 && static_cast<int>(id) == m_pressedButton) {
        if (ChannelUniButton* button = Button(m_pressedButton))
            button->ReleaseFromKeyboard();
    }
    return result;
}
