// Repaints of windows at a display rate. Qt paints a window's changed widgets together when the
// window's update request comes round; under a stream of changes (a list filling, views flashing
// with every message) that is once per message. Here a window's update request that comes sooner
// than the display interval after its last repaint is held, and everything that changed in the
// window meanwhile is painted together, only where it changed, when the interval is up. A window
// at rest is painted at once, and no change waits longer than the interval.
#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <unordered_map>

class QWidget;

class DisplayRateRepaints : public QObject {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    // 20 repaints a second: faster than the eye follows a list filling, slow enough that a flood
    // of messages costs a few repaints a second, not one each.
    static constexpr std::chrono::milliseconds kInterval{50};

    // Watches the application's windows for which `covers` answers true.
    explicit DisplayRateRepaints(std::function<bool(const QWidget& window)> covers,
                                 Clock clock = &std::chrono::steady_clock::now);
    ~DisplayRateRepaints() override;
    DisplayRateRepaints(const DisplayRateRepaints&) = delete;
    DisplayRateRepaints& operator=(const DisplayRateRepaints&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Window {
        TimePoint lastRepaint;
        bool held = false;
    };

    void Release(const QPointer<QWidget>& window);

    std::function<bool(const QWidget&)> m_covers;
    Clock m_clock;
    std::unordered_map<const QObject*, Window> m_windows;
    bool m_releasing = false;
};
