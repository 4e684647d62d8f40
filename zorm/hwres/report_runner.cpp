#include "zorm/hwres/report_runner.h"

#include "support/message_box_codes.h"
#include "support/widgets/help_browser.h"
#include "support/widgets/qtmessagetarget.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/hwres/report/configuration_manual.h"
#include "zorm/hwres/report/report_worker.h"
#include "zorm/shell/controls/message_box.h"

#include <QObject>

void ReportDialogChannel::Attach(QObject* dialog, std::function<void(bool)> show)
{
    std::lock_guard lock(m_mutex);
    m_dialog = dialog;
    m_show = std::move(show);
}

void ReportDialogChannel::Detach()
{
    std::lock_guard lock(m_mutex);
    m_dialog = nullptr;
    m_show = nullptr;
    if (m_asking && !m_hasAnswer) {
        m_answer = IDNO;
        m_hasAnswer = true;
    }
    m_answered.notify_all();
}

std::string ReportDialogChannel::QuestionPath() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void ReportDialogChannel::Answer(int result)
{
    std::lock_guard lock(m_mutex);
    if (!m_asking || m_hasAnswer)
        return;
    m_answer = result;
    m_hasAnswer = true;
    m_answered.notify_all();
}

std::string ReportDialogChannel::WriteFailure() const
{
    std::lock_guard lock(m_mutex);
    return m_writeFailure;
}

void ReportDialogChannel::TellWriteFailure(const std::string& path, const std::string& reason)
{
    std::lock_guard lock(m_mutex);
    m_writeFailure = ReportWriteFailureText(path, reason);
}

bool ReportDialogChannel::PostMessage(std::uint32_t message, std::uintptr_t wparam)
{
    std::lock_guard lock(m_mutex);
    return QtMessageTarget::PostTo(m_dialog, message, wparam, 0);
}

int ReportDialogChannel::SendPathMessage(std::uint32_t message, const std::string& path)
{
    std::unique_lock lock(m_mutex);
    m_path = path;
    m_asking = true;
    m_hasAnswer = false;
    if (!QtMessageTarget::PostTo(m_dialog, message, 0, 0)) {
        m_asking = false;
        return IDNO;
    }
    m_answered.wait(lock, [this] { return m_hasAnswer; });
    m_asking = false;
    return m_answer;
}

void ReportDialogChannel::ShowDialog(bool show)
{
    std::lock_guard lock(m_mutex);
    if (!m_dialog || !m_show)
        return;
    // Run on the dialog's thread, and only while the dialog exists.
    PostCallHandedOff(m_dialog, [show, apply = m_show] { apply(show); });
}

namespace {

// The report in the browser; what went wrong on the way is told, with the report's own path.
void ShowReport(const ReportCopy& copy)
{
    const std::string problem = ReportShowingProblem(copy, OpenHelpPage(copy.path));
    if (!problem.empty())
        ShowMessageBox(QString::fromStdString(problem), MB_OK | MB_ICONEXCLAMATION, IDOK);
}

}  // namespace

ReportRunner::ReportRunner() : m_opener(std::make_unique<QObject>()) {}

ReportRunner::~ReportRunner()
{
    Stop();
}

void ReportRunner::Start(ReportWorkerJob job, std::shared_ptr<ReportDialogChannel> channel)
{
    Join();
    m_stop = false;
    m_channel = channel;
    job.dialog = channel.get();
    job.stop = &m_stop;
    QObject* opener = m_opener.get();
    job.open = [opener](const ReportCopy& copy) {
        // Shown on the user-interface thread; dropped when the runner has gone.
        PostCallHandedOff(opener, [copy] { ShowReport(copy); });
    };
    m_running = true;
    m_thread = std::thread([this, job = std::move(job), channel]() mutable {
        ConfigurationReportWorker(std::move(job));
        m_running = false;
    });
}

void ReportRunner::Stop()
{
    m_stop = true;
    if (m_channel)
        m_channel->Detach();
    Join();
}

void ReportRunner::Join()
{
    if (m_thread.joinable())
        m_thread.join();
    m_channel.reset();
}

ReportRunner& ProgramReportRunner()
{
    static ReportRunner runner;
    return runner;
}
