/*
 * Computes where the parts of a line view go and draws its text and pictures. PlaceLineView sizes
 * and positions the view, runs LayOutLineView on the resulting inner area and moves the children;
 * the caller gets the rectangles back for painting. The arithmetic is in whole pixels, so
 * divisions drop their remainders.
 */
#include "console/views/line_view_layout.h"

#include "console/channel/emf_image_store.h"
#include "console/channel/picture_static.h"
#include "console/shell/quv_page_object.h"
#include "console/shell/size_info.h"
#include "support/widgets/widgetcolors.h"

#include <QPainter>

namespace {

constexpr int kHeightUnits = 24;
constexpr int kWidthUnits = 24;
constexpr int kEnlargedWidthUnits = 32;

// Patch window 0, windows 1 to 4 and windows 5 to 10.
constexpr int kPatchZeroSlot = 448;
constexpr int kPatchOneSlot = 269;
constexpr int kPatchFiveSlot = 449;

// A rectangle from its edges, right and bottom exclusive.
QRect FromEdges(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

int Right(const QRect& rect)
{
    // QRect::right() gives the last column inside, one less than this: left 10 and width 5 make 15
    // here, 14 there.
    return rect.left() + rect.width();
}

int Bottom(const QRect& rect)
{
    return rect.top() + rect.height();
}

}  // namespace

QSize LineViewLogicalSize(const SizeInfo& sizeInfo, bool enlarged)
{
    const QSize cell = sizeInfo.GetBaseCellSize();
    const int widthUnits = enlarged ? kEnlargedWidthUnits : kWidthUnits;
    // Multiplying before dividing keeps the loss from integer division below one unit of the
    // result.
    return QSize(cell.width() * widthUnits / SizeInfo::kBaseCellWidth,
                 cell.height() * kHeightUnits / SizeInfo::kBaseCellHeight);
}

LineViewLayout LayOutLineView(const QRect& inner, bool enlarged)
{
    LineViewLayout layout;
    layout.inner = inner;
    const int width = inner.width();
    const int height = inner.height();
    const int left = inner.left();
    const int top = inner.top();
    const int right = Right(inner);
    const int bottom = Bottom(inner);

    // For a plain inner area of 120 by 120 at the origin, the button spans 44 to 118 across and 50
    // to 118 down.
    const int buttonLeft = left + (enlarged ? width / 2 : width / 3) + 4;
    layout.button = FromEdges(buttonLeft, top + height * 10 / 24, right - 2, bottom - 2);

    // The name strip ends at a quarter of the inner height taken as a coordinate, as the views
    // always had it; the second strip follows it, two thirds as tall.
    layout.nameStrip = FromEdges(left, top, right, height / 4);
    const int strip = layout.nameStrip.height();
    // With the same 120, the name strip is 30 tall and this one 30 - 10 = 20, so the title ends at
    // 50, where the button starts.
    layout.secondStrip = FromEdges(left, Bottom(layout.nameStrip), right, Bottom(layout.nameStrip) + strip - strip / 3);
    layout.title = FromEdges(left, top, right, Bottom(layout.secondStrip));

    // Plain, a width of 120 gives 120 - 80 = 40; enlarged, 160 gives 160 - 120 = 40, so the column
    // stays as wide as before.
    const int columnRight = right - (enlarged ? width * 3 / 4 : width * 2 / 3);
    const int columnTop = layout.button.top();
    const int columnBottom = bottom - 2;
    // An odd column height such as 69 gives 34, and the indicators then share one pixel row
    // instead of leaving a gap.
    const int half = (columnBottom - columnTop) / 2;
    layout.upperIndicator = FromEdges(left + 2, columnTop, columnRight, columnBottom - half);
    layout.lowerIndicator = FromEdges(left + 2, columnTop + half, columnRight, columnBottom);
    return layout;
}

LineViewLayout PlaceLineView(QuvPageObject& view, const SizeInfo& sizeInfo, bool enlarged, QWidget* button,
    QWidget& upperIndicator, QWidget& lowerIndicator)
{
    QSize size = LineViewLogicalSize(sizeInfo, enlarged);
    sizeInfo.ToDeviceSize(&view, size);
    QPoint position = view.GetPosition();
    sizeInfo.ToDevicePosition(&view, position);
    view.setGeometry(QRect(position, size));

    // Read only after setGeometry, since the inner area follows the view's new size.
    const LineViewLayout layout = LayOutLineView(view.GetInnerClientRect(), enlarged);
    if (button)
        button->setGeometry(layout.button);
    upperIndicator.setGeometry(layout.upperIndicator);
    lowerIndicator.setGeometry(layout.lowerIndicator);
    return layout;
}

void DrawStripText(QuvPageObject& view, QPainter& painter, const QRect& strip, const QString& text, COLORREF color)
{
    painter.setFont(view.CreateLabelFont(strip, text));
    painter.setPen(ToQColor(color));
    // Spilling over both sides when the text is wider than the strip.
    const QRect band(strip.center().x() - 2000, strip.top(), 4000, strip.height());
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, text);
}

void ShowIndicatorPicture(PictureStatic& indicator, int slot)
{
    if (slot < 0) {
        indicator.hide();
        return;
    }
    indicator.SetPicture(StoredPicture(slot));
    indicator.show();
}

int PatchMemberSlot(int patchValue)
{
    if (patchValue == 2)
        return kPatchZeroSlot;
    // The value is the window number plus 2: 5 means window 3 and gives 269 + 5 - 3 = 271. Values
    // outside 2 to 12 give -1, which ShowIndicatorPicture takes as hide.
    if (patchValue >= 3 && patchValue <= 6)
        return kPatchOneSlot + patchValue - 3;
    if (patchValue >= 7 && patchValue <= 12)
        return kPatchFiveSlot + patchValue - 7;
    return -1;
}
