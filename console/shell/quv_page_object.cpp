/*
 * Carries what the on-screen resource views share. A view is tied through m_pDbase to one database
 * record, found from its line in the configuration file, and can let go of it and find it again by
 * kind and index; while the pointer is null the getters answer with fixed values. Label fonts are
 * fitted by measuring and kept by rectangle size and text. Focus changes of the view and its child
 * buttons meet in OnFocusChange, and eventFilter consults HeldButtonType_G, one variable for all
 * views, before it lets keys and clicks through.
 */
#include "console/shell/quv_page_object.h"

#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/misc_variables.h"
#include "console/shell/resource_page.h"
#include "support/stdiofileex.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/gen_cbutton.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/widgetcolors.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QToolTip>

#include <cstdio>

int HeldButtonType_G = 0;

namespace {

// The text of the docked object bar's page name.
constexpr unsigned kToolBarText = 136;
// The longest position line read, as the reader's buffer always was.
constexpr std::size_t kMaxPositionLine = 79;
constexpr int kLabelWeightLimit = 6;
constexpr int kFocusFrame = 7;

// The stretch at which the font's average character is at most `width` pixels wide.
void SetAverageWidth(QFont& font, int width)
{
    // Binary search for the widest stretch that still fits. The middle is rounded up so that low =
    // middle makes progress: between 3 and 4 it tries 4, where rounding down would try 3 for ever.
    // If nothing fits, the result is 1.
    int low = 1;
    int high = 400;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        font.setStretch(middle);
        if (QFontMetrics(font).averageCharWidth() <= width)
            low = middle;
        else
            high = middle - 1;
    }
    font.setStretch(low);
}

int AverageWidth(const QFont& font)
{
    return QFontMetrics(font).averageCharWidth();
}

