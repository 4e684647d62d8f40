// Drives a program that a test started, from inside it, as a user would: preloaded into the
// program (LD_PRELOAD), it waits for the windows its script names and acts on them, then writes a
// mark file once the state the test wants is reached. The script comes in QVS_TEST_DRIVE, steps
// separated by ';'; the mark's path in QVS_TEST_DRIVE_MARK. Both, and the preload, leave the
// environment as the program makes its application object, so nothing it starts inherits them.
//
// The steps (ID is a widget's object name, which is its control id in these programs):
//   action:ID      trigger the enabled action ID of the program's main window
//   modal:ID       wait until the active modal window is, or holds, the widget ID
//   type:ID=TEXT   put TEXT into the line edit ID of the active modal window
//   click:ID       click the enabled button ID of the active modal window
//   mark           write the mark file; the script ends there
//
// A step that cannot act yet is tried again 50 ms later. The acts are queued, so that a modal
// window they open does not hold the driver up.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMetaObject>
#include <QStringList>
#include <QTimer>

#include <cstdlib>

namespace {

QStringList g_steps;
QString g_markPath;

QString TakeVariable(const char* name)
{
    const char* value = std::getenv(name);
    QString text = value ? QString::fromLocal8Bit(value) : QString();
    ::unsetenv(name);
    return text;
}

QWidget* ActiveModal()
{
    return QApplication::activeModalWidget();
}

template <class Widget>
Widget* InActiveModal(const QString& id)
{
    QWidget* modal = ActiveModal();
    if (!modal)
        return nullptr;
    if (modal->objectName() == id)
        return qobject_cast<Widget*>(modal);
    return modal->findChild<Widget*>(id);
}

QAction* MainWindowAction(const QString& id)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(window); main && main->isVisible())
            if (auto* action = main->findChild<QAction*>(id); action && action->isEnabled())
                return action;
    return nullptr;
}

// Whether the step is done; false to try it again later.
bool Run(const QString& step)
{
    const QString verb = step.section(QLatin1Char(':'), 0, 0);
    const QString argument = step.section(QLatin1Char(':'), 1);
    if (verb == QLatin1String("action")) {
        QAction* action = MainWindowAction(argument);
        if (action)
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        return action != nullptr;
    }
    if (verb == QLatin1String("modal"))
        return InActiveModal<QWidget>(argument) != nullptr;
    if (verb == QLatin1String("type")) {
        auto* edit = InActiveModal<QLineEdit>(argument.section(QLatin1Char('='), 0, 0));
        if (edit)
            edit->setText(argument.section(QLatin1Char('='), 1));
        return edit != nullptr;
    }
    if (verb == QLatin1String("click")) {
        auto* button = InActiveModal<QAbstractButton>(argument);
        if (!button || !button->isEnabled())
            return false;
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
    }
    if (verb == QLatin1String("mark")) {
        QFile mark(g_markPath);
        return mark.open(QIODevice::WriteOnly) && mark.write("reached\n") > 0;
    }
    // An unknown step stops the script: the mark never comes and the test says so.
    return false;
}

// Called as the program makes its application object, before anything else of the program runs.
void StartDriver()
{
    g_steps = TakeVariable("QVS_TEST_DRIVE").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    g_markPath = TakeVariable("QVS_TEST_DRIVE_MARK");
    ::unsetenv("LD_PRELOAD");
    if (g_steps.isEmpty())
        return;
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (!g_steps.isEmpty() && Run(g_steps.front()))
            g_steps.removeFirst();
        if (g_steps.isEmpty())
            timer->stop();
    });
    timer->start(50);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartDriver)
