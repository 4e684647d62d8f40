#include "qel/qelsetup/setup_box.h"

#include <QApplication>
#include <QThread>

namespace {

QMessageBox::StandardButton RunBox(QWidget* owner, const QString& text, const QString& caption, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, caption, text, buttons, owner);
    box.setWindowModality(Qt::ApplicationModal);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

QMessageBox::StandardButton ShowSetupBox(QWidget* owner, const std::string& text, const std::string& caption,
                                         QMessageBox::Icon icon, QMessageBox::StandardButtons buttons)
{
    const QString boxText = QString::fromStdString(text);
    const QString boxCaption = QString::fromStdString(caption);
    QObject* context = owner ? static_cast<QObject*>(owner) : QCoreApplication::instance();
    if (!context || context->thread() == QThread::currentThread())
        return RunBox(owner, boxText, boxCaption, icon, buttons);
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    QMetaObject::invokeMethod(
        context, [&] { return RunBox(owner, boxText, boxCaption, icon, buttons); }, Qt::BlockingQueuedConnection,
        &answer);
    return answer;
}
