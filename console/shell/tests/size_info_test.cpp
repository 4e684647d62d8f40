// Page geometry: millimetres to pixels and back at a zoom, in the integer arithmetic the layouts
// were always computed with; the base cell, the grid, and the zoom that applies to an object.
#include "console/shell/size_info.h"

#include "console/shell/page_object.h"
#include "console/shell/resource_page.h"
#include "testing/log_capture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace size_info_test {

namespace {

// A laptop display: 344 x 194 mm, 1366 x 768 pixels.
SizeInfo Laptop()
{
    return SizeInfo(QSize(344, 194), QSize(1366, 768));
}

struct Conversion {
    int value;
    int zoom;
    int expected;
};

TEST(SizeInfoTest, MillimetresToPixelsTruncateTowardZero)
{
    const SizeInfo info = Laptop();
    for (const Conversion& c : {Conversion{12, 100, 48}, Conversion{25, 80, 79}, Conversion{25, 150, 149},
                                Conversion{-10, 100, -39}, Conversion{0, 100, 0}}) {
        QPoint point(c.value, 0);
        info.ToDevice(point, c.zoom);
        EXPECT_EQ(point, QPoint(c.expected, 0)) << c.value << " mm at " << c.zoom;
    }
    // The vertical axis has its own scale: 10 mm on 194 mm of 768 pixels.
    QSize size(12, 10);
    info.ToDevice(size, 100);
    EXPECT_EQ(size, QSize(48, 40));

    // A wide display, and doubling the zoom.
    const SizeInfo wide(QSize(508, 286), QSize(1920, 1080));
    QPoint point(10, 0);
    wide.ToDevice(point, 100);
    EXPECT_EQ(point.x(), 38);
    point = QPoint(10, 0);
    wide.ToDevice(point, 200);
    EXPECT_EQ(point.x(), 76);
}

TEST(SizeInfoTest, PixelsToMillimetres)
{
    const SizeInfo info = Laptop();
    // The half added before truncating rounds positive values only: -39 pixels is -9 mm where
    // 39 pixels is 10.
    for (const Conversion& c : {Conversion{79, 80, 25}, Conversion{48, 100, 12}, Conversion{39, 100, 10},
                                Conversion{-39, 100, -9}}) {
        QPoint point(c.value, 0);
        info.ToLogical(point, c.zoom);
        EXPECT_EQ(point, QPoint(c.expected, 0)) << c.value << " pixels at " << c.zoom;
    }
    QSize size(48, 40);
    info.ToLogical(size, 100);
    EXPECT_EQ(size, QSize(12, 10));

    const SizeInfo wide(QSize(508, 286), QSize(1920, 1080));
    QPoint point(38, 0);
    wide.ToLogical(point, 100);
    EXPECT_EQ(point.x(), 10);
}

TEST(SizeInfoTest, BaseCellFollowsTheZoom)
{
    const SizeInfo info = Laptop();
    EXPECT_EQ(info.GetBaseCellSize(), QSize(12, 10));
    QSize cell;
    info.CellSizeToDevice(cell, 100);
    EXPECT_EQ(cell, QSize(48, 40));
    info.CellSizeToDevice(cell, 150);
    EXPECT_EQ(cell, QSize(71, 59));
}

TEST(SizeInfoTest, SnapsDownToTheGridTowardZero)
{
    SizeInfo info = Laptop();
    EXPECT_EQ(info.GetGridStep(), 2);
    struct Snap {
        int step;
        QPoint point;
        QPoint expected;
    };
    for (const Snap& s : {Snap{4, {11, -5}, {8, -4}}, Snap{2, {-7, 7}, {-6, 6}}, Snap{2, {8, -3}, {8, -2}},
                          Snap{1, {-7, 11}, {-7, 11}}}) {
        info.SetGridStep(s.step);
        EXPECT_EQ(info.GetGridStep(), s.step);
        QPoint point = s.point;
        info.SnapToGrid(point);
        EXPECT_EQ(point, s.expected) << "step " << s.step;
    }

    // A step below 1 would divide by zero when snapping: it is refused and logged.
    const test_util::LogCapture log;
    info.SetGridStep(0);
    EXPECT_EQ(info.GetGridStep(), 1);
    EXPECT_TRUE(log.contains("verify(step >= 1) failure"));
}

TEST(SizeInfoTest, ObjectsConvertAtTheirPagesZoom)
{
    const SizeInfo info = Laptop();
    ResourcePage page(nullptr, nullptr, "Page 1");
    page.SetZoom(150);
    QWidget plain;
    PageObject onPage(nullptr, &page);
    PageObject onPlain(nullptr, &plain);
    PageObject alone(nullptr);

    EXPECT_EQ(SizeInfo::ZoomFor(&onPage), 150);
    EXPECT_EQ(SizeInfo::ZoomFor(&onPlain), 100);
    EXPECT_EQ(SizeInfo::ZoomFor(&alone), 100);

    QSize size(12, 10);
    info.ToDeviceSize(&onPage, size);
    EXPECT_EQ(size, QSize(71, 59));
    size = QSize(12, 10);
    info.ToDeviceSize(&onPlain, size);
    EXPECT_EQ(size, QSize(48, 40));
    QPoint point(25, 0);
    info.ToDevicePosition(&onPage, point);
    EXPECT_EQ(point, QPoint(149, 0));

    point = QPoint(149, 0);
    info.ToLogicalPosition(&onPage, point);
    EXPECT_EQ(point, QPoint(25, 0));
    size = QSize(48, 40);
    info.ToLogicalSize(&onPlain, size);
    EXPECT_EQ(size, QSize(12, 10));

    // The rectangle's far edges are its exclusive ones: 48 pixels from 48 is 12 mm from 12.
    QRect rect(48, 40, 48, 40);
    info.RectToLogical(&onPlain, rect);
    EXPECT_EQ(rect, QRect(12, 10, 12, 10));
}

TEST(SizeInfoTest, BadArgumentsAreLoggedAndLeaveTheValue)
{
    const SizeInfo info = Laptop();
    const test_util::LogCapture log;
    QPoint point(7, 9);
    QSize size(7, 9);
    QRect rect(1, 2, 3, 4);
    info.ToDevicePosition(nullptr, point);
    info.ToDeviceSize(nullptr, size);
    info.ToLogicalPosition(nullptr, point);
    info.ToLogicalSize(nullptr, size);
    info.RectToLogical(nullptr, rect);
    EXPECT_EQ(point, QPoint(7, 9));
    EXPECT_EQ(size, QSize(7, 9));
    EXPECT_EQ(rect, QRect(1, 2, 3, 4));
    EXPECT_EQ(log.texts(), std::vector<std::string>(5, "verify(pPageObj) failure"));

    // A zoom of 0 has no pixels to millimetres; a display of no size no millimetres to pixels.
    info.ToLogical(point, 0);
    EXPECT_EQ(point, QPoint(7, 9));
    const SizeInfo blank(QSize(0, 0), QSize(0, 0));
    blank.ToDevice(size, 100);
    EXPECT_EQ(size, QSize(7, 9));
    EXPECT_TRUE(log.contains("verify(divisor != 0) failure"));
}

TEST(SizeInfoTest, TakesTheFactsOfTheWindowsScreen)
{
    QWidget window;
    const SizeInfo info(window);
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_GT(screen->physicalSize().width(), 0);

    // The screen's whole physical size at zoom 100 is its whole resolution.
    QSize size = screen->physicalSize().toSize();
    info.ToDevice(size, 100);
    EXPECT_EQ(size, screen->geometry().size());
}

}  // namespace

}  // namespace size_info_test
