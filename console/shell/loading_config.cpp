#include "console/shell/loading_config.h"

#include "console/shell/dialog_placement.h"
#include "platform/race_check.h"
#include "support/string_table.h"
#include "support/syserrx.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/programdialogs.h"
#include "support/widgets/qtmessagetarget.h"

#include <QLabel>
#include <QProgressBar>
#include <QThreadPool>

#include <exception>
#include <mutex>

// The routine's way back to the dialog. The dialog detaches it as it is destroyed, so a routine
// that finishes later posts nothing.
class LoadingDoneRelay {
public:
    explicit LoadingDoneRelay(platform::MessageTarget* target) : m_target(target) {}

    void PostDone()
    {
        std::lock_guard lock(m_mutex);
        if (m_target)
            m_target->Post(WM_USER_LOADING_DONE, 0, 0);
    }
    void Detach()
    {
        std::lock_guard lock(m_mutex);
        m_target = nullptr;
    }

private:
    std::mutex m_mutex;
    platform::MessageTarget* m_target;
};

namespace {

using Kind = DialogControlKind;

// The token of the loading tasks' hand-off to the pool's threads.
const char g_poolHandOff = 0;

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = LoadingConfig::IDD;
        t.size = QSize(200, 52);
        t.caption = QStringLiteral("Loading Configuration");
        const auto animation = [](QWidget* parent) -> QWidget* {
            auto* bar = new QProgressBar(parent);
            bar->setRange(0, 0);
            bar->setTextVisible(false);
            return bar;
        };
        t.controls = {
            {LoadingConfig::IDC_LOADING_ANIMATION, Kind::LText, QString(), QRect(10, 8, 180, 10), true, true,
             animation},
            {LoadingConfig::IDC_LOADING_TEXT, Kind::CText, QString(), QRect(10, 24, 180, 20)},
        };
        return t;
    }();
    return dialogTemplate;
}

}  // namespace

LoadingConfig::LoadingConfig(unsigned stringId, std::function<void()> work, QWidget* parent)
    : QDialog(parent), m_work(std::move(work)), m_target(std::make_unique<QtMessageTarget>(this)),
      m_relay(std::make_shared<LoadingDoneRelay>(m_target.get()))
{
    BuildDialog(*this, Template());
    FindControl<QLabel>(*this, IDC_LOADING_TEXT)->setText(QString::fromStdString(StringTable::Program().Get(stringId)));
}

LoadingConfig::~LoadingConfig()
{
    m_relay->Detach();
    ForgetWhileOpen();
}

void LoadingConfig::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SetProgramDialog(ProgramDialog::LoadingConfig, this);
    if (m_started)
        return;
    m_started = true;
    CentreOnOwner(*this);
    StartWork();
}

void LoadingConfig::hideEvent(QHideEvent* event)
{
    ForgetWhileOpen();
    QDialog::hideEvent(event);
}

void LoadingConfig::ForgetWhileOpen()
{
    if (GetProgramDialog(ProgramDialog::LoadingConfig) == this)
        SetProgramDialog(ProgramDialog::LoadingConfig, nullptr);
}

void LoadingConfig::StartWork()
{
    bool queued = false;
    if (m_work) {
        try {
            // The pool hands the task to its thread under its own lock, which the race check
            // cannot see: what the task holds was made here, before the hand-off. The token is
            // one for every task, as the task cannot read one of its own before it has taken it.
            std::function<void()> task = [work = m_work, relay = m_relay] {
                platform::HandOffTaken(&g_poolHandOff);
                try {
                    work();
                } catch (const std::exception& error) {
                    SYSERR_PRINT(4, "The loading work failed: %s", error.what());
                } catch (...) {
                    SYSERR_PRINT(4, "The loading work failed.");
                }
                relay->PostDone();
            };
            platform::HandOffSent(&g_poolHandOff);
            QThreadPool::globalInstance()->start(std::move(task));
            queued = true;
        } catch (const std::exception& error) {
            SYSERR_PRINT(4, "The loading work could not be queued: %s", error.what());
        }
    } else {
        SYSERR_PRINT(4, "The loading dialog was given no work.");
    }
    // Without the work there is nothing to wait for; the dialog ends as soon as it runs.
    if (!queued)
        QtMessageTarget::PostTo(this, WM_USER_LOADING_DONE, 0, 0);
}

bool LoadingConfig::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event);
        message && message->Id() == WM_USER_LOADING_DONE) {
        done(QDialog::Accepted);
        return true;
    }
    return QDialog::event(event);
}
