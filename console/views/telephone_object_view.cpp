/*
 * Shows one telephone line's record on a page and turns clicks and keys into line messages or an
 * open keypad. The update methods read the bound record afresh and choose pictures, indicators and
 * tooltips from its state. Requests for the keypad meet in m_bOpenKeypadPending: the main button,
 * a press below the title and the keypad keys set it, and OnObjectClicked uses it up, opening the
 * keypad only on an active line. When the keypad closes, its posted report reaches OnPopupClosed
 * through event(), which deletes it and stores its place for the next opening.
 */
#include "console/views/telephone_object_view.h"

#include "console/channel/channel_popups.h"
#include "console/channel/custom_keypad_dialog.h"
#include "console/channel/popup_frame.h"
#include "console/link/msg.h"
#include "console/resources/record_classes.h"
#include "console/services/misc_variables.h"
#include "console/services/shell_service.h"
#include "console/shell/main_frame.h"
#include "console/shell/metafile_button.h"
#include "console/views/line_view_layout.h"
#include "console/views/view_strings.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <climits>
#include <cstdint>

QPoint LinePhoneKeypadPos_G{INT_MAX, INT_MAX};

namespace {

const char* const kTagFormat = "[DB_PHONE_LINE_0 - %i]\n";
constexpr std::uint8_t kLineMessage = 32;
constexpr std::uint8_t kLineButtonAction = 0;
// Must equal the starting value of LinePhoneKeypadPos_G: OnObjectClicked compares with it to tell
// that no place is known yet.
const QPoint kNoPosition(INT_MAX, INT_MAX);

// Line states.
constexpr int kIdle = 0;
constexpr int kRinging = 1;
constexpr int kInUse = 2;
constexpr int kActive = 3;
constexpr int kBusy = 4;
constexpr int kOnHold = 5;
constexpr int kJoinable = 8;

// Slots of the image store.
constexpr int kPhoneSlot = 486;
constexpr int kRingingSlot = 484;
constexpr int kInUseSlot = 487;
constexpr int kUnusableSlot = 508;
constexpr int kHoldSlot = 430;
constexpr int kHeldElsewhereSlot = 483;
constexpr int kSelfBusySlot = 485;
constexpr int kActiveElsewhereSlot = 488;
constexpr int kPatchBusySlot = 273;
constexpr int kUnchanged = -2;

// The picture of the main button in a state; kUnchanged for a state that leaves it.
int MainSlot(int state)
{
    switch (state) {
    case kIdle:
    case kOnHold:
    case kJoinable:
        return kPhoneSlot;
    case kRinging:
        return kRingingSlot;
    case kInUse:
    case kActive:
    case kBusy:
        return kInUseSlot;
    default:
        return kUnchanged;
    }
}

// A line in use, like an unknown state, gets only the general line text, as no action of the
// button is named for it.
unsigned ButtonTip(int state)
{
    using namespace view_strings;
    switch (state) {
    case kIdle:
        return kMakeCallTip;
    case kRinging:
        return kAnswerCallTip;
    case kActive:
        return kReleaseCallTip;
    case kBusy:
        return kLineBusyTip;
    case kOnHold:
        return kTakeOffHoldTip;
    case kJoinable:
        return kJoinCallTip;
    default:
        return kTelephoneLine;
    }
}

}  // namespace

TelephoneObjectView::TelephoneObjectView(QWidget* page, SizeInfo* sizeInfo) : LineObjectView(sizeInfo, page)
{
    Construct(page);
}

TelephoneObjectView::TelephoneObjectView(QWidget* page, TelephoneObjectDbase* line, SizeInfo* sizeInfo)
    : LineObjectView(sizeInfo, page)
{
    Construct(page);
    BindRecord(line);
}

TelephoneObjectView::~TelephoneObjectView()
{
    // Deleted at once, not by a posted close, since this view will not be there to take the close
    // report. The QPointer is null if the keypad went earlier, and deleting null does nothing.
    delete m_pKeypad.data();
}

void TelephoneObjectView::Construct(QWidget* page)
{
    // Set before the early return, so the position is defined even when the window could not be
    // made.
    m_ptKeypadPos = kNoPosition;
    if (!CreateLineWindow(page))
        return;
    SetKindAndTag(kKindCode, kTagFormat, kTagCode);
    SetChildWindowText(m_pMainButton, kOtherButton);
}

CustomKeypadDialogLine* TelephoneObjectView::Keypad() const
{
    return m_pKeypad;
}

TelephoneObjectDbase* TelephoneObjectView::Line() const
{
    // The cast is unchecked: only a telephone line's record may be bound to this view. Null stays
    // null.
    return static_cast<TelephoneObjectDbase*>(m_pDbase);
}

