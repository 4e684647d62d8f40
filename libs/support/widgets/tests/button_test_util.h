// Helpers of the button tests: a parent window that records what its buttons tell it, and a
// press-lock clock the tests move by hand.
#pragma once

#include "platform/message_target.h"
#include "support/widgets/gen_cbutton.h"
#include "support/widgets/qtmessagetarget.h"
#include "testing/manual_clock.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <vector>

struct ButtonMessage {
    std::uint32_t id;
    platform::WPARAM wparam;
    platform::LPARAM lparam;
    bool operator==(const ButtonMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ButtonMessage& m)
{
    return out << std::hex << "{0x" << m.id << std::dec << ", " << m.wparam << ", " << m.lparam << "}";
}

class RecordingParent : public QWidget {
public:
    // The messages received so far, after delivering those still queued.
    std::vector<ButtonMessage> Take()
    {
        QCoreApplication::sendPostedEvents(this);
        std::vector<ButtonMessage> taken;
        taken.swap(messages);
        return taken;
    }

    std::vector<ButtonMessage> messages;

protected:
    bool event(QEvent* event) override
    {
        if (const auto* message = PostedMessageEvent::From(event)) {
            messages.push_back({message->Id(), message->WParam(), message->LParam()});
            return true;
        }
        return QWidget::event(event);
    }
};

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