// Narrows the font (never widens it) to the widest stretch at which `text` fits into `width`
// pixels, down to the narrowest the font has.
void NarrowToFit(QFont& font, const QString& text, int width)
{
    // Each probe changes the font itself, so an early return leaves it at its starting stretch,
    // and the end of the search must set the result again because the last probe may have failed.
    const auto fits = [&](int stretch) {
        font.setStretch(stretch);
        return QFontMetrics(font).horizontalAdvance(text) <= width;
    };
    const int start = font.stretch();
    if (fits(start))
        return;
    int low = 1;
    // The starting stretch has just failed and is left out. From a start of 1 the range is empty
    // and the font stays at 1.
    int high = start - 1;
    while (low < high) {
        const int middle = (low + high + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    font.setStretch(low);
}

const char* ChildButtonWord(int kind)
{
    switch (kind) {
    case QuvPageObject::kTransmitButton:
        return "TX_BTN,";
    case QuvPageObject::kMuteButton:
        return "MT_BTN,";
    case QuvPageObject::kUpButton:
        return "UP_BTN,";
    case QuvPageObject::kDownButton:
        return "DN_BTN,";
    default:
        return "BUTTON,";
    }
}

QString LabelPart(const QString& label)
{
    return label.isEmpty() ? QStringLiteral(" ,") : label + QLatin1Char(',');
}

// The cast holds only for key events, so the event's type must be checked before the call, as
// eventFilter does by its cases.
bool IsSpace(const QEvent* event)
{
    return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Space;
}

bool IsAltKey(const QEvent* event)
{
    return static_cast<const QKeyEvent*>(event)->modifiers() & Qt::AltModifier;
}

}  // namespace

QuvPageObject::QuvPageObject(SizeInfo* sizeInfo, QWidget* parent) : PageObject(sizeInfo, parent)
{
    HeldButtonType_G = 0;
    setFocusPolicy(Qt::StrongFocus);
}

QuvPageObject::~QuvPageObject()
{
    m_pDbase = nullptr;
}

int QuvPageObject::GetDbKind() const
{
    return m_pDbase ? m_pDbase->GetKindCode() : 255;
}

int QuvPageObject::GetDbIndex() const
{
    return m_pDbase ? m_pDbase->GetIndex() : 0;
}

int QuvPageObject::GetDbCategory() const
{
    return m_pDbase ? m_pDbase->GetCategory() : 8;
}

bool QuvPageObject::GetDbName(std::string& name) const
{
    if (!m_pDbase)
        return false;
    name = m_pDbase->GetName();
    return true;
}

bool QuvPageObject::ReleaseRecord(const PageObjectDbase* record)
{
    // An unbound view returns here, so a second release does not overwrite the kind and index kept
    // by the first.
    if (!m_pDbase || (record && record != m_pDbase))
        return false;
    // The hook runs while the record is still bound. Kind and index are then copied before the
    // pointer is cleared, since BindRecordAgain has nothing else to search by.
    OnReleasingRecord();
    m_iReleasedKind = m_pDbase->GetKindCode();
    m_iReleasedIndex = m_pDbase->GetIndex();
    m_bReleased = true;
    m_pDbase->RemoveView();
    m_pDbase = nullptr;
    return true;
}

bool QuvPageObject::BindRecordAgain()
{
    // A view that did not let go of a record has nothing to do, which counts as success.
    if (!m_bReleased)
        return true;
    m_bReleased = false;
    // Defined or not: the configuration that follows describes it.
    m_pDbase = SysResDb_G.FindRecord(m_iReleasedKind, m_iReleasedIndex);
    if (!m_pDbase)
        return false;
    m_pDbase->AddView();
    OnRecordBoundAgain();
    return true;
}

void QuvPageObject::SetPageName(const std::string& page)
{
    m_csPageName = QString::fromStdString(page);
    UpdateWindowText();
}

void QuvPageObject::SetKindAndTag(int kindCode, const char* tagFormat, int tagCode)
{
    m_iDbKind = kindCode;
    m_iTagCode = tagCode;
    // The format must take exactly one int. "[DB_FIRE_AMP_0 - %i]\n" with 1100 becomes
    // "[DB_FIRE_AMP_0 - 1100]" and its line break, which WriteToConfig writes as it stands.
    m_csDbTag = QString::asprintf(tagFormat, tagCode);
}

bool QuvPageObject::ReadIfRecordCode(CStdioFileEx& file, int code)
{
    // A foreign code returns before anything is read, so the position line is still there for
    // another reader.
    if (!AcceptsTagCode(code))
        return false;
    ReadFromConfig(file);
    if (!m_pDbase)
        return false;
    // ReadFromConfig sets the pointer without counting the view; the count is raised here, and
    // ReleaseRecord takes it back.
    m_pDbase->AddView();
    return true;
}

void QuvPageObject::ReadFromConfig(CStdioFileEx& file)
{
    std::string line;
    if (!file.ReadString(line))
        return;
    if (line.size() > kMaxPositionLine)
        line.resize(kMaxPositionLine);
    // %i as the line was always read: 0x hexadecimal and a leading 0 octal; a line without
    // three numbers binds nothing.
    int index = 0;
    int x = 0;
    int y = 0;
    // The line "0x10 5 010" gives index 16, x 5 and y 8.
    if (std::sscanf(line.c_str(), "%i %i %i", &index, &x, &y) != 3) {
        SYSERR_PRINT(4, "A view line without a record and position was dropped: %s", line.c_str());
        return;
    }
    m_pDbase = FindResourceRecord(m_iDbKind, index);
    if (!m_pDbase)
        return;
    SetPosition(x, y);
    Update(255);
}

void QuvPageObject::WriteToConfig(CStdioFileEx& file)
{
    file.WriteString(m_csDbTag.toStdString());
    int x = 0;
    int y = 0;
    GetPosition(x, y);
    // Three ints of at most 11 characters, two spaces, the line break and the closing zero need 37
    // bytes, so the line is not cut.
    char line[64];
    std::snprintf(line, sizeof line, "%i %i %i\n", GetDbIndex(), x, y);
    file.WriteString(line);
}

void QuvPageObject::Update(int /*updateKind*/)
{
    update();
}

const QFont& QuvPageObject::CreateLabelFont(const QRect& rect, const QString& text)
{
    // The font is fitted by measuring the text at many widths; a view draws its labels at every
    // change of what it shows, and a label's rectangle and text mostly stay the same.
    auto key = std::make_tuple(rect.width(), rect.height(), text);
    if (const auto known = m_labelFonts.find(key); known != m_labelFonts.end())
        return known->second;
    // Clearing the map destroys the fonts that earlier calls returned by reference, so a caller
    // must not keep such a reference across another call.
    if (m_labelFonts.size() >= kMostLabelFonts)
        m_labelFonts.clear();
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setBold(true);
    // Qt wants a pixel size above 0, which a rectangle without height would not give.
    font.setPixelSize(std::max(1, rect.height()));
    // A rectangle 20 pixels high asks for an average character width of at most 12.
    SetAverageWidth(font, rect.height() * 3 / 5);
    if (!text.isEmpty()) {
        // Narrower until the text fits, and in normal weight once it must be 6 pixels or less.
        NarrowToFit(font, text, rect.width());
        if (AverageWidth(font) <= kLabelWeightLimit) {
            font.setWeight(QFont::Normal);
            // The lighter font is measured again from the stretch the bold one reached, so it can
            // only stay there or become narrower.
            NarrowToFit(font, text, rect.width());
        }
    }
    return m_labelFonts.emplace(std::move(key), font).first->second;
}

QString QuvPageObject::PagePart() const
{
    if (m_csPageName.isEmpty())
        return QStringLiteral(" ;");
    // The docked bar is recognised by its name alone: the page name must equal the program's
    // string for it.
    if (m_csPageName == QString::fromStdString(StringTable::Program().Get(kToolBarText)))
        return QStringLiteral("TBar;");
    return QStringLiteral("RWnd;");
}

QString QuvPageObject::WindowText() const
{
    QString text;
    // With "Pump" as the first label, the other five empty and no page name, the text is "Pump, ,
    // , , , , ;". Empty labels keep their place, so the position of a part tells which label it
    // is.
    for (const QString& label : m_csLabels)
        text += LabelPart(label);
    return text + PagePart();
}

void QuvPageObject::UpdateWindowText()
{
    const QString text = WindowText();
    setWindowTitle(text);
    setAccessibleName(text);
}

void QuvPageObject::SetChildWindowText(QWidget* child, int buttonKind)
{
    if (!child)
        return;
    // For a transmit button of that view on an ordinary named page this gives "Pump,TX_BTN,RWnd;".
    const QString text = LabelPart(m_csLabels[0]) + QLatin1String(ChildButtonWord(buttonKind)) + PagePart();
    child->setWindowTitle(text);
    child->setAccessibleName(text);
    if (auto* button = qobject_cast<QAbstractButton*>(child))
        button->setText(text);
}

void QuvPageObject::TakeRecordNameAsLabel(QWidget* mainButton)
{
    std::string name;
    if (!GetDbName(name))
        return;
    m_csLabels[0] = QString::fromStdString(name);
    UpdateWindowText();
    SetChildWindowText(mainButton, kOtherButton);
}

QRect QuvPageObject::GetInnerClientRect() const
{
    QRect inner = rect();
    // Each axis is tested by itself: a width of 7 leaves 1 pixel, while a width of 6 is kept whole
    // because nothing would remain of it.
    if (inner.width() > 6)
        inner.adjust(3, 0, -3, 0);
    if (inner.height() > 6)
        inner.adjust(0, 3, 0, -3);
    return inner;
}

bool QuvPageObject::HasFocusWithin() const
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void QuvPageObject::DrawFocusFrame(QPainter& painter, const QRect& area) const
{
    // Three outlines on each of two sides and one pixel between them make 7.
    if (area.width() < kFocusFrame || area.height() < kFocusFrame)
        return;
    const QPalette& colours = palette();
    const bool focused = HasFocusWithin();
    const QColor shadow = colours.color(QPalette::Shadow);
    // From the outermost inwards: the first two pairs are lighter at the top left than at the
    // bottom right, which looks raised, and the last is the same on all sides.
    const struct {
        QColor topLeft;
        QColor bottomRight;
    } outlines[] = {
        {colours.color(QPalette::Midlight), shadow},
        {colours.color(QPalette::Light), colours.color(QPalette::Dark)},
        {colours.color(QPalette::Midlight), colours.color(QPalette::Midlight)},
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int inset = 0; inset < 3; ++inset) {
        const int left = area.left() + inset;
        const int top = area.top() + inset;
        // The last pixel inside the area, hence the 1 taken off. An area 10 pixels wide from 0
        // gets its vertical lines at 0 and 9, 1 and 8, 2 and 7.
        const int right = area.left() + area.width() - 1 - inset;
        const int bottom = area.top() + area.height() - 1 - inset;
        painter.setPen(focused ? shadow : outlines[inset].topLeft);
        painter.drawLine(left, bottom, left, top);
        painter.drawLine(left, top, right, top);
        painter.setPen(focused ? shadow : outlines[inset].bottomRight);
        painter.drawLine(right, top, right, bottom);
        painter.drawLine(right, bottom, left, bottom);
    }
    painter.restore();
}

void QuvPageObject::DrawFaceAndBackground(QPainter& painter, const QRegion& region, COLORREF background) const
{
    painter.fillRect(rect(), ToQColor(GetFaceColor()));
    DrawFocusFrame(painter);
    painter.save();
    // The fill below covers the region's whole bounding rectangle; only this clip keeps it off the
    // holes cut out of the region.
    painter.setClipRegion(region);
    painter.fillRect(region.boundingRect(), ToQColor(background));
    painter.restore();
}

void QuvPageObject::DrawCross(QPainter& painter, const QRect& box, COLORREF color)
{
    const auto draw = [&painter](const QRect& on, const QColor& colour) {
        painter.setPen(QPen(colour, 8));
        // The corner is reckoned from the width and height because QRect's own right and bottom
        // lie one pixel short of it.
        painter.drawLine(on.topLeft(), QPoint(on.left() + on.width(), on.top() + on.height()));
        painter.drawLine(QPoint(on.left() + on.width(), on.top()), QPoint(on.left(), on.top() + on.height()));
    };
    // The shadow goes first so that the coloured cross lies over it.
    draw(box.translated(2, 2), QColor(192, 192, 192));
    draw(box, ToQColor(color));
}

void QuvPageObject::MoveFocusFromChild(QWidget* child)
{
    if (!child)
        return;
    QWidget* focus = QApplication::focusWidget();
    // A focus that is already on another widget stays there; the search goes on only when the
    // child has it or nothing does.
    if (focus && focus != child)
        return;
    QWidget* candidate = child;
    while (candidate && candidate->parentWidget()) {
        const QList<QWidget*> siblings = candidate->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        const qsizetype at = siblings.indexOf(candidate);
        // Starts behind the child and wraps round: for the third of four siblings the order is
        // fourth, first, second. Starting at 1 leaves out the child itself.
        for (qsizetype step = 1; at >= 0 && step < siblings.size(); ++step) {
            QWidget* next = siblings[(at + step) % siblings.size()];
            if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus();
                return;
            }
        }
        // Back at the child: climb to the page's parent.
        QWidget* page = candidate->parentWidget();
        candidate = page ? page->parentWidget() : nullptr;
        if (candidate && qobject_cast<QMainWindow*>(candidate)) {
            candidate->setFocus();
            return;
        }
    }
    // Reached when the climb ran out of parents without meeting a main window.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(top)) {
            top->setFocus();
            return;
        }
    }
}

