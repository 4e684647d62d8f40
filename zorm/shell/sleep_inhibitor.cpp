#include "zorm/shell/sleep_inhibitor.h"

#include "support/syserrx.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

SleepInhibitor::SleepInhibitor() = default;
SleepInhibitor::~SleepInhibitor()
{
    // The call and the lock go first, then the connection of this inhibitor's own, so that
    // nothing of it is left to the bus library's teardown at exit.
    m_pending.reset();
    m_lock = QDBusUnixFileDescriptor();
    if (!m_connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(m_connectionName);
}

namespace {

// Where the bus library looks for the system bus when nothing names another address.
constexpr const char* kSystemBusSockets[] = {"/run/dbus/system_bus_socket", "/var/run/dbus/system_bus_socket"};

bool SystemBusMayBeThere()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"))
        return true;
    for (const char* socket : kSystemBusSockets) {
        if (QFileInfo::exists(QString::fromLatin1(socket)))
            return true;
    }
    return false;
}

}  // namespace

void SleepInhibitor::Acquire(const QString& who, const QString& why)
{
    // Without a system bus there is nobody to ask: the bus library, which starts a thread of its
    // own for its first connection, is not started for nothing.
    if (!SystemBusMayBeThere()) {
        Fail(QStringLiteral("no system bus (%1)").arg(QString::fromLatin1(kSystemBusSockets[0])));
        return;
    }
    if (m_connectionName.isEmpty())
        m_connectionName = QStringLiteral("sleep-inhibitor-%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SystemBus, m_connectionName);
    if (!bus.isConnected()) {
        Fail(bus.lastError().message().isEmpty() ? QStringLiteral("no system bus") : bus.lastError().message());
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << who << why << QStringLiteral("block");
    m_pending = std::make_unique<QDBusPendingCallWatcher>(bus.asyncCall(call));
    QObject::connect(m_pending.get(), &QDBusPendingCallWatcher::finished, [this](QDBusPendingCallWatcher* watcher) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError())
            Fail(reply.error().message());
        else if (!reply.value().isValid())
            Fail(QStringLiteral("the login manager gave no lock"));
        else
            m_lock = reply.value();
    });
}

void SleepInhibitor::Fail(const QString& reason)
{
    m_error = reason;
    SYSERR_PRINT(4, "The machine could not be kept awake: %s", reason.toUtf8().constData());
}
