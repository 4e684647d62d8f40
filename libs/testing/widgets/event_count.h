// Counts the events of one type (every event with QEvent::None) that reach an object, from its
// making to its end.
#pragma once

#include <QEvent>
#include <QObject>

namespace test_util {

class EventCount : public QObject {
public:
    EventCount(QObject& watched, QEvent::Type type) : m_type(type) { watched.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += m_type == QEvent::None || event->type() == m_type ? 1 : 0;
        return false;
    }

private:
    const QEvent::Type m_type;
};

}  // namespace test_util
