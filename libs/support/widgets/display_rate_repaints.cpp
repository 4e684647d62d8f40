/*
 * Limits how often a window repaints by filtering update requests for the whole application. A
 * request that comes too soon is swallowed and a timer set; Release then sends a new one, which
 * m_releasing lets past the filter. The application object must exist before construction.
 */
#include "support/widgets/display_rate_repaints.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

DisplayRateRepaints::DisplayRateRepaints(std::function<bool(const QWidget&)> covers, Clock clock)
    : m_covers(std::move(covers)), m_clock(std::move(clock))
{
    QCoreApplication::instance()->installEventFilter(this);
}

DisplayRateRepaints::~DisplayRateRepaints()
{
    // The application may already be gone when this is destroyed.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool DisplayRateRepaints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::UpdateRequest || m_releasing || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !m_covers(*window))
        return false;
    const auto [known, added] = m_windows.try_emplace(window);
    // Connected once per window. Dropping the entry keeps a later window at the same address from
    // inheriting its state.
    if (added)
        connect(window, &QObject::destroyed, this, [this, window] { m_windows.erase(window); });
    Window& state = known->second;
    const TimePoint now = m_clock();
    // Qt asks for no further repaint of the window until it has repainted it: a held request
    // keeps every later change for the repaint that releases it.
    if (state.held)
        return true;
    if (added || now - state.lastRepaint >= kInterval) {
        state.lastRepaint = now;
        return false;
    }
    state.held = true;
    // A request 20 ms after the last repaint waits 30 ms.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kInterval - (now - state.lastRepaint));
    const int ms = static_cast<int>(std::clamp<long long>(wait.count(), 0, kInterval.count()));
    // The window may be destroyed before the timer fires, hence the guarded pointer.
    QTimer::singleShot(ms, this, [this, held = QPointer<QWidget>(window)] { Release(held); });
    return true;
}

void DisplayRateRepaints::Release(const QPointer<QWidget>& window)
{
    if (window.isNull())
        return;
    const auto known = m_windows.find(window.data());
    if (known == m_windows.end())
        return;
    known->second.held = false;
    known->second.lastRepaint = m_clock();
    QEvent request(QEvent::UpdateRequest);
    // Without the flag the filter would hold this request again, since lastRepaint was just set.
    m_releasing = true;
    QCoreApplication::sendEvent(window.data(), &request);
    m_releasing = false;
}
