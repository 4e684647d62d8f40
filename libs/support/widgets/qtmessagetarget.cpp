#include "support/widgets/qtmessagetarget.h"

#include "platform/race_check.h"
#include "support/syserrx.h"

#include <QCoreApplication>
#include <QObject>

#ifdef QVS_RACE_CHECK
namespace {

// Every event is taken up as Qt delivers it, before any event filter or handler looks at it:
// the other side of the hand-off that PostHandedOff makes known.
bool TakeHandOff(void** delivery)
{
    platform::HandOffTaken(delivery[1]);
    return false;
}

[[maybe_unused]] const bool g_handOffHook = QInternal::registerCallback(QInternal::EventNotifyCallback, TakeHandOff);

}  // namespace
#endif

PostedMessageEvent::PostedMessageEvent(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam)
    : QEvent(static_cast<QEvent::Type>(id < kSystemMessageEnd ? kSystemMessageBase + id : id)), m_id(id),
      m_wparam(wparam), m_lparam(lparam)
{
}

void PostHandedOff(QObject* receiver, QEvent* event)
{
    platform::HandOffSent(event);
    QCoreApplication::postEvent(receiver, event);
}

namespace {

class QueuedCall : public QEvent {
public:
    static QEvent::Type Kind()
    {
        static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
        return kind;
    }
    explicit QueuedCall(std::function<void()> call) : QEvent(Kind()), m_call(std::move(call)) {}
    void Run() const { m_call(); }

private:
    std::function<void()> m_call;
};

// Runs one queued call on the context's thread and goes; it goes unrun with the context.
class CallRunner : public QObject {
public:
    // On the context's thread, as the context goes.
    void ContextGone()
    {
        m_contextGone = true;
        deleteLater();
    }
    bool event(QEvent* event) override
    {
        if (event->type() != QueuedCall::Kind())
            return QObject::event(event);
        if (!m_contextGone)
            static_cast<QueuedCall*>(event)->Run();
        deleteLater();
        return true;
    }

private:
    bool m_contextGone = false;
};

}  // namespace

void PostCallHandedOff(QObject* context, std::function<void()> call)
{
    auto* runner = new CallRunner;
    QObject::connect(context, &QObject::destroyed, runner, [runner] { runner->ContextGone(); }, Qt::DirectConnection);
    runner->moveToThread(context->thread());
    PostHandedOff(runner, new QueuedCall(std::move(call)));
}

const PostedMessageEvent* PostedMessageEvent::From(const QEvent* event)
{
    return dynamic_cast<const PostedMessageEvent*>(event);
}

QtMessageTarget::QtMessageTarget(QObject* receiver) : m_receiver(receiver)
{
    // Runs on the receiver's thread while it is destroyed; a Post on another thread holds the
    // lock while it queues, so the receiver cannot vanish half-way through a post.
    if (receiver)
        m_destroyed = QObject::connect(receiver, &QObject::destroyed, [this] {
            std::lock_guard lock(m_mutex);
            m_receiver = nullptr;
        });
}

QtMessageTarget::~QtMessageTarget()
{
    QObject::disconnect(m_destroyed);
}

bool QtMessageTarget::Post(std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam)
{
    std::lock_guard lock(m_mutex);
    return PostTo(m_receiver, id, wparam, lparam);
}

bool QtMessageTarget::PostTo(QObject* receiver, std::uint32_t id, platform::WPARAM wparam, platform::LPARAM lparam)
{
    if (!receiver)
        return false;
    if (!IsPostable(id)) {
        SYSERR_PRINT_VALUE(3, id, "Message number outside the posted-message range");
        return false;
    }
    // What the poster wrote for the message (what its parameters point to) goes with it.
    PostHandedOff(receiver, new PostedMessageEvent(id, wparam, lparam));
    return true;
}

bool QtMessageTarget::IsPostable(std::uint32_t id)
{
    return id < PostedMessageEvent::kSystemMessageEnd ||
           (id >= static_cast<std::uint32_t>(QEvent::User) && id <= static_cast<std::uint32_t>(QEvent::MaxUser));
}
