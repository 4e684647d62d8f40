// A signalling event in the manner of the system's synchronisation objects: a manual-reset
// event stays set until reset and releases every waiter; an auto-reset event releases one
// waiter and clears itself. No call here can fail: a wait that times out simply answers false.
#pragma once

#include <condition_variable>
#include <mutex>

namespace platform {

class Event {
public:
    static constexpr int Infinite = -1;

    explicit Event(bool manualReset = false, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was set within timeoutMs milliseconds (Infinite waits for ever).
    bool Wait(int timeoutMs = Infinite);
    bool IsSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    const bool m_manualReset;
    bool m_set;
};

}  // namespace platform
