/*
 * Runs the caller-ID program's database work over one attachment: record changes through stored
 * procedures, reads, and role grants. Most operations pass through Run and RunHeld, which convert
 * texts to Windows-1252, open a transaction, execute, let a callback read the answer and commit
 * writes. Failures come back as false with a text kept by Fail, whereas Connect and
 * ListRoleMembers throw. Login accounts go through a separate service attachment. m_lock admits
 * one operation at a time, and m_cancelLock guards only the database pointer, so an operation can
 * be cancelled while it runs.
 */
#include "ibpp/qel_dbms_client.h"

#include "support/codepage.h"

#include <stdexcept>
#include <utility>

namespace {

constexpr std::size_t kFirstReserve = 20000;

// Why an operation failed, where no exception of the server's says it.
constexpr const char* kNotWindows1252 = "a text holds a character that Windows-1252 lacks";
constexpr const char* kNotConnected = "not connected to the database";
constexpr const char* kAdministrator = "the server's administrator is never added, changed or removed";

// The right join keeps operations whose record no longer exists, and RecordId is taken from the
// operation so that it is known even then. Columns 1 to 5 stand in the order ReadRecord expects;
// ReadChanges reads 6 and 7 itself. The trailing blank lets a further condition be appended.
const char* const kChangesSql = "SELECT CallerID_LastOperation.RecordId,"
                                "CallerID.Alias,"
                                "CallerID.Type,"
                                "CallerID.ID,"
                                "CallerID.Channel,"
                                "CallerID_LastOperation.LastOperationId,"
                                "CallerID_LastOperation.LastOperationType "
                                "FROM CallerID RIGHT JOIN CallerID_LastOperation "
                                "ON CallerID.RecordId = CallerID_LastOperation.RecordId "
                                "WHERE CallerID_LastOperation.LastOperationId > ? ";
const char* const kLiveChangesSql = "AND CallerID_LastOperation.LastOperationType <> ?";

// The server keeps the role's name in capitals.
const char* const kRoleMembersSql = "SELECT RDB$USER "
                                    "FROM RDB$USER_PRIVILEGES "
                                    "WHERE RDB$RELATION_NAME='QELADMINROLE' "
                                    "ORDER BY RDB$USER";

// Result vectors hold a directory of 20000 records without moving, and grow by a quarter when full.
template <class T>
void AppendGrowing(std::vector<T>& rows, T&& row)
{
    // A full vector of 20000 goes to 25000, then to 31250. At very small capacities the product
    // rounds down to no growth, and push_back enlarges the vector itself.
    if (rows.size() == rows.capacity())
        rows.reserve(static_cast<std::size_t>(static_cast<double>(rows.capacity()) * 1.25));
    rows.push_back(std::move(row));
}

// The values as the server's character set holds them; false when a text has a character it
// lacks.
bool ToServerValues(const std::vector<QelSqlValue>& values, std::vector<QelSqlValue>& converted)
{
    converted.clear();
    converted.reserve(values.size());
    for (const QelSqlValue& value : values) {
        // Only texts need converting; numbers are copied as they are. After a failure the output
        // holds just the values before the bad one and must not be used.
        if (const auto* text = std::get_if<std::string>(&value)) {
            std::string bytes;
            if (!utf8_to_cp1252(*text, bytes))
                return false;
            converted.emplace_back(std::move(bytes));
        } else {
            converted.push_back(value);
        }
    }
    return true;
}

void Bind(IBPP::IStatement& statement, const std::vector<QelSqlValue>& values)
{
    // Parameters count from 1, so value 0 goes to parameter 1. The visit selects the Set overload
    // for the type each value holds.
    for (std::size_t i = 0; i < values.size(); ++i)
        std::visit([&](const auto& value) { statement.Set(static_cast<int>(i + 1), value); }, values[i]);
}

std::string ReadText(IBPP::IStatement& statement, int column)
{
    // For NULL, Get leaves the string alone, so the result is an empty text.
    std::string bytes;
    statement.Get(column, bytes);
    return CallerIdTextFromServer(bytes);
}

// Columns `first` to `first + 4`: RecordId, Alias, Type, ID, Channel. NULL columns (a deleted
// record's) leave the fields empty and 0.
CallerIDRecord ReadRecord(IBPP::IStatement& statement, int first)
{
    CallerIDRecord record;
    record.channel = 0;
    statement.Get(first, record.recordId);
    record.alias = ReadText(statement, first + 1);
    record.type = ReadText(statement, first + 2);
    record.id = ReadText(statement, first + 3);
    statement.Get(first + 4, record.channel);
    return record;
}

// The security database's user of that name as the server keeps it; an empty name when none.
IBPP::User FindUser(IBPP::IService& service, const std::string& name)
{
    IBPP::User user;
    // The name goes in and the answer comes back in the same object, so the spelling returned may
    // differ from the one asked for.
    user.username = name;
    service.GetUser(user);
    return user;
}

// The host may not hold what would change the connection's meaning (a port, a database path);
// an IPv6 address is given in brackets. The port is a number.
bool IsValidServer(const std::string& host, const std::string& port)
{
    if (host.empty() || port.empty() || port.size() > 5)
        return false;
    for (char c : port)
        if (c < '0' || c > '9')
            return false;
    // The colon is allowed only inside brackets: [::1] passes, while ::1 and host:path are
    // refused. A bare pair of brackets is too short to count as bracketed and fails on its first
    // character.
    const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
    for (std::size_t i = bracketed ? 1 : 0; i < (bracketed ? host.size() - 1 : host.size()); ++i) {
        const auto c = static_cast<unsigned char>(host[i]);
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                             c == '-' || c == '_' || (bracketed && c == ':');
        if (!allowed)
            return false;
    }
    return true;
}

}  // namespace

