/*
 * Makes a timer from the source that is set, or else wraps a QTimer behind the same interface.
 */
#include "zorm/shell/window_timer.h"

#include <QTimer>

namespace {

class ToolkitTimer : public WindowTimer {
public:
    explicit ToolkitTimer(std::function<void()> onExpiry)
    {
        // The connection belongs to m_timer, so the callback goes with this object.
        QObject::connect(&m_timer, &QTimer::timeout, [call = std::move(onExpiry)] { call(); });
    }
    void Start(int periodMs) override { m_timer.start(periodMs); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }
    int Period() const override { return m_timer.interval(); }

private:
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<WindowTimer> MakeWindowTimer(std::function<void()> onExpiry)
{
    // Asked at each creation, so a source set later does not affect existing timers.
    if (WindowTimerSource* source = GetWindowTimerSource())
        return source->MakeTimer(std::move(onExpiry));
    return std::make_unique<ToolkitTimer>(std::move(onExpiry));
}
