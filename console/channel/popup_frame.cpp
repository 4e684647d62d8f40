/*
 * Shows a popup widget inside a monitor's work area, fades and drags it, and ends it with a report
 * to its owner. Place starts from the remembered position, not from where a drag left the popup,
 * and hands FitToMonitor the first-placement flag to clear. A Qt close event is turned into a
 * posted WM_CLOSE, and that message leads to Close. Close only starts the fade; the animation's
 * finished signal then hides the popup, posts the report and resets the closing state.
 */
#include "console/channel/popup_frame.h"

#include "console/channel/channel_colors.h"
#include "console/channel/popup_placement.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>

namespace {

constexpr COLORREF kFocusText = 0xFF0000;  // pure blue

}  // namespace

ChannelPopupFrame::ChannelPopupFrame(QWidget& popup, QWidget* owner, QPoint position, QPoint ownerCorner,
                                     bool firstPlacement)
    : m_popup(popup),
      m_owner(owner),
      m_position(position),
      m_ownerCorner(firstPlacement ? ownerCorner : QPoint()),
      m_bFirstPlacement(firstPlacement),
      m_windowRect(position, QSize())
{
}

ChannelPopupFrame::~ChannelPopupFrame() = default;

QRect ChannelPopupFrame::WorkArea() const
{
    const QRect rect(m_windowRect.topLeft(), m_popup.size());
    // Right and bottom are exclusive here: a popup 200 wide at x 100 gives 300. QRect's corner
    // constructor below takes inclusive corners, hence the minus ones.
    const ScreenRect from{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    if (const std::optional<ScreenRect> area = ConsoleServices::Shell().GetWorkAreaNearest(from))
        return QRect(QPoint(area->left, area->top), QPoint(area->right - 1, area->bottom - 1));
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(rect.topLeft(), QSize(1 << 20, 1 << 20));
}

void ChannelPopupFrame::Place(bool repaint)
{
    // Set before WorkArea() runs, because WorkArea() picks the monitor from m_windowRect's corner.
    m_windowRect = QRect(m_position, m_popup.size());
    m_windowRect = FitToMonitor(m_windowRect, m_position, m_ownerCorner, m_bFirstPlacement, WorkArea());
    m_popup.move(m_windowRect.topLeft());
    if (repaint)
        m_popup.update();
}

void ChannelPopupFrame::BackToDefaultPosition()
{
    m_popup.update();
    if (!m_owner)
        return;
    const QRect owner(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size());
    m_position = QPoint(owner.left() + owner.width(), owner.top());
    m_ownerCorner = owner.topLeft();
    // Set again, since FitToMonitor clears it once the popup has gone to the owner's left.
    m_bFirstPlacement = true;
    Place(true);
}

void ChannelPopupFrame::Fade(bool in)
{
    if (!m_fade) {
        m_fade = new QPropertyAnimation(&m_popup, "windowOpacity", &m_popup);
        m_fade->setDuration(kFadeTime);
    }
    m_fade->stop();
    m_fade->setStartValue(in ? 0.0 : 1.0);
    m_fade->setEndValue(in ? 1.0 : 0.0);
    m_fade->start();
}

void ChannelPopupFrame::Close(int recordIndex)
{
    if (!m_owner || m_bClosing)
        return;
    m_bClosing = true;
    Fade(false);
    const auto report = [this, recordIndex] {
        m_popup.hide();
        const QRect frame = m_popup.frameGeometry();
        // Record 5 with kPopupSwitchToKeypad gives 0x10005. The flags are read as the fade ends,
        // so ones added during it still count.
        const int flags = m_closeFlags | (recordIndex & 0xFFFF);
        // Cut to 16 bits, so a negative place travels as its low half: -8 becomes 0xFFF8 and has
        // to be read back as signed.
        const auto left = static_cast<std::uint16_t>(frame.left());
        const auto top = static_cast<std::uint16_t>(frame.top());
        // The owner may be destroyed during the fade; the QPointer is then null.
        if (m_owner)
            QtMessageTarget::PostTo(m_owner, WM_USER_POPUP_CLOSED, static_cast<platform::WPARAM>(flags),
                                    static_cast<platform::LPARAM>(static_cast<std::uint32_t>(left) |
                                                                  (static_cast<std::uint32_t>(top) << 16)));
        m_closeFlags = 0;
        m_bClosing = false;
    };
    // Connected after the start: as kFadeTime is above zero, finished comes later, from the event
    // loop. With the popup as context, its destruction drops the connection.
    QObject::connect(m_fade, &QPropertyAnimation::finished, &m_popup, report, Qt::SingleShotConnection);
}

void ChannelPopupFrame::PostClose()
{
    QtMessageTarget::PostTo(&m_popup, WM_CLOSE, 0, 0);
}

bool ChannelPopupFrame::HandleCloseEvent(QEvent& event, int recordIndex)
{
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(&event); posted && posted->Id() == WM_CLOSE) {
        Close(recordIndex);
        return true;
    }
    if (event.type() == QEvent::Close) {
        event.ignore();
        PostClose();
        return true;
    }
    return false;
}

bool ChannelPopupFrame::MayCloseOnDeactivation() const
{
    return !m_bClosing && m_popup.isVisible();
}

bool ChannelPopupFrame::StartDrag(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return false;
    m_bDragging = true;
    // A press at (510, 320) on a popup at (500, 300) keeps (10, 20), which Drag takes off the
    // later pointer positions.
    m_dragOffset = event.globalPosition().toPoint() - m_popup.pos();
    return true;
}

void ChannelPopupFrame::Drag(const QMouseEvent& event)
{
    if (m_bDragging)
        m_popup.move(event.globalPosition().toPoint() - m_dragOffset);
}

void ChannelPopupFrame::SetButtonColors(CButtonST& button, bool reset)
{
    const COLORREF face = SystemColor(QPalette::Button);
    if (reset)
        button.SetDefaultColors(false);
    button.SetColor(CButtonST::kColorHoverBackground, ChannelHoverFace(face), false);
    button.SetColor(CButtonST::kColorFocusBackground, ChannelFocusFace(face), false);
    button.SetColor(CButtonST::kColorFocusText, kFocusText, true);
}
