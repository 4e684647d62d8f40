// The dialog every login goes through. It has no login button: it shows what the link start-up
// is doing and the progress of the configuration download, and ends itself with OK once the
// console may log in; the operator can only leave the program or open the About box.
//
// The main frame runs it modally (exec) and keeps pDlg_LoginDialog_G on it meanwhile. It ends
// with OK after the login, Cancel after "&Exit" (the program then closes), or the result given
// to End.
#pragma once

#include "console/services/shell_service.h"
#include "console/shell/login_rules.h"

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class LoginDialog : public QDialog, public LoginDialogService {
    Q_OBJECT

public:
    enum { IDD = 130 };
    enum : int {
        IDC_LOGIN_GROUP = 1002,
        IDC_LOGIN_PROGRESS = 1003,
        IDC_LOGIN_ABOUT = 1006,
        IDC_LOGIN_STATUS = 1208,
        IDC_LOGIN_ERROR = 1210,
        IDC_LOGIN_STATUS_LABEL = 1642,
        IDC_LOGIN_PROGRESS_FRAME = 1750,
    };
    static constexpr unsigned kHelpTopic = 70;

    explicit LoginDialog(QWidget* parent = nullptr);
    ~LoginDialog() override;

    // What the link start-up and the configuration handlers tell the dialog.
    void SetStatusText(unsigned stringId) override;
    // The progress bar's range becomes 0..count (16 bits) and the bar shows.
    void SetConfigMessageCount(int count) override;
    void StepProgress() override;
    // The configuration is asked for again: phase 0, the bar back at 0 and hidden, status 200.
    void RestartConfiguration() override;
    // Whether the central processor lets this console log in; the status follows.
    void SetConfigurationComplete(int complete) override;
    void AutoLogin(bool autoLogin, int noFile) override { Login(autoLogin, noFile != 0); }
    // The error line shows the nonzero codes, or hides when both are 0.
    void ShowLinkErrors(std::int32_t network, std::int32_t interfaceError) override;
    void End(int result) override { done(result); }

    // Shows the status for the current state of the link, the configuration and the console.
    void UpdateStatus();
    // With autoLogin set: loads the user's last configuration (the default one with noFile set
    // or when there is none), logs in and ends the dialog with OK. A configuration that does not
    // load falls back to the default one; when that fails too the dialog stays.
    bool Login(bool autoLogin, bool noFile);

    // "&Exit" and Escape: this position leaves, the demo simulator ends, the dialog ends with
    // Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    // The progress bar and its frame in the status line's place, or the status line.
    void ShowProgress(bool shown);
    void ShowStatusLine(unsigned stringId);
    void OnInitDialog();
    void OnAbout();
    void LoggedIn();
    void ForgetWhileOpen();

    QLabel* m_status = nullptr;
    QLabel* m_error = nullptr;
    QProgressBar* m_progress = nullptr;
    QFrame* m_progressFrame = nullptr;
    QPushButton* m_exit = nullptr;
    int m_loginAllowed = 1;
    bool m_initialised = false;
};

// The login dialog while the main frame runs it, else null.
extern LoginDialog* pDlg_LoginDialog_G;

// The inputs of the status for the current state: the link and configuration values, this
// console's record and enable flag, and the dialog's login-allowed flag.
LoginStatusInputs CurrentLoginStatusInputs(bool loginAllowed);
