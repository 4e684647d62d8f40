// Posted window messages for Qt windows: a message becomes an event whose type is the message
// number, queued to the receiving object and delivered on its thread by the event loop.
#pragma once

#include "platform/message_target.h"

#include <QEvent>
#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <mutex>

class QObject;

class PostedMessageEvent : public QEvent {
public:
    // The system's own window messages (below 0x400: WM_CLOSE, WM_COMMAND, ...) lie below Qt's
    // user event range; they travel as event types from this base up.
    static constexpr std::uint32_t kSystemMessageBase = 0xC000;
    static constexpr std::uint32_t kSystemMessageEnd = 0x400;

    PostedMessageEvent(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam);

    // The message number as it was posted.
    std::uint32_t Id() const { return m_id; }
    platform::WPARAM WParam() const { return m_wparam; }
    platform::LPARAM LParam() const { return m_lparam; }

    // The posted message that `event` carries, or null for any other event.
    static const PostedMessageEvent* From(const QEvent* event);

private:
    std::uint32_t m_id;
    platform::WPARAM m_wparam;
    platform::LPARAM m_lparam;
};

// Posts the event to the receiver's thread, from any thread, as QCoreApplication::postEvent does,
// and makes the hand-off known to the race check: what the poster wrote before (the event and
// what it points to) is seen written before the receiver's thread takes the event up.
void PostHandedOff(QObject* receiver, QEvent* event);
// Runs `call` on the context's thread, queued, from any thread, as a queued call does, with the
// hand-off made known the same way (a queued call's parts are built inside Qt, out of the race
// check's sight). Dropped unrun, and destroyed, when the context goes first.
void PostCallHandedOff(QObject* context, std::function<void()> call);

// A MessageTarget standing for one Qt object (a window). Post may be called from any thread; the
// receiver handles the message in its event() override. The target must outlive the threads
// that post through it, and may outlive its receiver: posts then fail.
class QtMessageTarget : public platform::MessageTarget {
public:
    explicit QtMessageTarget(QObject* receiver);
    ~QtMessageTarget() override;
    QtMessageTarget(const QtMessageTarget&) = delete;
    QtMessageTarget& operator=(const QtMessageTarget&) = delete;

    // False when the receiver is gone or the number is neither one of the system's own messages
    // nor within Qt's user event range (QEvent::User to QEvent::MaxUser), which holds every
    // message number of the programs.
    bool Post(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam) override;

    // Posts once to a receiver that the caller knows to be alive (code on the receiver's thread).
    static bool PostTo(QObject* receiver, std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam);
    static bool IsPostable(std::uint32_t id);

private:
    std::mutex m_mutex;
    QObject* m_receiver;
    QMetaObject::Connection m_destroyed;
};
