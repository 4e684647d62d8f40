// Drawing of the owner-drawn menu items: separators, the image or check mark in its button
// square, and the text with its shortcut at the right.
#include "support/widgets/coolmenu.h"

#include "support/syserrx.h"
#include "support/widgets/drawhelpers.h"
#include "support/widgets/ownerdrawmenu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QStyle>

namespace {

// Both check marks are painted on this opaque white square, whose side is MenuCheckMarkWidth().
// White matters: Draw3DCheckmark turns light pixels into the background colour.
QImage BlankCheckBitmap()
{
    const int size = MenuCheckMarkWidth();
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The plain check mark: a black tick on white.
const QImage& SystemCheckBitmap()
{
    static const QImage bitmap = [] {
        QImage image = BlankCheckBitmap();
        QPainter painter(&image);
        const qreal s = image.width();
        // The pen is a seventh of the side but at least 1.5 pixels wide: a side of 16 gives about
        // 2.3, a side of 10 would give 1.43 and gets 1.5.
        painter.setPen(QPen(Qt::black, std::max<qreal>(1.5, s / 7)));
        const QPointF tick[] = {{s * 0.22, s * 0.52}, {s * 0.42, s * 0.72}, {s * 0.78, s * 0.28}};
        painter.drawPolyline(tick, 3);
        return image;
    }();
    return bitmap;
}

// An action without a group, or no action at all, counts as an ordinary check item.
bool IsRadioItem(const QAction* action)
{
    return action && action->actionGroup() && action->actionGroup()->isExclusive();
}

}  // namespace

const QImage& CoolMenuManager::RadioCheckBitmap()
{
    static const QImage bitmap = [] {
        QImage image = BlankCheckBitmap();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // A dot of 4 by 4 pixels in the middle whatever the size: a side of 16 puts it from 6 to
        // 10 both ways. Its smoothed edge becomes hard when Draw3DCheckmark reduces the picture to
        // two colours.
        painter.drawEllipse(QRectF(image.width() / 2.0 - 2, image.height() / 2.0 - 2, 4, 4));
        return image;
    }();
    return bitmap;
}

// False means the request is not for this class: no structure, another control type, or item data
// that Signed does not recognise. An item with no data, or no painter to draw on, returns true
// with nothing drawn.
bool CoolMenuManager::OnDrawItem(DRAWITEMSTRUCT* lpds)
{
    if (!SYSERR_VERIFY(lpds))
        return false;
    if (!lpds->itemData)
        return true;
    CoolMenuItemData* pmd = CoolMenuItemData::Signed(lpds->itemData);
    if (lpds->CtlType != ODT_MENU || !pmd)
        return false;
    SYSERR_ASSERT(lpds->itemAction != ODA_FOCUS);
    SYSERR_ASSERT(lpds->hDC);
    if (!lpds->hDC)
        return true;  // nothing to draw on

    QPainter& painter = *lpds->hDC;
    // The early returns above come before this save; the exits below must restore, or the font and
    // pen set here would leak into the caller's painter.
    painter.save();
    painter.setFont(MenuFont());
    const QPalette palette = lpds->hwndItem ? lpds->hwndItem->palette() : QApplication::palette("QMenu");
    const QColor menuColor = palette.color(QPalette::Window);
    const QRect item = lpds->rcItem;

    if (pmd->fType & MFT_SEPARATOR) {
        DrawSeparator(painter, item);
        painter.restore();
        return true;
    }

    const bool selected = lpds->itemState & ODS_SELECTED;
    const bool checked = lpds->itemState & ODS_CHECKED;
    const bool grayed = lpds->itemState & ODS_GRAYED;
    const QSize button = ItemButtonSize();
    // The square sits at the item's left edge, centred in height: an item 22 high with a button 16
    // high leaves 3 pixels above it.
    const QRect buttonRect(item.left(), item.top() + (item.height() - button.height()) / 2, button.width(),
                           button.height());
    // Set when something occupies the button square; the highlight then starts to the right of it
    // instead of covering the whole item.
    bool haveButton = false;

    // An index outside the image list means the item has no image. Unchecked, it leaves the square
    // to the background fill below; checked, it gets the dot if its group is exclusive, or the
    // tick, which a null bitmap selects.
    if (pmd->iButton < 0 || pmd->iButton >= ImageCount()) {
        if (checked) {
            haveButton = true;
            Draw3DCheckmark(painter, buttonRect, selected, IsRadioItem(lpds->action) ? &RadioCheckBitmap() : nullptr);
        }
    } else {
        haveButton = true;
        const QPixmap& image = Image(pmd->iButton);
        // Centres the image; one larger than the button gives negative offsets and overhangs
        // evenly.
        const QPoint at(buttonRect.left() + (buttonRect.width() - image.width()) / 2,
                        buttonRect.top() + (buttonRect.height() - image.height()) / 2);
        if (!grayed) {
            painter.fillRect(buttonRect, checked && !selected ? palette.color(QPalette::Midlight) : menuColor);
            // Dark above and light below makes a checked button look pressed in; the reverse makes
            // a merely selected one look raised. Checked wins when both hold.
            if (selected || checked) {
                if (checked)
                    Draw3dRect(painter, buttonRect, palette.color(QPalette::Dark), palette.color(QPalette::Light));
                else
                    Draw3dRect(painter, buttonRect, palette.color(QPalette::Light), palette.color(QPalette::Dark));
            }
            painter.drawPixmap(at, image);
        } else if (m_bUseDrawState) {
            painter.drawPixmap(at, QIcon(image).pixmap(image.size(), QIcon::Disabled));
        } else {
            DrawEmbossed(painter, image, at);
        }
    }

    QRect background = item;
    // One pixel stays between button and highlight: with the item at 0 and a button 22 wide, the
    // fill starts at 23 and the text at 25.
    if (haveButton)
        background.setLeft(item.left() + button.width() + 1);
    const QColor backgroundColor = selected ? palette.color(QPalette::Highlight) : menuColor;
    // The fill has to come before the text, which is drawn over it.
    if (lpds->itemAction & (ODA_SELECT | ODA_DRAWENTIRE))
        painter.fillRect(background, backgroundColor);

    // The right margin is one button width, so shortcuts line up at the same distance from the
    // edge. Both corners are inclusive: an item from 0 to 199 with a button 22 wide gives text
    // from 25 to 177.
    const QRect textRect(QPoint(item.left() + button.width() + 3, item.top()),
                         QPoint(item.right() - button.width(), item.bottom()));
    DrawItemText(painter, textRect, pmd->text, selected, grayed, backgroundColor);
    painter.restore();
    return true;
}

void CoolMenuManager::DrawSeparator(QPainter& painter, const QRect& rect)
{
    const QPalette palette = QApplication::palette("QMenu");
    // A dark row with a light one directly below looks engraved: a height of 8 puts them 4 and 5
    // pixels below the top.
    const int top = rect.top() + rect.height() / 2;
    painter.fillRect(QRect(rect.left(), top, rect.width(), 1), palette.color(QPalette::Dark));
    painter.fillRect(QRect(rect.left(), top + 1, rect.width(), 1), palette.color(QPalette::Light));
}

void CoolMenuManager::DrawItemText(QPainter& painter, const QRect& rect, const QString& text, bool selected,
                                   bool grayed, const QColor& background)
{
    const QPalette palette = QApplication::palette("QMenu");
    QColor color = palette.color(QPalette::WindowText);
    // Grayed is tested first, so a selected grayed item keeps the disabled colour.
    if (grayed)
        color = palette.color(QPalette::Disabled, QPalette::WindowText);
    else if (selected)
        color = palette.color(QPalette::HighlightedText);

    QString left = text;
    QString right;
    const auto tab = text.indexOf(QLatin1Char('\t'));
    // The first tab divides label from shortcut: "Open\tCtrl+O" draws "Open" at the left and
    // "Ctrl+O" at the right of the same rectangle.
    if (tab >= 0) {
        left = text.left(tab);
        right = text.mid(tab + 1);
    }
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter | Qt::TextShowMnemonic;
    const auto draw = [&](const QRect& area, const QColor& pen) {
        painter.setPen(pen);
        painter.drawText(area, flags | Qt::AlignLeft, left);
        if (tab > 0)
            painter.drawText(area, flags | Qt::AlignRight, right);
    };
    // The light copy, one pixel down and right, goes first so that the real text covers it and it
    // shows as an engraved edge. On a highlight it is left out, unless the text colour equals the
    // background and the text would vanish without it.
    if (grayed && (!selected || color == background))
        draw(rect.translated(1, 1), palette.color(QPalette::Light));
    draw(rect, color);
}

void CoolMenuManager::Draw3DCheckmark(QPainter& painter, const QRect& rect, bool selected, const QImage* bitmap)
{
    const QImage& check = bitmap ? *bitmap : SystemCheckBitmap();
    const QPalette palette = QApplication::palette("QMenu");
    QRect target = rect;
    QRect frame = rect;
    QRect source = check.rect();
    // Each direction is handled on its own. A smaller mark is centred with the frame one pixel
    // outside it: 16 in 22 starts at 3. Otherwise the middle of the mark is cut out and the frame
    // is the rectangle itself: 16 in 12 takes 12 pixels from 2.
    if (check.width() < rect.width()) {
        target.setLeft(rect.left() + (rect.width() - check.width()) / 2);
        // Needed after setLeft, which moves the left edge alone and so changes the width.
        target.setWidth(check.width());
        frame.setLeft(target.left() - 1);
        frame.setRight(target.right() + 1);
    } else {
        source.setLeft((check.width() - rect.width()) / 2);
        source.setWidth(rect.width());
    }
    if (check.height() < rect.height()) {
        target.setTop(rect.top() + (rect.height() - check.height()) / 2);
        target.setHeight(check.height());
        frame.setTop(target.top() - 1);
        frame.setBottom(target.bottom() + 1);
    } else {
        source.setTop((check.height() - rect.height()) / 2);
        source.setHeight(rect.height());
    }

    // A two-colour picture: its white shows the background, its black the text colour.
    const QColor background = selected ? palette.color(QPalette::Window) : palette.color(QPalette::Midlight);
    const QColor ink = palette.color(QPalette::WindowText);
    // The copy leaves the shared static bitmap untouched, and the 32-bit format is what makes the
    // QRgb access to its lines valid.
    QImage shown = check.copy(source).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? ink.rgb() : background.rgb();
    }
    painter.drawImage(target.topLeft(), shown);
    Draw3dRect(painter, frame, palette.color(QPalette::Dark), palette.color(QPalette::Light));
}

