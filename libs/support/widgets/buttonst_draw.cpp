// Painting of CButtonST: background, edges, image, drop arrow and caption, in that order.
#include "support/widgets/buttonst.h"

#include "support/widgets/drawhelpers.h"
#include "support/widgets/widgetcolors.h"

#include <QPainter>
#include <QStyle>

#include <initializer_list>

namespace {

// A line through the points, each segment drawn up to but not including its end point, as the
// raised edges are laid out. Segments are horizontal or vertical.
void Polyline(QPainter& painter, const QColor& color, std::initializer_list<QPoint> points)
{
    // Null until the first point has been seen, so a list of one point paints nothing.
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        if (previous) {
            const int dx = point.x() > previous->x() ? 1 : (point.x() < previous->x() ? -1 : 0);
            const int dy = point.y() > previous->y() ? 1 : (point.y() < previous->y() ? -1 : 0);
            // Each step moves one pixel along each axis that differs, so the walk meets its end
            // point only on straight segments; one that runs 5 across and 2 down would step past
            // it and never stop. The unpainted end point is painted as the start of the next
            // segment, except at the end of the line.
            for (QPoint p = *previous; p != point; p += QPoint(dx, dy))
                painter.fillRect(QRect(p, QSize(1, 1)), color);
        }
        previous = &point;
    }
}

void FrameRect(QPainter& painter, const QRect& rect, const QColor& color)
{
    Draw3dRect(painter, rect, color, color);
}

constexpr int kArrowGlyph = 12;

void DrawArrowGlyph(QPainter& painter, const QRect& box)
{
    // A small downward triangle on the button face, like a combo box's.
    const QPoint centre = box.center();
    const QPoint points[] = {centre + QPoint(-3, -1), centre + QPoint(3, -1), centre + QPoint(0, 2)};
    painter.save();
    painter.setPen(SysColor(QPalette::ButtonText));
    painter.setBrush(SysColor(QPalette::ButtonText));
    painter.drawPolygon(points, 3);
    painter.restore();
}

}  // namespace

