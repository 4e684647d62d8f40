/*
 * Runs a button that can carry two images, a check state, a menu and a hover highlight. The
 * setters store state and ask for a repaint, and paintEvent draws the button afresh. A click ends
 * in OnClicked, which either toggles the check or opens the menu. Pointer events go through
 * TrackPointer, while leaving, losing focus, deactivation and disabling go to CancelHover; both
 * work on m_bMouseOnButton.
 */
#include "support/widgets/buttonst.h"

#include "support/syserrx.h"
#include "support/widgets/bitmapresource.h"
#include "support/widgets/menuresource.h"
#include "support/widgets/programstrings.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The image with its transparent colour made see-through; a null image stays null.
bool MakeTransparent(const QImage& image, COLORREF transparent, QPixmap& result)
{
    QImage converted = image.convertToFormat(QImage::Format_ARGB32);
    if (converted.isNull())
        return false;
    // The key has full alpha, so only fully opaque pixels of exactly this colour are cleared;
    // blended edges stay.
    const QRgb key = ToQColor(transparent).rgb();
    for (int y = 0; y < converted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(converted.scanLine(y));
        for (int x = 0; x < converted.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    result = QPixmap::fromImage(converted);
    return !result.isNull();
}

}  // namespace

CButtonST::CButtonST(bool ownState, QWidget* parent) : gen_cbutton(ownState, parent)
{
    SetDefaultColors(false);
    // Without tracking, Qt reports moves only while a mouse button is held, and TrackPointer would
    // miss plain hovering.
    setMouseTracking(true);
    connect(this, &QAbstractButton::clicked, this, &CButtonST::OnClicked);
}

CButtonST::~CButtonST() = default;

bool CButtonST::Create(const QString& text, unsigned style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateButton(text, style, rect, parent, id))
        return false;
    PreSubclassWindow(style);
    return true;
}

void CButtonST::PreSubclassWindow(unsigned style)
{
    // The low bits choose the check behaviour: style 2 gives a check box whose state changes only
    // through SetChecked, style 3 one that also toggles on each click. The default push button is
    // stored as a plain push button plus a flag, so the type and the default state can change
    // separately.
    m_nTypeStyle = style & BS_TYPEBITS;
    m_bIsCheckBox = (style & 0x2) != 0;
    m_bAutoCheck = (style & 0x3) == 0x3;
    if (m_nTypeStyle == BS_DEFPUSHBUTTON) {
        m_bIsDefault = true;
        m_nTypeStyle = BS_PUSHBUTTON;
    }
    // A button that is owner-drawn already has lost the behaviour its type would have told.
    SYSERR_ASSERT(m_nTypeStyle != BS_OWNERDRAW);
    setDefault(m_bIsDefault);
    update();
}

void CButtonST::SetButtonStyle(unsigned style, bool redraw)
{
    // Only the two push button types have an effect here; any other type leaves the default state
    // as it was, and the check flags are never touched.
    const unsigned type = style & BS_TYPEBITS;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        m_bIsDefault = type == BS_DEFPUSHBUTTON;
        setDefault(m_bIsDefault);
    }
    Redraw(redraw);
}

int CButtonST::SetBitmaps(const QImage& hover, COLORREF hoverTransparent, const QImage& normal,
                          COLORREF normalTransparent)
{
    // Both old images go first, whatever the outcome. The result is 0 for success, 1 for a null or
    // empty image and 2 for a failed conversion; a null normal image is allowed and simply leaves
    // that slot empty.
    m_hoverImage = QPixmap();
    m_normalImage = QPixmap();
    int result = 0;
    if (hover.isNull() || hover.size().isEmpty())
        result = 1;
    else if (!MakeTransparent(hover, hoverTransparent, m_hoverImage))
        result = 2;
    else if (!normal.isNull()) {
        if (normal.size().isEmpty())
            result = 1;
        else if (!MakeTransparent(normal, normalTransparent, m_normalImage))
            result = 2;
    }
    // The hover image may already be converted when the normal one fails; dropping both avoids a
    // half-set pair.
    if (result != 0) {
        m_hoverImage = QPixmap();
        m_normalImage = QPixmap();
    }
    update();
    return result;
}

