/*
 * Checks that registering a plain widget switches its touch attribute on, and that a null window
 * is refused and moves the error log's sequence number on by exactly one.
 */
#include "support/widgets/touchwindow.h"

#include "support/syserrx.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace touchwindow_test {

namespace {

TEST(TouchWindow, RegistersAWindowAndRefusesNone)
{
    QWidget window;
    ASSERT_FALSE(window.testAttribute(Qt::WA_AcceptTouchEvents));
    EXPECT_TRUE(register_touch_window(&window));
    EXPECT_TRUE(window.testAttribute(Qt::WA_AcceptTouchEvents));

    const auto before = syserr_detail::sequence_number();
    EXPECT_FALSE(register_touch_window(nullptr));
    EXPECT_EQ(syserr_detail::sequence_number(), before + 1) << "a missing window is logged";
}

}  // namespace

}  // namespace touchwindow_test
