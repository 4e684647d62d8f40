// A worker thread created suspended: it starts its work only when resumed, so that the dialog
// that watches it is ready first. Joined when it goes; a worker never resumed ends without
// doing its work.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class SuspendedWorker {
public:
    explicit SuspendedWorker(std::function<void()> work);
    ~SuspendedWorker();
    SuspendedWorker(const SuspendedWorker&) = delete;
    SuspendedWorker& operator=(const SuspendedWorker&) = delete;

    // Lets the work start; later calls change nothing.
    void Resume();
    // Waits for the work to end (drops it when it never started).
    void Join();

private:
    enum class State { suspended, resumed, abandoned };

    std::mutex m_lock;
    std::condition_variable m_changed;
    State m_state = State::suspended;
    std::thread m_thread;
};