QelDbmsClient::QelDbmsClient(const std::string& clientFolder, const QelDbmsConnectionSettings& settings)
{
    IBPP::ClientLibSearchPaths(clientFolder);
    // When the client library can't be loaded, the user and server stay empty and Connect reports
    // the missing library.
    m_clientAvailable = FirebirdClientExists(clientFolder);
    if (!m_clientAvailable)
        return;
    m_user = settings.User;
    m_password = settings.Password;
    // An invalid host or port leaves m_server empty, which Connect turns into an error. A valid
    // pair is joined as localhost/3050.
    if (IsValidServer(settings.Host, settings.Port))
        m_server = settings.Host + "/" + settings.Port;
}

QelDbmsClient::~QelDbmsClient()
{
    // Taken so that a cancelling thread copying the pointer doesn't meet it half reset.
    std::lock_guard lock(m_cancelLock);
    m_database.reset();
}

void QelDbmsClient::Connect()
{
    std::lock_guard lock(m_lock);
    if (!m_clientAvailable) {
        static const std::runtime_error noClient("Firebird client libraries not avaialble");
        throw noClient;
    }
    if (m_user.empty())
        throw std::runtime_error("No user for the caller-ID database");
    if (m_server.empty())
        throw IBPP::LogicException("Database::Connect", "The server's host or port is not valid");
    std::string user;
    std::string password;
    if (!utf8_to_cp1252(m_user, user) || !utf8_to_cp1252(m_password, password))
        throw IBPP::LogicException("Database::Connect",
                                   "The user name or password holds a character the server cannot take");
    IBPP::Database fresh = IBPP::DatabaseFactory(m_server, kDatabaseAlias, user, password, kRole, kCharacterSet);
    IBPP::Database previous;
    {
        // The new object is published before it connects, so CancelOperation and AbortConnection
        // can reach it during a slow attempt. The old one is only swapped out here and released
        // after the lock, so a slow detach doesn't hold up those calls.
        std::lock_guard cancelLock(m_cancelLock);
        previous = std::exchange(m_database, fresh);
    }
    // The previous attachment, if still open, is detached as its last reference goes.
    previous.reset();
    // If this throws, m_database keeps the unconnected object, and IsUsable is false until a later
    // Connect succeeds.
    fresh->Connect();
}

