// The signals that ask a program to end (SIGTERM from the system or an administrator, SIGHUP when
// its session goes) turned into a call on the user-interface thread, where the program can close
// in order. While a watcher lives, the signals no longer kill the program outright.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

class EndSignalWatcher {
public:
    explicit EndSignalWatcher(std::function<void()> onSignal);
    ~EndSignalWatcher();
    EndSignalWatcher(const EndSignalWatcher&) = delete;
    EndSignalWatcher& operator=(const EndSignalWatcher&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_onSignal;
};
