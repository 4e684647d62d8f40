#include "zorm/hwres/configuration_report_dlg.h"

#include "support/message_box_codes.h"
#include "support/string_table.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"
#include "support/widgets/qtmessagetarget.h"
#include "zorm/dbase/dbase_prompt.h"
#include "zorm/hwres/report/report_worker.h"
#include "zorm/hwres/report_runner.h"
#include "zorm/shell/controls/message_box.h"
#include "zorm/shell/zorm_help.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

namespace {

using Kind = DialogControlKind;

constexpr unsigned kOverwriteQuestionId = 311;
constexpr unsigned kDeleteFailedId = 312;
constexpr unsigned kReportErrorId = 313;
constexpr unsigned kCreatingPageId = 314;

const DialogTemplate& Template()
{
    static const DialogTemplate dialogTemplate = [] {
        DialogTemplate t;
        t.id = ConfigurationReportDlg::IDD;
        t.size = QSize(263, 79);
        t.caption = QStringLiteral("Building Report");
        const auto bar = [](QWidget* parent) -> QWidget* {
            auto* progress = new QProgressBar(parent);
            progress->setTextVisible(false);
            return progress;
        };
        t.controls = {
            {ConfigurationReportDlg::IDC_PAGE_TEXT, Kind::LText, QStringLiteral("Creating Page 1"), QRect(100, 23, 63, 8)},
            {ConfigurationReportDlg::IDC_PROGRESS, Kind::LText, QString(), QRect(31, 42, 202, 14), true, true, bar},
        };
        return t;
    }();
    return dialogTemplate;
}

QString FormatString(unsigned id, const std::string& argument)
{
    QString text = QString::fromStdString(StringTable::Program().Get(id));
    return text.replace(QStringLiteral("%s"), QString::fromStdString(argument))
        .replace(QStringLiteral("%d"), QString::fromStdString(argument));
}

}  // namespace

bool OnSysCommandHelp(unsigned command)
{
    if (command != SC_CONTEXTHELP)
        return false;
    PostHelpTopic(0);
    return true;
}

ConfigurationReportDlg::ConfigurationReportDlg(std::unique_ptr<ReportWorkerJob> job, ReportRunner& runner,
                                               QWidget* parent)
    : QDialog(parent), m_job(std::move(job)), m_runner(runner), m_channel(std::make_shared<ReportDialogChannel>())
{
    StringTable::Program().Set({
        {kOverwriteQuestionId, "Do you want to overwrite the file %s?"},
        {kDeleteFailedId, "Could not delete the file %s"},
        {kReportErrorId, "An error occured while creating the report!"},
        {kCreatingPageId, "Creating Page %d"},
    });
    BuildDialog(*this, Template());
    // A caption with the help button and without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowContextHelpButtonHint);
    m_channel->Attach(this, [this](bool show) { setVisible(show); });
}

ConfigurationReportDlg::~ConfigurationReportDlg()
{
    m_channel->Detach();
}

int ConfigurationReportDlg::RunModal()
{
    setWindowModality(Qt::ApplicationModal);
    setResult(QDialog::Rejected);
    QEventLoop loop;
    connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
    show();
    OnInitDialog();
    loop.exec();
    return result();
}

bool ConfigurationReportDlg::OnInitDialog()
{
    m_nWatchdogCount = 0;
    m_bTimerBusy = false;
    if (m_job && !m_started) {
        m_started = true;
        m_runner.Start(std::move(*m_job), m_channel);
        m_job.reset();
    }
    if (!m_qtTimer)
        m_qtTimer = startTimer(kWatchdogPeriodMs);
    FindControl<QLabel>(*this, IDC_PAGE_TEXT)->setText(FormatString(kCreatingPageId, "0"));
    auto* bar = FindControl<QProgressBar>(*this, IDC_PROGRESS);
    bar->setRange(0, 100);
    bar->setValue(0);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return true;
}

void ConfigurationReportDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_qtTimer)
        OnTimer(kWatchdogTimer);
    else
        QDialog::timerEvent(event);
}

void ConfigurationReportDlg::OnTimer(int timerId)
{
    if (timerId != kWatchdogTimer || m_bTimerBusy)
        return;
    m_bTimerBusy = true;
    if (m_nWatchdogCount <= kWatchdogTicks) {
        ++m_nWatchdogCount;
    } else if (isActiveWindow()) {
        ShowMessageBoxFromId(kReportErrorId, MB_OK, IDOK, 0, this);
        done(QDialog::Rejected);
    } else {
        // Another window is in front (the overwrite question, or the user's work): wait on.
        m_nWatchdogCount = 0;
    }
    m_bTimerBusy = false;
}

void ConfigurationReportDlg::OnSetPageRange(int pages)
{
    m_nWatchdogCount = 0;
    auto* bar = FindControl<QProgressBar>(*this, IDC_PROGRESS);
    bar->setRange(0, pages);
    bar->setValue(0);
}

void ConfigurationReportDlg::OnPageCreated(int page)
{
    m_nWatchdogCount = 0;
    FindControl<QLabel>(*this, IDC_PAGE_TEXT)->setText(FormatString(kCreatingPageId, std::to_string(page)));
    FindControl<QProgressBar>(*this, IDC_PROGRESS)->setValue(page);
}

void ConfigurationReportDlg::OnReportFinished(bool written)
{
    m_nWatchdogCount = 0;
    // A report that could not be made or written is told as the watchdog tells a report given up,
    // with where it was to go and why, so that the user can make room or choose another folder.
    if (!written) {
        const std::string failure = m_channel->WriteFailure();
        if (failure.empty())
            ShowMessageBoxFromId(kReportErrorId, MB_OK, IDOK, 0, this);
        else
            ShowMessageBox(QString::fromStdString(StringTable::Program().Get(kReportErrorId) + "\n" + failure), MB_OK,
                           IDOK, QString(), this);
    }
    done(QDialog::Rejected);
}

int ConfigurationReportDlg::OnAskOverwrite(const std::string& path)
{
    return ShowMessageBox(FormatString(kOverwriteQuestionId, path), MB_YESNO | MB_ICONQUESTION, IDNO, QString(),
                          parentWidget() ? parentWidget() : this);
}

int ConfigurationReportDlg::OnDeleteFailed(const std::string& path)
{
    return ShowMessageBox(FormatString(kDeleteFailedId, path), MB_OK | MB_ICONERROR, IDOK, QString(), this);
}

bool ConfigurationReportDlg::event(QEvent* event)
{
    if (const PostedMessageEvent* message = PostedMessageEvent::From(event)) {
        switch (message->Id()) {
            case WM_APP_REPORT_PAGES:
                OnSetPageRange(static_cast<int>(message->WParam()));
                return true;
            case WM_APP_REPORT_PAGE:
                OnPageCreated(static_cast<int>(message->WParam()));
                return true;
            case WM_APP_REPORT_DONE:
                OnReportFinished(message->WParam() != kReportNotWritten);
                return true;
            case WM_APP_REPORT_OVERWRITE:
                m_channel->Answer(OnAskOverwrite(m_channel->QuestionPath()));
                return true;
            case WM_APP_REPORT_DELETE_FAILED:
                m_channel->Answer(OnDeleteFailed(m_channel->QuestionPath()));
                return true;
            default:
                break;
        }
    }
    if (event->type() == QEvent::EnterWhatsThisMode) {
        OnSysCommandHelp(SC_CONTEXTHELP);
        return true;
    }
    return QDialog::event(event);
}

void ConfigurationReportDlg::keyPressEvent(QKeyEvent* event)
{
    // Neither Escape nor Enter ends the report; F1 is the caption's help.
    if (event->key() == Qt::Key_F1)
        OnSysCommandHelp(SC_CONTEXTHELP);
    event->accept();
}
