#include "zorm/shell/sleep_inhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

namespace {

// The login manager answers at once or not at all: start-up does not wait longer than this.
constexpr int kCallTimeoutMs = 3000;

}  // namespace

bool SleepInhibitor::Acquire(const QString& who, const QString& why)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        m_error = bus.lastError().message();
        if (m_error.isEmpty())
            m_error = QStringLiteral("no system bus");
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << who << why << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        m_error = reply.error().message();
        return false;
    }
    m_lock = reply.value();
    if (!m_lock.isValid()) {
        m_error = QStringLiteral("the login manager gave no lock");
        return false;
    }
    m_error.clear();
    return true;
}
