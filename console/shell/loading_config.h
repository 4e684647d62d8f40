// The small "Loading Configuration" dialog: it shows a busy bar and a line of text while a work
// routine runs on a thread of the process's pool, and ends itself with OK when the routine is
// done.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

inline constexpr std::uint32_t WM_USER_LOADING_DONE = 0x8481;

class LoadingDoneRelay;
class QtMessageTarget;

class LoadingConfig : public QDialog {
    Q_OBJECT

public:
    enum { IDD = 388 };
    enum : int { IDC_LOADING_TEXT = 1686, IDC_LOADING_ANIMATION = 1687 };

    // The text is the string of `stringId`; the routine starts when the dialog first shows.
    LoadingConfig(unsigned stringId, std::function<void()> work, QWidget* parent = nullptr);
    ~LoadingConfig() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void StartWork();
    void ForgetWhileOpen();

    std::function<void()> m_work;
    bool m_started = false;
    std::unique_ptr<QtMessageTarget> m_target;
    // What the routine posts through; it outlives the dialog when the routine does.
    std::shared_ptr<LoadingDoneRelay> m_relay;
};