bool QelDbmsClient::IsUsable() const
{
    return m_clientAvailable && m_database && m_database->Connected();
}

template <class Work>
bool QelDbmsClient::Run(IBPP::TAM access, IBPP::TIL isolation, const std::string& sql,
                        const std::vector<QelSqlValue>& values, Work&& work)
{
    // Held for the whole operation, callback included. Methods that already hold m_lock call
    // RunHeld directly.
    std::lock_guard lock(m_lock);
    return RunHeld(access, isolation, sql, values, std::forward<Work>(work));
}

template <class Work>
bool QelDbmsClient::RunHeld(IBPP::TAM access, IBPP::TIL isolation, const std::string& sql,
                            const std::vector<QelSqlValue>& values, Work&& work)
{
    std::string serverSql;
    std::vector<QelSqlValue> serverValues;
    // The SQL text is converted as well as the values, since a role statement has a user name
    // written into it.
    if (!utf8_to_cp1252(sql, serverSql) || !ToServerValues(values, serverValues))
        return Fail(kNotWindows1252);
    if (!IsUsable())
        return Fail(kNotConnected);
    try {
        IBPP::Transaction transaction = IBPP::TransactionFactory(m_database, access, isolation, IBPP::lrWait);
        transaction->Start();
        // Declared after the transaction so that it is destroyed first: the statement is dropped
        // before an uncommitted transaction rolls back.
        IBPP::Statement statement = IBPP::StatementFactory(m_database, transaction);
        statement->Prepare(serverSql);
        Bind(*statement, serverValues);
        statement->Execute();
        // If the callback throws, Commit is never reached and the transaction rolls back as it
        // goes. A callback that merely returns false still has its write committed.
        const bool result = work(*statement);
        // A write is kept whatever the procedure answered; a read ends with its transaction.
        if (access == IBPP::amWrite)
            transaction->Commit();
        return result || Fail("the server's answer reports a failure");
    } catch (const IBPP::Exception& error) {
        return Fail(error.what());
    }
}

// Always returns false, so a caller can record the reason and leave in one statement. Callers hold
// m_lock, which guards m_failure.
bool QelDbmsClient::Fail(const std::string& why)
{
    m_failure = why;
    return false;
}

std::string QelDbmsClient::LastFailure()
{
    // Waits for a running operation to end, and returns a copy because the next failure overwrites
    // the text. An operation that succeeds doesn't clear an older one.
    std::lock_guard lock(m_lock);
    return m_failure;
}

bool QelDbmsClient::RunProcedure(const std::string& sql, const std::vector<QelSqlValue>& values,
                                 std::int64_t* recordId)
{
    return Run(IBPP::amWrite, IBPP::ilConcurrency, sql, values, [&](IBPP::IStatement& statement) {
        std::int32_t status = -1;
        // The procedure's first output column is its status, where only 0 means success; NULL
        // counts as failure. The second column is read only when the caller wants an id: an answer
        // of 0 and 57 stores 57, while 0 and NULL fails. No Fetch is needed, because Execute has
        // already brought the row.
        if (statement.Get(1, status) || status != 0)
            return false;
        return recordId == nullptr || !statement.Get(2, *recordId);
    });
}

bool QelDbmsClient::GetOperationId(std::int64_t& operationId)
{
    // Stepping the generator by 0 reads its current value without advancing it, and RDB$DATABASE
    // serves as a table of exactly one row.
    return Run(IBPP::amRead, IBPP::ilReadCommitted, "SELECT GEN_ID(OperationId_Sequence, 0) FROM RDB$DATABASE", {},
               [&](IBPP::IStatement& statement) {
                   std::int64_t value = 0;
                   if (!statement.Fetch() || statement.Get(1, value))
                       return false;
                   // Written only once a value has been read, so the caller's variable is
                   // unchanged on failure.
                   operationId = value;
                   return true;
               });
}

