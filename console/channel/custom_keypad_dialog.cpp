// The keypad windows' common part: the title row, the size, the place, the close and the keys
// handed to the keypads.
#include "console/channel/custom_keypad_dialog.h"

#include "console/resources/page_object_dbase.h"
#include "console/services/misc_variables.h"
#include "console/shell/help_request.h"
#include "console/shell/key_codes.h"
#include "support/syserrx.h"
#include "support/widgets/buttonst.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace {

constexpr unsigned kTitleButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr COLORREF kTransparent = 0xFF00FF;  // magenta
// Kept clear at the right of the Close button and counted twice in the least width; the room below
// and beside the template's controls is kChildrenAllowance instead.
constexpr int kMargin = 3;
constexpr int kChildrenAllowance = 5;
constexpr unsigned kCloseTip = 553;
constexpr unsigned kDefaultPositionTip = 554;
constexpr int kCloseBitmap = 143;
constexpr int kDefaultPositionBitmap = 144;
constexpr int kSwitchBitmap = 999;

}  // namespace

CustomKeypadDialogBase::CustomKeypadDialogBase(PageObjectDbase* record, QPoint position, const QRect& ownerRect,
                                               bool firstPlacement, QWidget* owner, int keypadId, bool hasSwitchButton,
                                               bool animateOnShow)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      m_frame(*this, owner, position, ownerRect.topLeft(), firstPlacement),
      m_record(record),
      m_keypadId(keypadId),
      m_hasSwitchButton(hasSwitchButton),
      m_animateOnShow(animateOnShow)
{
    // A null record is only logged here and construction goes on; Create() then returns false and
    // GetRecordIndex() gives -1.
    if (!record)
        SYSERR_PRINT(4, "Assertion failure: %s", "objDbase != NULL");
    // Closing the window must not delete the object, so it can still be asked for its state, such
    // as its close flags, afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

CustomKeypadDialogBase::~CustomKeypadDialogBase()
{
    // The title buttons go first, then the keypads with the window.
    delete m_switchButton;
    // Deleting a child takes it off its parent's list, so the window's own destructor does not
    // delete it again. A button that was never made is null, and deleting null does nothing.
    delete m_defaultPositionButton;
    delete m_closeButton;
}

// Building is kept out of the constructor because Template() and OnInitDialog() are pure virtual
// there. The order matters: the controls must exist before the main keypad can be looked up, and
// OnInitDialog() lays out the keys, which makes the keypads grow, before ArrangeTitleAndSize()
// measures them.
bool CustomKeypadDialogBase::Create(QWidget* owner)
{
    if (!m_record)
        return false;
    m_frame.SetOwner(owner);
    BuildDialog(*this, Template());
    m_mainKeypad = Keypad(m_keypadId);
    OnInitDialog();
    ArrangeTitleAndSize();
    AfterArrange();
    // Comes after the keys and title buttons are made, because only widgets that exist now get the
    // filter.
    WatchChildren();
    show();
    activateWindow();
    return true;
}

int CustomKeypadDialogBase::GetRecordIndex() const
{
    return m_record ? m_record->GetIndex() : -1;
}

QString CustomKeypadDialogBase::TitleText() const
{
    const auto* title = FindControl<QLabel>(*this, IDC_TITLE);
    return title ? title->text() : QString();
}

// The factory gives the keypad a strong focus policy, so it takes the focus by Tab and by click; a
// plain QWidget takes it by neither.
DialogControl CustomKeypadDialogBase::KeypadControl(int id, const QRect& cell)
{
    return {id, DialogControlKind::LText, QString(), cell, true, true, [](QWidget* parent) -> QWidget* {
                auto* keypad = new CustomKeypadCtrl(parent);
                keypad->setFocusPolicy(Qt::StrongFocus);
                return keypad;
            }};
}

CustomKeypadCtrl* CustomKeypadDialogBase::Keypad(int id) const
{
    return FindControl<CustomKeypadCtrl>(*this, id);
}

int CustomKeypadDialogBase::KeypadItemSize()
{
    return CMiscVariables::m_iCustomKeypadItemsSize;
}

void CustomKeypadDialogBase::ArrangeTitleAndSize()
{
    // The window holds its children with a little room to the right and below.
    int right = 0;
    int bottom = 0;
    // Only direct children count, since their positions are in this window's coordinates. Child
    // windows are skipped because they lie outside its area.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        right = std::max(right, child->x() + child->width());
        bottom = std::max(bottom, child->y() + child->height());
    }
    resize(right + kChildrenAllowance, bottom + kChildrenAllowance);

    // The title is as wide as the record's name and one more letter.
    auto* title = FindControl<QLabel>(*this, IDC_TITLE);
    if (title) {
        title->setText(m_record ? QString::fromStdString(m_record->GetName()) : QString());
        // Measured with the window's font. The title may now reach past the width set above, which
        // is why the width is checked again below.
        title->resize(QFontMetrics(font()).horizontalAdvance(title->text() + QStringLiteral("W")), title->height());
    }

    // Must precede the count below: a button that could not be made stays null and takes no room.
    CreateTitleButtons();
    SetTitleAndKeyColors(false);

    const int buttons = (m_closeButton ? 1 : 0) + (m_defaultPositionButton ? 1 : 0) + (m_switchButton ? 1 : 0);
    const int titleRight = title ? title->x() + title->width() : 0;
    // With the title at x = 3 and 100 wide, titleRight is 103; three buttons give 103 - 3 + 81 =
    // 181, and both margins make the least width 187. Close then stands at 157, default position
    // at 130 and switch at 103, right against the title.
    const int required = titleRight - kMargin + kTitleButtonSize * buttons;
    if (width() < required + 2 * kMargin)
        resize(required + 2 * kMargin, height());

    if (m_closeButton)
        m_closeButton->move(width() - kMargin - kTitleButtonSize, 0);
    // Stands left of Close, or takes its place at the right margin when there is no Close button.
    if (m_defaultPositionButton)
        m_defaultPositionButton->move((m_closeButton ? m_closeButton->x() : width() - kMargin) - kTitleButtonSize, 0);
    if (m_switchButton)
        m_switchButton->move(titleRight, 0);

    // Placing keeps the window inside the work area, so it needs the final size.
    PlaceDialog();
    if (m_animateOnShow)
        ShowAnimated();
}

