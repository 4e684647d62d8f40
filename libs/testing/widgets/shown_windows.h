// Sees every window of the program that is shown, however short its life.
#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

// Hands every top-level window to `shown` as it is shown, from an event filter on the whole
// application: a window that opens and closes between two turns of the event loop (a progress
// dialog that the failure box replaces, a box the program closes itself) is seen as surely as one
// that waits for the user, where a timer that looks at the open windows misses it. `shown` runs
// inside show(), before the window's own show handling: a window that must be running (a modal
// dialog's loop) before it is acted on is best acted on through a queued call (AfterShowing).
class ShownWindows final : public QObject {
public:
    explicit ShownWindows(std::function<void(QWidget& window)> shown);
    ~ShownWindows() override;
    ShownWindows(const ShownWindows&) = delete;
    ShownWindows& operator=(const ShownWindows&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(QWidget&)> m_shown;
};

// Hands the first window of the kind `Window` shown from now on to `act`, once it waits for the
// user (AfterShowing); the watch ends with `context` when no such window was shown by then.
template <class Window>
void WhenFirstShown(QObject& context, std::function<void(Window&)> act);

// Runs `act` once the window's showing is done and the event loop turns again (inside a modal
// dialog's own loop when it runs one); never when the window is gone or hidden by then (the
// program closed it first, as it may a box it shows).
void AfterShowing(QWidget& window, std::function<void()> act);

// Hands every window shown to `take` until it takes one (answers true); then the watch ends. The
// watch ends with `context` too.
void WatchUntilTaken(QObject& context, std::function<bool(QWidget& window)> take);

template <class Window>
void WhenFirstShown(QObject& context, std::function<void(Window&)> act)
{
    WatchUntilTaken(context, [act = std::move(act)](QWidget& shown) {
        auto* window = dynamic_cast<Window*>(&shown);
        if (!window)
            return false;
        AfterShowing(*window, [window, act] { act(*window); });
        return true;
    });
}