void QuvPageObject::OnFocusChange()
{
    // Runs on gain and loss alike, since the frame is drawn differently in the two states.
    update();
    FocusMainButton();
}

void QuvPageObject::focusInEvent(QFocusEvent* event)
{
    PageObject::focusInEvent(event);
    if (auto* page = qobject_cast<ResourcePage*>(parentWidget()))
        page->SetActiveObject(this);
    OnFocusChange();
}

void QuvPageObject::focusOutEvent(QFocusEvent* event)
{
    PageObject::focusOutEvent(event);
    OnFocusChange();
}

void QuvPageObject::mousePressEvent(QMouseEvent* event)
{
    // A click on the view while one of its children has the focus leaves the focus with that
    // child.
    if (event->button() == Qt::LeftButton && !HasFocusWithin())
        setFocus(Qt::MouseFocusReason);
    PageObject::mousePressEvent(event);
}

int QuvPageObject::OnChildButtonSetFocus(unsigned /*id*/, long /*lparam*/)
{
    // With the focus on the view itself, focusInEvent has already made it the page's active
    // object.
    if (QApplication::focusWidget() != this) {
        raise();
        if (auto* page = qobject_cast<ResourcePage*>(parentWidget()))
            page->SetActiveObject(this);
        OnFocusChange();
    }
    return 0;
}

