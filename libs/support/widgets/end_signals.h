// The requests from outside a program to end it: SIGTERM (the system or an administrator), SIGINT
// (Ctrl+C in the terminal that started it), SIGHUP (its session goes) and the quit that the
// desktop's session manager sends when the session ends. Each becomes a call on the
// user-interface thread, where the program can close in order. While a watcher lives, the signals
// no longer kill the program outright, and such a quit no longer closes the program's windows
// one by one (which would ask the user, and might leave the program running).
#pragma once

#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

class EndSignalWatcher {
public:
    // `onRequest` ends the program. `closingByItself` tells whether the program is closing in its
    // own way already; its own quit then goes on as the toolkit does it. Without it every quit
    // counts as a request.
    explicit EndSignalWatcher(std::function<void()> onRequest, std::function<bool()> closingByItself = {});
    ~EndSignalWatcher();
    EndSignalWatcher(const EndSignalWatcher&) = delete;
    EndSignalWatcher& operator=(const EndSignalWatcher&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QObject> m_quitFilter;
    std::function<void()> m_onRequest;
};

// Ends every open modal dialog as if the user cancelled it; their callers go on as after a
// Cancel once the event loop runs again.
void RejectModalDialogs();