void CButtonST::DrawItem(QPainter& painter)
{
    // A check box looks pressed for as long as it is checked, another button while its menu is
    // down. DrawButtonBackground and DrawButtonBorder receive only a rectangle and work this out
    // again, so the three expressions must stay alike.
    const bool pressed = isDown() || (m_bIsCheckBox ? m_nCheck != 0 : m_bMenuDisplayed);
    const bool focused = hasFocus();
    const bool disabledLook = !isEnabled() && !m_bIgnoreDisabled;
    const QRect item = rect();

    QRect work = item;
    // The black frame takes the outermost pixel, so background and edges move in by one. Image,
    // arrow and caption are placed from the full item and stay where they are when focus comes or
    // goes.
    if (!m_bIsFlat && !m_bThinBorder && (focused || m_bIsDefault)) {
        FrameRect(painter, work, Qt::black);
        work.adjust(1, 1, -1, -1);
    }

    DrawButtonBackground(painter, work);

    if (pressed) {
        if (m_bThinBorder || m_bIsFlat)
            DrawButtonBorder(painter, work);
        else
            FrameRect(painter, work, SysColor(QPalette::Dark));
    } else if (m_bThinBorder) {
        DrawButtonBorder(painter, work);
    } else if (!m_bIsFlat) {
        // The raised edge; right and bottom are one past the last pixel.
        const int l = work.left(), t = work.top();
        const int r = work.left() + work.width(), b = work.top() + work.height();
        // The order settles the shared corners. For a 10 by 10 area at 0,0 the light line covers
        // (0,9) to (0,0) and on to (9,0); the shadow line, drawn later, runs (0,9) to (9,9) and up
        // to (9,0), so it takes both (0,9) and (9,0).
        Polyline(painter, SysColor(QPalette::Light), {{l, b - 1}, {l, t}, {r, t}});
        Polyline(painter, SysColor(QPalette::Midlight), {{l + 1, b - 1}, {l + 1, t + 1}, {r, t + 1}});
        Polyline(painter, SysColor(QPalette::Shadow), {{l, b - 1}, {r - 1, b - 1}, {r - 1, t - 1}});
        Polyline(painter, SysColor(QPalette::Dark), {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t}});
    } else if (m_bMouseOnButton) {
        DrawButtonBorder(painter, work);
    }

    // Starts as the whole item; DrawImage moves only its left edge, and only when an image is
    // drawn beside a caption.
    QRect captionRect = item;
    DrawImage(painter, item, pressed, captionRect);

    if (m_bDrawDropArrow) {
        // The glyph box ends 3 pixels short of the right edge and is centred in height: on a
        // button of 100 by 30 it starts at 85,9.
        QRect glyph(item.left() + item.width() - 3 - kArrowGlyph, item.top() + (item.height() - kArrowGlyph) / 2,
                    kArrowGlyph, kArrowGlyph);
        if (pressed && !m_bIsCheckBox)
            glyph.translate(1, 1);
        DrawArrowGlyph(painter, glyph);
    }

    if (!text().isEmpty())
        DrawCaption(painter, captionRect, pressed, focused, disabledLook);

    if (focused && !m_bIsFlat && !m_bThinBorder) {
        painter.save();
        painter.setPen(QPen(SysColor(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a one pixel pen reaches one pixel beyond the rectangle's size, so
        // -4 on the right and bottom leaves the same 3 pixel margin as on the left and top.
        painter.drawRect(work.adjusted(3, 3, -4, -4));
        painter.restore();
    }
}

void CButtonST::DrawButtonBackground(QPainter& painter, const QRect& rect)
{
    const bool pressed = isDown() || (m_bIsCheckBox ? m_nCheck != 0 : m_bMenuDisplayed);
    COLORREF color = m_crColors[kColorNormalBackground];
    // Pointer and pressed state win over focus here, while DrawCaption asks for focus first: a
    // focused button under the pointer has the hover background with the focus text colour.
    if (m_bMouseOnButton || pressed)
        color = m_crColors[kColorHoverBackground];
    else if (hasFocus())
        color = m_crColors[kColorFocusBackground];
    painter.fillRect(rect, ToQColor(color));
}

void CButtonST::DrawButtonBorder(QPainter& painter, const QRect& rect)
{
    const bool pressed = isDown() || (m_bIsCheckBox ? m_nCheck != 0 : m_bMenuDisplayed);
    if (pressed)
        Draw3dRect(painter, rect, SysColor(QPalette::Dark), SysColor(QPalette::Light));
    else
        Draw3dRect(painter, rect, SysColor(QPalette::Light), SysColor(QPalette::Dark));
}

void CButtonST::DrawImage(QPainter& painter, const QRect& item, bool pressed, QRect& captionRect)
{
    // The hover image is the main one; without it nothing is drawn and the caption keeps the whole
    // width.
    if (m_hoverImage.isNull())
        return;
    const QPixmap* image = &m_hoverImage;
    // In a check box the two images stand for checked and unchecked, and the pointer has no
    // influence on the choice.
    if (m_bIsCheckBox) {
        if (m_nCheck == 0 && !m_normalImage.isNull())
            image = &m_normalImage;
    } else if (!m_bMouseOnButton && !pressed && !m_normalImage.isNull()) {
        image = &m_normalImage;
    }
    // The pixmap's size is in device pixels, the layout in logical ones.
    const QSize size = image->size() / image->devicePixelRatio();
    QPoint origin;
    if (!text().isEmpty()) {
        origin = QPoint(item.left() + 3, item.top() + (item.height() - size.height()) / 2);
        // The caption gets what is left of the width: an image 16 wide starts at 3, so the caption
        // area starts at 19.
        captionRect.setLeft(origin.x() + size.width());
    } else {
        origin = QPoint(item.left() + (item.width() - size.width()) / 2, item.top() + (item.height() - size.height()) / 2);
    }
    // Shifted only after the caption area has been set, because DrawCaption makes the same shift
    // itself and would otherwise move the text twice.
    if (pressed && !m_bIsCheckBox)
        origin += QPoint(1, 1);
    painter.drawPixmap(origin, *image);
}

void CButtonST::DrawCaption(QPainter& painter, const QRect& captionRect, bool pressed, bool focused, bool disabledLook)
{
    QRect area = captionRect;
    if (pressed && !m_bIsCheckBox)
        area.translate(1, 1);
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // The wrapped text is measured first so that the block of lines can be centred in height as a
    // whole.
    const QRect measured = painter.fontMetrics().boundingRect(area, flags, text());
    QRect centred(QPoint(0, 0), measured.size());
    centred.moveCenter(area.center());
    // Only the block moves to the left; its lines stay centred among themselves.
    if (m_bAlignLeft)
        centred.moveLeft(area.left() + 5);

    painter.save();
    painter.setFont(font());
    // The light copy goes one pixel down and right and is painted first, so the dark text on top
    // leaves it showing as an engraved rim.
    if (disabledLook) {
        painter.setPen(SysColor(QPalette::Light));
        painter.drawText(centred.translated(1, 1), flags, text());
        painter.setPen(SysColor(QPalette::Dark));
        painter.drawText(centred, flags, text());
    } else {
        COLORREF color = m_crColors[kColorNormalText];
        if (focused)
            color = m_crColors[kColorFocusText];
        else if (m_bMouseOnButton || pressed)
            color = m_crColors[kColorHoverText];
        painter.setPen(ToQColor(color));
        painter.drawText(centred, flags, text());
    }
    painter.restore();
}
