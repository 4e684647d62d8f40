// The timers of the program's windows that a test must be able to run without waiting (an
// editor's timer 4, the answer time-out of a Send Update). A timer calls its owner on the
// user-interface thread when its period has passed, and again each period until it is stopped,
// as a window timer does. The program's run on the toolkit's timers; a test puts a source of its
// own in their place and moves its time by hand. Plain C++; user-interface thread only.
#pragma once

#include <functional>
#include <memory>

class WindowTimer {
public:
    virtual ~WindowTimer() = default;
    // Starts the timer anew with the period (a running one starts over).
    virtual void Start(int periodMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // The period of the last start; 0 before the first.
    virtual int Period() const = 0;
};

class WindowTimerSource {
public:
    virtual ~WindowTimerSource() = default;
    virtual std::unique_ptr<WindowTimer> MakeTimer(std::function<void()> onExpiry) = 0;
};

// The source that new timers come from: the one a test set, else null (the windows then use the
// toolkit's). Setting null puts the toolkit's back; the caller keeps a source it sets alive while
// it is set.
WindowTimerSource* GetWindowTimerSource();
void SetWindowTimerSource(WindowTimerSource* source);
