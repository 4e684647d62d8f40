#include "support/widgets/widgetcolors.h"

#include <QGuiApplication>

QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ToColorRef(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
               static_cast<std::uint8_t>(rgb.blue()));
}

COLORREF SystemColor(QPalette::ColorRole role)
{
    return ToColorRef(QGuiApplication::palette().color(QPalette::Active, role));
}
