/*
 * Paints a push button of arbitrary outline from one ready image per state and reports focus
 * changes to the parent. Create and SetRegion hand the outline to TakeRegion, which stores it in
 * the button's own coordinates and masks the widget with it. Shape and colour changes only mark
 * the images as stale; paintEvent rebuilds them, picks one by CurrentState and lays the picture,
 * if set, on top. The press hooks keep m_bPressed, which holds the hover still during a press.
 */
#include "support/widgets/unibutton.h"

#include "support/syserrx.h"
#include "support/widgets/drawhelpers.h"
#include "support/widgets/widgetcolors.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

CUniButton::CUniButton(bool ownState, QWidget* parent) : gen_cbutton(ownState, parent)
{
    const COLORREF face = SystemColor(QPalette::Button);
    m_colors = {face, face, face, face, FocusColor(face)};
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the state images cover the whole shape
}

CUniButton::~CUniButton()
{
    // A lock this button closed must not outlive it.
    ReopenLock();
}

COLORREF CUniButton::FocusColor(COLORREF normal)
{
    // Each channel 15 darker, stopping at 0 so that a dark channel never wraps round to a
    // bright one.
    return SubtractPerChannel(normal, 0x0F0F0F);
}

bool CUniButton::Create(const QString& text, unsigned style, int x, int y, const QRegion& region, QWidget* parent,
                        int id)
{
    // Only the size of the region's box counts here; x and y give the place. An 80 x 40 oval at
    // 500, 500 still lands at x, y.
    const QRect box = region.boundingRect();
    if (!CreateButton(text, style, QRect(QPoint(x, y), box.size()), parent, id))
        return false;
    TakeRegion(region);
    return true;
}

bool CUniButton::Create(const QString& text, unsigned style, int x, int y, const QRegion& region, QWidget* parent,
                        int id, int borderStyle, COLORREF normal, COLORREF pressed, COLORREF hover, COLORREF disabled)
{
    m_nBorder = borderStyle;
    m_colors = {normal, pressed, hover, disabled, FocusColor(normal)};
    return Create(text, style, x, y, region, parent, id);
}

void CUniButton::SetColors(COLORREF normal, COLORREF pressed, COLORREF hover, COLORREF disabled)
{
    m_colors = {normal, pressed, hover, disabled, FocusColor(normal)};
    m_bNeedBitmaps = true;
    update();
}

void CUniButton::SetRegion(const QRegion& region)
{
    setGeometry(region.boundingRect());
    TakeRegion(region);
    update();
}

void CUniButton::SetMetafile(QSvgRenderer* picture)
{
    // The cached image belongs to one renderer, so a different one drops it along with the old
    // connection. The button does not own the renderer, which must stay alive until it is replaced
    // here.
    if (picture != m_picture) {
        QObject::disconnect(m_pictureChanged);
        m_picture = picture;
        m_pictureImage = QPixmap();
        // A picture loaded anew is drawn anew.
        if (picture)
            m_pictureChanged = connect(picture, &QSvgRenderer::repaintNeeded, this, [this] {
                m_pictureImage = QPixmap();
                update();
            });
    }
    update();
}

void CUniButton::TakeRegion(const QRegion& region)
{
    const QRect box = region.boundingRect();
    // Shifting by the box's corner puts the outline at 0, 0, as hit testing, clipping and the mask
    // need: a 31 x 21 region at 100, 50 gets its centre at 15, 10.
    m_rgn = region.translated(-box.topLeft());
    m_CenterPoint = QPoint(box.width() / 2, box.height() / 2);
    m_bNeedBitmaps = true;
    setMask(m_rgn);
}

// The order of the tests is the rank of the states: a disabled button that is also hovered shows
// as disabled, and focus shows only when no other state applies.
CUniButton::State CUniButton::CurrentState() const
{
    if (!isEnabled())
        return kDisabled;
    if (isDown())
        return kPressed;
    if (m_bHover)
        return kHover;
    if (hasFocus())
        return kFocus;
    return kNormal;
}

bool CUniButton::PressHook(int* pressKind)
{
    // A null pressKind counts as a mouse press. m_bPressed is set only once the press is accepted,
    // so a refused one does not hold the hover still.
    if (!ProtocolPress(pressKind ? *pressKind : kPressKindMouse))
        return false;
    m_bPressed = true;
    return true;
}

bool CUniButton::ReleaseHook()
{
    const bool accepted = ProtocolRelease();
    // Cleared even when the release is refused, otherwise mouseMoveEvent would go on leaving the
    // hover unchanged.
    m_bPressed = false;
    return accepted;
}

void CUniButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is one more press, and the press lock holds it back like any other.
    if (event->button() != Qt::LeftButton) {
        gen_cbutton::mouseDoubleClickEvent(event);
        return;
    }
    // A refused double click is still accepted as an event, which stops Qt from passing it on to
    // the parent widget.
    if (LockTime() == 0 || IsReady())
        gen_cbutton::mousePressEvent(event);
    else
        event->accept();
}

void CUniButton::mouseMoveEvent(QMouseEvent* event)
{
    // While pressed the hover stays as it was, so a move off the shape does not drop it; the first
    // move after the release works it out again.
    if (!m_bPressed) {
        const bool over = m_rgn.contains(event->position().toPoint());
        SetHover(over && (QApplication::activeWindow() != nullptr || m_bTrackWhenInactive));
    }
    gen_cbutton::mouseMoveEvent(event);
}