int CButtonST::LoadBitmaps(int hoverId, COLORREF hoverTransparent, int normalId, COLORREF normalTransparent)
{
    // An image that is not loaded stays null: for the hover image SetBitmaps then returns 1, for
    // the normal image it carries on without one.
    QImage hover;
    QImage normal;
    if (hoverId != 0)
        LoadBitmapResource(hoverId, hover);
    if (normalId != 0)
        LoadBitmapResource(normalId, normal);
    return SetBitmaps(hover, hoverTransparent, normal, normalTransparent);
}

int CButtonST::SetColor(int index, COLORREF color, bool redraw)
{
    if (index < 0 || index >= kColorCount)
        return 3;
    m_crColors[index] = color;
    Redraw(redraw);
    return 0;
}

COLORREF CButtonST::GetColor(int index) const
{
    // An index out of range gives 0, which is also the value of black, so the result alone does
    // not show the error.
    return index >= 0 && index < kColorCount ? m_crColors[index] : 0;
}

int CButtonST::SetDefaultColors(bool redraw)
{
    const COLORREF face = SystemColor(QPalette::Button);
    const COLORREF text = SystemColor(QPalette::ButtonText);
    // Colours lie in pairs, background at the even index and text at the odd one after it; the
    // step of two stays within the array only while kColorCount is even.
    for (int i = 0; i < kColorCount; i += 2) {
        m_crColors[i] = face;
        m_crColors[i + 1] = text;
    }
    Redraw(redraw);
    return 0;
}

int CButtonST::SetFlat(bool flat, bool redraw)
{
    m_bIsFlat = flat;
    Redraw(redraw);
    return 0;
}

int CButtonST::SetThinBorder(bool thin, bool redraw)
{
    m_bThinBorder = thin;
    Redraw(redraw);
    return 0;
}

int CButtonST::SetTextLeftAligned(bool left, bool redraw)
{
    m_bAlignLeft = left;
    Redraw(redraw);
    return 0;
}

int CButtonST::SetDropArrow(bool arrow, bool redraw)
{
    m_bDrawDropArrow = arrow;
    Redraw(redraw);
    return 0;
}

int CButtonST::SetIgnoreDisabled(bool ignore, bool redraw)
{
    m_bIgnoreDisabled = ignore;
    Redraw(redraw);
    return 0;
}

void CButtonST::SetChecked(int checked, bool redraw)
{
    if (!m_bIsCheckBox)
        return;
    m_nCheck = checked != 0 ? 1 : 0;
    Redraw(redraw);
}

int CButtonST::SetButtonMenu(int menuId, QWidget* owner, bool redraw)
{
    // The old menu goes before the new one is loaded, so id 0 removes the menu and a failed load
    // (result 1) leaves the button without one.
    m_menu.reset();
    m_menuOwner = nullptr;
    int result = 0;
    if (menuId != 0) {
        m_menu = LoadMenuResource(menuId);
        if (m_menu) {
            m_menuOwner = owner;
            SetMenuOwner(*m_menu, owner);
        } else {
            result = 1;
        }
    }
    Redraw(redraw);
    return result;
}

void CButtonST::SetTooltipText(const QString& text, bool activate)
{
    // A null text leaves the current tooltip in place, while an empty but non-null text is passed
    // on.
    if (text.isNull())
        return;
    gen_cbutton::SetTooltipText(text, activate);
}

void CButtonST::SetTooltipTextId(unsigned id, bool activate)
{
    const QString text = ProgramString(id);
    if (text.isEmpty())
        return;
    gen_cbutton::SetTooltipText(text, activate);
}

bool CButtonST::PressHook(int* pressKind)
{
    return ProtocolPress(pressKind ? *pressKind : kPressKindMouse);
}

