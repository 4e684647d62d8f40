/*
 * Keeps a drop-down list of colours in sorted order and paints list rows and the closed box as
 * plain swatches. AddColor finds the place with CompareColors and stores the colour as the item's
 * user data, from which GetColor, FindColor and the delegate read it back. InvertedFrame supplies
 * the outline for the selected row and for the closed box while it has focus.
 */
#include "support/widgets/colorcombobox.h"

#include "support/widgets/widgetcolors.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include <tuple>

namespace {

// Must stay the user role, since that is where insertItem puts the data given to it.
constexpr int kItemColorRole = Qt::UserRole;

// Draws a list item as a swatch of its colour.
class ColorItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto color = static_cast<COLORREF>(index.data(kItemColorRole).toUInt());
        painter->save();
        painter->fillRect(option.rect, ToQColor(color));
        COLORREF frame = 0;
        if (InvertedFrame((option.state & QStyle::State_Selected) != 0, color, frame)) {
            painter->setPen(ToQColor(frame));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), ColorComboBox::kItemHeight);
    }
};

}  // namespace

int CompareColors(COLORREF first, COLORREF second)
{
    const auto key = [](COLORREF color) {
        // Pure blue, green and red all have the sum 255; blue's key is (255, -255, 0, 0) and red's
        // (255, 0, 0, -255), so the order is blue, green, red.
        const int sum = GetRValue(color) + GetGValue(color) + GetBValue(color);
        // Larger components first among equal sums: negated, they sort ascending.
        return std::make_tuple(sum, -GetBValue(color), -GetGValue(color), -GetRValue(color));
    };
    const auto a = key(first);
    const auto b = key(second);
    if (a < b)
        return -1;
    return b < a ? 1 : 0;
}

bool InvertedFrame(bool selected, COLORREF color, COLORREF& frame)
{
    // The frame colour is written only when the result is true; callers must not use it otherwise.
    // For (0, 0, 128) it becomes (255, 255, 127).
    if (!selected)
        return false;
    frame = RGB(static_cast<std::uint8_t>(255 - GetRValue(color)), static_cast<std::uint8_t>(255 - GetGValue(color)),
                static_cast<std::uint8_t>(255 - GetBValue(color)));
    return true;
}

ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setItemDelegate(new ColorItemDelegate(this));
}

int ColorComboBox::AddColor(COLORREF color)
{
    int index = 0;
    // Relies on the items being in order already. Equal colours are passed over, so adding one
    // twice gives two neighbouring items.
    while (index < count() && CompareColors(GetColor(index), color) <= 0)
        ++index;
    insertItem(index, QString(), QVariant::fromValue(static_cast<uint>(color)));
    return index;
}

COLORREF ColorComboBox::GetColor(int index) const
{
    // An index outside the list yields an invalid value, which reads as 0, the same as black.
    return static_cast<COLORREF>(itemData(index, kItemColorRole).toUInt());
}

int ColorComboBox::FindColor(COLORREF color) const
{
    for (int i = 0; i < count(); ++i)
        if (GetColor(i) == color)
            return i;
    return -1;
}

void ColorComboBox::paintEvent(QPaintEvent*)
{
    // The closed box shows the current colour as a swatch in its field.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With nothing selected the field stays empty instead of showing the black that GetColor would
    // return.
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const COLORREF color = GetColor(currentIndex());
    painter.fillRect(field, ToQColor(color));
    COLORREF frame = 0;
    if (InvertedFrame(hasFocus(), color, frame)) {
        painter.setPen(ToQColor(frame));
        painter.drawRect(field.adjusted(0, 0, -1, -1));
    }
}
