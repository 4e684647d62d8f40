// The ten statistics dialogs: for one kind of resource (radio channels, telephone lines or
// consoles) each shows the statistics period, and on Start reads the day files of every day of
// the period on a worker thread of its own, advances its progress bar day by day, lists the days
// that could not be read and fills its grid with one row per resource. They differ only in the
// items of their table (statistics_windows.h): one class holds their behaviour, and each dialog
// class names its row. User-interface thread, but for the worker.
//
// One worker at a time: Start after Stop, Done, Cancel and the dialog's end wait for the worker
// before they go on. A worker looks at the stop flag before each day file, so the wait lasts one
// day file at most once the flag is set; Stop and Cancel set it.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/diagnostics/core/statistics_windows.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class ExCComboBox;
class ExCMSFlexGrid;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class StatisticsDlg : public QDialog {
    Q_OBJECT

public:
    enum : int {
        IDC_GRID = 1158,
        IDC_END_DATE = 1181,
        IDC_START_DATE = 1182,
        IDC_PROGRESS = 1185,
        IDC_STOP = 1210,
        IDC_START = 1211,
        IDC_STATUS = 1231,
        IDC_INVALID_DATA = 1250,
    };

    // What a worker runs: the period read of the statistics object. Tests put another in place.
    using PeriodReader = std::function<PeriodStats(const SystemStatistics& statistics, int kind,
                                                   platform::MessageTarget* dialog, std::int64_t start,
                                                   std::int64_t end, PeriodStats seed)>;
    // An empty reader puts SystemStatistics::ReadPeriod back.
    static void SetPeriodReader(PeriodReader reader);

    StatisticsDlg(const StatsDialogSpec& spec, QWidget* parent);
    // Waits for a worker that still runs (stopping it first).
    ~StatisticsDlg() override;

    const StatsDialogSpec& Spec() const { return m_spec; }
    QtMessageTarget& Target() { return m_target; }

    // The buttons: Start (or Refresh), Stop, Done; Cancel is Escape and the close box.
    void OnStart();
    void OnStop();
    void OnDone();
    void OnCancel();

    // Whether a worker thread is held (running, or ended and not yet waited for).
    bool HasWorker() const { return m_worker.joinable(); }
    const std::string& StatusText() const { return m_status; }
    const std::vector<std::string>& FailedDays() const { return m_failedDays; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void accept() override;
    void reject() override;

private:
    void OnInitDialog();
    void SetUpGrid();
    void OnMessage(std::uint32_t message, std::uintptr_t wparam);
    void OnProgress(std::uintptr_t day);
    void OnDayFailed(std::uintptr_t day);
    void OnReadDone();
    // The worker's body: the read, its result kept for the completion.
    void ReadPeriod(const SystemStatistics& statistics, std::int64_t start, std::int64_t end, PeriodStats seed);
    // Waits for the worker under the wait cursor, then drops what it posted and was not handled.
    void JoinWorker();
    void PostHelp();

    const StatsDialogSpec& m_spec;
    std::string m_status;
    std::vector<std::string> m_failedDays;
    bool m_bReading = false;
    bool m_bInitialised = false;
    std::thread m_worker;
    std::mutex m_resultMutex;
    std::optional<PeriodStats> m_result;

    QLineEdit* m_startDate = nullptr;
    QLineEdit* m_endDate = nullptr;
    QLabel* m_statusText = nullptr;
    ExCComboBox* m_invalidData = nullptr;
    ExCMSFlexGrid* m_grid = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_done = nullptr;
    // Last, so that it goes first: no post reaches a dialog that is being taken apart.
    QtMessageTarget m_target{this};
};

// The ten dialogs, each of its row of the table.
class StatIncRadCallDlg : public StatisticsDlg {
public:
    explicit StatIncRadCallDlg(QWidget* parent = nullptr);
};
class StatOutRadCallDlg : public StatisticsDlg {
public:
    explicit StatOutRadCallDlg(QWidget* parent = nullptr);
};
class StatIncPhoCallDlg : public StatisticsDlg {
public:
    explicit StatIncPhoCallDlg(QWidget* parent = nullptr);
};
class StatOutPhoCallDlg : public StatisticsDlg {
public:
    explicit StatOutPhoCallDlg(QWidget* parent = nullptr);
};
class StatPhoCallAnsDlg : public StatisticsDlg {
public:
    explicit StatPhoCallAnsDlg(QWidget* parent = nullptr);
};
class StatDisIncCallDlg : public StatisticsDlg {
public:
    explicit StatDisIncCallDlg(QWidget* parent = nullptr);
};
class StatDisOutCallDlg : public StatisticsDlg {
public:
    explicit StatDisOutCallDlg(QWidget* parent = nullptr);
};
class StatDisPhoCallDlg : public StatisticsDlg {
public:
    explicit StatDisPhoCallDlg(QWidget* parent = nullptr);
};
class StatDisCallDirDlg : public StatisticsDlg {
public:
    explicit StatDisCallDirDlg(QWidget* parent = nullptr);
};
class StatDisBusyDlg : public StatisticsDlg {
public:
    explicit StatDisBusyDlg(QWidget* parent = nullptr);
};

// The dialog of a statistics command, made with `parent`; null for any other command.
StatisticsDlg* CreateStatisticsDialog(int command, QWidget* parent);
// The command's dialog run modally over the window in front, registered as the program's
// statistics dialog while it is open, and deleted after.
void RunStatisticsDialog(int command);
