// Posted window messages for Qt windows: a message becomes an event whose type is the message
// number, queued to the receiving object and delivered on its thread by the event loop.
#pragma once

#include "platform/message_target.h"

#include <QEvent>
#include <QMetaObject>

#include <cstdint>
#include <mutex>

class QObject;

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam);

    std::uint32_t Id() const { return static_cast<std::uint32_t>(type()); }
    platform::WPARAM WParam() const { return m_wparam; }
    platform::LPARAM LParam() const { return m_lparam; }

    // The posted message that `event` carries, or null for any other event.
    static const PostedMessageEvent* From(const QEvent* event);

private:
    platform::WPARAM m_wparam;
    platform::LPARAM m_lparam;
};

// A MessageTarget standing for one Qt object (a window). Post may be called from any thread; the
// receiver handles the message in its event() override. The target must outlive the threads
// that post through it, and may outlive its receiver: posts then fail.
class QtMessageTarget : public platform::MessageTarget {
public:
    explicit QtMessageTarget(QObject* receiver);
    ~QtMessageTarget() override;
    QtMessageTarget(const QtMessageTarget&) = delete;
    QtMessageTarget& operator=(const QtMessageTarget&) = delete;

    // False when the receiver is gone or the number is outside Qt's user event range
    // (QEvent::User to QEvent::MaxUser), which holds every message number of the programs.
    bool Post(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam) override;

    // Posts once to a receiver that the caller knows to be alive (code on the receiver's thread).
    static bool PostTo(QObject* receiver, std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam);
    static bool IsPostable(std::uint32_t id);

private:
    std::mutex m_mutex;
    QObject* m_receiver;
    QMetaObject::Connection m_destroyed;
};