int QuvPageObject::OnChildButtonKillFocus(unsigned /*id*/, long /*lparam*/)
{
    // When the focus only passes from one child to another the frame looks the same, so nothing is
    // done until it leaves the view.
    if (!HasFocusWithin())
        OnFocusChange();
    return 0;
}

bool QuvPageObject::event(QEvent* event)
{
    if (const PostedMessageEvent* posted = PostedMessageEvent::From(event)) {
        if (posted->Id() == WM_USER_CHILDBTNSETFOCUS) {
            OnChildButtonSetFocus(static_cast<unsigned>(posted->WParam()), static_cast<long>(posted->LParam()));
            return true;
        }
        // The buttons deliver their focus loss at once (gen_cbutton::SendToParent).
        if (posted->Id() == WM_USER_CHILDBTNKILLFOCUS) {
            OnChildButtonKillFocus(static_cast<unsigned>(posted->WParam()), static_cast<long>(posted->LParam()));
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ShownTooltipAt(help->pos());
        QRect area;
        // Asked a second time for the rectangle alone; given to showText, it makes Qt take the tip
        // away once the pointer leaves that element.
        ToolAt(help->pos(), area);
        if (!text.isEmpty())
            QToolTip::showText(help->globalPos(), text, this, area);
        else
            QToolTip::hideText();
        return true;
    }
    return PageObject::event(event);
}

QString QuvPageObject::ShownTooltipAt(const QPoint& point) const
{
    if (!CMiscVariables::m_bShowTooltips)
        return {};
    QRect area;
    return ToolAt(point, area);
}

QString QuvPageObject::ToolAt(const QPoint& /*point*/, QRect& rect) const
{
    rect = QRect();
    return {};
}

void QuvPageObject::InstallButtonInputFilter(QWidget* child)
{
    (child ? child : this)->installEventFilter(this);
}

// True swallows the event, false lets it go on to the watched widget. The view whose filter runs
// need not be the one whose button is held, because the held state is common to all views.
bool QuvPageObject::eventFilter(QObject* watched, QEvent* event)
{
    const bool held = HeldButtonType_G != 0;
    switch (event->type()) {
    case QEvent::ContextMenu:
        return held;
    case QEvent::KeyPress: {
        // Tested before the Alt key, so while a button is held even Alt combinations are
        // swallowed.
        if (held)
            return true;
        if (IsAltKey(event))
            return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (IsSpace(event)) {
            // A key kept down repeats its press event; only the first one presses the main button,
            // and the repeats are swallowed.
            if (!key->isAutoRepeat()) {
                m_bSpaceDown = true;
                OnMainButtonSpaceDown();
            }
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (IsSpace(event) && key->isAutoRepeat())
            return true;  // the key is still down
        // Only a hold by the mouse swallows the release. After a press by the Space key its
        // release must get through to the hook below, or the button would stay down.
        if (HeldButtonType_G == kPressKindMouse)
            return true;
        if (IsSpace(event)) {
            m_bSpaceDown = false;
            OnMainButtonSpaceUp();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress: {
        return held;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // The left release that ends a mouse hold has to reach the button, so it is swallowed only
        // during a keyboard hold. Releases of other mouse buttons are swallowed during either.
        if (mouse->button() == Qt::LeftButton)
            return HeldButtonType_G == kPressKindKeyboard;
        return held;
    }
    default:
        return PageObject::eventFilter(watched, event);
    }
}
