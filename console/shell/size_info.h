// Page geometry: positions and sizes of page objects are kept in millimetres of the display
// (logical units) so that a layout keeps its physical size on any screen, and are shown in pixels
// (device units) scaled by the zoom percentage of the page they sit on. SizeInfo is the one object
// that converts between the two, from the display's physical size and resolution; it also keeps
// the layout grid step and the base layout cell.
//
// Every conversion is 32-bit signed integer arithmetic, "/" truncating toward zero, exactly as the
// layouts were always computed, so positions stored in configuration files land on the same
// pixels. A product that leaves 32 bits wraps around as it always did; a division by zero (a zero
// zoom, a display reporting no size) is logged and leaves the value unchanged.
//
// User-interface thread only; there is no lock.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class PageObject;
class QWidget;

class SizeInfo {
public:
    static constexpr int kDefaultGridStep = 2;
    // The base layout cell, in millimetres.
    static constexpr int kBaseCellWidth = 12;
    static constexpr int kBaseCellHeight = 10;

    // The facts of the screen the window is on (of the primary screen when it is on none): its
    // physical size in millimetres and its resolution in pixels. A screen that reports no physical
    // size is taken at its logical resolution (96 dots per inch when it has none).
    explicit SizeInfo(const QWidget& window);
    // Given screen facts.
    SizeInfo(QSize millimetres, QSize pixels);

    QSize GetBaseCellSize() const { return {kBaseCellWidth, kBaseCellHeight}; }
    // The base cell in pixels at the zoom.
    void CellSizeToDevice(QSize& size, int zoom) const;

    // Millimetres to pixels at the zoom.
    void ToDevice(QPoint& point, int zoom) const;
    void ToDevice(QSize& size, int zoom) const;
    // Millimetres to pixels at the zoom that applies to the object; a null object is logged and
    // the value left unchanged.
    void ToDeviceSize(const PageObject* pageObj, QSize& size) const;
    void ToDevicePosition(const PageObject* pageObj, QPoint& point) const;

    // Pixels to millimetres at the zoom.
    void ToLogical(QPoint& point, int zoom) const;
    void ToLogical(QSize& size, int zoom) const;
    // Pixels to millimetres at the zoom that applies to the window; a null window is logged and
    // the value left unchanged.
    void ToLogicalSize(const QWidget* window, QSize& size) const;
    void ToLogicalPosition(const QWidget* window, QPoint& point) const;
    // The rectangle's edges to millimetres at the zoom that applies to the window. The right and
    // bottom edges converted are the exclusive ones (x + width, y + height), so a rectangle that
    // ends where another begins still does after the conversion.
    void RectToLogical(const QWidget* window, QRect& rect) const;

    // Moves both coordinates onto the grid line at or below them, toward zero.
    void SnapToGrid(QPoint& point) const;
    // A step below 1 is logged and the step kept.
    void SetGridStep(int step);
    int GetGridStep() const { return m_gridStep; }

    // The zoom that applies to a window: that of the page it sits on (its parent window), 100 for
    // a window whose parent is not a page.
    static int ZoomFor(const QWidget* window);

private:
    // One coordinate to pixels: (res * value * zoom + size * 50) / (size * 100).
    static bool ScaleToDevice(int& value, int zoom, int millimetres, int pixels);
    // One coordinate to millimetres: (size * value * 100 + (zoom * res) / 2) / (zoom * res).
    static bool ScaleToLogical(int& value, int zoom, int millimetres, int pixels);

    int m_gridStep = kDefaultGridStep;
    int m_horzSize;  // screen width in millimetres
    int m_vertSize;  // screen height in millimetres
    int m_horzRes;   // screen width in pixels
    int m_vertRes;   // screen height in pixels
};

// The process's one SizeInfo: the main frame makes it when its window is created and frees it
// when it goes. Pages and page objects keep this pointer and never free it.
extern SizeInfo* pSizeInfo_G;
