/*
 * Converts page geometry between millimetres and pixels in 32-bit integer arithmetic. The
 * constructors fix the screen's size and resolution once; every conversion then runs each
 * coordinate through ScaleToDevice or ScaleToLogical with the facts of its own axis. Those two
 * build on Mul, Add and Divide, which settle overflow and zero divisors in one place. The variants
 * that take a window or page object first look up the zoom with ZoomFor.
 */
#include "console/shell/size_info.h"

#include "console/services/shell_service.h"
#include "console/shell/page_object.h"
#include "support/syserrx.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <limits>

SizeInfo* pSizeInfo_G = nullptr;

namespace {

// 32-bit arithmetic that wraps around as the layouts' arithmetic always did, without leaving
// the language's defined behaviour.
std::int32_t Mul(std::int32_t a, std::int32_t b)
{
    // Unsigned multiplication is defined to wrap modulo 2^32, while signed overflow is undefined.
    // For example 65536 * 65536 gives 0 here.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

std::int32_t Add(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Truncates toward zero; false (logged) for a zero divisor.
bool Divide(std::int32_t numerator, std::int32_t denominator, std::int32_t& quotient)
{
    if (!syserr_detail::check(denominator != 0, __FILE__, __LINE__, "verify(%s) failure", "divisor != 0"))
        return false;
    // The one quotient that does not fit: 2147483648 is one above the largest value, and dividing
    // directly would be undefined. Negating with wraparound gives the numerator back, so that is
    // the result.
    if (numerator == std::numeric_limits<std::int32_t>::min() && denominator == -1)
        quotient = numerator;
    else
        quotient = numerator / denominator;
    return true;
}

bool VerifyWindow(const void* window)
{
    return syserr_detail::check(window != nullptr, __FILE__, __LINE__, "verify(%s) failure", "pPageObj");
}

int MillimetresAt(int pixels, double dotsPerInch)
{
    // 25.4 millimetres make an inch, so 960 pixels at 96 dots per inch give 254 millimetres.
    return static_cast<int>(std::lround(pixels * 25.4 / dotsPerInch));
}

}  // namespace

SizeInfo::SizeInfo(QSize millimetres, QSize pixels)
    : m_horzSize(millimetres.width()),
      m_vertSize(millimetres.height()),
      m_horzRes(pixels.width()),
      m_vertRes(pixels.height())
{
}

// The delegated facts, 254 millimetres for 960 pixels, are 10 inches at 96 dots per inch; they
// stay in force when no screen is found.
SizeInfo::SizeInfo(const QWidget& window) : SizeInfo(QSize(254, 254), QSize(960, 960))
{
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!syserr_detail::check(screen != nullptr, __FILE__, __LINE__, "verify(%s) failure", "screen"))
        return;  // the facts above: 96 dots per inch
    const QSize pixels = screen->geometry().size();
    m_horzRes = pixels.width();
    m_vertRes = pixels.height();
    const QSizeF physical = screen->physicalSize();
    m_horzSize = static_cast<int>(std::lround(physical.width()));
    m_vertSize = static_cast<int>(std::lround(physical.height()));
    // One missing dimension replaces both, so width and height come from the same source.
    if (m_horzSize <= 0 || m_vertSize <= 0) {
        const double dpiX = screen->logicalDotsPerInchX() > 0 ? screen->logicalDotsPerInchX() : 96.0;
        const double dpiY = screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : 96.0;
        m_horzSize = MillimetresAt(m_horzRes, dpiX);
        m_vertSize = MillimetresAt(m_vertRes, dpiY);
    }
}

bool SizeInfo::ScaleToDevice(int& value, int zoom, int millimetres, int pixels)
{
    std::int32_t result = 0;
    // Adding half the divisor before the truncating division rounds a positive value to the
    // nearest pixel. With 254 millimetres, 960 pixels and zoom 100, a value of 12 gives (1152000 +
    // 12700) / 25400 = 45.
    if (!Divide(Add(Mul(Mul(pixels, value), zoom), Mul(millimetres, 50)), Mul(millimetres, 100), result))
        return false;
    value = result;
    return true;
}

bool SizeInfo::ScaleToLogical(int& value, int zoom, int millimetres, int pixels)
{
    const std::int32_t scale = Mul(zoom, pixels);
    std::int32_t result = 0;
    // The inverse, rounded the same way: on that screen 45 pixels give (1143000 + 48000) / 96000 =
    // 12, the millimetres it came from.
    if (!Divide(Add(Mul(Mul(millimetres, value), 100), scale / 2), scale, result))
        return false;
    value = result;
    return true;
}

void SizeInfo::CellSizeToDevice(QSize& size, int zoom) const
{
    QSize cell = GetBaseCellSize();
    ToDevice(cell, zoom);
    size = cell;
}

void SizeInfo::ToDevice(QPoint& point, int zoom) const
{
    // The axes are converted independently: when one fails, the other is still changed.
    ScaleToDevice(point.rx(), zoom, m_horzSize, m_horzRes);
    ScaleToDevice(point.ry(), zoom, m_vertSize, m_vertRes);
}

void SizeInfo::ToDevice(QSize& size, int zoom) const
{
    ScaleToDevice(size.rwidth(), zoom, m_horzSize, m_horzRes);
    ScaleToDevice(size.rheight(), zoom, m_vertSize, m_vertRes);
}

void SizeInfo::ToDeviceSize(const PageObject* pageObj, QSize& size) const
{
    if (VerifyWindow(pageObj))
        ToDevice(size, ZoomFor(pageObj));
}

void SizeInfo::ToDevicePosition(const PageObject* pageObj, QPoint& point) const
{
    if (VerifyWindow(pageObj))
        ToDevice(point, ZoomFor(pageObj));
}

void SizeInfo::ToLogical(QPoint& point, int zoom) const
{
    ScaleToLogical(point.rx(), zoom, m_horzSize, m_horzRes);
    ScaleToLogical(point.ry(), zoom, m_vertSize, m_vertRes);
}

void SizeInfo::ToLogical(QSize& size, int zoom) const
{
    ScaleToLogical(size.rwidth(), zoom, m_horzSize, m_horzRes);
    ScaleToLogical(size.rheight(), zoom, m_vertSize, m_vertRes);
}

void SizeInfo::ToLogicalSize(const QWidget* window, QSize& size) const
{
    if (VerifyWindow(window))
        ToLogical(size, ZoomFor(window));
}

void SizeInfo::ToLogicalPosition(const QWidget* window, QPoint& point) const
{
    if (VerifyWindow(window))
        ToLogical(point, ZoomFor(window));
}

void SizeInfo::RectToLogical(const QWidget* window, QRect& rect) const
{
    if (!VerifyWindow(window))
        return;
    const int zoom = ZoomFor(window);
    int left = rect.left();
    int top = rect.top();
    // Not QRect::right(), which is x + width - 1. A rectangle at 0 with width 45 has its edge at
    // 45, which becomes 12 in the example above, just as the left edge of a neighbour at 45 does.
    int right = Add(rect.left(), rect.width());
    int bottom = Add(rect.top(), rect.height());
    ScaleToLogical(right, zoom, m_horzSize, m_horzRes);
    ScaleToLogical(bottom, zoom, m_vertSize, m_vertRes);
    ScaleToLogical(left, zoom, m_horzSize, m_horzRes);
    ScaleToLogical(top, zoom, m_vertSize, m_vertRes);
    // setCoords takes inclusive edges, hence the 1 taken off again: left 0 and edge 12 are stored
    // as 0 and 11, a width of 12.
    rect.setCoords(left, top, Add(right, -1), Add(bottom, -1));
}

void SizeInfo::SnapToGrid(QPoint& point) const
{
    // With step 2, 7 becomes 6 and -7 becomes -6. The step cannot be zero here, because
    // SetGridStep refuses anything below 1.
    point.setX((point.x() / m_gridStep) * m_gridStep);
    point.setY((point.y() / m_gridStep) * m_gridStep);
}

void SizeInfo::SetGridStep(int step)
{
    if (syserr_detail::check(step >= 1, __FILE__, __LINE__, "verify(%s) failure", "step >= 1"))
        m_gridStep = step;
}

int SizeInfo::ZoomFor(const QWidget* window)
{
    const QWidget* parent = window ? window->parentWidget() : nullptr;
    // The cast gives null for a null parent too, so a null window or one without a parent gets
    // 100.
    const auto* page = dynamic_cast<const ResourcePageService*>(parent);
    return page ? page->GetZoom() : 100;
}
