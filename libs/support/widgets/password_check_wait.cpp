#include "support/widgets/password_check_wait.h"

#include "support/syserrx.h"
#include "support/widgets/controlid.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// Where a check's thread leaves its answer. The waiting window is its receiver while it waits; it
// takes itself off under the lock before it goes, so that no answer is posted to a window that
// has gone.
struct Mailbox {
    std::mutex lock;
    QObject* receiver = nullptr;
    std::optional<PasswordCheck> answer;
};

// The checks whose threads still run. Never destroyed: a dropped check may end while the program
// is ending.
struct RunningChecks {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};

RunningChecks& running_checks()
{
    static auto* running = new RunningChecks;
    return *running;
}

QEvent::Type answer_event_type()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class PasswordCheckWaitDlg : public QDialog {
public:
    PasswordCheckWaitDlg(std::shared_ptr<Mailbox> mailbox, QWidget* parent) : QDialog(parent), m_mailbox(std::move(mailbox))
    {
        setWindowTitle(QStringLiteral("Password Check"));
        setModal(true);
        auto* text = new QLabel(QString::fromUtf8(kPasswordCheckWaitText), this);
        text->setTextFormat(Qt::PlainText);
        SetControlId(*text, IDC_PASSWORD_CHECK_TEXT);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        SetControlId(*cancel, IDCANCEL);
        // Return and Enter press no button here: only a click, Space on the focused button or
        // Escape cancels the wait.
        cancel->setAutoDefault(false);
        cancel->setDefault(false);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(text);
        layout->addLayout(buttons);
        const std::lock_guard lock(m_mailbox->lock);
        m_mailbox->receiver = this;
    }
    ~PasswordCheckWaitDlg() override
    {
        const std::lock_guard lock(m_mailbox->lock);
        m_mailbox->receiver = nullptr;
    }
    PasswordCheckWaitDlg(const PasswordCheckWaitDlg&) = delete;
    PasswordCheckWaitDlg& operator=(const PasswordCheckWaitDlg&) = delete;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != answer_event_type())
            return QDialog::event(event);
        done(QDialog::Accepted);
        return true;
    }

private:
    std::shared_ptr<Mailbox> m_mailbox;
};

void run_check(const std::shared_ptr<Mailbox>& mailbox, std::function<PasswordCheck()>& check)
{
    PasswordCheck answer = PasswordCheck::Refused;
    try {
        answer = check();
    } catch (...) {
        SYSERR_PRINT(4, "Exception caught checking a password");
    }
    // What the check held (copies of the typed texts) goes before the check counts as ended.
    check = nullptr;
    const std::lock_guard lock(mailbox->lock);
    mailbox->answer = answer;
    if (mailbox->receiver)
        QCoreApplication::postEvent(mailbox->receiver, new QEvent(answer_event_type()));
}

}  // namespace

std::optional<PasswordCheck> wait_for_password_check(std::function<PasswordCheck()> check, QWidget* parent)
{
    auto mailbox = std::make_shared<Mailbox>();
    // The parent may take the window with it while it waits; otherwise it goes here.
    QPointer<PasswordCheckWaitDlg> dialog = new PasswordCheckWaitDlg(mailbox, parent);
    struct Owner {
        QPointer<PasswordCheckWaitDlg>& dialog;
        ~Owner() { delete dialog.data(); }
    } owner{dialog};
    RunningChecks& running = running_checks();
    {
        const std::lock_guard lock(running.lock);
        ++running.count;
    }
    try {
        std::thread([mailbox, check = std::move(check), &running]() mutable {
            run_check(mailbox, check);
            const std::lock_guard lock(running.lock);
            --running.count;
            running.ended.notify_all();
        }).detach();
    } catch (...) {
        {
            const std::lock_guard lock(running.lock);
            --running.count;
        }
        SYSERR_PRINT(4, "The password check could not be started");
        // Nothing was tried: the user may try again.
        return PasswordCheck::Busy;
    }
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    const std::lock_guard lock(mailbox->lock);
    return mailbox->answer;
}

void wait_until_password_checks_ended()
{
    RunningChecks& running = running_checks();
    std::unique_lock lock(running.lock);
    running.ended.wait(lock, [&running] { return running.count == 0; });
}
