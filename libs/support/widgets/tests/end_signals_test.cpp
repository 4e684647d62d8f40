// The requests from outside to end a program: each end signal and the quit of the session's end
// become one call on the user-interface thread, the program's own quit goes on, and the open
// modal dialogs end innermost first.
#include "support/widgets/end_signals.h"
#include "testing/eventually.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace end_signals_test {

namespace {

// Takes the quits that get past the watcher, in place of the toolkit (which would end the test's
// event loops for good).
class QuitCatcher : public QObject {
public:
    int quits = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Quit || watched != QCoreApplication::instance())
            return false;
        ++quits;
        return true;
    }
};

TEST(EndSignalWatcher, EachSignalAndTheSessionsQuitBecomeOneRequest)
{
    int requests = 0;
    bool closing = false;
    // Installed first, it sees only what the watcher lets through.
    QuitCatcher catcher;
    QCoreApplication::instance()->installEventFilter(&catcher);
    EndSignalWatcher watcher([&] { ++requests; }, [&] { return closing; });
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const int before = requests;
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(test_util::Eventually([&] {
            QCoreApplication::processEvents();
            return requests == before + 1;
        }));
    }

    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    EXPECT_EQ(requests, 4) << "the session's quit is a request";
    EXPECT_EQ(catcher.quits, 0);
    closing = true;
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    EXPECT_EQ(requests, 4) << "the program's own quit is no request";
    EXPECT_EQ(catcher.quits, 1) << "and goes on";
}

TEST(RejectModalDialogs, EndsEveryOpenModalDialogInnermostFirst)
{
    QDialog outer;
    QDialog inner(&outer);
    std::vector<std::string> ended;
    QObject::connect(&outer, &QDialog::rejected, [&] { ended.push_back("outer"); });
    QObject::connect(&inner, &QDialog::rejected, [&] { ended.push_back("inner"); });
    int innerResult = -5;
    // Only limits a hang: a dialog left waiting ends with a result of its own.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] {
        inner.done(-7);
        outer.done(-7);
    });
    limit.start(20000);
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(0, &inner, [] { RejectModalDialogs(); });
        innerResult = inner.exec();
    });
    const int outerResult = outer.exec();
    EXPECT_EQ(ended, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_EQ(innerResult, QDialog::Rejected);
    EXPECT_EQ(outerResult, QDialog::Rejected);
}

}  // namespace

}  // namespace end_signals_test
