// The base of the console's push buttons: a tooltip, touch input, and the press protocol that
// tells the parent window when the button is pressed, released, focused and unfocused, with a
// press lock that keeps an operator from pressing again too quickly after a release.
#pragma once

#include "platform/clock.h"
#include "platform/message_target.h"

#include <QPushButton>
#include <QRect>
#include <QString>

#include <cstdint>
#include <functional>

// Window style bits that the button creators pass.
inline constexpr unsigned WS_CHILD = 0x40000000;
inline constexpr unsigned WS_VISIBLE = 0x10000000;
inline constexpr unsigned WS_DISABLED = 0x08000000;
inline constexpr unsigned WS_TABSTOP = 0x00010000;
inline constexpr unsigned BS_PUSHBUTTON = 0x0;
inline constexpr unsigned BS_DEFPUSHBUTTON = 0x1;
inline constexpr unsigned BS_CHECKBOX = 0x2;
inline constexpr unsigned BS_AUTOCHECKBOX = 0x3;
inline constexpr unsigned BS_OWNERDRAW = 0xB;
inline constexpr unsigned BS_TYPEBITS = 0x1F;

// Gives a child window the enabled, tab-stop and visible state of its style bits.
void ApplyChildStyle(QWidget& widget, unsigned style);

// What a button tells its parent (wparam the button's control id).
inline constexpr std::uint32_t WM_USER_CHILDBTNDOWN = 0x8403;       // posted; lparam the press kind
inline constexpr std::uint32_t WM_USER_CHILDBTNUP = 0x8404;         // posted; lparam 0
inline constexpr std::uint32_t WM_USER_CHILDBTNSETFOCUS = 0x8405;   // posted; lparam 0
inline constexpr std::uint32_t WM_USER_CHILDBTNKILLFOCUS = 0x8406;  // sent (delivered at once); lparam 0

// Press kinds: a mouse press, and a press that an owner makes from the keyboard.
inline constexpr int kPressKindKeyboard = 1;
inline constexpr int kPressKindMouse = 2;

class gen_cbutton : public QPushButton {
    Q_OBJECT
public:
    // With own state the button's press lock is its own (no lock until a lock time is set);
    // without it the button shares the process-wide lock with every other such button.
    explicit gen_cbutton(bool ownState, QWidget* parent = nullptr);
    ~gen_cbutton() override;

    // Makes the button a child of `parent` at `rect` with the control id, the caption and the
    // visibility, enabling and tab-stop bits of `style`. False without a parent.
    bool CreateButton(const QString& text, unsigned style, const QRect& rect, QWidget* parent, int id);

    // The tooltip shown over the button; a deactivated tooltip keeps its text but is not shown.
    virtual void SetTooltipText(const QString& text, bool activate = true);
    // The same with a text of the string table; an id without text is logged and changes nothing.
    virtual void SetTooltipTextId(unsigned id, bool activate = true);
    QString TooltipText() const { return m_tooltipText; }
    bool TooltipActive() const { return m_tooltipActive; }

    // The lock time (ms) of the lock this button uses, its own or the shared one; 0 is no lock.
    int LockTime() const { return *m_pLockTime; }
    void SetLockTime(int milliseconds) { *m_pLockTime = milliseconds; }
    // Whether the lock lets a press through now.
    bool IsReady();
    bool IsPressPending() const { return m_bPressed; }

    // A press and a release that the button's owner makes from the keyboard (the Space key on a
    // view's focused button), through the same protocol as a click; the button looks pressed
    // while held. False when the press lock refused it.
    bool PressFromKeyboard();
    bool ReleaseFromKeyboard();

    // The lock shared by the buttons built without own state. The views that make their
    // buttons share it set its time.
    static void SetSharedLockTime(int milliseconds);
    static int SharedLockTime();

    // The clock that times the locks; null restores the steady clock. Tests drive the locks with
    // a clock of their own. Times read from one clock mean nothing on another, so a change of
    // clock opens the shared lock.
    static void SetPressClock(platform::Clock* clock);

protected:
    // Called on a left-button press with the press kind; the press reaches the button's normal
    // handling only when it returns true. The base lets every press through and reports none.
    virtual bool PressHook(int* pressKind);
    // The same for the release.
    virtual bool ReleaseHook();

    // The press protocol as the buttons of the console follow it.
    bool ProtocolPress(int pressKind);
    bool ProtocolRelease();

    // Posts a message to the parent window (wparam the control id); false when it did not go.
    bool PostToParent(std::uint32_t message, platform::LPARAM lparam = 0);
    // Delivers a message to the parent window at once.
    void SendToParent(std::uint32_t message, platform::LPARAM lparam = 0);

    // Closes the lock for its lock time (the release of a locked button).
    void CloseLock();
    // Opens the lock again (the end of the lock time, or the button going away).
    void ReopenLock();
    bool ReadyFlag() const { return *m_pReady != 0; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    bool m_bPressed = false;  // an accepted press waits for its release (only while a lock time is set)

private:
    struct LockPair {
        int ready = 1;
        int lockTime = 0;
        std::int64_t reopenAt = 0;  // clock time at which a closed lock opens
    };
    static LockPair& SharedPair();
    static std::int64_t Now();

    LockPair m_own;
    int* m_pReady;
    int* m_pLockTime;
    std::int64_t* m_pReopenAt;
    QString m_tooltipText;
    bool m_tooltipActive = false;
};
