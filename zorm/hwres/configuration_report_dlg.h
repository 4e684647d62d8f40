// "Building Report": the modal progress dialog of the configuration report. It starts the report's
// worker on the program's report runner when it opens, shows the page being composed, asks the
// worker's two questions (overwrite an existing report; the report could not be deleted) and
// closes when the worker says the generation ended. A watchdog gives the report up when the
// dialog stays the active window for about 12 seconds without hearing from the worker.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

class ReportDialogChannel;
class ReportRunner;
struct ReportWorkerJob;

class ConfigurationReportDlg : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 380 };
    enum : int { IDC_PAGE_TEXT = 1181, IDC_PROGRESS = 1182 };
    static constexpr int kWatchdogTimer = 3;
    static constexpr int kWatchdogPeriodMs = 1000;
    // Ticks without a progress message that are let pass.
    static constexpr int kWatchdogTicks = 10;

    // The job the worker is to run, on `runner`.
    ConfigurationReportDlg(std::unique_ptr<ReportWorkerJob> job, ReportRunner& runner, QWidget* parent = nullptr);
    // The worker's later messages are dropped and its questions answer No.
    ~ConfigurationReportDlg() override;

    // Runs the dialog modally until it ends; hiding it while a question is asked does not end
    // it. Answers the result it ended with.
    int RunModal();

    // Starts the worker and the watchdog; shows "Creating Page 0" and an empty bar.
    bool OnInitDialog();
    void OnTimer(int timerId);
    void OnSetPageRange(int pages);
    void OnPageCreated(int page);
    // The end of the generation: says so first when the report could not be written.
    void OnReportFinished(bool written = true);
    int OnAskOverwrite(const std::string& path);
    int OnDeleteFailed(const std::string& path);
    int WatchdogCount() const { return m_nWatchdogCount; }

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<ReportWorkerJob> m_job;
    ReportRunner& m_runner;
    std::shared_ptr<ReportDialogChannel> m_channel;
    int m_nWatchdogCount = 0;
    bool m_bTimerBusy = false;
    int m_qtTimer = 0;
    bool m_started = false;
};

// A dialog's system command: the caption's help button (SC_CONTEXTHELP) posts WM_USER_HELP with
// the default topic to the main window and answers true; every other command is left to the
// default processing (false).
inline constexpr unsigned SC_CONTEXTHELP = 0xF180;
bool OnSysCommandHelp(unsigned command);
