#include "qel/qelsetup/setup_box.h"

#include "support/widgets/qtmessagetarget.h"

#include <QApplication>
#include <QThread>

#include <future>
#include <memory>

namespace {

QMessageBox::StandardButton RunBox(QWidget* owner, const QString& text, const QString& caption, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    box.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// The answer of a box asked for by a worker. The worker waits on the promise rather than on Qt's
// blocking queued call, whose semaphore lies inside Qt where the race check cannot see it order
// the box's answer before the worker reads it. A call dropped unrun (its window gone first) gives
// no button.
struct Reply {
    std::promise<QMessageBox::StandardButton> promise;
    bool given = false;

    void Give(QMessageBox::StandardButton answer)
    {
        promise.set_value(answer);
        given = true;
    }
    ~Reply()
    {
        if (!given)
            promise.set_value(QMessageBox::NoButton);
    }
};

}  // namespace

QMessageBox::StandardButton ShowSetupBox(QWidget* owner, const std::string& text, const std::string& caption,
                                         QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    const QString boxText = QString::fromStdString(text);
    const QString boxCaption = QString::fromStdString(caption);
    QObject* context = owner ? static_cast<QObject*>(owner) : QCoreApplication::instance();
    if (!context || context->thread() == QThread::currentThread())
        return RunBox(owner, boxText, boxCaption, icon, buttons);
    auto reply = std::make_shared<Reply>();
    std::future<QMessageBox::StandardButton> answer = reply->promise.get_future();
    PostCallHandedOff(context, [reply = std::move(reply), owner, boxText, boxCaption, icon, buttons] {
        reply->Give(RunBox(owner, boxText, boxCaption, icon, buttons));
    });
    return answer.get();
}
