/*
 * Starts the thread at once but holds it on a condition variable until Resume lets it work or Join
 * abandons it.
 */
#include "qel/qelsetup/suspended_worker.h"

SuspendedWorker::SuspendedWorker(std::function<void()> work)
{
    m_thread = std::thread([this, work = std::move(work)] {
        {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [this] { return m_state != State::suspended; });
            if (m_state == State::abandoned)
                return;
        }
        // Runs without the lock, so that Resume and Join can take it during the work.
        work();
    });
}

SuspendedWorker::~SuspendedWorker()
{
    Join();
}

void SuspendedWorker::Resume()
{
    std::lock_guard lock(m_lock);
    // An abandoned worker stays abandoned, even if resumed later.
    if (m_state == State::suspended)
        m_state = State::resumed;
    m_changed.notify_all();
}

void SuspendedWorker::Join()
{
    {
        std::lock_guard lock(m_lock);
        if (m_state == State::suspended)
            m_state = State::abandoned;
        m_changed.notify_all();
    }
    // Lets the destructor call Join again after an explicit one.
    if (m_thread.joinable())
        m_thread.join();
}