void CUniButton::leaveEvent(QEvent* event)
{
    SetHover(false);
    gen_cbutton::leaveEvent(event);
}

void CUniButton::SetHover(bool hover)
{
    if (hover == m_bHover)
        return;
    m_bHover = hover;
    update();
}

void CUniButton::focusInEvent(QFocusEvent* event)
{
    gen_cbutton::focusInEvent(event);
    PostToParent(WM_USER_CHILDBTNSETFOCUS);
}

void CUniButton::focusOutEvent(QFocusEvent* event)
{
    gen_cbutton::focusOutEvent(event);
    // The parent may release a held button first (a view lets go of a button that loses the
    // focus while held); whatever it does, the button is not held afterwards.
    SendToParent(WM_USER_CHILDBTNKILLFOCUS);
    m_bPressed = false;
}

void CUniButton::paintEvent(QPaintEvent* /*event*/)
{
    // The size check covers a plain resize, which does not set m_bNeedBitmaps.
    if (m_bNeedBitmaps || m_images[kNormal].size() != size()) {
        RebuildImages();
        m_bNeedBitmaps = false;
    }
    QPainter painter(this);
    painter.setClipRegion(m_rgn);
    painter.drawPixmap(0, 0, m_images[CurrentState()]);
    if (m_picture) {
        QRect area = rect();
        AdjustPictureRect(area);
        if (isDown())
            area.translate(2, 2);
        if (!area.isEmpty())
            painter.drawPixmap(area.topLeft(), PictureImage(area.size()));
    }
}

const QPixmap& CUniButton::PictureImage(QSize size)
{
    const qreal ratio = devicePixelRatioF();
    // The size is in logical pixels and the pixmap holds size times ratio: 80 x 40 at ratio 2 is
    // 160 x 80. A change of size or of screen scale draws the shapes again; otherwise the cached
    // image is returned.
    if (m_pictureImage.isNull() || m_pictureImage.deviceIndependentSize().toSize() != size ||
        m_pictureImage.devicePixelRatio() != ratio) {
        QPixmap image(size * ratio);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        m_picture->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        painter.end();
        m_pictureImage = image;
    }
    return m_pictureImage;
}

void CUniButton::RebuildImages()
{
    for (int state = 0; state < kStateCount; ++state) {
        QPixmap image(size());
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setClipRegion(m_rgn);
        painter.fillRect(rect(), ToQColor(m_colors[state]));
        painter.setClipping(false);
        if (!m_picture)
            DrawCaption(painter, state == kPressed, state == kDisabled);
        DrawRegionBorder(painter, m_rgn, state == kPressed);
        painter.end();
        m_images[state] = image;
    }
}

void CUniButton::DrawCaption(QPainter& painter, bool pressed, bool disabledLook)
{
    if (text().isEmpty())
        return;
    const QFont font = parentWidget() ? parentWidget()->font() : QApplication::font("QMessageBox");
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Bottom-centre on a point half a line below the centre: the line sits centred on the shape.
    QPoint point = m_CenterPoint + QPoint(0, metrics.height() / 2);
    if (pressed)
        point += QPoint(m_nBorder, m_nBorder);
    const int width = metrics.horizontalAdvance(text());
    // With height 16 and descent 4 around centre y 20, the point lies at 28 and the baseline at
    // 24.
    const auto baseline = [&](QPoint at) { return QPoint(at.x() - width / 2, at.y() - metrics.descent()); };
    if (disabledLook) {
        painter.setPen(SysColor(QPalette::Light));
        painter.drawText(baseline(point + QPoint(1, 1)), text());
        painter.setPen(SysColor(QPalette::Dark));
        painter.drawText(baseline(point), text());
    } else {
        painter.setPen(SysColor(QPalette::ButtonText));
        painter.drawText(baseline(point), text());
    }
}

void CUniButton::DrawRegionBorder(QPainter& painter, const QRegion& region, bool pressed)
{
    // Taking away the outline shifted right and down by d leaves a band d wide along the top and
    // left edges; the opposite shift leaves the other two.
    const auto topLeft = [&](int d) { return region.subtracted(region.translated(d, d)); };
    const auto bottomRight = [&](int d) { return region.subtracted(region.translated(-d, -d)); };
    const auto fill = [&](const QRegion& edge, QPalette::ColorRole role) {
        painter.save();
        painter.setClipRegion(edge);
        painter.fillRect(edge.boundingRect(), SysColor(role));
        painter.restore();
    };
    // The 2-wide bands come first and the 1-wide ones over them, so that the inner line of the
    // wide bands stays visible. Any value but 2 gives a single line.
    if (m_nBorder == 2) {
        fill(topLeft(2), pressed ? QPalette::Shadow : QPalette::Light);
        fill(bottomRight(2), pressed ? QPalette::Midlight : QPalette::Dark);
        fill(topLeft(1), pressed ? QPalette::Dark : QPalette::Midlight);
        fill(bottomRight(1), pressed ? QPalette::Light : QPalette::Shadow);
    } else {
        fill(topLeft(1), pressed ? QPalette::Shadow : QPalette::Light);
        fill(bottomRight(1), pressed ? QPalette::Light : QPalette::Shadow);
    }
}

// The full button rect is left as it is, so the picture is stretched to the button's proportions.
void CUniButton::AdjustPictureRect(QRect& /*rect*/)
{
}
