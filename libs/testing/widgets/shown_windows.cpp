/*
 * Watches the application's events for windows being shown and passes each to a callback. The
 * helpers build on that: one defers an action to the event loop, the other keeps a watch alive
 * until its callback accepts a window.
 */
#include "testing/widgets/shown_windows.h"

#include "testing/widgets/testapplication.h"

#include <QApplication>
#include <QPointer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

ShownWindows::ShownWindows(std::function<void(QWidget&)> shown) : m_shown(std::move(shown))
{
    // The program's own application when it made one, else the tests'.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        application = &TestApplication();
    application->installEventFilter(this);
}

ShownWindows::~ShownWindows()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ShownWindows::eventFilter(QObject* watched, QEvent* event)
{
    // The window system's own show (a window brought back from an icon) is not a new showing.
    if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow())
            m_shown(*widget);
    }
    // False lets the event go on to the window, which still has to handle its own show.
    return false;
}

void AfterShowing(QWidget& window, std::function<void()> act)
{
    // With the window as context, Qt drops the call when the window is destroyed first, so the
    // captured reference is not used after that.
    QTimer::singleShot(0, &window, [&window, act = std::move(act)] {
        if (window.isVisible())
            act();
    });
}

void WatchUntilTaken(QObject& context, std::function<bool(QWidget&)> take)
{
    // The callback needs the watch's pointer before the watch exists, hence the shared holder
    // filled in below. Deletion is deferred because the callback runs inside the watch's own event
    // filter; the cleared pointer stops further takes until then.
    auto self = std::make_shared<QPointer<ShownWindows>>();
    auto* watch = new ShownWindows([self, take = std::move(take)](QWidget& window) {
        if (*self && take(window)) {
            (*self)->deleteLater();
            *self = nullptr;
        }
    });
    watch->setParent(&context);
    *self = watch;
}