bool TelephoneObjectView::IsUnusable() const
{
    // Needs a bound record; the callers test Line() first.
    const TelephoneObjectDbase* line = Line();
    return !line->IsDefined() || line->m_lineOption != 0;
}

QString TelephoneObjectView::SecondLineText() const
{
    return Line() ? QString::fromStdString(Line()->m_callerIdText) : QString();
}

void TelephoneObjectView::RecalcLayout()
{
    LayOut(CMiscVariables::m_bEnlargedPhoneIndArea);
    UpdateTooltips();
    update();
}

void TelephoneObjectView::DrawSecondLine(QPainter& painter)
{
    const QRect& strip = m_rects[kSecondStrip];
    // Filled before the test for text, so a caller's ID that has been cleared also leaves the
    // screen.
    painter.fillRect(strip, ToQColor(CMiscVariables::m_crLineTitle));
    const QString text = SecondLineText();
    if (text.isEmpty())
        return;
    painter.save();
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(ToQColor(CMiscVariables::m_crLineTitle));
    DrawStripText(*this, painter, strip, text, CMiscVariables::m_crLineText);
    painter.restore();
}

void TelephoneObjectView::UpdateMainImage()
{
    TelephoneObjectDbase* line = Line();
    if (!line)
        return;
    if (IsUnusable()) {
        SetMainImage(kUnusableSlot);
    } else {
        const int slot = MainSlot(line->m_lineState);
        // An unknown state keeps the picture that is already shown.
        if (slot != kUnchanged)
            SetMainImage(slot);
        // The early return matters: the code below closes the keypad and drops a pending request,
        // which is right for the other states and for an unusable line but not for an active one.
        if (line->m_lineState == kActive) {
            // Active at this console: the keypad opens when the operator asked for it.
            OnObjectClicked();
            UpdateTooltips();
            return;
        }
    }
    // The close is only posted; m_pKeypad stays set until OnPopupClosed deletes the keypad.
    if (m_pKeypad)
        QtMessageTarget::PostTo(m_pKeypad, WM_CLOSE, 0, 0);
    m_bOpenKeypadPending = false;
    UpdateTooltips();
}

void TelephoneObjectView::UpdateUpperIndicator()
{
    const TelephoneObjectDbase* line = Line();
    if (!line)
        return;
    ShowIndicator(0, line->m_lampCode == 1 ? kPatchBusySlot : PatchMemberSlot(line->m_lampCode));
}

void TelephoneObjectView::UpdateLowerIndicator()
{
    const TelephoneObjectDbase* line = Line();
    if (!line)
        return;
    const bool heldElsewhere = line->m_otherConsoleValue1 != 0;
    const bool activeElsewhere = line->m_otherConsoleValue2 != 0;
    // Ringing, in use and unknown states fall to the default and leave the indicator as it was. On
    // an active line, activity at another console goes before a hold there.
    switch (line->m_lineState) {
    case kIdle:
        ShowIndicator(1, heldElsewhere ? kHeldElsewhereSlot : kHidden);
        return;
    case kActive:
        ShowIndicator(1, activeElsewhere ? kActiveElsewhereSlot : heldElsewhere ? kHeldElsewhereSlot : kHidden);
        return;
    case kBusy:
        ShowIndicator(1, kSelfBusySlot);
        return;
    case kOnHold:
        ShowIndicator(1, kHoldSlot);
        return;
    case kJoinable:
        ShowIndicator(1, heldElsewhere ? kHeldElsewhereSlot : kSelfBusySlot);
        return;
    default:
        return;
    }
}

void TelephoneObjectView::UpdateKeypadKeys()
{
    if (m_pKeypad)
        m_pKeypad->LineKeys().UpdateLineKeyImages();
}

void TelephoneObjectView::UpdateKeypadDigits()
{
    if (m_pKeypad)
        m_pKeypad->ShowDialedDigits();
}

void TelephoneObjectView::OnMainButtonClicked()
{
    TelephoneObjectDbase* line = Line();
    if (!line || IsUnusable())
        return;
    // Taken from idle, the line opens its keypad once it is reported active here.
    if (line->m_lineState == kIdle)
        m_bOpenKeypadPending = true;
    // Only the request is sent here. Picture, tooltips and keypad follow in UpdateMainImage once
    // the record holds the new state.
    const std::uint8_t payload[] = {0, kLineButtonAction, static_cast<std::uint8_t>(line->GetIndex()), 0};
    Msg(kLineMessage, payload, sizeof payload).Send();
    LogButtonClick();
}

