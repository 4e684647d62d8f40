// Waiting for a password check that runs on a thread of its own: what ends the wait before the
// answer (the user's Cancel or Escape, the program ending every modal dialog), what does not (a
// second Return), and the answer dropped when it comes after the wait ended.
#include "support/widgets/controlid.h"
#include "support/widgets/end_signals.h"
#include "support/widgets/password_check_wait.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace password_check_wait_test {

namespace {

// A check held until the test lets it go; it notes the thread it ran on and whether it ended.
class HeldCheck {
public:
    std::function<PasswordCheck()> Check(PasswordCheck answer)
    {
        return [this, answer] {
            std::unique_lock lock(m_lock);
            thread = std::this_thread::get_id();
            m_released.wait(lock, [this] { return m_free; });
            return answer;
        };
    }
    void Release()
    {
        const std::lock_guard lock(m_lock);
        m_free = true;
        m_released.notify_all();
    }
    std::thread::id thread;

private:
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_free = false;
};

// Acts on the waiting window each time the event loop turns while it is open; `act` returns
// true once it has done its part.
std::optional<PasswordCheck> WaitActing(HeldCheck& held, PasswordCheck answer, const std::function<bool(QDialog&)>& act)
{
    QTimer turn;
    turn.setInterval(0);
    bool done = false;
    QObject::connect(&turn, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (done || !dialog || !FindControl<QLabel>(*dialog, IDC_PASSWORD_CHECK_TEXT))
            return;
        EXPECT_EQ(FindControl<QLabel>(*dialog, IDC_PASSWORD_CHECK_TEXT)->text().toStdString(), kPasswordCheckWaitText);
        done = act(*dialog);
    });
    turn.start();
    const std::optional<PasswordCheck> result = wait_for_password_check(held.Check(answer), nullptr);
    EXPECT_TRUE(done) << "the waiting window was not acted on";
    return result;
}

}  // namespace

TEST(PasswordCheckWait, TheAnswerComesFromTheCheckRunOffThisThread)
{
    for (const PasswordCheck answer : {PasswordCheck::Accepted, PasswordCheck::Refused, PasswordCheck::Busy}) {
        HeldCheck held;
        const std::optional<PasswordCheck> result = WaitActing(held, answer, [&](QDialog& dialog) {
            // Return and Enter, as from a second press after the prompt's, neither end the wait.
            QTest::keyClick(&dialog, Qt::Key_Return);
            QTest::keyClick(&dialog, Qt::Key_Enter);
            if (!dialog.isVisible())
                return true;
            held.Release();
            return true;
        });
        EXPECT_EQ(result, answer);
        EXPECT_NE(held.thread, std::this_thread::get_id());
        wait_until_password_checks_ended();
    }
}

// Whatever ends the window first, the wait ends without an answer; the check, let go afterwards,
// ends unseen and its answer goes nowhere.
TEST(PasswordCheckWait, AWindowEndedFirstLeavesNoAnswer)
{
    struct Case {
        const char* what;
        std::function<void(QDialog&)> end;
    };
    const Case cases[] = {
        {"Cancel", [](QDialog& dialog) { QTest::mouseClick(FindControl<QPushButton>(dialog, IDCANCEL), Qt::LeftButton); }},
        {"Escape", [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
        {"closed", [](QDialog& dialog) { dialog.close(); }},
        {"every modal dialog ended (a lost link, the program asked to end)", [](QDialog&) { RejectModalDialogs(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeldCheck held;
        const std::optional<PasswordCheck> result = WaitActing(held, PasswordCheck::Accepted, [&](QDialog& dialog) {
            c.end(dialog);
            return true;
        });
        EXPECT_EQ(result, std::nullopt);
        held.Release();
        wait_until_password_checks_ended();
        QCoreApplication::processEvents();
    }
}

}  // namespace password_check_wait_test
