// A plugin that a benchmark loads into a program it starts (through Qt's generic plugins: the
// environment names it in QT_QPA_GENERIC_PLUGINS and its folder in QT_PLUGIN_PATH): the program
// ends, with status 0, when the first window of the class named by QVS_END_AT_WINDOW paints. The
// program itself is not changed; the time to that moment is the time to its first usable window.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QWidget>

#include <cstdlib>

namespace {

class EndAtWindow : public QObject {
public:
    explicit EndAtWindow(QByteArray windowClass) : m_windowClass(std::move(windowClass)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->inherits(m_windowClass.constData()))
                std::_Exit(0);
        }
        return false;
    }

private:
    QByteArray m_windowClass;
};

}  // namespace

class EndAtWindowPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "end_at_window_plugin.json")

public:
    QObject* create(const QString& /*key*/, const QString& /*specification*/) override
    {
        const QByteArray windowClass = qgetenv("QVS_END_AT_WINDOW");
        if (windowClass.isEmpty() || !QCoreApplication::instance())
            return nullptr;
        auto* filter = new EndAtWindow(windowClass);
        QCoreApplication::instance()->installEventFilter(filter);
        return filter;
    }
};

#include "end_at_window_plugin.moc"
