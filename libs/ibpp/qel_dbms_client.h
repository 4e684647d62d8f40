// The client of the caller-ID server database: one attachment to "CallerID_Database" under the
// role "QelAdminRole", the directory's records and change log read from it, and records added,
// changed and removed through its stored procedures. The console's server directory and the
// caller-ID tools share it.
//
// It never shows or logs anything: each operation reports by its result (with LastFailure for the
// reason), Connect by throwing.
// Every value travels as a bound parameter. The attachment speaks Windows-1252; texts are UTF-8
// here and are converted both ways, and a text with a character Windows-1252 lacks fails its
// operation before anything is sent.
#pragma once

#include "ibpp/caller_id_record.h"
#include "ibpp/ibpp.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Where the caller-ID server database is and who logs in. With Windows authentication the user
// and password are the ones the credentials file gives; the client always logs in with them.
struct QelDbmsConnectionSettings {
    int WindowsAuthentication = 0;
    std::string User;
    std::string Password;
    std::string Host;
    std::string Port;
};

// One row of the change log: the record's last operation and its current values. For a deleted
// record only Record.recordId means anything; its texts are empty and its channel 0.
struct CallerIDChange {
    std::int64_t LastOperationId = 0;
    // 0 inserted, 1 updated, 2 deleted.
    std::int32_t LastOperationType = 0;
    CallerIDRecord Record;
};

// A user to be given the caller-ID role. A name with a backslash (computer or domain, a
// backslash, the account) is a Windows user; a name without one is a user of the server's
// security database, who has a password.
struct DbmsUserInfo {
    // 1 Windows authentication, 0 a database user.
    int WindowsAuthentication = 0;
    std::string User;
    std::string Password;
};

// A value bound to a parameter of a query, in the order of its question marks.
using QelSqlValue = std::variant<std::int32_t, std::int64_t, std::string>;

class QelDbmsClient {
public:
    static constexpr const char* kDatabaseAlias = "CallerID_Database";
    static constexpr const char* kRole = "QelAdminRole";
    static constexpr const char* kCharacterSet = "WIN1252";
    static constexpr std::int32_t kDeleteOperation = 2;
    // The server's administrator, whom the role's administration never adds, changes or removes.
    static constexpr const char* kServerAdministrator = "SYSDBA";
    // The longest password a login carries (one length byte in the connection's parameters), in
    // bytes: a character of Windows-1252 is one. The server's user manager would store a longer
    // one that no login could give. Every byte counts for the server's own users; a server that
    // still keeps users the old way compares only the first eight, so a longer password logs in
    // there all the same.
    static constexpr std::size_t kLongestPassword = 255;

    // Loads the client library from `clientFolder` (else the system's) and prepares the
    // attachment; does not connect.
    QelDbmsClient(const std::string& clientFolder, const QelDbmsConnectionSettings& settings);
    // Releases the attachment. Takes no lock: the owner ends every use of the object first.
    virtual ~QelDbmsClient();
    QelDbmsClient(const QelDbmsClient&) = delete;
    QelDbmsClient& operator=(const QelDbmsClient&) = delete;

    // Opens a new attachment in place of the current one. Throws std::runtime_error "Firebird
    // client libraries not avaialble" without a client library, std::runtime_error "No user for
    // the caller-ID database" without a user, and the IBPP::Exception of a server that cannot be
    // reached (within IBPP::kConnectTimeoutSeconds) or refuses the login.
    void Connect();

    // Each operation is false, at once, without a client library or an open attachment, and false
    // when the server refuses it or fails.

    // The operation counter's current value.
    bool GetOperationId(std::int64_t& operationId);
    // Adds the record; on success its RecordId is the server's new key.
    bool InsertCallerID(CallerIDRecord& record);
    // Gives the record named by the old record's RecordId the new record's four values.
    bool UpdateCallerID(const CallerIDRecord& oldRecord, const CallerIDRecord& newRecord);
    bool DeleteCallerID(const CallerIDRecord& record);
    // Runs `select` with `values` bound to its parameters; its columns 1 to 5 are RecordId,
    // Alias, Type, ID and Channel. On failure `records` holds the rows read before it.
    bool ReadRecords(const std::string& select, const std::vector<QelSqlValue>& values,
                     std::vector<CallerIDRecord>& records);
    // The records whose last operation came after `afterOperationId`, deletions left out when
    // `excludeDeleted` is set, in the server's order.
    bool ReadChanges(std::int64_t afterOperationId, bool excludeDeleted, std::vector<CallerIDChange>& changes);

