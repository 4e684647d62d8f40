/*
 * Maps the application's message ids to their texts and shows them in modal boxes. ShowDbmgrError
 * and AskDbmgrQuestion both go through RunBox, which fetches the text with DbmgrText from the one
 * shared table; they differ in icon, buttons and what they do with the answer.
 */
#include "qel/dbmgr/dbmgr_strings.h"

#include "support/string_table.h"

#include <QMessageBox>

namespace {

// The table is a local static: it is built at the first lookup, once even if several threads ask
// together, and so does not depend on the order in which globals of other files are initialised.
const StringTable& Table()
{
    using namespace dbmgr_strings;
    // A new message needs its id in the header and a row here. With the id alone, DbmgrText finds
    // nothing and the box appears without a text.
    static const StringTable table{
        {kConnectFailed, "Unable to connect to the DBMS engine."},
        {kDeleteFailed, "Failed to delete one or more database users."},
        {kPasswordsDiffer, "The passwords you typed do not match. Please type the same password in both text boxes."},
        {kNoPassword, "Please specify the Password."},
        {kPasswordTooLong,
         "The Password is too long: the DBMS engine takes at most 255 characters. Please type a shorter password in "
         "both text boxes."},
        {kNoUserName, "Please specify the User Name."},
        {kAddFailed, "Failed to add the specified database user."},
        {kNoPort, "Please specify the TCP port to connect to the DBMS engine."},
        {kListFailed, "Unable to retrieve the list of database users from the DBMS engine."},
        {kNoClientLibrary, "The DBMS client library file could not be found."},
        {kBackslashInDbmsName,
         "The User Name can't contain backslash characters when DBMS Authentication is selected."},
        {kNoBackslashInWindowsName,
         "The User Name must contain a backslash character when Windows Authentication is selected.\n\nPlease "
         "specify the name of a Windows Local User or a Windows Domain User in compliance with the\nfollowing "
         "format:\n\n"
         "WORKSTATION\\Account    (an account of the computer named WORKSTATION)\n"
         "DOMAIN\\Account    (an account of the domain named DOMAIN)\n"},
        {kNoAuthenticationMethod,
         "The DBMS Authentication and Windows Authentication methods are disabled by the database server, or it is "
         "not possible to determine the authentication methods enabled by the database server. Database users "
         "cannot be added. \n\nEnsure the database server configuration enables at least one authentication method "
         "or re-install the QEL Server Software."},
        {kConfirmDelete, "Are you sure you want to delete the selected database users?"},
        {kNotAdministrator,
         "Unable to read from the database. \n\nThe QEL Database Access Manager must be run by an administrator on "
         "the computer where it is installed in order to function correctly."},
    };
    return table;
}

QMessageBox::StandardButton RunBox(QWidget* owner, unsigned id, QMessageBox::Icon icon,
                                   QMessageBox::StandardButtons buttons)
{
    // The box lives on the stack and exec runs its own event loop, so the caller goes on only
    // after the user has answered.
    QMessageBox box(icon, QString::fromUtf8(dbmgr_strings::kApplicationName), QString::fromStdString(DbmgrText(id)),
                    buttons, owner);
    // With standard buttons exec returns the value of the button pressed, which is what makes this
    // cast valid.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

std::string DbmgrText(unsigned id)
{
    return Table().Get(id);
}

void ShowDbmgrError(QWidget* owner, unsigned id)
{
    RunBox(owner, id, QMessageBox::Critical, QMessageBox::Ok);
}

bool AskDbmgrQuestion(QWidget* owner, unsigned id)
{
    // Only an explicit Yes gives true, so closing the box in some other way counts as a refusal.
    return RunBox(owner, id, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
