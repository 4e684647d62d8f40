// The progress dialog of a backup or a restore: a title, a status line and a progress bar that
// the worker sets. The worker never touches the widgets: each change is queued to the dialog's
// thread, and a box the worker asks for runs there while the worker waits. The user cannot end
// the dialog (Escape and closing do nothing) until the worker allows it as its last act.
#pragma once

#include <QDialog>

#include <atomic>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class SuspendedWorker;

class statusdlg : public QDialog {
public:
    // Ids of the controls (their object names).
    static constexpr int kDialogId = 4012;
    static constexpr int kProgressId = 4000;
    static constexpr int kStatusId = 4001;

    statusdlg(QWidget* parent, SuspendedWorker& worker);

    // From the worker's thread.
    void SetTitle(const std::string& title);
    void SetText(const std::string& text);
    void ShowBar();
    // The bar's range 0 to `upper`.
    void SetRange(int upper);
    void SetStep(int step);
    void StepIt();
    void SetPos(int position);
    // The worker's last act: the dialog may close now, and is asked to.
    void AllowClose();

    bool MayClose() const { return m_mayClose; }

    // Escape and closing the window end the dialog only once the worker allowed it.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // First showing: the flag is cleared and the bar hidden before the worker starts, so that a
    // fast worker cannot allow closing before the flag is cleared.
    void OnInitDialog();
    void Queue(std::function<void()> change);

    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    SuspendedWorker& m_worker;
    std::atomic<bool> m_mayClose{false};
    bool m_initialised = false;
    int m_step = 1;
};
