/*
 * Runs one SQL statement at a time through the client library's dynamic SQL calls. Prepare has the
 * server describe the columns and parameters and binds buffers to them; the Set methods fill the
 * parameters, Execute sends them, Fetch brings each row into the column buffers and the Get
 * methods read from there. Calls must follow that order, and m_prepared, m_cursorOpen and
 * m_rowReady make a call out of turn throw. The statement shares ownership of its database and
 * transaction objects, so both outlive it.
 */
#include "ibpp/ibpp_objects.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace IBPP::detail {

namespace {

// Prepare, describe, execute and fetch all pass this one value, so they can't disagree about the
// dialect.
constexpr unsigned short kDialect = SQL_DIALECT_CURRENT;

// An XSQLDA with room for `count` variables.
class Sqlda {
public:
    explicit Sqlda(int count) { Resize(count); }
    Sqlda(const Sqlda&) = delete;
    Sqlda& operator=(const Sqlda&) = delete;

    // Replaces the area with a zeroed one, which drops all descriptions and buffer pointers of the
    // old one. At least one variable is allotted even for a count of 0, so the area can always be
    // handed to a describe call.
    void Resize(int count)
    {
        const int room = count < 1 ? 1 : count;
        m_area.reset(static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(room))));
        if (!m_area)
            throw std::bad_alloc();
        m_area->version = SQLDA_VERSION1;
        // sqln tells the client how many variables fit. The client answers in sqld with how many
        // the statement has, and that may be more.
        m_area->sqln = static_cast<ISC_SHORT>(room);
    }
    XSQLDA* get() const { return m_area.get(); }
    XSQLDA* operator->() const { return m_area.get(); }
    // The number the server described, not the room allotted: 0 for a statement without columns or
    // parameters.
    int Count() const { return m_area->sqld; }
    XSQLVAR& Var(int index) const { return m_area->sqlvar[index]; }

private:
    // The area comes from calloc, so it has to go back through free rather than delete.
    struct Free {
        void operator()(XSQLDA* area) const { std::free(area); }
    };
    std::unique_ptr<XSQLDA, Free> m_area;
};

class StatementImpl : public IStatement {
public:
    // The client is taken from the member m_database, since the argument has already been moved
    // from. This relies on m_database being declared before m_client.
    StatementImpl(std::shared_ptr<DatabaseImpl> database, std::shared_ptr<TransactionImpl> transaction)
        : m_database(std::move(database)), m_transaction(std::move(transaction)), m_client(m_database->Client())
    {
    }
    ~StatementImpl() override { Drop(); }

    void Prepare(const std::string& sql) override;
    void Execute() override;
    void Execute(const std::string& sql) override
    {
        Prepare(sql);
        Execute();
    }
    bool Fetch() override;
    int Columns() override { return m_prepared ? m_out.Count() : 0; }
    int Parameters() override { return m_prepared ? m_in.Count() : 0; }

    void Set(int parameter, std::int32_t value) override { SetValue(parameter, SQL_LONG, &value, sizeof value); }
    void Set(int parameter, std::int64_t value) override { SetValue(parameter, SQL_INT64, &value, sizeof value); }
    void Set(int parameter, const std::string& value) override
    {
        // The length travels in sqllen, a signed 16-bit field, so 32767 bytes is the limit.
        if (value.size() > static_cast<std::size_t>(std::numeric_limits<ISC_SHORT>::max()))
            throw LogicException("Statement::Set", "The text is too long for a parameter");
        SetValue(parameter, SQL_TEXT, value.data(), value.size());
    }
    void SetNull(int parameter) override;

