#include "support/widgets/end_signals.h"

#include "support/end_signal_handlers.h"
#include "support/syserrx.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The signal handlers write a byte to one end; the notifier reads it on the user-interface thread.
int g_signalPipe[2] = {-1, -1};

// The application's quit, taken as a request unless the program is closing by itself.
class QuitFilter : public QObject {
public:
    QuitFilter(std::function<void()> onRequest, std::function<bool()> closingByItself)
        : m_onRequest(std::move(onRequest)), m_closingByItself(std::move(closingByItself))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        // A quit that the request itself brings about is the program's own.
        if (m_inRequest || (m_closingByItself && m_closingByItself()))
            return false;
        m_inRequest = true;
        if (m_onRequest)
            m_onRequest();
        m_inRequest = false;
        return true;
    }

private:
    bool m_inRequest = false;
    std::function<void()> m_onRequest;
    std::function<bool()> m_closingByItself;
};

}  // namespace

EndSignalWatcher::EndSignalWatcher(std::function<void()> onRequest, std::function<bool()> closingByItself)
    : m_onRequest(std::move(onRequest))
{
    if (QCoreApplication* application = QCoreApplication::instance()) {
        m_quitFilter = std::make_unique<QuitFilter>(m_onRequest, std::move(closingByItself));
        application->installEventFilter(m_quitFilter.get());
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        SYSERR_PRINT(4, "The program cannot watch for the signals that end it");
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
        if (m_onRequest)
            m_onRequest();
    });
    InstallEndSignalHandlers(g_signalPipe[1]);
}

EndSignalWatcher::~EndSignalWatcher()
{
    RemoveEndSignalHandlers();
    m_notifier.reset();
    m_quitFilter.reset();
    for (int& end : g_signalPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void RejectModalDialogs()
{
    // The innermost first: a dialog's end hides the dialogs opened over it, which would go on
    // waiting unseen.
    constexpr int kDeepest = 64;
    for (int depth = 0; depth < kDeepest; ++depth) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            break;
        dialog->reject();
        if (QApplication::activeModalWidget() == dialog)
            break;  // it stays: the others are ended below
    }
    std::vector<QPointer<QDialog>> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() && dialog->isModal())
            open.emplace_back(dialog);
    // A dialog's end may take another with it.
    for (const QPointer<QDialog>& dialog : open)
        if (dialog && dialog->isVisible())
            dialog->reject();
}
