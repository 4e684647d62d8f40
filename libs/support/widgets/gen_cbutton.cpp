/*
 * Runs a push button whose left-button and keyboard presses and releases must pass a virtual hook
 * before they take effect. The protocol helpers post the down and up messages to the parent and
 * apply the press lock. Each button reaches its lock through pointers that the constructor sets to
 * its own pair or the shared one. An accepted release closes the lock, and the first IsReady call
 * after its time has passed opens it.
 */
#include "support/widgets/gen_cbutton.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/programstrings.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/touchwindow.h"

#include <QCoreApplication>
#include <QMouseEvent>


namespace {

platform::Clock*& PressClock()
{
    static platform::Clock* clock = &platform::DefaultClock();
    return clock;
}

}  // namespace

gen_cbutton::gen_cbutton(bool ownState, QWidget* parent) : QPushButton(parent)
{
    LockPair& pair = ownState ? m_own : SharedPair();
    m_pReady = &pair.ready;
    m_pLockTime = &pair.lockTime;
    m_pReopenAt = &pair.reopenAt;
    register_touch_window(this);
}

void ApplyChildStyle(QWidget& widget, unsigned style)
{
    widget.setEnabled((style & WS_DISABLED) == 0);
    widget.setFocusPolicy((style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
    widget.setVisible((style & WS_VISIBLE) != 0);
}

gen_cbutton::~gen_cbutton() = default;

bool gen_cbutton::CreateButton(const QString& text, unsigned style, const QRect& rect, QWidget* parent, int id)
{
    if (!SYSERR_VERIFY(parent))
        return false;
    setParent(parent);
    setText(text);
    setGeometry(rect);
    SetControlId(*this, id);
    // Must follow setParent, which hides the widget; a WS_VISIBLE style shows it again here.
    ApplyChildStyle(*this, style);
    return true;
}

void gen_cbutton::SetTooltipText(const QString& text, bool activate)
{
    m_tooltipText = text;
    m_tooltipActive = activate;
    setToolTip(activate ? text : QString());
}

void gen_cbutton::SetTooltipTextId(unsigned id, bool activate)
{
    QString text;
    if (!SYSERR_VERIFY(LoadProgramString(id, text)))
        return;
    SetTooltipText(text, activate);
}

// Asking may itself open the lock. ReadyFlag only reads the flag and can still say closed after
// the time is up.
bool gen_cbutton::IsReady()
{
    // The lock's end is looked at when it matters rather than announced by a timer, so a lock
    // opens on time even when the button that closed it is gone.
    if (*m_pReady == 0 && Now() >= *m_pReopenAt)
        *m_pReady = 1;
    return *m_pReady != 0;
}

void gen_cbutton::SetSharedLockTime(int milliseconds)
{
    // A lock that is already closed keeps its reopening time; the new length counts from the next
    // CloseLock.
    SharedPair().lockTime = milliseconds;
}

int gen_cbutton::SharedLockTime()
{
    return SharedPair().lockTime;
}

void gen_cbutton::SetPressClock(platform::Clock* clock)
{
    // The clock is not owned, so it must stay alive while it is installed.
    PressClock() = clock ? clock : &platform::DefaultClock();
    SharedPair().ready = 1;
    SharedPair().reopenAt = 0;
}

bool gen_cbutton::PressHook(int* /*pressKind*/)
{
    return true;
}

bool gen_cbutton::ReleaseHook()
{
    return true;
}

// With a lock time set, a press is only noted here and the lock closes at the release. For a lock
// time of 500 and a release at 1000, a press at 1499 is refused and one at 1500 goes through.
bool gen_cbutton::ProtocolPress(int pressKind)
{
    if (LockTime() == 0) {
        PostToParent(WM_USER_CHILDBTNDOWN, pressKind);
        return true;
    }
    if (!IsReady())
        return false;
    PostToParent(WM_USER_CHILDBTNDOWN, pressKind);
    m_bPressed = true;
    return true;
}

bool gen_cbutton::ProtocolRelease()
{
    if (LockTime() == 0) {
        PostToParent(WM_USER_CHILDBTNUP);
        return true;
    }
    if (!m_bPressed)
        return false;
    // Cleared before the lock is checked, so a release refused because another button closed the
    // shared lock meanwhile leaves no press pending.
    m_bPressed = false;
    if (!IsReady())
        return false;
    CloseLock();
    PostToParent(WM_USER_CHILDBTNUP);
    return true;
}

bool gen_cbutton::PostToParent(std::uint32_t message, platform::LPARAM lparam)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return false;
    const auto wparam = static_cast<platform::WPARAM>(static_cast<unsigned>(ControlId(*this)));
    return SYSERR_VERIFY(QtMessageTarget::PostTo(parent, message, wparam, lparam));
}

void gen_cbutton::SendToParent(std::uint32_t message, platform::LPARAM lparam)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    PostedMessageEvent event(message, static_cast<platform::WPARAM>(static_cast<unsigned>(ControlId(*this))), lparam);
    // sendEvent returns after the parent has handled the event and does not take ownership, so the
    // event can live on the stack.
    QCoreApplication::sendEvent(parent, &event);
}

void gen_cbutton::CloseLock()
{
    *m_pReady = 0;
    *m_pReopenAt = Now() + *m_pLockTime;
}

void gen_cbutton::ReopenLock()
{
    *m_pReady = 1;
}

bool gen_cbutton::PressFromKeyboard()
{
    int kind = kPressKindKeyboard;
    if (!PressHook(&kind))
        return false;
    setDown(true);
    return true;
}

// The button comes up even when the release is refused; setDown by itself emits no clicked signal.
bool gen_cbutton::ReleaseFromKeyboard()
{
    const bool accepted = ReleaseHook();
    setDown(false);
    return accepted;
}

void gen_cbutton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    int kind = kPressKindMouse;
    if (PressHook(&kind))
        QPushButton::mousePressEvent(event);
    else
        event->accept();  // swallowed: the button neither reacts nor lets the parent see it
}

void gen_cbutton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    // The hook runs before Qt's handling emits clicked, so an up message from ProtocolRelease is
    // already queued when click handlers run.
    if (ReleaseHook()) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    // A refused release is no click; a button still held down from an accepted press (another
    // button of its lock was released in between) comes up rather than stay stuck.
    if (isDown())
        setDown(false);
    event->accept();
}

gen_cbutton::LockPair& gen_cbutton::SharedPair()
{
    static LockPair pair;
    return pair;
}

std::int64_t gen_cbutton::Now()
{
    return PressClock()->NowMs();
}
