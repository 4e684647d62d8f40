// A parent window for controls under test: it keeps the window messages its children post to it.
#pragma once

#include "platform/message_target.h"
#include "support/widgets/qtmessagetarget.h"

#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <ostream>
#include <vector>

struct RecordedMessage {
    std::uint32_t id;
    platform::WPARAM wparam;
    platform::LPARAM lparam;
    bool operator==(const RecordedMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RecordedMessage& m)
{
    return out << std::hex << "{0x" << m.id << std::dec << ", " << m.wparam << ", " << m.lparam << "}";
}

class RecordingParent : public QWidget {
public:
    // The messages received so far, after delivering those still queued.
    std::vector<RecordedMessage> Take()
    {
        QCoreApplication::sendPostedEvents(this);
        std::vector<RecordedMessage> taken;
        taken.swap(messages);
        return taken;
    }

    std::vector<RecordedMessage> messages;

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
