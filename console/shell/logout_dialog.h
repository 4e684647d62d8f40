// The exit confirmation. In confirm mode (the "&Exit" command) it asks whether to leave the
// console; in reset mode (a logout) only the question whether to save a changed configuration
// matters and the dialog always ends with Cancel. A configuration changed in layout
// reconfiguration mode is offered for saving first; "Yes" leaves only once that is answered.
#pragma once

#include "console/shell/help_dialog.h"

#include <QTimer>

class QLabel;
class QPushButton;

class LogoutDialog : public HelpDialog {
    Q_OBJECT

public:
    enum { IDD = 154 };
    enum : int {
        IDC_LOGOUT_ICON = 1166,
        IDC_LOGOUT_SAVE_TEXT = 1167,
        IDC_LOGOUT_SAVE_ICON = 1169,
        IDC_LOGOUT_SAVE_GROUP = 1170,
        IDC_LOGOUT_TEXT = 1175,
        IDC_LOGOUT_SAVE = 1110,
        IDC_LOGOUT_DONT_SAVE = 1111,
    };
    static constexpr unsigned kHelpTopic = 33;
    static constexpr int kConfirmMode = 1;
    static constexpr int kResetMode = 0;
    // The auto-close step after a paint.
    static constexpr int kAutoCloseMs = 100;

    LogoutDialog(QWidget* parent, int mode);
    ~LogoutDialog() override;

    // Reset mode first lets go of the mouse and of a frozen main window. IDOK: leave; IDCANCEL: stay.
    int DoModal();

    bool IsSmall() const { return m_small; }

    // Both stop the auto-close step first.
    void reject() override;
    void accept() override;

protected:
    void Place() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    void MakeSmall();
    void OnSave();
    void OnDontSave();
    void FinishQuestion(bool saved);
    void OnAutoCloseTimer();
    void ForgetWhileOpen();

    int m_mode;
    bool m_autoClose = true;
    bool m_initialised = false;
    bool m_small = false;
    QTimer m_timer2;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QLabel* m_saveIcon = nullptr;
    QLabel* m_saveText = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_dontSave = nullptr;
};

// The exit dialog while it is shown, else null.
extern LogoutDialog* pDlg_LogoutDialog_G;
