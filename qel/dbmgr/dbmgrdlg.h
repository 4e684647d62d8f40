// The access manager's main dialog: it connects to the caller-ID server of this computer (with
// the login that stands for Windows authentication, at the port that the server's firebird.conf
// names, editable before connecting), lists the holders of the caller-ID role, and adds and
// removes them. Every database call runs on the dialog's thread.
#pragma once

#include "ibpp/qel_dbms_client.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QPushButton;

// The picture of a role holder in the list: 0 when the server allows the user's method (a name
// with a backslash needs Windows users allowed, one without needs database users allowed), else
// 1, the disabled user.
int UserImageFor(const std::string& userName, bool dbmsUsersAllowed, bool windowsUsersAllowed);

class CQelDbmsManagerDlg : public QDialog {
public:
    static constexpr int IDD = 102;
    static constexpr int IDC_EXIT = 1000;
    static constexpr int IDC_USER_LIST = 1001;
    static constexpr int IDC_ADD_USER = 1002;
    static constexpr int IDC_DELETE_USER = 1003;
    static constexpr int IDC_CONNECT = 1004;
    static constexpr int IDC_PORT = 1005;
    static constexpr int IDC_PORT_LABEL = 1006;
    static constexpr int IDC_LIST_GROUP = 1007;
    static constexpr int ID_APP_ABOUT = 32771;
    static constexpr int IDI_ICON_USER = 0;
    static constexpr int IDI_ICON_USER_DISABLED = 1;

    // Takes the client library's folder, the port and the allowed methods from the server's
    // installation, once: a later change of firebird.conf needs a new start.
    explicit CQelDbmsManagerDlg(QWidget* parent = nullptr);
    ~CQelDbmsManagerDlg() override;

    void OnConnect();
    void OnAddUser();
    void OnDeleteUser();
    // Fills the list with the role's holders; the server's errors pass to the caller.
    void RefreshUserList();
    void OnAbout();

    // The client, present once a connection succeeded.
    QelDbmsClient* Client() const { return QelDbms.get(); }

    // Tests put their own answers in place of the administrator check and of the client made at
    // Connect.
    using ClientMaker = std::function<std::unique_ptr<QelDbmsClient>(const std::string& binFolder,
                                                                     const QelDbmsConnectionSettings& settings)>;
    void SetAdministratorCheck(std::function<bool()> check) { m_isAdministrator = std::move(check); }
    void SetClientMaker(ClientMaker maker) { m_makeClient = std::move(maker); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void ShowConnected();
    // RefreshUserList, a failure logged with its cause and said in a box.
    void RefreshUserListOrSay();
    // Why the client's last operation failed, for the error log.
    std::string FailureCause() const;

    QelDbmsConnectionSettings m_connection;
    std::unique_ptr<QelDbmsClient> QelDbms;
    std::string m_binFolder;
    std::string m_port;
    bool m_dbmsUsersAllowed;
    bool m_windowsUsersAllowed;
    bool m_initialised = false;
    std::function<bool()> m_isAdministrator;
    ClientMaker m_makeClient;

    QMenuBar* m_menu = nullptr;
    QListWidget* listDatabaseUsers = nullptr;
    QPushButton* m_connect = nullptr;
    QPushButton* m_addUser = nullptr;
    QPushButton* m_deleteUser = nullptr;
    QLabel* m_portLabel = nullptr;
    QLineEdit* m_portEdit = nullptr;
};
