/*
 * Collects a user's name, authentication method and password, and ends with OK only when
 * CheckNewUser finds nothing wrong. The chosen method lives in m_user.WindowsAuthentication, 1 for
 * Windows and 0 for a database user: the radio buttons set it through ChooseMethod, and both the
 * password controls and the check follow it. Name and password reach m_user only when OK is
 * pressed, so UserInfo should be read after exec has answered Accepted.
 */
#include "qel/dbmgr/add_user_dlg.h"

#include "qel/dbmgr/dbmgr_strings.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

using Kind = DialogControlKind;

// The constructor looks controls up by these ids and expects the matching widget: QLineEdit for
// Edit, QLabel for LText, QRadioButton for RadioButton. Change an id or kind here and there
// together.
DialogTemplate AddUserTemplate()
{
    DialogTemplate dialog;
    dialog.id = CAddUserDlg::IDD;
    dialog.size = QSize(208, 186);
    dialog.caption = QStringLiteral("Add User");
    dialog.controls = {
        {CAddUserDlg::IDC_USER_NAME_LABEL, Kind::LText, QStringLiteral("User Name"), QRect(14, 16, 60, 8)},
        {CAddUserDlg::IDC_USER_NAME, Kind::Edit, QString(), QRect(80, 14, 114, 14)},
        {CAddUserDlg::IDC_METHOD_GROUP, Kind::GroupBox, QStringLiteral("User Authentication Method"),
         QRect(7, 38, 194, 54)},
        {CAddUserDlg::IDC_WINDOWS_AUTHENTICATION, Kind::RadioButton, QStringLiteral("Windows Authentication"),
         QRect(18, 54, 170, 10)},
        {CAddUserDlg::IDC_DBMS_AUTHENTICATION, Kind::RadioButton, QStringLiteral("DBMS Authentication"),
         QRect(18, 72, 170, 10)},
        {CAddUserDlg::IDC_PASSWORD_LABEL, Kind::LText, QStringLiteral("Password"), QRect(14, 106, 64, 8)},
        {CAddUserDlg::IDC_PASSWORD, Kind::Edit, QString(), QRect(80, 104, 114, 14)},
        {CAddUserDlg::IDC_CONFIRM_PASSWORD_LABEL, Kind::LText, QStringLiteral("Confirm Password"),
         QRect(14, 128, 64, 8)},
        {CAddUserDlg::IDC_CONFIRM_PASSWORD, Kind::Edit, QString(), QRect(80, 126, 114, 14)},
        {IDOK, Kind::DefPushButton, QStringLiteral("OK"), QRect(44, 160, 50, 14)},
        {IDCANCEL, Kind::PushButton, QStringLiteral("Cancel"), QRect(114, 160, 50, 14)},
    };
    return dialog;
}

}  // namespace