QPoint& TelephoneObjectView::PositionInUse()
{
    // Returned by reference, so that the same choice serves reading and storing. The setting is
    // read at each call, not fixed when the keypad opens.
    return CMiscVariables::m_bUniquePhoneDlgLocation ? LinePhoneKeypadPos_G : m_ptKeypadPos;
}

void TelephoneObjectView::OnObjectClicked()
{
    TelephoneObjectDbase* line = Line();
    // An open keypad is never doubled: m_pKeypad must be null as well.
    if (m_bOpenKeypadPending && line && line->m_lineState == kActive && !m_pKeypad) {
        const QRect window(mapToGlobal(QPoint(0, 0)), size());
        QPoint& position = PositionInUse();
        bool first = false;
        if (position == kNoPosition) {
            // The first place is against the view's right edge, level with its top: a view at
            // (100, 200) on the screen and 96 wide gives (196, 200).
            position = QPoint(window.left() + window.width(), window.top());
            first = true;
        }
        auto* keypad = new CustomKeypadDialogLine(line, position, window, first, this);
        // Kept only when its window was made; otherwise m_pKeypad stays null and a later request
        // can try again.
        if (keypad->Create(this))
            m_pKeypad = keypad;
        else
            delete keypad;
    }
    // Cleared whether or not a keypad opened, so a request made on a line that is not active does
    // not open one later by surprise.
    m_bOpenKeypadPending = false;
}

void TelephoneObjectView::OnReleasingRecord()
{
    m_bOpenKeypadPending = false;
    channel_popups::PostCloseToPopups(nullptr, m_pKeypad);
}

void TelephoneObjectView::OnPopupClosed(platform::LPARAM lparam)
{
    delete m_pKeypad.data();
    const auto position = static_cast<std::uint32_t>(lparam);
    // The 16-bit casts bring back the sign, needed on screens left of or above the main one:
    // 0x0064FFF6 gives left -10 and top 100.
    PositionInUse() = QPoint(static_cast<std::int16_t>(position & 0xFFFF), static_cast<std::int16_t>(position >> 16));
    // Focus that already sits on a button is left there; otherwise the view takes it back from the
    // closed keypad.
    if (!qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void TelephoneObjectView::UpdateTooltips()
{
    using namespace view_strings;
    m_tools[0] = {m_rects[kTitle], ViewText(kTelephoneLine)};
    const TelephoneObjectDbase* line = Line();
    if (!line || !m_pMainButton)
        return;
    if (line->m_lineState == kActive) {
        const QRect& inner = m_rects[kInner];
        const int top = m_rects[kTitle].top() + m_rects[kTitle].height();
        // The keypad's tip covers the inner area from the title's lower edge down. With the title
        // ending at 22 and an inner area from 3 with height 90, it starts at 22 and is 71 high.
        m_tools[1] = {
            QRect(inner.left(), top, inner.width(), inner.top() + inner.height() - top), ViewText(kOpenKeypadTip)};
    } else {
        m_tools[1] = {};
    }
    m_pMainButton->SetTooltipText(ViewText(ButtonTip(line->m_lineState)), CMiscVariables::m_bShowTooltips);
}

void TelephoneObjectView::mousePressEvent(QMouseEvent* event)
{
    // Set before the base class handles the press, so the request already stands if that handling
    // leads to OnObjectClicked.
    if (event->button() == Qt::LeftButton && !m_rects[kTitle].contains(event->position().toPoint()))
        m_bOpenKeypadPending = true;
    if (!OutOfResources_G || event->button() != Qt::LeftButton) {
        LineObjectView::mousePressEvent(event);
        return;
    }
    // Short of resources: the press only brings the focus.
    if (!HasFocusWithin())
        setFocus(Qt::MouseFocusReason);
    event->accept();
}

bool TelephoneObjectView::event(QEvent* event)
{
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(event);
        posted && posted->Id() == WM_USER_POPUP_CLOSED) {
        OnPopupClosed(posted->LParam());
        return true;
    }
    return LineObjectView::event(event);
}

bool TelephoneObjectView::eventFilter(QObject* watched, QEvent* event)
{
    // Shift+F10 and the context menu key ask for the keypad.
    bool keypadKey = event->type() == QEvent::ContextMenu;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Shift is tested as a bit, so Shift+F10 with a further modifier counts too.
        keypadKey = key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier);
    }
    if (keypadKey) {
        m_bOpenKeypadPending = true;
        OnObjectClicked();
        // The key is used up even when no keypad opened, for example on an idle line.
        return true;
    }
    return LineObjectView::eventFilter(watched, event);
}
