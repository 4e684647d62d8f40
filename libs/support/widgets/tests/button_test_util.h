// Helpers of the button tests: a parent window that records what its buttons tell it, and a
// press-lock clock the tests move by hand.
#pragma once

#include "platform/message_target.h"
#include "support/widgets/gen_cbutton.h"
#include "support/widgets/qtmessagetarget.h"
#include "support/widgets/testing/recording_parent.h"
#include "testing/manual_clock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <vector>

using ButtonMessage = RecordedMessage;

// Drives the press-lock clock of every button while it lives.
class PressClock : public test_util::ManualClock {
public:
    PressClock() { gen_cbutton::SetPressClock(this); }
    ~PressClock() override { gen_cbutton::SetPressClock(nullptr); }
    PressClock(const PressClock&) = delete;
    PressClock& operator=(const PressClock&) = delete;
};

// Shows the window and makes it the active one, so focus and hover behave as on a desktop.
inline void ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
}
