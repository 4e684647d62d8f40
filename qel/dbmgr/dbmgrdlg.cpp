/*
 * Runs the main window in two phases: at first the port and Connect are enabled, and after a
 * successful connection the user list, Add User and Delete User take their place. OnConnect
 * creates the client, fills the list and only then switches the controls. Adding and deleting use
 * that same client and afterwards read the list from the server again. Failures go to the log with
 * their cause, while the user sees a fixed message. Without the client library the window offers
 * no database work at all.
 */
#include "qel/dbmgr/dbmgrdlg.h"

#include "qel/common/qel_server_discovery.h"
#include "qel/common/qel_tool_credentials.h"
#include "qel/dbmgr/about_dlg.h"
#include "qel/dbmgr/add_user_dlg.h"
#include "qel/dbmgr/dbmgr_icons.h"
#include "qel/dbmgr/dbmgr_strings.h"
#include "support/syserrx.h"
#include "support/user_credentials.h"
#include "support/widgets/controlid.h"
#include "support/widgets/dialogtemplate.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

#include <exception>
#include <vector>

namespace {

using Kind = DialogControlKind;
using Dlg = CQelDbmsManagerDlg;

// Named in the template as the maker of the IDC_USER_LIST control, which the constructor then
// looks up as a QListWidget.
QWidget* MakeUserList(QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setViewMode(QListView::IconMode);
    list->setIconSize(QSize(32, 32));
    // The icon spacing of the list: 120 by 73 pixels.
    list->setGridSize(QSize(120, 73));
    // Icon mode would otherwise let the user drag the items about; Static keeps them in the grid.
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    // Ctrl and Shift can select several users, and OnDeleteUser works through all of them.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setWordWrap(true);
    return list;
}

DialogTemplate ManagerTemplate()
{
    DialogTemplate dialog;
    dialog.id = Dlg::IDD;
    dialog.size = QSize(458, 354);
    dialog.caption = QStringLiteral("QEL Database Access Manager");
    dialog.controls = {
        {Dlg::IDC_CONNECT, Kind::PushButton, QStringLiteral("Connect"), QRect(7, 7, 60, 14)},
        {Dlg::IDC_ADD_USER, Kind::PushButton, QStringLiteral("Add User"), QRect(73, 7, 60, 14)},
        {Dlg::IDC_DELETE_USER, Kind::PushButton, QStringLiteral("Delete User"), QRect(139, 7, 60, 14)},
        {Dlg::IDC_LIST_GROUP, Kind::GroupBox, QStringLiteral("Database Users List"), QRect(7, 28, 444, 296)},
        {Dlg::IDC_USER_LIST, Kind::LText, QString(), QRect(14, 40, 430, 277), true, true, MakeUserList},
        {Dlg::IDC_PORT_LABEL, Kind::LText, QStringLiteral("DBMS TCP Port"), QRect(7, 336, 52, 8)},
        {Dlg::IDC_PORT, Kind::Edit, QString(), QRect(62, 333, 40, 14)},
        {Dlg::IDC_EXIT, Kind::DefPushButton, QStringLiteral("Exit"), QRect(391, 333, 60, 14)},
    };
    return dialog;
}

}  // namespace

int UserImageFor(const std::string& userName, bool dbmsUsersAllowed, bool windowsUsersAllowed)
{
    // Example: with database users allowed and Windows users not, DOMAIN\Account gets 1 and a
    // plain Account gets 0.
    const bool allowed = IsWindowsUserName(userName) ? windowsUsersAllowed : dbmsUsersAllowed;
    return allowed ? Dlg::IDI_ICON_USER : Dlg::IDI_ICON_USER_DISABLED;
}

