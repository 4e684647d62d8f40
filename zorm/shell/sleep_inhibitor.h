// Keeps the machine from going to sleep while the program runs, as long as it holds the lock:
// the login manager's "sleep" inhibitor in "block" mode, asked for over the system bus. The lock
// is a descriptor the login manager hands out; it is released when the object goes. The answer
// comes while the program runs on: start-up does not wait for it.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QString>

#include <memory>

class QDBusPendingCallWatcher;

class SleepInhibitor {
public:
    SleepInhibitor();
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Asks for the lock for `who`; when the login manager cannot be reached or refuses, the
    // reason is logged and kept in Error().
    void Acquire(const QString& who, const QString& why);
    bool IsHeld() const { return m_lock.isValid(); }
    const QString& Error() const { return m_error; }

private:
    void Fail(const QString& reason);

    QDBusUnixFileDescriptor m_lock;
    QString m_error;
    std::unique_ptr<QDBusPendingCallWatcher> m_pending;
    QString m_connectionName;  // the system bus connection of this inhibitor, once it asked
};
