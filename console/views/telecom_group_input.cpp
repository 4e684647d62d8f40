// The telecom group window's keys and clicks: a group button held with the Space key or the mouse
// keeps competing input away until it comes up, and it always comes up: by its release, by the
// Space key's release, or when the window is deactivated.
#include "console/views/telecom_group.h"

#include "console/shell/help_request.h"
#include "console/shell/metafile_button.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace {

bool IsSpace(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Space;
}

}  // namespace

void CTelecomGroup::OnChildButtonDown(unsigned id, int pressedType)
{
    if (id == kActivationId)
        OnActivateDown();
    else if (id == kTransmitId)
        OnTransmitDown();
    else
        return;
    m_nPressedType = pressedType;
    m_nPressedButton = static_cast<int>(id);
    HoldFocus(true);
}

void CTelecomGroup::HoldFocus(bool held)
{
    for (auto& [widget, policy] : m_heldFocus) {
        if (widget)
            widget->setFocusPolicy(policy);
    }
    m_heldFocus.clear();
    QDialog* window = Window();
    if (!held || !window)
        return;
    QWidget* button = ButtonOf(m_nPressedButton);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child == button || child->focusPolicy() == Qt::NoFocus)
            continue;
        m_heldFocus.emplace_back(child, child->focusPolicy());
        child->setFocusPolicy(Qt::NoFocus);
    }
}

void CTelecomGroup::OnChildButtonUp(unsigned id)
{
    // A button that came up already (its window was deactivated meanwhile) is not let go twice.
    if (m_nPressedType == 0 || static_cast<int>(id) != m_nPressedButton)
        return;
    if (id == kActivationId)
        OnActivateUp();
    else if (id == kTransmitId)
        OnTransmitUp();
    else
        return;
    m_nPressedType = 0;
    HoldFocus(false);
}

void CTelecomGroup::ReleaseHeldButton()
{
    if (m_nPressedType == 0)
        return;
    m_nPressedType = 0;
    HoldFocus(false);
    if (MetafileButton* button = ButtonOf(m_nPressedButton))
        button->setDown(false);
    if (m_nPressedButton == kActivationId)
        OnActivateUp();
    else if (m_nPressedButton == kTransmitId)
        OnTransmitUp();
}

bool CTelecomGroup::PreTranslate(QObject* /*watched*/, QEvent* event)
{
    const bool held = m_nPressedType != 0;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (held || key.isAutoRepeat())
            return true;
        if (IsSpace(key)) {
            QWidget* focused = QApplication::focusWidget();
            MetafileButton* button = nullptr;
            if (focused && focused == m_activation.data())
                button = ActivationButton();
            else if (focused && focused == m_transmit.data())
                button = TransmitButton();
            if (!button)
                return false;
            // While the button's lock runs the key is swallowed.
            if (button->IsReady()) {
                m_nPressedButton = button == ActivationButton() ? kActivationId : kTransmitId;
                button->PressFromKeyboard();
            }
            return true;
        }
        if (key.key() == Qt::Key_Delete) {
            RemoveSelectedMember();
            return true;
        }
        if (key.key() == Qt::Key_F1) {
            PostHelpTopic(kHelpTopic);
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (IsSpace(key) && key.isAutoRepeat())
            return true;  // the key is still down
        if (IsSpace(key) && m_nPressedType == kPressKindKeyboard &&
            (m_nPressedButton == kActivationId || m_nPressedButton == kTransmitId)) {
            MetafileButton* button = ButtonOf(m_nPressedButton);
            // The release goes through the button; one its lock refuses still lets the group go.
            if (!button || !button->ReleaseFromKeyboard())
                ReleaseHeldButton();
            return true;
        }
        return held;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return held;
    case QEvent::MouseButtonRelease: {
        // A keyboard press is let go only by the keyboard.
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() == Qt::LeftButton)
            return m_nPressedType == kPressKindKeyboard;
        return held;
    }
    case QEvent::ContextMenu:
        return held;
    case QEvent::WindowDeactivate:
        ReleaseHeldButton();
        return false;
    case QEvent::EnterWhatsThisMode:
        PostHelpTopic(kHelpTopic);
        return true;
    default:
        return false;
    }
}

bool CTelecomGroup::eventFilter(QObject* watched, QEvent* event)
{
    return PreTranslate(watched, event) || QObject::eventFilter(watched, event);
}