bool CButtonST::ReleaseHook()
{
    return ProtocolRelease();
}

void CButtonST::OnClicked()
{
    // The automatic check comes first: a button that has both it and a menu toggles on a click and
    // does not open the menu.
    if (m_bAutoCheck) {
        m_nCheck = m_nCheck != 0 ? 0 : 1;
        update();
    } else if (m_menu) {
        ShowMenu();
    }
}

QMenu* CButtonST::PopupMenu() const
{
    if (!m_menu)
        return nullptr;
    // The loaded menu is a container; what pops up is the submenu of its first action that has
    // one.
    for (QAction* action : m_menu->actions())
        if (action->menu())
            return action->menu();
    return nullptr;
}

void CButtonST::ShowMenu()
{
    QMenu* popup = PopupMenu();
    if (!SYSERR_VERIFY(popup))
        return;
    m_bMenuDisplayed = true;
    update();
    // exec runs its own event loop, in which this button can be destroyed, so no member may be
    // touched afterwards until the pointer has been tested.
    const QPointer<CButtonST> self(this);
    QAction* chosen = popup->exec(mapToGlobal(QPoint(0, height())));
    if (!self)
        return;  // the window went away while its menu was open
    m_bMenuDisplayed = false;
    update();
    // A menu closed without a choice gives null and sends no command.
    if (chosen)
        PostMenuCommand(m_menuOwner, *chosen);
}

void CButtonST::Redraw(bool redraw)
{
    if (redraw)
        update();
}

void CButtonST::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    DrawItem(painter);
}

void CButtonST::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second press for the button itself; the press protocol sees only the first.
    if (event->button() == Qt::LeftButton)
        QPushButton::mousePressEvent(event);
    else
        gen_cbutton::mouseDoubleClickEvent(event);
}

void CButtonST::mouseMoveEvent(QMouseEvent* event)
{
    gen_cbutton::mouseMoveEvent(event);
    TrackPointer(event->position().toPoint());
}

void CButtonST::enterEvent(QEnterEvent* event)
{
    gen_cbutton::enterEvent(event);
    TrackPointer(event->position().toPoint());
}

void CButtonST::leaveEvent(QEvent* event)
{
    gen_cbutton::leaveEvent(event);
    CancelHover();
}

void CButtonST::TrackPointer(const QPoint& position)
{
    // Only flat and thin-bordered buttons follow the pointer.
    if (!m_bIsFlat && !m_bThinBorder)
        return;
    // A left button pressed elsewhere and dragged over this one does not light it. If the
    // highlight is already on, the checks go on, so dragging out of the button still ends it.
    if ((QApplication::mouseButtons() & Qt::LeftButton) && !m_bMouseOnButton)
        return;
    // During a press the moves keep coming from outside the button, so the position has to be
    // tested. With no active window in the program, the highlight goes out too.
    if (rect().contains(position) && QApplication::activeWindow()) {
        if (!m_bMouseOnButton) {
            m_bMouseOnButton = true;
            update();
        }
    } else {
        CancelHover();
    }
}

void CButtonST::CancelHover()
{
    if (m_bMouseOnButton) {
        m_bMouseOnButton = false;
        update();
    }
}

void CButtonST::focusInEvent(QFocusEvent* event)
{
    gen_cbutton::focusInEvent(event);
    PostToParent(WM_USER_CHILDBTNSETFOCUS);
}

void CButtonST::focusOutEvent(QFocusEvent* event)
{
    gen_cbutton::focusOutEvent(event);
    // The highlight is cleared before the parent is told, so the parent's handler meets a button
    // that is no longer hovered.
    CancelHover();
    SendToParent(WM_USER_CHILDBTNKILLFOCUS);
}

void CButtonST::changeEvent(QEvent* event)
{
    gen_cbutton::changeEvent(event);
    // Neither change needs the pointer to move, so the highlight could otherwise stay on with no
    // leave event to end it.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelHover();
    else if (event->type() == QEvent::EnabledChange && !isEnabled())
        CancelHover();
}
