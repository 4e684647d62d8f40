#include "console/shell/metafile_button.h"

#include "console/shell/picture_play.h"

#include <QCoreApplication>
#include <QList>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>

namespace {

// The focus rectangle: every other pixel of the inner edge of `rect`, each inverted once (the
// corners too), so that drawing it twice takes it away.
void DrawFocusRect(QPainter& painter, const QRect& rect)
{
    if (rect.isEmpty())
        return;
    QList<QPoint> ring;
    for (int x = rect.left(); x <= rect.right(); ++x)
        ring.append(QPoint(x, rect.top()));
    for (int y = rect.top() + 1; y <= rect.bottom(); ++y)
        ring.append(QPoint(rect.right(), y));
    if (rect.height() > 1)
        for (int x = rect.right() - 1; x >= rect.left(); --x)
            ring.append(QPoint(x, rect.bottom()));
    if (rect.width() > 1)
        for (int y = rect.bottom() - 1; y > rect.top(); --y)
            ring.append(QPoint(rect.left(), y));
    QList<QPoint> dots;
    for (qsizetype i = 0; i < ring.size(); i += 2)
        dots.append(ring[i]);
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawPoints(dots.constData(), static_cast<int>(dots.size()));
    painter.restore();
}

// A line from `from` towards `to`, leaving out the end point, so that the next line of an edge
// starts there.
void LineTo(QPainter& painter, const QPoint& from, const QPoint& to)
{
    const int dx = (to.x() > from.x()) - (to.x() < from.x());
    const int dy = (to.y() > from.y()) - (to.y() < from.y());
    if (dx == 0 && dy == 0)
        return;
    painter.drawLine(from, to - QPoint(dx, dy));
}

// One ring of the bevel: the top-left edge in `topLeft`, the bottom-right edge in `bottomRight`;
// left, top, right and bottom are the ring's own pixel columns and rows.
void DrawRing(QPainter& painter, int left, int top, int right, int bottom, const QColor& topLeft,
              const QColor& bottomRight)
{
    painter.setPen(QPen(topLeft, 0));
    LineTo(painter, QPoint(left, bottom), QPoint(left, top));
    LineTo(painter, QPoint(left, top), QPoint(right, top));
    painter.setPen(QPen(bottomRight, 0));
    LineTo(painter, QPoint(right, top), QPoint(right, bottom));
    LineTo(painter, QPoint(right, bottom), QPoint(left, bottom));
}

}  // namespace

MetafileButton::MetafileButton(bool ownState, QWidget* parent) : gen_cbutton(ownState, parent) {}

MetafileButton::~MetafileButton()
{
    // A button that goes away leaves no family locked behind it.
    ReopenLock();
}

void MetafileButton::SetMetafile(const QPicture* picture)
{
    if (m_pMetafile == picture)
        return;
    m_pMetafile = picture;
    update();
}

bool MetafileButton::push_button_down(int pressKind)
{
    return ProtocolPress(pressKind);
}

bool MetafileButton::push_button_up()
{
    return ProtocolRelease();
}

bool MetafileButton::PressHook(int* pressKind)
{
    return push_button_down(pressKind ? *pressKind : kPressKindMouse);
}

bool MetafileButton::ReleaseHook()
{
    return push_button_up();
}

void MetafileButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bLeftDown = true;
    gen_cbutton::mousePressEvent(event);
}

void MetafileButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bLeftDown = false;
    gen_cbutton::mouseReleaseEvent(event);
}

void MetafileButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        gen_cbutton::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // While the lock holds, the second click of a double click is dropped entirely.
    if (LockTime() != 0 && !IsReady())
        return;
    // The second click is one more press. Where the press of the second click has already come
    // ahead of the double click it was that press; otherwise the press is posted to the button.
    if (m_bLeftDown)
        return;
    QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseButtonPress, event->position(),
                                                      event->scenePosition(), event->globalPosition(),
                                                      event->button(), event->buttons(), event->modifiers()));
}

void MetafileButton::focusInEvent(QFocusEvent* event)
{
    PostToParent(WM_USER_CHILDBTNSETFOCUS);
    gen_cbutton::focusInEvent(event);
}

void MetafileButton::focusOutEvent(QFocusEvent* event)
{
    // Delivered at once, so the parent takes its focus frame away before another window gets
    // the focus.
    SendToParent(WM_USER_CHILDBTNKILLFOCUS);
    gen_cbutton::focusOutEvent(event);
}

void MetafileButton::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    DrawItem(painter, rect(), isDown(), hasFocus());
}

void MetafileButton::DrawItem(QPainter& painter, const QRect& rect, bool pressed, bool focused) const
{
    painter.fillRect(rect, palette().color(QPalette::Active, QPalette::Button));
    DrawBevel(painter, rect, pressed);
    if (pressed || focused)
        DrawFocusRect(painter, rect.adjusted(3, 3, -3, -3));
    if (!m_pMetafile)
        return;
    QRect target = rect.adjusted(4, 4, -4, -4);
    if (pressed)
        target.translate(1, 1);
    PlayMetafile(painter, target);
}

void MetafileButton::DrawBevel(QPainter& painter, const QRect& rect, bool pressed) const
{
    const QPalette& colors = palette();
    const QColor light = colors.color(QPalette::Active, QPalette::Light);        // the button highlight
    const QColor midlight = colors.color(QPalette::Active, QPalette::Midlight);  // the 3-D light
    const QColor dark = colors.color(QPalette::Active, QPalette::Dark);          // the button shadow
    const QColor shadow = colors.color(QPalette::Active, QPalette::Shadow);      // the 3-D dark shadow
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.right();
    const int bottom = rect.bottom();
    painter.save();
    if (pressed) {
        DrawRing(painter, left, top, right, bottom, shadow, light);
        DrawRing(painter, left + 1, top + 1, right - 1, bottom - 1, dark, midlight);
    } else {
        DrawRing(painter, left, top, right, bottom, light, shadow);
        DrawRing(painter, left + 1, top + 1, right - 1, bottom - 1, midlight, dark);
    }
    painter.restore();
}

void MetafileButton::PlayMetafile(QPainter& painter, const QRect& target) const
{
    PlayPicture(painter, *m_pMetafile, target);
}