bool QelDbmsClient::InsertCallerID(CallerIDRecord& record)
{
    // Received in a local, so the caller's record gets its id only when the insertion succeeded.
    std::int64_t recordId = 0;
    if (!RunProcedure("EXECUTE PROCEDURE SPROC_INSERT_CALLERID(?,?,?,?)",
                      {record.alias, record.type, record.id, record.channel}, &recordId))
        return false;
    record.recordId = recordId;
    return true;
}

bool QelDbmsClient::UpdateCallerID(const CallerIDRecord& oldRecord, const CallerIDRecord& newRecord)
{
    // The nine parameters are the record's id, its four new values and then its four old values.
    // The id comes from oldRecord, and the one in newRecord is ignored.
    return RunProcedure("EXECUTE PROCEDURE SPROC_UPDATE_CALLERID(?,?,?,?,?,?,?,?,?)",
                        {oldRecord.recordId, newRecord.alias, newRecord.type, newRecord.id, newRecord.channel,
                         oldRecord.alias, oldRecord.type, oldRecord.id, oldRecord.channel},
                        nullptr);
}

bool QelDbmsClient::DeleteCallerID(const CallerIDRecord& record)
{
    // The record's four values are sent along with its id, in the order alias, type, id, channel.
    return RunProcedure("EXECUTE PROCEDURE SPROC_DELETE_CALLERID(?,?,?,?,?)",
                        {record.recordId, record.alias, record.type, record.id, record.channel}, nullptr);
}

bool QelDbmsClient::ReadRecords(const std::string& select, const std::vector<QelSqlValue>& values,
                                std::vector<CallerIDRecord>& records)
{
    return Run(IBPP::amRead, IBPP::ilReadCommitted, select, values, [&](IBPP::IStatement& statement) {
        // The caller's list is emptied only once the statement has executed, so an earlier failure
        // leaves it alone. If a fetch fails midway, the rows read so far remain although the
        // result is false.
        records.clear();
        records.reserve(kFirstReserve);
        while (statement.Fetch())
            AppendGrowing(records, ReadRecord(statement, 1));
        return true;
    });
}

bool QelDbmsClient::ReadChanges(std::int64_t afterOperationId, bool excludeDeleted,
                                std::vector<CallerIDChange>& changes)
{
    std::string sql = kChangesSql;
    // Values must be added in the order of the question marks: the operation id first, then the
    // excluded type if that condition is appended. The id itself is not included, so passing the
    // last one seen returns only newer changes.
    std::vector<QelSqlValue> values{afterOperationId};
    if (excludeDeleted) {
        sql += kLiveChangesSql;
        values.emplace_back(kDeleteOperation);
    }
    return Run(IBPP::amRead, IBPP::ilReadCommitted, sql, values, [&](IBPP::IStatement& statement) {
        changes.clear();
        changes.reserve(kFirstReserve);
        while (statement.Fetch()) {
            CallerIDChange change;
            change.Record = ReadRecord(statement, 1);
            statement.Get(6, change.LastOperationId);
            statement.Get(7, change.LastOperationType);
            AppendGrowing(changes, std::move(change));
        }
        return true;
    });
}

// Uses the same login as the database attachment, but as a separate connection that the caller
// must open. It throws on a character the server lacks, which its callers catch and turn into a
// failure.
IBPP::Service QelDbmsClient::ServiceManager()
{
    std::string user;
    std::string password;
    if (!utf8_to_cp1252(m_user, user) || !utf8_to_cp1252(m_password, password))
        throw IBPP::LogicException("Service::Connect",
                                   "The user name or password holds a character the server cannot take");
    return IBPP::ServiceFactory(m_server, user, password);
}

