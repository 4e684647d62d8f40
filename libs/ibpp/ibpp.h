// The calls of the Firebird client that the caller-ID database client makes, in the shape of the
// IBPP library: an attachment, its transactions and its statements, each a counted reference made
// by its factory, and the exceptions they throw. Underneath is the Firebird client library
// (libfbclient.so.2), loaded on first use from the folder given to ClientLibSearchPaths when it
// holds the library, else from the system's library path.
//
// Texts go through as bytes: the attachment's character set says how the server reads them.
// No exception text holds a user name, a password or a value bound to a statement.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace IBPP {

// Every failure of the client. Origin() names the call that failed, ErrorMessage() says why.
class Exception : public std::exception {
public:
    Exception(std::string origin, std::string message);
    const char* what() const noexcept override { return m_what.c_str(); }
    const char* Origin() const noexcept { return m_origin.c_str(); }
    const char* ErrorMessage() const noexcept { return m_message.c_str(); }

private:
    std::string m_origin;
    std::string m_message;
    std::string m_what;
};

// A failure that the server or the client library reported, with its SQL code and the engine's
// error code (for example 335544344 for an I/O error, 335544472 for a refused login).
class SQLException : public Exception {
public:
    SQLException(std::string origin, std::string message, int sqlCode, int engineCode);
    int SqlCode() const noexcept { return m_sqlCode; }
    int EngineCode() const noexcept { return m_engineCode; }

private:
    int m_sqlCode;
    int m_engineCode;
};

// A call the client refused before anything went to the server: no client library, a column or
// parameter that does not exist, a value of the wrong type, an object in the wrong state.
class LogicException : public Exception {
public:
    using Exception::Exception;
};

// Transaction access mode, isolation level and lock resolution.
enum TAM { amWrite, amRead };
enum TIL { ilConcurrency, ilReadDirty, ilReadCommitted, ilConsistency };
enum TLR { lrWait, lrNoWait };

// How long Connect waits for the server to answer before it gives up.
inline constexpr int kConnectTimeoutSeconds = 5;

class IDatabase {
public:
    virtual ~IDatabase() = default;
    // Attaches to the database; throws SQLException when the server cannot be reached within
    // kConnectTimeoutSeconds, refuses the login or does not know the database.
    virtual void Connect() = 0;
    virtual bool Connected() = 0;
    virtual void Disconnect() = 0;
    // Stops the call now running on this attachment in another thread: it ends with an
    // SQLException. Safe from any thread; does nothing while no attachment is open.
    virtual void Cancel() = 0;
    // Closes this side of the attachment at once, without waiting for the server (which may not
    // answer at all): the call now running in another thread ends with an SQLException, and the
    // attachment cannot be used again. Safe from any thread; does nothing while none is open.
    virtual void Abort() = 0;
};

class ITransaction {
public:
    virtual ~ITransaction() = default;
    virtual void Start() = 0;
    virtual bool Started() = 0;
    virtual void Commit() = 0;
    // A started transaction that is released without a commit is rolled back.
    virtual void Rollback() = 0;
};

// Columns and parameters are numbered from 1.
class IStatement {
public:
    virtual ~IStatement() = default;
    virtual void Prepare(const std::string& sql) = 0;
    // Runs the prepared statement with the parameters set. A SELECT is then read with Fetch; the
    // outputs of an EXECUTE PROCEDURE can be read at once.
    virtual void Execute() = 0;
    virtual void Execute(const std::string& sql) = 0;
    // Moves to the next row; false after the last.
    virtual bool Fetch() = 0;
    virtual int Columns() = 0;
    virtual int Parameters() = 0;

    virtual void Set(int parameter, std::int32_t value) = 0;
    virtual void Set(int parameter, std::int64_t value) = 0;
    virtual void Set(int parameter, const std::string& value) = 0;
    virtual void SetNull(int parameter) = 0;

    // Each Get returns true when the column is NULL, and then leaves the value as it was. A text
    // column is read as its bytes, fixed-width columns with their padding.
    virtual bool IsNull(int column) = 0;
    virtual bool Get(int column, std::int32_t& value) = 0;
    virtual bool Get(int column, std::int64_t& value) = 0;
    virtual bool Get(int column, std::string& value) = 0;
};

// A user of the server's security database as the service manager reports and takes it.
struct User {
    std::string username;
    std::string password;
    void clear()
    {
        username.clear();
        password.clear();
    }
};

// The server's service manager: the users of its security database. The server folds a user name
// as it folds a login (letters of an undelimited name to capitals); GetUser reports the name as
// the server keeps it.
class IService {
public:
    virtual ~IService() = default;
    // Attaches to the service manager; throws SQLException when the server cannot be reached
    // within kConnectTimeoutSeconds or refuses the login.
    virtual void Connect() = 0;
    virtual bool Connected() = 0;
    virtual void Disconnect() = 0;
    // Looks up user.username: fills the user as the server keeps it, or leaves it cleared (an
    // empty username) when there is no such user. The password is never reported.
    virtual void GetUser(User& user) = 0;
    virtual void AddUser(const User& user) = 0;
    // Gives the existing user its new password.
    virtual void ModifyUser(const User& user) = 0;
    virtual void RemoveUser(const std::string& username) = 0;
};

using Database = std::shared_ptr<IDatabase>;
using Transaction = std::shared_ptr<ITransaction>;
using Statement = std::shared_ptr<IStatement>;
using Service = std::shared_ptr<IService>;

// The folder where the client library is looked for first. Only an absolute folder is used, so
// the library never comes from the current directory. The first library loaded serves the process.
void ClientLibSearchPaths(const std::string& folder);

// True when the client library is loaded, or loads now from `folder` (as ClientLibSearchPaths
// would look) or the system's library path.
bool ClientLibraryLoads(const std::string& folder);

// An attachment to `databaseName` (an alias or a file of the server) on `serverName` ("host" or
// "host/port"; empty for a database of this machine), not yet connected. The role and the
// character set are left out of the connection when empty. Throws LogicException when the client
// library cannot be loaded.
Database DatabaseFactory(const std::string& serverName, const std::string& databaseName, const std::string& userName,
                         const std::string& userPassword, const std::string& roleName, const std::string& charSet);

// The service manager of `serverName` ("host" or "host/port"), not yet connected. Throws
// LogicException when the client library cannot be loaded.
Service ServiceFactory(const std::string& serverName, const std::string& userName, const std::string& userPassword);

Transaction TransactionFactory(Database database, TAM access = amWrite, TIL isolation = ilConcurrency,
                               TLR lockResolution = lrWait);

// A statement of the attachment inside the transaction; prepared at once when `sql` is given.
Statement StatementFactory(Database database, Transaction transaction, const std::string& sql = {});

}  // namespace IBPP
