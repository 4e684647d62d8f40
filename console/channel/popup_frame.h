// What the popups of a channel control or a telephone line (the features window, the keypads)
// share: their place beside the owner and inside the monitor's work area, the default-position
// command, the fades, the close that reports to the owner where the popup stood, the drag by the
// popup's own surface, and the title-bar buttons' colours. User-interface thread only.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>

#include <cstdint>

class CButtonST;
class QEvent;
class QMouseEvent;
class QPropertyAnimation;
class QWidget;

// Posted to the owner when a popup closes: wparam the close flags with the record's index in the
// low 16 bits, lparam the popup's left (low 16 bits) and top (high 16 bits), both signed.
inline constexpr std::uint32_t WM_USER_POPUP_CLOSED = 0x846E;
// Close flags: switch to the other view; open the keypad for a private call.
inline constexpr int kPopupSwitchToKeypad = 0x10000;
inline constexpr int kPopupPrivateCall = 0x20000;

class ChannelPopupFrame {
public:
    // How long a popup fades in and out (ms).
    static constexpr int kFadeTime = 60;

    // The frame of `popup`, to open at `position` (screen coordinates) for `owner`; on the first
    // placement beside the owner control whose left and top are `ownerCorner`.
    ChannelPopupFrame(QWidget& popup, QWidget* owner, QPoint position, QPoint ownerCorner, bool firstPlacement);
    ~ChannelPopupFrame();
    ChannelPopupFrame(const ChannelPopupFrame&) = delete;
    ChannelPopupFrame& operator=(const ChannelPopupFrame&) = delete;

    QWidget* Owner() const { return m_owner; }
    void SetOwner(QWidget* owner) { m_owner = owner; }
    bool IsFirstPlacement() const { return m_bFirstPlacement; }
    int CloseFlags() const { return m_closeFlags; }
    void AddCloseFlags(int flags) { m_closeFlags |= flags; }
    bool IsClosing() const { return m_bClosing; }

    // The popup at its remembered place with its present size, fitted into the work area.
    void Place(bool repaint);
    // The first placement again beside the owner as it stands now.
    void BackToDefaultPosition();
    // The work area of the monitor nearest to the popup.
    QRect WorkArea() const;
    void Fade(bool in);
    // Fades the popup out, then hides it, posts WM_USER_POPUP_CLOSED to the owner with the close
    // flags and `recordIndex`, and clears the flags. Nothing without an owner or while closing.
    void Close(int recordIndex);

    // Asks the popup to close (a posted WM_CLOSE, as every close of a popup goes).
    void PostClose();
    // The popup's close requests: the posted WM_CLOSE closes it, reporting `recordIndex`, and the
    // window system's close becomes a posted WM_CLOSE. True when the event was one of them.
    bool HandleCloseEvent(QEvent& event, int recordIndex);
    // Whether losing the activation may close the popup now: it is shown and not closing yet.
    bool MayCloseOnDeactivation() const;

    // A drag of the popup by its own surface: a left press starts it (true when it did), moves
    // follow it, the release ends it.
    bool StartDrag(const QMouseEvent& event);
    void Drag(const QMouseEvent& event);
    void EndDrag() { m_bDragging = false; }

    // The popups' button colours: the face lightened under the pointer, darkened with the focus,
    // a blue focus text; with `reset` the default colours first.
    static void SetButtonColors(CButtonST& button, bool reset);

private:
    QWidget& m_popup;
    QPointer<QWidget> m_owner;
    QPoint m_position;
    QPoint m_ownerCorner;
    bool m_bFirstPlacement;
    QRect m_windowRect;
    QPropertyAnimation* m_fade = nullptr;
    bool m_bClosing = false;
    int m_closeFlags = 0;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};