void CustomKeypadDialogBase::ShowAnimated()
{
    m_frame.Fade(true);
    update();
    if (m_mainKeypad)
        m_mainKeypad->setFocus(Qt::OtherFocusReason);
}

void CustomKeypadDialogBase::PlaceDialog()
{
    m_frame.Place(false);
}

// Makes only the buttons still missing, so those already there keep their connections.
void CustomKeypadDialogBase::CreateTitleButtons()
{
    const auto make = [this](int id, unsigned tip, int bitmap, auto action) -> CButtonST* {
        auto button = std::make_unique<CButtonST>(true);
        if (!button->Create(QString(), kTitleButtonStyle, QRect(0, 0, kTitleButtonSize, kTitleButtonSize), this, id))
            return nullptr;
        button->SetTooltipTextId(tip);
        button->LoadBitmaps(bitmap, kTransparent, 0, kTransparent);
        connect(button.get(), &QAbstractButton::clicked, this, action);
        // Until here the unique_ptr frees a button whose creation failed; from here the raw member
        // holds it and the destructor deletes it.
        return button.release();
    };
    if (!m_closeButton)
        m_closeButton = make(IDC_CLOSE, kCloseTip, kCloseBitmap, [this] { m_frame.PostClose(); });
    if (!m_defaultPositionButton)
        m_defaultPositionButton =
            make(IDC_DEFAULT_POSITION, kDefaultPositionTip, kDefaultPositionBitmap, [this] { m_frame.BackToDefaultPosition(); });
    if (m_hasSwitchButton && !m_switchButton)
        m_switchButton = make(IDC_SWITCH, GetSwitchTooltipId(), kSwitchBitmap, [this] {
            // The flag is set before the close is asked for, so that it is already there when the
            // close is handled.
            m_frame.AddCloseFlags(kPopupSwitchToKeypad);
            m_frame.PostClose();
        });
}