void CoolMenuManager::DrawEmbossed(QPainter& painter, const QPixmap& image, const QPoint& at)
{
    // The image on white, as a colour copy or reduced to black and white; then a brush goes
    // where the copy is dark, per bit as the raster operation does: result = S ? D : brush.
    QImage source(image.size(), QImage::Format_RGB32);
    // Transparent parts of the image must come out white, since white is what leaves the menu
    // colour standing in apply.
    source.fill(Qt::white);
    {
        QPainter onWhite(&source);
        onWhite.drawPixmap(0, 0, image);
    }
    if (!m_bDrawDisabledButtonsInColor) {
        for (int y = 0; y < source.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
            // Anything short of pure white turns black, so pale shades become part of the
            // silhouette too.
            for (int x = 0; x < source.width(); ++x)
                line[x] = (line[x] & 0xFFFFFF) == 0xFFFFFF ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    const QPalette palette = QApplication::palette("QMenu");
    // The extra row and column hold the copy shifted by one pixel; without them apply would write
    // past the lines.
    QImage result(image.size() + QSize(1, 1), QImage::Format_RGB32);
    result.fill(palette.color(QPalette::Window));
    const auto apply = [&](const QPoint& offset, const QColor& brush) {
        const QRgb p = brush.rgb() & 0xFFFFFF;
        for (int y = 0; y < source.height(); ++y) {
            const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            auto* d = reinterpret_cast<QRgb*>(result.scanLine(y + offset.y())) + offset.x();
            for (int x = 0; x < source.width(); ++x) {
                const QRgb sv = s[x] & 0xFFFFFF;
                // White source bits keep the destination, black ones take the brush. A source of
                // C0C0C0 over FFFFFF with brush 808080 gives C0C0C0, as 3F3F3F and 808080 share no
                // bits.
                d[x] = 0xFF000000 | (sv & d[x] & 0xFFFFFF) | (~sv & p & 0xFFFFFF);
            }
        }
    };
    // Light goes first, shifted, and dark over it: the light pixels that survive lie under white
    // parts of the unshifted image and form the lower right edge.
    apply(QPoint(1, 1), palette.color(QPalette::Light));
    apply(QPoint(0, 0), palette.color(QPalette::Dark));
    painter.drawImage(at, result);
}
