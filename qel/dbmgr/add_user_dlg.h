// The dialog in which the administrator enters a user to be given the caller-ID role: a name, the
// authentication method (Windows or a database user of the server) and, for a database user, the
// password twice. The methods offered are those the server allows.
#pragma once

#include "ibpp/qel_dbms_client.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;

// What OK finds wrong with the entry: the id of the message that says it, 0 when it is complete.
// In this order: no name; a Windows user's name without a backslash; a database user's name with
// one, no password, a password longer than the server takes, or a confirmation that differs.
unsigned CheckNewUser(const DbmsUserInfo& user, const std::string& confirmation);

class CAddUserDlg : public QDialog {
public:
    static constexpr int IDD = 131;
    static constexpr int IDC_USER_NAME = 1008;
    static constexpr int IDC_USER_NAME_LABEL = 1009;
    static constexpr int IDC_WINDOWS_AUTHENTICATION = 1010;
    static constexpr int IDC_DBMS_AUTHENTICATION = 1011;
    static constexpr int IDC_METHOD_GROUP = 1012;
    static constexpr int IDC_PASSWORD = 1013;
    static constexpr int IDC_CONFIRM_PASSWORD = 1014;
    static constexpr int IDC_PASSWORD_LABEL = 1015;
    static constexpr int IDC_CONFIRM_PASSWORD_LABEL = 1016;
    static constexpr int kUserNameLimit = 31;
    // What the server takes, in characters. The password edits hold more, so that a longer
    // password typed or pasted is refused at OK rather than cut without a word.
    static constexpr int kPasswordLimit = static_cast<int>(QelDbmsClient::kLongestPassword);

    CAddUserDlg(bool dbmsUsersAllowed, bool windowsUsersAllowed, QWidget* parent = nullptr);

    // Without any method allowed, shows 113 and answers Rejected at once.
    int exec() override;

    // The user entered, once the dialog ended with OK.
    const DbmsUserInfo& UserInfo() const { return m_user; }

    // Applies the chosen method: Windows disables and empties the password edits and their
    // labels, a database user enables them.
    void UpdateAuthenticationControls();
    // Checks the entry; a message says what is wrong and the dialog stays, else it ends with OK.
    void OnBnClickedOk();

private:
    void OnInitDialog();
    void ChooseMethod(int windowsAuthentication);

    bool m_dbmsUsersAllowed;
    bool m_windowsUsersAllowed;
    DbmsUserInfo m_user;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_confirmation = nullptr;
    QLabel* m_passwordLabel = nullptr;
    QLabel* m_confirmationLabel = nullptr;
    QRadioButton* m_windows = nullptr;
    QRadioButton* m_dbms = nullptr;
};
