// Keeps the machine from going to sleep while the program runs, as long as it holds the lock:
// the login manager's "sleep" inhibitor in "block" mode, taken over the system bus. The lock is
// a descriptor the login manager handed out; it is released when the object goes.
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QString>

class SleepInhibitor {
public:
    SleepInhibitor() = default;
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Takes the lock for `who`; false, with the reason in Error(), when the login manager cannot
    // be reached or refused.
    bool Acquire(const QString& who, const QString& why);
    bool IsHeld() const { return m_lock.isValid(); }
    const QString& Error() const { return m_error; }

private:
    QDBusUnixFileDescriptor m_lock;
    QString m_error;
};
