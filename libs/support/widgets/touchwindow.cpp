#include "support/widgets/touchwindow.h"

#include "support/syserrx.h"

#include <QWidget>

bool register_touch_window(QWidget* window)
{
    if (!SYSERR_VERIFY(window))
        return false;
    // A held finger must press a button for as long as it stays down, never open a menu.
    window->ungrabGesture(Qt::TapAndHoldGesture);
    window->setAttribute(Qt::WA_AcceptTouchEvents, true);
    return window->testAttribute(Qt::WA_AcceptTouchEvents);
}