    // The holders of the role. Each operation holds the client's lock for its whole run and is
    // false at once without a client library or an open attachment.
    //
    // Gives the role to the user. A database user is first made in the security database through
    // the service manager, with the client's own login: an existing one gets the new password and
    // is never removed, so a failing change loses no user. The role then goes to the account as
    // the server keeps it; a Windows user's name goes as given, letter case kept, and no service
    // call is made. False when a name or password holds a character Windows-1252 lacks, for the
    // server's administrator, for a database user without a password or with one longer than
    // kLongestPassword, and when the server refuses or fails (a user made before a failed grant
    // stays, without the role).
    bool AddDbmsUser(const DbmsUserInfo& user);
    // Takes the role from the user named as the role's list names it, after removing a database
    // user from the security database (a user that is not there is no error). False for the
    // server's administrator and when the server refuses or fails.
    bool DeleteDbmsUser(const std::string& userName);
    // The role's holders sorted by name, without trailing white space. Throws std::runtime_error
    // "Not connected to the database." without a client library or an open attachment, and the
    // IBPP::Exception of a server that fails.
    void ListRoleMembers(std::vector<std::string>& members);

    // Why the last operation that failed did, for the error log: the server's text (the status
    // vector's, with the call that met it) or the client's reason; never a password. Each failure
    // replaces it; a success leaves it.
    std::string LastFailure();

    // Stops the operation now running in another thread (it then returns false) so that a thread
    // that is told to stop need not wait for the server. Safe from any thread.
    void CancelOperation();
    // Closes the attachment on this side at once, also when the server does not answer at all:
    // the operation now running in another thread returns false, and every later one until the
    // next Connect. Safe from any thread.
    void AbortConnection();

protected:
    // The service manager of the client's server with the client's own login, not connected.
    virtual IBPP::Service ServiceManager();

private:
    bool IsUsable() const;
    // Keeps the reason of a failure (the lock held) and answers false.
    bool Fail(const std::string& why);
    // The attachment as another thread finds it, kept alive while that thread uses it.
    IBPP::Database CurrentDatabase();
    template <class Work>
    bool Run(IBPP::TAM access, IBPP::TIL isolation, const std::string& sql, const std::vector<QelSqlValue>& values,
             Work&& work);
    // Run, with the lock already held.
    template <class Work>
    bool RunHeld(IBPP::TAM access, IBPP::TIL isolation, const std::string& sql, const std::vector<QelSqlValue>& values,
                 Work&& work);
    bool RunRoleStatement(bool grant, const std::string& userName);
    // The security database's user of that name (Windows-1252) made or given the password; the
    // name as the server keeps it, or nothing when it failed or names the administrator.
    std::optional<std::string> StoreSecurityUser(const std::string& name, const std::string& password);
    bool RemoveSecurityUser(const std::string& name);
    bool RunProcedure(const std::string& sql, const std::vector<QelSqlValue>& values, std::int64_t* recordId);

    std::mutex m_lock;
    // Guards the attachment reference that CancelOperation reaches from another thread.
    std::mutex m_cancelLock;
    bool m_clientAvailable = false;
    std::string m_user;
    std::string m_password;
    // "host/port", empty when the settings name no valid server.
    std::string m_server;
    IBPP::Database m_database;
    std::string m_failure;
};

// True when the Firebird client library loads: the copy in `folder` when it holds one, else the
// system's.
bool FirebirdClientExists(const std::string& folder);

// Whether the name is a Windows user's: it holds a backslash.
bool IsWindowsUserName(std::string_view userName);

// Whether the name is the server's administrator's, in any letter case.
bool IsServerAdministratorName(std::string_view userName);

// "GRANT QelAdminRole TO " or "REVOKE QelAdminRole FROM " and the name as a delimited identifier:
// in double quotes, each double quote in it doubled, letter case kept.
std::string RoleStatement(bool grant, const std::string& userName);

// The text with every apostrophe doubled, as an SQL string literal holds it.
std::string EscapeSqlQuotes(const std::string& text);

// A text read from the server (Windows-1252, fixed-width columns padded with blanks) as UTF-8
// without trailing white space.
std::string CallerIdTextFromServer(std::string_view serverText);
