#include "zorm/diagnostics/upload_qtimers.h"

#include <QTimer>

#include <algorithm>
#include <utility>

QtUploadTimers::~QtUploadTimers()
{
    for (const auto& [id, timer] : m_timers)
        delete timer;
}

unsigned QtUploadTimers::StartTimer(std::uint32_t periodMs, bool periodic, Callback callback)
{
    const unsigned id = m_nextId++;
    if (m_nextId == 0)
        m_nextId = 1;
    auto* timer = new QTimer;
    timer->setSingleShot(!periodic);
    timer->setInterval(static_cast<int>(std::max(periodMs, kMinimumTimerIntervalMs)));
    m_timers[id] = timer;
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, periodic, callback = std::move(callback)] {
        // A one-shot timer is gone before its callback runs, which may start the next one.
        const Callback run = callback;
        if (!periodic)
            KillTimer(id);
        run(id);
    });
    timer->start();
    return id;
}

void QtUploadTimers::KillTimer(unsigned id)
{
    const auto found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    QTimer* timer = found->second;
    m_timers.erase(found);
    timer->stop();
    // The timer may be the one whose timeout runs now.
    timer->deleteLater();
}