// Makes the account or gives an existing one a new password, and returns the name as the server
// keeps it. The name and password arrive already converted to Windows-1252; the returned name is
// UTF-8 again.
std::optional<std::string> QelDbmsClient::StoreSecurityUser(const std::string& name, const std::string& password)
{
    try {
        IBPP::Service service = ServiceManager();
        service->Connect();
        IBPP::User kept = FindUser(*service, name);
        if (kept.username.empty()) {
            IBPP::User added;
            added.username = name;
            added.password = password;
            service->AddUser(added);
            // Looked up again because the server may have stored another spelling, and the role
            // must be granted to the stored one.
            kept = FindUser(*service, name);
            if (kept.username.empty()) {
                Fail("the server does not list the user it was asked to make");
                return std::nullopt;
            }
        } else {
            // The server folds names: whatever was typed, the administrator is never changed.
            if (IsServerAdministratorName(kept.username)) {
                Fail(kAdministrator);
                return std::nullopt;
            }
            kept.password = password;
            service->ModifyUser(kept);
        }
        return cp1252_to_utf8(kept.username);
    } catch (const IBPP::Exception& error) {
        Fail(error.what());
        return std::nullopt;
    }
}

bool QelDbmsClient::RemoveSecurityUser(const std::string& name)
{
    try {
        IBPP::Service service = ServiceManager();
        service->Connect();
        const IBPP::User kept = FindUser(*service, name);
        // An account that doesn't exist counts as removed, so the role can still be taken from its
        // name.
        if (kept.username.empty())
            return true;
        // The stored spelling is checked too, since the caller's check saw only the name as typed.
        if (IsServerAdministratorName(kept.username))
            return Fail(kAdministrator);
        try {
            service->RemoveUser(kept.username);
        } catch (const IBPP::Exception&) {
            // The role is taken all the same; the user keeps only a login.
        }
        return true;
    } catch (const IBPP::Exception& error) {
        return Fail(error.what());
    }
}

bool QelDbmsClient::RunRoleStatement(bool grant, const std::string& userName)
{
    // Granting or revoking returns no row, so the callback accepts it without reading. Any refusal
    // by the server arrives as an exception.
    return RunHeld(IBPP::amWrite, IBPP::ilConcurrency, RoleStatement(grant, userName), {},
                   [](IBPP::IStatement&) { return true; });
}

bool QelDbmsClient::AddDbmsUser(const DbmsUserInfo& user)
{
    std::lock_guard lock(m_lock);
    std::string name;
    std::string password;
    if (user.User.empty())
        return Fail("no user name");
    if (!utf8_to_cp1252(user.User, name) || !utf8_to_cp1252(user.Password, password))
        return Fail(kNotWindows1252);
    // A backslash in the name marks a Windows user, who gets only the role. A database user needs
    // an account first and is then granted the role under the name the server stored.
    const bool windowsUser = IsWindowsUserName(user.User);
    if (windowsUser != (user.WindowsAuthentication == 1))
        return Fail("a Windows user's name holds a backslash, a database user's none");
    // The server would take an empty password and keep the user without one, and a longer one
    // than a login can carry.
    if (!windowsUser && IsServerAdministratorName(user.User))
        return Fail(kAdministrator);
    if (!windowsUser && password.empty())
        return Fail("a database user needs a password");
    // Counted in Windows-1252 bytes, so an accented letter such as é counts once although it takes
    // two bytes in UTF-8.
    if (!windowsUser && password.size() > kLongestPassword)
        return Fail("the password is longer than " + std::to_string(kLongestPassword) + " bytes");
    // Checked before the account is touched: accounts go through their own connection, so one
    // could otherwise be made with no attachment left to grant the role on.
    if (!IsUsable())
        return Fail(kNotConnected);
    if (windowsUser)
        return RunRoleStatement(true, user.User);
    const std::optional<std::string> account = StoreSecurityUser(name, password);
    return account && RunRoleStatement(true, *account);
}

