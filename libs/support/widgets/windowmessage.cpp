#include "support/widgets/windowmessage.h"

#include <QCoreApplication>

WindowMessageEvent::WindowMessageEvent(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam)
    : QEvent(EventType()), m_message(message), m_wparam(wparam), m_lparam(lparam)
{
}

QEvent::Type WindowMessageEvent::EventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

WindowMessageEvent* WindowMessageEvent::From(QEvent* event)
{
    return event && event->type() == EventType() ? static_cast<WindowMessageEvent*>(event) : nullptr;
}

LRESULT SendWindowMessage(QObject* window, std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam)
{
    if (!window)
        return 0;
    WindowMessageEvent event(message, wparam, lparam);
    QCoreApplication::sendEvent(window, &event);
    return event.Result();
}