// The administrator check and the client maker are only stored here and first called in OnConnect,
// so the setters can still replace them after construction.
CQelDbmsManagerDlg::CQelDbmsManagerDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_binFolder(GetDbmsBinFolder()),
      m_port(ReadRemoteServicePort()),
      m_dbmsUsersAllowed(IsNativeAuthenticationAllowed()),
      m_windowsUsersAllowed(IsWindowsAuthenticationAllowed()),
      m_isAdministrator(IsUserAdministrator),
      m_makeClient([](const std::string& binFolder, const QelDbmsConnectionSettings& settings) {
          return std::make_unique<QelDbmsClient>(binFolder, settings);
      })
{
    setWindowIcon(DbmgrApplicationIcon());
    // The menu stands above the dialog's client area, which keeps its designed size.
    m_menu = new QMenuBar(this);
    QAction* about = m_menu->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About..."));
    about->setObjectName(QString::number(ID_APP_ABOUT));
    connect(about, &QAction::triggered, this, [this] { OnAbout(); });
    // The template is built into an inner widget, not into the dialog itself, so title and font
    // have to be carried over from it below.
    auto* client = new QWidget(this);
    BuildDialog(*client, ManagerTemplate());
    setObjectName(QString::number(IDD));
    setWindowTitle(client->windowTitle());
    setFont(client->font());
    const int menuHeight = m_menu->sizeHint().height();
    m_menu->setGeometry(0, 0, client->width(), menuHeight);
    client->move(0, menuHeight);
    // The window grows by the height of the menu: with a menu of 22 pixels the client area starts
    // at y = 22 and the window is 22 pixels taller than the template's area.
    setFixedSize(client->width(), client->height() + menuHeight);

    listDatabaseUsers = FindControl<QListWidget>(*this, IDC_USER_LIST);
    m_connect = FindControl<QPushButton>(*this, IDC_CONNECT);
    m_addUser = FindControl<QPushButton>(*this, IDC_ADD_USER);
    m_deleteUser = FindControl<QPushButton>(*this, IDC_DELETE_USER);
    m_portLabel = FindControl<QLabel>(*this, IDC_PORT_LABEL);
    m_portEdit = FindControl<QLineEdit>(*this, IDC_PORT);
    // Exit is the default button: Enter in the port edit does not connect.
    for (QPushButton* button : {m_connect, m_addUser, m_deleteUser})
        button->setAutoDefault(false);
    connect(m_connect, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(m_addUser, &QPushButton::clicked, this, [this] { OnAddUser(); });
    connect(m_deleteUser, &QPushButton::clicked, this, [this] { OnDeleteUser(); });
    connect(FindControl<QPushButton>(*this, IDC_EXIT), &QPushButton::clicked, this, &QDialog::accept);
    // Runs after the lookups above because it sets the state of those controls.
    OnInitDialog();
}

CQelDbmsManagerDlg::~CQelDbmsManagerDlg() = default;

void CQelDbmsManagerDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can get further show events; the message and the starting focus belong to the first
    // one.
    if (m_initialised)
        return;
    m_initialised = true;
    // A disabled Connect button is taken as the sign that OnInitDialog found no client library.
    if (!m_connect->isEnabled())
        ShowDbmgrError(this, dbmgr_strings::kNoClientLibrary);
    else if (m_portEdit->text().isEmpty())
        m_portEdit->setFocus();
}

void CQelDbmsManagerDlg::OnInitDialog()
{
    if (!FirebirdClientExists(m_binFolder)) {
        // Only Exit is left; the message comes as the dialog shows.
        for (QWidget* control : std::initializer_list<QWidget*>{m_portEdit, m_connect, m_addUser, m_deleteUser,
                                                                 listDatabaseUsers})
            control->setEnabled(false);
        return;
    }
    m_addUser->setEnabled(false);
    m_deleteUser->setEnabled(false);
    listDatabaseUsers->setEnabled(false);
    // If no port was found the edit stays empty, and showEvent puts the focus there.
    if (!m_port.empty())
        m_portEdit->setText(QString::fromStdString(m_port));
}

void CQelDbmsManagerDlg::OnConnect()
{
    // No client may exist yet: a successful connection disables Connect, and a failed one resets
    // the pointer.
    SYSERR_ASSERT(QelDbms == 0);
    // A port of blanks only is trimmed to nothing and counts as missing.
    const std::string port = m_portEdit->text().trimmed().toStdString();
    if (port.empty()) {
        ShowDbmgrError(this, dbmgr_strings::kNoPort);
        return;
    }
    // Asked at each attempt and before a client is made, so a refusal leaves nothing to undo.
    if (!m_isAdministrator()) {
        ShowDbmgrError(this, dbmgr_strings::kNotAdministrator);
        return;
    }
    m_connection = LocalServerSettings(port);
    try {
        QelDbms = m_makeClient(m_binFolder, m_connection);
        QelDbms->Connect();
        // The variant that throws is used on purpose: if the list cannot be read, the whole
        // attempt counts as a failed connection. ShowConnected comes last, so after an exception
        // the port and Connect are still enabled for another try.
        RefreshUserList();
        ShowConnected();
    } catch (const std::exception& error) {
        // Dropping the client makes Client() return null again and lets the next attempt pass the
        // assertion at the top.
        QelDbms.reset();
        listDatabaseUsers->clear();
        SYSERR_PRINT(3, "%s", error.what());
        ShowDbmgrError(this, dbmgr_strings::kConnectFailed);
    }
}

