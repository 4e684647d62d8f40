// Repaints at a display rate: a window at rest is painted at once; changes that come sooner than
// the interval after its last repaint are painted together, each widget once, when the interval
// is up; windows the owner does not name are left to Qt.
#include "support/widgets/display_rate_repaints.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace display_rate_repaints_test {

namespace {

using namespace std::chrono_literals;

class Counted : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

// What is posted is delivered; no timer runs, so a held repaint stays held.
void Deliver()
{
    QCoreApplication::sendPostedEvents();
}

struct Windows {
    Windows()
    {
        for (QWidget* window : {&held, &free}) {
            window->resize(200, 100);
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        second.move(100, 0);
        QApplication::processEvents();
        first.paints = second.paints = other.paints = 0;
    }
    QWidget held;
    Counted first{&held};
    Counted second{&held};
    QWidget free;
    Counted other{&free};
};

TEST(DisplayRateRepaints, ChangesSoonerThanTheIntervalArePaintedTogetherWhenItIsUp)
{
    Windows windows;
    DisplayRateRepaints::TimePoint now{};
    DisplayRateRepaints repaints([&](const QWidget& window) { return &window == &windows.held; }, [&] { return now; });

    windows.first.update();
    Deliver();
    EXPECT_EQ(windows.first.paints, 1) << "a window at rest is painted at once";

    now += 10ms;
    windows.first.update();
    Deliver();
    windows.second.update();
    windows.first.update();
    Deliver();
    EXPECT_EQ(windows.first.paints, 1);
    EXPECT_EQ(windows.second.paints, 0);
    // A window nobody named is painted as Qt paints it.
    windows.other.update();
    Deliver();
    EXPECT_EQ(windows.other.paints, 1);

    now += 30ms;
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows.first.paints == 2 && windows.second.paints == 1; }));
    Deliver();
    EXPECT_EQ(windows.first.paints, 2) << "each change of the interval painted once";
    EXPECT_EQ(windows.second.paints, 1);

    // At rest again, the next change is painted at once.
    now += 100ms;
    windows.second.update();
    Deliver();
    EXPECT_EQ(windows.second.paints, 2);
}

}  // namespace

}  // namespace display_rate_repaints_test