// Called with false while the window is built and with true after a palette change. Of the
// keypads, only the main one is coloured here.
void CustomKeypadDialogBase::SetTitleAndKeyColors(bool reset)
{
    for (CButtonST* button : {m_closeButton, m_defaultPositionButton, m_switchButton}) {
        if (button)
            ChannelPopupFrame::SetButtonColors(*button, reset);
    }
    if (m_mainKeypad)
        m_mainKeypad->SetKeyColors(reset, true);
}

void CustomKeypadDialogBase::WatchChildren()
{
    // Searches all levels, unlike the measuring loop, because the key buttons are children of the
    // keypads. Installing the same filter twice on a widget does not make it hear an event twice.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CustomKeypadDialogBase::event(QEvent* event)
{
    if (m_frame.HandleCloseEvent(*event, GetRecordIndex()))
        return true;
    // The deactivation only asks for the close; the event itself still goes on to QWidget.
    if (event->type() == QEvent::WindowDeactivate && m_frame.MayCloseOnDeactivation() && !StaysOpenOnDeactivation())
        m_frame.PostClose();
    return QWidget::event(event);
}

// Returning false lets the widget handle the key as usual; true means the keypad consumed it.
// Releases are routed like presses, so that a key held through a keypad can be let go again.
bool CustomKeypadDialogBase::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    // A key not taken goes up to the parents of the widget it came to: it is routed only where it
    // came first, to the widget with the focus.
    if (watched != QApplication::focusWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<HotKey> hotKey = HotKeyOf(key->keyCombination());
    if (!hotKey)
        return false;
    // The derived dialog chooses the keypad by key code and focused widget; null leaves the key to
    // that widget, for instance to a text field.
    CustomKeypadCtrl* keypad = KeypadForKey(hotKey->vk, watched);
    if (!keypad)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    return keypad->PreTranslateMessage(target ? target : keypad, event);
}

// Gets the keys that neither the focused child nor a keypad took, since Qt passes an unaccepted
// key press up to the parent.
void CustomKeypadDialogBase::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        m_frame.PostClose();
        return;
    case Qt::Key_F1:
        PostHelpTopic(GetHelpTopicId());
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CustomKeypadDialogBase::mousePressEvent(QMouseEvent* event)
{
    // Presses on the title arrive here too, because a plain text QLabel does not accept them. The
    // base class sees the press only when no drag began.
    if (!m_frame.StartDrag(*event))
        QWidget::mousePressEvent(event);
}

void CustomKeypadDialogBase::mouseMoveEvent(QMouseEvent* event)
{
    m_frame.Drag(*event);
    QWidget::mouseMoveEvent(event);
}

void CustomKeypadDialogBase::mouseReleaseEvent(QMouseEvent* event)
{
    m_frame.EndDrag();
    QWidget::mouseReleaseEvent(event);
}

void CustomKeypadDialogBase::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!m_closeButton)
        return;
    // An etched line under the title row.
    const int y = m_closeButton->y() + m_closeButton->height() + 1;
    // With Close at the top and 27 high, y is 28: the dark line is drawn at 28 and the light one
    // at 29, which gives the etched look.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, y, width() - 1, y);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, y + 1, width() - 1, y + 1);
}

void CustomKeypadDialogBase::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Can come before Create() has made anything; the null checks in SetTitleAndKeyColors() make
    // it do nothing then.
    if (event->type() == QEvent::PaletteChange)
        SetTitleAndKeyColors(true);
}