// The first problem found is the one reported: a database user with an empty password and the
// confirmation "abc" gets kNoPassword, not kPasswordsDiffer.
unsigned CheckNewUser(const DbmsUserInfo& user, const std::string& confirmation)
{
    using namespace dbmgr_strings;
    if (user.User.empty())
        return kNoUserName;
    const bool backslash = IsWindowsUserName(user.User);
    // A Windows user is settled here; password and confirmation are not looked at.
    if (user.WindowsAuthentication == 1)
        return backslash ? 0 : kNoBackslashInWindowsName;
    if (backslash)
        return kBackslashInDbmsName;
    if (user.Password.empty())
        return kNoPassword;
    // Characters, not bytes: each character the server can take is one byte there.
    const auto characters = std::count_if(user.Password.begin(), user.Password.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // Bytes of the form 10xxxxxx continue a UTF-8 character and were not counted: "é" is C3 A9,
    // two bytes but one character. A password of exactly kPasswordLimit characters still passes.
    if (characters > CAddUserDlg::kPasswordLimit)
        return kPasswordTooLong;
    if (confirmation != user.Password)
        return kPasswordsDiffer;
    return 0;
}

CAddUserDlg::CAddUserDlg(bool dbmsUsersAllowed, bool windowsUsersAllowed, QWidget* parent)
    : QDialog(parent), m_dbmsUsersAllowed(dbmsUsersAllowed), m_windowsUsersAllowed(windowsUsersAllowed)
{
    BuildDialog(*this, AddUserTemplate());
    setFixedSize(size());
    m_name = FindControl<QLineEdit>(*this, IDC_USER_NAME);
    m_password = FindControl<QLineEdit>(*this, IDC_PASSWORD);
    m_confirmation = FindControl<QLineEdit>(*this, IDC_CONFIRM_PASSWORD);
    m_passwordLabel = FindControl<QLabel>(*this, IDC_PASSWORD_LABEL);
    m_confirmationLabel = FindControl<QLabel>(*this, IDC_CONFIRM_PASSWORD_LABEL);
    m_windows = FindControl<QRadioButton>(*this, IDC_WINDOWS_AUTHENTICATION);
    m_dbms = FindControl<QRadioButton>(*this, IDC_DBMS_AUTHENTICATION);
    for (QLineEdit* edit : {m_password, m_confirmation})
        edit->setEchoMode(QLineEdit::Password);
    // The clicked signal comes from the user's clicks and not from setChecked, so OnInitDialog has
    // to set the starting method in m_user itself.
    connect(m_windows, &QRadioButton::clicked, this, [this] { ChooseMethod(1); });
    connect(m_dbms, &QRadioButton::clicked, this, [this] { ChooseMethod(0); });
    connect(FindControl<QPushButton>(*this, IDOK), &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
    connect(FindControl<QPushButton>(*this, IDCANCEL), &QPushButton::clicked, this, &QDialog::reject);
    // Must stay last: it uses the control pointers found above.
    OnInitDialog();
}

void CAddUserDlg::OnInitDialog()
{
    m_name->setMaxLength(kUserNameLimit);
    // The buttons are set one by one: neither may be checked, which an exclusive pair refuses.
    m_windows->setAutoExclusive(false);
    m_dbms->setAutoExclusive(false);
    m_dbms->setEnabled(m_dbmsUsersAllowed);
    m_dbms->setChecked(m_dbmsUsersAllowed);
    m_windows->setEnabled(m_windowsUsersAllowed);
    // When both methods are allowed the database user is preselected; Windows is checked at the
    // start only when it is the sole method.
    m_windows->setChecked(!m_dbmsUsersAllowed && m_windowsUsersAllowed);
    // Made exclusive again after both states are set, so that from here on checking one button
    // unchecks the other.
    m_windows->setAutoExclusive(true);
    m_dbms->setAutoExclusive(true);
    m_user.WindowsAuthentication = m_dbmsUsersAllowed ? 0 : 1;
    UpdateAuthenticationControls();
    m_name->setFocus();
}

int CAddUserDlg::exec()
{
    // Tested before the dialog opens, so the parent owns the message. QDialog::exec is not reached
    // on this path, hence setResult, which makes result() agree with the returned value.
    if (!m_dbmsUsersAllowed && !m_windowsUsersAllowed) {
        ShowDbmgrError(parentWidget(), dbmgr_strings::kNoAuthenticationMethod);
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CAddUserDlg::ChooseMethod(int windowsAuthentication)
{
    m_user.WindowsAuthentication = windowsAuthentication;
    UpdateAuthenticationControls();
}

void CAddUserDlg::UpdateAuthenticationControls()
{
    const bool passwords = m_user.WindowsAuthentication != 1;
    for (QWidget* control : std::initializer_list<QWidget*>{m_passwordLabel, m_confirmationLabel, m_password,
                                                             m_confirmation})
        control->setEnabled(passwords);
    // A password typed before switching to Windows is dropped, so switching back starts with empty
    // edits.
    if (!passwords) {
        m_password->clear();
        m_confirmation->clear();
    }
}

void CAddUserDlg::OnBnClickedOk()
{
    // toStdString gives UTF-8, the encoding that the character count in CheckNewUser relies on.
    m_user.User = m_name->text().toStdString();
    m_user.Password = m_user.WindowsAuthentication == 1 ? std::string() : m_password->text().toStdString();
    // When a problem is found m_user already holds the refused entry; the next OK overwrites it.
    if (const unsigned problem = CheckNewUser(m_user, m_confirmation->text().toStdString())) {
        ShowDbmgrError(this, problem);
        return;
    }
    accept();
}