    // The indicator is negative for NULL. BindBuffers gives every column an indicator, so the
    // pointer is valid once a row is ready.
    bool IsNull(int column) override { return *Column(column, "Statement::IsNull").sqlind < 0; }
    bool Get(int column, std::int32_t& value) override;
    bool Get(int column, std::int64_t& value) override;
    bool Get(int column, std::string& value) override;

private:
    void Allocate();
    void CloseCursor();
    void Drop();
    int StatementType();
    void BindBuffers();
    XSQLVAR& Parameter(int parameter, const char* origin);
    XSQLVAR& Column(int column, const char* origin);
    void SetValue(int parameter, short type, const void* value, std::size_t size);
    bool GetInteger(int column, std::int64_t& value, const char* origin);

    std::shared_ptr<DatabaseImpl> m_database;
    std::shared_ptr<TransactionImpl> m_transaction;
    const FbClient& m_client;
    isc_stmt_handle m_handle = 0;
    Sqlda m_in{1};
    Sqlda m_out{1};
    // The buffers the variables point into: the columns' as the server describes them, the
    // parameters' as the values set.
    std::vector<std::unique_ptr<char[]>> m_columnData;
    // The variables hold raw pointers into this vector and m_parameterNull, so neither may be
    // resized except in BindBuffers, which sets the pointers anew.
    std::vector<short> m_columnNull;
    std::vector<std::string> m_parameterData;
    std::vector<short> m_parameterNull;
    // Tells a parameter never set from one set to NULL. Execute refuses the first and sends the
    // second.
    std::vector<bool> m_parameterSet;
    int m_type = 0;
    bool m_prepared = false;
    bool m_cursorOpen = false;
    bool m_rowReady = false;
};

// The server-side statement is made once, at the first Prepare, and the same handle is used again
// for later SQL texts.
void StatementImpl::Allocate()
{
    if (m_handle != 0)
        return;
    if (!m_database->Connected())
        throw LogicException("Statement::Prepare", "The database is not connected");
    ISC_STATUS_ARRAY status{};
    m_client.dsql_allocate_statement(status, m_database->Handle(), &m_handle);
    Check(m_client, status, "Statement::Prepare");
}

// Closes the result set but keeps the prepared statement, so it can be executed again. The flags
// are cleared before the call, so a failure that throws here doesn't leave the object believing
// that a row or cursor is still open.
void StatementImpl::CloseCursor()
{
    m_rowReady = false;
    if (!m_cursorOpen)
        return;
    m_cursorOpen = false;
    ISC_STATUS_ARRAY status{};
    m_client.dsql_free_statement(status, &m_handle, DSQL_close);
    Check(m_client, status, "Statement::Close");
}

// Frees the statement itself. When the attachment is closed there is nothing left to free it on,
// so the call is skipped. The status is not checked because this runs in the destructor, which
// must not throw.
void StatementImpl::Drop()
{
    if (m_handle == 0 || !m_database->Connected())
        return;
    ISC_STATUS_ARRAY status{};
    m_client.dsql_free_statement(status, &m_handle, DSQL_drop);
    m_handle = 0;
}

// Asks the server what kind of statement was prepared, which decides how Execute runs it. An
// answer with another tag gives 0, and Execute then treats the statement as neither a procedure
// nor a select.
int StatementImpl::StatementType()
{
    const char item = isc_info_sql_stmt_type;
    char answer[16] = {};
    ISC_STATUS_ARRAY status{};
    m_client.dsql_sql_info(status, &m_handle, 1, &item, sizeof answer, answer);
    Check(m_client, status, "Statement::Prepare");
    if (answer[0] != isc_info_sql_stmt_type)
        return 0;
    // The answer is the tag, a two-byte length and the number, low byte first. Length bytes 4 and
    // 0 followed by 8, 0, 0, 0 give the type 8.
    const int length = static_cast<unsigned char>(answer[1]) | (static_cast<unsigned char>(answer[2]) << 8);
    int type = 0;
    for (int i = 0; i < length && i < 4; ++i)
        type |= static_cast<unsigned char>(answer[3 + i]) << (8 * i);
    return type;
}