bool QelDbmsClient::DeleteDbmsUser(const std::string& userName)
{
    std::lock_guard lock(m_lock);
    std::string name;
    if (userName.empty())
        return Fail("no user name");
    if (!utf8_to_cp1252(userName, name))
        return Fail(kNotWindows1252);
    const bool windowsUser = IsWindowsUserName(userName);
    if (!windowsUser && IsServerAdministratorName(userName))
        return Fail(kAdministrator);
    if (!IsUsable())
        return Fail(kNotConnected);
    if (!windowsUser && !RemoveSecurityUser(name))
        return false;
    // The name goes into the statement as the caller gave it. Quoted names are case-sensitive, so
    // it has to match the spelling the role was granted to, as ListRoleMembers returns it.
    return RunRoleStatement(false, userName);
}

void QelDbmsClient::ListRoleMembers(std::vector<std::string>& members)
{
    members.clear();
    std::lock_guard lock(m_lock);
    // Unlike the operations that return false, this one throws, and server errors pass through to
    // the caller too. The list was emptied beforehand, so old members never remain after a
    // failure.
    if (!IsUsable())
        throw std::runtime_error("Not connected to the database.");
    IBPP::Transaction transaction =
        IBPP::TransactionFactory(m_database, IBPP::amRead, IBPP::ilReadCommitted, IBPP::lrWait);
    transaction->Start();
    IBPP::Statement statement = IBPP::StatementFactory(m_database, transaction, kRoleMembersSql);
    statement->Execute();
    while (statement->Fetch()) {
        std::string bytes;
        statement->Get(1, bytes);
        members.push_back(CallerIdTextFromServer(bytes));
    }
    // The transaction only read: it ends, rolled back, as it goes.
}

IBPP::Database QelDbmsClient::CurrentDatabase()
{
    // Takes only the pointer's lock, since a running operation holds m_lock until it ends and a
    // cancel would have to wait for it. The returned copy keeps the object alive even if Connect
    // replaces it meanwhile.
    std::lock_guard lock(m_cancelLock);
    return m_database;
}

void QelDbmsClient::CancelOperation()
{
    if (IBPP::Database database = CurrentDatabase())
        database->Cancel();
}

void QelDbmsClient::AbortConnection()
{
    if (IBPP::Database database = CurrentDatabase())
        database->Abort();
}

bool FirebirdClientExists(const std::string& folder)
{
    return IBPP::ClientLibraryLoads(folder);
}

bool IsWindowsUserName(std::string_view userName)
{
    return userName.find('\\') != std::string_view::npos;
}

bool IsServerAdministratorName(std::string_view userName)
{
    // Only the given name is raised to capitals, so the constant must itself be in capitals. The
    // folding covers a to z alone and doesn't depend on the locale.
    const std::string_view administrator = QelDbmsClient::kServerAdministrator;
    if (userName.size() != administrator.size())
        return false;
    for (std::size_t i = 0; i < userName.size(); ++i) {
        char c = userName[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != administrator[i])
            return false;
    }
    return true;
}

// A role statement can't take its user as a parameter, so the name is written into the text as a
// quoted identifier. Each double quote inside is doubled to keep it part of the name: a"b becomes
// "a""b".
std::string RoleStatement(bool grant, const std::string& userName)
{
    std::string statement = std::string(grant ? "GRANT " : "REVOKE ") + QelDbmsClient::kRole + (grant ? " TO " : " FROM ");
    statement += '"';
    for (char c : userName) {
        statement += c;
        if (c == '"')
            statement += '"';
    }
    statement += '"';
    return statement;
}

// Doubles single quotes for use inside an SQL string literal: O'Brien becomes O''Brien. The
// enclosing quotes are left to the caller.
std::string EscapeSqlQuotes(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        escaped += c;
        if (c == '\'')
            escaped += '\'';
    }
    return escaped;
}

std::string CallerIdTextFromServer(std::string_view serverText)
{
    std::string text = cp1252_to_utf8(serverText);
    // Cuts trailing white space, including the padding of fixed-length columns; leading blanks
    // stay. A text of nothing but blanks has no last character to keep and becomes empty.
    const auto end = text.find_last_not_of(" \t\r\n\v\f");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}