// For use once connected: a failed listing is reported, but the client and the enabled controls
// stay as they are.
void CQelDbmsManagerDlg::RefreshUserListOrSay()
{
    try {
        RefreshUserList();
    } catch (const std::exception& error) {
        SYSERR_PRINT(3, "Listing the holders of the caller-ID role failed: %s", error.what());
        ShowDbmgrError(this, dbmgr_strings::kListFailed);
    }
}

std::string CQelDbmsManagerDlg::FailureCause() const
{
    return QelDbms ? QelDbms->LastFailure() : std::string("not connected to the database");
}

void CQelDbmsManagerDlg::ShowConnected()
{
    m_connect->setEnabled(false);
    m_portLabel->setEnabled(false);
    m_portEdit->setEnabled(false);
    m_addUser->setEnabled(true);
    m_deleteUser->setEnabled(true);
    listDatabaseUsers->setEnabled(true);
}

void CQelDbmsManagerDlg::RefreshUserList()
{
    // Cleared before the query, so if ListRoleMembers throws the list is left empty rather than
    // showing outdated names.
    listDatabaseUsers->clear();
    if (!SYSERR_VERIFY(QelDbms))
        return;
    std::vector<std::string> members;
    QelDbms->ListRoleMembers(members);
    // The order must match IDI_ICON_USER (0) and IDI_ICON_USER_DISABLED (1), because the result of
    // UserImageFor is used as the index.
    const QIcon icons[] = {DbmgrUserIcon(false), DbmgrUserIcon(true)};
    for (const std::string& name : members) {
        // Passing the list as parent appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(QString::fromStdString(name), listDatabaseUsers);
        const int image = UserImageFor(name, m_dbmsUsersAllowed, m_windowsUsersAllowed);
        item->setIcon(icons[image]);
        item->setData(Qt::UserRole, image);
    }
}

void CQelDbmsManagerDlg::OnAddUser()
{
    CAddUserDlg add(m_dbmsUsersAllowed, m_windowsUsersAllowed, this);
    if (add.exec() == QDialog::Accepted) {
        // A missing client is treated like a refused user: both end in the failure branch, where
        // FailureCause copes with a null client.
        const bool added = QelDbms && QelDbms->AddDbmsUser(add.UserInfo());
        if (added) {
            // The list is read again instead of appending the typed name, so it shows what the
            // server holds.
            RefreshUserListOrSay();
        } else {
            // The box says only that it failed; the record says why.
            SYSERR_PRINT(3, "Adding the database user [%s] failed: %s", add.UserInfo().User.c_str(),
                         FailureCause().c_str());
            ShowDbmgrError(this, dbmgr_strings::kAddFailed);
        }
    }
    listDatabaseUsers->setFocus();
}

void CQelDbmsManagerDlg::OnDeleteUser()
{
    // Items are gathered before any is deleted, because a deletion shifts the rows below it: with
    // rows 1 and 2 selected, removing row 1 turns row 2 into row 1, and a loop over rows would
    // skip it.
    std::vector<QListWidgetItem*> selected;
    for (int row = 0; row < listDatabaseUsers->count(); ++row)
        if (QListWidgetItem* item = listDatabaseUsers->item(row); item->isSelected())
            selected.push_back(item);
    // With nothing selected the question is not even asked.
    if (selected.empty() || !AskDbmgrQuestion(this, dbmgr_strings::kConfirmDelete))
        return;
    bool failed = false;
    for (QListWidgetItem* item : selected) {
        const std::string name = item->text().toStdString();
        if (QelDbms && QelDbms->DeleteDbmsUser(name)) {
            // Destroying a QListWidgetItem also takes it out of its list. Each item occurs once in
            // the vector, so none is deleted twice.
            delete item;
        } else {
            SYSERR_PRINT(3, "Deleting the database user [%s] failed: %s", name.c_str(), FailureCause().c_str());
            // The loop carries on with the other users; however many fail, a single message
            // follows, with one log entry for each.
            failed = true;
        }
    }
    if (failed)
        ShowDbmgrError(this, dbmgr_strings::kDeleteFailed);
    // Reached after failures too, so the list matches the server even when only some users were
    // removed.
    RefreshUserListOrSay();
    listDatabaseUsers->setFocus();
}

void CQelDbmsManagerDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}