void StatementImpl::BindBuffers()
{
    // Runs after both areas have reached their final size, because Resize would discard the
    // pointers set here.
    m_columnData.clear();
    m_columnNull.assign(static_cast<std::size_t>(m_out.Count()), 0);
    for (int i = 0; i < m_out.Count(); ++i) {
        XSQLVAR& var = m_out.Var(i);
        // A varying text is preceded by its two-byte length, which sqllen leaves out: a column of
        // 20 bytes needs 22, and 23 are allotted. The lowest bit of sqltype only says whether NULL
        // is possible, so it is masked off before the type is compared.
        const std::size_t size = static_cast<std::size_t>(var.sqllen) + ((var.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        m_columnData.push_back(std::make_unique<char[]>(size + 1));
        var.sqldata = m_columnData.back().get();
        var.sqlind = &m_columnNull[static_cast<std::size_t>(i)];
    }
    // All parameters start out unset, so values from an earlier SQL text can't slip into the new
    // statement.
    const auto parameters = static_cast<std::size_t>(m_in.Count());
    m_parameterData.assign(parameters, std::string());
    m_parameterNull.assign(parameters, 0);
    m_parameterSet.assign(parameters, false);
    for (std::size_t i = 0; i < parameters; ++i)
        m_in.Var(static_cast<int>(i)).sqlind = &m_parameterNull[i];
}

void StatementImpl::Prepare(const std::string& sql)
{
    // The length is passed as an unsigned short, which limits the SQL text to 65535 bytes.
    if (sql.empty() || sql.size() > std::numeric_limits<unsigned short>::max())
        throw LogicException("Statement::Prepare", "The statement is empty or too long");
    Allocate();
    CloseCursor();
    // Cleared before the server is asked, so a failure on the way leaves a statement that refuses
    // Set and Execute instead of one with the old description.
    m_prepared = false;
    ISC_STATUS_ARRAY status{};
    m_out.Resize(1);
    m_client.dsql_prepare(status, m_transaction->Handle(), &m_handle, static_cast<unsigned short>(sql.size()),
                          sql.data(), kDialect, m_out.get());
    Check(m_client, status, "Statement::Prepare");
    // The first call has room for one column only. A select of seven columns comes back with sqld
    // 7 and sqln 1, so the area is enlarged to seven and described a second time. The parameters
    // below go through the same two steps.
    if (m_out->sqld > m_out->sqln) {
        m_out.Resize(m_out->sqld);
        m_client.dsql_describe(status, &m_handle, kDialect, m_out.get());
        Check(m_client, status, "Statement::Prepare");
    }
    m_in.Resize(1);
    m_client.dsql_describe_bind(status, &m_handle, kDialect, m_in.get());
    Check(m_client, status, "Statement::Prepare");
    if (m_in->sqld > m_in->sqln) {
        m_in.Resize(m_in->sqld);
        m_client.dsql_describe_bind(status, &m_handle, kDialect, m_in.get());
        Check(m_client, status, "Statement::Prepare");
    }
    m_type = StatementType();
    BindBuffers();
    m_prepared = true;
}

// Numbers count from 1 as in the SQL text, so parameter 1 is variable 0. Every Set and SetNull
// passes through this check.
XSQLVAR& StatementImpl::Parameter(int parameter, const char* origin)
{
    if (!m_prepared)
        throw LogicException(origin, "The statement is not prepared");
    if (parameter < 1 || parameter > m_in.Count())
        throw LogicException(origin, "No parameter " + std::to_string(parameter));
    return m_in.Var(parameter - 1);
}

XSQLVAR& StatementImpl::Column(int column, const char* origin)
{
    // The buffers hold meaningful data only after a successful Fetch or a procedure's answer, so
    // reading at any other time is refused.
    if (!m_rowReady)
        throw LogicException(origin, "No row has been fetched");
    if (column < 1 || column > m_out.Count())
        throw LogicException(origin, "No column " + std::to_string(column));
    return m_out.Var(column - 1);
}

// The value is handed over in a type of its own choosing; the server converts it to the
// parameter's type, refusing a text that does not fit.
void StatementImpl::SetValue(int parameter, short type, const void* value, std::size_t size)
{
    XSQLVAR& var = Parameter(parameter, "Statement::Set");
    const auto index = static_cast<std::size_t>(parameter - 1);
    const short described = var.sqltype & ~1;
    std::string& data = m_parameterData[index];
    // The bytes are copied, so the caller's value may go away before Execute. The vector keeps its
    // size until the next Prepare, which keeps the pointer taken from this string below valid.
    data.assign(static_cast<const char*>(value), size);
    // A text keeps the character set the server described; any other value has no subtype.
    if (type != SQL_TEXT || (described != SQL_TEXT && described != SQL_VARYING))
        var.sqlsubtype = 0;
    // The lowest bit marks the variable as one that may be NULL, which makes the client look at
    // the indicator.
    var.sqltype = static_cast<ISC_SHORT>(type | 1);
    // The value is whole, whatever scale the server described. With a described scale of -2 left
    // in place, 500 would be read as 5.00.
    var.sqlscale = 0;
    var.sqllen = static_cast<ISC_SHORT>(size);
    var.sqldata = data.data();
    m_parameterNull[index] = 0;
    m_parameterSet[index] = true;
}

// Only the indicator tells the server about the NULL. The type stays as described or as last set,
// and a later Set clears the indicator again.
void StatementImpl::SetNull(int parameter)
{
    XSQLVAR& var = Parameter(parameter, "Statement::SetNull");
    const auto index = static_cast<std::size_t>(parameter - 1);
    var.sqltype = static_cast<ISC_SHORT>(var.sqltype | 1);
    m_parameterNull[index] = -1;
    m_parameterSet[index] = true;
}

// The values stay set after a run, so executing again needs a new Set only for the parameters that
// change. All checks come before the open cursor is closed, so a refused call leaves the current
// result set as it was.
void StatementImpl::Execute()
{
    if (!m_prepared)
        throw LogicException("Statement::Execute", "The statement is not prepared");
    for (std::size_t i = 0; i < m_parameterSet.size(); ++i)
        if (!m_parameterSet[i])
            throw LogicException("Statement::Execute", "Parameter " + std::to_string(i + 1) + " is not set");
    if (!m_transaction->Started())
        throw LogicException("Statement::Execute", "The transaction is not started");
    CloseCursor();
    ISC_STATUS_ARRAY status{};
    const XSQLDA* in = m_in.Count() > 0 ? m_in.get() : nullptr;
    // A procedure hands back its single row with the execution itself. There is no cursor to fetch
    // from: Get works at once, and Fetch would throw.
    if (m_type == isc_info_sql_stmt_exec_procedure) {
        const XSQLDA* out = m_out.Count() > 0 ? m_out.get() : nullptr;
        m_client.dsql_execute2(status, m_transaction->Handle(), &m_handle, kDialect, in, out);
        Check(m_client, status, "Statement::Execute");
        m_rowReady = out != nullptr;
        return;
    }
    m_client.dsql_execute(status, m_transaction->Handle(), &m_handle, kDialect, in);
    Check(m_client, status, "Statement::Execute");
    // Only selects leave a result set open. For other statements Fetch reports that there is none.
    m_cursorOpen = m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

bool StatementImpl::Fetch()
{
    if (!m_cursorOpen)
        throw LogicException("Statement::Fetch", "No result set is open");
    ISC_STATUS_ARRAY status{};
    const ISC_STATUS result = m_client.dsql_fetch(status, &m_handle, kDialect, m_out.get());
    // The client returns 100 when the rows have run out; this is not an error. The cursor is
    // closed here, so a further Fetch throws until the statement is executed again.
    if (result == 100) {
        CloseCursor();
        return false;
    }
    // Cleared before Check, so that after a failed fetch the previous row can't be read from
    // buffers the call may have touched.
    m_rowReady = false;
    Check(m_client, status, "Statement::Fetch");
    m_rowReady = true;
    return true;
}

// Returns true for NULL and leaves value untouched, so a default set by the caller survives. The
// three integer widths are all widened to 64 bits.
bool StatementImpl::GetInteger(int column, std::int64_t& value, const char* origin)
{
    const XSQLVAR& var = Column(column, origin);
    if (*var.sqlind < 0)
        return true;
    // A scaled column stores 12.34 as 1234 with scale -2. It is refused rather than returned a
    // hundred times too large.
    if (var.sqlscale != 0)
        throw LogicException(origin, "Column " + std::to_string(column) + " is not a whole number");
    switch (var.sqltype & ~1) {
    case SQL_SHORT: {
        // Copied bytewise because the buffer is a plain char array with no promise of suitable
        // alignment.
        std::int16_t number;
        std::memcpy(&number, var.sqldata, sizeof number);
        value = number;
        return false;
    }
    case SQL_LONG: {
        std::int32_t number;
        std::memcpy(&number, var.sqldata, sizeof number);
        value = number;
        return false;
    }
    case SQL_INT64: {
        std::int64_t number;
        std::memcpy(&number, var.sqldata, sizeof number);
        value = number;
        return false;
    }
    default:
        throw LogicException(origin, "Column " + std::to_string(column) + " is not a whole number");
    }
}

bool StatementImpl::Get(int column, std::int64_t& value)
{
    return GetInteger(column, value, "Statement::Get");
}

bool StatementImpl::Get(int column, std::int32_t& value)
{
    std::int64_t wide = 0;
    if (GetInteger(column, wide, "Statement::Get"))
        return true;
    // Goes through 64 bits so that a value such as 3000000000 is refused instead of wrapping to a
    // negative number.
    if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
        throw LogicException("Statement::Get", "Column " + std::to_string(column) + " does not fit 32 bits");
    value = static_cast<std::int32_t>(wide);
    return false;
}

bool StatementImpl::Get(int column, std::string& value)
{
    const XSQLVAR& var = Column(column, "Statement::Get");
    if (*var.sqlind < 0)
        return true;
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
        // A fixed-length text comes back at its full width, including the blanks it is padded
        // with; trimming is left to the caller.
        value.assign(var.sqldata, static_cast<std::size_t>(var.sqllen));
        return false;
    case SQL_VARYING: {
        std::uint16_t length;
        std::memcpy(&length, var.sqldata, sizeof length);
        // The text starts after its two length bytes. The length is capped at the column's size,
        // so the copy stays inside the buffer.
        value.assign(var.sqldata + 2, std::min<std::size_t>(length, static_cast<std::size_t>(var.sqllen)));
        return false;
    }
    default:
        throw LogicException("Statement::Get", "Column " + std::to_string(column) + " is not a text");
    }
}

}  // namespace

}  // namespace IBPP::detail

namespace IBPP {

Statement StatementFactory(Database database, Transaction transaction, const std::string& sql)
{
    auto ownDatabase = std::dynamic_pointer_cast<detail::DatabaseImpl>(database);
    // The statement needs the handles that only this folder's own objects hold. A null pointer or
    // another implementation of the interface gives null from the cast and is refused.
    auto ownTransaction = std::dynamic_pointer_cast<detail::TransactionImpl>(transaction);
    if (!ownDatabase || !ownTransaction)
        throw LogicException("StatementFactory", "No database or no transaction");
    // The client gets both handles in one call, so the transaction must have been started on this
    // same attachment.
    if (&ownTransaction->Database() != ownDatabase.get())
        throw LogicException("StatementFactory", "The transaction belongs to another database");
    auto statement = std::make_shared<detail::StatementImpl>(std::move(ownDatabase), std::move(ownTransaction));
    // With an empty text the statement is returned unprepared, and the caller has to call Prepare
    // before anything else.
    if (!sql.empty())
        statement->Prepare(sql);
    return statement;
}

}  // namespace IBPP
