// Dialog 194 "Software Upload": the supervisor picks a console and its boards, queues them as
// targets and starts the queue; the dialog runs one uploader after the other, shows each target's
// state, the progress and the time left, and lets the supervisor stop. With a current central
// processor it asks the central processor which console is the master, which boards a console has
// and whether each target is there before loading it; with an older one the boards come from the
// system database's console table. The central processor's answers reach it as posted messages
// through the program's diagnostics services while `pSoftwareUpgradeDlg_G` points to it.
#pragma once

#include "support/widgets/qtmessagetarget.h"
#include "zorm/dbase/db_console.h"
#include "zorm/diagnostics/core/swu_dialog_rules.h"
#include "zorm/diagnostics/core/swu_target_queue.h"
#include "zorm/diagnostics/core/swupgrade.h"

#include <QDialog>

#include <memory>
#include <string>

class ListCtrl;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class SWUpgradeDlg : public QDialog, public SWUpgradeDialog {
    Q_OBJECT

public:
    enum { IDD = 194 };
    enum : int {
        IDC_START = 1110,
        IDC_STOP = 1111,
        IDC_CONSOLE_LIST = 1113,
        IDC_BOARD_LIST = 1114,
        IDC_PROGRESS = 1115,
        IDC_QUEUE_LIST = 1116,
        IDC_ADD = 1119,
        IDC_REMOVE = 1120,
        IDC_PERCENT = 1136,
        IDC_TIME = 1137,
    };
    static constexpr int kHelpTopic = 30;
    // The wait between the end of one target and the start of the next.
    static constexpr int kNextTargetTimer = 2000;
    static constexpr int kNextTargetDelayMs = 5000;
    static constexpr int kNoConsole = 255;

    // The console table is the system database's while one is loaded, else 36 free consoles.
    explicit SWUpgradeDlg(UploadTimers& timers, QWidget* parent = nullptr);
    ~SWUpgradeDlg() override;

    // A central processor of software 30 or later that reported its version: it answers the
    // master console, board and target presence questions.
    static bool IsCurrentZur();

    // The uploader's reports.
    int GetState() const override { return m_nState; }
    void SetState(int state) override;
    // A negative percent empties the bar and its text.
    void SetProgress(int percent) override;
    void SetTimeLeft(std::uint32_t milliseconds) override;
    void ShowCrc(const std::string& text) override;
    bool PostTargetDone() override;
    int MasterConsole() const override { return m_nMasterConsole; }
    UploadTimers& Timers() override { return m_timers; }

    // The board list of the current console from the console table.
    void FillBoardList();
    // The queue list rewritten from the queue, its scroll position kept.
    void RefreshQueue();
    // The state's text in the current entry, then the progress, the time and the controls.
    void ShowState();
    // The controls as the current state leaves them.
    void UpdateControls();
    // The uploader of the current entry made and begun; the previous one goes first.
    void StartTarget();
    // Image files missing: the entry ends at once. Else the target's presence is asked of a
    // current central processor, or the target starts at once.
    void BeginTarget();

    // The buttons.
    void OnAdd();
    void OnRemove();
    void OnStart();
    void OnStop();
    void OnDone();

    // The folder the uploaders read their image files from (empty: the program folder).
    void SetImageFolder(std::string folder) { m_imageFolder = std::move(folder); }

    // What the dialog holds, for its tests.
    const TargetBDList& Queue() const { return m_queue; }
    SWUpgrade* Uploader() const { return m_pUploader.get(); }
    int CurrentIndex() const { return m_nCurrentIndex; }
    int CurrentConsole() const { return m_nCurrentConsole; }
    bool IsRunning() const { return m_bRunning; }
    bool LinkLost() const { return m_bLinkLost; }
    QTimer* NextTargetTimer() const { return m_nextTargetTimer; }
    QtMessageTarget& Target() { return m_target; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape and the window's close act as Done.
    void reject() override;

private:
    void OnInitDialog();
    void SetUpColumns();
    // The central processor's answers and the frame's messages.
    void OnMessage(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);
    void OnMasterConsole(int master);
    // Whether the console list already shows the plan's rows.
    bool ConsoleListShows(const ConsoleListPlan& plan) const;
    void OnBoardPresence(int console, std::intptr_t boards);
    void OnTargetPresence(std::uintptr_t wparam, std::intptr_t lparam);
    void OnTargetDone();
    void OnNextTargetTimer();
    void OnLinkLost();
    void OnCountdown(std::uintptr_t percent, std::intptr_t seconds);

    void OnConsoleSelectionChanged();
    void OnBoardSelectionChanged();
    void OnQueueSelectionChanged();

    void ShowBoardRows(const std::vector<BoardRow>& rows);
    void RequestMasterConsole();
    void RequestBoards(int console);
    void ApplyControls(const UploadControls& controls);
    // The selected board row, nothing when none is selected.
    std::optional<BoardRow> SelectedBoard() const;
    bool SelectedBoardAddable() const;
    int SelectedQueueRow() const;
    bool BoardListShowsAbsent() const;
    bool CurrentEntryEnded() const;
    // The uploader deleted and the run over (the entry's state stays).
    void EndRun();

    UploadTimers& m_timers;
    QtMessageTarget m_target{this};
    std::unique_ptr<DbRArray<DbConsole>> m_consoles;
    TargetBDList m_queue;
    std::unique_ptr<SWUpgrade> m_pUploader;
    int m_nCurrentConsole = kNoConsole;
    int m_nMasterConsole = 0;
    int m_nCurrentIndex = 0;
    int m_nState = kSwuReady;
    bool m_bRunning = false;
    bool m_bLinkLost = false;
    bool m_bCurrentZur = false;
    bool m_bAwaitingPresence = false;
    bool m_bInitialised = false;
    std::string m_imageFolder;

    ListCtrl* m_consoleList = nullptr;
    ListCtrl* m_boardList = nullptr;
    ListCtrl* m_queueList = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_percentText = nullptr;
    QLabel* m_timeText = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_done = nullptr;
    QTimer* m_nextTargetTimer = nullptr;
};

// The software upload dialog while it is open.
extern SWUpgradeDlg* pSoftwareUpgradeDlg_G;
